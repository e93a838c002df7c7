// xpath/XPathExpression.h
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tessel::XML {

class Node;

// An expression the parser refuses or that cannot be evaluated (an unknown function or prefix,
// a node-set expected where another type came, nesting beyond kMaxNesting).
class XPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A namespace node: the object model keeps none, so each is made from the namespace names and
// prefixes of its element and the element's ancestors.
struct XPathNamespace {
    Node* element;
    std::string prefix;  // empty for the default namespace
    std::string uri;
};

// A node as an expression sees it: an object-model node (borrowed), or a namespace node of an
// element, which then is `node`.
struct XPathNode {
    Node* node = nullptr;
    std::shared_ptr<const XPathNamespace> ns;

    bool isNamespace() const { return ns != nullptr; }
};

// The result of an evaluation: one of the four types of the language.
struct XPathValue {
    enum Type { NodeSet, Number, String, Boolean };
    Type type = NodeSet;
    std::vector<XPathNode> nodes;  // in document order, each once
    double number = 0;
    std::string string;
    bool boolean = false;
};

// The string-value of a node: the text of all its text descendants for an element or a
// document, the value of an attribute, the data of the others. Walks without recursion.
std::string stringValue(const XPathNode& node);

// A number as the language's string() writes it: no exponent, "NaN", "Infinity".
std::string numberToString(double value);

// Converts a value as string(), number() and boolean() do.
std::string toString(const XPathValue& value);
double toNumber(const XPathValue& value);
bool toBoolean(const XPathValue& value);

struct XPathAst;

// A compiled expression. Prefixes in names are looked up in the map given here; the
// namespace "xml" is always bound.
class XPathExpression {
public:
    // Deeper nesting of operators, predicates, parentheses and calls than this is refused, so
    // that neither the parser nor the evaluator can exhaust the stack.
    static constexpr int kMaxNesting = 200;

    // Throws XPathError for a syntax error, an unbound prefix or too deep nesting.
    XPathExpression(const std::string& text, std::map<std::string, std::string> namespaces);
    ~XPathExpression();
    XPathExpression(const XPathExpression&) = delete;
    XPathExpression& operator=(const XPathExpression&) = delete;

    // Evaluates with context the given node (position and size 1). The tree must not change
    // during the call. Throws XPathError for a type error or an unknown function.
    XPathValue evaluate(Node* context) const;

private:
    std::unique_ptr<XPathAst> m_root;
    std::map<std::string, std::string> m_namespaces;
};

}  // namespace Tessel::XML

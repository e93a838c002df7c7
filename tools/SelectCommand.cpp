// tools/SelectCommand.cpp
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "Diagnosis.h"
#include "DocumentStream.h"
#include "Loading.h"
#include "builder/DOMBuilder.h"
#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/Document.h"
#include "dom/NamedNodeMap.h"
#include "dom/Node.h"
#include "xpath/XPathExpression.h"

namespace Tessel::Tool {

namespace {

namespace X = Tessel::XML;

// Evaluates one XPath expression against one or more documents and writes the results to standard
// output. runSelect reads the arguments, compiles the expression once, then takes the files in
// order: open, set the entity policy, load, evaluate, print. A result of nodes goes through
// NodePrinter, which rebuilds XML text from the tree and works out the namespace declarations as
// it goes. The loaded document must outlive the printing, since the result's nodes are walked in
// its tree. A failure leaves as an exception and ends the run, so later files are not read while
// output of earlier ones may already be written.
const char kHelp[] =
    "Usage: tesselxml select [OPTIONS] XPATH FILE|-...\n"
    "\n"
    "Evaluates the XPath 1.0 expression on each document and prints the result: each\n"
    "matched node as XML on a line of its own (an attribute as name=\"value\", a namespace\n"
    "node as xmlns:prefix=\"uri\"), or the number, string or boolean the expression gives.\n"
    "Every axis, node test and function of XPath 1.0 is there; no variables are bound.\n"
    "The loaded tree keeps no namespace declarations, so a printed element declares the\n"
    "namespaces its names use, and the namespace axis gives the namespaces that the names of\n"
    "an element and its ancestors use. An expression that starts with '-' goes after '--'.\n"
    "\n"
    "Options:\n"
    "  --value         print the string value of each node instead, one a line\n"
    "  --count         print the number of nodes matched\n"
    "  -N PREFIX=URI   bind PREFIX to URI for the expression (repeatable)\n"
    "  --entities all|local|none\n"
    "                  which external entities the load may read (default: local for a\n"
    "                  named file, none for standard input, unless TESSELXML_EXTERNAL_ENTITIES\n"
    "                  is set); see 'tesselxml help format'\n"
    "  --name-pool N   room for N distinct element and attribute names (default 65536)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit status: 0 evaluated, 1 unreadable or malformed input or a failed evaluation,\n"
    "2 bad usage or an expression that does not parse.\n";

// One reference on a document, given back when it goes.
struct HeldDocument {
    // Owned: the destructor gives back the reference that load() handed over, also when evaluation
    // or printing throws. Null is allowed and releases nothing.
    X::Document* document;
    ~HeldDocument() {
        if (document != nullptr)
            document->release();
    }
};

// Returns a document whose reference the caller must release. A library exception becomes an
// InputError, so callers deal with one error type for bad input.
X::Document* load(const Input& input, int namePool) {
    X::DOMBuilder builder;
    DocumentStream stream(input, "select");
    try {
        return builder.parse(stream.source(), namePool);
    } catch (const X::CXMLException& error) {
        // Goes over the input a second time to find a problem that can be described in detail.
        // When that finds nothing, the library's own message is used, after the input's label.
        const ParseProblem problem = findFirstProblem(input);
        throw InputError((problem.found ? describeProblem(input, problem)
                                        : input.label + ": " + error.getFullMessage()) +
                         unreadEntities(input));
    }
}

// Appends text so that a parser reads back the same characters. Attribute values also need quotes,
// newlines and tabs escaped: a parser turns a raw newline or tab there into a space. A carriage
// return is escaped everywhere, because a raw one would be read as a newline. Escaping the
// greater-than sign keeps the CDATA end mark from appearing in plain text.
void appendEscaped(std::string& out, const std::string& text, bool attribute) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        default:
            out += c;
        }
    }
}

// The part before the first colon, or empty when there is none: "p:item" gives "p", "item" gives
// "".
std::string prefixOf(const std::string& name) {
    const std::string::size_type colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

// Writes a node and its subtree as XML without recursion. The tree holds no namespace
// declarations, so each element declares the bindings of its own names that the output has
// not declared yet.
class NodePrinter {
public:
    explicit NodePrinter(std::string& out) : m_out(out) {}

    // Walks the tree by its child, sibling and parent links, so depth costs no call stack. For an
    // element a holding the empty elements b and c, start(a) asks for children, start(b) does not
    // and the walk moves to c, then c has no sibling, so the walk climbs to a, finishes it and
    // ends.
    void print(X::Node* top) {
        X::Node* node = top;
        while (node != nullptr) {
            const bool open = start(node);
            if (open) {
                node = node->getFirstChild();
                continue;
            }
            // Each step up closes a parent whose last child is done. The test against top comes
            // first, so the walk never reaches the siblings or the parent of the selected node.
            while (node != top && node->getNextSibling() == nullptr) {
                node = node->getParentNode();
                finish(node);
            }
            node = node == top ? nullptr : node->getNextSibling();
        }
    }

private:
    struct Binding {
        std::string prefix, uri;
    };

    // True when the output so far already gives this prefix this URI. The search runs from the
    // innermost binding outwards and the first match on the prefix decides, since an inner
    // declaration hides an outer one: with p bound to u1 outside and u2 inside, asking for p and
    // u1 gives false.
    bool declared(const std::string& prefix, const std::string& uri) const {
        for (std::size_t i = m_scope.size(); i-- > 0;)
            if (m_scope[i].prefix == prefix)
                return m_scope[i].uri == uri;
        // With no binding for the prefix, only the empty URI holds: a name without a prefix is
        // then in no namespace and needs no declaration.
        return uri.empty();
    }

    void declare(const std::string& prefix, const std::string& uri) {
        // The prefix xml is bound by the namespaces standard itself and needs no declaration.
        if (prefix == "xml" || declared(prefix, uri))
            return;
        m_scope.push_back({prefix, uri});
        m_out += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
        appendEscaped(m_out, uri, true);
        m_out += '"';
    }

    // Writes the start of the node; true when its children follow.
    bool start(X::Node* node) {
        switch (node->getNodeType()) {
        case X::ELEMENT_NODE: {
            // Remembers how many bindings were in force before this element. Cutting m_scope back
            // to that size drops exactly the ones the element adds.
            m_marks.push_back(m_scope.size());
            m_out += '<';
            m_out += node->getNodeName();
            declare(prefixOf(node->getNodeName()), node->getNamespaceURI());
            // Attributes are gathered apart because declare() writes straight to m_out; this way
            // the declarations come out first and the two never mix.
            std::string attributes;
            if (X::NamedNodeMap* map = node->getAttributes()) {
                for (std::uint32_t i = 0; i < map->getLength(); ++i) {
                    X::Node* attr = map->item(i);
                    const std::string& name = attr->getNodeName();
                    // Declarations are made from the names in use, so one that also turns up as an
                    // attribute would be written twice.
                    if (name == "xmlns" || name.compare(0, 6, "xmlns:") == 0)
                        continue;
                    // An attribute without a prefix is in no namespace, whatever the default
                    // namespace is, so it needs no binding.
                    if (!prefixOf(name).empty())
                        declare(prefixOf(name), attr->getNamespaceURI());
                    attributes += ' ';
                    attributes += name;
                    attributes += "=\"";
                    appendEscaped(attributes, attr->getNodeValue(), true);
                    attributes += '"';
                }
                map->release();
            }
            m_out += attributes;
            // print() calls finish() only after children, so an empty element has to drop its own
            // bindings here.
            if (node->getFirstChild() == nullptr) {
                m_out += "/>";
                m_scope.resize(m_marks.back());
                m_marks.pop_back();
                return false;
            }
            m_out += '>';
            return true;
        }
        case X::TEXT_NODE:
            appendEscaped(m_out, node->getNodeValue(), false);
            return false;
        case X::CDATA_SECTION_NODE:
            // Written unescaped, because references are not recognized inside a CDATA section.
            m_out += "<![CDATA[" + node->getNodeValue() + "]]>";
            return false;
        case X::COMMENT_NODE:
            m_out += "<!--" + node->getNodeValue() + "-->";
            return false;
        case X::PROCESSING_INSTRUCTION_NODE:
            m_out += "<?" + node->getNodeName();
            if (!node->getNodeValue().empty())
                m_out += " " + node->getNodeValue();
            m_out += "?>";
            return false;
        // Reached when the expression selected the attribute itself; an element's attributes are
        // written in the element case.
        case X::ATTRIBUTE_NODE:
            m_out += ' ' + node->getNodeName() + "=\"";
            appendEscaped(m_out, node->getNodeValue(), true);
            m_out += '"';
            return false;
        // These have no markup of their own here: only their children are printed, so an entity
        // reference shows as its content.
        case X::DOCUMENT_NODE:
        case X::DOCUMENT_FRAGMENT_NODE:
        case X::ENTITY_REFERENCE_NODE:
            return node->getFirstChild() != nullptr;
        default:
            return false;
        }
    }

    // Called once for each node whose start() returned true, innermost first, which keeps m_marks
    // in step with the open elements.
    void finish(X::Node* node) {
        if (node->getNodeType() != X::ELEMENT_NODE)
            return;
        m_out += "</" + node->getNodeName() + ">";
        m_scope.resize(m_marks.back());
        m_marks.pop_back();
    }

    std::string& m_out;
    // Bindings written by the elements still open, outermost first.
    std::vector<Binding> m_scope;
    // One entry per open element: the size of m_scope before its own bindings.
    std::vector<std::size_t> m_marks;
};

enum class Mode { Nodes, Values, Count };

// A number, string or boolean prints the same way with or without --value, but --count refuses it,
// as there are no nodes to count.
void printResult(const X::XPathValue& result, Mode mode) {
    std::string out;
    if (result.type != X::XPathValue::NodeSet) {
        if (mode == Mode::Count)
            throw InputError("--count needs an expression that selects nodes");
        out = X::toString(result) + "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        return;
    }
    if (mode == Mode::Count) {
        out = std::to_string(result.nodes.size()) + "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        return;
    }
    for (const X::XPathNode& node : result.nodes) {
        if (mode == Mode::Values) {
            out += X::stringValue(node);
        } else if (node.isNamespace()) {
            out += node.ns->prefix.empty() ? " xmlns=\"" : " xmlns:" + node.ns->prefix + "=\"";
            appendEscaped(out, node.ns->uri, true);
            out += '"';
        } else {
            // A fresh printer for each node starts with no bindings, so every printed line
            // declares the namespaces it needs and can stand alone.
            NodePrinter(out).print(node.node);
        }
        out += '\n';
        // Bounds the memory for large results. The check comes after a whole node, so a single big
        // node can still pass the limit.
        if (out.size() > 65536) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int runSelect(Arguments& arguments) {
    std::vector<std::string> positionals;
    std::map<std::string, std::string> namespaces;
    Mode mode = Mode::Nodes;
    int namePool = kDefaultNamePool;
    std::string entities;
    while (arguments.next()) {
        if (!arguments.isOption()) {
            positionals.push_back(arguments.positional());
        } else if (arguments.option() == "-h" || arguments.option() == "--help") {
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else if (arguments.option() == "--value") {
            arguments.noValue();
            // --value and --count set the same variable, so the last one given wins.
            mode = Mode::Values;
        } else if (arguments.option() == "--count") {
            arguments.noValue();
            mode = Mode::Count;
        } else if (arguments.option() == "-N") {
            const std::string binding = arguments.value();
            // Splits at the first equals sign, so the URI may contain more: "p=urn:a=b" binds p to
            // "urn:a=b". An empty prefix is refused, an empty URI is not, and a repeated prefix
            // takes its latest URI.
            const std::string::size_type equals = binding.find('=');
            if (equals == std::string::npos || equals == 0)
                throw UsageError("-N takes PREFIX=URI, got '" + binding + "'");
            namespaces[binding.substr(0, equals)] = binding.substr(equals + 1);
        } else if (arguments.option() == "--name-pool") {
            namePool = positiveCount("--name-pool", arguments.value());
        } else if (arguments.option() == "--entities") {
            entities = entitiesSetting(arguments.value());
        } else {
            throw UsageError("unknown option " + arguments.option());
        }
    }
    if (positionals.size() < 2)
        throw UsageError("select needs an expression and at least one file (or -)");

    // Compiled before any input is opened, so a bad expression is reported as a usage error with
    // nothing printed.
    std::unique_ptr<X::XPathExpression> expression;
    try {
        expression = std::make_unique<X::XPathExpression>(positionals[0], namespaces);
    } catch (const X::XPathError& error) {
        throw UsageError("cannot parse the expression: " + std::string(error.what()));
    }
    for (std::size_t i = 1; i < positionals.size(); ++i) {
        const Input input = openInput(positionals[i]);
        // Has to come before load(), which reads the setting from the environment.
        useEntities(entities, input);
        const HeldDocument held{load(input, namePool)};
        // Declared after held, so it is destroyed first, while the document still exists.
        X::XPathValue result;
        try {
            result = expression->evaluate(held.document);
        } catch (const X::XPathError& error) {
            throw InputError(input.label + ": " + error.what());
        }
        printResult(result, mode);
    }
    return kExitOk;
}

}  // namespace

// The rest of this code is in an unnamed namespace, so the command is reached through this entry.
const Command kSelectCommand = {"select", "print what an XPath expression selects in documents",
                                kHelp, runSelect};

}  // namespace Tessel::Tool

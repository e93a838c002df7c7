// tools/CanonCommand.cpp
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "Diagnosis.h"
#include "DocumentStream.h"
#include "Loading.h"
#include "dom/CXMLException.h"
#include "sax/CAttributes.h"
#include "sax/CContentHandler.h"
#include "sax/CDefaultHandler.h"
#include "sax/CEntityResolverImp.h"
#include "sax/CErrorHandler.h"
#include "sax/CLexicalHandler.h"
#include "sax/CSAX2Parser.h"
#include "sax/SAXIdentifiers.h"

namespace Tessel::Tool {

namespace {

namespace X = Tessel::XML;

// Turns one document into canonical XML by streaming it through a SAX reader. runCanon sets up the
// reader with a Canonicalizer, whose event methods append to one string, and that string goes to
// standard output only once the parse has ended without error. For each element, startElement
// resolves prefixes against the declarations in scope, works out which declarations to write,
// sorts them and the attributes, and writes the tag; endElement then drops what the element added.
// Two stacks of bindings carry this state, one for what is declared and one for what has been
// written, so start and end events must come in matching pairs.
const char kHelp[] =
    "Usage: tesselxml canon [--exclusive] [--with-comments] [--entities all|local|none] FILE|-\n"
    "\n"
    "Writes the canonical form of the whole document: Canonical XML 1.0, or with --exclusive\n"
    "Exclusive XML Canonicalization 1.0. Entities are expanded, CDATA sections become text,\n"
    "the document type declaration goes, attribute defaults from the internal subset are\n"
    "written, attributes and namespace declarations are sorted, empty elements get an end\n"
    "tag, and the output is UTF-8 with LF line ends and no final line break. Comments are\n"
    "dropped unless --with-comments is given. Nothing is written for a malformed document.\n"
    "\n"
    "Options:\n"
    "  --exclusive       declare a namespace only on the elements that use it in their own\n"
    "                    name or an attribute's (Exclusive XML Canonicalization)\n"
    "  --with-comments   keep comments\n"
    "  --entities all|local|none\n"
    "                    which external entities the load may read (default: local for a\n"
    "                    named file, none for standard input, unless TESSELXML_EXTERNAL_ENTITIES\n"
    "                    is set); see 'tesselxml help format'\n"
    "  -h, --help        show this help\n"
    "\n"
    "Exit status: 0 written, 1 unreadable or malformed input, 2 bad usage.\n";

// What the prefix xml stands for without being declared. It serves as the sort key of xml:
// attributes, and a binding of xml to it is never written out.
const char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

// An empty prefix is the default namespace; an empty uri is a default that has been switched off
// with xmlns="".
struct Binding {
    std::string prefix;
    std::string uri;
};

// The prefix of a qualified name; empty when it has none.
std::string prefixOf(const std::string& qName) {
    // For "p:item" the colon is at 1 and the result is "p"; "item" has no colon and gives an empty
    // string.
    const std::string::size_type colon = qName.find(':');
    return colon == std::string::npos ? std::string() : qName.substr(0, colon);
}

// Escapes element text. A carriage return can reach this point only through a character reference,
// since a parser turns literal ones into line feeds, so it is written as a reference again to
// survive the next parse. Quotes, tabs and line feeds pass unchanged: "a<b" becomes "a&lt;b".
void appendText(std::string& out, const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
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
        case '\r':
            out += "&#xD;";
            break;
        default:
            out += c;
        }
    }
}

// Escapes a value for double quotes. Tab, line feed and carriage return become references because
// a parser would read the bare characters back as spaces. Unlike in appendText, '>' stays as it
// is.
void appendAttributeValue(std::string& out, const std::string& value) {
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#x9;";
            break;
        case '\n':
            out += "&#xA;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        default:
            out += c;
        }
    }
}

// Builds the canonical form from the reader's events. The reader keeps names as written and
// hands the namespace declarations over as attributes, so prefixes stay the document's own and
// a declaration no name uses is still seen, as inclusive canonicalization wants.
// The reader announces no document type declaration, so its bounds are followed in the
// unhandled text, where its tokens arrive one by one; comments and processing instructions
// inside it belong to no canonical form.
class Canonicalizer : public X::CContentHandler,
                      public X::CLexicalHandler,
                      public X::CDefaultHandler {
public:
    Canonicalizer(bool exclusive, bool withComments)
        : m_exclusive(exclusive), m_withComments(withComments) {}

    // Holds a partial document until the parse is over, so it is of use only after parse has
    // returned and both error flags have been checked.
    std::string& output() { return m_out; }
    // The reader runs without namespace processing, so a prefix bound nowhere is caught here.
    bool sawUnboundPrefix() const { return m_unboundPrefix; }

    void setDocumentLocator(X::CLocator*) override {}
    void startDocument() override {}
    void endDocument() override {}

    void startPrefixMapping(const std::string&, const std::string&) override {}
    void endPrefixMapping(const std::string&) override {}

    void startElement(const std::string&, const std::string&, const std::string& qName,
                      const X::CAttributes& attributes) override {
        m_afterRoot = false;
        ++m_depth;
        // Scope of this element: its declarations over those of its ancestors.
        m_scopeMarks.push_back(m_scope.size());
        // uri first holds the attribute's prefix and is replaced by the namespace name once all
        // declarations of the element are known.
        struct Attribute {
            std::string uri, local, qName, value;
        };
        std::vector<Attribute> attrs;
        // The element's own prefix goes in even when empty, since an unprefixed element uses the
        // default namespace. An unprefixed attribute does not, so it adds nothing.
        std::vector<std::string> usedPrefixes{prefixOf(qName)};
        for (int i = 0; i < attributes.getLength(); ++i) {
            std::string name = attributes.getQName(i);
            // Declarations go to the scope and not to attrs; which of them are written is decided
            // later by namespacesToRender.
            if (name == "xmlns") {
                m_scope.push_back({std::string(), attributes.getValue(i)});
                continue;
            }
            if (name.compare(0, 6, "xmlns:") == 0) {
                m_scope.push_back({name.substr(6), attributes.getValue(i)});
                continue;
            }
            const std::string prefix = prefixOf(name);
            if (!prefix.empty())
                usedPrefixes.push_back(prefix);
            // A braced list is evaluated from left to right, so name is read for the local part
            // before it is moved from. "p:id" is stored as uri "p", local "id", qName "p:id".
            attrs.push_back({prefix, prefix.empty() ? name : name.substr(prefix.size() + 1),
                             std::move(name), attributes.getValue(i)});
        }
        // The reader runs without namespace processing, so names arrive as written; the sort
        // key of a prefixed attribute is its namespace name.
        for (Attribute& attr : attrs) {
            // An unprefixed attribute is in no namespace. Its empty key sorts it before the
            // prefixed ones.
            if (attr.uri.empty())
                continue;
            if (attr.uri == "xml") {
                attr.uri = kXmlNamespace;
                continue;
            }
            // Looked up only after the loop over all attributes, because a declaration may stand
            // behind the attribute that uses it in the same tag.
            const std::string* uri = find(m_scope, attr.uri, m_scope.size());
            if (uri == nullptr || uri->empty())
                m_unboundPrefix = true;
            attr.uri = uri != nullptr ? *uri : std::string();
        }
        const std::string elementPrefix = prefixOf(qName);
        if (!elementPrefix.empty() && elementPrefix != "xml") {
            const std::string* uri = find(m_scope, elementPrefix, m_scope.size());
            if (uri == nullptr || uri->empty())
                m_unboundPrefix = true;
        }
        // The namespace name decides before the local name, and the prefix plays no part: with b
        // bound to "urn:1" and a bound to "urn:2", b:x comes before a:x. std::string compares
        // bytes as unsigned, which for UTF-8 is code point order.
        std::sort(attrs.begin(), attrs.end(), [](const Attribute& a, const Attribute& b) {
            return a.uri != b.uri ? a.uri < b.uri : a.local < b.local;
        });

        // Taken before this element's bindings are added to m_rendered, so that endElement can cut
        // the stack back to the state of the parent.
        m_renderedMarks.push_back(m_rendered.size());
        std::vector<Binding> declared = namespacesToRender(usedPrefixes);
        // The default namespace has the empty prefix and so comes first.
        std::sort(declared.begin(), declared.end(),
                  [](const Binding& a, const Binding& b) { return a.prefix < b.prefix; });

        m_out += '<';
        m_out += qName;
        for (const Binding& binding : declared) {
            m_out += binding.prefix.empty() ? " xmlns" : " xmlns:" + binding.prefix;
            m_out += "=\"";
            appendAttributeValue(m_out, binding.uri);
            m_out += '"';
            // Recorded so that descendants do not write the same binding again.
            m_rendered.push_back(binding);
        }
        for (const Attribute& attr : attrs) {
            m_out += ' ';
            m_out += attr.qName;
            m_out += "=\"";
            appendAttributeValue(m_out, attr.value);
            m_out += '"';
        }
        // The tag is closed as a start tag even for an empty element; endElement supplies the end
        // tag.
        m_out += '>';
    }

    void endElement(const std::string&, const std::string&, const std::string& qName) override {
        m_out += "</";
        m_out += qName;
        m_out += '>';
        // Both stacks shrink to the sizes noted at the start tag, which ends the reach of this
        // element's declarations and makes those of its ancestors visible again.
        m_scope.resize(m_scopeMarks.back());
        m_scopeMarks.pop_back();
        m_rendered.resize(m_renderedMarks.back());
        m_renderedMarks.pop_back();
        // Depth 0 means the document element has just closed; from here on line breaks go before
        // comments and processing instructions.
        if (--m_depth == 0)
            m_afterRoot = true;
    }

    void characters(const char* ch, int start, int length) override {
        // Text counts only inside the document element; line breaks outside it are made by
        // beforeTopLevel and afterTopLevel.
        if (m_depth > 0)
            appendText(m_out, ch + start, static_cast<std::size_t>(length));
    }
    void ignorableWhitespace(const char* ch, int start, int length) override {
        characters(ch, start, length);
    }

    void processingInstruction(const std::string& target, const std::string& data) override {
        if (m_inDTD)
            return;
        beforeTopLevel();
        m_out += "<?";
        m_out += target;
        // The separating space is left out when there is no data, giving "<?target?>".
        if (!data.empty()) {
            m_out += ' ';
            m_out += data;
        }
        m_out += "?>";
        afterTopLevel();
    }

    void comment(const char* ch, int start, int length) override {
        if (m_inDTD || !m_withComments)
            return;
        beforeTopLevel();
        m_out += "<!--";
        m_out.append(ch + start, static_cast<std::size_t>(length));
        m_out += "-->";
        afterTopLevel();
    }

    void skippedEntity(const std::string&) override {}
    void startDTD(const std::string&, const std::string&, const std::string&) override {
        m_inDTD = true;
    }
    void endDTD() override { m_inDTD = false; }
    // Follows the declaration by its tokens. In <!DOCTYPE a [<!ENTITY b "c">]> the first token
    // sets m_inDTD, "[" sets m_inSubset, the ">" of the entity is passed over, "]" clears
    // m_inSubset and the last ">" clears m_inDTD. Without m_inSubset the entity's ">" would end
    // the declaration too early.
    void defaultData(const char* data, int length, int) override {
        // Inside an element a token such as "[" is content and must not touch the flags.
        if (m_depth > 0)
            return;
        const std::string token(data, static_cast<std::size_t>(length));
        if (!m_inDTD) {
            if (token == "<!DOCTYPE")
                m_inDTD = true;
            return;
        }
        if (token == "[")
            m_inSubset = true;
        else if (token == "]")
            m_inSubset = false;
        else if (token == ">" && !m_inSubset)
            m_inDTD = false;
    }
    void startEntity(const std::string&) override {}
    void endEntity(const std::string&) override {}
    void startCDATA() override {}
    void endCDATA() override {}

private:
    // Outside the document element each comment and processing instruction stands on a line
    // of its own: a line break follows one before the element and precedes one after it.
    void beforeTopLevel() {
        // With afterTopLevel this gives <?a?>, line break, <r></r>, line break, <?b?>, and no line
        // break at the end. Inside the document element neither method adds anything.
        if (m_depth == 0 && m_afterRoot)
            m_out += '\n';
    }
    void afterTopLevel() {
        if (m_depth == 0 && !m_afterRoot)
            m_out += '\n';
    }

    // Searches backwards from end, which is exclusive, so the innermost binding of a prefix wins.
    // The result points into the vector and holds only until the vector changes; null means the
    // prefix has no binding.
    static const std::string* find(const std::vector<Binding>& bindings, const std::string& prefix,
                                   std::size_t end) {
        for (std::size_t i = end; i-- > 0;)
            if (bindings[i].prefix == prefix)
                return &bindings[i].uri;
        return nullptr;
    }

    // The declarations this element writes: a binding is written when it differs from what the
    // nearest ancestor wrote for the prefix (an empty default counts as written at the top).
    std::vector<Binding> namespacesToRender(const std::vector<std::string>& usedPrefixes) const {
        std::vector<Binding> result;
        // Adds a binding at most once per element, as usedPrefixes may name the same prefix
        // several times.
        auto consider = [&](const std::string& prefix, const std::string& uri) {
            if (prefix == "xml" && uri == kXmlNamespace)
                return;
            for (const Binding& done : result)
                if (done.prefix == prefix)
                    return;
            // A prefix not yet written counts as empty, so xmlns="" appears only below an ancestor
            // that wrote a non-empty default.
            const std::string* rendered = find(m_rendered, prefix, m_rendered.size());
            const std::string before = rendered != nullptr ? *rendered : std::string();
            if (uri != before)
                result.push_back({prefix, uri});
        };
        if (m_exclusive) {
            for (const std::string& prefix : usedPrefixes) {
                const std::string* uri = find(m_scope, prefix, m_scope.size());
                consider(prefix, uri != nullptr ? *uri : std::string());
            }
        } else {
            // Every binding in scope; the innermost one of each prefix decides.
            for (std::size_t i = m_scope.size(); i-- > 0;)
                if (find(m_scope, m_scope[i].prefix, m_scope.size()) == &m_scope[i].uri)
                    consider(m_scope[i].prefix, m_scope[i].uri);
        }
        return result;
    }

    const bool m_exclusive;
    const bool m_withComments;
    std::string m_out;
    // Every declaration of the open elements, outermost first, whether or not it was written.
    std::vector<Binding> m_scope;
    std::vector<std::size_t> m_scopeMarks;
    // The declarations actually written on the open elements. In exclusive mode it can lack
    // bindings that m_scope has.
    std::vector<Binding> m_rendered;
    std::vector<std::size_t> m_renderedMarks;
    int m_depth = 0;
    bool m_afterRoot = false;
    bool m_inDTD = false;
    bool m_inSubset = false;
    // Never reset: one unbound prefix makes runCanon refuse the whole document.
    bool m_unboundPrefix = false;
};

// Notes that the document is malformed; the message comes from the checker afterwards.
class ErrorFlag : public X::CErrorHandler {
public:
    void warning(const X::CSAXParseException&) override {}
    // Only sets a flag and returns, so events may still reach the Canonicalizer afterwards; what
    // they add is not written.
    void error(const X::CSAXParseException&) override { failed = true; }
    void fatalError(const X::CSAXParseException&) override { failed = true; }
    bool failed = false;
};

// Reads all arguments before opening the input, so a usage error comes before any file is touched.
// Problems with the document leave as InputError.
int runCanon(Arguments& arguments) {
    std::string file;
    bool haveInput = false;
    bool exclusive = false;
    bool withComments = false;
    std::string entities;
    while (arguments.next()) {
        if (!arguments.isOption()) {
            takeOneInput("canon", arguments, file, haveInput);
        } else if (arguments.option() == "-h" || arguments.option() == "--help") {
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else if (arguments.option() == "--exclusive") {
            arguments.noValue();
            exclusive = true;
        } else if (arguments.option() == "--with-comments") {
            arguments.noValue();
            withComments = true;
        } else if (arguments.option() == "--entities") {
            entities = entitiesSetting(arguments.value());
        } else {
            throw UsageError("unknown option " + arguments.option());
        }
    }
    if (!haveInput)
        throw UsageError("canon needs an input file (or - for standard input)");

    const Input input = openInput(file);
    // Done before the parse, as it settles which external entities may be read for this input.
    useEntities(entities, input);
    Canonicalizer canonicalizer(exclusive, withComments);
    ErrorFlag errors;
    X::CSAX2Parser reader;
    reader.setFeature(X::SAXIdentifiers::kNamespaces, false);
    // The canonical form is of the expanded document, so an external entity of a named file
    // is read from beside it; standard input has no place to read one from.
    X::CEntityResolverImp resolver;
    if (!input.fromStdin)
        reader.setEntityResolver(&resolver);
    reader.setFeature(X::SAXIdentifiers::kExternalGeneralEntities, !input.fromStdin);
    reader.setContentHandler(&canonicalizer);
    reader.setLexicalHandler(&canonicalizer);
    reader.setErrorHandler(&errors);
    reader.setDefaultHandler(&canonicalizer);
    DocumentStream stream(input, "canon");
    try {
        reader.parse(stream.source());
    } catch (const X::CXMLException&) {
        errors.failed = true;
    }
    // The input is parsed a second time to get a message with a position. If that run finds
    // nothing, the fallback texts tell a failed parse from an unbound prefix.
    if (errors.failed || canonicalizer.sawUnboundPrefix()) {
        const ParseProblem problem = findFirstProblem(input);
        throw InputError((problem.found   ? describeProblem(input, problem)
                         : errors.failed ? input.label + ": the document is malformed"
                                         : input.label + ": a prefix is bound to no namespace") +
                         unreadEntities(input));
    }
    const std::string& out = canonicalizer.output();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return kExitOk;
}

}  // namespace

const Command kCanonCommand = {"canon", "write the canonical form of a document", kHelp, runCanon};

}  // namespace Tessel::Tool

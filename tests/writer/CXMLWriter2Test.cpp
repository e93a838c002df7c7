/*
 * Sends sequences of writer events to CXMLWriter2 and compares the bytes that come out. Tables of
 * OutputCase feed one parameterised test, while a table of ErrorCase feeds another that also
 * checks what had been written before the exception. document() and fragment() put the start and
 * end calls around a body of events. Cases that need a doctype, indentation or another line end
 * use a plain lambda, because those settings have to be made before the start call. The tests at
 * the end cover escaping at varied offsets, restarting, tag matching and failing streams.
 */
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/WriterHarness.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

using Events = std::function<void(CXMLWriter2&)>;

// What kPlain puts before a document: no encoding name is set, so the declaration has no encoding
// attribute, and the default line end is CR LF.
const std::string kDecl = "<?xml version=\"1.0\"?>\r\n";

// Each byte as the big-endian UTF-16 unit 00 xx.
std::string widened(const std::string& latin1) {
    // A Latin-1 byte has the same value as its code point, so a zero in front makes the UTF-16
    // unit: E9 becomes 00 E9. The input must be Latin-1, not UTF-8, and characters above U+00FF or
    // a byte order mark have to be spelled out by the caller.
    std::string out;
    for (const char c : latin1) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

// Passes just the qualified name, so no namespace handling takes part. With empty text no
// characters event is sent, and the start and end pair then comes out collapsed as <a/>.
void element(CXMLWriter2& w, const std::string& name, const std::string& text = "") {
    w.startElement("", "", name);
    if (!text.empty())
        w.characters(text);
    w.endElement("", "", name);
}

// The body is captured by value, since the tables call it long after the argument passed here is
// gone. The expected texts end in two line ends: one follows the root element, the other comes
// from endDocument().
Events document(Events body) {
    return [body](CXMLWriter2& w) {
        w.startDocument();
        body(w);
        w.endDocument();
    };
}

// A fragment gets no declaration and may hold several top-level nodes. EndFragment() adds one line
// end, which is why the expected fragments end in a single CR LF, even the empty one.
Events fragment(Events body) {
    return [body](CXMLWriter2& w) {
        w.StartFragment();
        body(w);
        w.EndFragment();
    };
}

// The label becomes part of the test's name, so it must be made of letters, digits or underscores
// and be unique within its table. The expected bytes are a std::string because UTF-16 output
// contains zero bytes, at which a plain literal would be cut off.
struct OutputCase {
    const char* label;
    WriterSettings settings;
    Events events;
    std::string expected;
};

class WriterOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(WriterOutput, ExactBytes) {
    EXPECT_EQ(writeEvents(GetParam().settings, GetParam().events), GetParam().expected);
}

std::string caseName(const ::testing::TestParamInfo<OutputCase>& info) { return info.param.label; }

const WriterSettings kPlain{};
// The second setting turns the declaration off. It takes the doctype line with it, as
// NoDoctypeWithoutDeclaration below shows.
const WriterSettings kNoDecl{"", false, false, false};

// Uses kDecl, so it must stay below it: objects in one source file are initialised in order of
// definition. In the dataElement() cases the name and value pairs follow the content, and a pair
// with an empty name is dropped even if it has a value, as with "2". Its form without content is
// followed by one line end, where element() as root gives two.
const OutputCase kDocuments[] = {
    {"EmptyRootEndsWithTwoLineEnds", kPlain, document([](auto& w) { element(w, "a"); }),
     kDecl + "<a/>\r\n\r\n"},
    {"RootWithText", kPlain, document([](auto& w) { element(w, "a", "x"); }),
     kDecl + "<a>x</a>\r\n\r\n"},
    {"EncodingInDeclaration",
     {"UTF-8", true, false, false},
     document([](auto& w) { element(w, "a"); }),
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>\r\n\r\n"},
    {"NoDeclaration", kNoDecl, document([](auto& w) { element(w, "a", "x"); }), "<a>x</a>\r\n\r\n"},
    {"DoctypeLine", kPlain,
     [](auto& w) {
         // The doctype is set ahead of startDocument() so that its line can follow the declaration
         // and precede the root.
         w.setDoctype("a", "a.dtd");
         document([](auto& d) { element(d, "a"); })(w);
     },
     kDecl + "<!DOCTYPE a SYSTEM \"a.dtd\">\r\n<a/>\r\n\r\n"},
    {"DoctypeSystemIdWithQuotationMark", kPlain,
     [](auto& w) {
         // A system identifier cannot hold character references, so a double quote inside it can
         // be kept only by switching the delimiters to single quotes.
         w.setDoctype("a", "a\"b.dtd");
         document([](auto& d) { element(d, "a"); })(w);
     },
     kDecl + "<!DOCTYPE a SYSTEM 'a\"b.dtd'>\r\n<a/>\r\n\r\n"},
    {"NoDoctypeWithoutDeclaration", kNoDecl,
     [](auto& w) {
         w.setDoctype("a", "a.dtd");
         document([](auto& d) { element(d, "a"); })(w);
     },
     "<a/>\r\n\r\n"},
    {"EmptyDoctypeNameWritesNone", kPlain,
     [](auto& w) {
         // The empty name alone suppresses the line, although a system identifier is given.
         w.setDoctype("", "a.dtd");
         document([](auto& d) { element(d, "a"); })(w);
     },
     kDecl + "<a/>\r\n\r\n"},
    {"SecondDocumentGetsSecondDeclaration", kPlain,
     [](auto& w) {
         // endDocument() puts the writer back to its starting state, so the second document gets
         // its own declaration and its root is not taken for a second root of the first.
         document([](auto& d) { element(d, "a"); })(w);
         document([](auto& d) { element(d, "b"); })(w);
     },
     kDecl + "<a/>\r\n\r\n" + kDecl + "<b/>\r\n\r\n"},
    {"CommentAndInstructionsAroundRoot", kPlain, document([](auto& w) {
         // Outside the root, an instruction is followed by a line end but a comment is not, so the
         // comment and <?p?> share a line. Inside elements and fragments neither adds one.
         w.comment("c", 0, 1);
         // Empty data also drops the space after the target, giving <?p?> rather than <?p ?>.
         w.processingInstruction("p", "");
         element(w, "a");
         w.processingInstruction("q", "d");
     }),
     kDecl + "<!--c--><?p?>\r\n<a/>\r\n<?q d?>\r\n\r\n"},
    {"MixedContent", kPlain, document([](auto& w) {
         w.startElement("", "", "a");
         w.characters("t");
         w.comment(" c ", 0, 3);
         w.processingInstruction("p", "d");
         w.startCDATA();
         // Between startCDATA() and endCDATA() the text goes out without entities. Text outside
         // the section would come out as &lt;&amp;&gt;.
         w.characters("<&>");
         w.endCDATA();
         element(w, "b");
         w.endElement("", "", "a");
     }),
     kDecl + "<a>t<!-- c --><?p d?><![CDATA[<&>]]><b/></a>\r\n\r\n"},
    {"DataElementWithContent", kNoDecl,
     document([](auto& w) { w.dataElement("", "", "e", "x", "a", "1", "", "2", "c", "3"); }),
     "<e a=\"1\" c=\"3\">x</e>\r\n\r\n"},
    {"DataElementWithoutContent", kNoDecl,
     document([](auto& w) { w.dataElement("", "", "e", "", "a", "1", "", "", "", ""); }),
     "<e a=\"1\"/>\r\n"},
    {"FragmentOfSeveralNodes", kPlain, fragment([](auto& w) {
         // Top-level elements in a fragment get no line end of their own, unlike the root of a
         // document, so the three nodes run together.
         element(w, "a");
         w.characters("t");
         element(w, "b", "x");
     }),
     "<a/>t<b>x</b>\r\n"},
    {"EmptyFragment", kPlain, fragment([](auto&) {}), "\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Documents, WriterOutput, ::testing::ValuesIn(kDocuments), caseName);

const OutputCase kEscaping[] = {
    {"TextEntities", kPlain, fragment([](auto& w) { w.characters("a<b & 'c' > \"d\""); }),
     "a&lt;b &amp; &apos;c&apos; &gt; &quot;d&quot;\r\n"},
    {"AttributeEntities", kPlain, fragment([](auto& w) {
         // Values get the same five entities as text, including the single quote, though the value
         // is delimited by double quotes.
         w.emptyElement("", "", "e", attributes({{"", "", "v", "a<b & 'c' > \"d\""}}));
     }),
     "<e v=\"a&lt;b &amp; &apos;c&apos; &gt; &quot;d&quot;\"/>\r\n"},
    {"TextKeepsTabAndLineFeedReferencesCarriageReturn", kPlain,
     fragment([](auto& w) { w.characters("a\tb\nc\rd"); }), "a\tb\nc&#13;d\r\n"},
    {"AttributeReferencesTabLineFeedCarriageReturn", kPlain, fragment([](auto& w) {
         // A parser turns a literal tab or line feed in an attribute value into a space, so these
         // are written as references. In text both survive and stay literal; a carriage return
         // would be read back as a line feed there, so it becomes a reference in both places.
         w.emptyElement("", "", "e", attributes({{"", "", "v", "a\tb\nc\rd"}}));
     }),
     "<e v=\"a&#9;b&#10;c&#13;d\"/>\r\n"},
    {"HighCharactersPassUnchanged", kPlain,
     fragment([](auto& w) { w.characters("\x7F\xC2\x80\xC3\xA9\xF4\x8F\xBF\xBF"); }),
     "\x7F\xC2\x80\xC3\xA9\xF4\x8F\xBF\xBF\r\n"},
    {"CommentAndInstructionUnescaped", kPlain, fragment([](auto& w) {
         // References have no meaning inside comments and instructions, so their content must go
         // out as given. Content that cannot be represented is refused instead; see kErrors.
         w.comment("<&>", 0, 3);
         w.processingInstruction("p", "a<&>'\"");
     }),
     "<!--<&>--><?p a<&>'\"?>\r\n"},
    {"CharacterRunFromOffset", kPlain, fragment([](auto& w) { w.characters("xxab<yy", 2, 3); }),
     "ab&lt;\r\n"},
    {"CDATAEndSplit", kPlain, fragment([](auto& w) {
         // "]]>" would close the section early, so it is cut between the brackets and the ">": the
         // first section holds "a]]", the second ">b".
         w.startCDATA();
         w.characters("a]]>b");
         w.endCDATA();
     }),
     "<![CDATA[a]]]]><![CDATA[>b]]>\r\n"},
    {"CDATAEndSplitAcrossRuns", kPlain, fragment([](auto& w) {
         // The brackets seen so far must be remembered from one characters() call to the next.
         // "a]", "]" and the following ">" form one terminator and cause the first split. In
         // "]]]>" three brackets precede the ">", so two or more have to count, not exactly two.
         w.startCDATA();
         w.characters("a]");
         w.characters("]");
         w.characters(">]]]>");
         w.endCDATA();
     }),
     "<![CDATA[a]]]]><![CDATA[>]]]]]><![CDATA[>]]>\r\n"},
    {"CDATABracketsDoNotCarryIntoNextSection", kPlain, fragment([](auto& w) {
         // endCDATA() must forget the trailing brackets. If they carried over, the ">" opening the
         // next section would be split off needlessly.
         w.startCDATA();
         w.characters("]]");
         w.endCDATA();
         w.startCDATA();
         w.characters(">");
         w.endCDATA();
     }),
     "<![CDATA[]]]]><![CDATA[>]]>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Escaping, WriterOutput, ::testing::ValuesIn(kEscaping), caseName);

// Events as the DOM event source sends them: all three names, no prefix mappings.
const OutputCase kNamespaces[] = {
    {"PrefixDeclaredOnceForChildren", kPlain, fragment([](auto& w) {
         // p is not bound yet, so the element's own tag declares it. The child finds p bound to
         // the same URI and declares nothing.
         w.startElement("u", "e", "p:e");
         w.emptyElement("u", "c", "p:c");
         w.endElement("u", "e", "p:e");
     }),
     "<p:e xmlns:p=\"u\"><p:c/></p:e>\r\n"},
    {"DefaultNamespaceForUnprefixedElement", kPlain,
     fragment([](auto& w) { w.emptyElement("u", "e", "e"); }), "<e xmlns=\"u\"/>\r\n"},
    {"DeclarationBeforeAttributes", kPlain, fragment([](auto& w) {
         w.emptyElement("u", "e", "p:e", attributes({{"", "a", "a", "1"}}));
     }),
     "<p:e xmlns:p=\"u\" a=\"1\"/>\r\n"},
    {"AttributeInElementNamespaceKeepsPrefix", kPlain, fragment([](auto& w) {
         w.emptyElement("u", "r", "p:r", attributes({{"u", "a", "p:a", "1"}}));
     }),
     "<p:r xmlns:p=\"u\" p:a=\"1\"/>\r\n"},
    {"UnprefixedAttributeGetsNewPrefix", kPlain, fragment([](auto& w) {
         // An attribute without a prefix is in no namespace, so one that has a URI needs a prefix.
         // None is offered or in scope here, and the writer makes up ns1.
         w.emptyElement("", "r", "r", attributes({{"v", "a", "a", "1"}}));
     }),
     "<r xmlns:ns1=\"v\" ns1:a=\"1\"/>\r\n"},
    {"UnprefixedAttributeNeverTakesDefaultNamespace", kPlain, fragment([](auto& w) {
         // A default namespace does not apply to attributes. The URI u is therefore declared twice
         // on this tag, once as default for the element and once under a prefix for the attribute.
         w.emptyElement("u", "r", "r", attributes({{"u", "a", "a", "1"}}));
     }),
     "<r xmlns=\"u\" xmlns:ns1=\"u\" ns1:a=\"1\"/>\r\n"},
    {"UnprefixedAttributeUsesPrefixInScope", kPlain, fragment([](auto& w) {
         // q is already bound to v by the outer element, so the attribute borrows it and no new
         // prefix is made.
         w.startElement("v", "o", "q:o");
         w.emptyElement("", "r", "r", attributes({{"v", "a", "a", "1"}}));
         w.endElement("v", "o", "q:o");
     }),
     "<q:o xmlns:q=\"v\"><r q:a=\"1\"/></q:o>\r\n"},
    {"NewPrefixSkipsBoundNames", kPlain, fragment([](auto& w) {
         // The outer element has taken ns1 for v. Numbering skips it, so u gets ns2 and w gets
         // ns3; redeclaring ns1 would have hidden the outer binding.
         w.startElement("v", "o", "ns1:o");
         w.emptyElement("", "r", "r", attributes({{"u", "a", "a", "1"}, {"w", "b", "b", "2"}}));
         w.endElement("v", "o", "ns1:o");
     }),
     "<ns1:o xmlns:ns1=\"v\"><r xmlns:ns2=\"u\" xmlns:ns3=\"w\" ns2:a=\"1\" ns3:b=\"2\"/>"
     "</ns1:o>\r\n"},
    {"ShadowedPrefixIsNotReused", kPlain, fragment([](auto& w) {
         w.startElement("v", "o", "q:o");
         // Rebinds q to x, which hides the outer q for v. Looking up v must check that the prefix
         // found still means v at this depth; writing q:a here would place the attribute in x.
         w.startElement("x", "m", "q:m");
         w.emptyElement("", "r", "r", attributes({{"v", "a", "a", "1"}}));
         w.endElement("x", "m", "q:m");
         w.endElement("v", "o", "q:o");
     }),
     "<q:o xmlns:q=\"v\"><q:m xmlns:q=\"x\"><r xmlns:ns1=\"v\" ns1:a=\"1\"/></q:m></q:o>\r\n"},
    {"AttributePrefixTakenOnThisTag", kPlain, fragment([](auto& w) {
         // The element has already claimed p for u on this tag, and a tag cannot declare the same
         // prefix twice, so the attribute gives up p and receives ns1.
         w.emptyElement("u", "e", "p:e", attributes({{"v", "a", "p:a", "1"}}));
     }),
     "<p:e xmlns:p=\"u\" xmlns:ns1=\"v\" ns1:a=\"1\"/>\r\n"},
    {"AttributeOwnPrefixRedeclaredOverOuterBinding", kPlain, fragment([](auto& w) {
         // Here p is bound by an ancestor, not by this tag. The attribute may keep its own prefix,
         // because redeclaring p on the inner tag is legal and nothing else on that tag uses it.
         w.startElement("u", "o", "p:o");
         w.emptyElement("", "r", "r", attributes({{"v", "a", "p:a", "1"}}));
         w.endElement("u", "o", "p:o");
     }),
     "<p:o xmlns:p=\"u\"><r xmlns:p=\"v\" p:a=\"1\"/></p:o>\r\n"},
    {"XmlPrefixNeedsNoDeclaration", kPlain, fragment([](auto& w) {
         // The xml prefix is bound to this URI by definition, so it is found from the URI alone
         // and needs no xmlns attribute.
         w.emptyElement(
             "", "r", "r",
             attributes({{"http://www.w3.org/XML/1998/namespace", "lang", "lang", "en"}}));
     }),
     "<r xml:lang=\"en\"/>\r\n"},
    {"ElementInNoNamespaceUndeclaresDefault", kPlain, fragment([](auto& w) {
         // With u as the default, an unprefixed child in no namespace must cancel it with
         // xmlns="". The grandchild inherits that and stays bare. After </c> the default is u
         // again, so <d/> needs no declaration.
         w.startElement("u", "r", "r");
         w.startElement("", "c", "c");
         w.emptyElement("", "g", "g");
         w.endElement("", "c", "c");
         w.emptyElement("u", "d", "d");
         w.endElement("u", "r", "r");
     }),
     "<r xmlns=\"u\"><c xmlns=\"\"><g/></c><d/></r>\r\n"},
    {"NoUndeclarationWithoutDefault", kPlain, fragment([](auto& w) {
         w.startElement("u", "r", "p:r");
         w.emptyElement("", "c", "c");
         w.endElement("u", "r", "p:r");
     }),
     "<p:r xmlns:p=\"u\"><c/></p:r>\r\n"},
    {"EndTagRepeatsStartTagName", kPlain, fragment([](auto& w) {
         // The attribute keeps its prefix a although z already stands for u, so two prefixes now
         // lead to the same URI. The end tag must repeat the name used in the start tag, not look
         // up a prefix again, or it could close with a:e.
         w.startElement("u", "e", "z:e", attributes({{"u", "b", "a:b", "1"}}));
         w.characters("x");
         w.endElement("u", "e", "z:e");
     }),
     "<z:e xmlns:z=\"u\" xmlns:a=\"u\" a:b=\"1\">x</z:e>\r\n"},
    {"OwnXmlnsAttributeIsNotRepeated", kPlain, fragment([](auto& w) {
         // A declaration passed as an ordinary attribute counts as made. Adding another would give
         // the tag two xmlns:p attributes, which is not well-formed.
         w.emptyElement("u", "e", "p:e", attributes({{"", "", "xmlns:p", "u"}}));
     }),
     "<p:e xmlns:p=\"u\"/>\r\n"},
    {"NamespaceURIEscaped", kPlain,
     fragment([](auto& w) { w.emptyElement("http://x/?a=1&b=\"2\"", "e", "p:e"); }),
     "<p:e xmlns:p=\"http://x/?a=1&amp;b=&quot;2&quot;\"/>\r\n"},
    {"NamesWithoutNamespaceProcessingAsGiven", kPlain, fragment([](auto& w) {
         // With URI and local name empty, the qualified names go out untouched and no declaration
         // is derived from their prefixes. The one that appears is the attribute supplied by the
         // caller.
         w.emptyElement("", "", "p:e",
                        attributes({{"", "", "xmlns:p", "u"}, {"", "", "p:a", "1"}}));
     }),
     "<p:e xmlns:p=\"u\" p:a=\"1\"/>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Namespaces, WriterOutput, ::testing::ValuesIn(kNamespaces), caseName);

// Events as a SAX2 reader sends them: prefix mappings around the element, and in the
// non-prefix mode no qualified names.
const OutputCase kPrefixMappings[] = {
    {"MappingDeclaredOnce", kPlain, fragment([](auto& w) {
         // The mapping waits for the next start tag and is written there once, although p:e would
         // need the same declaration itself. Once that element and the mapping have ended, p is
         // unbound, so p:d declares it afresh.
         w.startPrefixMapping("p", "u");
         w.startElement("u", "e", "p:e");
         w.emptyElement("u", "c", "p:c");
         w.endElement("u", "e", "p:e");
         w.endPrefixMapping("p");
         w.emptyElement("u", "d", "p:d");
     }),
     "<p:e xmlns:p=\"u\"><p:c/></p:e><p:d xmlns:p=\"u\"/>\r\n"},
    {"LocalNamesOnlyUseMappedPrefix", kPlain, fragment([](auto& w) {
         // With no qualified name given, the writer builds one from the URI: u is mapped to p,
         // which makes p:e for both tags.
         w.startPrefixMapping("p", "u");
         w.startElement("u", "e", "");
         w.characters("x");
         w.endElement("u", "e", "");
         w.endPrefixMapping("p");
     }),
     "<p:e xmlns:p=\"u\">x</p:e>\r\n"},
    {"LocalNameInUnboundNamespaceDeclared", kPlain,
     fragment([](auto& w) { w.emptyElement("u", "e", ""); }), "<e xmlns=\"u\"/>\r\n"},
    {"AttributePrefixTakenByMapping", kPlain, fragment([](auto& w) {
         // The waiting mapping occupies p on this tag even though the element does not use it, so
         // the attribute in v has to move to ns1.
         w.startPrefixMapping("p", "u");
         w.emptyElement("", "e", "e", attributes({{"v", "a", "p:a", "1"}}));
         w.endPrefixMapping("p");
     }),
     "<e xmlns:p=\"u\" xmlns:ns1=\"v\" ns1:a=\"1\"/>\r\n"},
    {"NewPrefixesPerLevelAndReusedBySiblings", kPlain, fragment([](auto& w) {
         // New numbers depend on the bindings in scope, not on a running counter. a takes ns1, b
         // inside it ns2, and c ns3. When c closes, ns3 is free for d; when b closes, ns2 is free
         // for e.
         w.startElement("", "a", "a", attributes({{"u", "x", "x", "1"}}));
         w.startElement("", "b", "b", attributes({{"v", "x", "x", "2"}}));
         w.emptyElement("", "c", "c", attributes({{"w", "x", "x", "3"}}));
         w.emptyElement("", "d", "d", attributes({{"z", "x", "x", "4"}}));
         w.endElement("", "b", "b");
         w.emptyElement("", "e", "e", attributes({{"z", "x", "x", "5"}}));
         w.endElement("", "a", "a");
     }),
     "<a xmlns:ns1=\"u\" ns1:x=\"1\"><b xmlns:ns2=\"v\" ns2:x=\"2\">"
     "<c xmlns:ns3=\"w\" ns3:x=\"3\"/><d xmlns:ns3=\"z\" ns3:x=\"4\"/></b>"
     "<e xmlns:ns2=\"z\" ns2:x=\"5\"/></a>\r\n"},
    {"DefaultUndeclarationFromSource", kPlain, fragment([](auto& w) {
         w.startPrefixMapping("", "u");
         w.startElement("u", "r", "r");
         // The source cancels the default itself. c would need the same xmlns="" on its own
         // account, so the two must merge into one attribute.
         w.startPrefixMapping("", "");
         w.emptyElement("", "c", "c");
         w.endPrefixMapping("");
         w.endElement("u", "r", "r");
         w.endPrefixMapping("");
     }),
     "<r xmlns=\"u\"><c xmlns=\"\"/></r>\r\n"},
    // The element's own namespace wins, in the mapping's place; the mapped URI is declared
    // again where a name below needs it.
    {"MappingContradictingTheElementGivesWay", kPlain, fragment([](auto& w) {
         w.startPrefixMapping("q", "w");
         w.startPrefixMapping("p", "v");
         w.startElement("u", "e", "p:e");
         // p means u at this point, so p:c has to declare v on its own tag. That binding ends with
         // the element, and p:d finds u again.
         w.emptyElement("v", "c", "p:c");
         w.emptyElement("u", "d", "p:d");
         w.endElement("u", "e", "p:e");
         w.endPrefixMapping("p");
         w.endPrefixMapping("q");
     }),
     "<p:e xmlns:q=\"w\" xmlns:p=\"u\"><p:c xmlns:p=\"v\"/><p:d/></p:e>\r\n"},
    {"DefaultMappingContradictingTheElementGivesWay", kPlain, fragment([](auto& w) {
         // The mapping would put the unprefixed e into v, so its value is replaced by an empty
         // one. That writes xmlns="" although no outer default exists to cancel. For f the same
         // mapping is replaced by u.
         w.startPrefixMapping("", "v");
         w.startElement("", "e", "e");
         w.emptyElement("v", "c", "c");
         w.endElement("", "e", "e");
         w.endPrefixMapping("");
         w.startPrefixMapping("", "v");
         w.emptyElement("u", "f", "f");
         w.endPrefixMapping("");
     }),
     "<e xmlns=\"\"><c xmlns=\"v\"/></e><f xmlns=\"u\"/>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(PrefixMappings, WriterOutput, ::testing::ValuesIn(kPrefixMappings),
                         caseName);

const OutputCase kLayout[] = {
    {"IndentedDocument", kPlain,
     [](auto& w) {
         // The root of a document starts without a line break, and each level below it adds one
         // tab. The end tag gets a line of its own because the last thing inside was an element.
         w.setIndent(true);
         document([](auto& d) {
             d.startElement("", "", "a");
             element(d, "b");
             d.endElement("", "", "a");
         })(w);
     },
     kDecl + "<a>\r\n\t<b/>\r\n</a>\r\n\r\n"},
    {"IndentedDeeperWithComment", kNoDecl,
     [](auto& w) {
         w.setIndent(true);
         document([](auto& d) {
             d.startElement("", "", "a");
             d.startElement("", "", "b");
             // Comments are indented like elements. The end tag of <c> stays on its line, since a
             // break there would become part of the text "x".
             d.comment("c", 0, 1);
             element(d, "c", "x");
             d.endElement("", "", "b");
             d.endElement("", "", "a");
         })(w);
     },
     "<a>\r\n\t<b>\r\n\t\t<!--c-->\r\n\t\t<c>x</c>\r\n\t</b>\r\n</a>\r\n\r\n"},
    {"TextSuppressesNextIndentation", kNoDecl,
     [](auto& w) {
         w.setIndent(true);
         document([](auto& d) {
             d.startElement("", "", "a");
             // Text holds back the indentation that would come directly after it, so b follows "t"
             // without a break. c comes after an element and is indented again, and "u" then keeps
             // </a> on its line.
             d.characters("t");
             element(d, "b");
             element(d, "c");
             d.characters("u");
             d.endElement("", "", "a");
         })(w);
     },
     "<a>t<b/>\r\n\t<c/>u</a>\r\n\r\n"},
    {"IndentedFragmentStartsWithLineEndAndTab", kPlain,
     [](auto& w) {
         // A fragment indents its top level as if it were one level deep: a line end and one tab
         // come before <e>, two tabs before its child.
         w.setIndent(true);
         fragment([](auto& f) {
             f.startElement("", "", "e");
             element(f, "c");
             f.endElement("", "", "e");
         })(w);
     },
     "\r\n\t<e>\r\n\t\t<c/>\r\n\t</e>\r\n"},
    {"LineFeedLineEnds", kPlain,
     [](auto& w) {
         // The kind of line end is chosen before startDocument() because the declaration's own
         // line end depends on it. Kind 1 gives LF and kind 2, in the next case, CR.
         w.setNewLine(1);
         document([](auto& d) { element(d, "a"); })(w);
     },
     "<?xml version=\"1.0\"?>\n<a/>\n\n"},
    {"CarriageReturnLineEnds", kPlain,
     [](auto& w) {
         w.setNewLine(2);
         document([](auto& d) { element(d, "a"); })(w);
     },
     "<?xml version=\"1.0\"?>\r<a/>\r\r"},
    {"UnknownLineEndKindChangesNothing", kPlain,
     [](auto& w) {
         w.setNewLine(1);
         // Numbers outside the known kinds are ignored rather than resetting to CR LF, so the LF
         // chosen just before stays in force.
         w.setNewLine(7);
         w.setNewLine(-1);
         document([](auto& d) { element(d, "a"); })(w);
     },
     "<?xml version=\"1.0\"?>\n<a/>\n\n"},
};

INSTANTIATE_TEST_SUITE_P(Layout, WriterOutput, ::testing::ValuesIn(kLayout), caseName);

// The settings are the encoding name, the declaration switch, a flag that is true in the UTF-16
// cases, whose output starts with FE FF, and whether the source text is ISO-8859-1 instead of
// UTF-8. Characters the output cannot hold become references: the euro sign is &#8364; in
// ISO-8859-1. For the surrogate pair, U+1F600 less 10000 hex is F600 hex, which gives D83D and
// DE00. The zero low byte is added as a separate string because it would end a literal.
const OutputCase kEncodings[] = {
    {"UTF16WithByteOrderMark",
     {"UTF-16", true, true, false},
     document([](auto& w) { element(w, "a", "\xC3\xA9"); }),
     "\xFE\xFF" + widened("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>\xE9</a>\r\n\r\n")},
    {"UTF16FromISOTree",
     {"UTF-16", true, true, true},
     document([](auto& w) { element(w, "a", "\xE9"); }),
     "\xFE\xFF" + widened("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>\xE9</a>\r\n\r\n")},
    {"UTF16FragmentMarkThenLineEnd",
     {"UTF-16", true, true, false},
     fragment([](auto&) {}),
     "\xFE\xFF" + widened("\r\n")},
    {"UTF16EntitiesWidened",
     {"UTF-16", false, true, false},
     fragment([](auto& w) { w.characters("<"); }),
     "\xFE\xFF" + widened("&lt;\r\n")},
    {"UTF16AstralCharacterAsSurrogatePair",
     {"UTF-16", false, true, false},
     fragment([](auto& w) { w.characters("\xF0\x9F\x98\x80"); }),
     "\xFE\xFF\xD8\x3D\xDE" + std::string(1, '\0') + widened("\r\n")},
    {"ISOOutputFromUTF8Tree",
     {"ISO-8859-1", true, false, false},
     document([](auto& w) { element(w, "a", "\xC3\xA9\xE2\x82\xAC"); }),
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>\xE9&#8364;</a>\r\n\r\n"},
    {"UTF8OutputFromISOTree",
     {"UTF-8", true, false, true},
     document([](auto& w) { element(w, "a", "\xE9"); }),
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\xC3\xA9</a>\r\n\r\n"},
    {"ISOTreeToISOUnchanged",
     {"ISO-8859-1", false, false, true},
     fragment([](auto& w) { w.characters("\xE9"); }),
     "\xE9\r\n"},
    {"LowerCaseNamesChooseTheTranscoder",
     {"iso-8859-1", true, false, false},
     document([](auto& w) { element(w, "a", "\xC3\xA9"); }),
     "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<a>\xE9</a>\r\n\r\n"},
    {"UnknownNamesGetASCIIAndReferences",
     {"windows-1252", true, false, false},
     document([](auto& w) { element(w, "a", "\xC3\xA9\xE2\x82\xAC"); }),
     "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a>&#233;&#8364;</a>\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, WriterOutput, ::testing::ValuesIn(kEncodings), caseName);

// In the table, 0x4402 goes with calls out of order and has a detail text. 0x4407 goes with
// missing or mismatched names and 0x4404 with content that cannot be written; both leave the
// detail empty.
struct ErrorCase {
    const char* label;
    Events events;
    int code;
    const char* detail;
    std::string written;  // what the writer had emitted when it raised
};

class WriterErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(WriterErrors, RaiseWithDetailKeepingEarlierOutput) {
    // Run without a declaration, so the written field holds just what the events produced. The
    // assertion on raised stops the test before fields of a failure that did not happen are
    // compared.
    const WriterFailure failure = failureOf(kNoDecl, GetParam().events);
    ASSERT_TRUE(failure.raised);
    EXPECT_EQ(failure.code, GetParam().code);
    EXPECT_EQ(failure.detail, GetParam().detail);
    EXPECT_EQ(failure.output, GetParam().written);
}

const char kUnmatched[] = "at least one StartElement() has no matching EndElement()";

const ErrorCase kErrors[] = {
    {"StartDocumentTwice",
     [](auto& w) {
         w.startDocument();
         w.startDocument();
     },
     0x4402, "StartDocument() called for the second time", ""},
    {"StartDocumentInFragment",
     [](auto& w) {
         // While a fragment is open, either start call is refused, and the detail names the call
         // just made, not the one that is still open.
         w.StartFragment();
         w.startDocument();
     },
     0x4402, "StartDocument() called for the second time", ""},
    {"StartFragmentTwice",
     [](auto& w) {
         w.StartFragment();
         w.StartFragment();
     },
     0x4402, "StartFragment() called for the second time", ""},
    {"EndDocumentWithOpenElement",
     [](auto& w) {
         w.startDocument();
         // The start tag stays open as "<a" until the next event shows whether it ends in ">" or
         // "/>". The check for open elements comes before that, so the tag is left unfinished.
         w.startElement("", "", "a");
         w.endDocument();
     },
     0x4402, kUnmatched, "<a"},
    {"EndFragmentWithOpenElement",
     [](auto& w) {
         w.StartFragment();
         w.startElement("", "", "a");
         w.EndFragment();
     },
     0x4402, kUnmatched, "<a"},
    {"SecondRootAfterEmptyRoot",
     [](auto& w) {
         w.startDocument();
         element(w, "a");
         // Refused before a byte of the second tag is written. The line end after <a/> is already
         // out, as it belongs to closing the root.
         w.startElement("", "", "b");
     },
     0x4402, "More than one root element", "<a/>\r\n"},
    {"SecondRootAfterRootWithChildren",
     [](auto& w) {
         w.startDocument();
         w.startElement("", "", "a");
         // A child must not count as a root: the error comes from <b/>, not from here. It also
         // shows that emptyElement() is subject to the same check as startElement().
         element(w, "c");
         w.endElement("", "", "a");
         w.emptyElement("", "", "b");
     },
     0x4402, "More than one root element", "<a><c/></a>\r\n"},
    {"EndElementWithNothingOpen",
     [](auto& w) {
         w.StartFragment();
         w.endElement("", "", "a");
     },
     0x4402, "EndElement() has no matching StartElement()", ""},
    {"EndElementMismatched",
     [](auto& w) {
         w.StartFragment();
         w.startElement("u", "a", "p:a");
         // The names are compared before the pending start tag is completed, so the output stops
         // without its ">".
         w.endElement("u", "b", "p:b");
     },
     0x4407, "", "<p:a xmlns:p=\"u\""},
    {"EndElementMismatchedWithoutQualifiedNames",
     [](auto& w) {
         w.StartFragment();
         w.startElement("u", "a", "");
         // Without qualified names the comparison falls back on URI and local name, and still
         // finds a differing from b.
         w.endElement("u", "b", "");
     },
     0x4407, "", "<a xmlns=\"u\""},
    {"StartTagWithURIButNoLocalName",
     [](auto& w) {
         w.StartFragment();
         // The bracket is written before the name is worked out, so "<" remains in the output.
         w.startElement("u", "", "");
     },
     0x4407, "", "<"},
    {"StartTagWithoutNames",
     [](auto& w) {
         w.StartFragment();
         w.emptyElement("", "", "");
     },
     0x4407, "", "<"},
    {"ControlByteInText",
     [](auto& w) {
         w.StartFragment();
         w.startElement("", "", "a");
         // Text before the refused byte is kept. The literal is split because a hex escape takes
         // in every hex digit that follows, and "\x01cd" would be read as one escape.
         w.characters("ab\x01"
                      "cd");
     },
     0x4404, "", "<a>ab"},
    {"ControlByteInAttribute",
     [](auto& w) {
         w.StartFragment();
         w.emptyElement("", "", "a", attributes({{"", "", "v", "x\x1Fy"}}));
     },
     0x4404, "", "<a v=\"x"},
    {"ControlByteInCDATA",
     [](auto& w) {
         w.StartFragment();
         w.startCDATA();
         w.characters("x\x0By");
     },
     0x4404, "", "<![CDATA[x"},
    {"CommentWithDoubleHyphen",
     [](auto& w) {
         w.StartFragment();
         // Comments and instructions are checked as a whole before "<!--" or "<?" is written, so a
         // refusal leaves nothing behind. Text, values and CDATA are written up to the bad byte.
         w.comment("a--b", 0, 4);
     },
     0x4404, "", ""},
    {"CommentEndingInHyphen",
     [](auto& w) {
         w.StartFragment();
         // A final hyphen would join the closing "-->" to make "--->", which XML does not allow.
         w.comment("a-", 0, 2);
     },
     0x4404, "", ""},
    {"ControlByteInComment",
     [](auto& w) {
         w.StartFragment();
         w.comment("a\x02", 0, 2);
     },
     0x4404, "", ""},
    {"InstructionDataWithEnd",
     [](auto& w) {
         w.StartFragment();
         // "?>" would end the instruction early, and instruction data has no way to escape it.
         w.processingInstruction("p", "a?>b");
     },
     0x4404, "", ""},
    {"ControlByteInInstruction",
     [](auto& w) {
         w.StartFragment();
         w.processingInstruction("p", "a\x1B");
     },
     0x4404, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Misuse, WriterErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& c) { return std::string(c.param.label); });

// Escaping scans up to sixteen bytes at a time, short runs as two overlapping halves; a byte
// it treats must be found at any offset of a run of any length, in text and in values alike.
TEST(TextEscaping, SpecialByteAtEveryOffset) {
    struct Special {
        const char* bytes;
        const char* text;       // as text, null when refused
        const char* value;      // as an attribute value, null when refused
        const char* encoding;   // of the output
    };
    // The same two bytes for é are listed with two encodings: they pass through in UTF-8 output
    // and become &#233; under a name the writer does not know. FF cannot occur in UTF-8 text, so
    // it is refused like a control byte.
    const Special specials[] = {
        {"&", "&amp;", "&amp;", ""},
        {"<", "&lt;", "&lt;", ""},
        {">", "&gt;", "&gt;", ""},
        {"\"", "&quot;", "&quot;", ""},
        {"'", "&apos;", "&apos;", ""},
        {"\r", "&#13;", "&#13;", ""},
        {"\n", "\n", "&#10;", ""},
        {"\t", "\t", "&#9;", ""},
        {"\x01", nullptr, nullptr, ""},
        {"\x1F", nullptr, nullptr, ""},
        {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9", "UTF-8"},
        {"\xC3\xA9", "&#233;", "&#233;", "windows-1252"},
        {"\xE2\x82\xAC", "&#8364;", "&#8364;", "ISO-8859-1"},
        {"\xFF", nullptr, nullptr, "UTF-8"},
        {"\x7F", "\x7F", "\x7F", ""},
    };
    for (const Special& special : specials) {
        const WriterSettings settings{special.encoding, false};
        // Lengths up to 40 cover runs shorter than sixteen bytes, exact multiples, and two full
        // blocks with a remainder of eight.
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                SCOPED_TRACE(::testing::PrintToString(std::string(special.bytes)) + " " +
                             std::to_string(length) + " " + std::to_string(at));
                std::string text(length, 'x');
                // One x gives way to the whole sequence, so a run with the three-byte euro sign is
                // two bytes longer than length.
                text.replace(at, 1, special.bytes);
                // Both lambdas refer to text instead of copying it, so they must be run within
                // this pass of the loop and text must not change in between.
                const Events asText = fragment([&](CXMLWriter2& w) { w.characters(text); });
                const Events asValue = fragment([&](CXMLWriter2& w) {
                    w.emptyElement("", "", "e", attributes({{"", "", "a", text.c_str()}}));
                });
                if (special.text == nullptr) {
                    // Nothing from the refused byte on reaches the output.
                    const WriterFailure failure = failureOf(settings, asText);
                    EXPECT_EQ(failure.code, 0x4404);
                    // Output may stop short of the bad byte, because the amount written before it
                    // is found depends on how the run is divided. The test asks for a correct
                    // beginning of at most at bytes, not an exact count.
                    EXPECT_LE(failure.output.size(), at);
                    EXPECT_EQ(failure.output, text.substr(0, failure.output.size()));
                    EXPECT_EQ(failureOf(settings, asValue).code, 0x4404);
                    continue;
                }
                std::string expected = text;
                // The bytes before the special one are plain x and keep their length, so the same
                // offset is valid in the expected text.
                expected.replace(at, std::strlen(special.bytes), special.text);
                EXPECT_EQ(writeEvents(settings, asText), expected + "\r\n");
                expected = text;
                expected.replace(at, std::strlen(special.bytes), special.value);
                EXPECT_EQ(writeEvents(settings, asValue), "<e a=\"" + expected + "\"/>\r\n");
            }
        }
    }
}

// Ending a fragment must clear its state: startDocument() is then accepted, and the two earlier
// top-level elements do not count against the single root of the document.
TEST(WriterOrder, RestartsAfterEndAndAcceptsManyTopLevelElementsInFragment) {
    const std::string out = writeEvents(kNoDecl, [](CXMLWriter2& w) {
        w.StartFragment();
        element(w, "a");
        element(w, "b");
        w.EndFragment();
        w.startDocument();
        element(w, "c");
        w.endDocument();
    });
    EXPECT_EQ(out, "<a/><b/>\r\n<c/>\r\n\r\n");
}

TEST(WriterOrder, EndElementMatchesByNamespaceNamesDespiteOtherQName) {
    const std::string out = writeEvents(fragment([](CXMLWriter2& w) {
        w.startElement("u", "a", "p:a");
        w.characters("x");
        // The prefix differs but URI and local name agree, which is enough for a match. The output
        // still closes with p:a, the name from the start tag.
        w.endElement("u", "a", "q:a");
    }));
    EXPECT_EQ(out, "<p:a xmlns:p=\"u\">x</p:a>\r\n");
}

TEST(WriterOrder, CommentWithSingleHyphensIsWritten) {
    // Only a double hyphen or one at the end is refused. A leading hyphen is legal, although it
    // makes the opening look like "<!---".
    EXPECT_EQ(writeEvents(fragment([](CXMLWriter2& w) { w.comment("-a-b", 0, 4); })),
              "<!---a-b-->\r\n");
}

TEST(WriterStream, BadStreamRaisesAtTheNextEvent) {
    std::ostream out(nullptr);  // no buffer: the stream is bad from the start
    // Constructed outside the try block, so the test also requires that the constructor accepts a
    // bad stream and leaves the report to the first event.
    CXMLWriter2 writer(out, "", true, false, false);
    try {
        writer.startDocument();
        FAIL() << "no exception";
    } catch (const CXMLException& e) {
        EXPECT_EQ(e.getCode(), 0x442F);
        EXPECT_EQ(e.getDetail(), "");
        EXPECT_EQ(e.getFullMessage(), "XML error");
    }
}

TEST(WriterStream, WriteFailureRaisesAndKeepsAcceptedBytes) {
    // The content alone is 200000 bytes, more than the largest capacity, so the failure has to
    // show in all three rounds. A capacity of 0 fails on the first byte and 10 within the
    // declaration.
    for (std::size_t capacity : {std::size_t{0}, std::size_t{10}, std::size_t{100000}}) {
        SCOPED_TRACE(capacity);
        LimitedBuffer buffer(capacity);
        std::ostream out(&buffer);
        CXMLWriter2 writer(out, "", true, false, false);
        int code = 0;
        // The failure may surface at a later call than the one whose bytes did not fit, so the
        // whole sequence is inside the try block. A code still 0 afterwards means nothing was
        // raised.
        try {
            writer.startDocument();
            writer.startElement("", "", "a");
            for (int i = 0; i < 20000; ++i)
                writer.characters("0123456789");
            writer.endElement("", "", "a");
            writer.endDocument();
        } catch (const CXMLException& e) {
            code = e.getCode();
        }
        EXPECT_EQ(code, 0x442F);
        // The end tag is left out because the capacities run out long before it. For 10 the
        // accepted bytes must be "<?xml vers".
        std::string full = kDecl + "<a>";
        for (int i = 0; i < 20000; ++i)
            full += "0123456789";
        EXPECT_EQ(buffer.received(), full.substr(0, capacity));
    }
}

}  // namespace

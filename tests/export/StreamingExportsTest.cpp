// XMLStringToSAX and XMLFileToSAX: what the host's callback table receives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::streamFile;
using exporttest::streamString;
using Events = std::vector<std::string>;

struct StreamCase {
    const char* label;
    const char* xml;
    Events events;  // between startDocument and endDocument
};

const StreamCase kStreamCases[] = {
    {"ElementAttributeText",
     "<a b='1'>x</a>",
     {"startElement(a)", "attribute(b,CDATA,1)", "characters(x)", "endElement(a)"}},
    {"EmptyElementAttributesInOrder",
     "<a y='2' x='1'/>",
     {"startElement(a)", "attribute(y,CDATA,2)", "attribute(x,CDATA,1)", "endElement(a)"}},
    {"PrefixedNamespace",
     "<p:e xmlns:p='u'/>",
     {"startPrefixMapping(p,u)", "startElement(ue)", "endElement(ue)", "endPrefixMapping(p)"}},
    {"DefaultNamespaceAndAttribute",
     "<e xmlns='u' xmlns:q='v' q:a='1' b='2'/>",
     {"startPrefixMapping(,u)", "startPrefixMapping(q,v)", "startElement(ue)",
      "attribute(va,CDATA,1)", "attribute(b,CDATA,2)", "endElement(ue)", "endPrefixMapping(q)",
      "endPrefixMapping()"}},
    {"DefaultNamespaceUndeclared",
     "<a xmlns='u'><b xmlns=''/></a>",
     {"startPrefixMapping(,u)", "startElement(ua)", "startPrefixMapping(,)", "startElement(b)",
      "endElement(b)", "endPrefixMapping()", "endElement(ua)", "endPrefixMapping()"}},
    {"RunsEndAtMarkup",
     "<a>xy<b/>z</a>",
     {"startElement(a)", "characters(xy)", "startElement(b)", "endElement(b)", "characters(z)",
      "endElement(a)"}},
    {"CommentPiCdata",
     "<a><!--c--><?t d?><![CDATA[<&>]]></a>",
     {"startElement(a)", "comment(c)", "processingInstruction(t,d)", "startCDATA",
      "characters(<&>)", "endCDATA", "endElement(a)"}},
    {"NotationIdentifiers",
     "<!DOCTYPE a [<!NOTATION n PUBLIC 'pub'><!NOTATION m SYSTEM 'sys'>"
     "<!ENTITY e SYSTEM 'x' NDATA n>]><a/>",
     {"notationDecl(n,pub,(null))", "notationDecl(m,(null),sys)",
      "unparsedEntityDecl(e,(null),x,n)", "startElement(a)", "endElement(a)"}},
    {"EmptyText", "", {"error(No element found)"}},
    {"Mismatched",
     "<a></b>",
     {"startElement(a)", "error(Mismatched XML tag)", "error(Mismatched XML tag)"}},
    {"ExternalEntityFromMemory",
     "<!DOCTYPE a [<!ENTITY e SYSTEM 'no-such-entity.xml'>]><a>&e;</a>",
     {"startElement(a)", "error(Error in processing external entity reference)",
      "error(Error in processing external entity reference)"}},
};

class StreamString : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamString, DeliversTheEntriesInOrder) {
    const auto streamed = streamString(GetParam().xml);
    EXPECT_TRUE(streamed.result);
    Events expected = {"setDocumentLocator(,)", "startDocument"};
    expected.insert(expected.end(), GetParam().events.begin(), GetParam().events.end());
    expected.push_back("endDocument");
    EXPECT_EQ(streamed.events, expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, StreamString, ::testing::ValuesIn(kStreamCases),
                         [](const auto& c) { return std::string(c.param.label); });

// Names and runs of any length, a long run before a short one included: every text ends after
// its own last byte.
TEST(StreamString, LongAndShortTextsEachEndWhereTheyShould) {
    const std::string name(40, 'n'), value(300, 'v'), longRun(1000, 'x');
    const std::string xml =
        "<" + name + " " + name + "='" + value + "'>" + longRun + "<b/>y</" + name + ">";
    const auto streamed = streamString(xml.c_str());
    EXPECT_TRUE(streamed.result);
    const Events expected = {"setDocumentLocator(,)",
                             "startDocument",
                             "startElement(" + name + ")",
                             "attribute(" + name + ",CDATA," + value + ")",
                             "characters(" + longRun + ")",
                             "startElement(b)",
                             "endElement(b)",
                             "characters(y)",
                             "endElement(" + name + ")",
                             "endDocument"};
    EXPECT_EQ(streamed.events, expected);
}

TEST(StreamErrors, RepeatedOncePerChunkAndForTheFinalCall) {
    // 10,000 bytes: three chunks of at most 4096 and the final call.
    std::string xml = "<a></b>";
    xml.append(10000 - xml.size(), ' ');
    const auto streamed = streamString(xml.c_str());
    EXPECT_TRUE(streamed.result);
    const Events expected = {"setDocumentLocator(,)",     "startDocument",
                             "startElement(a)",           "error(Mismatched XML tag)",
                             "error(Mismatched XML tag)", "error(Mismatched XML tag)",
                             "error(Mismatched XML tag)", "endDocument"};
    EXPECT_EQ(streamed.events, expected);
}

TEST(StreamFile, MissingFileGivesFalseAndNoCallback) {
    const auto streamed = streamFile(exporttest::dataFile("no-such-file.xml").c_str());
    EXPECT_FALSE(streamed.result);
    EXPECT_TRUE(streamed.events.empty());
}

TEST(StreamFile, LocatorCarriesTheFileName) {
    const std::string path = exporttest::dataFile("stream.xml");
    exporttest::writeFile(path, "<?xml version='1.0'?>\n<a>\xC3\xA9</a>");
    const auto streamed = streamFile(path.c_str());
    EXPECT_TRUE(streamed.result);
    const Events expected = {"setDocumentLocator(," + path + ")",
                             "startDocument",
                             "startElement(a)",
                             "characters(\xC3\xA9)",
                             "endElement(a)",
                             "endDocument"};
    EXPECT_EQ(streamed.events, expected);
}

TEST(StreamFile, RelativeEntityResolvesInTheDocumentsFolder) {
    const std::string path = exporttest::dataFile("entity-doc.xml");
    exporttest::writeFile(exporttest::dataFile("ent.xml"), "text");
    exporttest::writeFile(path, "<!DOCTYPE a [<!ENTITY e SYSTEM 'ent.xml'>]><a>&e;</a>");
    const auto streamed = streamFile(path.c_str());
    EXPECT_TRUE(streamed.result);
    ASSERT_GE(streamed.events.size(), 4u);
    EXPECT_EQ(streamed.events[3], "characters(text)");
}

// A host may leave entries it has no use for null; they are skipped.
TEST(StreamCallbacks, NullEntriesAreSkipped) {
    exporttest::ElementCounter host;
    EXPECT_EQ(XMLStringToSAX("<a b='1'><!--c--><b>t</b></a><junk", &host), 1);
    EXPECT_EQ(host.elements, 2);
    EXPECT_EQ(host.depth, 0);
    const CSAXCallbacks noTable = {nullptr};
    EXPECT_EQ(XMLStringToSAX("<a/>", const_cast<CSAXCallbacks*>(&noTable)), 0);
}

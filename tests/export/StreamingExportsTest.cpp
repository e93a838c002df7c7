// XMLStringToSAX and XMLFileToSAX: what the host's callback table receives, how the chunk loop
// repeats an error, external entities read from files, empty arguments, and a host that streams
// from inside a callback.
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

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

namespace {

Events between(const exporttest::Streamed& streamed) {
    // Everything after setDocumentLocator and startDocument, before endDocument.
    if (streamed.events.size() < 3)
        return {};
    return Events(streamed.events.begin() + 2, streamed.events.end() - 1);
}

std::string padded(std::string xml, std::size_t size) {
    xml.append(size - xml.size(), ' ');
    return xml;
}

}  // namespace

// Once an error is found, expat repeats it for every later chunk of 4096 bytes and for the final
// call; nothing is reported for the chunks before it.
TEST(StreamChunks, ErrorRepeatsFromItsChunkOn) {
    struct Case {
        const char* label;
        std::string xml;
        Events events;
    };
    const std::string mismatch = "error(Mismatched XML tag)";
    const std::string spaces(5000, ' ');
    const std::string run4093(4093, ' ');  // the rest of the first chunk after "<a>"
    const Case cases[] = {
        {"ExactlyOneChunk", padded("<a></b>", 4096), {"startElement(a)", mismatch, mismatch}},
        {"TwoFullChunks",
         padded("<a></b>", 8192),
         {"startElement(a)", mismatch, mismatch, mismatch}},
        {"ErrorInTheSecondChunk",
         padded("<a>" + spaces + "</b>", 10000),
         {"startElement(a)", "characters(" + run4093 + ")",
          "characters(" + std::string(5000 - 4093, ' ') + ")", mismatch, mismatch, mismatch}},
        // expat may hold the second chunk back for more input; then only the final call would
        // report the error.
        {"InvalidCharacterAtTheEndOfAPiOverTwoChunks",
         "<?t " + std::string(5300, 'b') + "\x01?><a/>",
         {"error(Invalid XML token)", "error(Invalid XML token)"}},
        {"FoundOnlyByTheFinalCall",
         "<a>" + spaces,
         {"startElement(a)", "characters(" + run4093 + ")",
          "characters(" + std::string(5000 - 4093, ' ') + ")", "error(No element found)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto streamed = streamString(c.xml.c_str());
        EXPECT_TRUE(streamed.result);
        ASSERT_FALSE(streamed.events.empty());
        EXPECT_EQ(streamed.events.back(), "endDocument");
        EXPECT_EQ(between(streamed), c.events);
    }
}

// A token that spans three chunks (here from byte 4000 to about 9000) is scanned again with
// every chunk, so what follows it ends and fails at the same chunk boundaries as anywhere else.
TEST(StreamChunks, LongTokenLeavesTheChunkBoundariesInPlace) {
    const std::string head = "<a>" + std::string(3997, 'x');
    const std::string tail = std::string(20000, 't') + "</a>";

    const auto attribute =
        streamString((head + "<b v='" + std::string(5000, 'v') + "'/>" + tail).c_str());
    EXPECT_TRUE(attribute.result);
    std::vector<std::size_t> runs;
    for (const std::string& event : attribute.events)
        if (event.rfind("characters(", 0) == 0)
            runs.push_back(event.size() - std::string("characters()").size());
    // The first run after the tag ends where the third chunk ends, at byte 12288.
    EXPECT_EQ(runs, (std::vector<std::size_t>{3997, 3279, 4096, 4096, 4096, 4096, 337}));

    // "--" inside the comment is found in the third chunk: six chunks from there and the final
    // call.
    const auto comment =
        streamString((head + "<!--" + std::string(5000, 'c') + "-- -->" + tail).c_str());
    EXPECT_TRUE(comment.result);
    const Events errors(7, "error(Invalid XML token)");
    const Events events = between(comment);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(Events(events.begin() + 2, events.end()), errors);
}

// Each entry's texts as the host receives them: empty strings where the document has nothing,
// expat's own words for its errors beyond the message table, defaults after written attributes.
TEST(StreamArguments, EmptyAndDerivedTexts) {
    struct Case {
        const char* label;
        const char* xml;
        Events events;
    };
    const Case cases[] = {
        {"UndeclaredDefaultNamespace",
         "<a xmlns=''/>",
         {"startPrefixMapping(,)", "startElement(a)", "endElement(a)", "endPrefixMapping()"}},
        {"PiWithoutData",
         "<?t?><a/>",
         {"processingInstruction(t,)", "startElement(a)", "endElement(a)"}},
        {"EmptyCdataAndComment",
         "<a><![CDATA[]]><!----></a>",
         {"startElement(a)", "startCDATA", "endCDATA", "comment()", "endElement(a)"}},
        {"XmlPrefixedAttribute",
         "<a xml:lang='en'/>",
         {"startElement(a)", "attribute(http://www.w3.org/XML/1998/namespacelang,CDATA,en)",
          "endElement(a)"}},
        {"DefaultedAttributeAfterTheWrittenOnes",
         "<!DOCTYPE a [<!ATTLIST a d CDATA 'dv'>]><a x='1'/>",
         {"startElement(a)", "attribute(x,CDATA,1)", "attribute(d,CDATA,dv)", "endElement(a)"}},
        {"UnboundPrefix",
         "<p:a/>",
         {"error(XML not well-formed: unbound prefix)",
          "error(XML not well-formed: unbound prefix)"}},
        {"UnparsedEntityWithPublicIdentifier",
         "<!DOCTYPE a [<!NOTATION n SYSTEM 's'><!ENTITY e PUBLIC 'p' 'x' NDATA n>]><a/>",
         {"notationDecl(n,(null),s)", "unparsedEntityDecl(e,p,x,n)", "startElement(a)",
          "endElement(a)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto streamed = streamString(c.xml);
        EXPECT_TRUE(streamed.result);
        EXPECT_EQ(between(streamed), c.events);
    }
}

TEST(StreamEntities, AbsolutePathIsReadAndConvertedLikeTheDocument) {
    const std::string entity = exporttest::dataFile("latin-entity.xml");
    exporttest::writeFile(entity, "<?xml version='1.0' encoding='ISO-8859-1'?>caf\xE9<i/>");
    const std::string xml = "<!DOCTYPE a [<!ENTITY e SYSTEM '" + entity + "'>]><a>&e;</a>";
    const auto streamed = streamString(xml.c_str());
    EXPECT_TRUE(streamed.result);
    const Events expected = {"startElement(a)", "characters(caf\xC3\xA9)", "startElement(i)",
                             "endElement(i)", "endElement(a)"};
    EXPECT_EQ(between(streamed), expected);
}

// The entity has a chunk loop of its own: its error is repeated per entity chunk and for the
// entity's final call, and then the document goes on.
TEST(StreamEntities, MalformedEntityReportsPerEntityChunkAndTheDocumentGoesOn) {
    const std::string entity = exporttest::dataFile("bad-entity.xml");
    exporttest::writeFile(entity, padded("<x></y>", 5000));
    const std::string xml = "<!DOCTYPE a [<!ENTITY e SYSTEM '" + entity + "'>]><a>&e;<b/></a>";
    const auto streamed = streamString(xml.c_str());
    EXPECT_TRUE(streamed.result);
    const std::string mismatch = "error(Mismatched XML tag)";
    const Events expected = {"startElement(a)", "startElement(x)", mismatch,
                             mismatch,          mismatch,          "startElement(b)",
                             "endElement(b)",   "endElement(a)"};
    EXPECT_EQ(between(streamed), expected);
}

// A directory is no file: some platforms open it and deliver no bytes, which would read as an
// empty document or, for an entity, as empty replacement text without any error.
TEST(StreamDirectory, IsAFileThatCannotBeOpened) {
    const std::string dir = exporttest::dataFile("");
    const auto file = streamFile(dir.c_str());
    EXPECT_FALSE(file.result);
    EXPECT_TRUE(file.events.empty());

    // An empty identifier in a document from memory resolves to "/", the root directory.
    for (const std::string& systemId : {dir, std::string()}) {
        SCOPED_TRACE(systemId);
        const std::string xml = "<!DOCTYPE a [<!ENTITY e SYSTEM '" + systemId + "'>]><a>&e;</a>";
        const auto entity = streamString(xml.c_str());
        EXPECT_TRUE(entity.result);
        const std::string failed = "error(Error in processing external entity reference)";
        EXPECT_EQ(between(entity), (Events{"startElement(a)", failed, failed}));
    }
}

#ifndef _WIN32
// An entity is read to its end; a device named by the document would never end the parse.
TEST(StreamDevice, EntityNamingADeviceIsRefused) {
    // A named pipe without a writer: opening it would wait for ever.
    const std::string pipe = exporttest::dataFile("entity-pipe");
    ::unlink(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& systemId :
         {std::string("/dev/zero"), std::string("dev/zero"), std::string("/dev/null"), pipe}) {
        SCOPED_TRACE(systemId);
        const std::string xml = "<!DOCTYPE a [<!ENTITY e SYSTEM '" + systemId + "'>]><a>&e;</a>";
        const auto entity = streamString(xml.c_str());
        EXPECT_TRUE(entity.result);
        const std::string failed = "error(Error in processing external entity reference)";
        EXPECT_EQ(between(entity), (Events{"startElement(a)", failed, failed}));
    }
    ::unlink(pipe.c_str());
}
#endif

TEST(StreamFile, EmptyFileNameGivesFalseAndNoCallback) {
    const auto streamed = streamFile("");
    EXPECT_FALSE(streamed.result);
    EXPECT_TRUE(streamed.events.empty());
}

// Every call has its own parser: a callback may stream another document, and the outer stream
// carries on unchanged afterwards.
namespace {

struct NestingHost {
    const CSAXCallbackTable* table;
    exporttest::Streamed inner;
    Events outer;
};

void TESSEL_CALL nestedStart(void* self, const char* name) {
    auto* host = static_cast<NestingHost*>(self);
    host->outer.push_back(std::string("startElement(") + name + ")");
    if (host->inner.events.empty())
        host->inner = streamString("<i>t</i>");
}

void TESSEL_CALL nestedEnd(void* self, const char* name) {
    static_cast<NestingHost*>(self)->outer.push_back(std::string("endElement(") + name + ")");
}

void TESSEL_CALL nestedText(void* self, const char* text) {
    static_cast<NestingHost*>(self)->outer.push_back(std::string("characters(") + text + ")");
}

}  // namespace

TEST(StreamCallbacks, CallbackMayStreamAnotherDocument) {
    CSAXCallbackTable table = {};
    table.startElement = nestedStart;
    table.endElement = nestedEnd;
    table.characters = nestedText;
    NestingHost host{&table, {}, {}};
    EXPECT_EQ(XMLStringToSAX("<a>x<b/>y</a>", &host), 1);
    EXPECT_EQ(host.outer, (Events{"startElement(a)", "characters(x)", "startElement(b)",
                                  "endElement(b)", "characters(y)", "endElement(a)"}));
    EXPECT_TRUE(host.inner.result);
    EXPECT_EQ(between(host.inner), (Events{"startElement(i)", "characters(t)", "endElement(i)"}));
}

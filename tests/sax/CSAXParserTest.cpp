/*
 * Feeds small XML documents to CSAXParser and compares what comes back with exact expected text.
 * Handler calls go through SaxRecorder, which turns them into one flat log, so a single string
 * comparison checks content and order together. A normal log opens with the locator and
 * startDocument, which is why several tests look for their first interesting entry at index 2.
 * With an error handler set, parse errors are collected and the parse runs on to endDocument;
 * without one, the first error leaves parse as an exception. Option tests mostly use a bare parser
 * and never parse. Settings have to be made before parse is called, since the separator and the
 * namespace switch are picked up when a parse begins.
 */
#include "sax/CSAXParser.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "sax/CInputSource.h"
#include "sax/SAXIdentifiers.h"
#include "support/SaxRecorder.h"
#include "support/SaxResolver.h"
#include "support/SaxTempFiles.h"

namespace Tessel::XML {
namespace {

using testing::MemoryResolver;
using testing::SaxRecorder;
namespace ids = SAXIdentifiers;

// A SAX1 parser with the recorder in every role.
struct Parser {
    // The constructor hands the parser the address of rec, so a copied Parser would still report
    // to the recorder of the original. Construct it in place and keep it there for the whole test.
    CSAXParser parser;
    SaxRecorder rec;

    // Passing false for errorHandler leaves the parser without one, which turns the first parse
    // error into an exception; the tests that expect a throw on malformed input depend on that.
    explicit Parser(bool namespaces = false, bool errorHandler = true) {
        parser.setFeature(ids::kNamespaces, namespaces);
        parser.setDocumentHandler(&rec);
        parser.setDTDHandler(&rec);
        if (errorHandler)
            parser.setErrorHandler(&rec);
        // The property takes a void*, which carries no type. The recorder is therefore converted
        // to the exact interface first: with several base classes the address of that base can
        // differ from the address of the recorder, and a void* may only be turned back into the
        // type it was made from.
        parser.setProperty(ids::kLexicalHandler,
                           static_cast<void*>(static_cast<CLexicalHandler*>(&rec)));
        parser.setProperty(ids::kNamespaceHandler,
                           static_cast<void*>(static_cast<CNamespaceHandler*>(&rec)));
    }
    // Returns the whole log, not just the part from this call. The recorder does not reset itself
    // at startDocument, so a test that parses twice with one Parser must clear rec.log in between.
    // The stream and source live only until this returns.
    std::string parse(const std::string& xml, const std::string& systemId = "") {
        std::istringstream in(xml);
        CInputSource source(&in);
        source.setSystemId(systemId);
        parser.parse(source);
        return rec.joined();
    }
};

struct EventCase {
    const char* label;
    bool namespaces;
    const char* separator;  // the namespace-sep property, or null to leave it
    const char* xml;
    const char* events;  // without the locator, startDocument and endDocument around them
};

// With a NUL separator expat joins URI and local name directly, so prefix p bound to u makes p:a
// arrive as ua, while an unprefixed name with no default namespace stays as written. With "|:"
// only the first character counts, giving u|a. Mappings are announced before the element and
// withdrawn after it in reverse order. In the defaulted case the written x=1 beats the declared
// 'xv', and the missing d is appended after the written attributes, hence [x=1 d=dv].
const EventCase kEvents[] = {
    {"AttributesInTagOrder", false, nullptr, "<a x='1' y='2'/>", "start(a)[x=1 y=2] end(a)"},
    {"NoAttributes", false, nullptr, "<a><b/></a>", "start(a)[] start(b)[] end(b) end(a)"},
    {"DeclarationsAreAttributesWithoutNamespaces", false, nullptr, "<p:a xmlns:p='u'/>",
     "start(p:a)[xmlns:p=u] end(p:a)"},
    {"ExpandedNamesWithNulSeparator", true, nullptr, "<p:a xmlns:p='u' p:x='1'><b/></p:a>",
     "map(p=u) start(ua)[ux=1] start(b)[] end(b) end(ua) unmap(p)"},
    {"SeparatorIsTheFirstCharacter", true, "|:", "<a xmlns='u' xmlns:p='v' p:x='1'/>",
     "map(=u) map(p=v) start(u|a)[v|x=1] end(u|a) unmap(p) unmap()"},
    {"EmptySeparatorIsNul", true, "", "<a xmlns='u'/>", "map(=u) start(ua)[] end(ua) unmap()"},
    {"DefaultedAttributeAfterWritten", false, nullptr,
     "<!DOCTYPE a [<!ATTLIST a d CDATA 'dv' x CDATA 'xv'>]><a x='1'/>",
     "start(a)[x=1 d=dv] end(a)"},
    {"TextCdataCommentAndPi", false, nullptr, "<a>t<![CDATA[x<y]]><!--c--><!----><?t d?></a>",
     "start(a)[] chars(t) startCDATA chars(x<y) endCDATA comment(c) comment() pi(t,d) end(a)"},
    {"NotationsAndUnparsedEntities", false, nullptr,
     "<!DOCTYPE a [<!NOTATION n1 PUBLIC 'pub'><!NOTATION n2 SYSTEM 'sys'>"
     "<!ENTITY e SYSTEM 'e.bin' NDATA n2><!ENTITY f PUBLIC 'fp' 'f.bin' NDATA n1>]><a/>",
     "notation(n1,pub,null) notation(n2,null,sys) unparsed(e,null,e.bin,n2) "
     "unparsed(f,fp,f.bin,n1) start(a)[] end(a)"},
};

class Sax1Events : public ::testing::TestWithParam<EventCase> {};

TEST_P(Sax1Events, ArriveInDocumentOrder) {
    Parser p(GetParam().namespaces);
    // Null and "" are different cases: null leaves the property untouched, while "" is actually
    // set and must behave like NUL.
    if (GetParam().separator != nullptr)
        p.parser.setProperty(ids::kNamespaceSep, std::string(GetParam().separator));
    EXPECT_EQ(p.parse(GetParam().xml),
              std::string("locator startDocument ") + GetParam().events + " endDocument");
}

// The label becomes part of the test name, so googletest needs it to be unique in the table and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, Sax1Events, ::testing::ValuesIn(kEvents),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(Sax1Parser, AttributeListAnswersByName) {
    Parser p;
    struct : SaxRecorder {
        std::vector<std::string> seen;
        // Looks names up out of document order and includes one that is absent. An attribute
        // without a declaration has type CDATA, and an absent name gives empty strings for both
        // value and type, so the result is 2, CDATA, two empty strings, then 1.
        void startElement(const std::string&, const CAttributeList& list) override {
            seen = {list.getValue("y"), list.getType("y"), list.getValue("none"),
                    list.getType("none"), list.getValue("x")};
        }
    } probe;
    p.parser.setDocumentHandler(&probe);
    p.parse("<a x='1' y='2'/>");
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"2", "CDATA", "", "", "1"}));
}

TEST(Sax1Parser, DefaultHandlerGetsTheXmlDeclaration) {
    Parser p;
    p.parser.setProperty(ids::kDefaultHandler,
                         static_cast<void*>(static_cast<CDefaultHandler*>(&p.rec)));
    p.parse("<?xml version='1.0'?><a/>");
    // Entries 0 and 1 are the locator and startDocument, so the XML declaration is the first thing
    // after them.
    EXPECT_EQ(p.rec.log.at(2), "default(<?xml version='1.0'?>,0)");
}

TEST(Sax1Parser, NamespaceSettingsTakeEffectAtTheNextParse) {
    Parser p(true);
    p.parser.setProperty(ids::kNamespaceSep, std::string("^"));
    p.parse("<a xmlns='u'/>");
    // Index 3 here because the mapping of the default namespace is logged between startDocument
    // and the element. In the second parse namespaces are off, no mapping is reported, and the
    // element moves up to index 2 with xmlns as an ordinary attribute.
    EXPECT_EQ(p.rec.log.at(3), "start(u^a)[]");
    p.parser.setFeature(ids::kNamespaces, false);
    // Without this the second parse would append to the first log and index 2 would still be the
    // old mapping event.
    p.rec.log.clear();
    p.parse("<a xmlns='u'/>");
    EXPECT_EQ(p.rec.log.at(2), "start(a)[xmlns=u]");
}

TEST(Sax1Parser, CharacterStreamWinsOverByteStream) {
    Parser p;
    std::istringstream bytes("<bytes/>");
    std::istringstream characters("<characters/>");
    // Both streams hold valid documents with different root names, so the element name in the log
    // tells which one was read.
    CInputSource source(&bytes);
    source.setCharacterStream(&characters);
    p.parser.parse(source);
    EXPECT_EQ(p.rec.log.at(2), "start(characters)[]");
}

TEST(Sax1Parser, SourceEncodingPlaysNoPart) {
    Parser p;
    std::istringstream in("<a>\xC3\xA9</a>");
    CInputSource source(&in);
    // The two bytes in the text are one character in UTF-8. Were the declared ISO-8859-1 applied,
    // each byte would be converted separately and four bytes would come out; the test expects the
    // two bytes unchanged.
    source.setEncoding("ISO-8859-1");
    p.parser.parse(source);
    EXPECT_EQ(p.rec.text, "\xC3\xA9");
}

TEST(Sax1Parser, LocatorReportsTheSourceIdentifiers) {
    Parser p;
    std::istringstream in("<a/>");
    CInputSource source(&in);
    source.setSystemId("sys.xml");
    source.setPublicId("pub");
    struct : SaxRecorder {
        std::string ids;
        void startElement(const std::string& n, const CAttributeList& a) override {
            // Read inside the callback because the line number describes the parser's current
            // position, not a fixed property of the source.
            ids = locator->getPublicId() + "|" + locator->getSystemId() + "|" +
                  std::to_string(locator->getLineNumber());
            SaxRecorder::startElement(n, a);
        }
    } probe;
    p.parser.setDocumentHandler(&probe);
    p.parser.parse(source);
    EXPECT_EQ(probe.ids, "pub|sys.xml|1");
}

// Features and properties.
enum class Refusal { NotSupported, NotRecognized };

// A call that must be refused, with the exception type and the text expected after the fixed
// message prefix.
struct OptionCase {
    const char* label;
    std::function<void(CSAXParser&)> call;
    Refusal refusal;
    std::string detail;
};

// The lambdas that use the local strings or the null pointer capture by copy, because they run
// after this function has returned; a capture by reference would dangle. A known property given
// the wrong kind of value has an explanatory prefix in its detail, other refusals carry the bare
// identifier. Setting and getting differ for an unknown property: the setter answers not
// recognized, the getter not supported.
std::vector<OptionCase> optionCases() {
    const std::string unknown = "http://xml.org/sax/features/unknown";
    const std::string pointerRefused = "property does not take a pointer value: ";
    const std::string stringRefused = "property does not take a string value: ";
    // Typed as void* so that the call selects the pointer overload of setProperty rather than the
    // string one.
    void* none = nullptr;
    return {
        {"SetValidation", [](CSAXParser& p) { p.setFeature(ids::kValidation, true); },
         Refusal::NotSupported, ids::kValidation},
        {"GetValidation", [](CSAXParser& p) { p.getFeature(ids::kValidation); },
         Refusal::NotSupported, ids::kValidation},
        {"SetNormalizeText", [](CSAXParser& p) { p.setFeature(ids::kNormalizeText, true); },
         Refusal::NotSupported, ids::kNormalizeText},
        {"GetNormalizeText", [](CSAXParser& p) { p.getFeature(ids::kNormalizeText); },
         Refusal::NotSupported, ids::kNormalizeText},
        {"SetUnknownFeature", [=](CSAXParser& p) { p.setFeature(unknown, true); },
         Refusal::NotRecognized, unknown},
        // Features that only the SAX2 reader keeps or refuses.
        {"SetNamespacePrefixes", [](CSAXParser& p) { p.setFeature(ids::kNamespacePrefixes, true); },
         Refusal::NotRecognized, ids::kNamespacePrefixes},
        {"GetExternalParameterEntities",
         [](CSAXParser& p) { p.getFeature(ids::kExternalParameterEntities); },
         Refusal::NotRecognized, ids::kExternalParameterEntities},
        {"SetUseISO88591", [](CSAXParser& p) { p.setFeature(ids::kUseISO88591, true); },
         Refusal::NotRecognized, ids::kUseISO88591},
        {"GetStringInterning", [](CSAXParser& p) { p.getFeature(ids::kStringInterning); },
         Refusal::NotRecognized, ids::kStringInterning},
        {"GetUnknownFeature", [=](CSAXParser& p) { p.getFeature(unknown); }, Refusal::NotRecognized,
         unknown},
        {"NamespaceSepAsPointer", [=](CSAXParser& p) { p.setProperty(ids::kNamespaceSep, none); },
         Refusal::NotSupported, pointerRefused + ids::kNamespaceSep},
        {"DocumentBaseAsPointer", [=](CSAXParser& p) { p.setProperty(ids::kDocumentBase, none); },
         Refusal::NotSupported, pointerRefused + ids::kDocumentBase},
        {"DeclHandlerAsString",
         [](CSAXParser& p) { p.setProperty(ids::kDeclHandler, std::string("x")); },
         Refusal::NotSupported, stringRefused + ids::kDeclHandler},
        {"DeclHandlerAsPointer", [=](CSAXParser& p) { p.setProperty(ids::kDeclHandler, none); },
         Refusal::NotSupported, ids::kDeclHandler},
        {"LexicalHandlerAsString",
         [](CSAXParser& p) { p.setProperty(ids::kLexicalHandler, std::string("x")); },
         Refusal::NotSupported, stringRefused + ids::kLexicalHandler},
        {"NamespaceHandlerAsString",
         [](CSAXParser& p) { p.setProperty(ids::kNamespaceHandler, std::string("x")); },
         Refusal::NotSupported, stringRefused + ids::kNamespaceHandler},
        {"DefaultHandlerAsString",
         [](CSAXParser& p) { p.setProperty(ids::kDefaultHandler, std::string("x")); },
         Refusal::NotRecognized, ids::kDefaultHandler},
        {"UnknownPropertyAsPointer", [=](CSAXParser& p) { p.setProperty(unknown, none); },
         Refusal::NotRecognized, unknown},
        {"UnknownPropertyAsString", [=](CSAXParser& p) { p.setProperty(unknown, unknown); },
         Refusal::NotRecognized, unknown},
        {"GetUnknownProperty", [=](CSAXParser& p) { p.getProperty(unknown); },
         Refusal::NotSupported, unknown},
        {"GetLexicalHandler", [](CSAXParser& p) { p.getProperty(ids::kLexicalHandler); },
         Refusal::NotSupported, ids::kLexicalHandler},
        {"GetDeclHandler", [](CSAXParser& p) { p.getProperty(ids::kDeclHandler); },
         Refusal::NotSupported, ids::kDeclHandler},
        {"StringInterningIsUnknownHere",
         [](CSAXParser& p) { p.setFeature(ids::kStringInterning, true); }, Refusal::NotRecognized,
         ids::kStringInterning},
    };
}

TEST(Sax1Options, RefusalsCarryTheirCodeAndDetail) {
    for (const OptionCase& c : optionCases()) {
        SCOPED_TRACE(c.label);
        // A fresh parser for each case, so no call can influence the next one.
        CSAXParser parser;
        try {
            c.call(parser);
            // Records the failure without leaving the loop, so the remaining cases still run.
            // Reaching it means the option was accepted.
            ADD_FAILURE() << "no exception";
        } catch (const CSAXNotSupportedException& e) {
            EXPECT_EQ(c.refusal, Refusal::NotSupported);
            EXPECT_EQ(e.getFullMessage(), "SAX Option is not supported: " + c.detail);
        } catch (const CSAXNotRecognizedException& e) {
            EXPECT_EQ(c.refusal, Refusal::NotRecognized);
            EXPECT_EQ(e.getFullMessage(), "SAX Option is not recognized: " + c.detail);
        }
    }
}

TEST(Sax1Options, FeaturesHaveTheirDefaultsAndKeepWhatIsStored) {
    const char* const settable[] = {ids::kExternalGeneralEntities, ids::kNamespaces,
                                    ids::kUseLocator};
    const bool defaults[] = {true, false, true};
    CSAXParser parser;
    // The two arrays run in parallel and the bound is written out, so a new feature needs an entry
    // in both and a larger bound. Storing the opposite of the default shows that the value is
    // really kept.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(settable[i]);
        EXPECT_EQ(parser.getFeature(settable[i]), defaults[i]);
        parser.setFeature(settable[i], !defaults[i]);
        EXPECT_EQ(parser.getFeature(settable[i]), !defaults[i]);
    }
}

TEST(Sax1Options, TextPropertiesReadBack) {
    CSAXParser parser;
    EXPECT_STREQ(static_cast<const char*>(parser.getProperty(ids::kNamespaceSep)), "");
    parser.setProperty(ids::kNamespaceSep, std::string("#!"));
    // The property reads back in full, although only its first character serves as separator
    // during a parse.
    EXPECT_STREQ(static_cast<const char*>(parser.getProperty(ids::kNamespaceSep)), "#!");
    parser.setProperty(ids::kDocumentBase, std::string("/base"));
    EXPECT_STREQ(static_cast<const char*>(parser.getProperty(ids::kDocumentBase)), "/base");
}

TEST(Sax1Options, EveryParseReplacesTheDocumentBase) {
    Parser p;
    MemoryResolver resolver;
    p.parser.setEntityResolver(&resolver);
    p.parser.setProperty(ids::kDocumentBase, std::string("/base"));
    p.parse("<!DOCTYPE a [<!ENTITY e SYSTEM 'ent.xml'>]><a>&e;</a>", "/docs/doc.xml");
    // The relative ent.xml is resolved against the system ID of the source, /docs/doc.xml, giving
    // /docs/ent.xml. The base set beforehand plays no part, and afterwards the property holds the
    // source's system ID. The null stands for the missing public ID.
    EXPECT_EQ(resolver.asked, std::vector<std::string>{"null|/docs/ent.xml"});
    EXPECT_STREQ(static_cast<const char*>(p.parser.getProperty(ids::kDocumentBase)),
                 "/docs/doc.xml");
}

// Parse errors.
TEST(Sax1Errors, ReachTheErrorHandlerOncePerChunkAndAtTheEnd) {
    for (std::size_t filler : {0u, 5000u, 10000u}) {  // one, two and three chunks
        SCOPED_TRACE(filler);
        Parser p;
        p.parse("<a>\n <b></c>" + std::string(filler, ' ') + "</a>", "doc.xml");
        // Rounds the document length up to whole chunks of 4096 bytes: 12 before the filler and 4
        // for the closing tag. A filler of 5000 gives (5016 + 4095) / 4096 = 2. The error is
        // reported once for each chunk and once more at the end, so that case expects 3 errors.
        // Changing the document text means changing the 12 and the 4.
        const std::size_t chunks = (12 + filler + 4 + 4095) / 4096;
        EXPECT_EQ(p.rec.errorCodes(), std::vector<int>(chunks + 1, 0x4407));
        EXPECT_EQ(p.rec.log.back(), "endDocument");
        EXPECT_EQ(p.rec.errors[0].getLineNumber(), 2);
        // Counted from 0, column 6 of the second line is the name in the mismatched end tag, not
        // the start of that tag.
        EXPECT_EQ(p.rec.errors[0].getColumnNumber(), 6);
        EXPECT_EQ(p.rec.errors[0].getSystemId(), "doc.xml");
    }
}

TEST(Sax1Errors, WithoutErrorHandlerTheFirstEndsTheParse) {
    const struct {
        const char* xml;
        bool namespaces;
        int code;
        const char* message;
    } cases[] = {
        {"<a></b>", false, 0x4407, "Mismatched XML tag"},
        {"", false, 0x4403, "No element found"},
        {"<p:a/>", true, 0x4402, "XML not well-formed: unbound prefix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Parser p(c.namespaces, false);
        try {
            p.parse(c.xml);
            ADD_FAILURE() << "no exception";
        } catch (const CSAXParseException& e) {
            EXPECT_EQ(e.getCode(), c.code);
            EXPECT_EQ(e.getFullMessage(), c.message);
        }
        // The exception cuts the parse short, so the closing event must be absent. Calling back()
        // relies on at least one event having been logged before the error.
        EXPECT_NE(p.rec.log.back(), "endDocument");
    }
}

TEST(Sax1Errors, MissingFileThrowsBeforeAnyEvent) {
    Parser p;
    try {
        p.parser.parse(std::string("/no/such/file.xml"));
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getFullMessage(), "Bad XML system ID: file cannot be opened");
        EXPECT_EQ(e.getSystemId(), "/no/such/file.xml");
        // Nothing has been read yet, so line and column are 0 and only the system ID says what
        // failed.
        EXPECT_EQ(e.getLineNumber(), 0);
        EXPECT_EQ(e.getColumnNumber(), 0);
    }
    EXPECT_TRUE(p.rec.log.empty());
}

TEST(Sax1Errors, SourceWithoutStreamThrowsBeforeAnyEvent) {
    Parser p;
    CInputSource source;
    // A system ID alone does not make the parser open a file; it serves only to identify the
    // source in the exception.
    source.setSystemId("none.xml");
    try {
        p.parser.parse(source);
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getFullMessage(), "Bad XML input source: no input stream");
        EXPECT_EQ(e.getSystemId(), "none.xml");
    }
    EXPECT_TRUE(p.rec.log.empty());
}

TEST(Sax1Parser, ParsesAFileByName) {
    testing::SaxTempDir temp;
    const std::string path = temp.write("doc.xml", "<a>x</a>");
    Parser p;
    p.parser.parse(path);
    EXPECT_EQ(p.rec.joined(), "locator startDocument start(a)[] chars(x) end(a) endDocument");
    // The path passed to parse becomes the system ID of the document.
    EXPECT_EQ(p.rec.systemIdAtStart, path);
}

// External entities.
using Entities = std::map<std::string, std::string>;

// Shared by the entity tests. The entity has a relative system ID: with no document system ID it
// reaches the resolver as plain ent.xml, otherwise it is resolved against the document's.
const char kEntityDoc[] = "<!DOCTYPE a [<!ENTITY e SYSTEM 'ent.xml'>]><a>&e;</a>";

TEST(Sax1Entities, ResolverIsAskedEvenWithExternalEntitiesOff) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        Parser p;
        MemoryResolver resolver;
        resolver.entities = Entities{{"ent.xml", "<i/>"}};
        p.parser.setEntityResolver(&resolver);
        p.parser.setFeature(ids::kExternalGeneralEntities, enabled);
        EXPECT_EQ(p.parse(kEntityDoc),
                  "locator startDocument start(a)[] start(i)[] end(i) end(a) endDocument");
        // The source handed out by the resolver must be given back exactly once, whether the
        // feature is on or off.
        EXPECT_EQ(resolver.released, 1);
    }
}

TEST(Sax1Entities, WithoutResolverAndExternalEntitiesOffTheReferenceFails) {
    Parser p;
    p.parser.setFeature(ids::kExternalGeneralEntities, false);
    p.parse(kEntityDoc);
    // The same code twice: the document fits one chunk, which reports the error, and the end of
    // the input reports it again.
    EXPECT_EQ(p.rec.errorCodes(), (std::vector<int>{0x4415, 0x4415}));
}

TEST(Sax1Entities, DefaultResolverReadsTheFile) {
    testing::SaxTempDir temp;
    temp.write("ent.xml", "<i>x</i>");
    Parser p;
    // doc.xml is never written. Its path only provides the directory against which ent.xml is
    // resolved, and external general entities are on by default.
    p.parse(kEntityDoc, temp.path() + "/doc.xml");
    EXPECT_EQ(p.rec.joined(),
              "locator startDocument start(a)[] start(i)[] chars(x) end(i) end(a) endDocument");
}

TEST(Sax1Entities, ExceptionInsideEntityBecomesPlainAndReleasesTheSource) {
    for (const char* text : {"<i></j>", "<no stream>"}) {
        SCOPED_TRACE(text);
        Parser p(false, false);
        MemoryResolver resolver;
        resolver.entities = Entities{{"ent.xml", text}};
        p.parser.setEntityResolver(&resolver);
        try {
            p.parse(kEntityDoc);
            ADD_FAILURE() << "no exception";
        } catch (const CXMLException& e) {
            // An error inside an entity arrives as a CXMLException that is not a
            // CSAXParseException, so code catching only the latter would miss it. The code
            // survives: a mismatched tag gives 0x4407 just as it does in the main document.
            EXPECT_EQ(dynamic_cast<const CSAXParseException*>(&e), nullptr);
            EXPECT_EQ(e.getCode(), std::string(text) == "<i></j>" ? 0x4407 : 0x441C);
        }
        // The source must be released even though the parse ended by an exception.
        EXPECT_EQ(resolver.released, 1);
    }
}

TEST(Sax1Throwing, HandlerExceptionEndsTheParse) {
    // Each entry is the beginning of a log line. The parenthesis keeps "start(" and "end(" from
    // matching startDocument and endDocument.
    for (const char* stop : {"startDocument", "map(", "start(", "chars(", "comment(", "pi(", "end(",
                             "unmap(", "unparsed("}) {
        SCOPED_TRACE(stop);
        Parser p(true);
        p.rec.throwOn = stop;
        // The document triggers each listed event. The comment after the root element leaves
        // something to report after the last unmap, so a parser that carried on would be noticed.
        EXPECT_THROW(p.parse("<!DOCTYPE a [<!NOTATION n SYSTEM 's'><!ENTITY u SYSTEM 'x' NDATA n>]>"
                             "<a xmlns:p='u'>t<!--c--><?p d?></a><!--after-->"),
                     std::runtime_error);
        // rfind with position 0 tests whether the line starts with the text. The last entry must
        // be the event that threw, which proves that no handler was called after it.
        EXPECT_EQ(p.rec.log.back().rfind(stop, 0), 0u) << p.rec.log.back();
    }
}

}  // namespace
}  // namespace Tessel::XML

namespace Tessel::XML {
namespace {

TEST(Sax1Throwing, ParseFromInsideAHandlerIsRefused) {
    CSAXParser parser;
    struct : testing::SaxRecorder {
        // Must be set before the outer parse starts, as startElement dereferences it.
        CSAXParser* parser = nullptr;
        void startElement(const std::string& name, const CAttributeList& list) override {
            // Logs the element before the nested call, because that call throws and nothing after
            // it would run. The nested parse is refused before it reports its own element, so this
            // handler does not recurse.
            SaxRecorder::startElement(name, list);
            std::istringstream inner("<inner/>");
            CInputSource source(&inner);
            parser->parse(source);
        }
    } reentrant;
    reentrant.parser = &parser;
    parser.setDocumentHandler(&reentrant);
    std::istringstream in("<a><b/></a>");
    CInputSource source(&in);
    try {
        parser.parse(source);
        FAIL() << "no exception";
    } catch (const CXMLException& e) {
        // The exception raised by the nested parse passes through the handler and ends the outer
        // parse too.
        EXPECT_EQ(e.getCode(), 0x442F);
    }
    // The inner call got as far as its own startDocument, then nothing more happened.
    EXPECT_EQ(reentrant.joined(), "locator startDocument start(a)[] locator startDocument");
}

// Parsing every chunk as it comes rescans an unfinished token each time; past a bound expat waits
// for more bytes instead, so a token of many megabytes costs linear time, not quadratic.
TEST(LongTokens, CommentOfMegabytesArrivesWhole) {
    // 8u << 20 is 8388608 bytes, which still fits the int that comment receives as its length.
    const std::size_t size = 8u << 20;
    const std::string xml = "<a><!--" + std::string(size, 'c') + "--></a>";
    std::istringstream in(xml);
    CInputSource source(&in);
    SaxRecorder rec;
    CSAXParser parser;
    // With an error handler set, a parse error would be recorded instead of thrown, so the test
    // must also check that the list is empty.
    parser.setErrorHandler(&rec);
    struct CommentLength : SaxRecorder {
        std::size_t length = 0;
        // Assigns rather than adds, so a comment delivered in several pieces would leave only the
        // length of the last one and fail the comparison.
        void comment(const char*, int, int n) override { length = static_cast<std::size_t>(n); }
    } lexical;
    parser.setLexicalHandler(&lexical);
    parser.parse(source);
    EXPECT_EQ(lexical.length, size);
    EXPECT_TRUE(rec.errors.empty());
}

}  // namespace
}  // namespace Tessel::XML

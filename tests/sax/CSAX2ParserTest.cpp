/*
 * Runs the SAX2 reader on small documents and compares the callbacks with an expected trace. Most
 * tests use Reader, which installs one SaxRecorder for several handler roles; the recorder logs a
 * short text per callback and joined() strings them together. Tables of cases drive the event
 * order, the refused options and the expat errors. Entity tests add a MemoryResolver, which notes
 * what it was asked for and counts the sources given back. Handlers and options are set before
 * parse, and a log used for a second parse has to be cleared first.
 */
#include "sax/CSAX2Parser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <expat.h>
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

// Plain switches namespaces off, Namespaces switches them on without qualified names, and Prefixes
// reports URI, local name and qualified name together.
enum class Mode { Plain, Namespaces, Prefixes };

// A reader with the recorder in every role it has.
struct Reader {
    CSAX2Parser reader;
    SaxRecorder rec;

    // Both features are set in each mode, so the tests do not lean on the reader's defaults.
    // Without an error handler the first parse error is thrown out of parse instead of being
    // logged.
    explicit Reader(Mode mode = Mode::Prefixes, bool errorHandler = true) {
        reader.setFeature(ids::kNamespaces, mode != Mode::Plain);
        reader.setFeature(ids::kNamespacePrefixes, mode == Mode::Prefixes);
        reader.setContentHandler(&rec);
        reader.setDTDHandler(&rec);
        if (errorHandler)
            reader.setErrorHandler(&rec);
        // The property takes a void pointer, so the cast to the handler interface has to come
        // first: the recorder has several bases, and the address of this one may differ from the
        // recorder's own.
        reader.setProperty(ids::kLexicalHandler, static_cast<CLexicalHandler*>(&rec));
    }
    // Returns the whole log, not just the part from this parse. The stream and the source are
    // locals, which is enough because the parse is over when the call returns.
    std::string parse(const std::string& xml, const std::string& systemId = "") {
        std::istringstream in(xml);
        CInputSource source(&in);
        source.setSystemId(systemId);
        reader.parse(source);
        return rec.joined();
    }
};

struct EventCase {
    const char* label;
    Mode mode;
    const char* xml;
    const char* events;  // without the locator, startDocument and endDocument around them
};

// An element is logged as start(URI,local name,qualified name) with its attributes in brackets in
// the same form, and a star marks a value filled in from the DTD. With p bound to v, p:x='1'
// becomes (v,x,p:x)=1. Mappings are logged before the start tag and undone in reverse order after
// the end tag: map(=u) map(p=v) is closed by unmap(p) unmap().
const EventCase kEvents[] = {
    {"PrefixesRebuildQualifiedNames", Mode::Prefixes, "<a xmlns='u' xmlns:p='v' p:x='1' y='2'/>",
     "map(=u) map(p=v) start(u,a,a)[(v,x,p:x)=1 (,y,y)=2] end(u,a,a) unmap(p) unmap()"},
    {"NamespacesLeaveQualifiedNamesEmpty", Mode::Namespaces,
     "<a xmlns='u' xmlns:p='v' p:x='1' y='2'/>",
     "map(=u) map(p=v) start(u,a,)[(v,x,)=1 (,y,)=2] end(u,a,) unmap(p) unmap()"},
    {"PlainReportsDeclarationsAsAttributes", Mode::Plain,
     "<a xmlns='u' xmlns:p='v' p:x='1' y='2'/>",
     "start(,,a)[(,,xmlns)=u (,,xmlns:p)=v (,,p:x)=1 (,,y)=2] end(,,a)"},
    {"PrefixAsWrittenWhenTwoNameTheUri", Mode::Prefixes,
     "<q:a xmlns:q='u' xmlns:b='u' b:x='1' q:y='2'/>",
     "map(q=u) map(b=u) start(u,a,q:a)[(u,x,b:x)=1 (u,y,q:y)=2] end(u,a,q:a) "
     "unmap(b) unmap(q)"},
    {"PrefixAsWrittenBesideTheDefaultNamespace", Mode::Prefixes,
     "<p:a xmlns:p='u' xmlns='u'><b/><p:c/></p:a>",
     "map(p=u) map(=u) start(u,a,p:a)[] start(u,b,b)[] end(u,b,b) start(u,c,p:c)[] "
     "end(u,c,p:c) end(u,a,p:a) unmap() unmap(p)"},
    {"PrefixAsWrittenUnderAnInnerRebinding", Mode::Prefixes,
     "<p:a xmlns:p='u'><q:b xmlns:q='u' xmlns:p='v'/></p:a>",
     "map(p=u) start(u,a,p:a)[] map(q=u) map(p=v) start(u,b,q:b)[] end(u,b,q:b) unmap(p) "
     "unmap(q) end(u,a,p:a) unmap(p)"},
    {"AttributeKeepsANonEmptyPrefix", Mode::Prefixes, "<r xmlns:p='u' xmlns='u' p:a='1'/>",
     "map(p=u) map(=u) start(u,r,r)[(u,a,p:a)=1] end(u,r,r) unmap() unmap(p)"},
    {"AttributeSkipsAShadowedPrefix", Mode::Prefixes,
     "<r xmlns:q='u'><s xmlns:p='u'><t xmlns:p='v' xmlns='u' q:a='1'/></s></r>",
     "map(q=u) start(,r,r)[] map(p=u) start(,s,s)[] map(p=v) map(=u) "
     "start(u,t,t)[(u,a,q:a)=1] end(u,t,t) unmap() unmap(p) end(,s,s) unmap(p) end(,r,r) "
     "unmap(q)"},
    {"PrefixedAttributeNamesAreReadAgainForEachTag", Mode::Prefixes,
     "<r xmlns:p='u'><e p:a='1'/><e p:b='2'/><e p:a='3' b='4'/><e p:a='5' c='6'/></r>",
     "map(p=u) start(,r,r)[] start(,e,e)[(u,a,p:a)=1] end(,e,e) start(,e,e)[(u,b,p:b)=2] "
     "end(,e,e) start(,e,e)[(u,a,p:a)=3 (,b,b)=4] end(,e,e) start(,e,e)[(u,a,p:a)=5 (,c,c)=6] "
     "end(,e,e) end(,r,r) unmap(p)"},
    {"UndeclaredDefaultNamespace", Mode::Prefixes, "<a xmlns='u'><b xmlns=''/></a>",
     "map(=u) start(u,a,a)[] map(=) start(,b,b)[] end(,b,b) unmap() end(u,a,a) unmap()"},
    {"XmlPrefixIsBound", Mode::Prefixes, "<a xml:lang='en'/>",
     "start(,a,a)[(http://www.w3.org/XML/1998/namespace,lang,xml:lang)=en] end(,a,a)"},
    {"NoAttributes", Mode::Plain, "<a><b/></a>", "start(,,a)[] start(,,b)[] end(,,b) end(,,a)"},
    {"TextCdataCommentAndPi", Mode::Prefixes, "<a>t<![CDATA[x<y]]><!--c--><!----><?t d?></a>",
     "start(,a,a)[] chars(t) startCDATA chars(x<y) endCDATA comment(c) comment() pi(t,d) "
     "end(,a,a)"},
    {"DefaultedAttributeComesLastUnspecified", Mode::Prefixes,
     "<!DOCTYPE a [<!ATTLIST a d CDATA 'dv' x CDATA 'xv'>]><a x='1'/>",
     "start(,a,a)[(,x,x)=1 (,d,d)=dv*] end(,a,a)"},
    {"DefaultedAttributeWithoutNamespaces", Mode::Plain,
     "<!DOCTYPE a [<!ATTLIST a d CDATA 'dv'>]><a x='1'/>",
     "start(,,a)[(,,x)=1 (,,d)=dv*] end(,,a)"},
    {"NotationsAndUnparsedEntities", Mode::Prefixes,
     "<!DOCTYPE a [<!NOTATION n1 PUBLIC 'pub'><!NOTATION n2 SYSTEM 'sys'>"
     "<!NOTATION n3 PUBLIC 'p3' 's3'><!ENTITY e SYSTEM 'e.bin' NDATA n2>"
     "<!ENTITY f PUBLIC 'fp' 'f.bin' NDATA n1>]><a/>",
     "notation(n1,pub,null) notation(n2,null,sys) notation(n3,p3,s3) "
     "unparsed(e,null,e.bin,n2) unparsed(f,fp,f.bin,n1) start(,a,a)[] end(,a,a)"},
    {"InternalEntitiesAreExpanded", Mode::Plain,
     "<!DOCTYPE a [<!ENTITY e 'x<b/>y'>]><a>&e;&amp;</a>",
     "start(,,a)[] chars(x) start(,,b)[] end(,,b) chars(y) chars(&) end(,,a)"},
};

class Sax2Events : public ::testing::TestWithParam<EventCase> {};

TEST_P(Sax2Events, ArriveInDocumentOrder) {
    Reader r(GetParam().mode);
    EXPECT_EQ(r.parse(GetParam().xml),
              std::string("locator startDocument ") + GetParam().events + " endDocument");
}

// The label becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, Sax2Events, ::testing::ValuesIn(kEvents),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(Sax2Reader, ChoosesThePlainParserWhenNamespacesAreOffWhateverThePrefixes) {
    Reader r(Mode::Plain);
    // Asking for prefixes does not bring namespaces back: the declaration is reported as an
    // attribute, there are no mappings, and URI and local name stay empty.
    r.reader.setFeature(ids::kNamespacePrefixes, true);
    EXPECT_EQ(r.parse("<p:a xmlns:p='u'/>"),
              "locator startDocument start(,,p:a)[(,,xmlns:p)=u] end(,,p:a) endDocument");
}

TEST(Sax2Reader, TextSplitAcrossChunksArrivesWhole) {
    for (std::size_t at : {4094u, 4095u, 4096u}) {  // expat gets 4096 bytes at a time
        SCOPED_TRACE(at);
        // The opening tag takes bytes 0 to 2, so the two-byte character starts at byte number at.
        // With 4095 its first byte ends one chunk and its second begins the next; with 4094 it
        // lies wholly before the border, with 4096 wholly behind it.
        const std::string text = std::string(at - 3, 'x') + "\xC3\xA9" + std::string(100, 'y');
        Reader r;
        r.parse("<a>" + text + "</a>");
        EXPECT_EQ(r.rec.text, text);
    }
}

TEST(Sax2Reader, DefaultHandlerGetsTheUnhandledMarkup) {
    Reader r;
    struct : CDefaultHandler {
        std::string data;
        void defaultData(const char* d, int length, int flag) override {
            EXPECT_EQ(flag, 0);
            data.append(d, length);
        }
    } markup;
    // As with the lexical handler, the pointer must be cast to the interface before it turns into
    // a void pointer.
    r.reader.setProperty(ids::kDefaultHandler, static_cast<CDefaultHandler*>(&markup));
    r.parse("<?xml version='1.0'?>\n<!DOCTYPE a [<!ELEMENT a ANY>]><a/>");
    // rfind with position 0 tries the start of the text and nowhere else, so 0 means that the data
    // begins with the XML declaration.
    EXPECT_EQ(markup.data.rfind("<?xml version='1.0'?>", 0), 0u) << markup.data;
    EXPECT_NE(markup.data.find("<!ELEMENT a ANY>"), std::string::npos) << markup.data;
}

TEST(Sax2Reader, LocatorReportsLineAndColumn) {
    Reader r;
    struct : SaxRecorder {
        std::vector<std::string> where;
        void startElement(const std::string& u, const std::string& l, const std::string& q,
                          const CAttributes& a) override {
            where.push_back(l + "@" + std::to_string(locator->getLineNumber()) + ":" +
                            std::to_string(locator->getColumnNumber()));
            SaxRecorder::startElement(u, l, q, a);
        }
    } positions;
    // This replaces the recorder as content handler; r.rec keeps its other roles.
    r.reader.setContentHandler(&positions);
    r.parse("<a>\n  <b/></a>");
    // Lines count from 1 and columns from 0, and the position is that of the opening bracket: b
    // follows two spaces on the second line, hence 2:2.
    EXPECT_EQ(positions.where, (std::vector<std::string>{"a@1:0", "b@2:2"}));
}

TEST(Sax2Reader, IsoFilterNarrowsContentEventsOnly) {
    Reader r;
    r.reader.setFeature(ids::kUseISO88591, true);
    r.parse("<a b='\xC3\xA9\xE2\x82\xAC'>\xC3\xA9<!--\xC3\xA9--></a>");
    // In the attribute and the text C3 A9 becomes E9 and the euro sign becomes X. The comment goes
    // to the lexical handler, which the filter does not serve, and keeps both bytes.
    EXPECT_EQ(r.rec.joined(), "locator startDocument start(,a,a)[(,b,b)=\xE9X] chars(\xE9) "
                              "comment(\xC3\xA9) end(,a,a) endDocument");
    // The filter stands between parser and handler without showing: the getter still gives the
    // handler that was set.
    EXPECT_EQ(r.reader.getContentHandler(), static_cast<CContentHandler*>(&r.rec));
}

TEST(Sax2Reader, IsoFilterMarksDefaultedAttributesSpecified) {
    Reader r;
    r.reader.setFeature(ids::kUseISO88591, true);
    r.parse("<!DOCTYPE a [<!ATTLIST a d CDATA 'dv'>]><a/>");
    // Entries 0 and 1 are the locator and startDocument. Without the filter the defaulted value
    // would be logged as dv with a star.
    EXPECT_EQ(r.rec.log.at(2), "start(,a,a)[(,d,d)=dv]");
}

TEST(Sax2Reader, DeepDocumentsNeedNoStack) {
    // At this depth a parser, or a namespace lookup, that called itself once per level would be
    // likely to run out of stack.
    const int depth = 100000;
    const struct {
        Mode mode;
        const char* open;
        const char* close;
        const char* lastEnd;
    } cases[] = {
        {Mode::Plain, "<p:e xmlns:p='u'>", "</p:e>", "end(,,p:e)"},
        {Mode::Prefixes, "<p:e xmlns:p='u'>", "</p:e>", "end(u,e,p:e)"},
        // Names in no namespace under ever more declarations.
        {Mode::Prefixes, "<e xmlns:p='u'>", "</e>", "end(,e,e)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += c.open;
        for (int i = 0; i < depth; ++i)
            xml += c.close;
        Reader r(c.mode);
        r.parse(xml);
        // Plain logs a start and an end per level, Prefixes also a map and an unmap. The 3 stands
        // for the locator, startDocument and endDocument, so the expected sizes are 200003 and
        // 400003.
        const std::size_t perLevel = c.mode == Mode::Plain ? 2 : 4;
        ASSERT_EQ(r.rec.log.size(), 3 + perLevel * depth);
        // In Plain mode the last end tag has just endDocument behind it; otherwise an unmap comes
        // in between, which moves it one entry further from the end.
        EXPECT_EQ(r.rec.log[r.rec.log.size() - (c.mode == Mode::Plain ? 2 : 3)], c.lastEnd);
    }
}

TEST(Sax2Reader, EveryAttributeOfATagWithManyNamesKeepsItsOwn) {
    // More names in one tag than the reader's name table has room for, so that names of the
    // tag push out others of the same tag; the tag comes twice, the second time from memory.
    std::string tag = "<p:e xmlns:p='u'";
    std::string expected = "start(u,e,p:e)[";
    for (int i = 0; i < 1200; ++i) {
        const std::string n = std::to_string(i);
        // Even numbers make prefixed attributes and odd ones plain attributes, with the number as
        // value. For i = 2 the tag gets p:a2='2' and the trace (u,a2,p:a2)=2, so a name mixed up
        // with another attribute's shows at once.
        const bool prefixed = i % 2 == 0;
        tag += (prefixed ? " p:a" : " b") + n + "='" + n + "'";
        expected += std::string(i == 0 ? "" : " ") + (prefixed ? "(u,a" : "(,b") + n + "," +
                    (prefixed ? "p:a" : "b") + n + ")=" + n;
    }
    tag += "/>";
    expected += "]";
    Reader r;
    r.parse("<r>" + tag + tag + "</r>");
    std::vector<std::string> starts;
    // Picks the two start events of the wide tag and leaves out the one of r, which is in no
    // namespace.
    for (const std::string& event : r.rec.log)
        if (event.rfind("start(u,e", 0) == 0)
            starts.push_back(event);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], expected);
    EXPECT_EQ(starts[1], expected);
}

// Features and properties: what each identifier does with each operation.
enum class Refusal { None, NotSupported, NotRecognized };

// Holds one operation that has to throw, which of the two exceptions it throws, and the text that
// follows the fixed part of the message.
struct OptionCase {
    const char* label;
    std::function<void(CSAX2Parser&)> call;
    Refusal refusal;
    std::string detail;
};

// The cases run after this function has returned, so the lambdas that use the local text unknown
// capture it by value.
std::vector<OptionCase> optionCases() {
    const std::string unknown = "http://xml.org/sax/features/unknown";
    const std::string pointerRefused = "property does not take a pointer value: ";
    const std::string stringRefused = "property does not take a string value: ";
    // An identifier the reader knows but will not serve in this way is not supported, and one it
    // does not know is not recognized. Two cases differ: reading an unknown property counts as not
    // supported, and the default handler given as a string counts as not recognized.
    std::vector<OptionCase> cases = {
        {"SetValidation", [](CSAX2Parser& p) { p.setFeature(ids::kValidation, true); },
         Refusal::NotSupported, ids::kValidation},
        {"GetValidation", [](CSAX2Parser& p) { p.getFeature(ids::kValidation); },
         Refusal::NotSupported, ids::kValidation},
        {"SetStringInterning", [](CSAX2Parser& p) { p.setFeature(ids::kStringInterning, false); },
         Refusal::NotSupported, ids::kStringInterning},
        {"GetStringInterning", [](CSAX2Parser& p) { p.getFeature(ids::kStringInterning); },
         Refusal::NotSupported, ids::kStringInterning},
        {"SetUnknownFeature", [=](CSAX2Parser& p) { p.setFeature(unknown, true); },
         Refusal::NotRecognized, unknown},
        // Features that only the SAX1 parser keeps or refuses.
        {"SetUseLocator", [](CSAX2Parser& p) { p.setFeature(ids::kUseLocator, false); },
         Refusal::NotRecognized, ids::kUseLocator},
        {"GetNormalizeText", [](CSAX2Parser& p) { p.getFeature(ids::kNormalizeText); },
         Refusal::NotRecognized, ids::kNormalizeText},
        {"GetUnknownFeature", [=](CSAX2Parser& p) { p.getFeature(unknown); },
         Refusal::NotRecognized, unknown},
        {"DocumentBaseAsPointer",
         [](CSAX2Parser& p) { p.setProperty(ids::kDocumentBase, static_cast<void*>(nullptr)); },
         Refusal::NotSupported, pointerRefused + ids::kDocumentBase},
        {"DeclHandlerAsString",
         [](CSAX2Parser& p) { p.setProperty(ids::kDeclHandler, std::string("x")); },
         Refusal::NotSupported, stringRefused + ids::kDeclHandler},
        {"LexicalHandlerAsString",
         [](CSAX2Parser& p) { p.setProperty(ids::kLexicalHandler, std::string("x")); },
         Refusal::NotSupported, stringRefused + ids::kLexicalHandler},
        {"DefaultHandlerAsString",
         [](CSAX2Parser& p) { p.setProperty(ids::kDefaultHandler, std::string("x")); },
         Refusal::NotRecognized, ids::kDefaultHandler},
        {"UnknownPropertyAsPointer",
         [=](CSAX2Parser& p) { p.setProperty(unknown, static_cast<void*>(nullptr)); },
         Refusal::NotRecognized, unknown},
        {"UnknownPropertyAsString", [=](CSAX2Parser& p) { p.setProperty(unknown, unknown); },
         Refusal::NotRecognized, unknown},
        {"GetUnknownProperty", [=](CSAX2Parser& p) { p.getProperty(unknown); },
         Refusal::NotSupported, unknown},
        // The namespace-separator and namespace-handler properties belong to the SAX1 parser.
        {"NamespaceSepIsUnknownHere",
         [](CSAX2Parser& p) { p.setProperty(ids::kNamespaceSep, std::string("|")); },
         Refusal::NotRecognized, ids::kNamespaceSep},
    };
    return cases;
}

TEST(Sax2Options, RefusalsCarryTheirCodeAndDetail) {
    for (const OptionCase& c : optionCases()) {
        SCOPED_TRACE(c.label);
        // A new reader for each case keeps the outcome independent of the cases before it.
        CSAX2Parser reader;
        try {
            c.call(reader);
            // Reached when the call returns normally; ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << "no exception";
        } catch (const CSAXNotSupportedException& e) {
            EXPECT_EQ(c.refusal, Refusal::NotSupported);
            EXPECT_EQ(e.getCode(), 0x4418);
            EXPECT_EQ(e.getFullMessage(), "SAX Option is not supported: " + c.detail);
        } catch (const CSAXNotRecognizedException& e) {
            EXPECT_EQ(c.refusal, Refusal::NotRecognized);
            EXPECT_EQ(e.getCode(), 0x4419);
            EXPECT_EQ(e.getFullMessage(), "SAX Option is not recognized: " + c.detail);
        }
    }
}

TEST(Sax2Options, FeaturesHaveTheirDefaultsAndKeepWhatIsStored) {
    const char* const settable[] = {ids::kNamespaces, ids::kNamespacePrefixes,
                                    ids::kExternalGeneralEntities, ids::kExternalParameterEntities,
                                    ids::kUseISO88591};
    // Entry i belongs to entry i of the names above, and the 5 in the loop is the length of both
    // arrays, so a new feature needs a change in all three places.
    const bool defaults[] = {true, false, true, true, false};
    CSAX2Parser reader;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(settable[i]);
        EXPECT_EQ(reader.getFeature(settable[i]), defaults[i]);
        // Storing the opposite of the default shows that the value is kept, which reading the
        // default back would not.
        reader.setFeature(settable[i], !defaults[i]);
        EXPECT_EQ(reader.getFeature(settable[i]), !defaults[i]);
    }
}

TEST(Sax2Options, HandlersAndPropertiesReadBackWhatWasStored) {
    CSAX2Parser reader;
    SaxRecorder rec;
    EXPECT_EQ(reader.getContentHandler(), nullptr);
    EXPECT_EQ(reader.getProperty(ids::kLexicalHandler), nullptr);
    reader.setContentHandler(&rec);
    reader.setDTDHandler(&rec);
    reader.setErrorHandler(&rec);
    MemoryResolver resolver;
    reader.setEntityResolver(&resolver);
    // The getter returns an interface pointer, so the recorder is cast to that same interface
    // before the two are compared.
    EXPECT_EQ(reader.getContentHandler(), static_cast<CContentHandler*>(&rec));
    EXPECT_EQ(reader.getDTDHandler(), static_cast<CDTDHandler*>(&rec));
    EXPECT_EQ(reader.getErrorHandler(), static_cast<CErrorHandler*>(&rec));
    EXPECT_EQ(reader.getEntityResolver(), &resolver);
    for (const char* name : {ids::kLexicalHandler, ids::kDeclHandler, ids::kDefaultHandler}) {
        // The pointer is just stored and read back here, with no parse to call through it, so the
        // recorder's own address will do.
        reader.setProperty(name, static_cast<void*>(&rec));
        EXPECT_EQ(reader.getProperty(name), static_cast<void*>(&rec)) << name;
    }
    reader.setProperty(ids::kDocumentBase, std::string("/some/base"));
    // The string passed in was a temporary and is gone by now, so the text read here has to be the
    // reader's own.
    EXPECT_STREQ(static_cast<const char*>(reader.getProperty(ids::kDocumentBase)), "/some/base");
}

TEST(Sax2Options, DocumentBaseTakesNoPartInParsing) {
    Reader r;
    MemoryResolver resolver;
    r.reader.setEntityResolver(&resolver);
    r.reader.setProperty(ids::kDocumentBase, std::string("/elsewhere"));
    r.parse("<!DOCTYPE a [<!ENTITY e SYSTEM 'ent.xml'>]><a>&e;</a>");
    // The resolver notes the public and system identifiers with a bar between them and null for a
    // missing one. The base /elsewhere does not show up in front of ent.xml.
    EXPECT_EQ(resolver.asked, std::vector<std::string>{"null|ent.xml"});
}

// Parse errors.
TEST(Sax2Errors, ReachTheErrorHandlerOncePerChunkAndAtTheEnd) {
    for (std::size_t filler : {0u, 5000u, 10000u}) {  // one, two and three chunks
        SCOPED_TRACE(filler);
        Reader r;
        r.parse("<a>\n <b></c>" + std::string(filler, ' ') + "</a>");
        // 12 bytes stand before the filler and 4 after it, and adding 4095 rounds the division up.
        // For 5000 this is (5016 + 4095) / 4096 = 2, for 10000 it is 3.
        const std::size_t chunks = (12 + filler + 4 + 4095) / 4096;
        // The error is in the first chunk, and the chunks after it report it again; one more
        // report comes at the end. With no filler that makes two errors, with 10000 spaces four.
        EXPECT_EQ(r.rec.errorCodes(), std::vector<int>(chunks + 1, 0x4407));
        EXPECT_EQ(r.rec.log.back(), "endDocument");
        // expat points at the end tag's name.
        EXPECT_EQ(r.rec.errors[0].getLineNumber(), 2);
        // The space, the b tag and the two characters that open the end tag take columns 0 to 5.
        EXPECT_EQ(r.rec.errors[0].getColumnNumber(), 6);
        EXPECT_EQ(r.rec.errors[0].getFullMessage(), "Mismatched XML tag");
    }
}

TEST(Sax2Errors, WithoutErrorHandlerTheFirstEndsTheParse) {
    Reader r(Mode::Prefixes, false);
    try {
        r.parse("<a>\n<b></c></a>");
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), 0x4407);
        EXPECT_EQ(e.getLineNumber(), 2);
        // One less than in the test above, because no space stands before the b tag here.
        EXPECT_EQ(e.getColumnNumber(), 5);
        EXPECT_EQ(e.getPublicId(), "");
        EXPECT_EQ(e.getSystemId(), "");
    }
    // The log ends with the last event before the mismatch: a thrown error leaves out the open end
    // tags and endDocument.
    EXPECT_EQ(r.rec.joined(), "locator startDocument start(,a,a)[] chars(\n) start(,b,b)[]");
}

struct ExpatErrorCase {
    const char* label;
    const char* xml;
    int code;
    const char* message;
};

// The namespace errors share the code 0x4402 and differ in the text after the colon, while the
// first three cases have codes of their own.
const ExpatErrorCase kExpatErrors[] = {
    {"EmptyDocument", "", 0x4403, "No element found"},
    {"UnknownEncoding", "<?xml version='1.0' encoding='klingon'?><a/>", 0x4412,
     "Unknown XML encoding"},
    {"UndefinedEntity", "<a>&nope;</a>", 0x440B, "Undefined XML entity"},
    {"UnboundPrefix", "<p:a/>", 0x4402, "XML not well-formed: unbound prefix"},
    {"ReservedPrefix", "<a xmlns:xmlns='u'/>", 0x4402,
     "XML not well-formed: reserved prefix (xmlns) must not be declared or undeclared"},
    {"UndeclaringPrefix", "<a xmlns:p=''/>", 0x4402,
     "XML not well-formed: must not undeclare prefix"},
};

class Sax2ExpatErrors : public ::testing::TestWithParam<ExpatErrorCase> {};

// Run without an error handler, so the error comes out as an exception whose code and full message
// can be compared.
TEST_P(Sax2ExpatErrors, CarryTheirMessage) {
    Reader r(Mode::Prefixes, false);
    try {
        r.parse(GetParam().xml);
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), GetParam().code);
        EXPECT_EQ(e.getFullMessage(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Expat, Sax2ExpatErrors, ::testing::ValuesIn(kExpatErrors),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(Sax2Errors, EntityAmplificationEndsTheParse) {
    std::string dtd = "<!DOCTYPE a [<!ENTITY e0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>";
    // Each entity holds ten references to the one before, so e9 stands for 10 to the power of 9
    // copies of the text of e0, written in well under a kilobyte. Expat's own limit has to stop
    // this long before the text is expanded.
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY e" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k)
            dtd += "&e" + std::to_string(i - 1) + ";";
        dtd += "'>";
    }
    // No handler is installed at all: the parse has to run without a receiver, and the error is
    // thrown.
    CSAX2Parser reader;
    std::istringstream in(dtd + "]><a>&e9;</a>");
    CInputSource source(&in);
    try {
        reader.parse(source);
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), 0x4402);
        // The detail is compared with the text the expat library gives for this error, not with a
        // copy of it.
        EXPECT_EQ(e.getDetail(), XML_ErrorString(XML_ERROR_AMPLIFICATION_LIMIT_BREACH));
    }
}

// The failure is thrown even though an error handler is installed, and the handler does not see
// it. Nothing has been read yet, so line and column are 0.
TEST(Sax2Errors, MissingFileThrowsBeforeAnyEvent) {
    Reader r;
    try {
        r.reader.parse(std::string("/no/such/dir/doc.xml"));
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), 0x441B);
        EXPECT_EQ(e.getFullMessage(), "Bad XML system ID: file cannot be opened");
        EXPECT_EQ(e.getSystemId(), "/no/such/dir/doc.xml");
        EXPECT_EQ(e.getLineNumber(), 0);
        EXPECT_EQ(e.getColumnNumber(), 0);
    }
    EXPECT_TRUE(r.rec.log.empty());
}

TEST(Sax2Errors, SourceWithoutStreamThrowsBeforeAnyEvent) {
    Reader r;
    CInputSource source;
    // The system identifier is reported in the exception but not tried as a file name: the code is
    // 0x441C for a missing stream, not 0x441B for a file that cannot be opened.
    source.setSystemId("nowhere.xml");
    try {
        r.reader.parse(source);
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), 0x441C);
        EXPECT_EQ(e.getFullMessage(), "Bad XML input source: no input stream");
        EXPECT_EQ(e.getSystemId(), "nowhere.xml");
    }
    EXPECT_TRUE(r.rec.log.empty());
}

TEST(Sax2Reader, CharacterStreamWinsOverByteStream) {
    Reader r;
    std::istringstream bytes("<bytes/>");
    std::istringstream characters("<characters/>");
    CInputSource source(&bytes);
    source.setCharacterStream(&characters);
    r.reader.parse(source);
    // Entry 2 is the first start tag, after the locator and startDocument; its name tells which of
    // the two streams was read.
    EXPECT_EQ(r.rec.log.at(2), "start(,characters,characters)[]");
}

TEST(Sax2Reader, SourceEncodingOverridesTheDeclaration) {
    Reader r;
    // A lone E9 is not valid UTF-8, so the parse would fail if the declaration were followed. Read
    // as ISO-8859-1 it is one character, which handlers get as C3 A9.
    std::istringstream in("<?xml version='1.0' encoding='UTF-8'?><a>\xE9</a>");
    CInputSource source(&in);
    source.setEncoding("ISO-8859-1");
    r.reader.parse(source);
    EXPECT_EQ(r.rec.text, "\xC3\xA9");
}

class Sax2Files : public ::testing::Test {
protected:
    // Members are initialized in the order of declaration, and dir reads its value from temp, so
    // temp has to stay first.
    testing::SaxTempDir temp;
    const std::string dir = temp.path();
    std::string write(const std::string& name, const std::string& text) {
        return temp.write(name, text);
    }
};

TEST_F(Sax2Files, ParseByNameReportsTheSystemIdentifier) {
    const std::string path = write("doc.xml", "<a>\n<b></c></a>");
    Reader r;
    r.reader.parse(path);
    // The short file fits in one chunk: one error for that chunk and one at the end.
    ASSERT_EQ(r.rec.errors.size(), 2u);
    EXPECT_EQ(r.rec.errors[0].getSystemId(), path);
    // The identifier is known from the start of the document, not just once an error needs it.
    EXPECT_EQ(r.rec.systemIdAtStart, path);
}

TEST_F(Sax2Files, DefaultResolverReadsFilesBelowTheBase) {
    write("ent.xml", "<i>x</i>");
    const std::string absolute = write("abs.xml", "<j/>");
    // No resolver is installed, so the reader fetches both files itself. doc.xml is not written in
    // this test: its name serves just to give the folder.
    Reader r;
    // A base naming a document: relative identifiers land beside it.
    r.parse("<!DOCTYPE a [<!ENTITY e SYSTEM 'ent.xml'><!ENTITY f SYSTEM '" + absolute +
                "'>]><a>&e;&f;</a>",
            dir + "/doc.xml");
    EXPECT_EQ(r.rec.joined(), "locator startDocument start(,a,a)[] start(,i,i)[] chars(x) "
                              "end(,i,i) start(,j,j)[] end(,j,j) end(,a,a) endDocument");
}

TEST_F(Sax2Files, RelativeIdentifierIsResolvedInTheDocumentsFolder) {
    const std::string path =
        write("doc.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM 'ent.xml'>]><a>&e;</a>");
    Reader r;
    MemoryResolver resolver;
    r.reader.setEntityResolver(&resolver);
    r.reader.parse(path);
    // By the time the resolver is asked, the document's folder stands in front of the relative
    // identifier.
    EXPECT_EQ(resolver.asked, std::vector<std::string>{"null|" + dir + "/ent.xml"});
    // The resolver has no text for this identifier, and the failed reference is reported for the
    // chunk and again at the end.
    EXPECT_EQ(r.rec.errorCodes(), (std::vector<int>{0x4415, 0x4415}));
}

// External entities through an installed resolver.
using Entities = std::map<std::string, std::string>;

// The reader inside r keeps the addresses of the recorder and of the resolver, so an object of
// this type must stay where it was built: a copy's reader would still point into the original.
struct EntityRun {
    Reader r;
    MemoryResolver resolver;
    explicit EntityRun(std::map<std::string, std::string> entities) {
        resolver.entities = std::move(entities);
        r.reader.setEntityResolver(&resolver);
    }
};

// The prefix p is declared on the root and not in the entity, so an entity text that uses p shows
// whether the bindings in force at the reference reach the entity's parser.
const char kEntityDoc[] = "<!DOCTYPE a [<!ENTITY e PUBLIC 'pid' 'ent.xml'>]><a xmlns:p='u'>&e;</a>";

TEST(Sax2Entities, ResolverSuppliesTheEntityText) {
    for (bool characterStream : {true, false}) {
        EntityRun run(Entities{{"ent.xml", "<p:i>x</p:i>"}});
        // The same text comes once as characters and once as bytes, and the trace has to be the
        // same.
        run.resolver.asCharacterStream = characterStream;
        run.r.parse(kEntityDoc);
        EXPECT_EQ(run.resolver.asked, std::vector<std::string>{"pid|ent.xml"});
        // The source handed out by the resolver has to come back to it exactly once.
        EXPECT_EQ(run.resolver.released, 1);
        EXPECT_EQ(run.r.rec.joined(), "locator startDocument map(p=u) start(,a,a)[] "
                                      "start(u,i,p:i)[] chars(x) end(u,i,p:i) end(,a,a) unmap(p) "
                                      "endDocument");
    }
}

TEST(Sax2Entities, AttributeNamesOfOneEntityNeverStandForAnothers) {
    // Each entity has a parser of its own, which may take over the memory of the one before,
    // names and all; the same tag comes with other names each time.
    EntityRun run(Entities{{"one.xml", "<i x='1' y='2'/>"}, {"two.xml", "<i q='3' r='4'/>"}});
    std::string body;
    std::string expected;
    for (int i = 0; i < 8; ++i) {
        // Tags named i come in turn from one.xml, the document, two.xml and the document again,
        // each with different attributes, so names left over from the tag before would show in the
        // trace.
        body += "&one;<i/>&two;<i x='5'/>";
        expected += "start(,i,i)[(,x,x)=1 (,y,y)=2] end(,i,i) start(,i,i)[] end(,i,i) "
                    "start(,i,i)[(,q,q)=3 (,r,r)=4] end(,i,i) start(,i,i)[(,x,x)=5] end(,i,i) ";
    }
    run.r.parse("<!DOCTYPE a [<!ENTITY one SYSTEM 'one.xml'><!ENTITY two SYSTEM 'two.xml'>]><a>" +
                body + "</a>");
    EXPECT_EQ(run.r.rec.joined(),
              "locator startDocument start(,a,a)[] " + expected + "end(,a,a) endDocument");
}

TEST(Sax2Entities, AttributesInAnEntityAreSpecifiedAsWritten) {
    // The entity's own parser knows which of its tag's attributes came from a default.
    EntityRun run(Entities{{"one.xml", "<i x='1'/><i d='w'/>"}});
    run.r.parse("<!DOCTYPE a [<!ATTLIST i d CDATA 'dv'><!ENTITY one SYSTEM 'one.xml'>]>"
                "<a>&one;<i/></a>");
    // The first i gets d from the DTD and so has a star; the second writes d itself and has none.
    // The third stands in the document behind the reference and gets the default again.
    EXPECT_EQ(run.r.rec.joined(),
              "locator startDocument start(,a,a)[] start(,i,i)[(,x,x)=1 (,d,d)=dv*] end(,i,i) "
              "start(,i,i)[(,d,d)=w] end(,i,i) start(,i,i)[(,d,d)=dv*] end(,i,i) end(,a,a) "
              "endDocument");
}

TEST(Sax2Entities, ExternalSubsetIsNeverRead) {
    EntityRun run(Entities{{"/a.dtd", "<!ATTLIST a d CDATA 'dv'>"}});
    run.r.parse("<!DOCTYPE a SYSTEM 'a.dtd'><a/>");
    // Neither a request nor an error comes of it, although the feature for external parameter
    // entities is on by default.
    EXPECT_TRUE(run.resolver.asked.empty());
    EXPECT_EQ(run.r.rec.joined(), "locator startDocument start(,a,a)[] end(,a,a) endDocument");
}

TEST(Sax2Entities, ExternalGeneralEntitiesOffRefusesEvenWithResolver) {
    EntityRun run(Entities{{"ent.xml", "<i/>"}});
    run.r.reader.setFeature(ids::kExternalGeneralEntities, false);
    run.r.parse(kEntityDoc);
    EXPECT_TRUE(run.resolver.asked.empty());
    // Switched off, the reference is an error and is not skipped in silence; the code is the same
    // as for an entity the resolver cannot supply.
    EXPECT_EQ(run.r.rec.errorCodes(), (std::vector<int>{0x4415, 0x4415}));
}

TEST(Sax2Entities, UnresolvedEntityIsExpatsExternalEntityError) {
    EntityRun run(Entities{});
    run.r.parse(kEntityDoc);
    EXPECT_EQ(run.resolver.asked, std::vector<std::string>{"pid|ent.xml"});
    // The resolver handed out no source, so there is none to give back.
    EXPECT_EQ(run.resolver.released, 0);
    EXPECT_EQ(run.r.rec.errorCodes(), (std::vector<int>{0x4415, 0x4415}));
}

TEST(Sax2Entities, ErrorsInsideTheEntityAreReported) {
    EntityRun run(Entities{{"ent.xml", "<i></j>"}});
    run.r.parse(kEntityDoc);
    // The mismatched tag keeps its own code 0x4407 and is not replaced by 0x4415, the code for an
    // entity that could not be fetched.
    EXPECT_EQ(run.r.rec.errorCodes(), (std::vector<int>{0x4407, 0x4407}));
    EXPECT_EQ(run.resolver.released, 1);
}

TEST(Sax2Entities, SourceWithoutStreamEndsAsPlainException) {
    // For this text the resolver hands out a source that has no stream.
    EntityRun run(Entities{{"ent.xml", "<no stream>"}});
    try {
        run.r.parse(kEntityDoc);
        FAIL() << "no exception";
    } catch (const CXMLException& e) {
        // The catch would take a CSAXParseException as well, so the cast makes sure that it is not
        // one. The same failure on the main document's own source does throw a CSAXParseException.
        EXPECT_EQ(dynamic_cast<const CSAXParseException*>(&e), nullptr);
        EXPECT_EQ(e.getFullMessage(), "Bad XML input source: no input stream");
    }
    EXPECT_EQ(run.resolver.released, 1);
    // The exception ends the whole parse, not just the entity, yet the source has been released on
    // the way out.
    EXPECT_NE(run.r.rec.log.back(), "endDocument");
}

TEST(Sax2Entities, ParseErrorInsideEntityLosesItsPosition) {
    EntityRun run(Entities{{"ent.xml", "<i></j>"}});
    // Null removes the recorder that Reader installed as error handler, so the error is thrown.
    run.r.reader.setErrorHandler(nullptr);
    try {
        run.r.parse(kEntityDoc);
        FAIL() << "no exception";
    } catch (const CXMLException& e) {
        EXPECT_EQ(dynamic_cast<const CSAXParseException*>(&e), nullptr);
        // The code outlives the change to the plain type; line, column and identifiers do not.
        EXPECT_EQ(e.getCode(), 0x4407);
    }
    EXPECT_EQ(run.resolver.released, 1);
}

TEST(Sax2Entities, SelfReferenceIsRecursive) {
    // The text of e refers to e itself. The first error has to name the recursion instead of the
    // reader opening the entity again and again.
    EntityRun run(Entities{{"ent.xml", "<i>&e;</i>"}});
    run.r.parse(kEntityDoc);
    ASSERT_FALSE(run.r.rec.errors.empty());
    EXPECT_EQ(run.r.rec.errors[0].getCode(), 0x440C);
}

TEST(Sax2Entities, NestingIsBounded) {
    // Each entity refers to the next; far more levels than the parser opens.
    std::string dtd = "<!DOCTYPE a [";
    std::map<std::string, std::string> entities;
    for (int i = 0; i < 200; ++i) {
        dtd += "<!ENTITY e" + std::to_string(i) + " SYSTEM 'e" + std::to_string(i) + "'>";
        entities["e" + std::to_string(i)] = "<i>&e" + std::to_string(i + 1) + ";</i>";
    }
    EntityRun run(entities);
    run.r.parse(dtd + "]><a>&e0;</a>");
    EXPECT_FALSE(run.r.rec.errors.empty());
    // The test does not fix how many levels are opened, just that each request was answered by a
    // source and that these have all come back.
    EXPECT_EQ(run.resolver.released, static_cast<int>(run.resolver.asked.size()));
    // An error handler is installed, so even this failure lets the parse run on to its last event.
    EXPECT_EQ(run.r.rec.log.back(), "endDocument");
}

// A handler that throws ends the parse: nothing follows, not even endDocument.
TEST(Sax2Throwing, HandlerExceptionEndsTheParse) {
    // Each text is the beginning of a log entry, and the recorder throws when it logs such an
    // entry. The bracket keeps start( from stopping at startDocument or startCDATA.
    const char* const stops[] = {"startDocument", "map(", "start(", "chars(", "comment(",
                                 "startCDATA",    "pi(",  "end(",   "unmap(", "notation("};
    for (const char* stop : stops) {
        SCOPED_TRACE(stop);
        Reader r;
        r.rec.throwOn = stop;
        // The document produces each of the events listed. The comment behind the root gives the
        // parser more to report even after the last unmap, so a parse that went on would be
        // noticed.
        EXPECT_THROW(r.parse("<!DOCTYPE a [<!NOTATION n SYSTEM 's'>]><a xmlns:p='u'>t<!--c-->"
                             "<![CDATA[d]]><?p d?></a><!--after-->"),
                     std::runtime_error);
        // The entry is logged before the throw, so it has to be the last one.
        EXPECT_EQ(r.rec.log.back().rfind(stop, 0), 0u) << r.rec.log.back();
    }
}

TEST(Sax2Throwing, LibraryExceptionsPassUnchanged) {
    Reader r;
    struct : SaxRecorder {
        void processingInstruction(const std::string&, const std::string&) override {
            throw CSAXNotSupportedException("from the handler");
        }
    } thrower;
    r.reader.setContentHandler(&thrower);
    // The exception has to arrive with the type the handler threw, not turned into a parse error.
    EXPECT_THROW(r.parse("<a><?p?></a>"), CSAXNotSupportedException);
}

TEST(Sax2Throwing, HandlerExceptionInsideEntityReleasesTheSource) {
    // The j behind the text would add further events if the parse went on after the throw.
    EntityRun run(Entities{{"ent.xml", "<i>x</i><j/>"}});
    run.r.rec.throwOn = "chars(";
    EXPECT_THROW(run.r.parse(kEntityDoc), std::runtime_error);
    EXPECT_EQ(run.resolver.released, 1);
    EXPECT_EQ(run.r.rec.log.back(), "chars(x)");
}

TEST(Sax2Throwing, ErrorHandlerExceptionEndsTheParse) {
    Reader r;
    r.rec.throwOn = "error(";
    // 7 bytes of markup and 9000 spaces make three chunks. Each would report the error again if
    // the parse went on, but the first report throws, so one error is recorded.
    EXPECT_THROW(r.parse("<a></b>" + std::string(9000, ' ')), std::runtime_error);
    EXPECT_EQ(r.rec.errors.size(), 1u);
}

TEST(Sax2Throwing, ReaderParsesAgainAfterAnException) {
    Reader r;
    r.rec.throwOn = "start(";
    EXPECT_THROW(r.parse("<a/>"), std::runtime_error);
    r.rec.throwOn.clear();
    // The log still holds the entries of the broken parse, and parse returns all of it, so it is
    // emptied first.
    r.rec.log.clear();
    // The second parse starts afresh, with a locator and startDocument of its own and no trace of
    // the element left open before.
    EXPECT_EQ(r.parse("<b/>"), "locator startDocument start(,b,b)[] end(,b,b) endDocument");
}

}  // namespace
}  // namespace Tessel::XML

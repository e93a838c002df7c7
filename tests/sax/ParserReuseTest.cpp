// A reader keeps its parser, and a thread its expat parser, from one document to the next: a
// parse after any earlier one, failed or not, in any mode, must see exactly what a parse on a
// thread that never parsed sees; and a parse started from a handler must not take the parser
// that is calling it.
#include <atomic>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "sax/CInputSource.h"
#include "sax/CSAX2Parser.h"
#include "sax/MemoryStreamBuf.h"
#include "sax/SAXIdentifiers.h"
#include "support/SaxRecorder.h"

namespace Tessel::XML {
namespace {

using testing::SaxRecorder;
namespace ids = SAXIdentifiers;

enum class Mode { Plain, Namespaces, Prefixes };

// Without an error handler the first error ends the parse; with one, every chunk repeats it.
void configure(CSAX2Parser& reader, SaxRecorder& rec, Mode mode, bool errorHandler = true) {
    reader.setFeature(ids::kNamespaces, mode != Mode::Plain);
    reader.setFeature(ids::kNamespacePrefixes, mode == Mode::Prefixes);
    reader.setContentHandler(&rec);
    reader.setDTDHandler(&rec);
    reader.setErrorHandler(errorHandler ? &rec : nullptr);
    reader.setProperty(ids::kLexicalHandler, static_cast<CLexicalHandler*>(&rec));
}

// The log of one parse; an exception that ends it is logged as "thrown", with its code and
// position when it is a parse exception.
std::string parseWith(CSAX2Parser& reader, SaxRecorder& rec, const std::string& xml,
                      const char* encoding = nullptr) {
    rec.log.clear();
    std::istringstream in(xml);
    CInputSource source(&in);
    if (encoding != nullptr)
        source.setEncoding(encoding);
    try {
        reader.parse(source);
    } catch (const CSAXParseException& e) {
        rec.log.push_back("thrown(" + SaxRecorder::describe(e) + ")");
    } catch (const std::exception&) {
        rec.log.push_back("thrown");
    }
    return rec.joined();
}

// What a reader sees on a thread that has never parsed anything.
std::string parsedFresh(Mode mode, const std::string& xml, const char* encoding = nullptr,
                        bool errorHandler = true) {
    std::string log;
    std::thread([&] {
        CSAX2Parser reader;
        SaxRecorder rec;
        configure(reader, rec, mode, errorHandler);
        log = parseWith(reader, rec, xml, encoding);
    }).join();
    return log;
}

struct ReuseCase {
    const char* label;
    Mode firstMode;
    std::string first;
    const char* throwOn;  // the first parse's handler throws from this event, when not empty
    Mode secondMode;
    std::string second;
    const char* secondEncoding = nullptr;
};

const ReuseCase kReuseCases[] = {
    {"EntitiesOfTheFirstAreGone", Mode::Prefixes, "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "",
     Mode::Prefixes, "<a>&e;</a>"},
    {"AttributeDefaultsOfTheFirstAreGone", Mode::Prefixes,
     "<!DOCTYPE a [<!ATTLIST a d CDATA 'dv'>]><a/>", "", Mode::Prefixes, "<a/>"},
    {"PrefixesOpenWhenTheFirstFailedAreGone", Mode::Prefixes, "<p:a xmlns:p='u'><p:b></p:c>", "",
     Mode::Prefixes, "<p:a/>"},
    {"PrefixesOpenWhenAHandlerThrewAreGone", Mode::Namespaces,
     "<p:a xmlns:p='u' xmlns='v'><b>t</b></p:a>", "chars(", Mode::Namespaces, "<p:a><b/></p:a>"},
    {"PositionStartsAgainAfterAFailure", Mode::Prefixes, "<a>\n\n\n  <b></c>", "", Mode::Prefixes,
     "<a>\n <b></c></a>"},
    {"PositionStartsAgainAfterAHandlerThrew", Mode::Plain, "<a>\n\n<b/>\n", "start(,,b)",
     Mode::Plain, "<a>\n</b>"},
    {"DeclaredEncodingOfTheFirstIsGone", Mode::Prefixes,
     "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>", "", Mode::Prefixes,
     "<a>\xc3\xa9</a>"},
    {"GivenEncodingServesOnlyItsParse", Mode::Prefixes, "<a>\xe9</a>", "", Mode::Prefixes,
     "<a>\xc3\xa9</a>"},
    {"ParseWithAnEncodingAfterOneWithout", Mode::Prefixes, "<a>\xc3\xa9</a>", "", Mode::Prefixes,
     "<a>\xe9</a>", "ISO-8859-1"},
    {"QualifiedNamesStayOffAfterAParseWithThem", Mode::Prefixes, "<p:a xmlns:p='u' p:x='1'/>", "",
     Mode::Namespaces, "<p:a xmlns:p='u' p:x='1'/>"},
    {"QualifiedNamesComeAfterAParseWithout", Mode::Namespaces, "<p:a xmlns:p='u' p:x='1'/>", "",
     Mode::Prefixes, "<p:a xmlns:p='u' p:x='1'/>"},
    {"NamespacesOffAfterOn", Mode::Prefixes, "<p:a xmlns:p='u'/>", "", Mode::Plain,
     "<p:a xmlns:p='u'/>"},
    {"NamespacesOnAfterOff", Mode::Plain, "<p:a/>", "", Mode::Prefixes, "<p:a/>"},
    {"ErrorRepeatedOverChunksAfterALongDocument", Mode::Prefixes,
     "<a>\n<b>" + std::string(12000, 'x') + "</b></a>", "", Mode::Prefixes,
     "<a>\n <b></c>" + std::string(10000, ' ') + "</a>"},
    {"ErrorRepeatedOverChunksAfterTheSame", Mode::Prefixes,
     "<a>\n <b></c>" + std::string(10000, ' ') + "</a>", "", Mode::Prefixes,
     "<a>\n <b></c>" + std::string(10000, ' ') + "</a>"},
    {"NamesOfTheFirstDoNotLinger", Mode::Prefixes,
     "<r xmlns:p='u'><p:item p:key='1'>x</p:item><p:item p:key='2'/></r>", "", Mode::Prefixes,
     "<r xmlns:p='v'><p:item p:key='3'/><item key='4'/></r>"},
};

void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.label; }

class ParserReuse : public ::testing::TestWithParam<ReuseCase> {};

// The same reader parses twice, the features changed between the parses when the modes differ;
// with an error handler and without, where the first error ends the parse.
TEST_P(ParserReuse, SameReaderParsesAsIfFresh) {
    const ReuseCase& c = GetParam();
    for (const bool errorHandler : {true, false}) {
        SCOPED_TRACE(errorHandler ? "with an error handler" : "without an error handler");
        CSAX2Parser reader;
        SaxRecorder rec;
        configure(reader, rec, c.firstMode, errorHandler);
        rec.throwOn = c.throwOn;
        parseWith(reader, rec, c.first);
        rec.throwOn.clear();
        configure(reader, rec, c.secondMode, errorHandler);
        EXPECT_EQ(parseWith(reader, rec, c.second, c.secondEncoding),
                  parsedFresh(c.secondMode, c.second, c.secondEncoding, errorHandler));
    }
}

// Another reader on the same thread gets the expat parser the first one gave back.
TEST_P(ParserReuse, NextReaderOnTheThreadParsesAsIfFresh) {
    const ReuseCase& c = GetParam();
    for (const bool errorHandler : {true, false}) {
        SCOPED_TRACE(errorHandler ? "with an error handler" : "without an error handler");
        {
            CSAX2Parser reader;
            SaxRecorder rec;
            configure(reader, rec, c.firstMode, errorHandler);
            rec.throwOn = c.throwOn;
            parseWith(reader, rec, c.first);
        }
        CSAX2Parser reader;
        SaxRecorder rec;
        configure(reader, rec, c.secondMode, errorHandler);
        EXPECT_EQ(parseWith(reader, rec, c.second, c.secondEncoding),
                  parsedFresh(c.secondMode, c.second, c.secondEncoding, errorHandler));
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ParserReuse, ::testing::ValuesIn(kReuseCases),
                         [](const auto& c) { return std::string(c.param.label); });

// Parses another document from its first start tag, with the reader it is given.
struct NestingRecorder : SaxRecorder {
    CSAX2Parser* nestedReader = nullptr;
    SaxRecorder nested;
    std::string nestedLog;

    void startElement(const std::string& uri, const std::string& localName,
                      const std::string& qName, const CAttributes& attributes) override {
        SaxRecorder::startElement(uri, localName, qName, attributes);
        if (nestedReader != nullptr && nestedLog.empty()) {
            configure(*nestedReader, nested, Mode::Prefixes);
            nestedLog = parseWith(*nestedReader, nested, "<i xmlns:q='w'>\n<q:j k='1'/></i>");
        }
    }
};

TEST(ParserReuse, ParseFromAHandlerLeavesTheRunningParseAlone) {
    const std::string outer = "<a xmlns:p='u'>x\n<p:b y='2'/>\n</a>\n<!--after-->";
    const std::string inner = "<i xmlns:q='w'>\n<q:j k='1'/></i>";
    for (const bool sameReader : {false, true}) {
        SCOPED_TRACE(sameReader ? "the same reader" : "another reader");
        CSAX2Parser reader;
        CSAX2Parser other;
        NestingRecorder rec;
        configure(reader, rec, Mode::Prefixes);
        // A parse before, so that the reader and the thread both have a parser to hand out.
        parseWith(reader, rec, "<warm/>");
        rec.nestedReader = sameReader ? &reader : &other;
        const std::string log = parseWith(reader, rec, outer);
        rec.nestedReader = nullptr;
        EXPECT_EQ(log, parsedFresh(Mode::Prefixes, outer));
        EXPECT_EQ(rec.nestedLog, parsedFresh(Mode::Prefixes, inner));
        // Both parsers the nesting made are kept or freed; the reader still parses as fresh.
        configure(reader, rec, Mode::Prefixes);
        EXPECT_EQ(parseWith(reader, rec, "<a>\n</b>"), parsedFresh(Mode::Prefixes, "<a>\n</b>"));
    }
}

// A reader and its recorder that their thread destroys as it ends, after what the library keeps
// for the thread.
struct OwnReader {
    static inline std::atomic<int> destroyed{0};
    CSAX2Parser reader;
    SaxRecorder rec;
    ~OwnReader() { ++destroyed; }
};

#if defined(_WIN32)
// The Windows runtime frees a thread_local's memory before its destructor runs, so the reader is
// on the heap and the program's thread detach destroys it, which the system calls after the
// fiber-local callbacks that end the library's objects for the thread.
DWORD ownReaderSlot() {
    static const DWORD slot = TlsAlloc();
    return slot;
}

void NTAPI destroyOwnReader(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_DETACH)
        delete static_cast<OwnReader*>(TlsGetValue(ownReaderSlot()));
}

extern "C" __attribute__((used, section(".CRT$XLY"))) const PIMAGE_TLS_CALLBACK
    tessel_destroyOwnReader = &destroyOwnReader;

OwnReader& ownReader() {
    auto* own = static_cast<OwnReader*>(TlsGetValue(ownReaderSlot()));
    if (own == nullptr) {
        own = new OwnReader;
        TlsSetValue(ownReaderSlot(), own);
    }
    return *own;
}
#else
// Made before the thread's parser cache, so destroyed after it.
OwnReader& ownReader() {
    thread_local OwnReader own;
    return own;
}
#endif

TEST(ParserReuse, ReaderThatOutlivesItsThreadsCacheFreesItsParser) {
    // A reader of the thread's own is destroyed after the thread's cache, when the thread
    // ends: its expat parser must then be freed, not handed to the cache.
    std::string log;
    const int destroyedBefore = OwnReader::destroyed;
    std::thread([&] {
        OwnReader& own = ownReader();
        configure(own.reader, own.rec, Mode::Prefixes);
        parseWith(own.reader, own.rec, "<a/>");
        log = parseWith(own.reader, own.rec, "<a><b/></a>");
    }).join();
    EXPECT_EQ(OwnReader::destroyed, destroyedBefore + 1);
    EXPECT_EQ(log, parsedFresh(Mode::Prefixes, "<a><b/></a>"));
}

// The log of a parse of text read in place through a stream.
std::string parseInPlace(CSAX2Parser& reader, SaxRecorder& rec, const std::string& text) {
    rec.log.clear();
    SpanStreamBuf bytes(text.data(), text.size());
    std::istream in(&bytes);
    CInputSource source(&in);
    try {
        reader.parse(source);
    } catch (const std::exception&) {
        rec.log.push_back("thrown");
    }
    return rec.joined();
}

// parseText reads the text as a stream over it, in place, is read: the same events, and an
// error repeated as often and where, for every chunk.
TEST(ParserReuse, TextParsesAsAStreamOverIt) {
    const std::string filler(5000, ' ');
    const std::string texts[] = {
        "<a xmlns:p='u' p:k='1'>t<!--c--><?p d?><![CDATA[x]]></a>",
        "<a>\n <b></c>" + filler + filler + "</a>",
        "<a>" + filler + "&undefined;</a>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9" + filler + "</a>",
        "",
        "<a/><b/>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        for (const Mode mode : {Mode::Plain, Mode::Namespaces, Mode::Prefixes}) {
            CSAX2Parser reader;
            SaxRecorder rec;
            configure(reader, rec, mode);
            const std::string streamed = parseInPlace(reader, rec, text);
            rec.log.clear();
            try {
                reader.parseText(text.c_str());
            } catch (const std::exception&) {
                rec.log.push_back("thrown");
            }
            EXPECT_EQ(rec.joined(), streamed);
        }
    }
}

}  // namespace
}  // namespace Tessel::XML

/*
 * Drives CXMLParserBase through a recording subclass and pins down how it resolves system
 * identifiers, feeds a stream to expat and maps expat's error codes to exceptions. Most tests give
 * a whole document to Probe::parse, which wraps it in a string stream, and then compare the
 * recorded hook lines or error codes. Because the recorder returns normally from onError by
 * default, those tests also see what the loop does after an error. The identifier and mapping
 * tests call the class directly, with no parse.
 */
#include "sax/CXMLParserBase.h"

#include <sstream>

#include <gtest/gtest.h>

namespace Tessel::XML {
namespace {

// Records the hooks it gets; errors are counted and, unless told otherwise, swallowed.
class Probe : public CXMLParserBase {
public:
    explicit Probe(const char* encoding = nullptr) : CXMLParserBase(encoding) {}

    std::vector<std::string> hooks;
    std::vector<int> errors;
    bool rethrowErrors = false;
    // Empty means no throw, since no element has an empty name.
    std::string throwAtElement;

    void onStartElement(const char* name, const char** attributes) override {
        std::string line = std::string("start ") + name;
        // Expat passes attributes as one flat array of name, value, name, value, closed by a null
        // pointer, hence the step of two.
        for (const char** a = attributes; *a != nullptr; a += 2)
            line += std::string(" ") + a[0] + "=" + a[1];
        hooks.push_back(line);
        // Thrown after the line is recorded, so the throwing element still shows up in hooks.
        if (throwAtElement == name)
            throw std::logic_error("stop");
    }
    void onEndElement(const char* name) override { hooks.push_back(std::string("end ") + name); }
    void onCharacterData(const char* text, int length) override {
        // Expat's text is not null-terminated, so the length has to bound the copy.
        hooks.push_back("text " + std::string(text, length));
    }
    void onError(int code) override {
        errors.push_back(code);
        // The qualified call runs the base handler, which throws the mapped exception.
        if (rethrowErrors)
            CXMLParserBase::onError(code);
    }
    void parse(const std::string& xml) {
        std::istringstream in(xml);
        parseByteStream(in);
    }
};

TEST(ResolveSystemId, RelativeIdentifiersLandInTheFolderOfTheBase) {
    const struct {
        const char* base;
        const char* systemId;
        const char* resolved;
    } cases[] = {
        {"/docs/a.xml", "b.dtd", "/docs/b.dtd"},
        {"a/doc.xml", "sub/x.ent", "a/sub/x.ent"},
        {"/docs/a.xml", "../b.dtd", "/docs/../b.dtd"},  // kept as written; the file system decides
        {"/docs/", "sub/b.dtd", "/docs/sub/b.dtd"},
        {"/doc.xml", "x.ent", "/x.ent"},
        {"/docs/a.xml", "", "/docs/"},
        // No folder: the identifier stays relative, for the current directory, never the root.
        {"doc.xml", "x.ent", "x.ent"},
        {"", "b.dtd", "b.dtd"},
        // Absolute ones are used as they are.
        {"/docs/a.xml", "/etc/b.dtd", "/etc/b.dtd"},
        {"/docs/a.xml", "\\\\share\\b.dtd", "\\\\share\\b.dtd"},
        {"", "\\b.dtd", "\\b.dtd"},
#ifdef _WIN32
        {"C:\\docs\\a.xml", "b.dtd", "C:\\docs\\b.dtd"},
        {"C:\\docs\\a.xml", "D:\\b.dtd", "D:\\b.dtd"},
#else
        {"C:\\docs\\a.xml", "b.dtd", "b.dtd"},  // a backslash is no separator here
#endif
    };
    Probe probe;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.systemId);
        EXPECT_EQ(probe.resolveSystemId(c.base, c.systemId), c.resolved);
    }
}

// The mismatched end tag is expat's error 7, and the swallowed error does not end the loop. The
// expected counts follow from chunks of 4096 bytes plus one closing call: 4096 bytes give 1 + 1 =
// 2 reports, 4097 give 2 + 1 = 3, and 12289 = 3 * 4096 + 1 give 4 + 1 = 5.
TEST(ParseLoop, ReportsAnErrorOncePerChunkAndForTheFinalCall) {
    const struct {
        std::size_t length;
        std::size_t reports;
    } cases[] = {{100, 2}, {4096, 2}, {4097, 3}, {8192, 3}, {12289, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string xml = "<a></b>";
        xml.resize(c.length, ' ');
        Probe probe;
        probe.parse(xml);
        EXPECT_EQ(probe.errors, std::vector<int>(c.reports, 7));
    }
}

TEST(ParseLoop, EmptyStreamIsNoElementFound) {
    Probe probe;
    probe.parse("");
    // No data chunk is reported here, only the final call, so code 3 appears exactly once.
    EXPECT_EQ(probe.errors, std::vector<int>{3});
}

TEST(ParseLoop, UnknownEncodingIsRefused) {
    Probe probe;
    probe.parse("<?xml version='1.0' encoding='EBCDIC-US'?><a/>");
    // Only the first code is checked, because a swallowed error can be reported again by later
    // calls.
    EXPECT_EQ(probe.errors.at(0), 18);
}

TEST(ParseLoop, KnownEncodingsAreConvertedToUtf8) {
    Probe probe;
    probe.parse("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>");
    // Entry 0 is the start of a; the single byte E9 becomes the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(probe.hooks.at(1), "text \xC3\xA9");
    // Without a declaration a lone E9 would be malformed UTF-8, so this passes only if the
    // constructor's encoding reaches expat.
    Probe given("ISO-8859-1");
    given.parse("<a>\xE9</a>");
    EXPECT_EQ(given.hooks.at(1), "text \xC3\xA9");
}

// With a NUL separator expat puts nothing between URI and local name: p:a with p bound to u
// arrives as "ua". The unprefixed b has no namespace and stays bare, and the xmlns declaration is
// not reported as an attribute.
TEST(ParseLoop, NulSeparatorJoinsUriAndLocalName) {
    Probe probe;
    probe.setNamespaces(true);
    probe.parse("<p:a xmlns:p='u' p:x='1'><b/></p:a>");
    EXPECT_EQ(probe.hooks,
              (std::vector<std::string>{"start ua ux=1", "start b", "end b", "end ua"}));
}

TEST(ParseLoop, HookExceptionLeavesTheLoopAndStopsTheHooks) {
    Probe probe;
    probe.throwAtElement = "b";
    // The 10000 spaces stretch the document over several chunks, so a loop that kept reading after
    // the throw would have more input to feed.
    EXPECT_THROW(probe.parse("<a><b/>text<c/>" + std::string(10000, ' ') + "</a>"),
                 std::logic_error);
    EXPECT_EQ(probe.hooks, (std::vector<std::string>{"start a", "start b"}));
    EXPECT_TRUE(probe.errors.empty());  // never a parse error
    // The object parses again from a fresh expat parser.
    probe.throwAtElement.clear();
    probe.hooks.clear();
    probe.parse("<z/>");
    EXPECT_EQ(probe.hooks, (std::vector<std::string>{"start z", "end z"}));
}

TEST(ParseLoop, ParameterEntitiesAreNeverRead) {
    // These are expat's three modes: never, unless standalone, and always.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Probe probe;
        probe.setParamEntityParsing(mode);
        probe.parse("<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"x\">'> %p;]><a>&e;</a>");
        // The parameter entity is not expanded, so e stays undeclared and is skipped.
        EXPECT_TRUE(probe.errors.empty());
        EXPECT_EQ(probe.hooks, (std::vector<std::string>{"start a", "end a"}));
    }
}

TEST(ParseLoop, BaseExternalEntityHookSkipsTheEntity) {
    Probe probe;
    probe.parse("<!DOCTYPE a [<!ENTITY e SYSTEM 'e.xml'>]><a>&e;</a>");
    EXPECT_TRUE(probe.errors.empty());
    EXPECT_EQ(probe.hooks, (std::vector<std::string>{"start a", "end a"}));
}

TEST(ParseLoop, BaseOnErrorThrowsTheMappedException) {
    Probe probe;
    probe.rethrowErrors = true;
    try {
        probe.parse("<a>");
        FAIL() << "no exception";
    } catch (const CXMLException& e) {
        // The unclosed element is expat's error 3, no element found, and 0x4400 + 3 = 0x4403.
        EXPECT_EQ(e.getCode(), 0x4403);
        EXPECT_EQ(e.getDetail(), "");
    }
}

TEST(ParseLoop, LocatorAnswersBeforeAndAfterAParse) {
    Probe probe;
    EXPECT_EQ(probe.getLineNumber(), 0);
    EXPECT_EQ(probe.getColumnNumber(), 0);
    probe.parse("<a>\n\n<b/></a>");
    EXPECT_EQ(probe.getLineNumber(), 3);
}

TEST(ExpatErrors, TabledCodesMapArithmetically) {
    for (int code = 1; code <= 22; ++code) {
        SCOPED_TRACE(code);
        const CXMLException e = CXMLParserBase::exceptionForExpatError(code);
        EXPECT_EQ(e.getCode(), 0x4400 + code);
        EXPECT_EQ(e.getDetail(), "");
    }
}

TEST(ExpatErrors, LaterCodesAreNotWellFormedWithExpatsText) {
    for (int code : {23, 27, 38, 39, 40, 43}) {
        SCOPED_TRACE(code);
        const CXMLException e = CXMLParserBase::exceptionForExpatError(code);
        // Codes past 22 share 0x4402, so expat's own text in the detail is what tells them apart.
        EXPECT_EQ(e.getCode(), 0x4402);
        EXPECT_EQ(e.getDetail(), XML_ErrorString(static_cast<XML_Error>(code)));
        EXPECT_FALSE(e.getDetail().empty());
    }
    EXPECT_EQ(CXMLParserBase::exceptionForExpatError(27).getFullMessage(),
              "XML not well-formed: unbound prefix");
}

}  // namespace
}  // namespace Tessel::XML

// Limits: documents built to exhaust the parser or the stack fail cleanly or work, never crash.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "tesselxml.h"

namespace {

using reliability::str;

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Ten levels of ten references each: 10^10 expansions of a short text, far past expat's
// amplification limit.
std::string billionLaughs() {
    std::string xml = "<!DOCTYPE l [<!ENTITY e0 'laughing out loud'>";
    for (int i = 1; i <= 10; ++i) {
        xml += "<!ENTITY e" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            xml += "&e" + std::to_string(i - 1) + ";";
        xml += "'>";
    }
    return xml + "]><l>&e10;</l>";
}

// The same shape with few levels: a thousand expansions, well within the limit.
std::string modestExpansion() {
    return "<!DOCTYPE l [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
           "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]><l>&c;</l>";
}

// Counts what the host sees of a streamed document.
struct Counter {
    CSAXCallbacks base{nullptr};
    int errors = 0;
    int ends = 0;
    size_t characters = 0;
    std::string lastError;
};

Counter& counter(void* o) { return *static_cast<Counter*>(o); }

void none0(void*) {}
void none1(void*, const char*) {}
void none2(void*, const char*, const char*) {}
void none3(void*, const char*, const char*, const char*) {}
void none4(void*, const char*, const char*, const char*, const char*) {}
void onEnd(void* o) { ++counter(o).ends; }
void onCharacters(void* o, const char* text) { counter(o).characters += std::strlen(text); }
void onError(void* o, const char* message) {
    ++counter(o).errors;
    counter(o).lastError = message;
}

const CSAXCallbackTable kCounting = {
    none2,   none3, none4, none0, onEnd, none1, none3, none1, onCharacters, none1, none2, none1,
    onError, none1, none3, none0, none1, none1, none0, none0, none1,        none2, none1};

TEST(Amplification, LoadingFailsWithNull) {
    EXPECT_EQ(CreateDocument2(billionLaughs().c_str(), 64), nullptr);
    const std::string path = reliability::scratchFile("laughs.xml");
    reliability::writeFile(path, billionLaughs());
    EXPECT_EQ(CreateDocument(path.c_str(), 64), nullptr);
}

TEST(Amplification, StreamingReportsAnErrorAndEnds) {
    Counter c;
    c.base.table = &kCounting;
    EXPECT_EQ(XMLStringToSAX(billionLaughs().c_str(), &c), 1);
    EXPECT_GE(c.errors, 1);
    EXPECT_FALSE(c.lastError.empty());
    EXPECT_EQ(c.ends, 1);
    // Whatever text came before the stop is far below the full expansion.
    EXPECT_LT(c.characters, size_t{100} << 20);
}

TEST(Amplification, ModestExpansionStillLoads) {
    void* document = CreateDocument2(modestExpansion().c_str(), 64);
    ASSERT_NE(document, nullptr);
    void* root = getDocumentElement(document);
    void* text = getFirstChild(root);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(getLength(text), 1000);
    EXPECT_EQ(release(document), 1);

    Counter c;
    c.base.table = &kCounting;
    EXPECT_EQ(XMLStringToSAX(modestExpansion().c_str(), &c), 1);
    EXPECT_EQ(c.errors, 0);
    EXPECT_EQ(c.characters, 1000u);
}

// A document deeper than any stack could follow by recursion goes through every export that
// walks a tree: load, write, clone, import, normalize, search, stream and release.
TEST(DeepDocument, EveryTreeWalkSurvivesTwoHundredThousandLevels) {
    const size_t depth = 200000;
    const std::string xml = repeat("<a>", depth) + "x" + repeat("</a>", depth);
    void* document = CreateDocument2(xml.c_str(), 16);
    ASSERT_NE(document, nullptr);
    void* writer = CreateDOMWriter();
    ASSERT_EQ(setFormat(writer, 2), 1);
    const std::string written = str(writeNode(writer, document));
    EXPECT_EQ(written, xml + "\r\n\r\n");

    void* root = getDocumentElement(document);
    void* clone = cloneNode(root, 1);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(str(writeNode(writer, clone)).size(), xml.size() + 2);
    void* other = CreateDocument2("<b/>", 16);
    void* imported = importNode(other, root, 1);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(normalize(document), 1);
    void* list = getElementsByTagName2(document, "a");
    EXPECT_EQ(getLength2(list), static_cast<int32_t>(depth));
    EXPECT_EQ(release(list), 1);
    EXPECT_EQ(release(imported), 1);
    EXPECT_EQ(release(other), 1);
    EXPECT_EQ(release(clone), 1);
    DestroyDOMWriter(writer);
    EXPECT_EQ(release(document), 1);

    Counter c;
    c.base.table = &kCounting;
    EXPECT_EQ(XMLStringToSAX(xml.c_str(), &c), 1);
    EXPECT_EQ(c.errors, 0);
    EXPECT_EQ(c.characters, 1u);
}

// Many attributes and long names stay plain data.
TEST(WideDocument, TenThousandAttributesAndALongName) {
    std::string xml = "<" + std::string(100000, 'n');
    for (int i = 0; i < 10000; ++i)
        xml += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    xml += "/>";
    void* document = CreateDocument2(xml.c_str(), 20011);
    ASSERT_NE(document, nullptr);
    void* root = getDocumentElement(document);
    EXPECT_EQ(str(getAttribute(root, "a9999")), "9999");
    void* map = getAttributes(root);
    EXPECT_EQ(getLength3(map), 10000);
    EXPECT_EQ(release(map), 1);
    EXPECT_EQ(release(document), 1);
}

}  // namespace

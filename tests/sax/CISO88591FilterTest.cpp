/*
 * Converts UTF-8 to one byte per character, first on bare strings and then on SAX events sent
 * through the filter to a recorder. Characters up to U+00FF become the byte of that value, higher
 * ones become X, and cut or stray bytes are dropped. The target has to be set before events are
 * sent, since without one they go nowhere.
 */
#include "sax/CISO88591Filter.h"

#include <gtest/gtest.h>

#include "sax/CAttributesImpl.h"
#include "support/SaxRecorder.h"

namespace Tessel::XML {
namespace {

// The texts are std::string so that a case can hold a zero byte, which would end a C string.
struct DecodeCase {
    const char* label;
    std::string in;
    std::string out;
};

// C3 A9 carries the bits 00011 and 101001, together E9. Overlong forms are decoded like others, so
// E0 81 81 gives 41, the letter A. In FourByteIsX the b is a literal of its own because \x80b
// would be read as one longer escape.
const DecodeCase kDecodes[] = {
    {"TwoByteSequence", "\x63\xC3\xA9", "\x63\xE9"},
    {"HighestTwoByte", "\xC3\xBF", "\xFF"},
    {"EuroSignIsX", "\xE2\x82\xAC", "X"},
    {"FourByteIsX",
     "a\xF0\x9F\x98\x80"
     "b",
     "aXb"},
    {"BeyondUnicodeIsX", "\xFC\x84\x80\x80\x80\x80", "X"},
    {"SixByteLeadFE", "\xFE\xBF\xBF\xBF\xBF\xBF", "X"},
    {"CutByAscii", "\xC3\x41", "\x41"},
    {"CutByNewLead", "\xE2\x82\xC3\xA9", "\xE9"},
    {"LoneContinuation", "\xA9\x62", "\x62"},
    {"StrayContinuationsAfterACharacter", "\xC3\xA9\xA9\xA9z", "\xE9z"},
    {"CutAtTheEnd", "ab\xE2\x82", "ab"},
    {"OverlongNul", std::string("\xC0\x80", 2), std::string(1, '\0')},
    {"OverlongAscii", "\xE0\x81\x81", "A"},
    {"PureAscii", "plain <text> & more", "plain <text> & more"},
    {"Empty", "", ""},
};

class IsoDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(IsoDecode, NarrowsToOneBytePerCharacter) {
    EXPECT_EQ(CISO88591Filter::toISO88591(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Bytes, IsoDecode, ::testing::ValuesIn(kDecodes),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(IsoDecode, ManyStrayContinuationsStayHarmless) {
    const std::string strays(100000, '\x80');
    EXPECT_EQ(CISO88591Filter::toISO88591(strays + "a\xC3\xA9"), "a\xE9");
}

TEST(IsoFilter, ConvertsContentEventsForItsTarget) {
    testing::SaxRecorder rec;
    CISO88591Filter filter;
    filter.setTarget(&rec);
    CAttributesImpl attributes;
    // The type is passed on as it came, unlike the URI, the names and the value: the log shows CD
    // followed by both bytes C3 A9.
    attributes.addAttribute("u\xC3\xA9", "x\xC3\xA9", "p:x\xC3\xA9", "CD\xC3\xA9", "v\xE2\x82\xAC",
                            false);
    attributes.addAttribute("", "y", "y", "CDATA", "2");
    filter.startDocument();
    filter.startPrefixMapping("p\xC3\xA9", "u\xC3\xA9");
    filter.startElement("u\xC3\xA9", "a\xC3\xA9", "p:a\xC3\xA9", attributes);
    // Offset and length count bytes of the UTF-8 text: 2 and 3 cut out C3 A9 79, which arrives as
    // E9 79.
    filter.characters("xx\xC3\xA9yy", 2, 3);
    // Whitespace is handed on without conversion, so both bytes arrive.
    filter.ignorableWhitespace("\xC3\xA9", 0, 2);
    filter.processingInstruction("t\xC3\xA9", "d\xC3\xA9");
    filter.skippedEntity("e\xC3\xA9");
    filter.endElement("u\xC3\xA9", "a\xC3\xA9", "p:a\xC3\xA9");
    filter.endPrefixMapping("p\xC3\xA9");
    filter.endDocument();
    // The first attribute went in as unspecified but is logged without the star that marks such
    // attributes, so the filter's output counts it as specified.
    EXPECT_EQ(rec.joined(),
              "startDocument map(p\xE9=u\xE9) "
              "start(u\xE9,a\xE9,p:a\xE9)[(u\xE9,x\xE9,p:x\xE9)=vX:CD\xC3\xA9 (,y,y)=2] "
              "chars(\xE9y) ws(\xC3\xA9) pi(t\xE9,d\xE9) skipped(e\xE9) end(u\xE9,a\xE9,p:a\xE9) "
              "unmap(p\xE9) endDocument");
}

TEST(IsoFilter, WithoutTargetDropsTheEvents) {
    CISO88591Filter filter;
    CAttributesImpl attributes;
    filter.startDocument();
    filter.startElement("", "a", "a", attributes);
    filter.characters("x", 0, 1);
    filter.endDocument();
    EXPECT_EQ(filter.getTarget(), nullptr);
}

}  // namespace
}  // namespace Tessel::XML

/*
 * Checks how exception objects turn a constructor argument into a stored code, and that code into
 * a message. The DOM and event classes move some small codes up to a base of their own and keep
 * others as given. The low byte of the stored code then picks the text what() returns, and
 * getFullMessage adds the detail string to it. The SAX classes take a fixed code or that of
 * another exception.
 */
#include <gtest/gtest.h>

#include "dom/CXMLException.h"

using namespace Tessel::XML;

namespace {

// The stored code is read back from the class under test, so one row covers both the constructor's
// rule and the message chosen for its result.
struct CodeCase {
    const char* label;
    int stored;
    const char* message;
};

TEST(ExceptionCodes, ConstructionRulesAndMessages) {
    const CodeCase cases[] = {
        {"DOM hierarchy", DOMException(3).getCode(), "DOM node does not belong here"},
        {"DOM zero", DOMException(0).getCode(), "DOM exception"},
        {"DOM full code kept", DOMException(0x4426).getCode(), "DOM Node not found"},
        {"DOM 16 kept", DOMException(16).getCode(),
         "Reference to external XML entity in attribute"},
        {"DOM negative", DOMException(-1).getCode(), "Name pool is full"},
        {"event zero", EventException(0).getCode(), "XML input/output error"},
        {"event five kept", EventException(5).getCode(), "Unclosed XML token"},
        {"low byte 48", CXMLException(0x4430).getCode(), "XML exception"},
        {"high byte ignored", CXMLException(0x1207).getCode(), "Mismatched XML tag"},
        {"last entry", CXMLException(0x442F).getCode(), "XML error"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Building the base class from the bare code shows that the message depends on the code
        // alone. For example, 0x1207 and 0x4407 share the low byte 7 and so the same text.
        EXPECT_STREQ(CXMLException(c.stored).what(), c.message);
    }
    // DOM codes count from 0x441E, so 3 becomes 0x441E + 3 = 0x4421, while 16 is left as it is.
    EXPECT_EQ(DOMException(3).getCode(), 0x4421);
    EXPECT_EQ(DOMException(0).getCode(), 0x441E);
    EXPECT_EQ(DOMException(16).getCode(), 16);
    EXPECT_EQ(EventException(0).getCode(), 0x442E);
    EXPECT_EQ(EventException(5).getCode(), 5);
}

// An empty detail counts as none, so no dangling colon appears. The detail never reaches what(),
// which gives the fixed text only.
TEST(FullMessage, DetailFollowsColonOnlyWhenPresent) {
    EXPECT_EQ(CXMLException(0x441B, "a.xml").getFullMessage(), "Bad XML system ID: a.xml");
    EXPECT_EQ(CXMLException(0x4407).getFullMessage(), "Mismatched XML tag");
    EXPECT_EQ(CXMLException(0x4407, "").getFullMessage(), "Mismatched XML tag");
    EXPECT_STREQ(CXMLException(0x441B, "a.xml").what(), "Bad XML system ID");
    EXPECT_EQ(CSAXNotRecognizedException("namespaces").getFullMessage(),
              "SAX Option is not recognized: namespaces");
    EXPECT_EQ(CSAXNotSupportedException("x").getCode(), 0x4418);
}

TEST(SAXParseException, TakesCodeFromCauseAndMessageAsDetail) {
    // Only the code is taken from the cause. Its own detail, "ignored", gives way to the first
    // argument.
    const CSAXParseException e("file cannot be opened", "pub", "a.xml", 0, 0,
                               CXMLException(0x441B, "ignored"));
    EXPECT_EQ(e.getCode(), 0x441B);
    EXPECT_EQ(e.getFullMessage(), "Bad XML system ID: file cannot be opened");
    EXPECT_EQ(e.getPublicId(), "pub");
    EXPECT_EQ(e.getSystemId(), "a.xml");
    const CSAXParseException copy(e);
    EXPECT_EQ(copy.getFullMessage(), e.getFullMessage());

    const CSAXParseException expat("", "", "", 3, 7, CXMLException(0x4407));
    EXPECT_EQ(expat.getFullMessage(), "Mismatched XML tag");
    EXPECT_EQ(expat.getLineNumber(), 3);
    EXPECT_EQ(expat.getColumnNumber(), 7);
}

TEST(SAXException, CopiesAnyFamilyMember) {
    // Unlike the parse exception, this one carries over the detail as well as the code.
    const CSAXException e(CXMLException(0x4402, "detail"));
    EXPECT_EQ(e.getCode(), 0x4402);
    EXPECT_EQ(e.getFullMessage(), "XML not well-formed: detail");
}

}  // namespace

#include "sax/CAttributesImpl.h"

#include <gtest/gtest.h>

#include "sax/CAttributeListImp.h"

namespace Tessel::XML {
namespace {

TEST(AttributesImpl, LooksUpByQualifiedNameAndByUriAndLocalName) {
    CAttributesImpl list;
    list.addAttribute("u", "x", "p:x", "CDATA", "1");
    list.addAttribute("", "y", "y", "ID", "2", false);
    list.addAttribute("u", "x", "q:x", "CDATA", "3");  // same expanded name: the first wins
    EXPECT_EQ(list.getLength(), 3);
    EXPECT_EQ(list.getIndex("p:x"), 0);
    EXPECT_EQ(list.getIndex("u", "x"), 0);
    EXPECT_EQ(list.getIndex("", "y"), 1);
    EXPECT_EQ(list.getIndex("q:x"), 2);
    EXPECT_EQ(list.getValue("u", "x"), "1");
    EXPECT_EQ(list.getType("y"), "ID");
    EXPECT_EQ(list.getType("", "y"), "ID");
    EXPECT_EQ(list.getValue("y"), "2");
    EXPECT_EQ(list.getURI(0), "u");
    EXPECT_EQ(list.getLocalName(1), "y");
    EXPECT_EQ(list.getQName(2), "q:x");
    EXPECT_EQ(list.getType(0), "CDATA");
    EXPECT_EQ(list.getValue(2), "3");
}

TEST(AttributesImpl, AbsentNamesGiveMinusOneAndEmptyStrings) {
    CAttributesImpl list;
    list.addAttribute("u", "x", "p:x", "CDATA", "1");
    EXPECT_EQ(list.getIndex("x"), -1);
    EXPECT_EQ(list.getIndex("", "x"), -1);  // an empty URI matches only an empty URI
    EXPECT_EQ(list.getIndex("u", ""), -1);
    EXPECT_EQ(list.getValue("x"), "");
    EXPECT_EQ(list.getType("x"), "");
    EXPECT_EQ(list.getValue("v", "x"), "");
    EXPECT_EQ(list.getType("v", "x"), "");
}

TEST(AttributesImpl, SpecifiedFlag) {
    CAttributesImpl list;
    list.addAttribute("", "a", "a", "CDATA", "1");
    list.addAttribute("", "b", "b", "CDATA", "2", false);
    list.addAttribute("", "c", "c", "CDATA", "3", true);
    EXPECT_TRUE(list.isSpecified(0));
    EXPECT_FALSE(list.isSpecified(1));
    EXPECT_TRUE(list.isSpecified(2));
}

TEST(AttributeListImp, KeepsTagOrderAndAnswersTheFirstOfAName) {
    CAttributeListImp list;
    EXPECT_EQ(list.getLength(), 0);
    list.addAttribute("x", "CDATA", "1");
    list.addAttribute("y", "NMTOKEN", "2");
    list.addAttribute("x", "ID", "3");
    EXPECT_EQ(list.getLength(), 3);
    EXPECT_EQ(list.getName(1), "y");
    EXPECT_EQ(list.getValue(2), "3");
    EXPECT_EQ(list.getType(1), "NMTOKEN");
    EXPECT_EQ(list.getValue("x"), "1");
    EXPECT_EQ(list.getType("x"), "CDATA");
    EXPECT_EQ(list.getValue("z"), "");
    EXPECT_EQ(list.getType("z"), "");
}

}  // namespace
}  // namespace Tessel::XML

/*
 * Fills two attribute containers by hand and reads them back by position and by name. The first
 * knows each attribute by qualified name and by URI plus local name, the second by a single name.
 * Repeated names are stored side by side, and a lookup by name answers with the earliest. Texts
 * given to appendNamedAttribute are borrowed, so the caller's strings have to live until the list
 * is copied or takes its names over.
 */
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
    // The later duplicate is hidden from the lookup by URI and local name, yet its own qualified
    // name still leads to it.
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
    // The entry is stored as p:x, so the bare local name is no match for a qualified name.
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
    // Leaving out the last argument gives the same result as passing true.
    list.addAttribute("", "a", "a", "CDATA", "1");
    list.addAttribute("", "b", "b", "CDATA", "2", false);
    list.addAttribute("", "c", "c", "CDATA", "3", true);
    EXPECT_TRUE(list.isSpecified(0));
    EXPECT_FALSE(list.isSpecified(1));
    EXPECT_TRUE(list.isSpecified(2));
}

TEST(AttributesImpl, BorrowsNamesAndValuesUntilTheyAreOwnedOrCopied) {
    std::string uri = "u", local = "x", qName = "p:x", value = "1";
    CAttributesImpl list;
    // No type is passed here; it reads back as CDATA below, and the key 7 comes back from keyAt.
    list.appendNamedAttribute(7, uri, local, qName, value, true);
    list.addAttribute("", "y", "y", "ID", "2", false);
    // Copied before the list owns anything and before the strings change, so the copy has to take
    // over names and value by itself.
    const CAttributesImpl copy = list;
    list.ownBorrowedNames();
    // The new texts are as long as the old ones, so a list still looking at these strings would
    // show v, z and q:z.
    uri = "v", local = "z", qName = "q:z";
    for (const CAttributesImpl* l : {static_cast<const CAttributesImpl*>(&list), &copy}) {
        EXPECT_EQ(l->getURI(0), "u");
        EXPECT_EQ(l->getLocalName(0), "x");
        EXPECT_EQ(l->getQName(0), "p:x");
        EXPECT_EQ(l->getType(0), "CDATA");
        EXPECT_EQ(l->getIndex("u", "x"), 0);
        EXPECT_EQ(l->getIndex("p:x"), 0);
        EXPECT_EQ(l->getType("y"), "ID");
        EXPECT_FALSE(l->isSpecified(1));
        EXPECT_EQ(l->keyAt(0), 7u);
    }
    value = "9";  // the list still borrows its value; the copy does not
    EXPECT_EQ(list.getValue(0), "9");
    EXPECT_EQ(copy.getValue(0), "1");
    EXPECT_EQ(copy.getValue("y"), "2");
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
    // Positions 0 and 2 both hold x: by name the answer is 1 with type CDATA, while position 2
    // above still gives 3.
    EXPECT_EQ(list.getValue("x"), "1");
    EXPECT_EQ(list.getType("x"), "CDATA");
    EXPECT_EQ(list.getValue("z"), "");
    EXPECT_EQ(list.getType("z"), "");
}

}  // namespace
}  // namespace Tessel::XML

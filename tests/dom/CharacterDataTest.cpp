/*
 * Puts text, comments, CDATA sections and other leaf nodes through reads, edits, splits and
 * copies, checking data, reference counts and the events fired. The CharData fixture gives each
 * test a document with one element and a recorder listening on the document. Its text() helper
 * appends a node and clears the log, so a test sees only the events of its own edits. Refusals are
 * checked through codeOf, which gives 0 when the call went through. The last test does without the
 * fixture and looks at a document type, whose maps read the children of its document.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dom/CDATASection.h"
#include "dom/Comment.h"
#include "dom/DOMImplementation.h"
#include "dom/DeclMap.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/EntityReference.h"
#include "dom/Notation.h"
#include "dom/ProcessingInstruction.h"
#include "dom/Text.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

using Log = std::vector<std::string>;

// The fixture owns one reference, the one to doc. The element and the nodes from text() are kept
// alive by the tree, so they must not be released again or used once they have left it.
class CharData : public ::testing::Test {
protected:
    void SetUp() override {
        doc = newDocument();
        e = doc->createElement("e");
        doc->appendChild(e);
        e->release();
        // Listening starts after e is in place, so the log does not open with the events of its
        // insertion.
        recorder.listenOn(doc);
    }
    void TearDown() override { doc->release(); }

    // Returns a borrowed pointer, since the creation reference is given up once the parent holds
    // the node. Taking the log here drops the insertion events.
    Text* text(const std::string& data) {
        Text* t = doc->createTextNode(data);
        e->appendChild(t);
        t->release();
        recorder.take();
        return t;
    }

    Document* doc = nullptr;
    Element* e = nullptr;
    EventRecorder recorder;
};

// The accented letter takes two bytes, C3 A9, so the five letters have length 6, and a count of 1
// at offset 1 cuts the letter in half. A count past the end is shortened: from offset 4 only "lo"
// is left.
TEST_F(CharData, OffsetsCountBytes) {
    Text* t = text("h\xC3\xA9llo");
    EXPECT_EQ(t->getLength(), 6u);
    EXPECT_EQ(t->substringData(1, 2), "\xC3\xA9");
    EXPECT_EQ(t->substringData(1, 1), "\xC3");
    EXPECT_EQ(t->substringData(4, 100), "lo");
    EXPECT_EQ(t->substringData(0, 0), "");
}

struct Edit {
    const char* label;
    const char* before;
    std::function<void(CharacterData*)> edit;
    const char* after;  // null: refused with INDEX_SIZE_ERR
};

// An offset must be strictly below the length, while a count may run past the end. In "abc" offset
// 3 is refused even for an insertion or a count of 0, and an empty node refuses offset 0 too.
// Appending and setting take no offset, so they work on empty data.
TEST_F(CharData, EditsAndTheStrictOffsetBound) {
    const Edit edits[] = {
        {"append", "abc", [](CharacterData* d) { d->appendData("x"); }, "abcx"},
        {"append to empty", "", [](CharacterData* d) { d->appendData("x"); }, "x"},
        {"insert at front", "abc", [](CharacterData* d) { d->insertData(0, "x"); }, "xabc"},
        {"insert inside", "abc", [](CharacterData* d) { d->insertData(2, "x"); }, "abxc"},
        {"insert at end", "abc", [](CharacterData* d) { d->insertData(3, "x"); }, nullptr},
        {"insert into empty", "", [](CharacterData* d) { d->insertData(0, "x"); }, nullptr},
        {"delete past end", "abc", [](CharacterData* d) { d->deleteData(1, 100); }, "a"},
        {"delete none", "abc", [](CharacterData* d) { d->deleteData(1, 0); }, "abc"},
        {"delete at end", "abc", [](CharacterData* d) { d->deleteData(3, 1); }, nullptr},
        {"replace", "abc", [](CharacterData* d) { d->replaceData(0, 1, "zz"); }, "zzbc"},
        {"replace past end", "abc", [](CharacterData* d) { d->replaceData(1, 9, "-"); }, "a-"},
        {"replace at end", "abc", [](CharacterData* d) { d->replaceData(3, 0, "x"); }, nullptr},
        {"substring of empty", "", [](CharacterData* d) { d->substringData(0, 0); }, nullptr},
        {"huge offset", "abc", [](CharacterData* d) { d->deleteData(0xFFFFFFFFu, 1); }, nullptr},
        {"set", "abc", [](CharacterData* d) { d->setData("q"); }, "q"},
        {"set node value", "abc", [](CharacterData* d) { d->setNodeValue("v"); }, "v"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.label);
        // Each case adds one more text node to the same element. The cases stay apart because the
        // edit works on its own node and the log is emptied between them.
        Text* t = text(edit.before);
        const int code = codeOf([&] { edit.edit(t); });
        if (edit.after == nullptr) {
            // This is INDEX_SIZE_ERR, DOM code 1, counted from 0x441E. A refused edit must leave
            // the data as it was and fire nothing.
            EXPECT_EQ(code, 0x441F);
            EXPECT_EQ(t->getData(), edit.before);
            EXPECT_TRUE(recorder.take().empty());
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(t->getData(), edit.after);
            // One edit makes exactly one event. A replacement is not reported as a deletion and an
            // insertion, and deleting nothing still reports 'abc'->'abc'.
            EXPECT_EQ(recorder.take(),
                      Log{std::string("DOMCharacterDataModified #text'") + edit.after + "' '" +
                          edit.before + "'->'" + edit.after + "'"});
        }
    }
}

// Setting equal data and appending nothing each fire an event with the same old and new value, so
// a listener cannot take an event as proof of a change.
TEST_F(CharData, EventsFireAlsoWithoutChangeAndForComments) {
    Text* t = text("same");
    t->setData("same");
    t->appendData("");
    EXPECT_EQ(recorder.take(), (Log{"DOMCharacterDataModified #text'same' 'same'->'same'",
                                    "DOMCharacterDataModified #text'same' 'same'->'same'"}));
    Comment* c = doc->createComment("x");
    e->appendChild(c);
    c->release();
    recorder.take();
    c->setNodeValue("y");
    EXPECT_EQ(recorder.take(), Log{"DOMCharacterDataModified #comment'y' 'x'->'y'"});
}

TEST_F(CharData, SplitTextInsertsTheTailAfterTheNode) {
    Text* t = text("abc");
    Text* last = text("z");
    // splitText hands its caller a reference, which the Ref takes over. With the one held by the
    // parent's child list, that makes the count of 2 checked below.
    Ref<Text> tail(t->splitText(1));
    EXPECT_EQ(t->getData(), "a");
    EXPECT_EQ(tail->getData(), "bc");
    EXPECT_EQ(t->getNextSibling(), tail.get());
    EXPECT_EQ(tail->getNextSibling(), last);
    EXPECT_EQ(tail->countReferences(), 2);  // the caller's and the list's
    // The cut is reported first and the insertion of the tail after it, followed by a single
    // subtree event on the parent.
    EXPECT_EQ(
        recorder.take(),
        (Log{"DOMCharacterDataModified #text'a' 'abc'->'a'", "DOMNodeInserted #text'bc' related=e",
             "DOMNodeInsertedIntoDocument #text'bc'", "DOMSubtreeModified e"}));

    Text* whole = text("abc");
    // Splitting at 0 is allowed on non-empty data: all of it moves to the new node, and the old
    // one stays in the tree, empty. Both calls that follow then fail, as 3 equals the tail's
    // length and 0 equals the emptied node's.
    Ref<Text> all(whole->splitText(0));
    EXPECT_EQ(whole->getData(), "");
    EXPECT_EQ(all->getData(), "abc");
    EXPECT_EQ(codeOf([&] { all->splitText(3); }), 0x441F);
    EXPECT_EQ(codeOf([&] { whole->splitText(0); }), 0x441F);
}

// Without a parent there is no list to insert the tail into, so the caller's reference is the only
// one. The tail of a CDATA section is itself a CDATA section, although the return type is Text.
TEST_F(CharData, SplitKeepsTheKindAndWorksDetached) {
    Ref<CDATASection> cdata(doc->createCDATASection("xyz"));
    Ref<Text> tail(cdata->splitText(2));
    EXPECT_EQ(tail->getNodeType(), CDATA_SECTION_NODE);
    EXPECT_EQ(tail->getData(), "z");
    EXPECT_EQ(tail->getParentNode(), nullptr);
    EXPECT_EQ(tail->countReferences(), 1);
}

TEST_F(CharData, LeafKindsAndTheirNames) {
    Ref<Text> t(doc->createTextNode("t"));
    Ref<Comment> c(doc->createComment("c"));
    Ref<CDATASection> d(doc->createCDATASection("d"));
    Ref<ProcessingInstruction> p(doc->createProcessingInstruction("target", "data"));
    Ref<EntityReference> r(doc->createEntityReference("ent"));
    // The notation is constructed directly with its document as the first argument, and the Ref
    // takes over its first reference.
    Ref<Notation> n(new Notation(doc, "gif", "pub", "sys"));
    // The last column holds the standard DOM node type numbers. Kinds without a value of their own
    // answer "" rather than failing.
    const std::tuple<Node*, const char*, const char*, unsigned short> kinds[] = {
        {t, "#text", "t", 3},      {c, "#comment", "c", 8}, {d, "#cdata-section", "d", 4},
        {p, "target", "data", 7},  {r, "ent", "", 5},       {n, "gif", "", 12},
        {doc, "#document", "", 9},
    };
    for (const auto& [node, name, value, type] : kinds) {
        SCOPED_TRACE(name);
        EXPECT_EQ(node->getNodeName(), name);
        EXPECT_EQ(node->getNodeValue(), value);
        EXPECT_EQ(node->getNodeType(), type);
    }
    EXPECT_EQ(n->getPublicId(), "pub");
    EXPECT_EQ(n->getSystemId(), "sys");
    for (Node* leaf : std::initializer_list<Node*>{t, c, d}) {
        Ref<Node> copy(leaf->cloneNode(false));
        EXPECT_EQ(copy->getNodeValue(), leaf->getNodeValue());
        EXPECT_EQ(copy->getNodeType(), leaf->getNodeType());
        EXPECT_EQ(copy->getOwnerDocument(), doc);
    }
}

// Changing a processing instruction fires no event, unlike the same calls on character data. Its
// data and node value are one and the same, so each setter is checked through the other getter.
TEST_F(CharData, ProcessingInstructionChangesSilently) {
    ProcessingInstruction* p = doc->createProcessingInstruction("t", "d");
    e->appendChild(p);
    p->release();
    recorder.take();
    p->setNodeValue("y");
    EXPECT_EQ(p->getData(), "y");
    p->setData("z");
    EXPECT_EQ(p->getNodeValue(), "z");
    EXPECT_EQ(p->getTarget(), "t");
    EXPECT_TRUE(recorder.log.empty());
    Ref<ProcessingInstruction> copy(static_cast<ProcessingInstruction*>(p->cloneNode(true)));
    EXPECT_EQ(copy->getTarget(), "t");
    EXPECT_EQ(copy->getData(), "z");
}

// A document type starts without an owner, and its maps are then empty. Once createDocument has
// taken it, the same getters show the notations among the document's children.
TEST(DocumentTypeNode, DeclarationMapsViewTheDocumentsChildren) {
    DOMImplementation& impl = DOMImplementation::getShared();
    DocumentType* type = impl.createDocumentType("root", "pub", "sys");
    EXPECT_EQ(type->getOwnerDocument(), nullptr);
    {
        Ref<NamedNodeMap> loose(type->getNotations());
        EXPECT_EQ(loose->getLength(), 0u);
        EXPECT_EQ(loose->item(0), nullptr);
    }
    Ref<Document> doc(impl.createDocument("", "root", type, 16));
    EXPECT_EQ(type->getOwnerDocument(), doc);
    EXPECT_EQ(type->getName(), "root");
    EXPECT_EQ(type->getNodeName(), "root");
    EXPECT_EQ(type->getPublicId(), "pub");
    EXPECT_EQ(type->getSystemId(), "sys");
    EXPECT_EQ(type->getInternalSubset(), "");
    // DOM code 6, NO_DATA_ALLOWED_ERR, on the base 0x441E.
    EXPECT_EQ(codeOf([&] { type->setNodeValue("x"); }), 0x4424);
    for (const char* name : {"gif", "png"}) {
        Notation* n = new Notation(doc, name, "", "");
        // Notations become children of the document itself, in front of the root element, and the
        // maps find them there by kind.
        doc->insertBefore(n, doc->getDocumentElement());
        n->release();
    }
    Ref<NamedNodeMap> notations(type->getNotations());
    Ref<NamedNodeMap> entities(type->getEntities());
    EXPECT_EQ(notations->getLength(), 2u);
    EXPECT_EQ(notations->item(1)->getNodeName(), "png");
    EXPECT_EQ(notations->item(2), nullptr);
    // The map hands out the child node itself, not a copy. The root element is a child as well but
    // no notation, so asking for "root" gives null.
    EXPECT_EQ(notations->getNamedItem("gif"), doc->getFirstChild());
    EXPECT_EQ(notations->getNamedItem("root"), nullptr);
    // These notations have neither namespace nor local name, so two empty strings match, and the
    // first match wins.
    EXPECT_EQ(notations->getNamedItemNS("", "")->getNodeName(), "gif");
    EXPECT_EQ(entities->getLength(), 0u);
    EXPECT_EQ(entities->getNamedItem("gif"), nullptr);
    const std::function<void()> refused[] = {
        [&] { notations->setNamedItem(doc->getFirstChild()); },
        [&] { notations->removeNamedItem("gif"); },
        [&] { notations->setNamedItemNS(doc->getFirstChild()); },
        [&] { notations->removeNamedItemNS("", "gif"); },
    };
    // The maps are views and cannot be written to: each attempt gives DOM code 7,
    // NO_MODIFICATION_ALLOWED_ERR, and leaves the length at 2.
    for (const auto& call : refused)
        EXPECT_EQ(codeOf(call), 0x4425);
    EXPECT_EQ(notations->getLength(), 2u);
    EXPECT_EQ(childNames(doc), "gif,png,root");  // the type is no child
    notations->addRef();
    // The reference just added is parked in the document's release pool even though no pool is
    // passed. Draining that pool takes the count from 2 back to 1.
    notations->autorelease(nullptr);
    doc->drainReleasePool();
    EXPECT_EQ(notations->countReferences(), 1);
}

}  // namespace

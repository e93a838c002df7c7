/*
 * Drives the calls that change a DOM tree (append, insert, replace, remove, set attributes) and
 * checks what they leave behind: the order of the lists, the mutation events, the reference counts
 * and the error codes. Most tests share a fixture that builds a small document and starts
 * recording events once it stands, so a test compares the log of its own changes alone. Taking the
 * log also empties it, which lets one test check several changes in a row. The table tests run
 * their rows on one shared tree, so the order of the rows matters there. The last tests build
 * their own documents, for cases that need two documents, deeper trees or a listener that changes
 * the tree during a call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dom/CDATASection.h"
#include "dom/ChildNodeList.h"
#include "dom/Comment.h"
#include "dom/DOMImplementation.h"
#include "dom/DocumentFragment.h"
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

// A document with root r holding a, b, c; every mutation event is recorded.
class Tree : public ::testing::Test {
protected:
    // createElement hands out one reference and appendChild adds the list's own. Releasing the
    // first leaves r, a, b and c with a count of 1, held by the tree alone, and the count checks
    // in the tests start from that number.
    void SetUp() override {
        doc = newDocument();
        r = doc->createElement("r");
        doc->appendChild(r);
        r->release();
        for (const char* name : {"a", "b", "c"}) {
            Element* e = doc->createElement(name);
            r->appendChild(e);
            e->release();
        }
        // These pointers are borrowed. They stay good after a node is removed, because the removal
        // parks the list's reference in the document's pool; draining the pool ends that for a
        // node nobody else holds.
        a = static_cast<Element*>(r->getFirstChild());
        b = static_cast<Element*>(a->getNextSibling());
        c = static_cast<Element*>(b->getNextSibling());
        // Listening starts last, so the events of building the tree are not in the log and a
        // test's first take() shows its own changes.
        recorder.listenOn(doc);
    }
    void TearDown() override { doc->release(); }

    // A new element of the document, owned by the test's document pool.
    Element* fresh(const char* name) {
        // autorelease(nullptr) gives the creator's reference to the document's pool, so the caller
        // releases nothing and the pointer lasts until the pool is drained or the document goes.
        // Once such a node is in a tree its count is 2: the pool's and the list's.
        Element* e = doc->createElement(name);
        e->autorelease(nullptr);
        return e;
    }

    // The one pointer of the fixture that owns a reference: SetUp gets it from newDocument and
    // TearDown gives it back. The element pointers below must not be used after that.
    Document* doc = nullptr;
    Element* r = nullptr;
    Element* a = nullptr;
    Element* b = nullptr;
    Element* c = nullptr;
    EventRecorder recorder;
};

using Log = std::vector<std::string>;

// Runs an action once, from inside a dispatch.
class OnceListener : public EventListener {
public:
    explicit OnceListener(std::function<void()> action) : m_action(std::move(action)) {}
    void handleEvent(Event*) override {
        if (m_done)
            return;
        // Set before the action runs: the action changes the tree and so fires events itself, and
        // one that came back to this listener would otherwise start the action again.
        m_done = true;
        m_action();
    }

private:
    std::function<void()> m_action;
    bool m_done = false;
};

TEST_F(Tree, AppendChildFiresInsertionThenSubtreeModified) {
    Element* x = fresh("x");
    EXPECT_EQ(r->appendChild(x), x);
    EXPECT_EQ(childNames(r), "a,b,c,x");
    // A log entry is the event, the node it fires on and, for an insertion or removal, the parent
    // as the related node. The node's own two events come first; the parent's subtree event closes
    // the change.
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeInserted x related=r", "DOMNodeInsertedIntoDocument x",
                                    "DOMSubtreeModified r"}));
    EXPECT_EQ(r->getLastChild(), x);
    EXPECT_EQ(x->getPreviousSibling(), c);
    EXPECT_EQ(x->getParentNode(), r);
}

TEST_F(Tree, AppendingTheLastChildAgainRemovesAndAppendsIt) {
    // Although c is already last, there is no shortcut: it leaves the list and comes back, so two
    // complete changes are reported, each with its own DOMSubtreeModified.
    r->appendChild(c);
    EXPECT_EQ(childNames(r), "a,b,c");
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeRemoved c related=r", "DOMNodeRemovedFromDocument c",
                                    "DOMSubtreeModified r", "DOMNodeInserted c related=r",
                                    "DOMNodeInsertedIntoDocument c", "DOMSubtreeModified r"}));
    // The old list reference waits in the pool; the list took a new one.
    EXPECT_EQ(c->countReferences(), 2);
    // c came from SetUp and not from fresh, so the pool's single entry is the reference given up
    // by the removal. Draining takes c from 2 to 1.
    EXPECT_EQ(doc->getReleasePool().size(), 1u);
    doc->drainReleasePool();
    EXPECT_EQ(c->countReferences(), 1);
}

TEST_F(Tree, InsertBeforePlacesAtFrontMiddleAndEnd) {
    // Traced: a,b,c becomes x,a,b,c, then x,a,b,y,c, and a null reference node means the end,
    // which gives x,a,b,y,c,z.
    r->insertBefore(fresh("x"), a);
    r->insertBefore(fresh("y"), c);
    r->insertBefore(fresh("z"), nullptr);
    EXPECT_EQ(childNames(r), "x,a,b,y,c,z");
    // Moving within the same list.
    r->insertBefore(c, a);
    EXPECT_EQ(childNames(r), "x,c,a,b,y,z");
    EXPECT_EQ(r->getFirstChild()->getNextSibling(), c);
    EXPECT_EQ(a->getPreviousSibling(), c);
}

TEST_F(Tree, InsertBeforeItselfChangesNothing) {
    // A move takes the node out first, and here that would also take away the reference node that
    // marks the place. So this case has to end early, with the node returned and no event fired.
    EXPECT_EQ(r->insertBefore(b, b), b);
    EXPECT_EQ(childNames(r), "a,b,c");
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(Tree, MovingANodeFiresTheOldParentsRemovalFirst) {
    a->appendChild(c);
    EXPECT_EQ(childNames(r), "a,b");
    EXPECT_EQ(childNames(a), "c");
    // The removal is finished, with the subtree event on r, before the first insertion event on a.
    // A listener on the old parent thus hears of a completed change.
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeRemoved c related=r", "DOMNodeRemovedFromDocument c",
                                    "DOMSubtreeModified r", "DOMNodeInserted c related=a",
                                    "DOMNodeInsertedIntoDocument c", "DOMSubtreeModified a"}));
}

TEST_F(Tree, FragmentChildrenMoveInOrderAndLeaveItEmpty) {
    Ref<DocumentFragment> f(doc->createDocumentFragment());
    for (const char* name : {"x", "y", "z"}) {
        Element* e = doc->createElement(name);
        f->appendChild(e);
        e->release();
    }
    // Drops anything logged while the fragment was filled, so that the comparison below covers the
    // move alone.
    recorder.take();
    EXPECT_EQ(r->insertBefore(f, b), f);
    EXPECT_EQ(childNames(r), "a,x,y,z,b,c");
    EXPECT_FALSE(f->hasChildNodes());
    EXPECT_EQ(f->getLastChild(), nullptr);
    // The children's departure from the fragment is not reported, and the three insertions share
    // one subtree event at the end instead of having one each.
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeInserted x related=r", "DOMNodeInsertedIntoDocument x",
                                    "DOMNodeInserted y related=r", "DOMNodeInsertedIntoDocument y",
                                    "DOMNodeInserted z related=r", "DOMNodeInsertedIntoDocument z",
                                    "DOMSubtreeModified r"}));
    // The node before b is z, and the one before that is y. Going backwards checks that the
    // previous links were set for the moved nodes as well.
    Element* y = static_cast<Element*>(b->getPreviousSibling()->getPreviousSibling());
    EXPECT_EQ(y->getNodeName(), "y");
    EXPECT_EQ(y->getParentNode(), r);
    EXPECT_EQ(y->countReferences(), 1);  // the fragment's reference passed over

    // An empty fragment changes no list, but the container still reports a change.
    r->appendChild(f);
    EXPECT_EQ(childNames(r), "a,x,y,z,b,c");
    EXPECT_EQ(recorder.take(), Log{"DOMSubtreeModified r"});
}

TEST_F(Tree, RemoveChildFiresBeforeAndAfterUnlinking) {
    EXPECT_EQ(r->removeChild(b), b);
    EXPECT_EQ(childNames(r), "a,c");
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeRemoved b related=r", "DOMNodeRemovedFromDocument b",
                                    "DOMSubtreeModified r"}));
    // b may still be read here, since the pool holds the reference that r gave up. Its sibling
    // links must be cleared, or a walk starting at b would lead back into the list it has left.
    EXPECT_EQ(b->getNextSibling(), nullptr);
    EXPECT_EQ(b->getPreviousSibling(), nullptr);
    EXPECT_EQ(c->getPreviousSibling(), a);
    // Emptying the list from here removes first the head and then the sole remaining node, after
    // which neither end may still point at a child.
    r->removeChild(a);
    r->removeChild(c);
    EXPECT_FALSE(r->hasChildNodes());
    EXPECT_EQ(r->getLastChild(), nullptr);
}

TEST_F(Tree, ReplaceChildPutsTheNewNodeInPlace) {
    Element* x = fresh("x");
    EXPECT_EQ(r->replaceChild(x, b), b);
    EXPECT_EQ(childNames(r), "a,x,c");
    // Removal and insertion count as one change of r, so a single DOMSubtreeModified follows both.
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeRemoved b related=r", "DOMNodeRemovedFromDocument b",
                                    "DOMNodeInserted x related=r", "DOMNodeInsertedIntoDocument x",
                                    "DOMSubtreeModified r"}));
    EXPECT_EQ(x->getPreviousSibling(), a);
    EXPECT_EQ(c->getPreviousSibling(), x);
    EXPECT_EQ(b->getParentNode(), nullptr);
    EXPECT_EQ(x->countReferences(), 2);  // the test's pool and the list

    // A node of the same list moves out of its own place first.
    r->replaceChild(c, a);
    EXPECT_EQ(childNames(r), "c,x");
    EXPECT_EQ(r->getLastChild(), x);
    EXPECT_EQ(r->replaceChild(x, x), x);
}

TEST_F(Tree, ReplaceChildWithAFragment) {
    Ref<DocumentFragment> f(doc->createDocumentFragment());
    Element* x = doc->createElement("x");
    f->appendChild(x);
    x->release();
    recorder.take();
    EXPECT_EQ(r->replaceChild(f, b), b);
    EXPECT_EQ(childNames(r), "a,x,c");
    // With a fragment the order differs from a plain replacement: the children go in before b with
    // a subtree event, b is removed with another, and a third closes the replacement as a whole.
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeInserted x related=r", "DOMNodeInsertedIntoDocument x",
                                    "DOMSubtreeModified r", "DOMNodeRemoved b related=r",
                                    "DOMNodeRemovedFromDocument b", "DOMSubtreeModified r",
                                    "DOMSubtreeModified r"}));
}

// One call that must fail. The loop passes in the fixture's document, r and a; other nodes a row
// needs are captured by reference from the test's locals.
struct Refusal {
    const char* label;
    std::function<void(Document*, Element*, Element*)> call;  // (doc, r, a)
    int code;
};

TEST_F(Tree, RefusalsComeBeforeAnyChange) {
    Ref<Document> other(newDocument());
    Ref<Element> foreign(other->createElement("f"));
    Ref<DocumentType> loose(DOMImplementation::getShared().createDocumentType("d", "", ""));
    // A node of the right document but without a parent. As a reference node or as the child to
    // remove it is wrong for that reason alone, so the code returned can be put down to the
    // missing parent.
    Element* stray = fresh("s");
    Attr* attr = doc->createAttribute("x");
    attr->autorelease(nullptr);
    Text* text = doc->createTextNode("t");
    text->autorelease(nullptr);
    // The rows run in order on one tree. The one that removes from an empty a has to stay ahead of
    // those that append an element to a. Rows named "before" break two rules at once, and the code
    // shows which check ran first.
    const Refusal refusals[] = {
        {"other document", [&](Document*, Element* p, Element*) { p->appendChild(foreign); },
         0x4422},
        {"other document before bad ref",
         [&](Document*, Element* p, Element*) { p->insertBefore(foreign, stray); }, 0x4422},
        {"unadopted doctype", [&](Document*, Element* p, Element*) { p->appendChild(loose); },
         0x4422},
        {"ref of another parent",
         [&](Document*, Element* p, Element*) { p->insertBefore(fresh("y"), stray); }, 0x4426},
        {"bad ref before ancestry",
         [&](Document*, Element*, Element* k) { k->insertBefore(r, stray); }, 0x4426},
        {"itself", [&](Document*, Element* p, Element*) { p->appendChild(p); }, 0x4421},
        {"its ancestor", [&](Document*, Element* p, Element* k) { k->appendChild(p); }, 0x4421},
        {"the document", [&](Document* d, Element* p, Element*) { p->appendChild(d); }, 0x4422},
        {"an attribute", [&](Document*, Element* p, Element*) { p->appendChild(attr); }, 0x4421},
        {"into a leaf", [&](Document*, Element*, Element*) { text->appendChild(stray); }, 0x4421},
        {"insert into a leaf",
         [&](Document*, Element*, Element*) { text->insertBefore(stray, nullptr); }, 0x4421},
        {"replace in a leaf",
         [&](Document*, Element*, Element*) { text->replaceChild(stray, stray); }, 0x4421},
        {"remove from a leaf", [&](Document*, Element*, Element*) { text->removeChild(stray); },
         0x4425},
        {"remove a stranger", [&](Document*, Element* p, Element*) { p->removeChild(stray); },
         0x4426},
        {"remove from empty", [&](Document*, Element*, Element* k) { k->removeChild(stray); },
         0x4426},
        {"remove an attribute",
         [&](Document*, Element*, Element* k) {
             k->setAttribute("q", "1");
             // Preparing the row changes the tree too. Its events are taken out here, so the
             // loop's check for an empty log speaks for the refused call alone.
             recorder.take();
             k->removeChild(k->getAttributeNode("q"));
         },
         0x4426},
        {"replace a stranger",
         [&](Document*, Element* p, Element*) { p->replaceChild(fresh("y"), stray); }, 0x4426},
        {"replace from another document",
         [&](Document*, Element* p, Element* k) { p->replaceChild(foreign, k); }, 0x4422},
        {"replace with an ancestor",
         [&](Document*, Element* p, Element* k) {
             Element* inner = fresh("i");
             k->appendChild(inner);
             recorder.take();
             // Wrong in two ways: p is an ancestor of inner, and inner is not its own child. The
             // check for the child comes first and decides the code.
             inner->replaceChild(p, inner);
         },
         0x4426},
        {"replace by ancestor",
         [&](Document*, Element* p, Element* k) {
             Element* inner = fresh("i");
             k->appendChild(inner);
             Element* leaf = fresh("l");
             inner->appendChild(leaf);
             recorder.take();
             // Here leaf really is a child of inner, so the ancestry of p is the one objection
             // left and a different code comes back than in the row above.
             inner->replaceChild(p, leaf);
         },
         0x4421},
        {"null child", [&](Document*, Element* p, Element*) { p->appendChild(nullptr); }, 0x4426},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.label);
        EXPECT_EQ(codeOf([&] { refusal.call(doc, r, a); }), refusal.code);
        // Some rows have put elements below a by now, but r's own list must still read the same
        // after each refusal.
        EXPECT_EQ(childNames(r), "a,b,c");
        EXPECT_TRUE(recorder.take().empty());
    }
}

// Every change at the front, in the middle and at the end leaves the list reading the same
// forwards and backwards, with no sibling before the first or after the last.
std::string forwards(const Node* parent) {
    // Names are joined without a separator, which stays readable because the nodes used with this
    // have names of one letter.
    std::string names;
    for (const Node* n = parent->getFirstChild(); n != nullptr; n = n->getNextSibling())
        names += n->getNodeName();
    return names;
}

// Walks the previous links from the last child but puts each name in front of the text so far. The
// result reads in forward order, so both walks can be compared with the same expected string.
std::string backwards(const Node* parent) {
    std::string names;
    for (const Node* n = parent->getLastChild(); n != nullptr; n = n->getPreviousSibling())
        names.insert(0, n->getNodeName());
    return names;
}

TEST_F(Tree, EveryChangeKeepsBothDirectionsOfTheList) {
    struct Step {
        const char* label;
        std::function<void()> change;
        const char* children;
    };
    // Each step starts from the list the one before it left, so rows cannot be moved or dropped
    // alone. a, b and c are named as reference or old child only while they are still in the list.
    const Step steps[] = {
        {"insert at the front", [this] { r->insertBefore(fresh("x"), a); }, "xabc"},
        {"insert in the middle", [this] { r->insertBefore(fresh("y"), c); }, "xabyc"},
        {"append", [this] { r->appendChild(fresh("z")); }, "xabycz"},
        {"remove the first", [this] { r->removeChild(r->getFirstChild()); }, "abycz"},
        {"remove the last", [this] { r->removeChild(r->getLastChild()); }, "abyc"},
        {"replace the first", [this] { r->replaceChild(fresh("p"), a); }, "pbyc"},
        {"replace the last", [this] { r->replaceChild(fresh("q"), c); }, "pbyq"},
        {"replace one inside", [this] { r->replaceChild(fresh("m"), b); }, "pmyq"},
        {"move the last to the front",
         [this] { r->insertBefore(r->getLastChild(), r->getFirstChild()); }, "qpmy"},
        {"move the first to the end", [this] { r->appendChild(r->getFirstChild()); }, "pmyq"},
        {"a fragment at the front",
         [this] {
             DocumentFragment* f = doc->createDocumentFragment();
             f->appendChild(fresh("f"));
             f->appendChild(fresh("g"));
             r->insertBefore(f, r->getFirstChild());
             // The children were handed over as a group, so the fragment's last pointer has to be
             // cleared along with its first.
             EXPECT_EQ(f->getLastChild(), nullptr);
             f->release();
         },
         "fgpmyq"},
        {"down to one",
         [this] {
             // First and last are the same node when one child is left, so the loop stops with q
             // still in the list.
             while (r->getFirstChild() != r->getLastChild())
                 r->removeChild(r->getFirstChild());
         },
         "q"},
        {"replace the only one", [this] { r->replaceChild(fresh("o"), r->getFirstChild()); }, "o"},
        {"remove the only one", [this] { r->removeChild(r->getFirstChild()); }, ""},
        {"append to none", [this] { r->appendChild(fresh("n")); }, "n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        EXPECT_EQ(forwards(r), step.children);
        EXPECT_EQ(backwards(r), step.children);
        // An empty list has no ends to look at, and following the last child would go through a
        // null pointer.
        if (Node* first = r->getFirstChild()) {
            EXPECT_EQ(first->getPreviousSibling(), nullptr);
            EXPECT_EQ(r->getLastChild()->getNextSibling(), nullptr);
        }
    }
}

TEST_F(Tree, AttributeChangesKeepBothDirectionsOfTheList) {
    // Attributes are chained through the sibling links of Node, hence the casts back to Attr.
    // Walking backwards inserts at the front, so both directions yield the same text for a sound
    // list.
    auto names = [](const Element* e, bool backward) {
        std::string out;
        if (backward) {
            for (const Attr* at = e->lastAttribute(); at != nullptr;
                 at = static_cast<const Attr*>(at->getPreviousSibling()))
                out.insert(0, at->getName());
        } else {
            for (const Attr* at = e->firstAttribute(); at != nullptr;
                 at = static_cast<const Attr*>(at->getNextSibling()))
                out += at->getName();
        }
        return out;
    };
    struct Step {
        const char* label;
        std::function<void(Element*)> change;
        const char* attributes;
    };
    // The steps build on one another, as above. Going down to no attribute and then adding one
    // checks that both ends are set again from an empty list.
    const Step steps[] = {
        {"one", [](Element* e) { e->setAttribute("a", "1"); }, "a"},
        {"two more",
         [](Element* e) {
             e->setAttribute("b", "2");
             e->setAttribute("c", "3");
         },
         "abc"},
        {"remove the middle", [](Element* e) { e->removeAttribute("b"); }, "ac"},
        {"remove the first", [](Element* e) { e->removeAttribute("a"); }, "c"},
        {"again two",
         [](Element* e) {
             e->setAttribute("d", "4");
             e->setAttribute("e", "5");
         },
         "cde"},
        {"remove the last", [](Element* e) { e->removeAttribute("e"); }, "cd"},
        {"remove all",
         [](Element* e) {
             e->removeAttribute("c");
             e->removeAttribute("d");
         },
         ""},
        {"one again", [](Element* e) { e->setAttribute("f", "6"); }, "f"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.change(a);
        EXPECT_EQ(names(a, false), step.attributes);
        EXPECT_EQ(names(a, true), step.attributes);
        NamedNodeMap* map = a->getAttributes();
        std::string byIndex;
        // The test compares before it decrements, so an unsigned i is enough: length 3 visits 2,
        // 1, 0, and length 0 does not enter the loop. Asking for the last index first checks
        // access that does not begin at the front.
        for (std::uint32_t i = map->getLength(); i-- > 0;)
            byIndex.insert(0, map->item(i)->getNodeName());
        EXPECT_EQ(byIndex, step.attributes);
        // getAttributes hands out a new reference on each call, so the map of this round is given
        // back here.
        map->release();
    }
}

TEST(GetPrefix, IsThePartBeforeTheFirstColon) {
    Ref<Document> doc(newDocument());
    // Each created node brings one reference, which the loop releases after its check. "a:b:c"
    // gives "a" because the first colon counts; the text node gives an empty prefix because "a:b"
    // is its value and not its name.
    const std::pair<Node*, const char*> cases[] = {
        {doc->createElement("a:b:c"), "a"},
        {doc->createElement("b"), ""},
        {doc->createElement(":b"), ""},
        {doc->createAttribute("x:y"), "x"},
        {doc->createProcessingInstruction("t:u", "d"), "t"},
        {doc->createTextNode("a:b"), ""},
    };
    for (const auto& [node, prefix] : cases) {
        SCOPED_TRACE(node->getNodeName());
        EXPECT_EQ(node->getPrefix(), prefix);
        node->release();
    }
}

TEST(NodeValue, KindsWithoutAValueRefuseToTakeOne) {
    Ref<Document> doc(newDocument());
    Ref<Element> e(doc->createElement("e"));
    Ref<DocumentFragment> f(doc->createDocumentFragment());
    Ref<EntityReference> ref(doc->createEntityReference("ent"));
    Ref<Notation> notation(new Notation(doc, "n", "p", "s"));
    Ref<DocumentType> type(DOMImplementation::getShared().createDocumentType("d", "", ""));
    // The list type is spelled out because the entries are handles of different types: it converts
    // each to Node*, where bare braces would have no common type to deduce.
    for (Node* node : std::initializer_list<Node*>{doc, e, f, ref, notation, type}) {
        SCOPED_TRACE(node->getNodeName());
        // Reading is allowed and gives an empty string; it is the setter alone that refuses.
        EXPECT_EQ(node->getNodeValue(), "");
        EXPECT_EQ(codeOf([&] { node->setNodeValue("v"); }), 0x4424);
    }
}

TEST(ChildNodes, ListIsLiveAndEmptyForLeaves) {
    Ref<Document> doc(newDocument());
    Ref<Text> text(doc->createTextNode("t"));
    // A leaf still returns a list object, one of length 0, so callers need no null check before
    // asking for its length.
    Ref<ChildNodeList> none(text->getChildNodes());
    EXPECT_EQ(none->getLength(), 0u);
    EXPECT_EQ(none->item(0), nullptr);

    Element* e = doc->createElement("e");
    doc->appendChild(e);
    e->release();
    // Taken while e has no children. The same object must later report 40 and then 39, which shows
    // that it reads the element's current children and is no copy.
    Ref<ChildNodeList> list(e->getChildNodes());
    EXPECT_EQ(list->getLength(), 0u);
    std::vector<Node*> children;
    for (int i = 0; i < 40; ++i) {
        Element* child = doc->createElement("c" + std::to_string(i));
        e->appendChild(child);
        child->release();
        children.push_back(child);
    }
    EXPECT_EQ(list->getLength(), 40u);
    for (std::uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(list->item(i), children[i]);
    EXPECT_EQ(list->item(40), nullptr);
    // The largest 32-bit index must be answered with null like 40 is, without wrapping round to a
    // valid position.
    EXPECT_EQ(list->item(0xFFFFFFFFu), nullptr);

    // After changes the list answers from the current children, wherever it stopped before.
    e->removeChild(children[20]);
    // The vector repeats each change by hand. Without c20 there are 39 entries, the last at index
    // 38; moving that one to the front gives c39, c0, c1 and so on, so index 20 now means c19 and
    // index 21 means c21.
    children.erase(children.begin() + 20);
    e->insertBefore(children[39 - 1], children[0]);
    children.insert(children.begin(), children.back());
    children.pop_back();
    // Mixes jumps between both ends with steps to a neighbour and returns to indexes asked before,
    // so each answer is reached from a different previous position.
    const std::uint32_t order[] = {38, 0, 19, 20, 21, 5, 37, 1, 38, 20};
    for (std::uint32_t i : order) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->item(i), children[i]);
    }
    EXPECT_EQ(list->getLength(), 39u);
}

TEST(CheckOrder, WhenTwoRefusalsApplyTheEarlierCheckWins) {
    Ref<Document> doc(newDocument());
    // appendElement leaves the parent's list as the sole owner, so the pointers it returns are
    // borrowed and not released here.
    Element* r = appendElement(doc, doc, "r");
    Element* a = appendElement(doc, r, "a");
    Ref<Element> stray(doc->createElement("s"));
    Ref<Document> other(newDocument());
    Element* holder = appendElement(other, other, "h");
    holder->setAttribute("o", "1");
    // Unfit for a on two counts: it belongs to another document and already has an owner element.
    // The rows using it show that the document is checked first.
    Attr* foreignOwned = holder->getAttributeNode("o");
    Element* foreign = appendElement(other, holder, "f");
    r->setAttribute("k", "1");
    // An attribute of the right document that is in use by r. It separates the refusals about
    // attributes from those about a foreign document.
    Attr* own = r->getAttributeNode("k");
    const std::tuple<const char*, std::function<void()>, int> cases[] = {
        {"replace: other document before a stranger", [&] { r->replaceChild(foreign, stray); },
         0x4422},
        {"replace: stranger before ancestry", [&] { a->replaceChild(r, stray); }, 0x4426},
        {"insert: other document before the attribute refusal",
         [&] { a->insertBefore(foreignOwned, nullptr); }, 0x4422},
        {"insert: stranger reference before the attribute refusal",
         [&] { a->insertBefore(own, stray); }, 0x4426},
        {"set attribute: other document before in use", [&] { a->setAttributeNode(foreignOwned); },
         0x4422},
        {"set attribute: in use by another element", [&] { a->setAttributeNodeNS(own); }, 0x4428},
    };
    EventRecorder recorder;
    recorder.listenOn(doc);
    // No row may leave a trace, since the next one relies on the same tree: a stays empty, own
    // stays with r, and nothing is logged.
    for (const auto& [label, call, code] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(codeOf(call), code);
        EXPECT_EQ(childNames(r), "a");
        EXPECT_FALSE(a->hasChildNodes());
        EXPECT_EQ(own->getOwnerElement(), r);
        EXPECT_TRUE(recorder.take().empty());
    }
}

TEST(ReplaceChild, NodeFromAnotherParentLeavesItFirst) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    Element* a = appendElement(doc, r, "a");
    appendElement(doc, r, "b");
    Element* o = appendElement(doc, r, "o");
    Element* m = appendElement(doc, o, "m");
    EventRecorder recorder;
    recorder.listenOn(doc);
    // m first leaves o as a change of its own, closed by a subtree event on o. Only then is a
    // removed and m inserted, and those two share one subtree event on r.
    EXPECT_EQ(r->replaceChild(m, a), a);
    EXPECT_EQ(childNames(r), "m,b,o");
    EXPECT_FALSE(o->hasChildNodes());
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeRemoved m related=o", "DOMNodeRemovedFromDocument m",
                                    "DOMSubtreeModified o", "DOMNodeRemoved a related=r",
                                    "DOMNodeRemovedFromDocument a", "DOMNodeInserted m related=r",
                                    "DOMNodeInsertedIntoDocument m", "DOMSubtreeModified r"}));
    // o's reference on m and r's reference on a both wait in the pool.
    EXPECT_EQ(doc->getReleasePool().size(), 2u);
    // m counts the pool's reference from o plus the new one of r's list; a has nothing left but
    // its entry in the pool.
    EXPECT_EQ(m->countReferences(), 2);
    EXPECT_EQ(a->countReferences(), 1);
    EXPECT_EQ(a->getParentNode(), nullptr);
}

TEST(ReplaceChild, RefusesTheCycleThatARemovalListenerPrepares) {
    // While old's removal is announced, a listener moves the container c below the detached
    // newcomer n; putting n into c then would make n its own ancestor.
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    Element* c = appendElement(doc, r, "c");
    Element* old = appendElement(doc, c, "old");
    Ref<Element> n(doc->createElement("n"));
    // n is detached and has no children when replaceChild begins, so an ancestry check made then
    // finds nothing wrong. The cycle appears during the removal event, so the check must hold
    // after the listeners have run too.
    OnceListener mover([&] { n->appendChild(c); });
    old->addEventListener(kDOMNodeRemoved, &mover, false);
    EXPECT_EQ(codeOf([&] { c->replaceChild(n, old); }), 0x4421);
    // The listener's move stands: c is now below n and gone from r. What is refused is the
    // replacement, which stops before unlinking, so old is still the child of c.
    EXPECT_EQ(c->getParentNode(), n);
    EXPECT_EQ(n->getParentNode(), nullptr);
    EXPECT_EQ(childNames(c), "old");
    EXPECT_FALSE(r->hasChildNodes());
}

}  // namespace

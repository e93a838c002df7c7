#include <gtest/gtest.h>

#include <functional>

#include "dom/DOMImplementation.h"
#include "dom/DocumentFragment.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/NamePool.h"
#include "dom/Text.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

using Log = std::vector<std::string>;

Element* add(Document* doc, Node* parent, const std::string& name) {
    Element* e = doc->createElement(name);
    parent->appendChild(e);
    e->release();
    return e;
}

// Runs an action once, from inside a dispatch.
class OnceListener : public EventListener {
public:
    explicit OnceListener(std::function<void()> action) : m_action(std::move(action)) {}
    void handleEvent(Event*) override {
        if (m_done)
            return;
        m_done = true;
        m_action();
    }

private:
    std::function<void()> m_action;
    bool m_done = false;
};

// Records what the recorder of the support header leaves out: the flags, the attribute fields
// and the target's reference count at the moment of the event.
class FlagRecorder : public EventListener {
public:
    void handleEvent(Event* event) override {
        const auto* m = static_cast<MutationEvent*>(event);
        log.push_back(event->getType() + " " + label(event->getTarget()) +
                      " bubbles=" + std::to_string(event->getBubbles()) +
                      " cancelable=" + std::to_string(event->getCancelable()) +
                      " change=" + std::to_string(m->getAttrChange()) + " name='" +
                      m->getAttrName() + "' related=" + label(m->getRelatedNode()) +
                      " refs=" + std::to_string(event->getTarget()->countReferences()));
    }
    void listenOn(Node* node) {
        for (const std::string* type : {&kDOMSubtreeModified, &kDOMNodeInserted, &kDOMNodeRemoved,
                                        &kDOMNodeRemovedFromDocument, &kDOMNodeInsertedIntoDocument,
                                        &kDOMAttrModified, &kDOMCharacterDataModified})
            node->addEventListener(*type, this, true);
    }
    Log log;
};

TEST(FiredEvents, CarryTheirFlagsFieldsAndTheCountOfTheMoment) {
    Document* doc = newDocument();
    Element* r = add(doc, doc, "r");
    FlagRecorder recorder;
    recorder.listenOn(doc);
    struct Step {
        const char* label;
        std::function<void()> run;
        Log expected;
    };
    Element* x = nullptr;
    Text* t = nullptr;
    const Step steps[] = {
        {"append: the list's reference is taken before the events",
         [&] {
             x = doc->createElement("x");
             r->appendChild(x);
             x->release();
         },
         {"DOMNodeInserted x bubbles=1 cancelable=0 change=1 name='' related=r refs=2",
          "DOMNodeInsertedIntoDocument x bubbles=0 cancelable=0 change=1 name='' related=null "
          "refs=2",
          "DOMSubtreeModified r bubbles=1 cancelable=0 change=1 name='' related=null refs=1"}},
        {"attribute added, changed, removed",
         [&] {
             x->setAttribute("a", "1");
             x->getAttributeNode("a")->setValue("2");
             x->removeAttribute("a");
         },
         {"DOMAttrModified x bubbles=1 cancelable=0 change=2 name='a' related=a refs=1",
          "DOMAttrModified x bubbles=1 cancelable=0 change=1 name='a' related=a refs=1",
          "DOMAttrModified x bubbles=1 cancelable=0 change=3 name='a' related=a refs=1"}},
        {"character data",
         [&] {
             t = doc->createTextNode("ab");
             x->appendChild(t);
             t->release();
             recorder.log.clear();
             t->deleteData(1, 1);
         },
         {"DOMCharacterDataModified #text'a' bubbles=1 cancelable=0 change=1 name='' "
          "related=null refs=1"}},
        {"replace: the new node's list reference is taken after its insertion events",
         [&] {
             Text* n = doc->createTextNode("n");
             x->replaceChild(n, t);
             n->release();
         },
         {"DOMNodeRemoved #text'a' bubbles=1 cancelable=0 change=1 name='' related=x refs=1",
          "DOMNodeRemovedFromDocument #text'a' bubbles=0 cancelable=0 change=1 name='' "
          "related=null refs=1",
          "DOMNodeInserted #text'n' bubbles=1 cancelable=0 change=1 name='' related=x refs=1",
          "DOMNodeInsertedIntoDocument #text'n' bubbles=0 cancelable=0 change=1 name='' "
          "related=null refs=1",
          "DOMSubtreeModified x bubbles=1 cancelable=0 change=1 name='' related=null refs=1"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        recorder.log.clear();
        step.run();
        EXPECT_EQ(recorder.log, step.expected);
    }
    doc->release();
}

TEST(CheckOrder, WhenTwoRefusalsApplyTheEarlierCheckWins) {
    Document* doc = newDocument();
    Element* r = add(doc, doc, "r");
    Element* a = add(doc, r, "a");
    Element* stray = doc->createElement("s");
    Document* other = newDocument();
    Element* holder = add(other, other, "h");
    holder->setAttribute("o", "1");
    Attr* foreignOwned = holder->getAttributeNode("o");
    Element* foreign = add(other, holder, "f");
    r->setAttribute("k", "1");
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
    for (const auto& [label, call, code] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(codeOf(call), code);
        EXPECT_EQ(childNames(r), "a");
        EXPECT_FALSE(a->hasChildNodes());
        EXPECT_EQ(own->getOwnerElement(), r);
        EXPECT_TRUE(recorder.take().empty());
    }
    stray->release();
    other->release();
    doc->release();
}

TEST(ReplaceChild, NodeFromAnotherParentLeavesItFirst) {
    Document* doc = newDocument();
    Element* r = add(doc, doc, "r");
    Element* a = add(doc, r, "a");
    add(doc, r, "b");
    Element* o = add(doc, r, "o");
    Element* m = add(doc, o, "m");
    EventRecorder recorder;
    recorder.listenOn(doc);
    EXPECT_EQ(r->replaceChild(m, a), a);
    EXPECT_EQ(childNames(r), "m,b,o");
    EXPECT_FALSE(o->hasChildNodes());
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeRemoved m related=o", "DOMNodeRemovedFromDocument m",
                                    "DOMSubtreeModified o", "DOMNodeRemoved a related=r",
                                    "DOMNodeRemovedFromDocument a", "DOMNodeInserted m related=r",
                                    "DOMNodeInsertedIntoDocument m", "DOMSubtreeModified r"}));
    // o's reference on m and r's reference on a both wait in the pool.
    EXPECT_EQ(doc->getReleasePool().size(), 2u);
    EXPECT_EQ(m->countReferences(), 2);
    EXPECT_EQ(a->countReferences(), 1);
    EXPECT_EQ(a->getParentNode(), nullptr);
    doc->release();
}

TEST(ReplaceChild, RefusesTheCycleThatARemovalListenerPrepares) {
    // While old's removal is announced, a listener moves the container c below the detached
    // newcomer n; putting n into c then would make n its own ancestor.
    Document* doc = newDocument();
    Element* r = add(doc, doc, "r");
    Element* c = add(doc, r, "c");
    Element* old = add(doc, c, "old");
    Element* n = doc->createElement("n");
    OnceListener mover([&] { n->appendChild(c); });
    old->addEventListener(kDOMNodeRemoved, &mover, false);
    EXPECT_EQ(codeOf([&] { c->replaceChild(n, old); }), 0x4421);
    EXPECT_EQ(c->getParentNode(), n);
    EXPECT_EQ(n->getParentNode(), nullptr);
    EXPECT_EQ(childNames(c), "old");
    EXPECT_FALSE(r->hasChildNodes());
    n->release();
    doc->release();
}

TEST(CloneNode, KeepsAttributesThatShareAQualifiedName) {
    // A plain "p:x" and a namespaced "p:x" can stand side by side; a copy must keep both.
    Document* doc = newDocument();
    Element* e = add(doc, doc, "e");
    Attr* plain = doc->createAttribute("p:x");
    plain->setValue("plain");
    e->setAttributeNode(plain);
    plain->release();
    e->setAttributeNS("urn:u", "p:x", "ns");
    e->setAttribute("z", "1");
    const std::size_t parked = doc->getReleasePool().size();
    Document* other = newDocument();
    Ref<Node> copy(e->cloneNode(false));
    Ref<Node> imported(other->importNode(e, false));
    for (Node* node : {copy.get(), imported.get()}) {
        SCOPED_TRACE(node->getOwnerDocument() == doc ? "clone" : "import");
        Ref<NamedNodeMap> map(node->getAttributes());
        ASSERT_EQ(map->getLength(), 3u);
        const char* values[] = {"plain", "ns", "1"};
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(map->item(i)->getNodeValue(), values[i]);
            EXPECT_EQ(map->item(i)->countReferences(), 1);
        }
        EXPECT_EQ(map->getNamedItemNS("urn:u", "x")->getNodeValue(), "ns");
        EXPECT_EQ(map->getNamedItem("p:x")->getNodeValue(), "plain");
    }
    EXPECT_EQ(doc->getReleasePool().size(), parked);
    copy.reset();
    imported.reset();
    other->release();
    doc->release();
}

TEST(ImportNode, RegistersChildrenThenAttributesThenTheElement) {
    // A pool of two holds the names met first: the child's and the attribute's.
    Document* source = newDocument();
    Element* r = add(source, source, "r");
    r->setAttribute("x", "1");
    add(source, r, "c");
    Document* target = newDocument(2);
    EXPECT_EQ(codeOf([&] { target->importNode(r, true); }), 0x441D);
    NamePool& pool = target->getNamePool();
    EXPECT_EQ(pool.getUsed(), 2u);
    std::string held;
    for (std::uint32_t i = 0; i < 2; ++i)
        held += pool.slot(i)->qualifiedName;
    EXPECT_EQ(held, "xc");  // 'x' = 120 and 'c' = 99, modulo 2
    target->release();
    source->release();
}

TEST(LiveLists, FragmentListsEmptyWhenItsChildrenMoveOut) {
    Document* doc = newDocument();
    Element* r = add(doc, doc, "r");
    DocumentFragment* f = doc->createDocumentFragment();
    for (const char* name : {"a", "b", "c"})
        add(doc, f, name);
    Ref<ChildNodeList> fromFragment(f->getChildNodes());
    Ref<NodeList> tagsInDocument(doc->getElementsByTagName("*"));
    Ref<ChildNodeList> fromRoot(r->getChildNodes());
    // Positions remembered before the move.
    EXPECT_EQ(fromFragment->item(2)->getNodeName(), "c");
    EXPECT_EQ(tagsInDocument->item(0), r);
    EXPECT_EQ(tagsInDocument->getLength(), 1u);
    EXPECT_EQ(fromRoot->getLength(), 0u);
    r->appendChild(f);
    EXPECT_EQ(fromFragment->getLength(), 0u);
    EXPECT_EQ(fromFragment->item(2), nullptr);
    EXPECT_EQ(tagsInDocument->item(1)->getNodeName(), "a");
    EXPECT_EQ(tagsInDocument->getLength(), 4u);
    EXPECT_EQ(fromRoot->item(2)->getNodeName(), "c");
    EXPECT_EQ(fromRoot->item(0)->getNodeName(), "a");
    f->release();
    doc->release();
}

TEST(LiveLists, AttributeMapFollowsAnAttributeMovedToAnotherElement) {
    Document* doc = newDocument();
    Element* e = add(doc, doc, "e");
    Element* g = add(doc, e, "g");
    for (const char* name : {"a", "b", "c", "d"})
        e->setAttribute(name, name);
    Ref<NamedNodeMap> map(e->getAttributes());
    EXPECT_EQ(map->item(2)->getNodeName(), "c");
    Attr* b = e->getAttributeNode("b");
    b->addRef();
    e->removeAttributeNode(b);
    g->setAttributeNode(b);
    b->release();
    EXPECT_EQ(map->getLength(), 3u);
    EXPECT_EQ(map->item(2)->getNodeName(), "d");
    EXPECT_EQ(map->item(1)->getNodeName(), "c");
    Ref<NamedNodeMap> other(g->getAttributes());
    EXPECT_EQ(other->item(0), b);
    doc->release();
}

TEST(Listeners, AddedLateOrRemovedTheEventsFollowAtOnce) {
    // A document without listeners skips building events; the first registration, wherever it
    // is, must bring them back, and copies never inherit a registration.
    Document* doc = newDocument();
    Element* r = add(doc, doc, "r");
    Text* t = doc->createTextNode("a");
    r->appendChild(t);
    t->release();
    t->appendData("b");
    EventRecorder recorder;
    r->addEventListener(kDOMCharacterDataModified, &recorder, false);
    t->appendData("c");
    EXPECT_EQ(recorder.take(), Log{"DOMCharacterDataModified #text'abc' 'ab'->'abc'"});

    Ref<Node> copy(r->cloneNode(true));
    static_cast<Text*>(copy->getFirstChild())->appendData("d");
    EXPECT_TRUE(recorder.take().empty());

    r->removeEventListener(kDOMCharacterDataModified, &recorder, false);
    t->appendData("d");
    EXPECT_TRUE(recorder.take().empty());
    r->addEventListener(kDOMCharacterDataModified, &recorder, true);
    t->setData("e");
    EXPECT_EQ(recorder.take(), Log{"DOMCharacterDataModified #text'e' 'abcd'->'e'"});
    copy.reset();
    doc->release();
}

TEST(Listeners, NullListenerIsNotRegistered) {
    Document* doc = newDocument();
    Element* r = add(doc, doc, "r");
    r->addEventListener("t", nullptr, false);
    Ref<Event> event(new Event("t", nullptr, true, false));
    EXPECT_FALSE(r->dispatchEvent(event));
    Element* x = doc->createElement("x");
    r->addEventListener(kDOMNodeInserted, nullptr, true);
    r->appendChild(x);
    x->release();
    EXPECT_EQ(childNames(r), "x");
    doc->release();
}

TEST(ReleasePool, ObjectsWithoutOwnerDocumentNeedAPoolGiven) {
    // A document parked in its own pool would be destroyed in the middle of draining it.
    Document* doc = newDocument();
    Ref<DocumentType> type(DOMImplementation::getShared().createDocumentType("d", "", ""));
    Ref<ChildNodeList> typeChildren(type->getChildNodes());
    const std::pair<const char*, DOMObject*> objects[] = {
        {"document", doc}, {"unadopted document type", type}, {"its child list", typeChildren}};
    for (const auto& [label, object] : objects) {
        SCOPED_TRACE(label);
        EXPECT_EQ(codeOf([&] { object->autorelease(nullptr); }), 0x4427);
        EXPECT_EQ(object->countReferences(), 1);
    }
    EXPECT_EQ(doc->getReleasePool().size(), 0u);
    // A document's own child list still parks in the document's pool.
    Ref<ChildNodeList> children(doc->getChildNodes());
    children->addRef();
    children->autorelease(nullptr);
    EXPECT_EQ(doc->getReleasePool().size(), 1u);
    doc->drainReleasePool();
    EXPECT_EQ(children->countReferences(), 1);
    children.reset();
    doc->release();
}

}  // namespace

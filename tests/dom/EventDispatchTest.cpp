/*
 * Follows an event along its path: capture listeners from the document down, then the listeners of
 * the target, then bubble listeners back up if the event bubbles. Some events are built by the
 * tests and sent with dispatchEvent, which returns true when a listener prevented the default or
 * events are suspended; others are fired by changes to the tree while the change is in progress.
 * Listeners write text lines into a log, and comparing whole logs fixes the order of the calls as
 * well as the fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

using Log = std::vector<std::string>;

// Records what the recorder of the support header leaves out: the flags, the attribute fields
// and the target's reference count at the moment of the event.
class FlagRecorder : public EventListener {
public:
    void handleEvent(Event* event) override {
        // The cast is unchecked, so this listener may be registered for mutation events only, as
        // listenOn does; a plain Event here would be undefined behaviour.
        const auto* m = static_cast<MutationEvent*>(event);
        log.push_back(event->getType() + " " + label(event->getTarget()) +
                      " bubbles=" + std::to_string(event->getBubbles()) +
                      " cancelable=" + std::to_string(event->getCancelable()) +
                      " change=" + std::to_string(m->getAttrChange()) + " name='" +
                      m->getAttrName() + "' related=" + label(m->getRelatedNode()) +
                      " refs=" + std::to_string(event->getTarget()->countReferences()));
    }
    // Registering for the capture phase lets one call on the document see the events of its
    // descendants, including those that do not bubble.
    void listenOn(Node* node) {
        for (const std::string* type : {&kDOMSubtreeModified, &kDOMNodeInserted, &kDOMNodeRemoved,
                                        &kDOMNodeRemovedFromDocument, &kDOMNodeInsertedIntoDocument,
                                        &kDOMAttrModified, &kDOMCharacterDataModified})
            node->addEventListener(*type, this, true);
    }
    Log log;
};

// Records phase and current target, then runs an optional action.
class PhaseListener : public EventListener {
public:
    // The log is shared by reference, so that several listeners show their relative order in it;
    // it has to outlive them.
    PhaseListener(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void handleEvent(Event* event) override {
        // Logged before the action runs, so a call is recorded even when the action throws.
        m_log.push_back(m_name + " phase=" + std::to_string(event->getEventPhase()) + " current=" +
                        label(event->getCurrentTarget()) + " target=" + label(event->getTarget()));
        if (action)
            action(event);
    }
    std::function<void(Event*)> action;

private:
    Log& m_log;
    std::string m_name;
};

// d holds e holds f.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        d = newDocument();
        e = d->createElement("e");
        d->appendChild(e);
        e->release();
        f = d->createElement("f");
        e->appendChild(f);
        f->release();
    }
    void TearDown() override { d->release(); }

    Document* d = nullptr;
    Element* e = nullptr;
    Element* f = nullptr;
    Log log;
};

TEST_F(Dispatch, CaptureRunsFromTheRootDownThenBubbleUp) {
    PhaseListener capture(log, "D-capture");
    PhaseListener bubble(log, "E-bubble");
    d->addEventListener(kDOMNodeInserted, &capture, true);
    e->addEventListener(kDOMNodeInserted, &bubble, false);
    Element* x = d->createElement("x");
    e->appendChild(x);
    x->release();
    // x itself has no listener, which is why no phase=2 line appears: phase 1 is capture, 2 the
    // target and 3 bubbling.
    EXPECT_EQ(log, (Log{"D-capture phase=1 current=#document target=x",
                        "E-bubble phase=3 current=e target=x"}));
}

TEST_F(Dispatch, NonBubblingEventsSkipAncestorsBubbleListeners) {
    PhaseListener onDocument(log, "D");
    d->addEventListener(kDOMNodeInsertedIntoDocument, &onDocument, false);
    Element* x = d->createElement("x");
    e->appendChild(x);
    x->release();
    EXPECT_TRUE(log.empty());
}

// On the target itself the capture flag does not matter: both listeners run in phase 2, even
// though the event does not bubble.
TEST_F(Dispatch, TargetListenersRunWhateverTheirPhase) {
    PhaseListener capturing(log, "capturing");
    PhaseListener bubbling(log, "bubbling");
    f->addEventListener("custom", &capturing, true);
    f->addEventListener("custom", &bubbling, false);
    Ref<Event> event(new Event("custom", nullptr, false, false));
    EXPECT_FALSE(f->dispatchEvent(event));
    EXPECT_EQ(log,
              (Log{"capturing phase=2 current=f target=f", "bubbling phase=2 current=f target=f"}));
    EXPECT_EQ(event->getTarget(), f);
}

// With no listener on the path, the event object still shows how the walk ended. A bubbling event
// is left in phase 3 with the document as current target; one that does not bubble is left in
// phase 1 with no current target.
TEST_F(Dispatch, FieldsKeepTheLastStep) {
    Ref<Event> event(new Event("custom", nullptr, true, false));
    f->dispatchEvent(event);
    EXPECT_EQ(event->getEventPhase(), 3);
    EXPECT_EQ(event->getCurrentTarget(), d);  // bubbling reached the root
    Ref<Event> flat(new Event("custom", nullptr, false, false));
    f->dispatchEvent(flat);
    EXPECT_EQ(flat->getEventPhase(), 1);
    EXPECT_EQ(flat->getCurrentTarget(), nullptr);
}

// A registration is the combination of type, listener and phase flag. Adding it twice makes two
// entries, so the listener is called twice, and a removal takes away one matching entry. A removal
// that matches nothing is ignored.
TEST_F(Dispatch, DuplicatesAreCalledTwiceAndRemovedOneAtATime) {
    PhaseListener listener(log, "L");
    f->addEventListener("t", &listener, false);
    f->addEventListener("t", &listener, false);
    Ref<Event> event(new Event("t", nullptr, false, false));
    f->dispatchEvent(event);
    EXPECT_EQ(log.size(), 2u);
    f->removeEventListener("t", &listener, true);   // another phase: no match
    f->removeEventListener("T", &listener, false);  // another type: no match
    f->removeEventListener("t", &listener, false);
    log.clear();
    f->dispatchEvent(event);
    EXPECT_EQ(log.size(), 1u);
    f->removeEventListener("t", &listener, false);
    f->removeEventListener("t", &listener, false);  // nothing left: no effect
    e->removeEventListener("t", &listener, false);  // a node without list
    log.clear();
    f->dispatchEvent(event);
    EXPECT_TRUE(log.empty());
}

TEST_F(Dispatch, EmptyTypeIsRefusedUnlessSuspended) {
    Ref<Event> event(new Event("", nullptr, true, false));
    EXPECT_EQ(codeOf([&] { f->dispatchEvent(event); }), 0x442E);
    // While events are suspended dispatchEvent returns true without refusing the empty type, so
    // the same event that threw above is now accepted.
    d->suspendEvents();
    EXPECT_TRUE(f->dispatchEvent(event));
    EXPECT_TRUE(d->dispatchEvent(event));
    d->resumeEvents();
}

TEST_F(Dispatch, ThrowingListenerDoesNotStopTheChange) {
    PhaseListener thrower(log, "throws");
    thrower.action = [](Event*) {
        throw std::runtime_error("listener failure");
    };
    PhaseListener next(log, "next");
    e->addEventListener(kDOMNodeInserted, &thrower, false);
    e->addEventListener(kDOMNodeInserted, &next, false);
    Element* x = d->createElement("x");
    // The exception stays inside the dispatch: the next listener on the same node runs, and
    // appendChild finishes and returns as usual. Were it let out, the insertion would be cut short
    // in the middle.
    EXPECT_EQ(e->appendChild(x), x);
    x->release();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(e->getLastChild(), x);
}

TEST_F(Dispatch, StopAndCancelAreForListeners) {
    PhaseListener stopper(log, "stop");
    stopper.action = [](Event* event) {
        event->stopPropagation();
        event->preventDefault();
    };
    PhaseListener sameNode(log, "same node");
    PhaseListener above(log, "above");
    e->addEventListener("t", &stopper, true);
    e->addEventListener("t", &sameNode, true);
    d->addEventListener("t", &above, false);
    Ref<Event> cancelable(new Event("t", nullptr, true, true));
    EXPECT_TRUE(f->dispatchEvent(cancelable));
    // stopPropagation lets the current node finish, so the second listener on e still runs, but
    // the walk ends there and the document's bubble listener is not reached.
    EXPECT_EQ(log,
              (Log{"stop phase=1 current=e target=f", "same node phase=1 current=e target=f"}));
    Ref<Event> plain(new Event("t", nullptr, true, false));
    EXPECT_FALSE(f->dispatchEvent(plain));  // not cancelable: preventDefault does nothing
}

TEST_F(Dispatch, ListenerMayChangeTheTreeAndListeners) {
    PhaseListener nested(log, "nested");
    PhaseListener remover(log, "remover");
    remover.action = [&](Event*) {
        e->removeEventListener(kDOMNodeInserted, &remover, false);
        e->removeEventListener(kDOMNodeInserted, &nested, false);
        if (f->getParentNode() == e)
            e->removeChild(f);  // fires its own events at once
    };
    e->addEventListener(kDOMNodeInserted, &remover, false);
    e->addEventListener(kDOMNodeInserted, &nested, false);
    EventRecorder recorder;
    recorder.listenOn(d);
    Element* x = d->createElement("x");
    e->appendChild(x);
    x->release();
    // The removal of f is complete, with its own DOMSubtreeModified, before the insertion of x
    // goes on to its two remaining events. Listeners therefore see a nested change in the middle
    // of the outer one, not after it.
    EXPECT_EQ(recorder.take(), (Log{"DOMNodeInserted x related=e", "DOMNodeRemoved f related=e",
                                    "DOMNodeRemovedFromDocument f", "DOMSubtreeModified e",
                                    "DOMNodeInsertedIntoDocument x", "DOMSubtreeModified e"}));
    EXPECT_EQ(childNames(e), "x");
}

TEST(CreateEvent, KnowsTheSevenMutationTypesOnly) {
    Ref<Document> doc(newDocument());
    for (const std::string* type :
         {&kDOMSubtreeModified, &kDOMNodeInserted, &kDOMNodeRemoved, &kDOMNodeRemovedFromDocument,
          &kDOMNodeInsertedIntoDocument, &kDOMAttrModified, &kDOMCharacterDataModified}) {
        SCOPED_TRACE(*type);
        Ref<Event> event(doc->createEvent(*type));
        auto* mutation = dynamic_cast<MutationEvent*>(event.get());
        ASSERT_NE(mutation, nullptr);
        EXPECT_EQ(event->getType(), *type);
        // Created events start as bubbling whatever their type, although
        // DOMNodeRemovedFromDocument and DOMNodeInsertedIntoDocument do not bubble when a tree
        // change fires them.
        EXPECT_TRUE(event->getBubbles());
        EXPECT_FALSE(event->getCancelable());
        EXPECT_EQ(event->getTarget(), nullptr);
        EXPECT_EQ(mutation->getRelatedNode(), nullptr);
        EXPECT_EQ(mutation->getPrevValue(), "");
        EXPECT_EQ(event->countReferences(), 1);
    }
    // The type must match exactly: interface names, another letter case and an empty string are
    // refused.
    for (const char* type : {"MutationEvents", "Events", "domnodeinserted", ""})
        EXPECT_EQ(codeOf([&] { Ref<Event>(doc->createEvent(type)); }), 0x4427);
}

TEST(SuspendEvents, SilencesTheWholeDocumentUntilResumed) {
    Ref<Document> doc(newDocument());
    EventRecorder recorder;
    recorder.listenOn(doc);
    Ref<Element> r(doc->createElement("r"));
    doc->suspendEvents();
    // Suspension is counted, so two calls need two resumes, and the text added after the first
    // resume is still silent. Suppressed events are dropped and not queued: after the last resume
    // just the new change is reported.
    doc->suspendEvents();
    doc->appendChild(r);
    r->setAttribute("a", "1");
    doc->resumeEvents();
    Text* t = doc->createTextNode("t");
    r->appendChild(t);
    t->release();
    EXPECT_TRUE(recorder.log.empty());
    doc->resumeEvents();
    EXPECT_EQ(doc->getSuspendCount(), 0);
    t->appendData("u");
    EXPECT_EQ(recorder.take(), Log{"DOMCharacterDataModified #text'tu' 't'->'tu'"});
}

TEST(AttributeEvents, TravelThroughTheOwnerElement) {
    Ref<Document> doc(newDocument());
    Element* r = doc->createElement("r");
    doc->appendChild(r);
    r->release();
    r->setAttribute("a", "1");
    Log log;
    PhaseListener onElement(log, "element");
    r->addEventListener("t", &onElement, false);
    Ref<Event> event(new Event("t", nullptr, true, false));
    // An attribute has no parent node, yet its event continues to the owner element, which hears
    // it while bubbling.
    r->getAttributeNode("a")->dispatchEvent(event);
    EXPECT_EQ(log, Log{"element phase=3 current=r target=a"});
}

TEST(FiredEvents, CarryTheirFlagsFieldsAndTheCountOfTheMoment) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    FlagRecorder recorder;
    recorder.listenOn(doc);
    struct Step {
        const char* label;
        std::function<void()> run;
        Log expected;
    };
    Element* x = nullptr;
    Text* t = nullptr;
    // The steps run in order and build on each other: the first sets x, the third puts t inside x,
    // and the fourth replaces t. The lambdas capture both variables by reference, so they read the
    // values of the time they run.
    const Step steps[] = {
        {"append: the list's reference is taken before the events",
         [&] {
             // During the events x has the creator's reference plus the list's, hence refs=2; the
             // release comes after them.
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
             // These events target the element, and the attribute comes along as the related node.
             // In events of other kinds the change field stays at 1 and the name is empty.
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
             // Here n reports refs=1 where the appended x reported 2: during its insertion events
             // it has just the creator's reference, and the list adds its own afterwards.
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
}

TEST(Listeners, AddedLateOrRemovedTheEventsFollowAtOnce) {
    // A document without listeners skips building events; the first registration, wherever it
    // is, must bring them back, and copies never inherit a registration.
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    Text* t = doc->createTextNode("a");
    r->appendChild(t);
    t->release();
    // No listener exists yet, so this change goes unreported; its result shows up later as the
    // previous value ab.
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
    // The previous value is abcd, as the text went on changing while no listener was registered.
    EXPECT_EQ(recorder.take(), Log{"DOMCharacterDataModified #text'e' 'abcd'->'e'"});
    copy.reset();
}

TEST(Listeners, NullListenerIsNotRegistered) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    // A null listener is ignored at registration, so neither a dispatched event nor one fired by
    // the tree tries to call it.
    r->addEventListener("t", nullptr, false);
    Ref<Event> event(new Event("t", nullptr, true, false));
    EXPECT_FALSE(r->dispatchEvent(event));
    Element* x = doc->createElement("x");
    r->addEventListener(kDOMNodeInserted, nullptr, true);
    r->appendChild(x);
    x->release();
    EXPECT_EQ(childNames(r), "x");
}

}  // namespace

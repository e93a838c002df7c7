// tests/support/DomTesting.h
#pragma once

#include <string>
#include <vector>

#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/CharacterData.h"
#include "dom/ChildNodeList.h"
#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/EventListener.h"
#include "dom/MutationEvent.h"
#include "dom/NamedNodeMap.h"
#include "dom/NodeList.h"

namespace Tessel::XML::testing {

// Releases one reference at the end of a scope.
template <typename T>
class Ref {
public:
    explicit Ref(T* object = nullptr) noexcept : m_object(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (m_object != nullptr)
            m_object->release();
    }
    void reset() noexcept {
        if (m_object != nullptr)
            m_object->release();
        m_object = nullptr;
    }
    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    operator T*() const noexcept { return m_object; }

private:
    T* m_object;
};

// A document of its own. Held in the test's first Ref, it goes last, after every node of it,
// also when an assertion ends the test early.
inline Document* newDocument(std::uint32_t namePoolSize = 1021) {
    return new Document(nullptr, namePoolSize);
}

// A new element named name, appended to parent; the tree holds its only reference.
inline Element* appendElement(Document* doc, Node* parent, const std::string& name) {
    Element* e = doc->createElement(name);
    parent->appendChild(e);
    e->release();
    return e;
}

// A node as the event log names it: the node name, and the data of character data.
inline std::string label(const Node* node) {
    if (node == nullptr)
        return "null";
    if (dynamic_cast<const CharacterData*>(node) != nullptr)
        return node->getNodeName() + "'" + node->getNodeValue() + "'";
    return node->getNodeName();
}

inline std::string describe(const Event* event) {
    std::string text = event->getType() + " " + label(event->getTarget());
    if (const auto* mutation = dynamic_cast<const MutationEvent*>(event)) {
        if (mutation->getRelatedNode() != nullptr)
            text += " related=" + label(mutation->getRelatedNode());
        if (event->getType() == kDOMAttrModified)
            text += " " + mutation->getAttrName() +
                    " change=" + std::to_string(mutation->getAttrChange());
        if (event->getType() == kDOMAttrModified || event->getType() == kDOMCharacterDataModified)
            text += " '" + mutation->getPrevValue() + "'->'" + mutation->getNewValue() + "'";
    }
    return text;
}

// Records every mutation event that reaches the nodes it listens on, one line each.
class EventRecorder : public EventListener {
public:
    void handleEvent(Event* event) override { log.push_back(describe(event)); }

    // Capturing on node sees every event of its subtree once, bubbling or not.
    void listenOn(Node* node, bool useCapture = true) {
        for (const std::string* type : {&kDOMSubtreeModified, &kDOMNodeInserted, &kDOMNodeRemoved,
                                        &kDOMNodeRemovedFromDocument, &kDOMNodeInsertedIntoDocument,
                                        &kDOMAttrModified, &kDOMCharacterDataModified})
            node->addEventListener(*type, this, useCapture);
    }

    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
};

// The node names of node's children, comma separated.
inline std::string childNames(const Node* node) {
    std::string names;
    for (const Node* c = node->getFirstChild(); c != nullptr; c = c->getNextSibling()) {
        if (!names.empty())
            names += ",";
        names += label(c);
    }
    return names;
}

// Raises the DOM code of what body throws, or 0 when it throws nothing.
template <typename Body>
int codeOf(Body&& body) {
    try {
        body();
    } catch (const CXMLException& e) {
        return e.getCode();
    }
    return 0;
}

}  // namespace Tessel::XML::testing

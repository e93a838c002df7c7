// dom/Document.h
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dom/Attr.h"
#include "dom/CDATASection.h"
#include "dom/Comment.h"
#include "dom/ContainerNode.h"
#include "dom/DOMAutoReleasePool.h"
#include "dom/DocumentEvent.h"
#include "dom/DocumentFragment.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/EntityReference.h"
#include "dom/NamePool.h"
#include "dom/ProcessingInstruction.h"
#include "dom/Text.h"

namespace Tessel::XML {

class DOMImplementation;
class NodeList;

// The root of a tree and the owner of every node its factories make. It holds the name pool,
// the release pool for nodes that leave a tree, and the switch that suspends mutation events.
// Every node, list and map of the document must be released before the document is.
class Document : public ContainerNode, public DocumentEvent {
public:
    // Takes over the caller's reference on doctype (may be null) and adopts it.
    Document(DocumentType* doctype, std::uint32_t namePoolSize);
    ~Document() override;
    // A document lives in the first page of its own arena.
    static void* operator new(std::size_t size) { return NodeArena::allocateOwner(size); }
    static void operator delete(void* p, std::size_t size) noexcept {
        NodeArena::deallocateOwner(p, size);
    }

    const std::string& getNodeName() const override;  // "#document"
    unsigned short getNodeType() const override;
    bool dispatchEvent(Event* event) override;  // true at once while suspended
    Node* cloneNode(bool deep) const override;  // throws NOT_SUPPORTED_ERR

    virtual DocumentType* getDoctype() const;  // borrowed, or null
    // The shared implementation; not reference counted, never released.
    virtual DOMImplementation* getImplementation() const;
    virtual Element* getDocumentElement() const;  // first element child, borrowed, or null
    // The factories return new references to detached nodes of this document. Those that
    // take a name throw CXMLException(0x441D) when the name is new and the pool is full.
    virtual Element* createElement(const std::string& tagName);
    virtual DocumentFragment* createDocumentFragment();
    virtual Text* createTextNode(const std::string& data);
    virtual Comment* createComment(const std::string& data);
    virtual CDATASection* createCDATASection(const std::string& data);
    virtual ProcessingInstruction* createProcessingInstruction(const std::string& target,
                                                               const std::string& data);
    virtual Attr* createAttribute(const std::string& name);
    virtual EntityReference* createEntityReference(const std::string& name);
    virtual NodeList* getElementsByTagName(const std::string& tagName);  // new reference
    // A detached copy bound to this document (new reference); the source is not changed.
    // Throws DOMException(NOT_SUPPORTED_ERR) for kinds that cannot be copied.
    virtual Node* importNode(Node* importedNode, bool deep);
    // The local name is what follows the first ':', or the whole name; nothing is checked.
    virtual Element* createElementNS(const std::string& namespaceURI,
                                     const std::string& qualifiedName);
    virtual Attr* createAttributeNS(const std::string& namespaceURI,
                                    const std::string& qualifiedName);
    virtual NodeList* getElementsByTagNameNS(const std::string& namespaceURI,
                                             const std::string& localName);
    virtual Element* getElementById(const std::string& elementId);  // always null

    Event* createEvent(const std::string& type) override;

    void suspendEvents() noexcept { ++m_suspendCount; }
    void resumeEvents() noexcept { --m_suspendCount; }
    bool eventsSuspended() const noexcept { return m_suspendCount != 0; }
    int getSuspendCount() const noexcept { return m_suspendCount; }
    void drainReleasePool() noexcept { m_releasePool.drain(); }
    DOMAutoReleasePool& getReleasePool() noexcept { return m_releasePool; }
    NamePool& getNamePool() noexcept { return *m_namePool; }
    NodeArena* nodeArena() const noexcept { return m_arena; }  // the one it lives in
    // Hands the document type back to whoever passed it in, detached, so that a document that
    // could not be finished leaves its caller's reference as it was.
    DocumentType* giveBackDoctype() noexcept;

    // The local name of a qualified name: after the first ':', or all of it.
    static std::string localNameOf(const std::string& qualifiedName);

    // Bumped by every change of a child list of any node of this document, so live lists know
    // when what they remember is stale.
    std::uint64_t getChangeCount() const noexcept { return m_changeCount; }
    void noteChange() noexcept { ++m_changeCount; }
    // The same for attribute lists, kept apart so that setting attributes while walking a
    // child list keeps the list's position.
    std::uint64_t getAttributeChangeCount() const noexcept { return m_attributeChangeCount; }
    void noteAttributeChange() noexcept { ++m_attributeChangeCount; }
    // Registrations on nodes of this document, counted high rather than low: a node destroyed
    // with listeners keeps its share. While it is 0 mutation events have nobody to reach and
    // are not built.
    bool mayHaveListeners() const noexcept { return m_listenerCount != 0; }
    void noteListeners(std::size_t count) noexcept { m_listenerCount += count; }
    void forgetListener() noexcept {
        if (m_listenerCount != 0)
            --m_listenerCount;
    }

private:
    DocumentType* m_doctype;  // holds a reference
    std::optional<NamePool> m_namePool;  // in place: one allocation less per document
    DOMAutoReleasePool m_releasePool;
    NodeArena* m_arena;  // detached, not deleted, with the document
    int m_suspendCount = 0;
    std::uint64_t m_changeCount = 0;
    std::uint64_t m_attributeChangeCount = 0;
    std::size_t m_listenerCount = 0;
};

}  // namespace Tessel::XML

// dom/Element.cpp
#include "dom/Element.h"

#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dom/Attr.h"
#include "dom/AttrMap.h"
#include "dom/CXMLException.h"
#include "dom/CharacterData.h"
#include "dom/Document.h"
#include "dom/ElementByTagNameList.h"
#include "dom/MutationEvent.h"
#include "dom/NamePool.h"

namespace Tessel::XML {

namespace {

constexpr std::uint32_t kIndexThreshold = Element::kIndexedAttributes;

std::string namespaceKey(std::string_view namespaceURI, std::string_view localName) {
    std::string key = std::to_string(namespaceURI.size());
    key += ':';
    key.append(namespaceURI);
    key.append(localName);
    return key;
}

}  // namespace

// Attributes by qualified name and by namespace URI and local name. Each bucket is ordered by
// the position in the list, so its first entry is what a walk of the list would find first,
// and removing from a crowded bucket (every attribute without namespace shares one) stays cheap.
class AttrIndex {
public:
    Attr* byName(const std::string& name) const {
        auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : it->second.begin()->second;
    }
    Attr* byNamespace(const std::string& namespaceURI, const std::string& localName) const {
        auto it = m_byNamespace.find(namespaceKey(namespaceURI, localName));
        return it == m_byNamespace.end() ? nullptr : it->second.begin()->second;
    }
    // attr comes after every attribute added before: attributes are only ever added at the end
    // of the list, and the index is built by a walk of it.
    void add(Attr* attr) {
        const std::uint64_t order = m_nextOrder++;
        m_orders[attr] = order;
        const NameEntry* name = attr->getNameEntry();
        m_byName[name->qualifiedName].emplace(order, attr);
        m_byNamespace[namespaceKey(name->namespaceURI, name->localName)].emplace(order, attr);
    }
    void remove(Attr* attr) {
        auto found = m_orders.find(attr);
        if (found == m_orders.end())
            return;
        const std::uint64_t order = found->second;
        const NameEntry* name = attr->getNameEntry();
        drop(m_byName, std::string_view(name->qualifiedName), order);
        drop(m_byNamespace, namespaceKey(name->namespaceURI, name->localName), order);
        m_orders.erase(found);
    }

private:
    using Bucket = std::map<std::uint64_t, Attr*>;

    template <typename Map, typename Key>
    static void drop(Map& map, const Key& key, std::uint64_t order) {
        auto it = map.find(key);
        if (it == map.end())
            return;
        it->second.erase(order);
        if (it->second.empty())
            map.erase(it);
    }

    // Keys view the name-pool strings, which outlive the index (it is dropped on a rebind).
    std::unordered_map<std::string_view, Bucket> m_byName;
    std::unordered_map<std::string, Bucket> m_byNamespace;
    // Each attribute's position, kept here rather than in every attribute of every element.
    std::unordered_map<const Attr*, std::uint64_t> m_orders;
    std::uint64_t m_nextOrder = 0;
};

struct ElementExtras {
    std::unique_ptr<AttrIndex> index;
    Element::DeclarationList declarations;
};

namespace {

// The extras of all elements that have some, by element. Documents on different threads may
// reach it at once, hence the lock; made once and never destroyed, so elements that outlive
// main still find it.
struct ExtrasTable {
    std::mutex lock;
    std::unordered_map<const Element*, std::unique_ptr<ElementExtras>> extras;
};

ExtrasTable& extrasTable() {
    static ExtrasTable* const table = new ExtrasTable;
    return *table;
}

}  // namespace

ElementExtras* Element::extras() const noexcept {
    if (!hasExtras())
        return nullptr;
    if ((m_targetFlags & kExtrasInsideFlag) != 0)
        return static_cast<const ElementWithExtras*>(this)->m_extras.get();
    ExtrasTable& table = extrasTable();
    const std::lock_guard<std::mutex> guard(table.lock);
    return table.extras.find(this)->second.get();
}

ElementExtras& Element::ownExtras() const {
    if (ElementExtras* made = extras())
        return *made;
    auto made = std::make_unique<ElementExtras>();
    ElementExtras& kept = *made;
    if ((m_targetFlags & kExtrasInsideFlag) != 0) {
        static_cast<const ElementWithExtras*>(this)->m_extras = std::move(made);
    } else {
        ExtrasTable& table = extrasTable();
        const std::lock_guard<std::mutex> guard(table.lock);
        table.extras.insert_or_assign(this, std::move(made));
    }
    m_targetFlags = static_cast<std::uint8_t>(m_targetFlags | kHasExtrasFlag);
    return kept;
}

void Element::dropExtras() noexcept {
    if (!hasExtras())
        return;
    if ((m_targetFlags & kExtrasInsideFlag) != 0) {
        static_cast<ElementWithExtras*>(this)->m_extras.reset();
        m_targetFlags = static_cast<std::uint8_t>(m_targetFlags & ~kHasExtrasFlag);
        return;
    }
    std::unique_ptr<ElementExtras> gone;  // destroyed outside the lock
    {
        ExtrasTable& table = extrasTable();
        const std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.extras.find(this);
        gone = std::move(found->second);
        table.extras.erase(found);
    }
    m_targetFlags = static_cast<std::uint8_t>(m_targetFlags & ~kHasExtrasFlag);
}

Element::Element(Document* ownerDocument, const NameEntry* name) noexcept
    : ContainerNode(ownerDocument), m_name(name) {
    addHandleKind(kElementHandle);
    setNodeTypeTag(ELEMENT_NODE);
}

ElementWithExtras::ElementWithExtras(Document* ownerDocument, const NameEntry* name) noexcept
    : Element(ownerDocument, name) {
    m_targetFlags = static_cast<std::uint8_t>(m_targetFlags | kExtrasInsideFlag);
}

ElementWithExtras::~ElementWithExtras() { dropExtras(); }

Element::~Element() {
    dropExtras();
    // Free each attribute from this element first: one that someone else still holds must not
    // keep a link to a destroyed owner.
    Attr* attr = m_firstAttribute;
    m_firstAttribute = nullptr;
    while (attr != nullptr) {
        Attr* next = static_cast<Attr*>(attr->m_nextSibling);
        attr->m_nextSibling = nullptr;
        attr->m_previousSibling = nullptr;
        attr->m_parentNode = nullptr;
        releaseUnlinked(attr);
        attr = next;
    }
}

const std::string& Element::getNodeName() const { return m_name->qualifiedName; }

unsigned short Element::getNodeType() const { return ELEMENT_NODE; }

NamedNodeMap* Element::getAttributes() { return new AttrMap(this); }

const std::string& Element::getNamespaceURI() const { return m_name->namespaceURI; }

const std::string& Element::getLocalName() const { return m_name->localName; }

bool Element::hasAttributes() const { return m_firstAttribute != nullptr; }

const std::string& Element::getTagName() const { return m_name->qualifiedName; }

Node* Element::cloneNode(bool deep) const {
    Element* copy = keptDeclarations() != nullptr ? new (ownerLink())
                                                        ElementWithExtras(ownerLink(), m_name)
                                                  : new (ownerLink()) Element(ownerLink(), m_name);
    struct Guard {
        Element* copy;
        ~Guard() {
            if (copy != nullptr)
                copy->release();
        }
    } guard{copy};
    // The copy is written as the original was, so its declarations go with it, deep or not.
    if (keptDeclarations() != nullptr)
        copy->keepDeclarations(extras()->declarations);
    for (Attr* attr = m_firstAttribute; attr != nullptr;
         attr = static_cast<Attr*>(attr->m_nextSibling)) {
        // Appended as they are: a lookup by name would let a later attribute with the same
        // qualified name (another namespace) replace an earlier one, and the copy would lose it.
        // The copy is detached and has no listeners, so no event could be observed.
        auto* attrCopy = static_cast<Attr*>(attr->cloneNode(false));
        try {
            copy->appendAttribute(attrCopy);  // the list takes over the new reference
        } catch (...) {
            attrCopy->release();
            throw;
        }
    }
    if (deep)
        cloneChildrenInto(copy);
    guard.copy = nullptr;
    return copy;
}

void Element::normalize() {
    // The children of each element in order; an element child is normalized where it stands,
    // before the rest of its parent's children, as a recursive walk would do it.
    struct Frame {
        Element* element;
        SimpleNode* child;  // the child handled last; null before the first
    };
    std::vector<Frame> stack{{this, nullptr}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        SimpleNode* child =
            frame.child == nullptr ? frame.element->firstLink() : frame.child->nextLink();
        if (child == nullptr) {
            stack.pop_back();
            continue;
        }
        frame.child = child;
        const unsigned short type = child->getNodeType();
        if (type == ELEMENT_NODE) {
            stack.push_back({static_cast<Element*>(child), nullptr});
        } else if (type == TEXT_NODE) {
            Element* element = frame.element;
            auto* text = static_cast<CharacterData*>(static_cast<Node*>(child));
            for (SimpleNode* next = child->nextLink();
                 next != nullptr && next->getNodeType() == TEXT_NODE; next = child->nextLink()) {
                text->appendData(next->getNodeValue());
                element->removeChild(next);
            }
        }
    }
}

void Element::setOwnerDocument(Document* document) { ContainerNode::setOwnerDocument(document); }

bool Element::hasAttributeIndex() const noexcept {
    const ElementExtras* kept = extras();
    return kept != nullptr && kept->index;
}

const std::vector<NamespaceDeclaration>* Element::keptDeclarations() const noexcept {
    const ElementExtras* kept = extras();
    return kept != nullptr && kept->declarations && !kept->declarations->empty()
               ? kept->declarations.get()
               : nullptr;
}

void Element::keepDeclarations(DeclarationList declarations) {
    if (!declarations || declarations->empty()) {
        if (ElementExtras* kept = extras())
            kept->declarations.reset();
        return;
    }
    ownExtras().declarations = std::move(declarations);
}

void Element::rebindNames(Document* document) {
    if (ElementExtras* kept = extras())
        kept->index.reset();
    NamePool& pool = document->getNamePool();
    for (Attr* attr = m_firstAttribute; attr != nullptr;
         attr = static_cast<Attr*>(attr->m_nextSibling)) {
        attr->setOwnerLink(document);
        attr->m_name = pool.intern(attr->m_name->namespaceURI, attr->m_name->localName,
                                   attr->m_name->qualifiedName);
    }
    m_name = pool.intern(m_name->namespaceURI, m_name->localName, m_name->qualifiedName);
}

AttrIndex* Element::attributeIndex() const noexcept {
    if (m_attributeCount < kIndexThreshold && !hasExtras())
        return nullptr;  // the common case, without the table's lock
    ElementExtras* kept = extras();
    if ((kept == nullptr || !kept->index) && m_attributeCount >= kIndexThreshold) {
        try {
            auto index = std::make_unique<AttrIndex>();
            for (Attr* a = m_firstAttribute; a != nullptr; a = static_cast<Attr*>(a->m_nextSibling))
                index->add(a);
            kept = &ownExtras();
            kept->index = std::move(index);
        } catch (...) {
            // Without the index lookups walk the list; the next one tries again.
        }
    }
    return kept != nullptr ? kept->index.get() : nullptr;
}

Attr* Element::getAttributeNode(const std::string& name) const {
    if (AttrIndex* index = attributeIndex())
        return index->byName(name);
    for (Attr* attr = m_firstAttribute; attr != nullptr;
         attr = static_cast<Attr*>(attr->m_nextSibling)) {
        if (attr->m_name->qualifiedName == name)
            return attr;
    }
    return nullptr;
}

Attr* Element::getAttributeNodeNS(const std::string& namespaceURI,
                                  const std::string& localName) const {
    if (AttrIndex* index = attributeIndex())
        return index->byNamespace(namespaceURI, localName);
    for (Attr* attr = m_firstAttribute; attr != nullptr;
         attr = static_cast<Attr*>(attr->m_nextSibling)) {
        if (attr->m_name->localName == localName && attr->m_name->namespaceURI == namespaceURI)
            return attr;
    }
    return nullptr;
}

const std::string& Element::getAttribute(const std::string& name) const {
    const Attr* attr = getAttributeNode(name);
    return attr != nullptr ? attr->getValue() : emptyDOMString();
}

const std::string& Element::getAttributeNS(const std::string& namespaceURI,
                                           const std::string& localName) const {
    const Attr* attr = getAttributeNodeNS(namespaceURI, localName);
    return attr != nullptr ? attr->getValue() : emptyDOMString();
}

bool Element::hasAttribute(const std::string& name) const {
    return getAttributeNode(name) != nullptr;
}

bool Element::hasAttributeNS(const std::string& namespaceURI, const std::string& localName) const {
    return getAttributeNodeNS(namespaceURI, localName) != nullptr;
}

void Element::setAttribute(const std::string& name, const std::string& value) {
    Attr* attr = getOwnerDocument()->createAttribute(name);
    struct Release {
        Attr* attr;
        ~Release() { attr->release(); }
    } release{attr};
    attr->setValue(value);
    setAttributeNode(attr);
}

void Element::setAttributeNS(const std::string& namespaceURI, const std::string& qualifiedName,
                             const std::string& value) {
    Attr* attr = getOwnerDocument()->createAttributeNS(namespaceURI, qualifiedName);
    struct Release {
        Attr* attr;
        ~Release() { attr->release(); }
    } release{attr};
    attr->setValue(value);
    setAttributeNodeNS(attr);
}

void Element::removeAttribute(const std::string& name) {
    if (Attr* attr = getAttributeNode(name))
        removeAttributeNode(attr);
}

void Element::removeAttributeNS(const std::string& namespaceURI, const std::string& localName) {
    if (Attr* attr = getAttributeNodeNS(namespaceURI, localName))
        removeAttributeNode(attr);
}

Attr* Element::setAttributeNode(Attr* newAttr) { return setAttributeNodeImpl(newAttr, false); }

Attr* Element::setAttributeNodeNS(Attr* newAttr) { return setAttributeNodeImpl(newAttr, true); }

Attr* Element::setAttributeNodeImpl(Attr* newAttr, bool byNamespace) {
    if (newAttr == nullptr)
        throw DOMException(NOT_FOUND_ERR);
    if (newAttr->ownerLink() != ownerLink())
        throw DOMException(WRONG_DOCUMENT_ERR);
    if (newAttr->m_parentNode != nullptr)
        throw DOMException(INUSE_ATTRIBUTE_ERR);
    Attr* old = byNamespace
                    ? getAttributeNodeNS(newAttr->getNamespaceURI(), newAttr->getLocalName())
                    : getAttributeNode(newAttr->getName());
    if (old != nullptr) {
        removeAttributeNode(old);
        if (newAttr->m_parentNode != nullptr)  // a listener attached it meanwhile
            throw DOMException(INUSE_ATTRIBUTE_ERR);
    }
    appendAttribute(newAttr);
    newAttr->addRef();
    if (eventsOn())
        fireMutation(this, kDOMAttrModified, true, newAttr, emptyDOMString(), newAttr->getValue(),
                     newAttr->getName(), ADDITION);
    return old;
}

Attr* Element::removeAttributeNode(Attr* oldAttr) {
    if (!ownsAttribute(oldAttr))
        throw DOMException(NOT_FOUND_ERR);
    if (eventsOn()) {
        fireMutation(this, kDOMAttrModified, true, oldAttr, oldAttr->getValue(), emptyDOMString(),
                     oldAttr->getName(), REMOVAL);
        if (!ownsAttribute(oldAttr))  // a listener removed it already
            return oldAttr;
    }
    // Pooled before it is unlinked, so a pool that cannot grow leaves the attribute in place.
    oldAttr->autorelease(nullptr);
    unlinkAttribute(oldAttr);
    return oldAttr;
}

bool Element::ownsAttribute(const Attr* attr) const noexcept {
    return attr != nullptr && attr->m_parentNode == this;
}

void Element::appendAttribute(Attr* attr) {
    ElementExtras* kept = extras();
    if (AttrIndex* index = kept != nullptr ? kept->index.get() : nullptr) {
        try {
            index->add(attr);
        } catch (...) {
            // Half an entry would mislead lookups; the walk answers the same.
            kept->index.reset();
            throw;
        }
    }
    linkAttribute(attr);
    if (Document* document = governingDocument())
        document->noteAttributeChange();
}

void Element::linkAttribute(Attr* attr) noexcept {
    attr->m_parentNode = this;
    SimpleNode* first = m_firstAttribute;
    appendToList(first, attr);
    m_firstAttribute = static_cast<Attr*>(first);
    ++m_attributeCount;
}

void Element::appendLoadedAttribute(Attr* attr) noexcept {
    ElementExtras* kept = extras();
    if (AttrIndex* index = kept != nullptr ? kept->index.get() : nullptr) {
        // Only an element searched already has an index; keeping it is all or nothing.
        try {
            index->add(attr);
        } catch (...) {
            kept->index.reset();
        }
    }
    linkAttribute(attr);
    if (Document* document = governingDocument())
        document->noteAttributeChange();
}

void Element::shedAttributeValues() noexcept {
    for (Attr* attr = m_firstAttribute; attr != nullptr;
         attr = static_cast<Attr*>(attr->m_nextSibling))
        if (!attr->holdsOnlyArenaMemory())
            std::string().swap(attr->m_value);
}

void Element::unlinkAttribute(Attr* attr) {
    ElementExtras* kept = extras();
    if (AttrIndex* index = kept != nullptr ? kept->index.get() : nullptr)
        index->remove(attr);
    SimpleNode* first = m_firstAttribute;
    unlinkFromList(first, attr);
    m_firstAttribute = static_cast<Attr*>(first);
    attr->m_nextSibling = nullptr;
    attr->m_previousSibling = nullptr;
    attr->m_parentNode = nullptr;
    --m_attributeCount;
    if (Document* document = governingDocument())
        document->noteAttributeChange();
}

NodeList* Element::getElementsByTagName(const std::string& name) {
    return new ElementByTagNameList(this, name);
}

}  // namespace Tessel::XML

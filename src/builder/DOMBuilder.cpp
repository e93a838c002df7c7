// builder/DOMBuilder.cpp
#include "builder/DOMBuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "dom/Attr.h"
#include "dom/CDATASection.h"
#include "dom/CXMLException.h"
#include "dom/Comment.h"
#include "dom/ContainerNode.h"
#include "dom/Document.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/NamePool.h"
#include "dom/Notation.h"
#include "dom/ProcessingInstruction.h"
#include "dom/Text.h"
#include "dom/UnspecAttr.h"
#include "sax/CAttributesImpl.h"
#include "sax/CInputSource.h"
#include "sax/SAXIdentifiers.h"

namespace Tessel::XML {

namespace {

// The builder's feature names, and the reader features the first ones stand for.
constexpr const char kNamespaces[] = "namespaces";
constexpr const char kExternalGeneralEntities[] = "external-general-entities";
constexpr const char kExternalParameterEntities[] = "external-parameter-entities";
constexpr const char kWhiteSpaceInElementContent[] = "white-space-in-element-content";
constexpr const char kUseISO88591[] = "use-iso-8859-1";

// Names of behaviour the builder has fixed: comments and CDATA sections always become nodes,
// entity references are always replaced, declarations are attributes only without namespaces,
// and nothing is validated.
const char* const kFixedFeatures[] = {
    "validation",     "namespace-declarations",
    "validate-if-cm", "create-entity-ref-nodes",
    "entity-nodes",   "cdata-nodes",
    "comments",       "charset-overrides-xml-encoding",
};

// The reader feature behind a settable builder name other than the white-space flag, or null.
const char* readerFeature(const std::string& name) {
    if (name == kNamespaces)
        return SAXIdentifiers::kNamespaces;
    if (name == kExternalGeneralEntities)
        return SAXIdentifiers::kExternalGeneralEntities;
    if (name == kExternalParameterEntities)
        return SAXIdentifiers::kExternalParameterEntities;
    if (name == kUseISO88591)
        return SAXIdentifiers::kUseISO88591;
    return nullptr;
}

// Throws the DOMException for a name the builder cannot configure.
[[noreturn]] void refuseFeature(const std::string& name) {
    for (const char* fixed : kFixedFeatures)
        if (name == fixed)
            throw DOMException(NOT_SUPPORTED_ERR);
    throw DOMException(NOT_FOUND_ERR);
}

// Slots of the builder's name cache; a document seldom uses more names, and a small document
// would spend more on clearing bigger tables than on its whole tree.
constexpr std::size_t kNameSlots = 256;
constexpr std::size_t kKeySlots = 256;
// Text up to this long fits inside its node; longer text up to kArenaText is copied into the
// arena.
constexpr std::size_t kInlineText = 15;
constexpr std::size_t kArenaText = 4096;

bool isAllWhitespace(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// Holds one reference on a new object and releases it on unwind, unless taken over.
template <typename T>
class Owned {
public:
    explicit Owned(T* object) noexcept : m_object(object) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (m_object != nullptr)
            m_object->release();
    }
    T* get() const noexcept { return m_object; }
    T* take() noexcept {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    T* m_object;
};

}  // namespace

DOMBuilder::DOMBuilder() {
    m_reader.setContentHandler(static_cast<CContentHandler*>(this));
    m_reader.setDTDHandler(static_cast<CDTDHandler*>(this));
    m_reader.setLexicalHandler(this);
    m_reader.setNamespaceFeatures(true, true);
    // A text node joins the pieces, wherever expat ends them.
    m_reader.setWholeText(true);
    // A declaration's scope ends with its element, which keeps it: the end says nothing new.
    m_reader.setPrefixMappingEndsReported(false);
}

DOMBuilder::~DOMBuilder() = default;

void DOMBuilder::notationDecl(const std::string& name, const std::string* publicId,
                              const std::string* systemId) {
    flushText();
    Owned<Node> notation(
        new (m_document) Notation(m_document, name, publicId != nullptr ? *publicId : std::string(),
                                  systemId != nullptr ? *systemId : std::string()));
    attach(notation.take());
}

void DOMBuilder::unparsedEntityDecl(const std::string&, const std::string*, const std::string&,
                                    const std::string&) {}

void DOMBuilder::setFeature(const std::string& name, bool value) {
    if (const char* feature = readerFeature(name))
        m_reader.setFeature(feature, value);
    else if (name == kWhiteSpaceInElementContent)
        m_whiteSpaceInElementContent = value;
    else
        refuseFeature(name);
}

bool DOMBuilder::supportsFeature(const std::string& name) {
    return readerFeature(name) != nullptr || name == kWhiteSpaceInElementContent;
}

bool DOMBuilder::getFeature(const std::string& name) {
    if (const char* feature = readerFeature(name))
        return m_reader.getFeature(feature);
    if (name == kWhiteSpaceInElementContent)
        return m_whiteSpaceInElementContent;
    refuseFeature(name);
}

bool DOMBuilder::canSetFeature(const std::string& name, bool) { return supportsFeature(name); }

Document* DOMBuilder::parseURI(const std::string& systemId, int namePoolSize) {
    return build(namePoolSize, [&] { m_reader.parse(systemId); });
}

Document* DOMBuilder::parse(CInputSource& source, int namePoolSize) {
    return build(namePoolSize, [&] { m_reader.parse(source); });
}

Document* DOMBuilder::parseText(const char* text, int namePoolSize) {
    return build(namePoolSize, [&] { m_reader.parseText(text); });
}

template <typename Parse>
Document* DOMBuilder::build(int namePoolSize, Parse&& runReader) {
    // A pool without a slot could hold no name at all.
    if (namePoolSize <= 0)
        throw CXMLException(XML_ERR_NAME_POOL_FULL);
    Owned<DocumentType> doctype(
        new DocumentType(nullptr, std::string(), std::string(), std::string()));
    // The document takes over the document type's reference.
    Owned<Document> document(new Document(doctype.get(), static_cast<std::uint32_t>(namePoolSize)));
    doctype.take();
    m_document = document.get();
    m_parent = document.get();
    m_inCDATA = false;
    m_pending = PendingText::None;
    m_textSize = 0;
    m_declarationCount = 0;
    m_lastKept.reset();
    // The entries of an earlier document are gone with it.
    if (m_names.size() == kNameSlots && m_keyedNames.size() == kKeySlots) {
        // Pointers and numbers only, all zero in an empty slot: clearing the bytes costs a small
        // document less than assigning slot by slot.
        static_assert(std::is_trivially_copyable_v<CachedName> &&
                      std::is_trivially_copyable_v<KeyedName>);
        std::memset(static_cast<void*>(m_names.data()), 0, kNameSlots * sizeof(CachedName));
        std::memset(static_cast<void*>(m_keyedNames.data()), 0, kKeySlots * sizeof(KeyedName));
    } else {
        m_names.assign(kNameSlots, CachedName());
        m_keyedNames.assign(kKeySlots, KeyedName());
    }
    m_namespaces = m_reader.namespacesOn();
    // On a failed parse the half-built tree goes with the document, so nothing may point into
    // it afterwards.
    struct Forget {
        DOMBuilder* builder;
        ~Forget() {
            if (builder == nullptr)
                return;
            builder->m_document = nullptr;
            builder->m_parent = nullptr;
            builder->m_pending = PendingText::None;
            builder->m_textSize = 0;
            builder->m_lastKept.reset();
        }
    } forget{this};
    m_document->suspendEvents();
    runReader();
    flushText();
    m_document->resumeEvents();
    m_document->drainReleasePool();
    // A builder kept for later documents holds nothing of this one.
    m_lastKept.reset();
    forget.builder = nullptr;
    return document.take();
}

// Every node is new, detached and of this document, and events are suspended, so linking it
// behind the last child needs none of appendChild's checks; those would walk up to the root
// for every first child. The parent takes over the caller's reference.
void DOMBuilder::attach(Node* node) {
    m_parent->linkBuiltChild(static_cast<SimpleNode*>(node), m_document);
}

void DOMBuilder::makeTextNode() {
    const bool cdata = m_pending == PendingText::CDATA;
    m_pending = PendingText::None;
    // Made as the document's factories make them. The node gets an exact-size copy and the
    // buffer stays for the next run: moving it out would leave the next long run to grow a
    // fresh buffer append by append, and the node holding up to twice its size.
    // Text too long for a string's own room goes to the document's arena: no allocation of
    // its own, and nothing to free one by one when the document goes.
    const std::size_t size = m_textSize;
    char* bytes = nullptr;
    if (size > kInlineText && size <= kArenaText && m_document->nodeArena() != nullptr)
        bytes = m_document->nodeArena()->allocateBytes(size + 1);
    Node* made;
    if (bytes != nullptr) {
        std::memcpy(bytes, m_textBytes, size);
        bytes[size] = '\0';
        const ArenaText data{bytes, size};
        made = cdata ? static_cast<Node*>(new (m_document) CDATASection(m_document, data))
                     : static_cast<Node*>(new (m_document) Text(m_document, data));
    } else {
        const CopiedText data{pendingText()};
        made = cdata ? static_cast<Node*>(new (m_document) CDATASection(m_document, data))
                     : static_cast<Node*>(new (m_document) Text(m_document, data));
    }
    Owned<Node> text(made);
    m_textSize = 0;
    attach(text.take());
}

void DOMBuilder::endTextBeforeElementBoundary() {
    if (m_pending == PendingText::Text && !m_whiteSpaceInElementContent &&
        isAllWhitespace(pendingText())) {
        m_pending = PendingText::None;
        m_textSize = 0;
        return;
    }
    flushText();
}

const NameEntry* DOMBuilder::internName(const std::string& uri, std::string_view localName,
                                        const std::string& qName) {
    // The lengths and the outer bytes of the qualified name pick the slot; the entry found
    // there is checked in full, so a collision only costs a pool lookup.
    const std::size_t length = qName.size();
    const char* text = qName.data();
    const NameBytes bytes(text, length);
    CachedName& slot = m_names[bytes.slot(length, kNameSlots,
                                          (static_cast<std::uint64_t>(uri.size()) << 24) ^
                                              (static_cast<std::uint64_t>(localName.size()) << 40))];
    if (const NameEntry* entry = slot.entry) {
        const bool sameQName =
            entry->qualifiedName.size() == length &&
            (length <= 16 ? slot.bytes == bytes
                          : std::memcmp(entry->qualifiedName.data(), text, length) == 0);
        if (sameQName && entry->namespaceURI == uri && entry->localName == localName)
            return entry;
    }
    slot.entry = m_document->getNamePool().intern(uri, std::string(localName), qName);
    slot.bytes = bytes;
    return slot.entry;
}

const NameEntry* DOMBuilder::knownName(std::uint64_t key) const noexcept {
    if (key == 0)
        return nullptr;
    const KeyedName& slot = m_keyedNames[key % kKeySlots];
    return slot.key == key ? slot.entry : nullptr;
}

void DOMBuilder::rememberName(std::uint64_t key, const NameEntry* entry) noexcept {
    if (key != 0)
        m_keyedNames[key % kKeySlots] = KeyedName{key, entry};
}

const NameEntry* DOMBuilder::internKeyedName(std::uint64_t key, const std::string& uri,
                                             std::string_view localName, const std::string& qName) {
    if (const NameEntry* known = knownName(key))
        return known;
    const NameEntry* entry = internName(uri, localName, qName);
    rememberName(key, entry);
    return entry;
}

void DOMBuilder::setDocumentLocator(CLocator*) {}
void DOMBuilder::startDocument() {}
void DOMBuilder::endDocument() {}

void DOMBuilder::startElement(const std::string& uri, const std::string&, const std::string& qName,
                              const CAttributes& attributes) {
    // Every reader and filter of the library hands over its own list; one of another class is
    // copied into a list of that kind first, every attribute specified.
    const CAttributesImpl* records = attributes.records();
    if (records == nullptr)
        records = &copyAttributes(attributes);
    const CAttributesImpl& list = *records;
    if (m_pending != PendingText::None)
        endTextBeforeElementBoundary();
    // A name met before under its key needs neither the local-name split nor the pool.
    const NameEntry* elementName = knownName(list.elementKey());
    if (elementName == nullptr)
        elementName = internElementName(list.elementKey(), uri, qName);
    // An element likely to need an index or its declarations keeps them in itself.
    Element* element =
        m_declarationCount != 0 || list.size() >= static_cast<int>(Element::kIndexedAttributes)
            ? new (m_document) ElementWithExtras(m_document, elementName)
            : new (m_document) Element(m_document, elementName);
    if (m_declarationCount != 0 || list.size() != 0)
        completeElement(element, list);
    attach(element);
    m_parent = element;
}

const CAttributesImpl& DOMBuilder::copyAttributes(const CAttributes& attributes) {
    m_copied.clear();
    const int length = attributes.getLength();
    for (int i = 0; i < length; ++i)
        m_copied.appendAttribute(attributes.getURI(i), attributes.getLocalName(i),
                                 attributes.getQName(i), attributes.getType(i),
                                 attributes.getValue(i), true);
    return m_copied;
}

const NameEntry* DOMBuilder::internElementName(std::uint64_t key, const std::string& uri,
                                               const std::string& qName) {
    // The names the document's factories would intern: createElementNS takes the local name
    // from the qualified name, createElement keeps neither URI nor local name.
    const NameEntry* elementName;
    if (m_namespaces) {
        const std::string_view name(qName);
        const auto* colon = static_cast<const char*>(std::memchr(name.data(), ':', name.size()));
        const std::size_t local =
            colon == nullptr ? 0 : static_cast<std::size_t>(colon - name.data()) + 1;
        elementName = internName(uri, name.substr(local), qName);
    } else {
        elementName = internName(emptyDOMString(), std::string_view(), qName);
    }
    rememberName(key, elementName);
    return elementName;
}

void DOMBuilder::completeElement(Element* element, const CAttributesImpl& list) {
    // The new element is not attached yet: on a throw it goes here.
    Owned<Node> made(element);
    if (m_declarationCount != 0)
        keepDeclarations(element);
    if (list.size() != 0)
        addAttributes(element, list);
    made.take();
}

void DOMBuilder::addAttributes(Element* element, const CAttributesImpl& list) {
    const int count = list.size();
    for (int i = 0; i < count; ++i) {
        const NameEntry* name =
            internKeyedName(list.keyAt(i), list.uriAt(i), list.localNameAt(i), list.qNameAt(i));
        const Attr::CopiedValue value{list.valueAt(i)};
        Attr* attribute = list.specifiedAt(i)
                              ? new (m_document) Attr(m_document, name, value)
                              : new (m_document) UnspecAttr(m_document, name, value);
        // The reader refuses a tag that repeats an attribute, so nothing is replaced.
        element->appendLoadedAttribute(attribute);
    }
}

void DOMBuilder::endElement(const std::string&, const std::string&, const std::string&) {
    endTextBeforeElementBoundary();
    // The reader never closes more than it opened; should it, the document stays the parent.
    if (m_parent != m_document)
        m_parent = m_parent->parentLink();
}

void DOMBuilder::characters(const char* ch, int start, int length) {
    // A run comes in many pieces (expat reports each line apart): the piece that continues
    // one and fits only appends, ending in the copy, with nothing to save or restore.
    const PendingText kind = m_inCDATA ? PendingText::CDATA : PendingText::Text;
    const auto size = static_cast<std::size_t>(length);
    if (m_pending != kind || m_textRoom - m_textSize < size) {
        startTextPiece(kind, ch + start, size);
        return;
    }
    char* to = m_textBytes + m_textSize;
    m_textSize += size;
    // expat hands over each line break alone.
    if (size == 1)
        *to = ch[start];
    else
        std::memcpy(to, ch + start, size);
}

void DOMBuilder::startTextPiece(PendingText kind, const char* text, std::size_t length) {
    if (m_pending != kind) {
        flushText();
        m_pending = kind;
    }
    if (m_textRoom - m_textSize < length)
        growText(length);
    std::memcpy(m_textBytes + m_textSize, text, length);
    m_textSize += length;
}

void DOMBuilder::growText(std::size_t length) {
    std::size_t room = m_textRoom * 2;
    while (room - m_textSize < length)
        room *= 2;
    std::unique_ptr<char[]> bytes(new char[room]);  // not zeroed: only copied into
    std::memcpy(bytes.get(), m_textBytes, m_textSize);
    m_textHeap = std::move(bytes);
    m_textBytes = m_textHeap.get();
    m_textRoom = room;
}

void DOMBuilder::ignorableWhitespace(const char* ch, int start, int length) {
    characters(ch, start, length);
}

void DOMBuilder::processingInstruction(const std::string& target, const std::string& data) {
    flushText();
    Owned<Node> instruction(m_document->createProcessingInstruction(target, data));
    attach(instruction.take());
}

void DOMBuilder::keepDeclarations(Element* element) {
    const std::size_t count = m_declarationCount;
    m_declarationCount = 0;
    const NamespaceDeclaration* first = m_declarations.data();
    const auto same = [](const NamespaceDeclaration& a, const NamespaceDeclaration& b) {
        return a.prefix == b.prefix && a.uri == b.uri;
    };
    if (!m_lastKept || m_lastKept->size() != count ||
        !std::equal(first, first + count, m_lastKept->begin(), same))
        m_lastKept = std::make_shared<const std::vector<NamespaceDeclaration>>(first, first + count);
    element->keepDeclarations(m_lastKept);
}

// The reader reports a start tag's declarations just ahead of it; they stay with the element
// it makes.
void DOMBuilder::startPrefixMapping(const std::string& prefix, const std::string& uri) {
    if (m_declarationCount == m_declarations.size())
        m_declarations.emplace_back();
    NamespaceDeclaration& declaration = m_declarations[m_declarationCount];
    declaration.prefix = prefix;
    declaration.uri = uri;
    ++m_declarationCount;
}

void DOMBuilder::endPrefixMapping(const std::string&) {}
void DOMBuilder::skippedEntity(const std::string&) {}

void DOMBuilder::startDTD(const std::string&, const std::string&, const std::string&) {}
void DOMBuilder::endDTD() {}
void DOMBuilder::startEntity(const std::string&) {}
void DOMBuilder::endEntity(const std::string&) {}
void DOMBuilder::startCDATA() { m_inCDATA = true; }
void DOMBuilder::endCDATA() { m_inCDATA = false; }

void DOMBuilder::comment(const char* ch, int start, int length) {
    flushText();
    const CopiedText data{std::string_view(ch + start, static_cast<std::size_t>(length))};
    Owned<Node> made(new (m_document) Comment(m_document, data));
    attach(made.take());
}

CEntityResolver* DOMBuilder::getEntityResolver() { return m_reader.getEntityResolver(); }
void DOMBuilder::setEntityResolver(CEntityResolver* resolver) {
    m_reader.setEntityResolver(resolver);
}
CErrorHandler* DOMBuilder::getErrorHandler() { return m_reader.getErrorHandler(); }
void DOMBuilder::setErrorHandler(CErrorHandler* handler) { m_reader.setErrorHandler(handler); }

}  // namespace Tessel::XML

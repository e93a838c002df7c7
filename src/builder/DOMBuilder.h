// builder/DOMBuilder.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dom/Element.h"
#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"
#include "sax/CDTDHandler.h"
#include "sax/CLexicalHandler.h"
#include "sax/CSAX2Parser.h"
#include "sax/NameHash.h"

namespace Tessel::XML {

class CEntityResolver;
class CErrorHandler;
class CInputSource;
class ContainerNode;
class Document;
class Element;
class Node;
struct NameEntry;

// Builds a Document from the events of its embedded SAX2 reader, which it configures for
// namespaces with prefixes. Features carry short names of their own ("namespaces",
// "white-space-in-element-content", ...). The builder holds no reference on any document.
// The content handler comes first: its calls, one or more per node, then need no adjusting step.
class DOMBuilder : public CContentHandler, public CDTDHandler, public CLexicalHandler {
public:
    DOMBuilder();
    DOMBuilder(const DOMBuilder&) = delete;
    DOMBuilder& operator=(const DOMBuilder&) = delete;

    // Each declared notation becomes a child of the document, ahead of the root element.
    void notationDecl(const std::string& name, const std::string* publicId,
                      const std::string* systemId) override;
    void unparsedEntityDecl(const std::string& name, const std::string* publicId,
                            const std::string& systemId, const std::string& notationName) override;
    ~DOMBuilder() override;

    // Throw DOMException(NOT_SUPPORTED_ERR) for the names of fixed behaviour ("comments",
    // "validation", ...) and DOMException(NOT_FOUND_ERR) for unknown names; nothing changes.
    virtual void setFeature(const std::string& name, bool value);
    virtual bool supportsFeature(const std::string& name);  // never throws
    virtual bool getFeature(const std::string& name);
    virtual bool canSetFeature(const std::string& name, bool value);  // value is ignored
    // A new document (one reference, the caller's), or an exception: the reader's for missing
    // files and malformed input, CXMLException(0x441D) for a full name pool and for a
    // namePoolSize below 1. A failed parse leaves nothing behind.
    virtual Document* parseURI(const std::string& systemId, int namePoolSize);
    virtual Document* parse(CInputSource& source, int namePoolSize);
    // As parse of a source with only a byte stream over text, which stays in place until the
    // call returns.
    Document* parseText(const char* text, int namePoolSize);
    virtual CEntityResolver* getEntityResolver();
    virtual void setEntityResolver(CEntityResolver* resolver);
    virtual CErrorHandler* getErrorHandler();
    virtual void setErrorHandler(CErrorHandler* handler);

    void setDocumentLocator(CLocator* locator) override;
    void startDocument() override;
    void endDocument() override;
    void startElement(const std::string& uri, const std::string& localName,
                      const std::string& qName, const CAttributes& attributes) override;
    void endElement(const std::string& uri, const std::string& localName,
                    const std::string& qName) override;
    void characters(const char* ch, int start, int length) override;
    void ignorableWhitespace(const char* ch, int start, int length) override;
    void processingInstruction(const std::string& target, const std::string& data) override;
    void startPrefixMapping(const std::string& prefix, const std::string& uri) override;
    // Never called by the builder's own reader, which leaves these events out.
    void endPrefixMapping(const std::string& prefix) final;
    void skippedEntity(const std::string& name) override;

    void startDTD(const std::string& name, const std::string& publicId,
                  const std::string& systemId) override;
    void endDTD() override;
    void startEntity(const std::string& name) override;
    void endEntity(const std::string& name) override;
    void startCDATA() override;
    void endCDATA() override;
    void comment(const char* ch, int start, int length) override;

private:
    // What the character events gathered since the last node was attached to m_parent. Text is kept
    // here and becomes one node only when the run ends, so a run split into many events costs one
    // factory call, and white space that the white-space rule drops never becomes a node.
    enum class PendingText { None, Text, CDATA };

    template <typename Parse>
    Document* build(int namePoolSize, Parse&& runReader);
    void attach(Node* node);
    void flushText() {
        if (m_pending != PendingText::None)
            makeTextNode();
    }
    void makeTextNode();
    // The attributes of a start tag that has some, linked to element as they come.
    void addAttributes(Element* element, const CAttributesImpl& list);
    // The slower parts of a start tag, apart so that the common one stays short: a list of
    // another class read into records, a name not met under its key, and an element's
    // declarations and attributes (the element goes if they throw).
    [[gnu::noinline]] const CAttributesImpl& copyAttributes(const CAttributes& attributes);
    [[gnu::noinline]] const NameEntry* internElementName(std::uint64_t key, const std::string& uri,
                                                         const std::string& qName);
    [[gnu::noinline]] void completeElement(Element* element, const CAttributesImpl& list);
    // A piece that starts a run of kind, ending the pending one, or that needs more room.
    [[gnu::noinline]] void startTextPiece(PendingText kind, const char* text, std::size_t length);
    // Makes room for length more bytes of the pending run.
    [[gnu::noinline]] void growText(std::size_t length);
    std::string_view pendingText() const noexcept { return {m_textBytes, m_textSize}; }
    // Ends the pending run where an element starts or ends.
    void endTextBeforeElementBoundary();
    // The name pool entry of the triple. A document repeats few names, so the entry found last
    // for a name is remembered; only a name not seen yet reaches the pool, in the same order
    // as without the cache.
    const NameEntry* internName(const std::string& uri, std::string_view localName,
                                const std::string& qName);
    // The same for a triple the reader gave a key (0: none); a key seen before skips even
    // the name comparison.
    const NameEntry* internKeyedName(std::uint64_t key, const std::string& uri,
                                     std::string_view localName, const std::string& qName);
    const NameEntry* knownName(std::uint64_t key) const noexcept;  // null: none under key
    void rememberName(std::uint64_t key, const NameEntry* entry) noexcept;

    CSAX2Parser m_reader;
    Document* m_document = nullptr;
    ContainerNode* m_parent = nullptr;
    bool m_inCDATA = false;
    bool m_namespaces = true;         // of the load running now
    bool m_whiteSpaceInElementContent = true;
    PendingText m_pending = PendingText::None;
    // The pending run's bytes: in m_textInline, or in m_textHeap once a run outgrew it. The room
    // stays for later runs and documents, so most pieces are one bounds check and a copy.
    static constexpr std::size_t kInlineTextRoom = 256;
    char* m_textBytes = m_textInline;
    std::size_t m_textSize = 0;
    std::size_t m_textRoom = kInlineTextRoom;
    std::unique_ptr<char[]> m_textHeap;
    char m_textInline[kInlineTextRoom];
    // An entry of m_document's pool with the outer bytes of its qualified name as internName
    // loads them: with the length they are all of a name of up to 16 bytes.
    struct CachedName {
        const NameEntry* entry = nullptr;
        NameBytes bytes;
    };
    std::vector<CachedName> m_names;  // by a hash of the name
    struct KeyedName {
        std::uint64_t key = 0;
        const NameEntry* entry = nullptr;
    };
    std::vector<KeyedName> m_keyedNames;  // by key
    CAttributesImpl m_copied;  // a start tag's list of another class, read into records
    // The prefix mappings reported ahead of the next start tag: the first m_declarationCount
    // entries; later ones are spares whose strings keep their capacity.
    std::vector<NamespaceDeclaration> m_declarations;
    std::size_t m_declarationCount = 0;
    // The list kept last: documents repeat the same declarations on many elements, which then
    // share it.
    Element::DeclarationList m_lastKept;
    void keepDeclarations(Element* element);
};

}  // namespace Tessel::XML

// dom/DOMImplementation.h
#pragma once

#include <cstdint>
#include <string>

#include "dom/HandleTarget.h"

namespace Tessel::XML {

class Document;
class DocumentType;

// Feature queries and documents made from nothing. Not a DOMObject: the shared instance lives
// for the whole process; private ones are created and destroyed by their owner.
class DOMImplementation : public HandleTarget {
public:
    // A private instance; it counts as live until destroyed.
    DOMImplementation();
    DOMImplementation(const DOMImplementation&) = delete;
    DOMImplementation& operator=(const DOMImplementation&) = delete;
    virtual bool hasFeature(const std::string& feature, const std::string& version) const;
    ~DOMImplementation() override;

    // A new document type without a document (new reference).
    DocumentType* createDocumentType(const std::string& qualifiedName, const std::string& publicId,
                                     const std::string& systemId);
    // A new document (new reference) with one element child, made by createElementNS when
    // namespaceURI is not empty. Takes over the caller's reference on doctype.
    Document* createDocument(const std::string& namespaceURI, const std::string& qualifiedName,
                             DocumentType* doctype, std::uint32_t namePoolSize);

    // The process-wide instance, made once on first use and never destroyed.
    static DOMImplementation& getShared();
    // Whether pointer is the shared instance or a private one that is still alive.
    static bool isLive(const void* pointer);
    static bool isShared(const void* pointer);

private:
    struct SharedTag {};
    explicit DOMImplementation(SharedTag) noexcept;

    bool m_shared;
};

}  // namespace Tessel::XML

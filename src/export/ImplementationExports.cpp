// export/ImplementationExports.cpp: the DOMImplementation interface.
#include "dom/DOMImplementation.h"
#include "dom/Document.h"
#include "dom/DocumentType.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

TESSEL_API unsigned char TESSEL_CALL hasFeature(void* implementation, const char* feature,
                                                const char* version) {
    return guarded<unsigned char>(0, [&] {
        const std::string featureCopy = copyText(feature);
        const std::string versionCopy = copyText(version);
        return flag(asImplementation(implementation)->hasFeature(featureCopy, versionCopy));
    });
}

TESSEL_API void* TESSEL_CALL createDocumentType(void* implementation, const char* qualifiedName,
                                                const char* publicId, const char* systemId) {
    return guarded<void*>(nullptr, [&] {
        const std::string qualified = copyText(qualifiedName);
        const std::string publicCopy = copyText(publicId);
        const std::string systemCopy = copyText(systemId);
        return handleOf(asImplementation(implementation)
                            ->createDocumentType(qualified, publicCopy, systemCopy));
    });
}

// A name pool needs at least one slot, and a negative size would ask for billions of them:
// both are refused before anything is made, so the caller keeps its reference on the doctype.
TESSEL_API void* TESSEL_CALL createDocument(void* implementation, const char* namespaceURI,
                                            const char* qualifiedName, void* doctype,
                                            int32_t namePoolSize) {
    return guarded<void*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string qualified = copyText(qualifiedName);
        DOMImplementation* maker = asImplementation(implementation);
        DocumentType* type = asOptionalObject<DocumentType>(doctype);
        if (namePoolSize <= 0)
            throw std::invalid_argument("name pool without slots");
        return handleOf(
            maker->createDocument(uri, qualified, type, static_cast<std::uint32_t>(namePoolSize)));
    });
}

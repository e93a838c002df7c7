// dom/DOMImplementation.cpp
#include "dom/DOMImplementation.h"

#include <mutex>
#include <set>

#include "dom/Document.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"

namespace Tessel::XML {

namespace {

// The private implementations alive now, so a handle can be recognised before it is used.
// Locked: threads that each hold documents of their own make and destroy implementations at once.
struct ImplementationRegistry {
    std::mutex lock;
    std::set<const void*> live;
};

ImplementationRegistry& liveImplementations() {
    // Never destroyed, so a late check during process exit still finds it.
    static ImplementationRegistry* const registry = new ImplementationRegistry;
    return *registry;
}

struct FeatureVersion {
    const char* feature;
    const char* version;
};

const FeatureVersion kFeatures[] = {
    {"XML", "1.0"},  {"xml", "1.0"},    {"Xml", "1.0"},
    {"Core", "2.0"}, {"Events", "2.0"}, {"MutationEvents", "2.0"},
};

}  // namespace

DOMImplementation::DOMImplementation() : HandleTarget(kImplementationHandle), m_shared(false) {
    ImplementationRegistry& registry = liveImplementations();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.live.insert(this);
}

DOMImplementation::DOMImplementation(SharedTag) noexcept
    : HandleTarget(kImplementationHandle), m_shared(true) {}

DOMImplementation::~DOMImplementation() {
    if (!m_shared) {
        ImplementationRegistry& registry = liveImplementations();
        const std::lock_guard<std::mutex> guard(registry.lock);
        registry.live.erase(this);
    }
}

DOMImplementation& DOMImplementation::getShared() {
    // Made once, also when first asked for from two threads; never destroyed, so a document
    // can hand it out at any time.
    static DOMImplementation* const shared = new DOMImplementation(SharedTag{});
    return *shared;
}

bool DOMImplementation::isShared(const void* pointer) { return pointer == &getShared(); }

bool DOMImplementation::isLive(const void* pointer) {
    if (pointer == nullptr)
        return false;
    if (isShared(pointer))
        return true;
    ImplementationRegistry& registry = liveImplementations();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return registry.live.count(pointer) != 0;
}

bool DOMImplementation::hasFeature(const std::string& feature, const std::string& version) const {
    for (const FeatureVersion& f : kFeatures) {
        if (feature == f.feature && version == f.version)
            return true;
    }
    return false;
}

DocumentType* DOMImplementation::createDocumentType(const std::string& qualifiedName,
                                                    const std::string& publicId,
                                                    const std::string& systemId) {
    return new DocumentType(nullptr, qualifiedName, publicId, systemId);
}

Document* DOMImplementation::createDocument(const std::string& namespaceURI,
                                            const std::string& qualifiedName, DocumentType* doctype,
                                            std::uint32_t namePoolSize) {
    Document* document = new Document(doctype, namePoolSize);
    struct Guard {
        Document* document;
        ~Guard() {
            if (document != nullptr) {
                // A failed call leaves the document type with the caller, as before the call.
                document->giveBackDoctype();
                document->release();
            }
        }
    } guard{document};
    Element* root = namespaceURI.empty() ? document->createElement(qualifiedName)
                                         : document->createElementNS(namespaceURI, qualifiedName);
    struct Release {
        Element* root;
        ~Release() { root->release(); }
    } release{root};
    document->appendChild(root);
    guard.document = nullptr;
    return document;
}

}  // namespace Tessel::XML

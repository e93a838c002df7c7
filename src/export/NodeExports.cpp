// export/NodeExports.cpp: the Node interface.
#include "dom/ChildNodeList.h"
#include "dom/ContainerNode.h"
#include "dom/Document.h"
#include "dom/NamedNodeMap.h"
#include "dom/Node.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

TESSEL_API const char* TESSEL_CALL getNodeName(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr)
        return nullptr;
    // The two kinds a loaded tree is mostly made of answer without a virtual call.
    switch (object->nodeTypeTag()) {
    case ELEMENT_NODE:
        return static_cast<Element*>(object)->Element::getNodeName().c_str();
    case TEXT_NODE:
        return static_cast<Text*>(object)->Text::getNodeName().c_str();
    default:
        return guarded<const char*>(nullptr, [&] { return object->getNodeName().c_str(); });
    }
}

TESSEL_API const char* TESSEL_CALL getNodeValue(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr)
        return nullptr;
    return guarded<const char*>(nullptr, [&] {
        // Character data is read where it lies, which may be the document's arena.
        const std::uint8_t tag = object->nodeTypeTag();
        switch (tag != 0 ? tag : object->getNodeType()) {
        case TEXT_NODE:
        case CDATA_SECTION_NODE:
        case COMMENT_NODE:
            return static_cast<CharacterData*>(object)->dataText();
        default:
            return object->getNodeValue().c_str();
        }
    });
}

TESSEL_API unsigned char TESSEL_CALL setNodeValue(void* node, const char* value) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(value);
        asObject<Node>(node)->setNodeValue(copy);
        return flag(true);
    });
}

TESSEL_API uint32_t TESSEL_CALL getNodeType(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr)
        return 0;
    if (const std::uint8_t tag = object->nodeTypeTag(); tag != 0) {
        assert(tag == object->getNodeType());
        return tag;
    }
    return guarded<uint32_t>(0, [&] { return uint32_t{object->getNodeType()}; });
}

// The links of the walks are read as SimpleNode keeps them, with no virtual call: only an
// attribute answers otherwise (no parent), and only a container has children.
TESSEL_API void* TESSEL_CALL getParentNode(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr || (object->handleKinds() & kAttrHandle) != 0)
        return nullptr;
    return handleOf(object->parentLink());
}

TESSEL_API void* TESSEL_CALL getChildNodes(void* node) {
    return guarded<void*>(nullptr, [&] { return handleOf(asObject<Node>(node)->getChildNodes()); });
}

TESSEL_API void* TESSEL_CALL getFirstChild(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr || (object->handleKinds() & kContainerHandle) == 0)
        return nullptr;
    return handleOf(static_cast<ContainerNode*>(object)->firstLink());
}

TESSEL_API void* TESSEL_CALL getLastChild(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr || (object->handleKinds() & kContainerHandle) == 0)
        return nullptr;
    return handleOf(static_cast<ContainerNode*>(object)->lastLink());
}

TESSEL_API void* TESSEL_CALL getPreviousSibling(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr)
        return nullptr;
    // An attribute answers through its own class; every other kind as SimpleNode does.
    if ((object->handleKinds() & kAttrHandle) != 0)
        return handleOf(object->getPreviousSibling());
    return handleOf(object->SimpleNode::getPreviousSibling());
}

TESSEL_API void* TESSEL_CALL getNextSibling(void* node) {
    SimpleNode* object = nodeOrNull(node);
    return object != nullptr ? handleOf(object->nextLink()) : nullptr;
}

TESSEL_API void* TESSEL_CALL getAttributes(void* node) {
    return guarded<void*>(nullptr, [&] { return handleOf(asObject<Node>(node)->getAttributes()); });
}

TESSEL_API void* TESSEL_CALL getOwnerDocument(void* node) {
    SimpleNode* object = nodeOrNull(node);
    return object != nullptr ? handleOf(object->ownerLink()) : nullptr;
}

TESSEL_API void* TESSEL_CALL insertBefore(void* node, void* newChild, void* refChild) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(asObject<Node>(node)->insertBefore(asObject<Node>(newChild),
                                                           asOptionalObject<Node>(refChild)));
    });
}

TESSEL_API void* TESSEL_CALL replaceChild(void* node, void* newChild, void* oldChild) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(
            asObject<Node>(node)->replaceChild(asObject<Node>(newChild), asObject<Node>(oldChild)));
    });
}

TESSEL_API void* TESSEL_CALL removeChild(void* node, void* oldChild) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(asObject<Node>(node)->removeChild(asObject<Node>(oldChild)));
    });
}

TESSEL_API void* TESSEL_CALL appendChild(void* node, void* newChild) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(asObject<Node>(node)->appendChild(asObject<Node>(newChild)));
    });
}

TESSEL_API unsigned char TESSEL_CALL hasChildNodes(void* node) {
    SimpleNode* object = nodeOrNull(node);
    if (object == nullptr || (object->handleKinds() & kContainerHandle) == 0)
        return 0;
    return flag(static_cast<ContainerNode*>(object)->firstLink() != nullptr);
}

TESSEL_API void* TESSEL_CALL cloneNode(void* node, int32_t deep) {
    return guarded<void*>(nullptr,
                          [&] { return handleOf(asObject<Node>(node)->cloneNode(lowByte(deep))); });
}

TESSEL_API unsigned char TESSEL_CALL normalize(void* node) {
    return guarded<unsigned char>(0, [&] {
        asObject<Node>(node)->normalize();
        return flag(true);
    });
}

TESSEL_API unsigned char TESSEL_CALL isSupported(void* node, const char* feature,
                                                 const char* version) {
    return guarded<unsigned char>(0, [&] {
        const std::string featureCopy = copyText(feature);
        const std::string versionCopy = copyText(version);
        return flag(asObject<Node>(node)->isSupported(featureCopy, versionCopy));
    });
}

TESSEL_API const char* TESSEL_CALL getNamespaceURI(void* node) {
    return guarded<const char*>(nullptr,
                                [&] { return asObject<Node>(node)->getNamespaceURI().c_str(); });
}

TESSEL_API const char* TESSEL_CALL getPrefix(void* node) {
    std::string* const kept = resultText<ResultText::prefix>();
    if (kept == nullptr)
        return nullptr;
    std::string& result = *kept;
    return guarded<const char*>(nullptr, [&] {
        std::string fresh = asObject<Node>(node)->getPrefix();
        result.swap(fresh);  // only a successful call replaces the old text
        return result.c_str();
    });
}

TESSEL_API const char* TESSEL_CALL getLocalName(void* node) {
    return guarded<const char*>(nullptr,
                                [&] { return asObject<Node>(node)->getLocalName().c_str(); });
}

TESSEL_API unsigned char TESSEL_CALL hasAttributes(void* node) {
    return guarded<unsigned char>(0, [&] { return flag(asObject<Node>(node)->hasAttributes()); });
}

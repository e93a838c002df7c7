// export/ListExports.cpp: the NodeList and NamedNodeMap interfaces.
#include "dom/NamedNodeMap.h"
#include "dom/Node.h"
#include "dom/NodeList.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

namespace {

// A negative index reaches the operation as a huge unsigned one, past every end.
std::uint32_t indexOf(int32_t index) noexcept { return static_cast<std::uint32_t>(index); }

}  // namespace

TESSEL_API void* TESSEL_CALL item(void* nodeList, int32_t index) {
    NodeList* list = nodeListOrNull(nodeList);
    if (list == nullptr)
        return nullptr;
    // The list of a node's children, the one most walked, is called without a virtual call.
    return guarded<void*>(nullptr, [&] {
        if ((list->handleKinds() & kChildNodeListHandle) != 0)
            return handleOf(static_cast<ChildNodeList*>(list)->item(indexOf(index)));
        return handleOf(list->item(indexOf(index)));
    });
}

TESSEL_API int32_t TESSEL_CALL getLength2(void* nodeList) {
    NodeList* list = nodeListOrNull(nodeList);
    if (list == nullptr)
        return 0;
    return guarded<int32_t>(0, [&] {
        if ((list->handleKinds() & kChildNodeListHandle) != 0)
            return static_cast<int32_t>(static_cast<ChildNodeList*>(list)->getLength());
        return static_cast<int32_t>(list->getLength());
    });
}

TESSEL_API void* TESSEL_CALL getNamedItem(void* namedMap, const char* name) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(name);
        return handleOf(asObject<NamedNodeMap>(namedMap)->getNamedItem(copy));
    });
}

TESSEL_API void* TESSEL_CALL setNamedItem(void* namedMap, void* node) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(asObject<NamedNodeMap>(namedMap)->setNamedItem(asObject<Node>(node)));
    });
}

TESSEL_API void* TESSEL_CALL removeNamedItem(void* namedMap, const char* name) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(name);
        return handleOf(asObject<NamedNodeMap>(namedMap)->removeNamedItem(copy));
    });
}

TESSEL_API void* TESSEL_CALL item2(void* namedMap, int32_t index) {
    NamedNodeMap* map = namedMapOrNull(namedMap);
    if (map == nullptr)
        return nullptr;
    return guarded<void*>(nullptr, [&] { return handleOf(map->item(indexOf(index))); });
}

TESSEL_API int32_t TESSEL_CALL getLength3(void* namedMap) {
    NamedNodeMap* map = namedMapOrNull(namedMap);
    if (map == nullptr)
        return 0;
    return guarded<int32_t>(0, [&] { return static_cast<int32_t>(map->getLength()); });
}

TESSEL_API void* TESSEL_CALL getNamedItemNS(void* namedMap, const char* namespaceURI,
                                            const char* localName) {
    return guarded<void*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string local = copyText(localName);
        return handleOf(asObject<NamedNodeMap>(namedMap)->getNamedItemNS(uri, local));
    });
}

TESSEL_API void* TESSEL_CALL setNamedItemNS(void* namedMap, void* node) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(asObject<NamedNodeMap>(namedMap)->setNamedItemNS(asObject<Node>(node)));
    });
}

TESSEL_API void* TESSEL_CALL removeNamedItemNS(void* namedMap, const char* namespaceURI,
                                               const char* localName) {
    return guarded<void*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string local = copyText(localName);
        return handleOf(asObject<NamedNodeMap>(namedMap)->removeNamedItemNS(uri, local));
    });
}

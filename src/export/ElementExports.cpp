// export/ElementExports.cpp: the Element and Attr interfaces.
#include "dom/Attr.h"
#include "dom/Element.h"
#include "dom/NodeList.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

// The pointer refers to text held outside this function, so the host must copy what it wants to
// keep beyond the element's life.
TESSEL_API const char* TESSEL_CALL getTagName(void* element) {
    return guarded<const char*>(nullptr,
                                [&] { return asObject<Element>(element)->getTagName().c_str(); });
}

TESSEL_API const char* TESSEL_CALL getAttribute(void* element, const char* name) {
    return guarded<const char*>(nullptr, [&] {
        // This local copy is destroyed on return, so the pointer handed back must come from a
        // string that lasts, never from the copied name.
        const std::string copy = copyText(name);
        return asObject<Element>(element)->getAttribute(copy).c_str();
    });
}

// Both texts are copied before the element changes, so the value may be a pointer that
// getAttribute returned for this same attribute.
TESSEL_API unsigned char TESSEL_CALL setAttribute(void* element, const char* name,
                                                  const char* value) {
    return guarded<unsigned char>(0, [&] {
        const std::string nameCopy = copyText(name);
        const std::string valueCopy = copyText(value);
        asObject<Element>(element)->setAttribute(nameCopy, valueCopy);
        return flag(true);
    });
}

TESSEL_API unsigned char TESSEL_CALL removeAttribute(void* element, const char* name) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(name);
        asObject<Element>(element)->removeAttribute(copy);
        // This reports that the call finished without an exception. It does not say whether the
        // attribute was there before; hasAttribute answers that.
        return flag(true);
    });
}

// The handle stands for the attribute node itself, so a change made through setValue shows up on
// the element.
TESSEL_API void* TESSEL_CALL getAttributeNode(void* element, const char* name) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(name);
        return handleOf(asObject<Element>(element)->getAttributeNode(copy));
    });
}

TESSEL_API void* TESSEL_CALL setAttributeNode(void* element, void* attribute) {
    return guarded<void*>(nullptr, [&] {
        // Both handles are resolved before the element is changed, so a bad attribute handle
        // leaves it untouched. The result is the attribute that was replaced; there is none when
        // the name was new, so a null result alone does not prove failure.
        return handleOf(asObject<Element>(element)->setAttributeNode(asObject<Attr>(attribute)));
    });
}

// The attribute is chosen by its node, not by name, and must belong to this element. The removed
// node is returned, so the host can still use it.
TESSEL_API void* TESSEL_CALL removeAttributeNode(void* element, void* attribute) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(asObject<Element>(element)->removeAttributeNode(asObject<Attr>(attribute)));
    });
}

// The search covers the descendants, not the element itself: asking an "item" element for "item"
// lists only those nested inside it.
TESSEL_API void* TESSEL_CALL getElementsByTagName(void* element, const char* name) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(name);
        return handleOf(asObject<Element>(element)->getElementsByTagName(copy));
    });
}

// The attribute is looked up by namespace and local name, so its prefix plays no part.
TESSEL_API const char* TESSEL_CALL getAttributeNS(void* element, const char* namespaceURI,
                                                  const char* localName) {
    return guarded<const char*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string local = copyText(localName);
        return asObject<Element>(element)->getAttributeNS(uri, local).c_str();
    });
}

// Setting takes the name with its prefix, while the lookups take only the local part: a value set
// as "x:lang" is read back with "lang" and the same namespace.
TESSEL_API unsigned char TESSEL_CALL setAttributeNS(void* element, const char* namespaceURI,
                                                    const char* qualifiedName, const char* value) {
    return guarded<unsigned char>(0, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string qualified = copyText(qualifiedName);
        const std::string valueCopy = copyText(value);
        asObject<Element>(element)->setAttributeNS(uri, qualified, valueCopy);
        return flag(true);
    });
}

// The local name is expected here, without the prefix that setAttributeNS accepts.
TESSEL_API unsigned char TESSEL_CALL removeAttributeNS(void* element, const char* namespaceURI,
                                                       const char* localName) {
    return guarded<unsigned char>(0, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string local = copyText(localName);
        asObject<Element>(element)->removeAttributeNS(uri, local);
        return flag(true);
    });
}

TESSEL_API void* TESSEL_CALL getAttributeNodeNS(void* element, const char* namespaceURI,
                                                const char* localName) {
    return guarded<void*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string local = copyText(localName);
        return handleOf(asObject<Element>(element)->getAttributeNodeNS(uri, local));
    });
}

// Unlike setAttributeNode, which goes by the node's name, this replaces the attribute with the
// same namespace and local name, even if its prefix differs.
TESSEL_API void* TESSEL_CALL setAttributeNodeNS(void* element, void* attribute) {
    return guarded<void*>(nullptr, [&] {
        return handleOf(asObject<Element>(element)->setAttributeNodeNS(asObject<Attr>(attribute)));
    });
}

TESSEL_API unsigned char TESSEL_CALL hasAttribute(void* element, const char* name) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(name);
        // The flag carries the answer itself, not just success as in the setters. A result of 0
        // therefore means either that the attribute is absent or that the call failed.
        return flag(asObject<Element>(element)->hasAttribute(copy));
    });
}

// As with hasAttribute, 0 covers both absence and failure.
TESSEL_API unsigned char TESSEL_CALL hasAttributeNS(void* element, const char* namespaceURI,
                                                    const char* localName) {
    return guarded<unsigned char>(0, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string local = copyText(localName);
        return flag(asObject<Element>(element)->hasAttributeNS(uri, local));
    });
}

TESSEL_API const char* TESSEL_CALL getName(void* attribute) {
    return guarded<const char*>(nullptr,
                                [&] { return asObject<Attr>(attribute)->getName().c_str(); });
}

// The flag tells whether the value was given explicitly; 0 is also the failure result.
TESSEL_API unsigned char TESSEL_CALL getSpecified(void* attribute) {
    return guarded<unsigned char>(0,
                                  [&] { return flag(asObject<Attr>(attribute)->getSpecified()); });
}

// The text may be replaced by a later setValue on the same attribute, so the host should read or
// copy it before then.
TESSEL_API const char* TESSEL_CALL getValue(void* attribute) {
    return guarded<const char*>(nullptr,
                                [&] { return asObject<Attr>(attribute)->getValue().c_str(); });
}

TESSEL_API unsigned char TESSEL_CALL setValue(void* attribute, const char* value) {
    return guarded<unsigned char>(0, [&] {
        // Copying first lets the host pass back the pointer it got from getValue for this
        // attribute.
        const std::string copy = copyText(value);
        asObject<Attr>(attribute)->setValue(copy);
        return flag(true);
    });
}

// An attribute that is not attached has no owner, for example one fresh from createAttribute or
// one taken off by removeAttributeNode.
TESSEL_API void* TESSEL_CALL getOwnerElement(void* attribute) {
    return guarded<void*>(nullptr,
                          [&] { return handleOf(asObject<Attr>(attribute)->getOwnerElement()); });
}

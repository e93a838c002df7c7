// export/DocumentExports.cpp: the Document interface.
#include "dom/Attr.h"
#include "dom/CDATASection.h"
#include "dom/Comment.h"
#include "dom/Document.h"
#include "dom/DocumentFragment.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/EntityReference.h"
#include "dom/NodeList.h"
#include "dom/ProcessingInstruction.h"
#include "dom/Text.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

// The document type is a node, so it goes out through handleOf. A document may have none, which
// DOMWriter::write also allows for before it sets the DOCTYPE line.
TESSEL_API void* TESSEL_CALL getDoctype(void* document) {
    return guarded<void*>(nullptr,
                          [&] { return handleOf(asObject<Document>(document)->getDoctype()); });
}

TESSEL_API void* TESSEL_CALL getImplementation(void* document) {
    return guarded<void*>(nullptr, [&] {
        // The implementation object is handed out as its plain address, while the other functions
        // here pass their results through handleOf.
        return static_cast<void*>(asObject<Document>(document)->getImplementation());
    });
}

TESSEL_API void* TESSEL_CALL getDocumentElement(void* document) {
    return guarded<void*>(
        nullptr, [&] { return handleOf(asObject<Document>(document)->getDocumentElement()); });
}

// The new element belongs to this document but is not yet part of its tree; the caller has to
// insert it. The same holds for the other nodes created here.
TESSEL_API void* TESSEL_CALL createElement(void* document, const char* tagName) {
    return guarded<void*>(nullptr, [&] {
        // The copy is a named local, so it stays alive for the whole call into the document,
        // whatever the host does with its own buffer.
        const std::string copy = copyText(tagName);
        return handleOf(asObject<Document>(document)->createElement(copy));
    });
}

TESSEL_API void* TESSEL_CALL createDocumentFragment(void* document) {
    return guarded<void*>(
        nullptr, [&] { return handleOf(asObject<Document>(document)->createDocumentFragment()); });
}

// The data is plain text and is not parsed: "a<b" makes one node of three characters, not the
// start of an element.
TESSEL_API void* TESSEL_CALL createTextNode(void* document, const char* data) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(data);
        return handleOf(asObject<Document>(document)->createTextNode(copy));
    });
}

TESSEL_API void* TESSEL_CALL createComment(void* document, const char* data) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(data);
        return handleOf(asObject<Document>(document)->createComment(copy));
    });
}

// The result keeps its own node type, which is why DOMWriter puts startCDATA and endCDATA around
// its text and does not write it as ordinary characters.
TESSEL_API void* TESSEL_CALL createCDATASection(void* document, const char* data) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(data);
        return handleOf(asObject<Document>(document)->createCDATASection(copy));
    });
}

// The target names the instruction and the data is the rest of it, so target "sort" with data
// "asc" are stored apart. Both are copied before the document is used.
TESSEL_API void* TESSEL_CALL createProcessingInstruction(void* document, const char* target,
                                                         const char* data) {
    return guarded<void*>(nullptr, [&] {
        const std::string targetCopy = copyText(target);
        const std::string dataCopy = copyText(data);
        return handleOf(
            asObject<Document>(document)->createProcessingInstruction(targetCopy, dataCopy));
    });
}

// The attribute starts without an owner element. setAttributeNode or setAttributeNodeNS attaches
// it.
TESSEL_API void* TESSEL_CALL createAttribute(void* document, const char* name) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(name);
        return handleOf(asObject<Document>(document)->createAttribute(copy));
    });
}

// DOMWriter writes nothing for an entity reference and does not go into its children, so such a
// node leaves no trace in the output.
TESSEL_API void* TESSEL_CALL createEntityReference(void* document, const char* name) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(name);
        return handleOf(asObject<Document>(document)->createEntityReference(copy));
    });
}

// The element version has the same parameter types, so this one needs a name of its own. It
// searches the whole document, while the other looks only below the given element.
TESSEL_API void* TESSEL_CALL getElementsByTagName2(void* document, const char* name) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(name);
        return handleOf(asObject<Document>(document)->getElementsByTagName(copy));
    });
}

TESSEL_API void* TESSEL_CALL importNode(void* document, void* node, int32_t deep) {
    return guarded<void*>(nullptr, [&] {
        // Only the low byte of deep counts: 256 has a low byte of 0 and asks for the node alone,
        // while 257 has 1 and asks for its subtree too. The source node stays where it is and the
        // result is a copy owned by this document.
        return handleOf(
            asObject<Document>(document)->importNode(asObject<Node>(node), lowByte(deep)));
    });
}

// The namespace comes first, then the name with its prefix: "urn:a" and "p:item" make an element
// whose local name is "item". The prefix is not passed separately.
TESSEL_API void* TESSEL_CALL createElementNS(void* document, const char* namespaceURI,
                                             const char* qualifiedName) {
    return guarded<void*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string qualified = copyText(qualifiedName);
        return handleOf(asObject<Document>(document)->createElementNS(uri, qualified));
    });
}

// The order of the two names is the same as for elements. Swapping them would still compile, since
// both are plain text pointers.
TESSEL_API void* TESSEL_CALL createAttributeNS(void* document, const char* namespaceURI,
                                               const char* qualifiedName) {
    return guarded<void*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string qualified = copyText(qualifiedName);
        return handleOf(asObject<Document>(document)->createAttributeNS(uri, qualified));
    });
}

// The search takes the local name without a prefix, so an element created as "p:item" is found
// with "item" and its namespace, whatever prefix it carries.
TESSEL_API void* TESSEL_CALL getElementsByTagNameNS(void* document, const char* namespaceURI,
                                                    const char* localName) {
    return guarded<void*>(nullptr, [&] {
        const std::string uri = copyText(namespaceURI);
        const std::string local = copyText(localName);
        return handleOf(asObject<Document>(document)->getElementsByTagNameNS(uri, local));
    });
}

// This gives a single element, not a list as the two tag name searches do.
TESSEL_API void* TESSEL_CALL getElementById(void* document, const char* elementId) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(elementId);
        return handleOf(asObject<Document>(document)->getElementById(copy));
    });
}

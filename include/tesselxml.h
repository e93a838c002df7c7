/* tesselxml.h: the flat C interface of libtesselxml.
 *
 * Handles are opaque object addresses. Texts are NUL-terminated bytes, stored and returned as
 * given. A failing call returns its failure value (null, 0 or false) and reports nothing else.
 * "Borrowed" results carry no reference for the caller; "new" ones carry one, ended by release;
 * "removed" ones are borrowed and kept alive by their document until it is destroyed. Booleans
 * are one byte; read it as 0 or 1.
 */
#ifndef TESSELXML_H
#define TESSELXML_H

#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define TESSEL_CALL __stdcall
#else
#define TESSEL_CALL
#endif

#ifndef TESSEL_API
#if defined(_WIN32)
/* Hosts import; the DLL's own build defines TESSEL_API empty. Imported declarations give every
 * export one address, so duplicate and addRef compare equal. */
#define TESSEL_API __declspec(dllimport)
#else
#define TESSEL_API __attribute__((visibility("default")))
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The host's streaming callbacks: entry k of the table receives the callback object first,
 * then that entry's texts (UTF-8, valid only during the call). */
typedef void(TESSEL_CALL* TesselCallback0)(void* callbackObject);
typedef void(TESSEL_CALL* TesselCallback1)(void* callbackObject, const char* a);
typedef void(TESSEL_CALL* TesselCallback2)(void* callbackObject, const char* a, const char* b);
typedef void(TESSEL_CALL* TesselCallback3)(void* callbackObject, const char* a, const char* b,
                                           const char* c);
typedef void(TESSEL_CALL* TesselCallback4)(void* callbackObject, const char* a, const char* b,
                                           const char* c, const char* d);

/* The 23 entries, in their fixed order. */
typedef struct CSAXCallbackTable {
    TesselCallback2 setDocumentLocator; /* publicId, systemId */
    TesselCallback3 notationDecl;       /* name, publicId, systemId ("(null)" when absent) */
    TesselCallback4 unparsedEntityDecl; /* name, publicId ("(null)" when absent), systemId,
                                           notationName */
    TesselCallback0 startDocument;
    TesselCallback0 endDocument;
    TesselCallback1 startElement;          /* name: namespace URI and local name run together */
    TesselCallback3 attribute;             /* name, type ("CDATA"), value */
    TesselCallback1 endElement;            /* name */
    TesselCallback1 characters;            /* text */
    TesselCallback1 ignorableWhitespace;   /* text */
    TesselCallback2 processingInstruction; /* target, data */
    TesselCallback1 warning;               /* message */
    TesselCallback1 error;                 /* message */
    TesselCallback1 fatalError;            /* message */
    TesselCallback3 startDTD;              /* name, publicId, systemId */
    TesselCallback0 endDTD;
    TesselCallback1 startEntity; /* name */
    TesselCallback1 endEntity;   /* name */
    TesselCallback0 startCDATA;
    TesselCallback0 endCDATA;
    TesselCallback1 comment;            /* text */
    TesselCallback2 startPrefixMapping; /* prefix, uri */
    TesselCallback1 endPrefixMapping;   /* prefix */
} CSAXCallbackTable;

/* The host's callback object: the table first, then whatever the host keeps beside it. */
typedef struct CSAXCallbacks {
    const CSAXCallbackTable* table;
} CSAXCallbacks;

/* ---- Objects and reference counts ---- */

/* Makes a private implementation object. Ended by DestroyDOMImplementation. Fails: null. */
TESSEL_API void* TESSEL_CALL CreateDOMImplementation(void);
/* Destroys a private implementation (also a writer); ignores the shared one and unknown handles. */
TESSEL_API void TESSEL_CALL DestroyDOMImplementation(void* implementation);
/* Adds one to the object's reference count. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL addRef(void* object);
/* The same function as addRef. */
TESSEL_API unsigned char TESSEL_CALL duplicate(void* object);
/* Drops one reference; destroys the object at zero. Fails: false (destruction raised). */
TESSEL_API unsigned char TESSEL_CALL release(void* object);
/* The object's current reference count. Fails: 0. */
TESSEL_API int32_t TESSEL_CALL countReferences(void* object);

/* ---- Loading, implementation and writing ---- */

/* Loading and streaming read the external parsed entities a document references as files. A
 * relative system identifier is taken in the folder of the document's file (from the current
 * directory for XML text); absolute ones and those starting with a backslash as they are.
 * TESSELXML_EXTERNAL_ENTITIES, read from the environment at the start of every load and
 * stream, decides which files may be read: "all" (the default, also when unset or empty) any
 * regular file; "local" only regular files in the document's folder or below it, judged by the
 * real path of the opened file, never through an absolute identifier, and none for XML text;
 * "none" no file at all. An entity refused or not readable fails the document like expat's
 * error 21 ("Error in processing external entity reference"); any other value of the variable
 * fails every load. A load reads each file once and stops at 10000 entity readings or 1 MiB of
 * entity text. */

/* Loads a document from a file, with namePoolSize (>= 1) slots for names. New. Fails: null. */
TESSEL_API void* TESSEL_CALL CreateDocument(const char* fileName, int32_t namePoolSize);
/* Loads a document from XML text, with namePoolSize (>= 1) slots for names. New. Fails: null. */
TESSEL_API void* TESSEL_CALL CreateDocument2(const char* xmlText, int32_t namePoolSize);
/* Whether the implementation supports the feature and version. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL hasFeature(void* implementation, const char* feature,
                                                const char* version);
/* Makes a document type owned by no document yet. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createDocumentType(void* implementation, const char* qualifiedName,
                                                const char* publicId, const char* systemId);
/* Makes a document with one root element; takes over the reference on doctype (null, or one
 * no document has adopted), and namePoolSize (>= 1) slots for names. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createDocument(void* implementation, const char* namespaceURI,
                                            const char* qualifiedName, void* doctype,
                                            int32_t namePoolSize);
/* Makes a writer settings object. Ended by DestroyDOMWriter. Fails: null. */
TESSEL_API void* TESSEL_CALL CreateDOMWriter(void);
/* The same function as DestroyDOMImplementation: destroys a writer; ignores unknown handles. */
TESSEL_API void TESSEL_CALL DestroyDOMWriter(void* writer);
/* Stores the low 16 bits as the format word (2: no declaration, 4: indent). Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setFormat(void* writer, int32_t format);
/* Stores the new line: "", "CR", "LF" or "CR-LF". Fails: false, setting unchanged. */
TESSEL_API unsigned char TESSEL_CALL setNewLine(void* writer, const char* newLine);
/* Stores the encoding name; the ISO-8859-1 flag keeps its value. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setEncoding(void* writer, const char* encoding);
/* Stores the encoding name and whether the tree holds ISO-8859-1 (low byte). Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setEncoding2(void* writer, const char* encoding,
                                                  int32_t isoFlag);
/* Writes the node as XML. This export's own buffer, kept until its next call; UTF-16 output
 * holds zero bytes, so it is read whole only from writeNode2's file. Fails: null. */
TESSEL_API const char* TESSEL_CALL writeNode(void* writer, void* node);
/* Writes the node as XML to the file, created or emptied first. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL writeNode2(void* writer, const char* fileName, void* node);
/* Streams a file through the host's callbacks. Fails: false (no callback for a missing file). */
TESSEL_API unsigned char TESSEL_CALL XMLFileToSAX(const char* fileName, void* callbacks);
/* Streams XML text through the host's callbacks. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL XMLStringToSAX(const char* xmlText, void* callbacks);

/* ---- Node ---- */

/* The node's name. Owned by the node or its document. Fails: null. */
TESSEL_API const char* TESSEL_CALL getNodeName(void* node);
/* The node's value, empty for kinds without one. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getNodeValue(void* node);
/* Sets the node's value. Fails: false (kinds without a value). */
TESSEL_API unsigned char TESSEL_CALL setNodeValue(void* node, const char* value);
/* The node type code (1 element ... 12 notation). Fails: 0. */
TESSEL_API uint32_t TESSEL_CALL getNodeType(void* node);
/* The parent, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getParentNode(void* node);
/* A new live list of the node's children (empty for leaves). New. Fails: null. */
TESSEL_API void* TESSEL_CALL getChildNodes(void* node);
/* The first child, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getFirstChild(void* node);
/* The last child, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getLastChild(void* node);
/* The previous sibling, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getPreviousSibling(void* node);
/* The next sibling, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getNextSibling(void* node);
/* A new live map of an element's attributes; null for other kinds. New. Fails: null. */
TESSEL_API void* TESSEL_CALL getAttributes(void* node);
/* The owner document (null for a document). Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getOwnerDocument(void* node);
/* Inserts newChild before refChild (null appends). Returns newChild, borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL insertBefore(void* node, void* newChild, void* refChild);
/* Puts newChild in oldChild's place. Returns oldChild, removed. Fails: null. */
TESSEL_API void* TESSEL_CALL replaceChild(void* node, void* newChild, void* oldChild);
/* Takes oldChild out of the node's children. Returns it, removed. Fails: null. */
TESSEL_API void* TESSEL_CALL removeChild(void* node, void* oldChild);
/* Appends newChild. Returns newChild, borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL appendChild(void* node, void* newChild);
/* Whether the node has children. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL hasChildNodes(void* node);
/* Copies the node; its subtree too when the low byte of deep is nonzero. New. Fails: null. */
TESSEL_API void* TESSEL_CALL cloneNode(void* node, int32_t deep);
/* Merges adjacent text nodes below an element. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL normalize(void* node);
/* Whether the feature and version are supported. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL isSupported(void* node, const char* feature,
                                                 const char* version);
/* The namespace URI, empty when there is none. Owned by the document. Fails: null. */
TESSEL_API const char* TESSEL_CALL getNamespaceURI(void* node);
/* The prefix of the node's name. This export's own buffer, kept until its next call. Fails: null.
 */
TESSEL_API const char* TESSEL_CALL getPrefix(void* node);
/* The local name, empty for names made without a namespace. Owned by the document. Fails: null. */
TESSEL_API const char* TESSEL_CALL getLocalName(void* node);
/* Whether the node is an element with attributes. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL hasAttributes(void* node);

/* ---- NodeList and NamedNodeMap ---- */

/* The list's member at index, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL item(void* nodeList, int32_t index);
/* The number of nodes in the list. Fails: 0. */
TESSEL_API int32_t TESSEL_CALL getLength2(void* nodeList);
/* The map's member of that name, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getNamedItem(void* namedMap, const char* name);
/* Adds the node by its name. Returns the node it replaced or null, removed. Fails: null. */
TESSEL_API void* TESSEL_CALL setNamedItem(void* namedMap, void* node);
/* Removes the member of that name. Returns it, removed. Fails: null. */
TESSEL_API void* TESSEL_CALL removeNamedItem(void* namedMap, const char* name);
/* The map's member at index, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL item2(void* namedMap, int32_t index);
/* The number of members of the map. Fails: 0. */
TESSEL_API int32_t TESSEL_CALL getLength3(void* namedMap);
/* The member with that namespace URI and local name, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getNamedItemNS(void* namedMap, const char* namespaceURI,
                                            const char* localName);
/* Adds the node by namespace URI and local name. Returns the one replaced or null, removed.
 * Fails: null. */
TESSEL_API void* TESSEL_CALL setNamedItemNS(void* namedMap, void* node);
/* Removes the member with that namespace URI and local name. Returns it, removed. Fails: null. */
TESSEL_API void* TESSEL_CALL removeNamedItemNS(void* namedMap, const char* namespaceURI,
                                               const char* localName);

/* ---- Element and Attr ---- */

/* The element's qualified name. Owned by the document. Fails: null. */
TESSEL_API const char* TESSEL_CALL getTagName(void* element);
/* The attribute's value, empty when missing. Owned by the attribute. Fails: null. */
TESSEL_API const char* TESSEL_CALL getAttribute(void* element, const char* name);
/* Sets the attribute, adding it when missing. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setAttribute(void* element, const char* name,
                                                  const char* value);
/* Removes the attribute of that name. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL removeAttribute(void* element, const char* name);
/* The attribute node of that name, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getAttributeNode(void* element, const char* name);
/* Adds the attribute node. Returns the one it replaced or null, removed. Fails: null. */
TESSEL_API void* TESSEL_CALL setAttributeNode(void* element, void* attribute);
/* Removes the attribute node. Returns it, removed. Fails: null. */
TESSEL_API void* TESSEL_CALL removeAttributeNode(void* element, void* attribute);
/* A new live list of the descendant elements of that name ("*": all). New. Fails: null. */
TESSEL_API void* TESSEL_CALL getElementsByTagName(void* element, const char* name);
/* The value of the attribute with that namespace URI and local name, empty when missing.
 * Owned by the attribute. Fails: null. */
TESSEL_API const char* TESSEL_CALL getAttributeNS(void* element, const char* namespaceURI,
                                                  const char* localName);
/* Sets the attribute with that namespace URI and qualified name. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setAttributeNS(void* element, const char* namespaceURI,
                                                    const char* qualifiedName, const char* value);
/* Removes the attribute with that namespace URI and local name. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL removeAttributeNS(void* element, const char* namespaceURI,
                                                       const char* localName);
/* The attribute node with that namespace URI and local name, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getAttributeNodeNS(void* element, const char* namespaceURI,
                                                const char* localName);
/* Adds the attribute node by namespace. Returns the one it replaced or null, removed.
 * Fails: null. */
TESSEL_API void* TESSEL_CALL setAttributeNodeNS(void* element, void* attribute);
/* Whether the element has an attribute of that name. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL hasAttribute(void* element, const char* name);
/* Whether the element has an attribute with that namespace URI and local name. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL hasAttributeNS(void* element, const char* namespaceURI,
                                                    const char* localName);
/* The attribute's qualified name. Owned by the document. Fails: null. */
TESSEL_API const char* TESSEL_CALL getName(void* attribute);
/* Whether the attribute was given rather than defaulted. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL getSpecified(void* attribute);
/* The attribute's value. Owned by the attribute. Fails: null. */
TESSEL_API const char* TESSEL_CALL getValue(void* attribute);
/* Sets the attribute's value. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setValue(void* attribute, const char* value);
/* The element that holds the attribute, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getOwnerElement(void* attribute);

/* ---- CharacterData, Text, ProcessingInstruction, DocumentType, Notation, entities ---- */

/* The text of a text, CDATA section or comment. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getData(void* characterData);
/* Replaces the text. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setData(void* characterData, const char* data);
/* The length of the text in bytes. Fails: 0. */
TESSEL_API int32_t TESSEL_CALL getLength(void* characterData);
/* count bytes from offset. This export's own buffer, kept until its next call. Fails: null. */
TESSEL_API const char* TESSEL_CALL substringData(void* characterData, int32_t offset,
                                                 int32_t count);
/* Appends to the text. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL appendData(void* characterData, const char* data);
/* Inserts into the text at a byte offset. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL insertData(void* characterData, int32_t offset,
                                                const char* data);
/* Deletes count bytes from offset. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL deleteData(void* characterData, int32_t offset, int32_t count);
/* Replaces count bytes from offset with data. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL replaceData(void* characterData, int32_t offset, int32_t count,
                                                 const char* data);
/* Splits a text or CDATA node at offset; returns the second part. New. Fails: null. */
TESSEL_API void* TESSEL_CALL splitText(void* textNode, int32_t offset);
/* The processing instruction's target. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getTarget(void* processingInstruction);
/* The processing instruction's data. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getData2(void* processingInstruction);
/* Replaces the processing instruction's data. Fails: false. */
TESSEL_API unsigned char TESSEL_CALL setData2(void* processingInstruction, const char* data);
/* The document type's name. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getName2(void* documentType);
/* A new map of the declared entities; always empty. New. Fails: null. */
TESSEL_API void* TESSEL_CALL getEntities(void* documentType);
/* A new map of the declared notations. New. Fails: null. */
TESSEL_API void* TESSEL_CALL getNotations(void* documentType);
/* The document type's public identifier. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getPublicId2(void* documentType);
/* The document type's system identifier. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getSystemId2(void* documentType);
/* The document type's internal subset. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getInternalSubset(void* documentType);
/* The notation's public identifier. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getPublicId(void* notation);
/* The notation's system identifier. Owned by the node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getSystemId(void* notation);
/* No entity nodes exist: a notation's public identifier, empty for other nodes. Fails: null. */
TESSEL_API const char* TESSEL_CALL getPublicId3(void* entity);
/* No entity nodes exist: a notation's system identifier, empty for other nodes. Fails: null. */
TESSEL_API const char* TESSEL_CALL getSystemId3(void* entity);
/* No entity nodes exist: the empty text for any node. Fails: null. */
TESSEL_API const char* TESSEL_CALL getNotationName(void* entity);

/* ---- Document ---- */

/* The document type, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getDoctype(void* document);
/* The shared implementation. Borrowed, never destroyed. Fails: null. */
TESSEL_API void* TESSEL_CALL getImplementation(void* document);
/* The first element child, or null. Borrowed. Fails: null. */
TESSEL_API void* TESSEL_CALL getDocumentElement(void* document);
/* Makes an element without namespace. New. Fails: null (a full name pool too). */
TESSEL_API void* TESSEL_CALL createElement(void* document, const char* tagName);
/* Makes an empty document fragment. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createDocumentFragment(void* document);
/* Makes a text node. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createTextNode(void* document, const char* data);
/* Makes a comment. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createComment(void* document, const char* data);
/* Makes a CDATA section. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createCDATASection(void* document, const char* data);
/* Makes a processing instruction. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createProcessingInstruction(void* document, const char* target,
                                                         const char* data);
/* Makes an attribute without namespace. New. Fails: null (a full name pool too). */
TESSEL_API void* TESSEL_CALL createAttribute(void* document, const char* name);
/* Makes an entity reference (it never has children). New. Fails: null. */
TESSEL_API void* TESSEL_CALL createEntityReference(void* document, const char* name);
/* A new live list of the document's elements of that name ("*": all). New. Fails: null. */
TESSEL_API void* TESSEL_CALL getElementsByTagName2(void* document, const char* name);
/* Copies a node of any document into this one; its subtree too when the low byte of deep is
 * nonzero. New. Fails: null. */
TESSEL_API void* TESSEL_CALL importNode(void* document, void* node, int32_t deep);
/* Makes an element with namespace URI and qualified name. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createElementNS(void* document, const char* namespaceURI,
                                             const char* qualifiedName);
/* Makes an attribute with namespace URI and qualified name. New. Fails: null. */
TESSEL_API void* TESSEL_CALL createAttributeNS(void* document, const char* namespaceURI,
                                               const char* qualifiedName);
/* A new live list of the elements with that namespace URI and local name. New. Fails: null. */
TESSEL_API void* TESSEL_CALL getElementsByTagNameNS(void* document, const char* namespaceURI,
                                                    const char* localName);
/* Always null: documents keep no identifier index. */
TESSEL_API void* TESSEL_CALL getElementById(void* document, const char* elementId);

#ifdef __cplusplus
}
#endif

#endif /* TESSELXML_H */

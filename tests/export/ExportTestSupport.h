// Helpers for the tests that drive the library through its C interface only.
#pragma once

#include <string>
#include <vector>

#include "tesselxml.h"

namespace exporttest {

// Null-safe view of a text result.
inline std::string str(const char* text) { return text == nullptr ? "<null>" : text; }

// A document made from nothing through a private implementation. Tests release every node,
// list and map they hold before the fixture releases the document.
struct NewDocument {
    explicit NewDocument(const char* rootName = "root", int namePoolSize = 64,
                         const char* namespaceURI = "")
        : implementation(CreateDOMImplementation()),
          document(createDocument(implementation, namespaceURI, rootName, nullptr, namePoolSize)),
          root(getDocumentElement(document)) {}
    ~NewDocument() {
        release(document);
        DestroyDOMImplementation(implementation);
    }
    NewDocument(const NewDocument&) = delete;
    NewDocument& operator=(const NewDocument&) = delete;

    void* implementation;
    void* document;
    void* root;  // borrowed
};

// A loaded document, released at the end of the scope.
struct LoadedDocument {
    explicit LoadedDocument(const char* xml, int namePoolSize = 256)
        : document(CreateDocument2(xml, namePoolSize)) {}
    ~LoadedDocument() {
        if (document != nullptr)
            release(document);
    }
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;

    void* document;
};

// A writer settings object, destroyed at the end of the scope.
struct Writer {
    Writer() : handle(CreateDOMWriter()) {}
    ~Writer() { DestroyDOMWriter(handle); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    std::string write(void* node) const { return str(writeNode(handle, node)); }

    void* handle;
};

// A host callback object that logs every entry it receives as "name(arg,arg)".
struct Recorder {
    Recorder();
    const CSAXCallbackTable* table;
    std::vector<std::string> events;
};

// A host callback object that only counts elements and their nesting; every other entry of
// its table is null, and it allocates nothing.
struct ElementCounter {
    ElementCounter();
    const CSAXCallbackTable* table;
    int elements = 0;
    int depth = 0;
    int deepest = 0;
};

// The log of streaming xml through XMLStringToSAX, and the export's result.
struct Streamed {
    bool result;
    std::vector<std::string> events;
};
Streamed streamString(const char* xml);
Streamed streamFile(const char* fileName);

// A path below the test data directory; the file is written when content is given.
std::string dataFile(const std::string& name);
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

}  // namespace exporttest

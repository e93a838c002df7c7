/* A host written in C: it loads the library at run time, binds every export by name and uses
 * the interface through those pointers only. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "tesselxml.h"

/* One pointer per export, typed from the public header's declaration. */
#define TESSEL_EXPORT(name) static __typeof__(&name) p_##name;
#include "ExportNames.inc"
#undef TESSEL_EXPORT

/* Raised by CHECK and by streamDocument(), and turned into the exit status at the end of main(). */
static int failures = 0;

/* A macro, so that the message can show the condition's text and its line. It carries on after a
   failure, so a later line that uses a null result is not protected by the check before it. The
   do-while makes it a single statement. */
#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);          \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

/* Includes the name list a second time with another meaning of TESSEL_EXPORT: each entry now
   becomes a lookup that fills the pointer declared above. It does not stop at a missing name, so
   one run reports all of them. */
static int resolveAll(void* library) {
    int count = 0;
/* The address is stored through a void** because ISO C defines no conversion from the object
   pointer dlsym returns to a function pointer. #name looks up the plain spelling, so the library
   must export unmangled C names. */
#define TESSEL_EXPORT(name)                                                                        \
    *(void**)(&p_##name) = dlsym(library, #name);                                                  \
    if (p_##name == NULL)                                                                          \
        fprintf(stderr, "export missing: %s\n", #name);                                            \
    else                                                                                           \
        ++count;
#include "ExportNames.inc"
#undef TESSEL_EXPORT
    return count;
}

/* The host's callback object: the table first, then a log of what arrived. */
typedef struct Recorder {
    /* Must stay the first member: the address of a Recorder is then also the address of this
       pointer, and that address is all the library is given. */
    const CSAXCallbackTable* table;
    char log[512];
} Recorder;

/* Appends one entry to the log. The first NULL ends the argument list, so "@" with b, CDATA and 1
   becomes "@(b,CDATA,1);", while "start" with NULL for a becomes "start;". */
static void note(void* self, const char* entry, const char* a, const char* b, const char* c) {
    Recorder* recorder = (Recorder*)self;
    char line[128];
    if (a == NULL)
        snprintf(line, sizeof line, "%s;", entry);
    else if (b == NULL)
        snprintf(line, sizeof line, "%s(%s);", entry, a);
    else if (c == NULL)
        snprintf(line, sizeof line, "%s(%s,%s);", entry, a, b);
    else
        snprintf(line, sizeof line, "%s(%s,%s,%s);", entry, a, b, c);
    /* strncat writes a terminator beyond the count it is given, hence the - 1: with 500 characters
       logged, at most 11 more fit into the 512 bytes. Longer entries are cut, not written past the
       end. */
    strncat(recorder->log, line, sizeof recorder->log - strlen(recorder->log) - 1);
}

static void TESSEL_CALL onLocator(void* self, const char* publicId, const char* systemId) {
    note(self, "locator", publicId, systemId, NULL);
}
static void TESSEL_CALL onStartDocument(void* self) { note(self, "start", NULL, NULL, NULL); }
static void TESSEL_CALL onEndDocument(void* self) { note(self, "end", NULL, NULL, NULL); }
static void TESSEL_CALL onStartElement(void* self, const char* name) {
    note(self, "<", name, NULL, NULL);
}
static void TESSEL_CALL onAttribute(void* self, const char* name, const char* type,
                                    const char* value) {
    note(self, "@", name, type, value);
}
static void TESSEL_CALL onEndElement(void* self, const char* name) {
    note(self, ">", name, NULL, NULL);
}
static void TESSEL_CALL onCharacters(void* self, const char* text) {
    note(self, "text", text, NULL, NULL);
}
static void TESSEL_CALL onError(void* self, const char* message) {
    note(self, "error", message, NULL, NULL);
}

static void buildWalkEdit(void) {
    void* implementation = p_CreateDOMImplementation();
    void* document = p_createDocument(implementation, "", "root", NULL, 64);
    void* root = p_getDocumentElement(document);
    CHECK(root != NULL && strcmp(p_getNodeName(root), "root") == 0);
    CHECK(p_getNodeType(document) == 9);

    void* child = p_createElement(document, "child");
    CHECK(p_setAttribute(child, "a", "1") == 1);
    CHECK(p_appendChild(root, child) == child);
    /* One reference belongs to the creator and one to the parent. After the release below, child
       stays usable because root still holds it. */
    CHECK(p_countReferences(child) == 2);
    CHECK(p_release(child) == 1);
    void* text = p_createTextNode(document, "hello");
    CHECK(p_appendChild(child, text) == text);
    p_release(text);

    /* walk */
    CHECK(p_getFirstChild(root) == child);
    CHECK(p_getParentNode(child) == root);
    CHECK(strcmp(p_getAttribute(child, "a"), "1") == 0);
    CHECK(strcmp(p_getData(p_getFirstChild(child)), "hello") == 0);
    void* children = p_getChildNodes(root);
    /* The list is an object of its own and is released below; the item read from it is borrowed
       and is not. */
    CHECK(p_getLength2(children) == 1 && p_item(children, 0) == child);
    p_release(children);

    /* write, and load what was written */
    void* writer = p_CreateDOMWriter();
    CHECK(p_setFormat(writer, 2) == 1 && p_setNewLine(writer, "LF") == 1);
    /* The host never frees this text. It is last read when the document is loaded from it, and the
       writer is destroyed only after that. */
    const char* xml = p_writeNode(writer, document);
    CHECK(xml != NULL && strcmp(xml, "<root><child a=\"1\">hello</child></root>\n\n") == 0);
    void* loaded = p_CreateDocument2(xml, 16);
    CHECK(loaded != NULL && strcmp(p_getTagName(p_getDocumentElement(loaded)), "root") == 0);
    p_release(loaded);
    p_DestroyDOMWriter(writer);

    /* edit */
    CHECK(p_setData(text, "bye") == 1 && strcmp(p_getNodeValue(text), "bye") == 0);
    /* The result is compared but not released, as it brings no reference of its own. text, which
       sits below child, is still read before the document goes. */
    CHECK(p_removeChild(root, child) == child);
    CHECK(p_hasChildNodes(root) == 0);
    CHECK(p_getTagName(text) == NULL); /* a text node is no element */

    /* The document is released before the implementation that created it is destroyed. */
    CHECK(p_release(document) == 1);
    p_DestroyDOMImplementation(implementation);
}

static void streamDocument(void) {
    CSAXCallbackTable table;
    /* Callbacks not assigned below are then null and not whatever the stack held. */
    memset(&table, 0, sizeof table);
    table.setDocumentLocator = onLocator;
    table.startDocument = onStartDocument;
    table.endDocument = onEndDocument;
    table.startElement = onStartElement;
    table.attribute = onAttribute;
    table.endElement = onEndElement;
    table.characters = onCharacters;
    table.error = onError;
    Recorder recorder;
    recorder.table = &table;
    /* note() looks for the end of the log with strlen and strncat, so the log has to be a valid
       string before the first callback. */
    recorder.log[0] = '\0';
    CHECK(p_XMLStringToSAX("<a b='1'>x</a>", &recorder) == 1);
    /* The locator comes before the start of the document, and an attribute follows the start of
       its element as a separate event. An error callback would add an entry and break the match. */
    const char* expected = "locator(,);start;<(a);@(b,CDATA,1);text(x);>(a);end;";
    /* Compared without CHECK so that the log actually received can be printed. */
    if (strcmp(recorder.log, expected) != 0) {
        fprintf(stderr, "stream gave %s\n", recorder.log);
        ++failures;
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s libtesselxml.so\n", argv[0]);
        return 2;
    }
    /* RTLD_NOW makes an unresolved function of the library fail here and not in the middle of a
       check. RTLD_LOCAL keeps its symbols out of the global scope, so they are reached through
       this handle. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const int resolved = resolveAll(library);
    CHECK(resolved == 115);
    /* The checks call through the pointers without testing them, so a single missing export would
       end in a call through null. The number has to follow the length of ExportNames.inc. */
    if (resolved == 115) {
        buildWalkEdit();
        streamDocument();
        /* one function under two names */
        CHECK((void*)p_addRef == (void*)p_duplicate);
        CHECK((void*)p_DestroyDOMImplementation == (void*)p_DestroyDOMWriter);
    }
    /* Every p_ pointer may dangle from here on, so no export can be called after it. */
    dlclose(library);
    if (failures != 0)
        return 1;
    puts("C host: all checks passed");
    return 0;
}

/* A 32-bit Windows host of tesselxml.dll, written as an application in plain C would be: it
 * loads the DLL with LoadLibrary, binds every export by its decorated name and calls through
 * stdcall pointers of its own, without the library's header. It prints one line per failed
 * check and closes with "N passed, N failed"; the exit status is 0 only when nothing failed.
 *
 * Files are written to and read from the working folder. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CALL __stdcall

typedef void (*any_fn)(void);

struct export_info {
    const char* name;
    int bytes;
    char kind; /* v: no result, b: boolean (low byte), p: 32-bit result failing as 0 */
};

static const struct export_info kExports[] = {
#include "exports.inc"
};
#define EXPORT_COUNT ((int)(sizeof kExports / sizeof kExports[0]))

static HMODULE g_dll;
static int g_passed, g_failed;

static void check(int ok, const char* what) {
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        printf("FAIL %s\n", what);
    }
}

static void checkf(int ok, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void checkf(int ok, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    check(ok, text);
}

/* Through void (*)(void) first, the one cast GCC accepts between unrelated function types. */
static any_fn findExport(const char* name) {
    return (any_fn)(void (*)(void))GetProcAddress(g_dll, name);
}

/* ---- The stack check ----------------------------------------------------------------------
 * uint32_t measure_call(any_fn fn, const uint32_t* args, int count, uint32_t* result)  [cdecl]
 * Pushes count arguments right to left, calls fn, stores its eax in *result and returns how many
 * argument bytes fn removed from the stack: the N of _name@N for stdcall, 0 for cdecl. Whatever
 * fn does with the stack, the caller's esp is restored from esi. */
__asm__(".text\n"
        ".globl _measure_call\n"
        "_measure_call:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl %esp, %esi\n"
        "    movl 12(%ebp), %edi\n"
        "    movl 16(%ebp), %ecx\n"
        "1:  testl %ecx, %ecx\n"
        "    jz 2f\n"
        "    decl %ecx\n"
        "    pushl (%edi,%ecx,4)\n"
        "    jmp 1b\n"
        "2:  call *8(%ebp)\n"
        "    movl 20(%ebp), %ecx\n"
        "    movl %eax, (%ecx)\n"
        "    movl %esp, %eax\n"
        "    subl %esi, %eax\n"
        "    movl 16(%ebp), %ecx\n"
        "    leal (%eax,%ecx,4), %eax\n"
        "    movl %esi, %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebx\n"
        "    popl %ebp\n"
        "    ret\n");
uint32_t measure_call(any_fn fn, const uint32_t* args, int count, uint32_t* result);

/* Every export resolves by its decorated name, and by none of the spellings a build with the
 * wrong export settings would give instead. */
static void checkBinding(void) {
    int i;
    for (i = 0; i < EXPORT_COUNT; ++i) {
        const char* name = kExports[i].name;
        char plain[128], other[128];
        size_t length = strcspn(name + 1, "@");
        checkf(findExport(name) != NULL, "GetProcAddress(%s)", name);
        memcpy(plain, name + 1, length);
        plain[length] = '\0';
        snprintf(other, sizeof other, "%s%s", plain, name + 1 + length); /* name@N */
        checkf(findExport(plain) == NULL && findExport(other) == NULL,
               "%s is also exported undecorated", name);
    }
    check(findExport("_addRef@4") == findExport("_duplicate@4"), "_duplicate@4 is _addRef@4");
    check(findExport("_DestroyDOMImplementation@4") == findExport("_DestroyDOMWriter@4"),
          "_DestroyDOMWriter@4 is _DestroyDOMImplementation@4");
}

/* Each export called with null handles, null texts and zero integers: it must pop exactly its
 * argument bytes and return its failure value (the two makers return a new object instead). */
static void checkStackAndNullArguments(void) {
    static const uint32_t zeros[8] = {0};
    int i;
    for (i = 0; i < EXPORT_COUNT; ++i) {
        const struct export_info* e = &kExports[i];
        any_fn fn = findExport(e->name);
        uint32_t result = 0xDEADBEEF;
        uint32_t popped;
        if (fn == NULL || e->bytes / 4 > 8)
            continue;
        popped = measure_call(fn, zeros, e->bytes / 4, &result);
        checkf(popped == (uint32_t)e->bytes, "%s pops %u bytes", e->name, (unsigned)popped);
        if (e->bytes == 0) {
            /* CreateDOMImplementation and CreateDOMWriter: destroy what they made. */
            any_fn destroy = findExport(strstr(e->name, "Writer") ? "_DestroyDOMWriter@4"
                                                                  : "_DestroyDOMImplementation@4");
            checkf(result != 0, "%s makes an object", e->name);
            if (result != 0 && destroy != NULL) {
                uint32_t ignored;
                measure_call(destroy, &result, 1, &ignored);
            }
        } else if (e->kind == 'b') {
            checkf((result & 0xFF) == 0, "%s with null arguments gives false", e->name);
        } else if (e->kind == 'p') {
            checkf(result == 0, "%s with null arguments gives 0, not 0x%08x", e->name,
                   (unsigned)result);
        }
    }
}

/* ---- The typed entry points the main roads use ---- */
typedef unsigned char bool8;
static struct {
    void*(CALL* CreateDOMImplementation)(void);
    void(CALL* DestroyDOMImplementation)(void*);
    bool8(CALL* addRef)(void*);
    bool8(CALL* duplicate)(void*);
    bool8(CALL* release)(void*);
    int32_t(CALL* countReferences)(void*);
    void*(CALL* CreateDocument)(const char*, int32_t);
    void*(CALL* CreateDocument2)(const char*, int32_t);
    void*(CALL* createDocument)(void*, const char*, const char*, void*, int32_t);
    void*(CALL* CreateDOMWriter)(void);
    void(CALL* DestroyDOMWriter)(void*);
    bool8(CALL* setFormat)(void*, int32_t);
    bool8(CALL* setNewLine)(void*, const char*);
    bool8(CALL* setEncoding)(void*, const char*);
    const char*(CALL* writeNode)(void*, void*);
    bool8(CALL* writeNode2)(void*, const char*, void*);
    bool8(CALL* XMLFileToSAX)(const char*, void*);
    bool8(CALL* XMLStringToSAX)(const char*, void*);
    const char*(CALL* getNodeName)(void*);
    uint32_t(CALL* getNodeType)(void*);
    void*(CALL* getDocumentElement)(void*);
    void*(CALL* getFirstChild)(void*);
    void*(CALL* getNextSibling)(void*);
    void*(CALL* getChildNodes)(void*);
    int32_t(CALL* getLength2)(void*);
    void*(CALL* item)(void*, int32_t);
    void*(CALL* createElement)(void*, const char*);
    void*(CALL* createTextNode)(void*, const char*);
    void*(CALL* createComment)(void*, const char*);
    void*(CALL* appendChild)(void*, void*);
    void*(CALL* insertBefore)(void*, void*, void*);
    void*(CALL* removeChild)(void*, void*);
    bool8(CALL* setAttribute)(void*, const char*, const char*);
    const char*(CALL* getAttribute)(void*, const char*);
    const char*(CALL* getData)(void*);
    bool8(CALL* setData)(void*, const char*);
} api;

static int bindApi(void) {
    int missing = 0;
#define BIND(field, name)                                                                          \
    do {                                                                                           \
        any_fn f = findExport(name);                                                               \
        memcpy(&api.field, &f, sizeof f);                                                          \
        missing += f == NULL;                                                                      \
    } while (0)
    BIND(CreateDOMImplementation, "_CreateDOMImplementation@0");
    BIND(DestroyDOMImplementation, "_DestroyDOMImplementation@4");
    BIND(addRef, "_addRef@4");
    BIND(duplicate, "_duplicate@4");
    BIND(release, "_release@4");
    BIND(countReferences, "_countReferences@4");
    BIND(CreateDocument, "_CreateDocument@8");
    BIND(CreateDocument2, "_CreateDocument2@8");
    BIND(createDocument, "_createDocument@20");
    BIND(CreateDOMWriter, "_CreateDOMWriter@0");
    BIND(DestroyDOMWriter, "_DestroyDOMWriter@4");
    BIND(setFormat, "_setFormat@8");
    BIND(setNewLine, "_setNewLine@8");
    BIND(setEncoding, "_setEncoding@8");
    BIND(writeNode, "_writeNode@8");
    BIND(writeNode2, "_writeNode2@12");
    BIND(XMLFileToSAX, "_XMLFileToSAX@8");
    BIND(XMLStringToSAX, "_XMLStringToSAX@8");
    BIND(getNodeName, "_getNodeName@4");
    BIND(getNodeType, "_getNodeType@4");
    BIND(getDocumentElement, "_getDocumentElement@4");
    BIND(getFirstChild, "_getFirstChild@4");
    BIND(getNextSibling, "_getNextSibling@4");
    BIND(getChildNodes, "_getChildNodes@4");
    BIND(getLength2, "_getLength2@4");
    BIND(item, "_item@8");
    BIND(createElement, "_createElement@8");
    BIND(createTextNode, "_createTextNode@8");
    BIND(createComment, "_createComment@8");
    BIND(appendChild, "_appendChild@8");
    BIND(insertBefore, "_insertBefore@12");
    BIND(removeChild, "_removeChild@8");
    BIND(setAttribute, "_setAttribute@12");
    BIND(getAttribute, "_getAttribute@8");
    BIND(getData, "_getData@4");
    BIND(setData, "_setData@8");
#undef BIND
    return missing == 0;
}

/* ---- Helpers ---- */

static int sameText(const char* got, const char* want) {
    return got != NULL && strcmp(got, want) == 0;
}

/* Prints both sides of a failed byte comparison, escaped, so the log shows what differs. */
static void printBytes(const char* label, const unsigned char* bytes, size_t length) {
    size_t i;
    printf("  %s (%u bytes): ", label, (unsigned)length);
    for (i = 0; i < length; ++i) {
        unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7F && c != '\\')
            putchar(c);
        else
            printf("\\x%02X", c);
    }
    putchar('\n');
}

static void checkBytes(const char* what, const void* got, size_t gotLength, const void* want,
                       size_t wantLength) {
    int ok = got != NULL && gotLength == wantLength && memcmp(got, want, wantLength) == 0;
    check(ok, what);
    if (!ok) {
        printBytes("got ", (const unsigned char*)(got ? got : ""), got ? gotLength : 0);
        printBytes("want", (const unsigned char*)want, wantLength);
    }
}

static void checkText(const char* what, const char* got, const char* want) {
    checkBytes(what, got, got ? strlen(got) : 0, want, strlen(want));
}

/* Binary mode both ways: the check is that the library's own file access does no newline or
 * end-of-file translation, so the host's must not either. */
static unsigned char* readFile(const char* name, size_t* length) {
    FILE* f = fopen(name, "rb");
    unsigned char* data;
    long size;
    if (f == NULL)
        return NULL;
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fseek(f, 0, SEEK_SET);
    data = (unsigned char*)malloc((size_t)size + 1);
    *length = fread(data, 1, (size_t)size, f);
    data[*length] = 0;
    fclose(f);
    return data;
}

static void writeFile(const char* name, const char* text) {
    FILE* f = fopen(name, "wb");
    if (f != NULL) {
        fwrite(text, 1, strlen(text), f);
        fclose(f);
    }
}

/* UTF-8 (one to three bytes per character) to UTF-16, most significant byte first. */
static size_t toUtf16(const char* utf8, unsigned char* out) {
    const unsigned char* s = (const unsigned char*)utf8;
    size_t n = 0;
    while (*s) {
        unsigned c;
        if (*s < 0x80) {
            c = *s++;
        } else if (*s < 0xE0) {
            c = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
            s += 2;
        } else {
            c = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            s += 3;
        }
        out[n++] = (unsigned char)(c >> 8);
        out[n++] = (unsigned char)(c & 0xFF);
    }
    return n;
}

/* ---- Road 1: build and edit a tree ---- */
static void buildAndEditTree(void) {
    void* impl = api.CreateDOMImplementation();
    void* doc = api.createDocument(impl, "", "root", NULL, 16);
    void* other = api.createDocument(impl, "", "other", NULL, 16);
    void *root, *item, *text, *comment, *empty, *children, *stranger, *writer;
    check(doc != NULL && other != NULL, "createDocument makes documents");
    if (doc == NULL || other == NULL)
        return;
    check(api.getNodeType(doc) == 9, "getNodeType of a document is 9, upper bits zero");
    root = api.getDocumentElement(doc);
    check(sameText(api.getNodeName(root), "root"), "the document element is named root");

    item = api.createElement(doc, "item");
    check(api.countReferences(item) == 1, "a new element has one reference");
    check(api.setAttribute(item, "k", "a<b&\"c\"") == 1, "setAttribute");
    check(sameText(api.getAttribute(item, "k"), "a<b&\"c\""), "getAttribute gives the bytes set");
    check(sameText(api.getAttribute(item, "missing"), ""), "a missing attribute reads empty");
    text = api.createTextNode(doc, "caf\xC3\xA9");
    check(api.appendChild(item, text) == text, "appendChild returns the new child");
    api.release(text);
    check(api.appendChild(root, item) == item, "appendChild of the element");
    api.release(item);
    check(api.countReferences(item) == 1, "the parent holds the only reference");

    check(api.addRef(item) == 1 && api.countReferences(item) == 2, "addRef adds one");
    check(api.duplicate(item) == 1 && api.countReferences(item) == 3, "duplicate adds one");
    check(api.release(item) == 1 && api.release(item) == 1 && api.countReferences(item) == 1,
          "release takes one");

    comment = api.createComment(doc, "note");
    check(api.insertBefore(root, comment, item) == comment, "insertBefore returns the new child");
    check(api.getFirstChild(root) == comment && api.getNextSibling(comment) == item,
          "insertBefore puts the comment first");
    check(api.removeChild(root, comment) == comment, "removeChild returns the old child");
    api.release(comment);
    check(api.getFirstChild(root) == item, "removeChild unlinks the comment");

    empty = api.createElement(doc, "empty");
    api.appendChild(root, empty);
    api.release(empty);
    children = api.getChildNodes(root);
    check(api.countReferences(children) == 1 && api.getLength2(children) == 2 &&
              api.item(children, 0) == item && api.item(children, 1) == empty,
          "getChildNodes lists the two children");
    api.release(children);

    check(sameText(api.getData(text), "caf\xC3\xA9"), "getData");
    check(api.setData(text, "caf\xC3\xA9") == 1, "setData");

    /* A DOM error thrown deep inside the library comes back as a null result. */
    stranger = api.createElement(other, "stranger");
    check(api.appendChild(root, stranger) == NULL,
          "appending a node of another document gives null");
    api.release(stranger);

    writer = api.CreateDOMWriter();
    checkText(
        "a fresh writer writes the document", api.writeNode(writer, doc),
        "<?xml version=\"1.0\"?>\r\n"
        "<root><item k=\"a&lt;b&amp;&quot;c&quot;\">caf\xC3\xA9</item><empty/></root>\r\n\r\n");
    checkText("an element is written as a fragment", api.writeNode(writer, item),
              "<item k=\"a&lt;b&amp;&quot;c&quot;\">caf\xC3\xA9</item>\r\n");
    check(api.setNewLine(writer, "CRLF") == 0, "setNewLine refuses CRLF");
    check(api.setNewLine(writer, "LF") == 1 && api.setFormat(writer, 6) == 1,
          "setNewLine LF, setFormat 6");
    {
        /* To a file: exactly the writer's bytes, no line feed grows a carriage return. */
        static const char want[] =
            "<root>\n\t<item k=\"a&lt;b&amp;&quot;c&quot;\">caf\xC3\xA9</item>"
            "\n\t<empty/>\n</root>\n\n";
        size_t length = 0;
        unsigned char* bytes;
        check(api.writeNode2(writer, "tree-lf.xml", doc) == 1, "writeNode2 to a file");
        bytes = readFile("tree-lf.xml", &length);
        checkBytes("the file holds the indented LF text", bytes, length, want, sizeof want - 1);
        free(bytes);
    }
    check(api.writeNode2(writer, "no-such-folder/x.xml", doc) == 0,
          "writeNode2 into a missing folder gives false");
    api.DestroyDOMWriter(writer);

    check(api.release(other) == 1, "release the other document");
    check(api.release(doc) == 1, "release the document");
    api.DestroyDOMImplementation(impl);
}

/* ---- Roads 2 and 3: load from text and from a file, write in the three encodings ---- */

/* e-acute, the euro sign, Cyrillic Ka (UTF-16 04 1A: a Ctrl-Z byte) and Malayalam UU (UTF-16
 * 0D 0A: a CR-LF pair), so that any text-mode file access shows in the bytes. */
#define SAMPLE_TEXT "caf\xC3\xA9 \xE2\x82\xAC \xD0\x9A \xE0\xB4\x8A"
#define SAMPLE_XML "<r a=\"1\">" SAMPLE_TEXT "</r>"

static const char kUtf8Out[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" SAMPLE_XML "\r\n\r\n";
static const char kLatin1Out[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<r a=\"1\">caf\xE9 &#8364; &#1050; &#3338;</r>\r\n\r\n";
static const char kUtf16Source[] =
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" SAMPLE_XML "\r\n\r\n";

static void* makeWriter(const char* encoding) {
    void* writer = api.CreateDOMWriter();
    api.setEncoding(writer, encoding);
    return writer;
}

static void checkWritesInThreeEncodings(const char* label, void* doc) {
    char what[128];
    void* writer = makeWriter("UTF-8");
    snprintf(what, sizeof what, "%s: written as UTF-8", label);
    checkText(what, api.writeNode(writer, doc), kUtf8Out);
    api.DestroyDOMWriter(writer);

    writer = makeWriter("ISO-8859-1");
    snprintf(what, sizeof what, "%s: written as ISO-8859-1", label);
    checkText(what, api.writeNode(writer, doc), kLatin1Out);
    api.DestroyDOMWriter(writer);

    writer = makeWriter("UTF-16");
    {
        unsigned char want[512];
        size_t wantLength, length = 0;
        unsigned char* bytes;
        const char* inMemory = api.writeNode(writer, doc);
        want[0] = 0xFE;
        want[1] = 0xFF;
        wantLength = 2 + toUtf16(kUtf16Source, want + 2);
        snprintf(what, sizeof what, "%s: UTF-16 in memory starts FE FF 00 3C", label);
        check(inMemory != NULL && memcmp(inMemory, want, 4) == 0, what);
        snprintf(what, sizeof what, "%s: written as UTF-16 to a file", label);
        check(api.writeNode2(writer, "utf16.xml", doc) == 1, what);
        bytes = readFile("utf16.xml", &length);
        checkBytes(what, bytes, length, want, wantLength);
        free(bytes);
    }
    api.DestroyDOMWriter(writer);
}

static void loadAndWrite(void) {
    void* doc = api.CreateDocument2(SAMPLE_XML, 64);
    void* again;
    void* writer;
    check(doc != NULL, "CreateDocument2 loads the text");
    if (doc == NULL)
        return;
    check(sameText(api.getNodeName(api.getDocumentElement(doc)), "r"), "the loaded root is r");
    checkWritesInThreeEncodings("from text", doc);
    check(api.CreateDocument2("<r>", 64) == NULL, "CreateDocument2 of malformed text gives null");

    /* utf16.xml now holds the UTF-16 form; loading it must give the same tree back. */
    again = api.CreateDocument("utf16.xml", 64);
    check(again != NULL, "CreateDocument loads the UTF-16 file");
    if (again != NULL) {
        checkWritesInThreeEncodings("from the UTF-16 file", again);
        api.release(again);
    }

    writer = makeWriter("UTF-8");
    check(api.writeNode2(writer, "utf8.xml", doc) == 1, "writeNode2 of the UTF-8 form");
    api.DestroyDOMWriter(writer);
    again = api.CreateDocument("utf8.xml", 64);
    check(again != NULL, "CreateDocument loads the UTF-8 file");
    if (again != NULL) {
        checkWritesInThreeEncodings("from the UTF-8 file", again);
        api.release(again);
    }
    check(api.CreateDocument("missing.xml", 64) == NULL, "CreateDocument of a missing file: null");
    api.release(doc);
}

/* ---- Road 4: stream through a stdcall callback table ---- */

#define HOST_MAGIC 0x7E55E1u

struct recorder {
    const void* table; /* first, as the library expects */
    uint32_t magic;
    char log[2048];
};

static struct recorder* g_recorder; /* the object the current stream was given */
static int g_wrongSelf;             /* callbacks that received another first argument */

static void append(struct recorder* r, const char* text) {
    size_t used = strlen(r->log);
    snprintf(r->log + used, sizeof r->log - used, "%s", text);
}

static void record(void* self, const char* event, int count, const char* a, const char* b,
                   const char* c, const char* d) {
    struct recorder* r = (struct recorder*)self;
    const char* args[4];
    int i;
    if (r != g_recorder || r->magic != HOST_MAGIC) {
        /* Not our object: the arguments are off, so nothing else can be trusted either. */
        ++g_wrongSelf;
        return;
    }
    args[0] = a;
    args[1] = b;
    args[2] = c;
    args[3] = d;
    append(r, event);
    append(r, "(");
    for (i = 0; i < count; ++i) {
        if (i > 0)
            append(r, ",");
        append(r, args[i] ? args[i] : "NULL");
    }
    append(r, ")");
}

#define CB0(name)                                                                                  \
    static void CALL cb_##name(void* self) { record(self, #name, 0, 0, 0, 0, 0); }
#define CB1(name)                                                                                  \
    static void CALL cb_##name(void* self, const char* a) { record(self, #name, 1, a, 0, 0, 0); }
#define CB2(name)                                                                                  \
    static void CALL cb_##name(void* self, const char* a, const char* b) {                         \
        record(self, #name, 2, a, b, 0, 0);                                                        \
    }
#define CB3(name)                                                                                  \
    static void CALL cb_##name(void* self, const char* a, const char* b, const char* c) {          \
        record(self, #name, 3, a, b, c, 0);                                                        \
    }
#define CB4(name)                                                                                  \
    static void CALL cb_##name(void* self, const char* a, const char* b, const char* c,            \
                               const char* d) {                                                    \
        record(self, #name, 4, a, b, c, d);                                                        \
    }
CB2(setDocumentLocator)
CB3(notationDecl)
CB4(unparsedEntityDecl)
CB0(startDocument)
CB0(endDocument)
CB1(startElement)
CB3(attribute)
CB1(endElement)
CB1(characters)
CB1(ignorableWhitespace)
CB2(processingInstruction)
CB1(warning)
CB1(error)
CB1(fatalError)
CB3(startDTD)
CB0(endDTD)
CB1(startEntity)
CB1(endEntity)
CB0(startCDATA)
CB0(endCDATA)
CB1(comment)
CB2(startPrefixMapping)
CB1(endPrefixMapping)

/* The 23 entries in their fixed order, as untyped addresses: the library sees only the table. */
static const any_fn kTable[23] = {
    (any_fn)cb_setDocumentLocator,
    (any_fn)cb_notationDecl,
    (any_fn)cb_unparsedEntityDecl,
    (any_fn)cb_startDocument,
    (any_fn)cb_endDocument,
    (any_fn)cb_startElement,
    (any_fn)cb_attribute,
    (any_fn)cb_endElement,
    (any_fn)cb_characters,
    (any_fn)cb_ignorableWhitespace,
    (any_fn)cb_processingInstruction,
    (any_fn)cb_warning,
    (any_fn)cb_error,
    (any_fn)cb_fatalError,
    (any_fn)cb_startDTD,
    (any_fn)cb_endDTD,
    (any_fn)cb_startEntity,
    (any_fn)cb_endEntity,
    (any_fn)cb_startCDATA,
    (any_fn)cb_endCDATA,
    (any_fn)cb_comment,
    (any_fn)cb_startPrefixMapping,
    (any_fn)cb_endPrefixMapping,
};

static void resetRecorder(struct recorder* r) {
    r->table = kTable;
    r->magic = HOST_MAGIC;
    r->log[0] = '\0';
    g_recorder = r;
}

static const char kStreamXml[] = "<!DOCTYPE p:r [<!NOTATION n PUBLIC \"pub\">]>"
                                 "<p:r xmlns:p=\"u\" a=\"1\"><!--c--><![CDATA[d]]>t<?pi x?></p:r>";

/* Namespace names arrive as the URI run into the local name. */
#define STREAM_EVENTS                                                                              \
    "startDocument()notationDecl(n,pub,(null))startPrefixMapping(p,u)startElement(ur)"             \
    "attribute(a,CDATA,1)comment(c)startCDATA()characters(d)endCDATA()characters(t)"               \
    "processingInstruction(pi,x)endElement(ur)endPrefixMapping(p)endDocument()"

/* An external entity named by a path that starts with a backslash is opened as it is: the
 * working folder on its drive. The entity is UTF-16 with Ctrl-Z and CR-LF bytes in it. */
static void streamExternalEntity(struct recorder* r) {
    static const char kEntity[] = "<i>" SAMPLE_TEXT "</i>";
    char folder[MAX_PATH], xml[MAX_PATH + 128];
    unsigned char bytes[256];
    size_t length;
    FILE* f;
    DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    check(n > 2 && n < sizeof folder && folder[1] == ':', "GetCurrentDirectory gives a drive path");
    if (n <= 2 || n >= sizeof folder)
        return;
    bytes[0] = 0xFE;
    bytes[1] = 0xFF;
    length = 2 + toUtf16(kEntity, bytes + 2);
    f = fopen("entity16.xml", "wb");
    if (f != NULL) {
        fwrite(bytes, 1, length, f);
        fclose(f);
    }
    snprintf(xml, sizeof xml, "<!DOCTYPE r [<!ENTITY e SYSTEM \"%s\\entity16.xml\">]><r>&e;</r>",
             folder + 2);
    resetRecorder(r);
    check(api.XMLStringToSAX(xml, r) == 1, "XMLStringToSAX with an external entity");
    checkText("the external UTF-16 entity's events", r->log,
              "setDocumentLocator(,)startDocument()startElement(r)startElement(i)"
              "characters(" SAMPLE_TEXT ")endElement(i)endElement(r)endDocument()");
}

static void streamThroughCallbacks(void) {
    struct recorder r;
    uint32_t args[2], result = 0, popped;
    any_fn fromString = findExport("_XMLStringToSAX@8");

    resetRecorder(&r);
    /* Through the measuring thunk: the callbacks must leave the export's stack as they found it. */
    args[0] = (uint32_t)(uintptr_t)kStreamXml;
    args[1] = (uint32_t)(uintptr_t)&r;
    popped = measure_call(fromString, args, 2, &result);
    check(popped == 8 && (result & 0xFF) == 1, "XMLStringToSAX returns true and pops 8 bytes");
    checkText("XMLStringToSAX events", r.log, "setDocumentLocator(,)" STREAM_EVENTS);

    resetRecorder(&r);
    check(api.XMLStringToSAX("", &r) == 1, "XMLStringToSAX of an empty text returns true");
    checkText("XMLStringToSAX of an empty text", r.log,
              "setDocumentLocator(,)startDocument()error(No element found)endDocument()");

    writeFile("stream.xml", kStreamXml);
    resetRecorder(&r);
    check(api.XMLFileToSAX("stream.xml", &r) == 1, "XMLFileToSAX returns true");
    checkText("XMLFileToSAX events", r.log, "setDocumentLocator(,stream.xml)" STREAM_EVENTS);

    /* utf16.xml, from the loading road, holds Ctrl-Z and CR-LF bytes in its UTF-16. */
    resetRecorder(&r);
    check(api.XMLFileToSAX("utf16.xml", &r) == 1, "XMLFileToSAX of the UTF-16 file");
    checkText("XMLFileToSAX of the UTF-16 file: events", r.log,
              "setDocumentLocator(,utf16.xml)startDocument()startElement(r)attribute(a,CDATA,1)"
              "characters(" SAMPLE_TEXT ")endElement(r)endDocument()");

    streamExternalEntity(&r);

    resetRecorder(&r);
    check(api.XMLFileToSAX("missing.xml", &r) == 0 && r.log[0] == '\0',
          "XMLFileToSAX of a missing file: false and no callback");
    check(g_wrongSelf == 0, "every callback receives the host's object first");
}

/* ---- Threads: one that used the DLL ends after the host has freed it ---- */

struct threadWork {
    HANDLE used;   /* set by the thread once it has used the DLL */
    HANDLE mayEnd; /* set by the host once it has freed the DLL */
    int loaded;    /* the thread's load and write gave a document and its text */
};

static DWORD WINAPI loadThenWait(void* parameter) {
    struct threadWork* work = parameter;
    void* doc = api.CreateDocument2(SAMPLE_XML, 64);
    void* writer = makeWriter("UTF-8");
    work->loaded = doc != NULL &&
                   sameText(api.getNodeName(api.getDocumentElement(doc)), "r") &&
                   api.writeNode(writer, doc) != NULL;
    api.DestroyDOMWriter(writer);
    if (doc != NULL)
        api.release(doc);
    SetEvent(work->used);
    WaitForSingleObject(work->mayEnd, INFINITE);
    return 0;
}

/* The DLL frees what it keeps for a thread as the thread ends, which must not run into a DLL
   that the host has freed meanwhile. Returns the thread, to be let end after FreeLibrary. */
static HANDLE startThreadUsingTheDll(struct threadWork* work) {
    HANDLE thread;
    work->loaded = 0;
    work->used = CreateEventA(NULL, TRUE, FALSE, NULL);
    work->mayEnd = CreateEventA(NULL, TRUE, FALSE, NULL);
    thread = CreateThread(NULL, 0, loadThenWait, work, 0, NULL);
    check(thread != NULL && work->used != NULL && work->mayEnd != NULL,
          "a thread that uses the DLL starts");
    if (thread != NULL)
        check(WaitForSingleObject(work->used, 10000) == WAIT_OBJECT_0,
              "the thread has used the DLL before it is freed");
    return thread;
}

static void endThreadAfterFreeLibrary(HANDLE thread, struct threadWork* work) {
    DWORD status = 1;
    if (thread == NULL)
        return;
    SetEvent(work->mayEnd);
    check(WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0 &&
              GetExitCodeThread(thread, &status) && status == 0,
          "the thread ends after FreeLibrary");
    check(work->loaded, "the thread loaded and wrote a document");
    CloseHandle(thread);
    CloseHandle(work->used);
    CloseHandle(work->mayEnd);
}

int main(void) {
    HANDLE thread = NULL;
    struct threadWork work;
    setvbuf(stdout, NULL, _IONBF, 0);
    g_dll = LoadLibraryA("tesselxml.dll");
    if (g_dll == NULL) {
        printf("FAIL LoadLibrary(tesselxml.dll): error %lu\n0 passed, 1 failed\n",
               (unsigned long)GetLastError());
        return 1;
    }
    check(EXPORT_COUNT == 115, "the export list has 115 entries");
    checkBinding();
    checkStackAndNullArguments();
    if (bindApi()) {
        buildAndEditTree();
        loadAndWrite();
        streamThroughCallbacks();
        thread = startThreadUsingTheDll(&work);
    } else {
        check(0, "binding the typed entry points");
    }
    FreeLibrary(g_dll);
    endThreadAfterFreeLibrary(thread, &work);
    printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}

/* A host that links tesselxml.dll through its import library and the public header, as a C
 * program built with the same toolchain would. It links only when every declaration in the header
 * is the stdcall symbol the import library provides; at run time each call goes through the
 * decorated export. Closes with "N passed, N failed". */
#include <stdio.h>
#include <string.h>

#include "tesselxml.h"

static int g_passed, g_failed;

static void check(int ok, const char* what) {
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        printf("FAIL %s\n", what);
    }
}

int main(void) {
    void* impl = CreateDOMImplementation();
    void* doc = createDocument(impl, "", "r", NULL, 8);
    void* root = getDocumentElement(doc);
    void* text = createTextNode(doc, "x");
    void* writer = CreateDOMWriter();
    const char* written;

    check(appendChild(root, text) == text, "appendChild through the import library");
    check(release(text) == 1 && countReferences(text) == 1, "release and countReferences");
    check(duplicate(root) == 1 && countReferences(root) == 2 && release(root) == 1,
          "duplicate, the alias of addRef");
    check(setFormat(writer, 2) == 1, "setFormat");
    written = writeNode(writer, doc);
    check(written != NULL && strcmp(written, "<r>x</r>\r\n\r\n") == 0, "writeNode");
    DestroyDOMWriter(writer);
    check(release(doc) == 1, "release the document");
    DestroyDOMImplementation(impl);
    printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}

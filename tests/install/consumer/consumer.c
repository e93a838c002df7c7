/* A host of the installed library: loads a document from text, changes it, writes it back. */
#include <stdio.h>
#include <string.h>

#include <tesselxml.h>

int main(void) {
    void* document = CreateDocument2("<greeting lang='en'>hello</greeting>", 16);
    if (document == NULL) {
        fputs("consumer: the document did not load\n", stderr);
        return 1;
    }
    setAttribute(getDocumentElement(document), "to", "world");
    void* writer = CreateDOMWriter();
    setFormat(writer, 2);
    setNewLine(writer, "LF");
    const char* text = writeNode(writer, document);
    int status = text != NULL && strstr(text, "to=\"world\"") != NULL ? 0 : 1;
    if (text != NULL)
        fputs(text, stdout);
    DestroyDOMWriter(writer);
    release(document);
    return status;
}

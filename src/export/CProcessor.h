// export/CProcessor.h
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "sax/CDTDHandler.h"
#include "sax/CEntityResolver.h"
#include "sax/CErrorHandler.h"
#include "sax/CLexicalHandler.h"
#include "sax/CSAXParserBase.h"
#include "tesselxml.h"

namespace Tessel::XML {

// The bridge from the SAX1 parser to the host's callback table: every handler operation
// becomes one call of one table entry, with NUL-terminated UTF-8 texts that live only during
// that call. The callback object belongs to the host and is not owned here. It takes the tags,
// attributes, character data and namespace declarations as the parser's expat content handler,
// in expat's own texts, which are NUL-terminated already, so nothing is copied for them; the
// document handler's element and character events, which that handler replaces, never come.
class CProcessor : public CEntityResolver,
                   public CDTDHandler,
                   public CDocumentEventsHandler,
                   public CErrorHandler,
                   public CLexicalHandler,
                   public CExpatContentHandler {
public:
    // callbacks must stay valid while a parse runs; an entry left null is skipped.
    explicit CProcessor(const CSAXCallbacks* callbacks) noexcept : m_callbacks(callbacks) {}

    CInputSource* resolveEntity(const std::string* publicId, const std::string& systemId) override;
    void releaseInputSource(CInputSource* source) override;

    void notationDecl(const std::string& name, const std::string* publicId,
                      const std::string* systemId) override;
    void unparsedEntityDecl(const std::string& name, const std::string* publicId,
                            const std::string& systemId, const std::string& notationName) override;

    void setDocumentLocator(CLocator* locator) override;
    void startDocument() override;
    void endDocument() override;
    void ignorableWhitespace(const char* ch, int start, int length) override;
    void processingInstruction(const std::string& target, const std::string& data) override;

    void warning(const CSAXParseException& exception) override;
    void error(const CSAXParseException& exception) override;
    void fatalError(const CSAXParseException& exception) override;

    void startDTD(const std::string& name, const std::string& publicId,
                  const std::string& systemId) override;
    void endDTD() override;
    void startEntity(const std::string& name) override;
    void endEntity(const std::string& name) override;
    void startCDATA() override;
    void endCDATA() override;
    void comment(const char* ch, int start, int length) override;

    void startTag(const char* name, const char** attributes) override;
    void endTag(const char* name) override;
    void characterData(const char* text, int length) override;
    void startNamespace(const char* prefix, const char* uri) override;
    void endNamespace(const char* prefix) override;

private:
    const CSAXCallbackTable& table() const noexcept { return *m_callbacks->table; }
    void* self() const noexcept { return const_cast<CSAXCallbacks*>(m_callbacks); }
    // A character run carries no terminating NUL, so the host gets a copy of exactly its bytes.
    const char* run(const char* ch, int start, int length);
    // Out of line: it runs a few times a document, run for every run of text.
    [[gnu::noinline]] void growRun(std::size_t capacity);

    const CSAXCallbacks* m_callbacks;
    // The NUL-terminated copy of the current character run; kept so its storage is reused.
    std::unique_ptr<char[]> m_run;
    std::size_t m_runCapacity = 0;
};

}  // namespace Tessel::XML

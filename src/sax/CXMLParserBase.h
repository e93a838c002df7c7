// sax/CXMLParserBase.h
#pragma once

#include <exception>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include <expat.h>

#include "dom/CXMLException.h"
#include "sax/EntityPolicy.h"

namespace Tessel::XML {

// The one place where the library meets expat: owns an expat parser, feeds it 4096-byte chunks
// from a stream and turns every expat callback into a virtual hook. It raises no SAX events of
// its own; the parser bases derive from it and override the hooks.
//
// An exception thrown by a hook never unwinds through expat's frames: the callback keeps it,
// stops expat and the parse loop rethrows it once XML_Parse has returned. No hook runs after
// that, so nothing reaches a handler once a handler has thrown.
class CEntityResolver;

class CXMLParserBase {
public:
    static constexpr int kChunkSize = 4096;

    // Null lets expat detect the encoding; an empty name is never handed to expat.
    explicit CXMLParserBase(const char* encoding);
    CXMLParserBase(const CXMLParserBase&) = delete;
    CXMLParserBase& operator=(const CXMLParserBase&) = delete;
    virtual ~CXMLParserBase();

    // Sets up an expat parser as if fresh (this thread's kept one when it was made with the same
    // settings), then parses the whole stream. The entity policy is read
    // from the environment at the start of each (an unknown value fails the parse).
    virtual void parseByteStream(std::istream& stream);
    virtual void parseCharacterStream(std::istream& stream);
    // The same for a NUL-terminated text that stays in place until the call returns: no
    // stream is made, so a host that uses none never sets up the stream library's locales.
    void parseText(const char* text);
    // The same for a file the caller opened for this parse alone and drops afterwards. With
    // whole text set (see setWholeText), a file of up to kLargestWholeText bytes is read whole
    // into expat's own buffer and parsed in one final call; a stream that cannot tell its
    // size (a pipe, a device), a larger file or one that ends elsewhere than its size said
    // goes on in chunks.
    void parseFile(std::istream& file);
    // Whether parseText hands expat a text of up to kLargestWholeText bytes in one final call
    // rather than in chunks (a longer one: chunks, then its last kLargestWholeText / 2 bytes in
    // one final call): expat then skips the position count it keeps after every chunk and
    // counts only where a position is asked for. Only for a consumer that joins text, as expat
    // also ends a piece of text where a chunk ends; a parse whose errors repeat keeps chunks.
    void setWholeText(bool whole) { m_wholeText = whole; }
    // expat copies the whole text into a buffer of the next power of two bytes. Up to 16 MiB
    // the C library serves that buffer again from its heap at the next load; a larger one is
    // mapped afresh for every load, and filling it page by page costs more time than the count
    // saves.
    static constexpr std::size_t kLargestWholeText = 16u * 1024 * 1024;
    // Applied to a live expat parser at once, and to every parser created later.
    virtual void setBase(const std::string& base);
    virtual std::string getBase();
    // Position of the document parser; 0 before the first parse.
    virtual int getLineNumber() const;    // counted from 1
    virtual int getColumnNumber() const;  // counted from 0
    virtual long getByteIndex() const;    // -1 outside an event
    // Entries of the current start tag's attribute array that came from the tag itself: twice
    // the number of specified attributes.
    virtual int getSpecifiedAttributeCount() const;
    // The next four take effect at the next parse.
    virtual void setNamespaces(bool namespaces);
    virtual void setNamespaceSeparator(char separator);
    virtual void setEncodingName(const std::string& encoding);
    virtual void setExpandInternalEntities(bool expand);
    // Whether expat reports the end of each namespace declaration's scope (onEndNamespaceDecl);
    // off for a consumer that ignores those ends, so expat need not call out for each.
    // Takes effect at the next parse.
    void setNamespaceEndsReported(bool reported) { m_namespaceEndsReported = reported; }
    // Stored only: parameter entities and the external subset are never read, whatever the mode.
    virtual void setParamEntityParsing(int mode);
    // The expat parser of the next parse, set up as a fresh one; the previous one goes to this
    // thread's cache.
    virtual void createParser();
    // A leading backslash or '/' (and on Windows a drive letter) makes an identifier absolute.
    virtual bool isAbsoluteSystemId(const std::string& systemId);
    // The relative identifier in the folder of the file that base names, the folder part kept
    // as written; the identifier unchanged when base has no folder part.
    virtual std::string joinSystemId(const std::string& base, const std::string& relative);
    virtual std::string resolveSystemId(const std::string& base, const std::string& systemId);
    virtual std::istream* openEntityStream(const std::string& systemId);
    virtual void closeEntityStream(std::istream* stream);
    // Parses an external entity through its own expat parser with a buffer of its own.
    virtual void parseEntityByteStream(XML_Parser entityParser, std::istream& stream);
    virtual void parseEntityCharacterStream(XML_Parser entityParser, std::istream& stream);

    // Hooks. Texts are expat's, valid only during the call; absent ones are null pointers. The
    // texts of onCharacterData and onDefault are not NUL-terminated.
    virtual void onStartElement(const char* name, const char** attributes);
    virtual void onEndElement(const char* name);
    virtual void onCharacterData(const char* text, int length);
    virtual void onProcessingInstruction(const char* target, const char* data);
    virtual void onDefault(const char* text, int length);
    virtual void onUnparsedEntityDecl(const char* entityName, const char* base,
                                      const char* systemId, const char* publicId,
                                      const char* notationName);
    virtual void onNotationDecl(const char* notationName, const char* base, const char* systemId,
                                const char* publicId);
    // 0 makes expat report error 21.
    virtual int onExternalEntityRef(const char* context, const char* base, const char* systemId,
                                    const char* publicId);
    // 0: an encoding that expat does not know itself is refused.
    virtual int onUnknownEncoding(const char* name, XML_Encoding* info);
    virtual void onComment(const char* data);
    virtual void onStartCdataSection();
    virtual void onEndCdataSection();
    virtual void onStartNamespaceDecl(const char* prefix, const char* uri);
    virtual void onEndNamespaceDecl(const char* prefix);
    // Never registered with expat, so never called.
    virtual void onStartDoctypeDecl(const char* doctypeName);
    virtual void onEndDoctypeDecl();
    virtual void onExternalParsedEntityDecl(const char* entityName, const char* base,
                                            const char* systemId, const char* publicId);
    virtual void onInternalParsedEntityDecl(const char* entityName, const char* replacementText,
                                            int length);
    // Throws the library exception for an expat error code.
    virtual void onError(int code);

    // Input of a document after which neither its expat parser nor the parser object is kept
    // for the next document: what a parse grows stays with what is kept.
    static constexpr XML_Index kLargestKeptInput = 64 * 1024;
    // The bytes the latest document has fed expat so far.
    XML_Index documentInput() const noexcept { return m_documentInput; }
    // Whether the parser was made for this encoding (null: the one expat detects).
    bool madeForEncoding(const char* encoding) const {
        return encoding == nullptr ? m_noEncoding : !m_noEncoding && m_encoding == encoding;
    }

    XML_Parser getParser() const { return m_parser; }
    // The stored base itself, valid until the base changes.
    const std::string& getBaseText() const { return m_base; }

    // The library exception for an expat error code: 0x4400 + code with an empty detail for the
    // codes of the message table (1 to 22), 0x4402 with expat's own text as detail for the rest.
    static CXMLException exceptionForExpatError(int code);

protected:
    // True when an error does not end the parse, so that later chunks repeat it. expat works out
    // the position of a repeat from what its input buffer held before, which a kept parser's
    // earlier documents have changed: such parses make a fresh expat parser, as they always did.
    virtual bool repeatsErrors() const { return false; }
    // The entity part of the base onExternalEntityRef, shared with the derived parsers: parses
    // the stream through a fresh entity parser and frees it again. A library exception from
    // inside comes out as a plain CXMLException with the same code and detail.
    void parseExternalEntity(const char* context, const std::string& base, std::istream& stream,
                             bool characterStream);
    // The whole of an external entity reference for the derived parsers: the identifier
    // resolved against base, a source asked of resolver (when set), then of the default resolver
    // when useDefault, and the entity parsed. Returns 1 when it was read, 0 when no source came.
    int readExternalEntity(const char* context, const char* base, const char* systemId,
                           const char* publicId, CEntityResolver* resolver, bool useDefault);
    // Entities open inside each other: every level costs stack, so the derived parsers refuse a
    // reference beyond kMaxEntityDepth as expat's external-entity error.
    static constexpr int kMaxEntityDepth = 64;
    bool entityDepthExceeded() const { return m_entityDepth >= kMaxEntityDepth; }

    // Called from the expat callbacks: runs one hook unless an earlier hook threw; a hook that
    // throws stops the parse, and its exception comes out of it afterwards.
    template <typename Hook>
    void dispatch(Hook&& hook) noexcept {
        // expat may still deliver a callback or two after XML_StopParser; a handler that threw
        // must see nothing more.
        if (m_pending)
            return;
        try {
            hook();
        } catch (...) {
            m_pending = std::current_exception();
            if (m_activeParser != nullptr)
                XML_StopParser(m_activeParser, XML_FALSE);
        }
    }
    // The expat parser of the document, null outside a parse.
    XML_Parser expatParser() const noexcept { return m_parser; }

private:
    template <typename Hook>
    int dispatchInt(Hook&& hook) noexcept;
    void parseLoop(XML_Parser parser, std::istream& stream);
    // Reads what is left of the file into expat's buffer if its size allows; returns the bytes
    // read (0: none, go on in chunks), with last set when the file ended there.
    std::size_t readWholeFile(std::istream& file, bool& last);
    // Feeds expat the chunks next(data, last) hands out until it returns 0 or sets last, then
    // the end (with the last chunk when it was set). Null data: the bytes are in expat's buffer.
    template <typename Next>
    void feedChunks(XML_Parser parser, Next&& next);
    template <typename Parse>
    void runDocument(Parse&& parse);
    // Hands the document's expat parser to this thread's cache, or frees it.
    void releaseParser() noexcept;
    void parseDocument(std::istream& stream);
    void rethrowPending();

    friend struct ExpatCallbacks;

    XML_Parser m_parser = nullptr;
    // What m_parser was made with, and the bytes its document has fed it so far.
    bool m_parserNoEncoding = true;
    std::string m_parserEncoding;
    bool m_parserNamespaces = false;
    char m_parserSeparator = '\0';
    XML_Index m_documentInput = 0;
    bool m_noEncoding;
    std::string m_encoding;
    char m_namespaceSeparator = '\0';
    bool m_namespaces = false;
    std::string m_base;
    bool m_baseSet = false;
    bool m_expandInternalEntities = true;
    bool m_wholeText = false;
    bool m_namespaceEndsReported = true;
    int m_paramEntityParsing = 0;
    // The expat parser that XML_Parse is running now (the document's or an entity's), so that a
    // callback can stop the right one.
    XML_Parser m_activeParser = nullptr;
    std::exception_ptr m_pending;
    int m_entityDepth = 0;
    // The external entity files of the document being parsed.
    std::optional<EntityLoad> m_entityLoad;
};

}  // namespace Tessel::XML

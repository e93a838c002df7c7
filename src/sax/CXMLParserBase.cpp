// sax/CXMLParserBase.cpp
#include "sax/CXMLParserBase.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "dom/ThreadObjects.h"
#include "sax/CEntityResolverImp.h"
#include "sax/CInputSource.h"
#include "sax/MemoryStreamBuf.h"

// Headers older than the expat loaded at run time may lack reparse deferral while the library
// has it (built against 2.5.0-1+deb12u1, run on a later revision): a weak reference finds it
// there and stays null where expat has none.
#if !defined(TESSEL_HAVE_REPARSE_DEFERRAL) && defined(__ELF__)
extern "C" XML_Bool XML_SetReparseDeferralEnabled(XML_Parser parser, XML_Bool enabled)
    __attribute__((weak));
#endif

namespace Tessel::XML {

namespace {

void setReparseDeferral(XML_Parser parser, XML_Bool enabled) {
#if defined(TESSEL_HAVE_REPARSE_DEFERRAL)
    XML_SetReparseDeferralEnabled(parser, enabled);
#elif defined(__ELF__)
    if (XML_SetReparseDeferralEnabled != nullptr)
        XML_SetReparseDeferralEnabled(parser, enabled);
#else
    // An expat without reparse deferral never holds a token back: there is nothing to switch.
    (void)parser;
    (void)enabled;
#endif
}

// Hands a resolved source back to the resolver that made it, however the entity parse ends.
struct SourceReturn {
    CEntityResolver* owner;
    CInputSource* source;
    ~SourceReturn() { owner->releaseInputSource(source); }
};

}  // namespace

// The expat callbacks: each forwards to one hook through dispatch, which keeps an exception
// instead of letting it unwind through expat.
struct ExpatCallbacks {
    static CXMLParserBase* self(void* userData) { return static_cast<CXMLParserBase*>(userData); }

    static void startElement(void* userData, const XML_Char* name, const XML_Char** atts) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onStartElement(name, atts); });
    }
    static void endElement(void* userData, const XML_Char* name) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onEndElement(name); });
    }
    static void characterData(void* userData, const XML_Char* s, int len) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onCharacterData(s, len); });
    }
    static void processingInstruction(void* userData, const XML_Char* target,
                                      const XML_Char* data) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onProcessingInstruction(target, data); });
    }
    static void defaultData(void* userData, const XML_Char* s, int len) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onDefault(s, len); });
    }
    static void unparsedEntityDecl(void* userData, const XML_Char* entityName, const XML_Char* base,
                                   const XML_Char* systemId, const XML_Char* publicId,
                                   const XML_Char* notationName) {
        CXMLParserBase* p = self(userData);
        p->dispatch(
            [&] { p->onUnparsedEntityDecl(entityName, base, systemId, publicId, notationName); });
    }
    static void notationDecl(void* userData, const XML_Char* notationName, const XML_Char* base,
                             const XML_Char* systemId, const XML_Char* publicId) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onNotationDecl(notationName, base, systemId, publicId); });
    }
    static int externalEntityRef(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                                 const XML_Char* systemId, const XML_Char* publicId) {
        CXMLParserBase* p = self(XML_GetUserData(parser));
        return p->dispatchInt(
            [&] { return p->onExternalEntityRef(context, base, systemId, publicId); });
    }
    static int unknownEncoding(void* handlerData, const XML_Char* name, XML_Encoding* info) {
        CXMLParserBase* p = self(handlerData);
        return p->dispatchInt([&] { return p->onUnknownEncoding(name, info); });
    }
    static void comment(void* userData, const XML_Char* data) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onComment(data); });
    }
    static void startCdataSection(void* userData) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onStartCdataSection(); });
    }
    static void endCdataSection(void* userData) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onEndCdataSection(); });
    }
    static void startNamespaceDecl(void* userData, const XML_Char* prefix, const XML_Char* uri) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onStartNamespaceDecl(prefix, uri); });
    }
    static void endNamespaceDecl(void* userData, const XML_Char* prefix) {
        CXMLParserBase* p = self(userData);
        p->dispatch([&] { p->onEndNamespaceDecl(prefix); });
    }
};

namespace {

// expat's last error number with a text in the library's message table.
constexpr int kLastTabledExpatError = 22;

// Bytes of one unfinished token after which expat may wait for more input before scanning it
// again.
constexpr XML_Index kDeferralThreshold = 256 * 1024;

// One expat parser per thread, kept between documents: making one and freeing it again costs a
// small document as much as a good part of its parse. A parser is in the cache only while no
// parse uses it, so a parse started from inside another one finds the cache empty and makes a
// fresh parser. XML_ParserReset keeps the namespace mode and separator the parser was made
// with, so a kept parser serves only a parse that asks for the same ones and the same encoding.
class ParserCache {
public:
    ParserCache() = default;
    ParserCache(const ParserCache&) = delete;
    ParserCache& operator=(const ParserCache&) = delete;
    ~ParserCache() {
        if (m_parser != nullptr)
            XML_ParserFree(m_parser);
        m_parser = nullptr;
    }
    // The kept parser reset to the state of a fresh one made with these settings, or null.
    XML_Parser take(const char* encoding, bool namespaces, char separator) {
        if (m_parser == nullptr || m_namespaces != namespaces ||
            (namespaces && m_separator != separator) || (encoding == nullptr) != m_noEncoding ||
            (encoding != nullptr && m_encoding != encoding))
            return nullptr;
        XML_Parser parser = m_parser;
        m_parser = nullptr;
        if (XML_ParserReset(parser, encoding) != XML_TRUE) {
            XML_ParserFree(parser);
            return nullptr;
        }
        return parser;
    }
    // Takes parser over: kept when the slot is free, freed otherwise.
    void give(XML_Parser parser, const std::string* encoding, bool namespaces, char separator) {
        if (m_parser != nullptr) {
            XML_ParserFree(parser);
            return;
        }
        m_parser = parser;
        m_namespaces = namespaces;
        m_separator = separator;
        m_noEncoding = encoding == nullptr;
        m_encoding = encoding != nullptr ? *encoding : std::string();
    }
private:
    XML_Parser m_parser = nullptr;
    bool m_namespaces = false;
    char m_separator = '\0';
    bool m_noEncoding = true;
    std::string m_encoding;
};

// Null once this thread's cache is destroyed: parsers released later are freed.
ParserCache* parserCache() noexcept {
    return threads::kept<ParserCache, threads::kParserCache>();
}

// expat draws the salt of its hash tables from the system's random source for every parse: a
// system call that costs a small document a few percent of its load. Each thread draws a
// secret number once and mixes a fresh salt from it for every parse; 0 leaves expat to draw its
// own, as on Windows, whose random device older runtimes made deterministic.
unsigned long nextHashSalt() noexcept {
#if defined(_WIN32)
    return 0;
#else
    thread_local std::uint64_t state = 0;
    thread_local bool drawn = false;
    if (!drawn) {
        try {
            std::random_device device;
            state = static_cast<std::uint64_t>(device()) << 32 ^ device();
        } catch (...) {
            return 0;
        }
        drawn = true;
    }
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t mixed = state;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    mixed ^= mixed >> 31;
    const auto salt = static_cast<unsigned long>(mixed);
    return salt != 0 ? salt : 1;
#endif
}

// Frees an entity parser however its parse ends.
struct EntityParserHolder {
    XML_Parser parser;
    ~EntityParserHolder() {
        if (parser != nullptr)
            XML_ParserFree(parser);
    }
};

}  // namespace

template <typename Hook>
int CXMLParserBase::dispatchInt(Hook&& hook) noexcept {
    int result = 0;
    dispatch([&] { result = hook(); });
    return result;
}

CXMLParserBase::CXMLParserBase(const char* encoding)
    : m_noEncoding(encoding == nullptr), m_encoding(encoding != nullptr ? encoding : "") {}

CXMLParserBase::~CXMLParserBase() { releaseParser(); }

void CXMLParserBase::releaseParser() noexcept {
    XML_Parser parser = m_parser;
    if (parser == nullptr)
        return;
    m_parser = nullptr;
    ParserCache* cache = m_documentInput <= kLargestKeptInput ? parserCache() : nullptr;
    if (cache == nullptr) {
        XML_ParserFree(parser);
        return;
    }
    try {
        cache->give(parser, m_parserNoEncoding ? nullptr : &m_parserEncoding, m_parserNamespaces,
                    m_parserSeparator);
    } catch (...) {
        XML_ParserFree(parser);  // no memory for the encoding's name: nothing is kept
    }
}

void CXMLParserBase::parseByteStream(std::istream& stream) { parseDocument(stream); }

void CXMLParserBase::parseCharacterStream(std::istream& stream) { parseDocument(stream); }

void CXMLParserBase::parseDocument(std::istream& stream) {
    runDocument([&] { parseLoop(m_parser, stream); });
}

void CXMLParserBase::parseText(const char* text) {
    if (m_wholeText && !repeatsErrors()) {
        std::size_t rest = strnlen(text, kLargestWholeText + 1);
        if (rest > kLargestWholeText)
            rest += std::strlen(text + rest);
        // A longer text goes in chunks until the rest fits one final call that leaves expat's
        // buffer, grown by doubling from what the chunks left, within kLargestWholeText.
        const std::size_t largestLast = rest > kLargestWholeText ? kLargestWholeText / 2 : rest;
        runDocument([&] {
            feedChunks(m_parser, [&text, &rest, largestLast](const char*& data, bool& last) {
                data = text;
                const std::size_t length =
                    rest > largestLast ? static_cast<std::size_t>(kChunkSize) : rest;
                last = length == rest;
                text += length;
                rest -= length;
                return length;
            });
        });
        return;
    }
    // In the chunks a stream over the text would give.
    runDocument([&] {
        feedChunks(m_parser, [&text](const char*& data, bool&) {
            const std::size_t length = strnlen(text, kChunkSize);
            data = text;
            text += length;
            return length;
        });
    });
}

void CXMLParserBase::parseFile(std::istream& file) {
    if (!m_wholeText || repeatsErrors()) {
        parseDocument(file);
        return;
    }
    runDocument([&] {
        // The chunks a stream gives after the whole read, when that read did not end the file.
        std::unique_ptr<char[]> buffer;
        bool first = true;
        bool ended = false;
        feedChunks(m_parser, [&](const char*& data, bool& last) -> std::size_t {
            if (first) {
                first = false;
                const std::size_t length = readWholeFile(file, last);
                if (length != 0 || last) {
                    data = nullptr;
                    return length;
                }
            }
            if (ended)
                return 0;
            if (!buffer)
                buffer.reset(new char[kChunkSize]);
            file.read(buffer.get(), kChunkSize);
            ended = !file.good();
            data = buffer.get();
            return static_cast<std::size_t>(file.gcount());
        });
    });
}

std::size_t CXMLParserBase::readWholeFile(std::istream& file, bool& last) {
    auto* bytes = dynamic_cast<std::filebuf*>(file.rdbuf());
    if (bytes == nullptr || !file.good())
        return 0;
    const std::streampos start = bytes->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (start == std::streampos(-1))
        return 0;  // a pipe: no size to go by
    const std::streampos end = bytes->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    if (bytes->pubseekpos(start, std::ios_base::in) != start) {
        // Nowhere to read from: the chunked read would find the same.
        file.setstate(std::ios_base::badbit);
        return 0;
    }
    if (end == std::streampos(-1) || end <= start ||
        static_cast<std::size_t>(end - start) > kLargestWholeText)
        return 0;  // a device that tells no size, or more than one call should take
    const auto size = static_cast<std::size_t>(end - start);
    void* space = XML_GetBuffer(m_parser, static_cast<int>(size));
    if (space == nullptr)
        return 0;  // no memory for it: the chunks need less
    // A read that fails part way leaves the stream failed, as the chunked read would; what it
    // got is parsed, and the end comes after it.
    file.read(static_cast<char*>(space), static_cast<std::streamsize>(size));
    const auto length = static_cast<std::size_t>(file.gcount());
    last = file.good() ? file.peek() == std::char_traits<char>::eof() : !file.bad();
    return length;
}

template <typename Parse>
void CXMLParserBase::runDocument(Parse&& parse) {
    createParser();
    // The entity files kept for this document go with its parse.
    struct Release {
        std::optional<EntityLoad>& load;
        ~Release() { load.reset(); }
    } release{m_entityLoad};
    EntityLoad::Scope entities(*m_entityLoad);
    parse();
}

void CXMLParserBase::rethrowPending() {
    if (m_pending) {
        std::exception_ptr pending = m_pending;
        m_pending = nullptr;
        std::rethrow_exception(pending);
    }
}

template <typename Next>
void CXMLParserBase::feedChunks(XML_Parser parser, Next&& next) {
    // The callbacks stop whichever parser runs now; an entity parse runs inside a document
    // parse, so the outer one is put back afterwards, also on the way out by an exception.
    struct ActiveParser {
        XML_Parser& slot;
        XML_Parser saved;
        ~ActiveParser() { slot = saved; }
    } active{m_activeParser, m_activeParser};
    m_activeParser = parser;

    // expat can hold a partial token back until enough bytes have joined it, which moves the
    // chunk in which a text run ends or an error is found, and so how often an error repeats.
    // Every chunk is parsed as it comes; only a token still open after kDeferralThreshold bytes
    // turns the holding back on, as rescanning it for every chunk costs time quadratic in its
    // length. A parser that has failed scans nothing more and is left as it is.
    setReparseDeferral(parser, XML_FALSE);
    bool chunkByChunk = true;
    XML_Index fed = 0;

    auto feed = [&](const char* data, int length, int isFinal) {
        const XML_Status status = data != nullptr ? XML_Parse(parser, data, length, isFinal)
                                                  : XML_ParseBuffer(parser, length, isFinal);
        rethrowPending();
        if (status == XML_STATUS_ERROR) {
            chunkByChunk = false;
            onError(static_cast<int>(XML_GetErrorCode(parser)));
            return;
        }
        fed += length;
        if (parser == m_parser)
            m_documentInput = fed;
        const XML_Index consumed = XML_GetCurrentByteIndex(parser);
        if (chunkByChunk && consumed >= 0 && fed - consumed > kDeferralThreshold) {
            setReparseDeferral(parser, XML_TRUE);
            chunkByChunk = false;
        }
    };

    const char* data = nullptr;
    std::size_t length;
    bool last = false;
    while ((length = next(data, last)) != 0 || last) {
        feed(data, static_cast<int>(length), last ? 1 : 0);
        if (last)
            return;
    }
    static const char kNone = '\0';
    feed(&kNone, 0, 1);
}

void CXMLParserBase::parseLoop(XML_Parser parser, std::istream& stream) {
    // Bytes already in memory are parsed where they lie, in the chunks reading would give.
    if (auto* memory = dynamic_cast<MemoryStreamBuf*>(stream.rdbuf())) {
        feedChunks(parser, [memory](const char*& data, bool&) {
            return memory->take(data, kChunkSize);
        });
        return;
    }
    // Each parse, an entity's inside the document's too, reads into a buffer of its own.
    std::unique_ptr<char[]> buffer(new char[kChunkSize]);
    bool ended = false;
    feedChunks(parser, [&](const char*& data, bool&) -> std::size_t {
        if (ended)
            return 0;
        stream.read(buffer.get(), kChunkSize);
        ended = !stream.good();
        data = buffer.get();
        return static_cast<std::size_t>(stream.gcount());
    });
}

void CXMLParserBase::setBase(const std::string& base) {
    m_base = base;
    m_baseSet = true;
    if (m_parser != nullptr)
        XML_SetBase(m_parser, m_base.c_str());
}

std::string CXMLParserBase::getBase() { return m_base; }

int CXMLParserBase::getLineNumber() const {
    return m_parser != nullptr ? static_cast<int>(XML_GetCurrentLineNumber(m_parser)) : 0;
}

int CXMLParserBase::getColumnNumber() const {
    return m_parser != nullptr ? static_cast<int>(XML_GetCurrentColumnNumber(m_parser)) : 0;
}

long CXMLParserBase::getByteIndex() const {
    return m_parser != nullptr ? static_cast<long>(XML_GetCurrentByteIndex(m_parser)) : -1;
}

int CXMLParserBase::getSpecifiedAttributeCount() const {
    // Of the tag being reported, so inside an external entity the entity's parser knows it.
    const XML_Parser parser = m_activeParser != nullptr ? m_activeParser : m_parser;
    return parser != nullptr ? XML_GetSpecifiedAttributeCount(parser) : 0;
}

void CXMLParserBase::setNamespaces(bool namespaces) { m_namespaces = namespaces; }

void CXMLParserBase::setNamespaceSeparator(char separator) { m_namespaceSeparator = separator; }

void CXMLParserBase::setEncodingName(const std::string& encoding) { m_encoding = encoding; }

void CXMLParserBase::setExpandInternalEntities(bool expand) { m_expandInternalEntities = expand; }

void CXMLParserBase::setParamEntityParsing(int mode) { m_paramEntityParsing = mode; }

void CXMLParserBase::createParser() {
    // A handler that starts another parse on this object would free the expat parser that is
    // calling it.
    if (m_activeParser != nullptr)
        throw CXMLException(XML_ERR_GENERAL, "parse called while parsing");
    m_entityLoad.emplace(entityPolicyFromEnvironment(), m_baseSet ? m_base : std::string());
    releaseParser();
    m_pending = nullptr;
    const char* encoding = m_noEncoding ? nullptr : m_encoding.c_str();
    // The settings the parser is made with, for the cache it goes to afterwards.
    m_parserNoEncoding = m_noEncoding;
    m_parserEncoding = m_encoding;
    m_parserNamespaces = m_namespaces;
    m_parserSeparator = m_namespaceSeparator;
    m_documentInput = 0;
    ParserCache* cache = repeatsErrors() ? nullptr : parserCache();
    m_parser =
        cache != nullptr ? cache->take(encoding, m_namespaces, m_namespaceSeparator) : nullptr;
    if (m_parser == nullptr)
        m_parser = m_namespaces ? XML_ParserCreateNS(encoding, m_namespaceSeparator)
                                : XML_ParserCreate(encoding);
    if (m_parser == nullptr)
        throw CXMLException(XML_ERR_NO_MEMORY);
    if (const unsigned long salt = nextHashSalt())
        XML_SetHashSalt(m_parser, salt);
    // A fresh parser reports names without prefixes; a kept one may have been told otherwise.
    if (m_namespaces)
        XML_SetReturnNSTriplet(m_parser, XML_FALSE);

#ifdef TESSEL_HAVE_AMPLIFICATION_LIMIT
    // expat measures how far entities multiply the input only after 8 MiB of output, by which
    // time a document of a few hundred bytes has built a tree of hundreds of megabytes; from
    // 1 MiB on, a document multiplied more than expat allows is refused.
    XML_SetBillionLaughsAttackProtectionActivationThreshold(m_parser, 1024 * 1024);
#endif
    XML_SetElementHandler(m_parser, &ExpatCallbacks::startElement, &ExpatCallbacks::endElement);
    XML_SetCharacterDataHandler(m_parser, &ExpatCallbacks::characterData);
    XML_SetProcessingInstructionHandler(m_parser, &ExpatCallbacks::processingInstruction);
    if (m_expandInternalEntities)
        XML_SetDefaultHandlerExpand(m_parser, &ExpatCallbacks::defaultData);
    else
        XML_SetDefaultHandler(m_parser, &ExpatCallbacks::defaultData);
    XML_SetUnparsedEntityDeclHandler(m_parser, &ExpatCallbacks::unparsedEntityDecl);
    XML_SetNotationDeclHandler(m_parser, &ExpatCallbacks::notationDecl);
    XML_SetExternalEntityRefHandler(m_parser, &ExpatCallbacks::externalEntityRef);
    XML_SetUnknownEncodingHandler(m_parser, &ExpatCallbacks::unknownEncoding, this);
    XML_SetCommentHandler(m_parser, &ExpatCallbacks::comment);
    XML_SetCdataSectionHandler(m_parser, &ExpatCallbacks::startCdataSection,
                               &ExpatCallbacks::endCdataSection);
    if (m_namespaces)
        XML_SetNamespaceDeclHandler(
            m_parser, &ExpatCallbacks::startNamespaceDecl,
            m_namespaceEndsReported ? &ExpatCallbacks::endNamespaceDecl : nullptr);
    XML_SetUserData(m_parser, this);
    // The stored mode is deliberately not used: parameter entities and the external subset are
    // never read, whatever expat could do.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    if (m_baseSet)
        XML_SetBase(m_parser, m_base.c_str());
}

bool CXMLParserBase::isAbsoluteSystemId(const std::string& systemId) {
    if (!systemId.empty() && (systemId[0] == '\\' || systemId[0] == '/'))
        return true;
#ifdef _WIN32
    // A drive letter names its own root (or that drive's current folder): never below a base.
    const unsigned char first = systemId.size() >= 2 ? systemId[0] : 0;
    if (systemId.size() >= 2 && systemId[1] == ':' &&
        ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return true;
#endif
    return false;
}

std::string CXMLParserBase::joinSystemId(const std::string& base, const std::string& relative) {
    // The base names the document (or entity) itself, so a relative identifier lands in its
    // folder. A base without a folder, such as a document from memory, leaves the identifier
    // relative, to be opened from the current directory.
#ifdef _WIN32
    const std::size_t slash = base.find_last_of("/\\");
#else
    const std::size_t slash = base.find_last_of('/');
#endif
    if (slash == std::string::npos)
        return relative;
    return base.substr(0, slash + 1) + relative;
}

std::string CXMLParserBase::resolveSystemId(const std::string& base, const std::string& systemId) {
    return isAbsoluteSystemId(systemId) ? systemId : joinSystemId(base, systemId);
}

std::istream* CXMLParserBase::openEntityStream(const std::string&) { return nullptr; }

void CXMLParserBase::closeEntityStream(std::istream*) {}

void CXMLParserBase::parseEntityByteStream(XML_Parser entityParser, std::istream& stream) {
    parseLoop(entityParser, stream);
}

void CXMLParserBase::parseEntityCharacterStream(XML_Parser entityParser, std::istream& stream) {
    parseLoop(entityParser, stream);
}

void CXMLParserBase::parseExternalEntity(const char* context, const std::string& base,
                                         std::istream& stream, bool characterStream) {
    EntityParserHolder entity{XML_ExternalEntityParserCreate(m_activeParser, context, nullptr)};
    if (entity.parser == nullptr)
        throw CXMLException(XML_ERR_NO_MEMORY);
    XML_SetBase(entity.parser, base.c_str());
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{++m_entityDepth};
    try {
        if (characterStream)
            parseEntityCharacterStream(entity.parser, stream);
        else
            parseEntityByteStream(entity.parser, stream);
    } catch (const CXMLException& e) {
        // Position and identifiers of an entity's parse exception do not travel further.
        throw CXMLException(e.getCode(), e.getDetail());
    }
}

void CXMLParserBase::onStartElement(const char*, const char**) {}
void CXMLParserBase::onEndElement(const char*) {}
void CXMLParserBase::onCharacterData(const char*, int) {}
void CXMLParserBase::onProcessingInstruction(const char*, const char*) {}
void CXMLParserBase::onDefault(const char*, int) {}
void CXMLParserBase::onUnparsedEntityDecl(const char*, const char*, const char*, const char*,
                                          const char*) {}
void CXMLParserBase::onNotationDecl(const char*, const char*, const char*, const char*) {}

int CXMLParserBase::onExternalEntityRef(const char* context, const char* base, const char* systemId,
                                        const char* publicId) {
    (void)publicId;
    EntityParserHolder entity{XML_ExternalEntityParserCreate(m_activeParser, context, nullptr)};
    if (entity.parser == nullptr)
        throw CXMLException(XML_ERR_NO_MEMORY);
    const std::string resolved =
        resolveSystemId(base != nullptr ? base : "", systemId != nullptr ? systemId : "");
    XML_SetBase(entity.parser, base);
    std::istream* stream = openEntityStream(resolved);
    if (stream != nullptr) {
        try {
            parseEntityByteStream(entity.parser, *stream);
        } catch (const CXMLException& e) {
            closeEntityStream(stream);
            throw CXMLException(e.getCode(), e.getDetail());
        } catch (...) {
            closeEntityStream(stream);
            throw;
        }
        closeEntityStream(stream);
    }
    return 1;
}

int CXMLParserBase::onUnknownEncoding(const char*, XML_Encoding*) { return 0; }
void CXMLParserBase::onComment(const char*) {}
void CXMLParserBase::onStartCdataSection() {}
void CXMLParserBase::onEndCdataSection() {}
void CXMLParserBase::onStartNamespaceDecl(const char*, const char*) {}
void CXMLParserBase::onEndNamespaceDecl(const char*) {}
void CXMLParserBase::onStartDoctypeDecl(const char*) {}
void CXMLParserBase::onEndDoctypeDecl() {}
void CXMLParserBase::onExternalParsedEntityDecl(const char*, const char*, const char*,
                                                const char*) {}
void CXMLParserBase::onInternalParsedEntityDecl(const char*, const char*, int) {}

void CXMLParserBase::onError(int code) { throw exceptionForExpatError(code); }

CXMLException CXMLParserBase::exceptionForExpatError(int code) {
    if (code >= 1 && code <= kLastTabledExpatError)
        return CXMLException(kErrorBase + code);
    // The message table stops at expat's error 22; later expat errors would land on unrelated
    // texts, so they are reported as not well-formed with expat's own words.
    const XML_LChar* text = XML_ErrorString(static_cast<XML_Error>(code));
    return CXMLException(XML_ERR_NOT_WELL_FORMED, text != nullptr ? text : "");
}

int CXMLParserBase::readExternalEntity(const char* context, const char* base, const char* systemId,
                                       const char* publicId, CEntityResolver* resolver,
                                       bool useDefault) {
    const std::string system = systemId != nullptr ? systemId : "";
    const std::string resolved = base != nullptr ? resolveSystemId(base, system) : system;
    const std::string publicText = publicId != nullptr ? publicId : "";
    const std::string* publicPtr = publicId != nullptr ? &publicText : nullptr;

    // The local policy refuses an identifier written absolute, whatever file it names.
    EntityLoad::Reference reference(m_entityLoad ? &*m_entityLoad : nullptr,
                                    isAbsoluteSystemId(system));
    CEntityResolverImp defaultResolver;
    CEntityResolver* owner = nullptr;
    CInputSource* source = nullptr;
    if (resolver != nullptr) {
        source = resolver->resolveEntity(publicPtr, resolved);
        owner = resolver;
    }
    if (source == nullptr && useDefault) {
        source = defaultResolver.resolveEntity(publicPtr, resolved);
        owner = &defaultResolver;
    }
    if (source == nullptr)
        return 0;

    SourceReturn giveBack{owner, source};
    std::istream* stream = source->getCharacterStream();
    const bool characterStream = stream != nullptr;
    if (stream == nullptr)
        stream = source->getByteStream();
    if (stream == nullptr)
        throw CXMLException(XML_ERR_BAD_INPUT_SOURCE, "no input stream");
    parseExternalEntity(context, resolved, *stream, characterStream);
    return 1;
}

}  // namespace Tessel::XML

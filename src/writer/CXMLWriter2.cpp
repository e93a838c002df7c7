// writer/CXMLWriter2.cpp
#include "writer/CXMLWriter2.h"

#include <array>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dom/CXMLException.h"
#include "sax/CAttributesImpl.h"
#include "writer/Transcoders.h"

namespace Tessel::XML {

namespace {

const char kXMLNamespace[] = "http://www.w3.org/XML/1998/namespace";
const char kXMLNSNamespace[] = "http://www.w3.org/2000/xmlns/";

// Escape tables: 0 passes the byte, kInvalid refuses it, kNonASCII starts a character that is
// checked on its own, anything else indexes kEntities.
constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kNonASCII = 0xFE;
const char* const kEntities[] = {nullptr, "&quot;", "&apos;", "&amp;", "&lt;",
                                 "&gt;",  "&#9;",   "&#10;",  "&#13;"};
const std::size_t kEntityLengths[] = {0, 6, 6, 5, 4, 4, 4, 5, 5};

using EscapeTable = std::array<std::uint8_t, 256>;

// Control bytes other than TAB, LF and CR cannot appear in XML at all, not even as references.
constexpr EscapeTable controlsRefused() {
    EscapeTable table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = kInvalid;
    table['\t'] = 0;
    table['\n'] = 0;
    table['\r'] = 0;
    return table;
}

constexpr EscapeTable markupEscaped() {
    EscapeTable table = controlsRefused();
    for (int c = 0x80; c < 0x100; ++c)
        table[c] = kNonASCII;
    table['"'] = 1;
    table['\''] = 2;
    table['&'] = 3;
    table['<'] = 4;
    table['>'] = 5;
    return table;
}

// A parser reads CR in text as LF, so it goes out as a reference.
constexpr EscapeTable textTable() {
    EscapeTable table = markupEscaped();
    table['\r'] = 8;
    return table;
}

// A parser reads TAB, LF and CR in an attribute value as spaces.
constexpr EscapeTable attributeTable() {
    EscapeTable table = markupEscaped();
    table['\t'] = 6;
    table['\n'] = 7;
    table['\r'] = 8;
    return table;
}

constexpr EscapeTable kTextTable = textTable();
constexpr EscapeTable kAttributeTable = attributeTable();
constexpr EscapeTable kControlTable = controlsRefused();

// EncName: a Latin letter, then letters, digits, '.', '_' and '-'.
bool isEncodingName(const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')))
            return false;
    }
    return !name.empty();
}

bool hasControlByte(const std::string& text) {
    for (const char c : text) {
        if (kControlTable[static_cast<unsigned char>(c)] == kInvalid)
            return true;
    }
    return false;
}

// Whether a character may start (or, with start false, continue) an XML name; the colon is
// left to the caller.
bool isNameCharacter(std::uint32_t c, bool start) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return true;
    if (!start && ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
                   (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040)))
        return true;
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Whether qName is prefix:localName.
bool spells(const std::string& qName, const std::string& prefix, const std::string& localName) {
    const std::size_t size = prefix.size();
    if (qName.size() != size + 1 + localName.size() || qName[size] != ':')
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        if (qName[i] != prefix[i])
            return false;
    }
    return std::memcmp(qName.data() + size + 1, localName.data(), localName.size()) == 0;
}

// Whether text is the literal: sizes first, so most names are told apart without a call.
template <std::size_t N>
bool isLiteral(const std::string& text, const char (&literal)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

bool isXMLNSName(const std::string& qName) {
    return isLiteral(qName, "xmlns") ||
           (qName.size() >= 6 && std::memcmp(qName.data(), "xmlns:", 6) == 0);
}

bool isXMLNSAttribute(const std::string& uri, const std::string& qName) {
    if (!uri.empty() && !isLiteral(uri, kXMLNSNamespace))
        return false;
    return isXMLNSName(qName);
}

std::string prefixOf(const std::string& qName) {
    const void* colon = std::memchr(qName.data(), ':', qName.size());
    return colon == nullptr ? std::string()
                            : std::string(qName.data(), static_cast<const char*>(colon));
}

// Names are mostly a few bytes: a loop costs less than a call to memcmp.
bool sameText(const std::string& a, const std::string& b) {
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    if (size > 16)
        return std::memcmp(a.data(), b.data(), size) == 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

int countOf(const CAttributes& attributes) { return attributes.getLength(); }
int countOf(const CXMLWriter2::AttributeList& attributes) { return attributes.count(); }
template <typename NoAttributes>
constexpr int countOf(const NoAttributes&) {
    return 0;
}


// A byte that some escape table treats: controls, quotes, '&', '<', '>' and all from 0x80.
constexpr EscapeTable markedBytes() {
    EscapeTable table{};
    for (int c = 0; c < 0x100; ++c)
        table[c] = kTextTable[c] | kAttributeTable[c];
    return table;
}

constexpr EscapeTable kMarkedBytes = markedBytes();

#if defined(__SSE2__)
// One bit per byte of block, set for a byte that kMarkedBytes marks. A signed comparison with
// 0x20 catches the controls and every byte from 0x80 at once.
inline unsigned markedMask(__m128i block) {
    const __m128i marked = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20)),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\'')),
                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('&'))),
                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('<')),
                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('>')))));
    return static_cast<unsigned>(_mm_movemask_epi8(marked));
}

// The first half's bits first, then the second's, which starts at offset within the bytes: the
// two halves may overlap, and none is read past the end.
inline std::size_t firstOfHalves(unsigned mask, std::size_t half, std::size_t offset,
                                 std::size_t length) {
    const unsigned low = mask & ((1u << half) - 1);
    if (low != 0)
        return static_cast<std::size_t>(__builtin_ctz(low));
    const unsigned high = mask >> half;
    return high != 0 ? offset + static_cast<std::size_t>(__builtin_ctz(high)) : length;
}
#endif

// Where the first byte that kMarkedBytes marks lies, or length when there is none. Most text
// and most values have none: they are scanned sixteen bytes per test where the machine can,
// short ones as two overlapping halves.
std::size_t firstMarked(const unsigned char* bytes, std::size_t length) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (length >= 16) {
        for (; i + 16 <= length; i += 16) {
            const unsigned mask =
                markedMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
            if (mask != 0)
                return i + static_cast<std::size_t>(__builtin_ctz(mask));
        }
        if (i == length)
            return length;
        // The last sixteen bytes, some of them seen already.
        const std::size_t last = length - 16;
        const unsigned mask =
            markedMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + last))) >>
            (i - last);
        return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : length;
    }
    if (length >= 8) {
        const __m128i block = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + length - 8)));
        return firstOfHalves(markedMask(block), 8, length - 8, length);
    }
    if (length >= 4) {
        std::int32_t first;
        std::int32_t second;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&second, bytes + length - 4, 4);
        const __m128i block =
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second));
        return firstOfHalves(markedMask(block) & 0xFF, 4, length - 4, length);
    }
#endif
    for (; i < length; ++i) {
        if (kMarkedBytes[bytes[i]] != 0)
            break;
    }
    return i;
}

const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

}  // namespace

CXMLWriter2::CXMLWriter2(std::ostream& output, const std::string& encoding, bool writeDeclaration,
                         bool utf16, bool treeIsISO88591)
    : m_output(output), m_streamState(output), m_utf16(utf16), m_writeDeclaration(writeDeclaration),
      m_encoding(encoding), m_transcoder(makeTranscoder(encoding, treeIsISO88591)),
      m_newLine("\r\n"), m_block(new char[kBlockSize]),
      m_passThrough(dynamic_cast<NilTranscoder*>(m_transcoder.get()) != nullptr),
      m_treeIsISO88591(treeIsISO88591) {
    switch (outputEncodingOf(encoding)) {
    case OutputEncoding::UTF8:
    case OutputEncoding::UTF16:
        m_largestCharacter = 0x10FFFF;
        break;
    case OutputEncoding::ISO88591:
        m_largestCharacter = 0xFF;
        break;
    default:
        m_largestCharacter = 0x7F;  // nothing says what the name's bytes above ASCII mean
        break;
    }
}

std::size_t CXMLWriter2::readCharacter(const char* data, std::size_t i, std::size_t length,
                                       std::uint32_t& character) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    if (m_treeIsISO88591 || bytes[i] < 0x80) {
        character = bytes[i];
        return i + 1;
    }
    const std::size_t size = UTF8Decoder::wellFormedAt(bytes + i, length - i, character);
    if (size == 0)
        failNotUTF8();
    return i + size;
}

// Out of the escaping loop, which stays small: most text is ASCII.
std::size_t CXMLWriter2::passCharacter(const char* data, std::size_t i, std::size_t length,
                                       std::size_t& runStart) {
    std::uint32_t character;
    const std::size_t end = readCharacter(data, i, length, character);
    if (character > m_largestCharacter) {
        emit(data + runStart, i - runStart);
        emitReference(character);
        runStart = end;
    }
    return end;
}

void CXMLWriter2::failNotUTF8() {
    fail(XML_ERR_INVALID_TOKEN, "text holds bytes that are not UTF-8");
}

void CXMLWriter2::emitReference(std::uint32_t character) {
    char text[16];
    char* end = text + sizeof text;
    char* out = end;
    *--out = ';';
    do {
        *--out = static_cast<char>('0' + character % 10);
        character /= 10;
    } while (character != 0);
    *--out = '#';
    *--out = '&';
    emit(out, static_cast<std::size_t>(end - out));
}

void CXMLWriter2::checkText(const char* data, std::size_t length, const char* what) {
    for (std::size_t i = 0; i < length;) {
        std::uint32_t character;
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        if (byte < 0x80) {
            if (kControlTable[byte] == kInvalid)
                fail(XML_ERR_INVALID_TOKEN, std::string(what) + " holds a control character");
            ++i;
            continue;
        }
        i = readCharacter(data, i, length, character);
        if (character > m_largestCharacter)
            fail(XML_ERR_INVALID_TOKEN,
                 std::string(what) + " holds a character that " + encodingLabel() +
                     " cannot hold, and no character reference is allowed there");
    }
}

std::string CXMLWriter2::encodingLabel() const {
    return m_encoding.empty() ? std::string("UTF-8") : m_encoding;
}

// An XML name, a QName (NCName, or NCName ":" NCName) or an NCName, as rule says. Every character must be
// one the output encoding holds, as no reference is allowed in a name.
void CXMLWriter2::checkName(const std::string& name, NameRule rule, const char* what) {
    const std::size_t length = name.size();
    const bool qualified = rule != NameRule::Name;
    bool start = true;
    int colons = 0;
    bool valid = length != 0;
    for (std::size_t i = 0; i < length && valid;) {
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        std::uint32_t character = byte;
        if (byte < 0x80)
            ++i;
        else
            i = readCharacter(name.data(), i, length, character);
        if (character == ':') {
            if (qualified) {
                valid = rule == NameRule::QName && !start && ++colons == 1 && i < length;
                start = true;
                continue;
            }
        } else if (!isNameCharacter(character, start)) {
            valid = false;
        }
        if (character > m_largestCharacter)
            fail(XML_ERR_INVALID_TOKEN, std::string(what) + " '" + name + "' holds a character that " +
                                            encodingLabel() + " cannot hold");
        start = false;
    }
    if (!valid)
        fail(XML_ERR_TAG_MISMATCH, std::string(what) + " '" + name + "' is not an XML name");
}

void CXMLWriter2::checkNameFirstTime(const std::string& name, NameRule rule, const char* what,
                                     bool stable) {
    checkName(name, rule, what);
    if (stable) {
        const std::string** set = m_checkedNames + checkedSet(&name);
        set[1] = set[0];
        set[0] = &name;
        m_lastChecked = &name;
    }
}

// The name written as prefix:localName is checked by its parts that are not yet known to be
// good. A prefix in scope or made here is one: every prefix is checked where it is declared.
void CXMLWriter2::checkPrefixedName(const std::string& prefix, const std::string& localName,
                                    const std::string& qName, const char* what, bool stable) {
    if (spells(qName, prefix, localName))
        checkNameOnce(qName, NameRule::QName, what, stable);  // the same text
    else
        checkNameOnce(localName, NameRule::NCName, what, stable);
}



CXMLWriter2::~CXMLWriter2() = default;

void CXMLWriter2::setIndent(bool indent) { m_indent = indent; }

void CXMLWriter2::setNewLine(int kind) {
    switch (kind) {
    case NEWLINE_CRLF:
        m_newLine = "\r\n";
        break;
    case NEWLINE_LF:
        m_newLine = "\n";
        break;
    case NEWLINE_CR:
        m_newLine = "\r";
        break;
    default:
        break;
    }
}

void CXMLWriter2::setDoctype(const std::string& name, const std::string& systemId) {
    m_doctypeName = name;
    m_doctypeSystemId = systemId;
}

void CXMLWriter2::flush() {
    writeBuffer();
    if (m_output.fail())
        fail(XML_ERR_GENERAL);
}

void CXMLWriter2::writeBuffer() {
    if (m_used == 0)
        return;
    m_output.write(m_block.get(), static_cast<std::streamsize>(m_used));
    m_used = 0;
    // Whatever writes the block reports a stream that went bad, so a tag that wrote nothing
    // to the stream itself needs no check after it.
    checkStream();
}

void CXMLWriter2::emitLarge(const char* data, std::size_t length) {
    writeBuffer();
    if (length < kBlockSize) {
        std::memcpy(m_block.get(), data, length);
        m_used = length;
    } else {
        m_output.write(data, static_cast<std::streamsize>(length));
        checkStream();
    }
}

void CXMLWriter2::emitTranscoded(const char* data, std::size_t length) {
    if (m_passThrough) {
        emitRaw(data, length);
    } else {
        m_scratch.clear();
        m_transcoder->transcodeRun(data, length, m_scratch);
        emitRaw(m_scratch.data(), m_scratch.size());
    }
}

void CXMLWriter2::failStream() { fail(XML_ERR_GENERAL); }

void CXMLWriter2::fail(int code, const std::string& detail) {
    writeBuffer();  // what was emitted before the fault stays in the output
    throw CXMLException(code, detail);
}

void CXMLWriter2::emitEscaped(const char* data, std::size_t length, const std::uint8_t* table) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t runStart = 0;
    std::size_t i = 0;
    for (;;) {
        i += firstMarked(bytes + i, length - i);
        if (i == length)
            break;
        // A marked byte that this table passes, as a line end in text, is plain here.
        const std::uint8_t code = table[bytes[i]];
        if (code == 0) {
            ++i;
            continue;
        }
        if (code == kNonASCII) {
            // A character the encoding cannot hold goes out as a reference, which reads back as
            // the same character.
            i = passCharacter(data, i, length, runStart);
            continue;
        }
        emit(data + runStart, i - runStart);
        if (code == kInvalid)
            fail(XML_ERR_INVALID_TOKEN);
        emit(kEntities[code], kEntityLengths[code]);
        runStart = ++i;
    }
    emit(data + runStart, length - runStart);
}

// Text of the open section, which is opened here when it was held back.
void CXMLWriter2::emitCDATARun(const char* data, std::size_t length) {
    if (length == 0)
        return;
    if (m_cdataHeld) {
        emitLiteral("<![CDATA[");
        m_cdataHeld = false;
    }
    m_cdataWritten = true;
    emit(data, length);
}

// "]]>" would end the section early: it goes out as "]]" closing this section and ">" opening
// the next, also when the brackets came in an earlier run.
void CXMLWriter2::emitCDATAText(const char* data, std::size_t length) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (c == ']') {
            if (m_cdataBrackets < 2)
                ++m_cdataBrackets;
            continue;
        }
        if (c == '>' && m_cdataBrackets == 2) {
            emitCDATARun(data + runStart, i - runStart);
            emitLiteral("]]><![CDATA[");
            runStart = i;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            // A section cannot hold a reference: it ends around one, and opens again only for
            // text that follows.
            std::uint32_t character;
            const std::size_t end = readCharacter(data, i, length, character);
            if (character > m_largestCharacter) {
                emitCDATARun(data + runStart, i - runStart);
                if (!m_cdataHeld)
                    emitLiteral("]]>");
                emitReference(character);
                m_cdataHeld = true;
                m_cdataWritten = true;
                runStart = end;
            }
            i = end - 1;
        } else if (kControlTable[static_cast<unsigned char>(c)] == kInvalid) {
            emitCDATARun(data + runStart, i - runStart);
            fail(XML_ERR_INVALID_TOKEN);
        }
        m_cdataBrackets = 0;
    }
    emitCDATARun(data + runStart, length - runStart);
}

// Written past the transcoder: FE FF is U+FEFF in the big-endian UTF-16 that follows.
void CXMLWriter2::emitByteOrderMark() { emitRaw("\xFE\xFF", 2); }

void CXMLWriter2::writeIndent() {
    emit(m_newLine);
    for (int left = m_depth; left > 0;) {
        const int chunk = left < 32 ? left : 32;
        emit(kTabs, static_cast<std::size_t>(chunk));
        left -= chunk;
    }
}

void CXMLWriter2::failSecondRoot() { fail(XML_ERR_NOT_WELL_FORMED, "More than one root element"); }

void CXMLWriter2::setDocumentLocator(CLocator*) {}

void CXMLWriter2::startDocument() {
    if (m_depth != -1)
        fail(XML_ERR_NOT_WELL_FORMED, "StartDocument() called for the second time");
    m_depth = 0;
    m_elementCount = 0;
    if (m_utf16)
        emitByteOrderMark();
    if (m_writeDeclaration) {
        emitLiteral("<?xml version=\"1.0\"");
        if (!m_encoding.empty()) {
            if (!isEncodingName(m_encoding))
                fail(XML_ERR_INVALID_TOKEN, "'" + m_encoding + "' is not an encoding name");
            emitLiteral(" encoding=\"");
            emit(m_encoding);
            emitLiteral("\"");
        }
        emitLiteral("?>");
        emit(m_newLine);
        if (!m_doctypeName.empty()) {
            // A system literal cannot hold its own quote; it has the other one to choose. With
            // both quotes, or a control byte here or in the name, nothing would read the line.
            const bool apostrophes = m_doctypeSystemId.find('"') != std::string::npos;
            if ((apostrophes && m_doctypeSystemId.find('\'') != std::string::npos) ||
                hasControlByte(m_doctypeSystemId) || hasControlByte(m_doctypeName))
                fail(XML_ERR_INVALID_TOKEN);
            checkName(m_doctypeName, NameRule::Name, "document type name");
            checkText(m_doctypeSystemId.data(), m_doctypeSystemId.size(), "system identifier");
            emitLiteral("<!DOCTYPE ");
            emit(m_doctypeName);
            emit(apostrophes ? " SYSTEM '" : " SYSTEM \"", 9);
            emit(m_doctypeSystemId);
            emit(apostrophes ? "'>" : "\">", 2);
            emit(m_newLine);
        }
    }
    checkStream();
    m_suppressIndent = true;
    m_pendingCount = 0;
}

void CXMLWriter2::endDocument() {
    checkCarry();
    if (m_depth > 0)
        fail(XML_ERR_NOT_WELL_FORMED, "at least one StartElement() has no matching EndElement()");
    m_elementCount = 0;
    m_depth = -1;
    emit(m_newLine);
    flush();
}

void CXMLWriter2::StartFragment() {
    if (m_depth != -1)
        fail(XML_ERR_NOT_WELL_FORMED, "StartFragment() called for the second time");
    m_depth = 1;
    m_elementCount = 0;
    m_pendingCount = 0;
    if (m_utf16)
        emitByteOrderMark();
    checkStream();
}

void CXMLWriter2::EndFragment() {
    checkCarry();
    if (m_depth > 1)
        fail(XML_ERR_NOT_WELL_FORMED, "at least one StartElement() has no matching EndElement()");
    m_elementCount = 0;
    m_depth = -1;
    emit(m_newLine);
    flush();
}

void CXMLWriter2::startElement(const std::string& uri, const std::string& localName,
                               const std::string& qName, const CAttributes& attributes) {
    openElement(uri, localName, qName, attributes, false);
}

void CXMLWriter2::startElementInPlace(const std::string& uri, const std::string& localName,
                                      const std::string& qName, const AttributeList& attributes) {
    openElement(uri, localName, qName, attributes, true);
}

void CXMLWriter2::emptyElementInPlace(const std::string& uri, const std::string& localName,
                                      const std::string& qName, const AttributeList& attributes) {
    writeEmptyInPlace(uri, localName, qName, attributes);
}

void CXMLWriter2::startElementInPlace(const std::string& uri, const std::string& localName,
                                      const std::string& qName) {
    openElement(uri, localName, qName, NoAttributes(), true);
}

void CXMLWriter2::emptyElementInPlace(const std::string& uri, const std::string& localName,
                                      const std::string& qName) {
    writeEmptyInPlace(uri, localName, qName, NoAttributes());
}

// As writeEmptyElement, with the line end after a root.
template <typename Attributes>
void CXMLWriter2::writeEmptyInPlace(const std::string& uri, const std::string& localName,
                                    const std::string& qName, const Attributes& attributes) {
    checkCarry();
    const bool root = m_depth == 0;
    if (root && m_elementCount != 0)
        failSecondRoot();
    closeStartTag();
    indentStep();
    ++m_elementCount;
    writeStartTag(uri, localName, qName, attributes, true, m_emptyTagName);
    m_suppressIndent = false;
    if (root) {
        emit(m_newLine);  // after the root, as its end tag would
        checkStream();
    }
}

template <typename Attributes>
void CXMLWriter2::openElement(const std::string& uri, const std::string& localName,
                              const std::string& qName, const Attributes& attributes,
                              bool stableNames) {
    enterElement();
    OpenElement& record = m_elementStack[m_openElements];
    const std::string& tag =
        writeStartTag(uri, localName, qName, attributes, false, record.tagName);
    record.freshHint = m_tagFreshHint;
    checkStream();
    if (&tag == &record.tagName) {
        record.stableTag = nullptr;
    } else if (stableNames) {
        record.stableTag = &tag;
    } else {
        record.tagName = tag;
        record.stableTag = nullptr;
    }
    if (uri.empty() && localName.empty()) {
        record.kind = NameKind::QNameOnly;  // the tag name is qName then
    } else if (uri.empty() &&
               (m_tagSameName || (sameText(localName, qName) && (&tag == &qName || &tag == &localName ||
                                                                   sameText(tag, qName))))) {
        record.kind = NameKind::SameName;
        if (stableNames)
            record.stableTag = &qName;  // the same text; the end tag passes this very string
    } else if (stableNames) {
        record.kind = NameKind::FullStable;
        record.stableURI = &uri;
        record.stableLocalName = &localName;
        record.stableQName = &qName;
    } else {
        record.kind = NameKind::Full;
        record.uri = uri;
        record.localName = localName;
        record.qName = qName;
    }
    ++m_openElements;
    m_suppressIndent = false;
}

void CXMLWriter2::startElement(const std::string& uri, const std::string& localName,
                               const std::string& qName) {
    startElement(uri, localName, qName, CAttributesImpl());
}

template <typename Attributes>
void CXMLWriter2::writeEmptyElement(const std::string& uri, const std::string& localName,
                                    const std::string& qName, const Attributes& attributes) {
    checkCarry();
    checkRootElement();
    closeStartTag();
    indentStep();
    ++m_elementCount;
    writeStartTag(uri, localName, qName, attributes, true, m_emptyTagName);
    m_suppressIndent = false;
}

void CXMLWriter2::emptyElement(const std::string& uri, const std::string& localName,
                               const std::string& qName, const CAttributes& attributes) {
    writeEmptyElement(uri, localName, qName, attributes);
}

void CXMLWriter2::emptyElement(const std::string& uri, const std::string& localName,
                               const std::string& qName) {
    emptyElement(uri, localName, qName, CAttributesImpl());
}

void CXMLWriter2::endElement(const std::string& uri, const std::string& localName,
                             const std::string& qName) {
    checkCarry();
    if (m_openElements == 0)
        fail(XML_ERR_NOT_WELL_FORMED, "EndElement() has no matching StartElement()");
    const OpenElement& open = m_elementStack[m_openElements - 1];
    const std::string& tag = open.stableTag != nullptr ? *open.stableTag : open.tagName;
    // Two empty qualified names say nothing: the namespace names must match then.
    bool matches;
    switch (open.kind) {
    case NameKind::SameName:
        matches = ((&qName == &tag || sameText(qName, tag)) && !qName.empty()) ||
                  (uri.empty() && sameText(localName, tag));
        break;
    case NameKind::QNameOnly:
        matches = ((&qName == &tag || sameText(qName, tag)) && !qName.empty()) ||
                  (uri.empty() && localName.empty());
        break;
    case NameKind::FullStable:
        matches = ((&qName == open.stableQName || qName == *open.stableQName) && !qName.empty()) ||
                  ((&uri == open.stableURI || uri == *open.stableURI) &&
                   (&localName == open.stableLocalName || localName == *open.stableLocalName));
        break;
    default:
        matches = (qName == open.qName && !qName.empty()) ||
                  (uri == open.uri && localName == open.localName);
        break;
    }
    if (!matches)
        fail(XML_ERR_TAG_MISMATCH);
    --m_openElements;
    --m_depth;
    if (m_startTagOpen) {
        emitLiteral("/>");
        m_startTagOpen = false;
    } else {
        indentStep();
        const std::size_t size = tag.size();
        if (m_passThrough && hasRoom(size + 3)) {
            // The same bytes as the three pieces, which could not have reached the stream.
            char* out = m_block.get() + m_used;
            out[0] = '<';
            out[1] = '/';
            copyBytes(out + 2, tag.data(), size);
            out[size + 2] = '>';
            m_used += size + 3;
        } else {
            emitLiteral("</");
            emit(tag);
            emitLiteral(">");
        }
    }
    m_namespaces.popContext();
    if (m_depth == 0)
        emit(m_newLine);
    checkStream();
    m_suppressIndent = false;
}

void CXMLWriter2::characters(const char* ch, int start, int length) {
    closeStartTag();
    if (ch != nullptr && length > 0) {
        if (!m_carry.empty()) {
            charactersAfterCut(ch + start, static_cast<std::size_t>(length));
        } else {
            const char* data = ch + start;
            std::size_t size = static_cast<std::size_t>(length);
            if (static_cast<unsigned char>(data[size - 1]) >= 0x80)
                size -= holdCutCharacter(data, size);
            emitText(data, size);
        }
    }
    checkStream();
    m_suppressIndent = true;
}

void CXMLWriter2::emitText(const char* data, std::size_t size) {
    if (m_inCDATA)
        emitCDATAText(data, size);
    else
        emitEscaped(data, size, kTextTable.data());
}

// The character cut at the end of the previous run, completed by this one.
void CXMLWriter2::charactersAfterCut(const char* data, std::size_t size) {
    std::string joined = m_carry + std::string(data, size);
    m_carry.clear();
    emitText(joined.data(), joined.size() - holdCutCharacter(joined.data(), joined.size()));
}

// A run of text may end inside a character that the next run completes, as when a text node
// is split within a character: those bytes wait for it. Returns how many wait.
std::size_t CXMLWriter2::holdCutCharacter(const char* data, std::size_t size) {
    if (m_treeIsISO88591)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char byte = bytes[size - back];
        if (byte < 0x80)
            return 0;
        if (byte >= 0xC0) {
            if (byte < 0xC2 || byte > 0xF4)
                return 0;  // starts no character at all
            const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (needed <= back)
                return 0;
            m_carry.assign(data + size - back, back);
            return back;
        }
    }
    return 0;
}

void CXMLWriter2::failCutCharacter() {
    m_carry.clear();
    fail(XML_ERR_INVALID_TOKEN, "text ends inside a character");
}

void CXMLWriter2::characters(const std::string& text) {
    characters(text.data(), 0, static_cast<int>(text.size()));
}

void CXMLWriter2::ignorableWhitespace(const char* ch, int start, int length) {
    characters(ch, start, length);
}

// Data holding "?>" would end the instruction early; control bytes cannot be written at all.
void CXMLWriter2::processingInstruction(const std::string& target, const std::string& data) {
    checkCarry();
    if (hasControlByte(target) || hasControlByte(data) || data.find("?>") != std::string::npos)
        fail(XML_ERR_INVALID_TOKEN);
    checkName(target, NameRule::Name, "processing instruction target");
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l')
        fail(XML_ERR_TAG_MISMATCH, "processing instruction target '" + target + "' is reserved");
    checkText(data.data(), data.size(), "processing instruction");
    closeStartTag();
    indentStep();
    emitLiteral("<?");
    emit(target);
    if (!data.empty()) {
        emitLiteral(" ");
        emit(data);
    }
    emitLiteral("?>");
    if (m_depth == 0)
        emit(m_newLine);
    checkStream();
}

void CXMLWriter2::startPrefixMapping(const std::string& prefix, const std::string& uri) {
    if (!prefix.empty())
        checkName(prefix, NameRule::NCName, "namespace prefix");
    if (m_pendingCount == 0)
        m_tagFirstContext = m_namespaces.getDepth();
    m_namespaces.pushContext();
    m_namespaces.declarePrefix(prefix, uri);
    addPending(prefix, uri);
}

void CXMLWriter2::endPrefixMapping(const std::string&) { m_namespaces.popContext(); }

void CXMLWriter2::skippedEntity(const std::string&) {}

void CXMLWriter2::dataElement(const std::string& uri, const std::string& localName,
                              const std::string& qName, const std::string& content,
                              const std::string& name1, const std::string& value1,
                              const std::string& name2, const std::string& value2,
                              const std::string& name3, const std::string& value3) {
    CAttributesImpl attributes;
    const std::string* const pairs[3][2] = {
        {&name1, &value1}, {&name2, &value2}, {&name3, &value3}};
    for (const auto& pair : pairs) {
        if (!pair[0]->empty())
            attributes.addAttribute(std::string(), std::string(), *pair[0], "CDATA", *pair[1],
                                    true);
    }
    if (content.empty()) {
        emptyElement(uri, localName, qName, attributes);
    } else {
        startElement(uri, localName, qName, attributes);
        characters(content);
        endElement(uri, localName, qName);
    }
}

void CXMLWriter2::startDTD(const std::string&, const std::string&, const std::string&) {}

void CXMLWriter2::endDTD() {}

void CXMLWriter2::startEntity(const std::string&) {}

void CXMLWriter2::endEntity(const std::string&) {}

void CXMLWriter2::startCDATA() {
    checkCarry();
    closeStartTag();
    m_inCDATA = true;
    m_cdataBrackets = 0;
    m_cdataHeld = true;
    m_cdataWritten = false;
    checkStream();
}

void CXMLWriter2::endCDATA() {
    checkCarry();
    m_inCDATA = false;
    // A section that ends on a reference is closed already; one that got nothing is written
    // empty, as it stands in the tree.
    if (!m_cdataHeld)
        emitLiteral("]]>");
    else if (!m_cdataWritten)
        emitLiteral("<![CDATA[]]>");
    m_cdataHeld = false;
    checkStream();
}

// A comment may not hold "--" nor end in "-", which would run into its closing "-->".
void CXMLWriter2::comment(const char* ch, int start, int length) {
    checkCarry();
    const char* text = ch != nullptr ? ch + start : "";
    const std::size_t size = ch != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (kControlTable[c] == kInvalid || (c == '-' && (i + 1 == size || text[i + 1] == '-')))
            fail(XML_ERR_INVALID_TOKEN);
    }
    checkText(text, size, "comment");
    closeStartTag();
    indentStep();
    emitLiteral("<!--");
    emit(text, size);
    emitLiteral("-->");
    checkStream();
    m_suppressIndent = false;
}

void CXMLWriter2::declare(const std::string& prefix, const std::string& uri) {
    m_namespaces.declarePrefix(prefix, uri);
    addPending(prefix, uri);
}

void CXMLWriter2::addPending(const std::string& prefix, const std::string& uri) {
    if (m_pendingCount == m_pendingDeclarations.size())
        m_pendingDeclarations.emplace_back();
    Declaration& declaration = m_pendingDeclarations[m_pendingCount];
    declaration.prefix = prefix;
    declaration.uri = uri;
    ++m_pendingCount;
}

bool CXMLWriter2::declaredOnThisTag(const std::string& prefix) const {
    return m_namespaces.getBindingContext(prefix) >= m_tagFirstContext;
}

// An element in a namespace needs its prefix bound to it; an element in no namespace written
// without a prefix needs the default namespace empty. A prefix that this tag already declares
// is not declared twice, which would make the tag unreadable: a prefix mapping that binds it
// otherwise gives way to the element's namespace in its place (a contradicting xmlns attribute
// is left out before this).
void CXMLWriter2::declareForElement(const std::string& prefix, const std::string& uri) {
    if (declaredOnThisTag(prefix)) {
        if (m_namespaces.getURI(prefix) == uri)
            return;
        for (std::size_t d = 0; d < m_pendingCount; ++d) {
            Declaration& declaration = m_pendingDeclarations[d];
            if (declaration.prefix == prefix) {
                declaration.uri = uri;
                m_namespaces.declarePrefix(prefix, uri);  // in the tag's own, innermost context
                return;
            }
        }
        return;
    }
    if (!uri.empty()) {
        if (m_namespaces.getURI(prefix) != uri)
            declare(prefix, uri);
    } else if (prefix.empty() && !m_namespaces.getURI(prefix).empty()) {
        declare(prefix, uri);
    }
}

// The default namespace never applies to an attribute, so an attribute in a namespace always
// gets a non-empty prefix bound to its URI: its own, else one in scope, else a new nsN.
std::string CXMLWriter2::attributePrefix(const std::string& uri, const std::string& qName) {
    if (isLiteral(uri, kXMLNamespace))
        return "xml";  // bound everywhere, and no other prefix may be bound to it
    if (isLiteral(uri, kXMLNSNamespace))
        fail(XML_ERR_TAG_MISMATCH, "attribute '" + qName + "' is in the xmlns namespace");
    const std::string own = prefixOf(qName);
    if (!own.empty() && !isLiteral(own, "xml") && !isLiteral(own, "xmlns")) {
        if (m_namespaces.getURI(own) == uri)
            return own;
        if (!declaredOnThisTag(own)) {
            declare(own, uri);
            return own;
        }
    }
    const std::string& bound = m_namespaces.getAttributePrefix(uri);
    if (!bound.empty())
        return bound;
    for (int n = m_tagFreshHint;; ++n) {
        std::string fresh = "ns" + std::to_string(n);
        const bool taken = !m_namespaces.getURI(fresh).empty() || declaredOnThisTag(fresh);
        if (n == m_tagFreshHint)
            ++m_tagFreshHint;  // bound from now on, whichever way
        if (!taken) {
            declare(fresh, uri);
            return fresh;
        }
    }
}

const std::string& CXMLWriter2::valueAt(const CAttributes& attributes, int index,
                                        AttributeName& record) {
    record.valueCopy = attributes.getValue(index);
    return record.valueCopy;
}

const std::string& CXMLWriter2::valueAt(const AttributeList& attributes, int index,
                                        AttributeName&) {
    return attributes.value(index);
}

void CXMLWriter2::readNames(AttributeName& record, const CAttributes& attributes, int index) {
    record.uriCopy = attributes.getURI(index);
    record.localNameCopy = attributes.getLocalName(index);
    record.qNameCopy = attributes.getQName(index);
    record.uri = &record.uriCopy;
    record.localName = &record.localNameCopy;
    record.qName = &record.qNameCopy;
}

void CXMLWriter2::readNames(AttributeName& record, const AttributeList& attributes, int index) {
    record.uri = &attributes.uri(index);
    record.localName = &attributes.localName(index);
    record.qName = &attributes.qName(index);
}

void CXMLWriter2::emitAttributes(int count, const std::string* const* values) {
    for (int i = 0; i < count; ++i) {
        const AttributeName& attribute = m_attributes[static_cast<std::size_t>(i)];
        if (attribute.skip)
            continue;
        emitLiteral(" ");
        if (attribute.prefix.empty()) {
            emit(*attribute.qName);
        } else {
            emit(attribute.prefix);
            emitLiteral(":");
            emit(*attribute.localName);
        }
        emitLiteral("=\"");
        const std::string& value = *values[i];
        emitEscaped(value.data(), value.size(), kAttributeTable.data());
        emitLiteral("\"");
    }
}

// Inlined into its few callers: a call per start tag costs more than the code it repeats.
template <typename Attributes>
[[gnu::always_inline]] inline const std::string&
CXMLWriter2::writeStartTag(const std::string& uri, const std::string& localName,
                           const std::string& qName, const Attributes& attributes, bool empty,
                           std::string& storage) {
    // Names passed in place stay unchanged for the write, so each string is checked once.
    constexpr bool inPlace = !std::is_same<Attributes, CAttributes>::value;
    const int count = countOf(attributes);
    if (m_attributes.size() < static_cast<std::size_t>(count)) {
        m_attributes.resize(static_cast<std::size_t>(count));
        m_attributeValues.resize(static_cast<std::size_t>(count));
    }
    // Most documents bind nothing: with nothing bound or pending, an element in no namespace
    // whose attributes are in none either needs no namespace work at all.
    bool plain = uri.empty() && m_pendingCount == 0 && m_namespaces.onlyXMLBound();
    for (int i = 0; i < count; ++i) {
        AttributeName& attribute = m_attributes[static_cast<std::size_t>(i)];
        readNames(attribute, attributes, i);
        attribute.prefix.clear();
        attribute.skip = false;
        m_attributeValues[static_cast<std::size_t>(i)] = &valueAt(attributes, i, attribute);
        if (!attribute.uri->empty() || isXMLNSName(*attribute.qName))
            plain = false;
    }
    const std::string* tagName = &localName;
    // A pair of names passed in place that was found plain once needs no second look.
    const PlainNames* known = nullptr;
    if (inPlace && plain) {
        // Siblings mostly share their names: the pair of the last tag first.
        const PlainNames* last = m_lastPlain;
        if (last->localName == &localName && last->qName == &qName) {
            known = last;
        } else {
            PlainNames* slot = &m_plainNames[plainSlot(&localName)];
            if (slot->localName == &localName && slot->qName == &qName) {
                known = slot;
                m_lastPlain = slot;
            }
        }
    }
    const bool knownPlain = known != nullptr;
    // Only an open element's record asks whether its names are the same text.
    if (knownPlain) {
        if (!empty)
            m_tagSameName = known->sameText;
    } else {
        m_tagSameName = false;
        if (localName.empty()) {
            if (qName.empty()) {
                emitLiteral("<");
                fail(XML_ERR_TAG_MISMATCH);
            }
            tagName = &qName;
        } else if (plain && findColon(qName) != nullptr) {
            plain = false;  // the tag takes the prefix of qName
        }
    }
    if (plain) {
        if (!knownPlain) {
            checkNameOnce(*tagName, localName.empty() ? NameRule::Name : NameRule::NCName,
                          "element name", inPlace);
            if (inPlace && !localName.empty()) {
                PlainNames& slot = m_plainNames[plainSlot(&localName)];
                slot.localName = &localName;
                slot.qName = &qName;
                slot.sameText = sameText(localName, qName);
                m_tagSameName = slot.sameText;
                m_lastPlain = &slot;
            }
        }
        for (int i = 0; i < count; ++i) {
            const AttributeName& attribute = m_attributes[static_cast<std::size_t>(i)];
            checkNameOnce(*attribute.qName,
                          attribute.localName->empty() ? NameRule::Name : NameRule::QName,
                          "attribute name", inPlace);
        }
        const std::size_t size = tagName->size();
        if (m_passThrough && hasRoom(size + 3)) {
            // The same bytes as the pieces, which could not have reached the stream.
            char* out = m_block.get() + m_used;
            *out++ = '<';
            copyBytes(out, tagName->data(), size);
            if (count == 0 && empty) {
                out[size] = '/';
                out[size + 1] = '>';
                m_used += size + 3;
                return *tagName;
            }
            m_used += size + 1;
        } else {
            emitLiteral("<");
            emit(*tagName);
        }
        if (count != 0)
            emitAttributes(count, m_attributeValues.data());
        if (empty) {
            emitLiteral("/>");
        } else {
            m_namespaces.pushContext();
            m_tagFreshHint = parentFreshHint();  // no nsN bound here: the parent's hint holds
        }
        m_startTagOpen = !empty;
        return *tagName;
    }

    m_namespaces.pushContext();
    if (m_pendingCount == 0)
        m_tagFirstContext = m_namespaces.getDepth() - 1;
    m_tagFreshHint = parentFreshHint();
    emitLiteral("<");

    // The tag's own xmlns attributes are bindings too: the names below must see them, and no
    // declaration may repeat them.
    // One that contradicts the element's own name gives way to it, and one that no reader
    // would accept is left out.
    const bool namespaced = !localName.empty();
    const std::string ownPrefix = namespaced ? prefixOf(qName) : std::string();
    for (int i = 0; i < count; ++i) {
        AttributeName& attribute = m_attributes[static_cast<std::size_t>(i)];
        if (isXMLNSAttribute(*attribute.uri, *attribute.qName)) {
            std::string declared = attribute.qName->size() > 5 ? attribute.qName->substr(6) : "";
            const std::string& value = *m_attributeValues[static_cast<std::size_t>(i)];
            if (!declared.empty())
                checkName(declared, NameRule::NCName, "namespace prefix");
            const bool xmlPrefix = isLiteral(declared, "xml");
            attribute.skip = isLiteral(declared, "xmlns") || isLiteral(value, kXMLNSNamespace) ||
                             xmlPrefix != isLiteral(value, kXMLNamespace) ||
                             (!declared.empty() && value.empty()) ||
                             (namespaced && declared == ownPrefix && value != uri);
            if (!attribute.skip && !xmlPrefix)
                m_namespaces.declarePrefix(declared, value);
        }
    }

    std::string prefix;
    // With nothing but "xml" bound, no prefix is bound to an empty URI, the default namespace
    // is empty and nothing is declared on this tag: an element in no namespace needs nothing.
    const bool unbound = uri.empty() && m_namespaces.onlyXMLBound();
    if (!localName.empty() && qName.empty()) {
        if (!unbound) {
            prefix = m_namespaces.getPrefix(uri);
            declareForElement(prefix, uri);
        }
    } else if (uri.empty() && localName.empty()) {
        // no namespace processing: the name as given
    } else if (!localName.empty()) {
        if (isLiteral(uri, kXMLNamespace)) {
            prefix = "xml";  // bound everywhere, and no other prefix may be bound to it
        } else if (isLiteral(uri, kXMLNSNamespace)) {
            fail(XML_ERR_TAG_MISMATCH, "element '" + qName + "' is in the xmlns namespace");
        } else if (isLiteral(ownPrefix, "xml") || isLiteral(ownPrefix, "xmlns")) {
            // A reserved prefix cannot name this namespace: another one stands in for it.
            if (uri.empty())
                declareForElement(prefix, uri);
            else
                prefix = attributePrefix(uri, qName);
        } else if (!unbound) {
            prefix = ownPrefix;
            // A name without a prefix stays so where the default namespace is already its own.
            if (prefix.empty() && m_namespaces.getURI(prefix) != uri)
                prefix = m_namespaces.getPrefix(uri);
            declareForElement(prefix, uri);
        } else {
            prefix = ownPrefix;
        }
    } else {
        fail(XML_ERR_TAG_MISMATCH);
    }
    if (!localName.empty() && !prefix.empty()) {
        if (spells(qName, prefix, localName)) {
            tagName = &qName;  // the name as given, which the caller keeps
        } else {
            storage.assign(prefix);
            storage.push_back(':');
            storage.append(localName);
            tagName = &storage;
        }
    }
    if (tagName != &storage)
        checkNameOnce(*tagName,
                      !namespaced ? NameRule::Name
                      : tagName == &localName ? NameRule::NCName
                                              : NameRule::QName,
                      "element name", inPlace);
    else
        checkNameOnce(localName, NameRule::NCName, "element name", inPlace);
    emit(*tagName);

    for (int i = 0; i < count; ++i) {
        AttributeName& attribute = m_attributes[static_cast<std::size_t>(i)];
        if (!attribute.uri->empty() && !attribute.localName->empty() &&
            !isXMLNSAttribute(*attribute.uri, *attribute.qName))
            attribute.prefix = attributePrefix(*attribute.uri, *attribute.qName);
        if (attribute.skip)
            continue;
        if (attribute.prefix.empty())
            checkNameOnce(*attribute.qName,
                          attribute.localName->empty() ? NameRule::Name : NameRule::QName,
                          "attribute name", inPlace);
        else
            checkPrefixedName(attribute.prefix, *attribute.localName, *attribute.qName,
                              "attribute name", inPlace);
    }

    // Namespace names are attribute values on the way back in, so they are escaped as such.
    for (std::size_t d = 0; d < m_pendingCount; ++d) {
        const Declaration& declaration = m_pendingDeclarations[d];
        if (declaration.prefix.empty()) {
            emitLiteral(" xmlns=\"");
        } else {
            emitLiteral(" xmlns:");
            emit(declaration.prefix);
            emitLiteral("=\"");
        }
        emitEscaped(declaration.uri.data(), declaration.uri.size(), kAttributeTable.data());
        emitLiteral("\"");
    }
    m_pendingCount = 0;

    emitAttributes(count, m_attributeValues.data());

    if (empty) {
        emitLiteral("/>");
        m_namespaces.popContext();
        m_startTagOpen = false;
    } else {
        m_startTagOpen = true;
    }
    return *tagName;
}

}  // namespace Tessel::XML

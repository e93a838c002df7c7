// writer/CXMLWriter2.h
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sax/CContentHandler.h"
#include "sax/CLexicalHandler.h"
#include "writer/CNamespaceScope.h"

namespace Tessel::XML {

class CAttributes;

// Turns SAX2 content and lexical events into XML text on a byte stream. Every output byte goes
// through the transcoder chosen at construction; bytes collect in an internal buffer and reach
// the stream in large blocks: when the buffer fills, at endDocument and EndFragment, before any
// exception leaves the writer, and at flush(). Text and attribute values get a character
// reference for a character the output encoding cannot hold. Raises CXMLException 0x4402 for
// events out of order, 0x4404 for text that XML or the output encoding cannot carry (bytes
// that are not UTF-8, a character where no reference is allowed), 0x4407 for names that are
// not XML names or do not match, and 0x442F when the stream goes bad; the detail says what
// could not be written.
// final: the tree walk beside it calls it directly, without a virtual call per event.
class CXMLWriter2 final : public CContentHandler, public CLexicalHandler {
public:
    // Turns input bytes (UTF-8 or ISO-8859-1, as the tree holds them) into the output encoding.
    class Transcoder {
    public:
        virtual ~Transcoder() = default;
        // unit holds one input byte; zero or more output bytes are appended to out.
        virtual void transcode(std::uint32_t unit, std::string& out) = 0;
        // The same bytes as transcode() over each byte in turn; kinds override it with a loop
        // that avoids a virtual call per byte.
        virtual void transcodeRun(const char* data, std::size_t length, std::string& out);
        // Makes room for twice the text's length first, then transcodes every byte in order.
        void transcodeString(const std::string& text, std::string& out);
    };

    // Attributes that the caller holds for the whole start tag, so they are read in place.
    class AttributeList {
    public:
        virtual ~AttributeList() = default;
        virtual int count() const = 0;
        virtual const std::string& uri(int index) const = 0;
        virtual const std::string& localName(int index) const = 0;
        virtual const std::string& qName(int index) const = 0;
        virtual const std::string& value(int index) const = 0;
    };

    // Line-end kinds of setNewLine.
    enum NewLineKind : int { NEWLINE_CRLF = 0, NEWLINE_LF = 1, NEWLINE_CR = 2 };

    // The stream is borrowed and must outlive the writer. encoding is written into the
    // declaration and, matched in any case, chooses the transcoder: the empty name writes UTF-8,
    // and a name the writer does not know gets ASCII alone, with character references for the
    // rest. utf16 asks for a byte order mark.
    CXMLWriter2(std::ostream& output, const std::string& encoding, bool writeDeclaration,
                bool utf16, bool treeIsISO88591);
    CXMLWriter2(const CXMLWriter2&) = delete;
    CXMLWriter2& operator=(const CXMLWriter2&) = delete;

    void setIndent(bool indent);
    // 0 CR LF, 1 LF, 2 CR; any other kind changes nothing.
    void setNewLine(int kind);
    // For the DOCTYPE line of the next startDocument; an empty name writes none.
    void setDoctype(const std::string& name, const std::string& systemId);
    // Hands the buffered bytes to the stream; raises 0x442F when the stream goes bad.
    void flush();

    // CContentHandler, in its slot order.
    void setDocumentLocator(CLocator* locator) override;
    void startDocument() override;
    void endDocument() override;
    void startElement(const std::string& uri, const std::string& localName,
                      const std::string& qName, const CAttributes& attributes) override;
    void endElement(const std::string& uri, const std::string& localName,
                    const std::string& qName) override;
    void characters(const char* ch, int start, int length) override;
    void ignorableWhitespace(const char* ch, int start, int length) override;
    void processingInstruction(const std::string& target, const std::string& data) override;
    void startPrefixMapping(const std::string& prefix, const std::string& uri) override;
    void endPrefixMapping(const std::string& prefix) override;
    void skippedEntity(const std::string& name) override;
    // Writes nothing, not even buffered bytes: the stream may already be gone.
    ~CXMLWriter2() override;

    // startElement with the attributes read in place rather than copied. The element's names
    // must stay unchanged until its endElement, so they are kept by address.
    void startElementInPlace(const std::string& uri, const std::string& localName,
                             const std::string& qName, const AttributeList& attributes);
    // startElementInPlace followed at once by its endElement, as one empty-element tag.
    void emptyElementInPlace(const std::string& uri, const std::string& localName,
                             const std::string& qName, const AttributeList& attributes);
    // The same two for an element without attributes, the commonest kind.
    void startElementInPlace(const std::string& uri, const std::string& localName,
                             const std::string& qName);
    void emptyElementInPlace(const std::string& uri, const std::string& localName,
                             const std::string& qName);

    // The writer's own operations.
    virtual void StartFragment();
    virtual void EndFragment();
    virtual void startElement(const std::string& uri, const std::string& localName,
                              const std::string& qName);
    virtual void emptyElement(const std::string& uri, const std::string& localName,
                              const std::string& qName, const CAttributes& attributes);
    virtual void emptyElement(const std::string& uri, const std::string& localName,
                              const std::string& qName);
    virtual void characters(const std::string& text);
    // Pairs with an empty name are skipped; empty content gives an empty-element tag.
    virtual void dataElement(const std::string& uri, const std::string& localName,
                             const std::string& qName, const std::string& content,
                             const std::string& name1, const std::string& value1,
                             const std::string& name2, const std::string& value2,
                             const std::string& name3, const std::string& value3);

    // CLexicalHandler, in its slot order.
    void startDTD(const std::string& name, const std::string& publicId,
                  const std::string& systemId) override;
    void endDTD() override;
    void startEntity(const std::string& name) override;
    void endEntity(const std::string& name) override;
    void startCDATA() override;
    void endCDATA() override;
    void comment(const char* ch, int start, int length) override;

private:
    // How an open element's names are kept: most elements have no namespace and one name for
    // all, so only the tag name is stored then.
    enum class NameKind : unsigned char {
        Full,        // uri, localName and qName as given
        FullStable,  // the same, kept by address: the caller's names outlive the element
        SameName,    // no URI; localName and qName are the tag name
        QNameOnly,   // no URI, no localName; qName is the tag name
    };
    struct OpenElement {
        std::string uri;
        std::string localName;
        std::string qName;
        // The name as the start tag spelled it, so the end tag is the same whatever the scope
        // says by then: *stableTag when set (a name of the caller's that outlives the element),
        // else tagName.
        std::string tagName;
        const std::string* stableTag;
        // The caller's names for FullStable.
        const std::string* stableURI;
        const std::string* stableLocalName;
        const std::string* stableQName;
        // ns1 to ns(freshHint - 1) are bound in the element's scope.
        int freshHint;
        NameKind kind;
    };
    // One attribute of the start tag being written. The names point at the caller's strings,
    // or at the copies here for a CAttributes, whose getters return copies.
    struct AttributeName {
        std::string uriCopy;
        std::string localNameCopy;
        std::string qNameCopy;
        std::string valueCopy;
        const std::string* uri;
        const std::string* localName;
        const std::string* qName;
        std::string prefix;  // written as prefix:localName when not empty, else as qName
        bool skip = false;   // a declaration left out of the tag
    };
    // The attributes of a tag that has none, known when the tag is compiled.
    struct NoAttributes {};
    struct Declaration {
        std::string prefix;
        std::string uri;
    };

    // The first colon of name, or null. Names are mostly a few bytes: a loop costs less than
    // a call to memchr.
    static const char* findColon(const std::string& name) {
        const std::size_t size = name.size();
        if (size > 16)
            return static_cast<const char*>(std::memchr(name.data(), ':', size));
        for (std::size_t i = 0; i < size; ++i) {
            if (name[i] == ':')
                return name.data() + i;
        }
        return nullptr;
    }
    // Names and markup are mostly a few bytes: two fixed-size moves that may overlap cost less
    // than a loop or a call to memcpy.
    [[gnu::always_inline]] static void copyBytes(char* out, const char* data, std::size_t length) {
        if (length < 4) {
            for (std::size_t i = 0; i < length; ++i)
                out[i] = data[i];
        } else if (length < 8) {
            std::memcpy(out, data, 4);
            std::memcpy(out + length - 4, data + length - 4, 4);
        } else if (length <= 16) {
            std::memcpy(out, data, 8);
            std::memcpy(out + length - 8, data + length - 8, 8);
        } else {
            std::memcpy(out, data, length);
        }
    }
    // Bytes already in the output encoding, straight into the block.
    void emitRaw(const char* data, std::size_t length) {
        if (length <= kBlockSize - m_used) {
            copyBytes(m_block.get() + m_used, data, length);
            m_used += length;
        } else {
            emitLarge(data, length);
        }
    }
    void emitLarge(const char* data, std::size_t length);
    // Room in the block for length more bytes.
    bool hasRoom(std::size_t length) const { return length <= kBlockSize - m_used; }
    // Inline only the commonest case, bytes unchanged that fit in the block: the rest would make
    // every caller save registers for the transcoder's call.
    void emit(const char* data, std::size_t length) {
        if (m_passThrough && length <= kBlockSize - m_used) {
            copyBytes(m_block.get() + m_used, data, length);
            m_used += length;
        } else {
            emitTranscoded(data, length);
        }
    }
    // The rest of emit: through the transcoder, or past the end of the block.
    [[gnu::noinline]] void emitTranscoded(const char* data, std::size_t length);
    void emit(const std::string& text) { emit(text.data(), text.size()); }
    template <std::size_t N>
    void emitLiteral(const char (&text)[N]) {
        emit(text, N - 1);
    }
    void emitEscaped(const char* data, std::size_t length, const std::uint8_t* table);
    void emitCDATAText(const char* data, std::size_t length);
    void emitCDATARun(const char* data, std::size_t length);
    void emitByteOrderMark();
    // What every start tag does first: the root check, the pending tag closed, the indent, a
    // record for the element.
    void enterElement() {
        checkCarry();
        checkRootElement();
        closeStartTag();
        indentStep();
        ++m_depth;
        ++m_elementCount;
        if (m_openElements == m_elementStack.size())
            m_elementStack.emplace_back();
    }
    void closeStartTag() {
        if (m_startTagOpen) {
            emitLiteral(">");
            m_startTagOpen = false;
        }
    }
    void indentStep() {
        if (m_indent && !m_suppressIndent)
            writeIndent();
        checkStream();
    }
    void writeIndent();
    // A stream with only its fail bit set refuses every write as well, so it counts as failed.
    void checkStream() {
        if (m_streamState.fail())
            failStream();
    }
    [[noreturn]] void failStream();
    [[noreturn]] void fail(int code, const std::string& detail = std::string());
    void checkRootElement() {
        if (m_depth == 0 && m_elementCount != 0)
            failSecondRoot();
    }
    [[noreturn]] void failSecondRoot();
    // Points record's names at the attribute's, copying them first for a CAttributes.
    static void readNames(AttributeName& record, const CAttributes& attributes, int index);
    static void readNames(AttributeName& record, const AttributeList& attributes, int index);
    static void readNames(AttributeName&, NoAttributes, int) {}
    // The attribute's value: the caller's own string, or a copy kept in record.
    static const std::string& valueAt(const CAttributes& attributes, int index,
                                      AttributeName& record);
    static const std::string& valueAt(const AttributeList& attributes, int index,
                                      AttributeName& record);
    static const std::string& valueAt(NoAttributes, int, AttributeName& record) {
        return record.valueCopy;
    }
    // " name=\"value\"" for each of the tag's attributes, the names as m_attributes has them.
    void emitAttributes(int count, const std::string* const* values);
    // stableNames: the names outlive the element, so the tag name may be kept by address.
    template <typename Attributes>
    void writeEmptyInPlace(const std::string& uri, const std::string& localName,
                           const std::string& qName, const Attributes& attributes);
    template <typename Attributes>
    void writeEmptyElement(const std::string& uri, const std::string& localName,
                           const std::string& qName, const Attributes& attributes);
    template <typename Attributes>
    void openElement(const std::string& uri, const std::string& localName, const std::string& qName,
                     const Attributes& attributes, bool stableNames);
    // The one start-tag routine: writes "<", the name, the declarations and the attributes, and
    // "/>" when empty. Returns the name written: localName, qName, or storage holding
    // prefix:localName.
    template <typename Attributes>
    const std::string& writeStartTag(const std::string& uri, const std::string& localName,
                                     const std::string& qName, const Attributes& attributes,
                                     bool empty, std::string& storage);
    void declareForElement(const std::string& prefix, const std::string& uri);
    void declare(const std::string& prefix, const std::string& uri);
    void addPending(const std::string& prefix, const std::string& uri);
    bool declaredOnThisTag(const std::string& prefix) const;
    std::string attributePrefix(const std::string& uri, const std::string& qName);
    void writeBuffer();
    std::size_t holdCutCharacter(const char* data, std::size_t size);
    void charactersAfterCut(const char* data, std::size_t size);
    void emitText(const char* data, std::size_t size);
    // Anything but more text after a run that ended inside a character leaves it cut.
    void checkCarry() {
        if (!m_carry.empty())
            failCutCharacter();
    }
    [[noreturn]] void failCutCharacter();
    // The character at data[i] (of length bytes) and where the next one starts: one byte of an
    // ISO-8859-1 tree, or a well-formed UTF-8 sequence; anything else fails the write.
    std::size_t readCharacter(const char* data, std::size_t i, std::size_t length,
                              std::uint32_t& character);
    void emitReference(std::uint32_t character);
    // The character at data[i] in escaped text, as a reference when the encoding cannot hold
    // it (the run so far written first and runStart moved past it); returns where the next
    // character starts.
    [[gnu::noinline]] std::size_t passCharacter(const char* data, std::size_t i,
                                                std::size_t length, std::size_t& runStart);
    [[noreturn]] void failNotUTF8();
    // Refuses, naming what holds it, text with a control byte, bytes that are not characters or
    // a character the output encoding cannot hold, where no reference could stand for it.
    void checkText(const char* data, std::size_t length, const char* what);
    enum class NameRule { Name, QName, NCName };
    // Refuses, naming what it is, a name that is not one by rule or that holds a character the
    // output encoding cannot hold.
    void checkName(const std::string& name, NameRule rule, const char* what);
    // stable: the string stays unchanged for the write, so it is checked only once.
    void checkNameOnce(const std::string& name, NameRule rule, const char* what, bool stable) {
        if (stable && &name == m_lastChecked)
            return;  // siblings mostly share their name
        const std::string* const* set = m_checkedNames + checkedSet(&name);
        if (!stable || (set[0] != &name && set[1] != &name))
            checkNameFirstTime(name, rule, what, stable);
        else
            m_lastChecked = &name;
    }
    void checkNameFirstTime(const std::string& name, NameRule rule, const char* what, bool stable);
    // Fibonacci hashing: the strings of a name pool lie at regular steps, which plain low bits
    // of their addresses would map onto a few slots.
    // Two ways per set, so that two names that meet the same set in turn do not evict each
    // other.
    static std::size_t checkedSet(const std::string* name) {
        return 2 * static_cast<std::size_t>(
                       (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name)) *
                        0x9E3779B97F4A7C15ull) >>
                       57);
    }
    // One of the kPlainSlots, hashed as checkedSet hashes.
    static std::size_t plainSlot(const std::string* name) {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name)) *
             0x9E3779B97F4A7C15ull) >>
            58);
    }
    void checkPrefixedName(const std::string& prefix, const std::string& localName,
                           const std::string& qName, const char* what, bool stable);
    std::string encodingLabel() const;
    int parentFreshHint() const {
        return m_openElements > 0 ? m_elementStack[m_openElements - 1].freshHint : 1;
    }

    std::ostream& m_output;
    // The stream's state, reached without the virtual-base step of every m_output.fail().
    const std::ios& m_streamState;
    int m_depth = -1;
    int m_elementCount = 0;
    bool m_inCDATA = false;
    bool m_indent = false;
    bool m_suppressIndent = false;
    bool m_utf16;
    bool m_writeDeclaration;
    std::string m_encoding;
    std::string m_doctypeName;
    std::string m_doctypeSystemId;
    // Entries from m_openElements on are spare records whose strings keep their capacity, so a
    // start tag does not allocate for names it has seen before.
    std::vector<OpenElement> m_elementStack;
    std::size_t m_openElements = 0;
    CNamespaceScope m_namespaces;
    // The first m_pendingCount entries; later ones are spares whose strings keep their capacity.
    std::vector<Declaration> m_pendingDeclarations;
    std::size_t m_pendingCount = 0;
    std::unique_ptr<Transcoder> m_transcoder;
    std::string m_newLine;
    bool m_startTagOpen = false;

    // Output not yet handed to the stream: the first m_used bytes of the block. Markup comes in
    // pieces of a few bytes, so they are copied in place rather than appended to a string.
    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::unique_ptr<char[]> m_block;
    std::size_t m_used = 0;
    // The transcoder changes nothing: its output is its input, so it is skipped.
    bool m_passThrough;
    bool m_treeIsISO88591;
    // The first bytes of a character that the previous run of text cut.
    std::string m_carry;
    // The largest code point the output encoding holds; larger ones need references.
    std::uint32_t m_largestCharacter = 0x10FFFF;
    // Names passed in place stay unchanged for the write, so each string is checked once: the
    // strings last checked, by checkedSlot.
    static constexpr std::size_t kCheckedSlots = 256;
    const std::string* m_checkedNames[kCheckedSlots] = {};
    const std::string* m_lastChecked = nullptr;
    // Pairs of names passed in place, by plainSlot of the localName, that a tag in no namespace
    // has had: the localName checked, the qName without a colon.
    struct PlainNames {
        const std::string* localName = nullptr;
        const std::string* qName = nullptr;
        bool sameText = false;  // the two names are the same text
    };
    static constexpr std::size_t kPlainSlots = 64;
    PlainNames m_plainNames[kPlainSlots];
    PlainNames* m_lastPlain = m_plainNames;  // the slot of the last tag found plain
    // The start tag just written is named localName, which qName spells as well.
    bool m_tagSameName = false;
    // The transcoder's output for one piece.
    std::string m_scratch;
    // Trailing ']' bytes (0 to 2) of the open CDATA section, so a "]]>" cut between two
    // character runs is split as well.
    int m_cdataBrackets = 0;
    // The open CDATA section's "<![CDATA[" is still to come: held back from its start and after
    // each reference, so that a reference at either end leaves no empty section behind.
    bool m_cdataHeld = false;
    // Whether the section has written anything yet (text or a reference).
    bool m_cdataWritten = false;
    // The attributes of the start tag being written (spare records kept, as in the stack).
    std::vector<AttributeName> m_attributes;
    std::vector<const std::string*> m_attributeValues;
    // The name of the empty-element tag being written, when it is built from parts.
    std::string m_emptyTagName;
    // The first namespace context whose bindings the next or current start tag writes: the
    // contexts of the prefix mappings that precede it, then its own.
    int m_tagFirstContext = 0;
    // Where the search for a new nsN prefix starts on the current start tag; inherited from the
    // parent, so a deep run of new prefixes is not searched from ns1 at every level.
    int m_tagFreshHint = 1;
};

}  // namespace Tessel::XML

// tools/ToolText.cpp
#include "ToolText.h"

#include <cctype>
#include <cstdint>

namespace Tessel::Tool {

std::string quoted(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string shortened(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so the cut lands on the start of a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

namespace {

void appendUTF8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string fromUTF16(const std::string& bytes, std::size_t start, bool bigEndian) {
    std::string out;
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[i]);
        const auto low = static_cast<unsigned char>(bytes[i + 1]);
        std::uint32_t unit = bigEndian ? (high << 8 | low) : (low << 8 | high);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const auto h2 = static_cast<unsigned char>(bytes[i + 2]);
            const auto l2 = static_cast<unsigned char>(bytes[i + 3]);
            const std::uint32_t next = bigEndian ? (h2 << 8 | l2) : (l2 << 8 | h2);
            if (next >= 0xDC00 && next < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                i += 2;
            }
        }
        appendUTF8(out, unit);
    }
    return out;
}

// The encoding the declaration names, upper-cased; empty without one.
std::string declaredEncoding(const std::string& text) {
    if (text.compare(0, 5, "<?xml") != 0)
        return std::string();
    const std::size_t end = text.find("?>");
    const std::size_t at = text.find("encoding", 0);
    if (at == std::string::npos || (end != std::string::npos && at > end))
        return std::string();
    const std::size_t quote = text.find_first_of("\"'", at);
    if (quote == std::string::npos)
        return std::string();
    const std::size_t close = text.find(text[quote], quote + 1);
    if (close == std::string::npos)
        return std::string();
    std::string name = text.substr(quote + 1, close - quote - 1);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string asUTF8(const std::string& bytes) {
    if (bytes.compare(0, 2, "\xFE\xFF") == 0)
        return fromUTF16(bytes, 2, true);
    if (bytes.compare(0, 2, "\xFF\xFE") == 0)
        return fromUTF16(bytes, 2, false);
    if (bytes.compare(0, 4, std::string("\0<\0?", 4)) == 0)
        return fromUTF16(bytes, 0, true);
    if (bytes.compare(0, 4, std::string("<\0?\0", 4)) == 0)
        return fromUTF16(bytes, 0, false);
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.substr(3);
    const std::string encoding = declaredEncoding(bytes);
    if (encoding == "ISO-8859-1" || encoding == "LATIN1" || encoding == "ISO_8859-1" ||
        encoding == "L1") {
        std::string out;
        for (const char c : bytes)
            appendUTF8(out, static_cast<unsigned char>(c));
        return out;
    }
    return bytes;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Past the end of what starts at i and ends with close; npos when the text ends first.
std::size_t skipPast(const std::string& text, std::size_t i, const char* close) {
    const std::size_t at = text.find(close, i);
    return at == std::string::npos ? at : at + std::char_traits<char>::length(close);
}

// Past a quoted literal that starts at i; npos when the text ends first.
std::size_t skipLiteral(const std::string& text, std::size_t i) {
    const std::size_t close = text.find(text[i], i + 1);
    return close == std::string::npos ? close : close + 1;
}

// The words of a markup declaration, a quoted literal being one word without its quotes.
std::vector<std::string> wordsOf(const std::string& declaration) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < declaration.size()) {
        if (isSpace(declaration[i])) {
            ++i;
        } else if (declaration[i] == '"' || declaration[i] == '\'') {
            const std::size_t end = skipLiteral(declaration, i);
            const std::size_t stop = end == std::string::npos ? declaration.size() : end - 1;
            words.push_back(declaration.substr(i + 1, stop - i - 1));
            i = end == std::string::npos ? declaration.size() : end;
        } else {
            const std::size_t start = i;
            while (i < declaration.size() && !isSpace(declaration[i]) && declaration[i] != '"' &&
                   declaration[i] != '\'')
                ++i;
            words.push_back(declaration.substr(start, i - start));
        }
    }
    return words;
}

// An external general entity from "<!ENTITY name SYSTEM 'uri'>" and its PUBLIC form; unparsed
// (NDATA) and parameter entities are never read by the loader.
void noteEntity(const std::string& declaration, std::vector<ExternalEntity>& entities) {
    const std::vector<std::string> words =
        wordsOf(declaration.substr(8, declaration.size() - 9));  // inside "<!ENTITY" and ">"
    if (words.size() < 3 || words[0] == "%")
        return;
    ExternalEntity entity;
    entity.name = words[0];
    std::size_t next = 0;
    if (words[1] == "SYSTEM") {
        entity.systemId = words[2];
        next = 3;
    } else if (words[1] == "PUBLIC" && words.size() >= 4) {
        entity.publicId = words[2];
        entity.systemId = words[3];
        next = 4;
    } else {
        return;
    }
    if (next < words.size() && words[next] == "NDATA")
        return;
    entities.push_back(entity);
}

std::string withLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            out += '\n';
    }
    return out;
}

constexpr std::size_t kNotYet = std::string::npos;

// The end of the declaration that starts at start, or kNotYet; the external entities go
// into entities.
std::size_t scanDoctype(const std::string& text, std::size_t start, Doctype& doctype) {
    std::size_t i = start + 9;  // "<!DOCTYPE"
    bool inSubset = false;
    while (i != kNotYet && i < text.size()) {
        const char c = text[i];
        if (!inSubset) {
            if (c == '>')
                return i + 1;
            if (c == '"' || c == '\'') {
                i = skipLiteral(text, i);
            } else {
                inSubset = c == '[';
                ++i;
            }
        } else if (text.compare(i, 4, "<!--") == 0 || text.compare(i, 2, "<?") == 0) {
            const bool comment = text[i + 1] == '!';
            const std::size_t end = skipPast(text, i + 2, comment ? "-->" : "?>");
            if (end != kNotYet)
                doctype.subsetMarkup.push_back(withLineFeeds(text.substr(i, end - i)));
            i = end;
        } else if (text.compare(i, 2, "<!") == 0) {
            const std::size_t begin = i;
            i += 2;
            while (i < text.size() && text[i] != '>')
                i = text[i] == '"' || text[i] == '\'' ? skipLiteral(text, i) : i + 1;
            if (i == kNotYet || i >= text.size())
                return kNotYet;
            ++i;
            if (text.compare(begin, 8, "<!ENTITY") == 0 && isSpace(text[begin + 8]))
                noteEntity(text.substr(begin, i - begin), doctype.entities);
        } else {
            inSubset = c != ']';
            ++i;
        }
    }
    return kNotYet;
}

}  // namespace

Doctype findDoctype(const std::string& head, bool atEnd, bool& complete) {
    const std::string text = asUTF8(head);
    Doctype doctype;
    complete = true;
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (true) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        std::size_t next = kNotYet;
        if (text.compare(i, 4, "<!--") == 0) {
            next = skipPast(text, i + 4, "-->");
            ++doctype.markupBefore;
        } else if (text.compare(i, 2, "<?") == 0) {
            next = skipPast(text, i + 2, "?>");
            // The declaration is no node of the tree.
            if (text.compare(i, 6, "<?xml ") != 0 && text.compare(i, 7, "<?xml?>") != 0 &&
                text.compare(i, 6, "<?xml\t") != 0 && text.compare(i, 6, "<?xml\n") != 0 &&
                text.compare(i, 6, "<?xml\r") != 0)
                ++doctype.markupBefore;
        } else if (text.compare(i, 9, "<!DOCTYPE") == 0) {
            const std::size_t end = scanDoctype(text, i, doctype);
            if (end != kNotYet) {
                doctype.found = true;
                doctype.text = withLineFeeds(text.substr(i, end - i));
                return doctype;
            }
        } else if (i + 9 <= text.size() || (i < text.size() && text[i] != '<')) {
            return doctype;  // the root element, or what the loader will refuse
        }
        if (next == kNotYet) {
            // The text ended inside what was being scanned.
            doctype = Doctype();
            complete = atEnd;
            return doctype;
        }
        i = next;
    }
}

std::string encodedFor(const std::string& encoding, const std::string& utf8) {
    if (encoding != "UTF-16" && encoding != "ISO-8859-1")
        return utf8;
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (encoding == "ISO-8859-1") {
            out += code <= 0xFF ? static_cast<char>(code) : '?';
        } else if (code < 0x10000) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            const std::uint32_t v = code - 0x10000;
            const std::uint32_t high = 0xD800 + (v >> 10), low = 0xDC00 + (v & 0x3FF);
            out += static_cast<char>(high >> 8);
            out += static_cast<char>(high & 0xFF);
            out += static_cast<char>(low >> 8);
            out += static_cast<char>(low & 0xFF);
        }
    }
    return out;
}

}  // namespace Tessel::Tool

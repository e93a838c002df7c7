// Loads the input as a document, writes it with settings chosen by the first bytes, reloads the
// output and writes it again. Beyond "no crash, no leak" it checks:
//  - writeNode and writeNode2 give the same bytes for the same node and settings;
//  - a loaded document always writes (its text holds no control characters, its names all fit
//    the start-tag rules);
//  - round trip: when the written document loads again, writing it again gives the same bytes.
//
// The round trip legitimately differs, and is then not compared, when:
//  - the indent bit is set: indentation becomes whitespace text on the reload and is indented
//    again;
//  - a text, CDATA section, comment or PI holds a carriage return, or an attribute value a tab,
//    line feed or carriage return (from character references, also inside entity values): the
//    writer emits them raw and the reload normalises them;
//  - a CDATA section holds "]]>" (two adjacent sections merged by the builder): the writer emits
//    CDATA text unchanged, so the section ends early on the reload;
//  - the ISO-8859-1 flag is set with a named encoding and the tree holds a non-ASCII byte: the
//    loaded tree is UTF-8, so the transcoder encodes it a second time, and again on the reload;
//  - the output is ISO-8859-1 without a declaration and the tree is non-ASCII: the reload reads
//    the bytes as UTF-8;
//  - the output is UTF-16 and the tree holds a code point above U+FFFF, whose form the
//    transcoder leaves open;
//  - the output is ISO-8859-1 from a UTF-8 tree and a processing instruction's data holds a
//    code point above U+00FF: it becomes "?", unescaped like all PI data, and a "?" before ">"
//    ends the instruction early (<?p \u{1F600}>?> is written <?p ?>?>);
//  - a namespace URI appears with two different prefixes: the writer names an attribute by the
//    prefix bound to its URI (or by its local name alone when the URI is its element's), so a
//    declaration it wrote can go unused, and it is not written again after the reload.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "tesselxml.h"

namespace {

using Tessel::Fuzz::ByteReader;

const char* const kEncodings[] = {"", "UTF-8", "UTF-16", "ISO-8859-1"};
const char* const kNewLines[] = {"", "CR-LF", "LF", "CR"};
const int32_t kPoolSizes[] = {1, 4, 16, 1024, 1024, 1024, 1024, 1024};

struct TreeFacts {
    bool rawLineEnd = false;      // CR in text, or TAB/LF/CR in an attribute value
    bool cdataEnd = false;        // "]]>" inside a CDATA section
    bool nonAscii = false;        // any byte from 0x80 in any name, value or data
    bool beyondBmp = false;       // a UTF-8 lead byte of a four-byte sequence or longer
    bool prefixConflict = false;  // one namespace URI under two prefixes
    bool piBeyondLatin1 = false;  // a processing instruction's data above U+00FF
};

std::string textOf(const char* text) { return text == nullptr ? std::string() : text; }

void noteBytes(TreeFacts& facts, const std::string& text) {
    for (const unsigned char c : text) {
        if (c >= 0x80)
            facts.nonAscii = true;
        if (c >= 0xF0)
            facts.beyondBmp = true;
    }
}

class FactCollector {
public:
    void visitName(void* node) {
        const std::string name = textOf(getNodeName(node));
        const std::string uri = textOf(getNamespaceURI(node));
        noteBytes(m_facts, name);
        noteBytes(m_facts, uri);
        if (uri.empty())
            return;
        const size_t colon = name.find(':');
        const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon);
        std::set<std::string>& prefixes = m_prefixesOf[uri];
        prefixes.insert(prefix);
        if (prefixes.size() > 1)
            m_facts.prefixConflict = true;
    }

    // Iterative, so a deeply nested document cannot exhaust the fuzzer's own stack.
    void walk(void* root) {
        std::vector<void*> pending{root};
        while (!pending.empty()) {
            void* node = pending.back();
            pending.pop_back();
            visit(node);
            for (void* child = getLastChild(node); child != nullptr;
                 child = getPreviousSibling(child))
                pending.push_back(child);
        }
    }

    const TreeFacts& facts() const { return m_facts; }

private:
    void visit(void* node) {
        const uint32_t type = getNodeType(node);
        const std::string value = textOf(getNodeValue(node));
        noteBytes(m_facts, value);
        if (type != 1 && value.find('\r') != std::string::npos)
            m_facts.rawLineEnd = true;
        switch (type) {
        case 1:
            visitName(node);
            visitAttributes(node);
            break;
        case 4:
            if (value.find("]]>") != std::string::npos)
                m_facts.cdataEnd = true;
            break;
        case 7:
            noteBytes(m_facts, textOf(getNodeName(node)));
            // A UTF-8 lead byte from 0xC4 starts a code point above U+00FF.
            for (const unsigned char c : value)
                if (c >= 0xC4)
                    m_facts.piBeyondLatin1 = true;
            break;
        default:
            noteBytes(m_facts, textOf(getNodeName(node)));
            break;
        }
    }

    void visitAttributes(void* element) {
        void* map = getAttributes(element);
        if (map == nullptr)
            return;
        const int32_t count = getLength3(map);
        for (int32_t i = 0; i < count; ++i) {
            void* attribute = item2(map, i);
            if (attribute == nullptr)
                continue;
            visitName(attribute);
            const std::string value = textOf(getNodeValue(attribute));
            noteBytes(m_facts, value);
            if (value.find_first_of("\t\n\r") != std::string::npos)
                m_facts.rawLineEnd = true;
        }
        release(map);
    }

    TreeFacts m_facts;
    std::map<std::string, std::set<std::string>> m_prefixesOf;
};

struct Settings {
    const char* encoding;
    bool isoFlag;
    bool useSetEncoding2;
    int32_t format;
    const char* newLine;
    int32_t poolSize;

    bool declaration() const { return (format & 2) == 0; }
    bool indent() const { return (format & 4) != 0; }
    bool utf16() const { return std::string(encoding) == "UTF-16"; }
};

Settings readSettings(ByteReader& in) {
    const uint8_t first = in.byte();
    Settings s{};
    s.encoding = kEncodings[first & 3];
    s.isoFlag = (first >> 2) & 1;
    s.useSetEncoding2 = s.isoFlag || ((first >> 3) & 1);
    s.newLine = kNewLines[(first >> 4) & 3];
    // High bits beyond the low 16 must be ignored, so they are fed in as well.
    s.format = static_cast<int32_t>(in.word()) | (((first >> 6) & 1) << 16);
    s.poolSize = kPoolSizes[in.byte() & 7];
    return s;
}

void applySettings(void* writer, const Settings& s) {
    TESSEL_FUZZ_CHECK(setFormat(writer, s.format) == 1);
    TESSEL_FUZZ_CHECK(setNewLine(writer, s.newLine) == 1);
    if (s.useSetEncoding2)
        TESSEL_FUZZ_CHECK(setEncoding2(writer, s.encoding, s.isoFlag ? 1 : 0) == 1);
    else
        TESSEL_FUZZ_CHECK(setEncoding(writer, s.encoding) == 1);
}

bool comparable(const Settings& s, const TreeFacts& f) {
    if (s.indent() || f.rawLineEnd || f.cdataEnd || f.prefixConflict)
        return false;
    const std::string encoding = s.encoding;
    // A UTF-8 tree said to be ISO-8859-1 has its bytes transcoded as Latin-1 characters in
    // every output, so each round trip changes them again.
    if (s.isoFlag && f.nonAscii)
        return false;
    if (!s.declaration() && encoding == "ISO-8859-1" && f.nonAscii)
        return false;
    if (encoding == "ISO-8859-1" && !s.isoFlag && f.piBeyondLatin1)
        return false;
    if (s.utf16() && f.beyondBmp)
        return false;
    return true;
}

// Writes the node both ways and checks that they agree; returns the file's bytes.
bool writeBothWays(void* writer, void* node, const Settings& s, const std::string& path,
                   std::string& out) {
    const char* text = writeNode(writer, node);
    const std::string inMemory = textOf(text);
    const bool toFile = writeNode2(writer, path.c_str(), node) == 1;
    TESSEL_FUZZ_CHECK((text != nullptr) == toFile);
    if (!toFile)
        return false;
    TESSEL_FUZZ_CHECK(Tessel::Fuzz::readFile(path, out));
    // UTF-16 output holds zero bytes, and the string result ends at the first of them.
    if (s.utf16()) {
        TESSEL_FUZZ_CHECK(out.compare(0, inMemory.size(), inMemory) == 0);
        TESSEL_FUZZ_CHECK(out.size() == inMemory.size() || out[inMemory.size()] == '\0');
    } else {
        TESSEL_FUZZ_CHECK(out == inMemory);
    }
    return true;
}

// With TESSEL_FUZZ_STATS set, how often each stage was reached, printed at exit: a round trip
// oracle that never compares finds nothing.
struct Stats {
    long loaded = 0, reloaded = 0, compared = 0;
    ~Stats() {
        if (std::getenv("TESSEL_FUZZ_STATS") != nullptr)
            std::fprintf(stderr, "loaded %ld, reloaded %ld, compared %ld\n", loaded, reloaded,
                         compared);
    }
};
Stats g_stats;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const Settings settings = readSettings(in);
    const std::string xml = in.rest();

    void* document = CreateDocument2(xml.c_str(), settings.poolSize);
    if (document == nullptr)
        return 0;

    ++g_stats.loaded;
    void* writer = CreateDOMWriter();
    TESSEL_FUZZ_CHECK(writer != nullptr);
    applySettings(writer, settings);

    const std::string firstPath = Tessel::Fuzz::scratchFile("first.xml");
    const std::string secondPath = Tessel::Fuzz::scratchFile("second.xml");
    FactCollector collector;
    collector.walk(document);
    // A loaded tree always writes, but where its non-ASCII bytes are not what the output takes
    // them for: in ISO-8859-1 output a character past Latin-1 in a name, a comment or an
    // instruction has no reference to stand for it, and a UTF-8 tree said to be ISO-8859-1 has
    // names that read as other characters, which need not be name characters. Then the write
    // fails instead (both ways alike, which writeBothWays checks).
    // Kept namespace declarations are not in the walk, so the input itself is asked as well:
    // a byte past ASCII, or a character reference that may make one.
    const bool nonAscii =
        collector.facts().nonAscii || xml.find("&#") != std::string::npos ||
        std::any_of(xml.begin(), xml.end(), [](char c) { return (c & 0x80) != 0; });
    const bool mayRefuse =
        nonAscii && (settings.isoFlag || std::string(settings.encoding) == "ISO-8859-1");
    std::string first;
    if (!writeBothWays(writer, document, settings, firstPath, first)) {
        TESSEL_FUZZ_CHECK(mayRefuse);
        DestroyDOMWriter(writer);
        TESSEL_FUZZ_CHECK(release(document) == 1);
        return 0;
    }

    // A fragment write of the root exercises the other half of the writer.
    if (void* root = getDocumentElement(document)) {
        std::string fragment;
        TESSEL_FUZZ_CHECK(writeBothWays(writer, root, settings, secondPath, fragment) || mayRefuse);
    }

    void* reloaded = CreateDocument(firstPath.c_str(), settings.poolSize);
    if (reloaded != nullptr) {
        std::string second;
        TESSEL_FUZZ_CHECK(writeBothWays(writer, reloaded, settings, secondPath, second));
        ++g_stats.reloaded;
        // The round trip is judged on every non-ASCII character the tree may hold, the kept
        // declarations' included.
        TreeFacts facts = collector.facts();
        facts.nonAscii = nonAscii;
        facts.beyondBmp = facts.beyondBmp || xml.find("&#") != std::string::npos ||
                          std::any_of(xml.begin(), xml.end(), [](char c) {
                              return static_cast<unsigned char>(c) >= 0xF0;
                          });
        if (comparable(settings, facts)) {
            ++g_stats.compared;
            TESSEL_FUZZ_CHECK(first == second);
        }
        TESSEL_FUZZ_CHECK(release(reloaded) == 1);
    }

    DestroyDOMWriter(writer);
    TESSEL_FUZZ_CHECK(release(document) == 1);
    return 0;
}

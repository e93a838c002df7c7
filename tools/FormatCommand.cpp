// tools/FormatCommand.cpp
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Commands.h"
#include "Loading.h"
#include "ToolText.h"
#include "tesselxml.h"

namespace Tessel::Tool {

namespace {

const char kHelp[] =
    "Usage: tesselxml format [--indent | --indent-width N|tab] [--encoding ENCODING]\n"
    "                        [--newline LF|CR|CR-LF] [--no-declaration]\n"
    "                        [--entities all|local|none] [--name-pool N] [-o OUT] FILE|-\n"
    "\n"
    "Loads the document and writes it back: to pretty-print it, change its encoding or its\n"
    "line ends. Without options the output is the document in UTF-8 with a declaration\n"
    "without an encoding, the document type declaration as the input has it, and LF line\n"
    "ends.\n"
    "\n"
    "Where the tool differs from the library's defaults, so as to do what a user expects:\n"
    "  - LF line ends (the library's writer: CR-LF), and no blank line at the end;\n"
    "  - the document type declaration is kept (the loaded tree has none of it);\n"
    "  - --indent touches element content only (the library's indent also breaks lines\n"
    "    inside mixed content and under xml:space=\"preserve\");\n"
    "  - external entities: only files in the document's folder, none for standard input\n"
    "    (the library reads any file unless TESSELXML_EXTERNAL_ENTITIES says otherwise).\n"
    "\n"
    "Options:\n"
    "  --indent                  indent each element whose content is elements (comments,\n"
    "                            instructions) and blanks alone: the blanks give way to one\n"
    "                            line per child, two spaces deeper. Text, mixed content and\n"
    "                            everything under xml:space=\"preserve\" are left as they are\n"
    "                            (as xmllint --format does); past 100 levels the indentation\n"
    "                            stops growing\n"
    "  --indent-width N|tab      indent by N spaces (0 to 16) or by a tab; implies --indent\n"
    "  --encoding UTF-8|UTF-16|ISO-8859-1\n"
    "                            write in this encoding and name it in the declaration\n"
    "  --newline LF|CR|CR-LF     line ends to write, those in the text included (default LF)\n"
    "  --no-declaration          write neither the XML declaration nor the document type\n"
    "                            declaration\n"
    "  -o, --output OUT          write to OUT instead of standard output, and only once the\n"
    "                            document loaded and was written whole. A regular file is\n"
    "                            replaced, keeping its mode and (where allowed) its owner;\n"
    "                            a symbolic link leads to the file it names; a file with\n"
    "                            more hard links, a device, a FIFO or a terminal is written\n"
    "                            in place; a read-only file is refused\n"
    "  --entities all|local|none which external entities the load may read: any file;\n"
    "                            regular files in the document's folder or below it; none.\n"
    "                            Default: local for a named file, none for standard input,\n"
    "                            unless TESSELXML_EXTERNAL_ENTITIES is set. Each entity not\n"
    "                            read is named on standard error with how to read it\n"
    "  --name-pool N             room for N distinct element and attribute names\n"
    "                            (default 65536)\n"
    "  -h, --help                show this help\n"
    "\n"
    "Exit status: 0 written, 1 unreadable or malformed input or failed output, 2 bad usage.\n";

// Only the lowest bits count: 2 leaves out the declaration. The writer's own indentation,
// bit 4, is not used: it breaks lines inside mixed content.
constexpr int kFormatNoDeclaration = 2;

struct FormatOptions {
    bool indent = false;
    std::string indentStep = "  ";
    bool declaration = true;
    std::string encoding;
    std::string newline;
    std::string output;
    std::string input;
    int namePool = kDefaultNamePool;
    std::string entities;
};

FormatOptions parseOptions(Arguments& arguments, bool& helpAsked) {
    FormatOptions options;
    bool haveInput = false;
    while (arguments.next()) {
        if (!arguments.isOption()) {
            takeOneInput("format", arguments, options.input, haveInput);
            continue;
        }
        const std::string& option = arguments.option();
        if (option == "-h" || option == "--help") {
            helpAsked = true;
            return options;
        } else if (option == "--indent") {
            arguments.noValue();
            options.indent = true;
        } else if (option == "--indent-width") {
            const std::string width = arguments.value();
            if (width == "tab") {
                options.indentStep = "\t";
            } else {
                const int count = width == "0" ? 0 : positiveCount(option, width);
                if (count > 16)
                    throw UsageError("option --indent-width takes 0 to 16 spaces or 'tab', not '" +
                                     width + "'");
                options.indentStep.assign(static_cast<std::size_t>(count), ' ');
            }
            options.indent = true;
        } else if (option == "--no-declaration") {
            arguments.noValue();
            options.declaration = false;
        } else if (option == "--encoding") {
            options.encoding = arguments.value();
            if (options.encoding != "UTF-8" && options.encoding != "UTF-16" &&
                options.encoding != "ISO-8859-1")
                throw UsageError("unknown encoding '" + options.encoding +
                                 "' (use UTF-8, UTF-16 or ISO-8859-1)");
        } else if (option == "--newline") {
            options.newline = arguments.value();
            if (options.newline != "LF" && options.newline != "CR" && options.newline != "CR-LF")
                throw UsageError("unknown new line '" + options.newline +
                                 "' (use LF, CR or CR-LF)");
        } else if (option == "-o" || option == "--output") {
            options.output = arguments.value();
            if (options.output.empty())
                throw UsageError("option " + option + " needs a file name");
        } else if (option == "--name-pool") {
            options.namePool = positiveCount(option, arguments.value());
        } else if (option == "--entities") {
            options.entities = entitiesSetting(arguments.value());
        } else {
            throw UsageError("unknown option " + option);
        }
    }
    if (!haveInput)
        throw UsageError("format needs an input file (or - for standard input)");
    return options;
}

// What the copy adds to the writer's bytes: the writer is always given LF, since the text it
// writes keeps its own line feeds as they are while a carriage return in text would become
// "&#13;"; the copy then turns every line feed into the line end asked for, which a reader
// takes back to one line feed, and drops the blank line the writer ends with.
struct CopySettings {
    std::size_t unit = 1;  // bytes per code unit: 2 for UTF-16
    std::string lineFeed;  // a line feed in the output encoding
    std::string lineEnd;   // the line end asked for, in the output encoding
    std::string encoding;  // as the writer was given it
    bool declaration = true;
    std::string doctype;  // the document type declaration, in the output encoding; or empty
    // Comments and instructions before the document element, in UTF-8, as the writer writes
    // them, each to be put on a line of its own.
    std::vector<std::string> prologLines;
};

class Copier {
public:
    Copier(std::FILE* out, const std::string& label, const CopySettings& settings)
        : m_out(out), m_label(label), m_settings(settings) {}

    void raw(const char* data, std::size_t length) {
        if (length > 0 && std::fwrite(data, 1, length, m_out) != length)
            throw InputError(m_label + ": cannot write: " + systemMessage(errno));
    }

    // Bytes of whole code units, line feeds changed on the way.
    void text(const char* data, std::size_t length) {
        const std::string& feed = m_settings.lineFeed;
        if (m_settings.lineEnd == feed) {
            raw(data, length);
            return;
        }
        std::size_t runStart = 0;
        for (std::size_t i = 0; i + feed.size() <= length; i += m_settings.unit) {
            if (std::memcmp(data + i, feed.data(), feed.size()) == 0) {
                raw(data + runStart, i - runStart);
                raw(m_settings.lineEnd.data(), m_settings.lineEnd.size());
                runStart = i + feed.size();
            }
        }
        raw(data + runStart, length - runStart);
    }

private:
    std::FILE* m_out;
    const std::string& m_label;
    const CopySettings& m_settings;
};

// The position of the first line feed at or after from, on a code unit; npos when none.
std::size_t findLineFeed(const std::string& head, std::size_t from, const CopySettings& settings) {
    std::size_t at = head.find(settings.lineFeed, from);
    while (at != std::string::npos && at % settings.unit != 0)
        at = head.find(settings.lineFeed, at + 1);
    return at;
}

// Copies the start of the writer's bytes up to the document element, adding what the writer
// leaves out: the document type declaration after the XML declaration's line (where the
// writer's own DOCTYPE line, if any, gives way), and with lineEachOnItsOwn a line for each
// comment and instruction before the document element. Returns how much of head it used.
std::size_t copyProlog(const std::string& head, const CopySettings& settings, Copier& copier) {
    const std::string& feed = settings.lineFeed;
    std::size_t cut = 0;
    if (settings.declaration) {
        cut = findLineFeed(head, 0, settings);
        if (cut == std::string::npos)
            return 0;
        cut += feed.size();
    } else if (settings.unit == 2 && head.compare(0, 2, "\xFE\xFF") == 0) {
        cut = 2;
    }
    copier.text(head.data(), cut);
    if (!settings.doctype.empty()) {
        copier.text(settings.doctype.data(), settings.doctype.size());
        copier.text(feed.data(), feed.size());
        const std::string own = encodedFor(settings.encoding, "<!DOCTYPE");
        if (head.compare(cut, own.size(), own) == 0) {
            const std::size_t after = findLineFeed(head, cut, settings);
            if (after != std::string::npos)
                cut = after + feed.size();
        }
    }
    // Each piece is checked against what the writer wrote; at the first surprise the rest is
    // copied as it is.
    for (const std::string& piece : settings.prologLines) {
        const std::string written = encodedFor(settings.encoding, piece);
        if (head.compare(cut, written.size(), written) != 0)
            break;
        copier.text(head.data() + cut, written.size());
        cut += written.size();
        if (head.compare(cut, feed.size(), feed) == 0)
            cut += feed.size();  // the writer ends an instruction's line itself
        copier.text(feed.data(), feed.size());
    }
    return cut;
}

// The library writes to files by name, and the UTF-16 text holds zero bytes, which its string
// result cannot carry; so every write goes to a temporary file first and is copied from there.
void copyDocument(const std::string& path, const CopySettings& settings, OutputTarget& target,
                  Progress& progress) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw InputError(path + ": cannot read back the written document: " + systemMessage(errno));
    struct Closer {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::size_t left = size > 0 ? static_cast<std::size_t>(size) : 0;
    // The writer ends the document with a line end and then one more.
    const std::string& feed = settings.lineFeed;
    if (left >= 2 * feed.size()) {
        std::string tail(2 * feed.size(), '\0');
        std::fseek(file, static_cast<long>(left - tail.size()), SEEK_SET);
        if (std::fread(&tail[0], 1, tail.size(), file) == tail.size() && tail == feed + feed)
            left -= feed.size();
        std::fseek(file, 0, SEEK_SET);
    }

    Copier copier(target.open(), target.label(), settings);
    std::vector<char> buffer(1 << 16);
    bool first = true;
    while (left > 0) {
        const std::size_t want = left < buffer.size() ? left : buffer.size();
        const std::size_t got = std::fread(buffer.data(), 1, want, file);
        if (got == 0)
            throw InputError(path + ": cannot read back the written document");
        std::size_t start = 0;
        if (first)
            start = copyProlog(std::string(buffer.data(), got), settings, copier);
        first = false;
        copier.text(buffer.data() + start, got - start);
        left -= got;
        progress.advance(static_cast<std::uint64_t>(size) - left, static_cast<std::uint64_t>(size));
    }
    target.commit();
}

// The subset's comments and instructions are in the declaration that is written; their copies
// among the children of the document go, as long as they are what the scan saw.
void dropSubsetCopies(void* document, const Doctype& doctype) {
    std::size_t seen = 0;
    std::size_t matched = 0;
    void* child = getFirstChild(document);
    while (child != nullptr && matched < doctype.subsetMarkup.size()) {
        void* next = getNextSibling(child);
        const std::uint32_t type = getNodeType(child);
        if (type != 7 && type != 8)
            break;
        if (seen++ >= doctype.markupBefore) {
            const char* value = getNodeValue(child);
            const std::string text =
                type == 8 ? "<!--" + std::string(value != nullptr ? value : "") + "-->"
                          : std::string("<?") + getNodeName(child);
            if (doctype.subsetMarkup[matched].compare(0, text.size(), text) != 0)
                break;
            removeChild(document, child);
            ++matched;
        }
        child = next;
    }
}

// The comments and instructions before the document element, as the writer writes them.
std::vector<std::string> prologAsWritten(void* document) {
    std::vector<std::string> pieces;
    for (void* child = getFirstChild(document); child != nullptr; child = getNextSibling(child)) {
        const std::uint32_t type = getNodeType(child);
        const char* value = getNodeValue(child);
        const std::string data = value != nullptr ? value : "";
        if (type == 8)
            pieces.push_back("<!--" + data + "-->");
        else if (type == 7)
            pieces.push_back(std::string("<?") + getNodeName(child) + (data.empty() ? "" : " ") +
                             data + "?>");
        else if (type == 1)
            break;
    }
    return pieces;
}

bool isBlank(const char* text) {
    for (; *text != '\0'; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

constexpr std::uint32_t kElementNode = 1;
constexpr std::uint32_t kTextNode = 3;
constexpr std::uint32_t kProcessingInstructionNode = 7;
constexpr std::uint32_t kCommentNode = 8;

// Past this depth the indentation stops growing, so that the output of a deep document stays
// proportional to it.
constexpr int kDeepestIndent = 100;

// Element content: markup and blanks alone, with at least one piece of markup. Anything else,
// text or a CDATA section, makes every blank of the element and below part of the text.
bool holdsElementContent(void* element) {
    bool markup = false;
    for (void* child = getFirstChild(element); child != nullptr; child = getNextSibling(child)) {
        const std::uint32_t type = getNodeType(child);
        if (type == kElementNode || type == kProcessingInstructionNode || type == kCommentNode)
            markup = true;
        else if (type != kTextNode || !isBlank(getNodeValue(child)))
            return false;
    }
    return markup;
}

// xml:space on the element: "preserve" keeps every blank below it, "default" gives them back.
bool preservesSpace(void* element, bool inherited) {
    const char* space = getAttribute(element, "xml:space");
    if (space == nullptr)
        return inherited;
    const std::string value = space;
    return value == "preserve" ? true : value == "default" ? false : inherited;
}

class Indenter {
public:
    Indenter(void* document, std::string step) : m_document(document), m_step(std::move(step)) {}

    // Gives each element with element content a line per child, one step deeper than its own.
    void run() {
        struct Pending {
            void* element;
            int depth;
            bool preserve;
        };
        std::vector<Pending> stack;
        if (void* root = getDocumentElement(m_document))
            stack.push_back({root, 0, false});
        while (!stack.empty()) {
            const Pending current = stack.back();
            stack.pop_back();
            const bool preserve = preservesSpace(current.element, current.preserve);
            if (!preserve) {
                if (!holdsElementContent(current.element))
                    continue;  // mixed content: every blank below may be part of the text
                indentChildren(current.element, current.depth);
            }
            for (void* child = getFirstChild(current.element); child != nullptr;
                 child = getNextSibling(child))
                if (getNodeType(child) == kElementNode)
                    stack.push_back({child, current.depth + 1, preserve});
        }
    }

private:
    void indentChildren(void* element, int depth) {
        void* child = getFirstChild(element);
        while (child != nullptr) {
            void* next = getNextSibling(child);
            if (getNodeType(child) == kTextNode)
                removeChild(element, child);  // the document keeps the removed node until it goes
            else
                insert(element, child, depth + 1);
            child = next;
        }
        insert(element, nullptr, depth);
    }

    void insert(void* element, void* before, int depth) {
        const std::string& text = lineAt(depth < kDeepestIndent ? depth : kDeepestIndent);
        void* line = createTextNode(m_document, text.c_str());
        if (line == nullptr || insertBefore(element, line, before) == nullptr) {
            if (line != nullptr)
                release(line);
            throw InputError("the library could not add the indentation");
        }
        release(line);  // the element holds it now
    }

    const std::string& lineAt(int depth) {
        while (static_cast<int>(m_lines.size()) <= depth) {
            std::string line = "\n";
            for (std::size_t i = 0; i < m_lines.size(); ++i)
                line += m_step;
            m_lines.push_back(line);
        }
        return m_lines[static_cast<std::size_t>(depth)];
    }

    void* m_document;
    std::string m_step;
    std::vector<std::string> m_lines;
};

class Writer {
public:
    Writer() : m_handle(CreateDOMWriter()) {
        if (m_handle == nullptr)
            throw InputError("the library could not make a writer");
    }
    ~Writer() { DestroyDOMWriter(m_handle); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void* get() const { return m_handle; }

private:
    void* m_handle;
};

int runFormat(Arguments& arguments) {
    bool helpAsked = false;
    const FormatOptions options = parseOptions(arguments, helpAsked);
    if (helpAsked) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const Input input = openInput(options.input);
    // Looked at first, so a target it will not write is refused before a long load; touched
    // only after the load, so a failed load leaves it as it was.
    OutputTarget target(options.output);
    useEntities(options.entities, input);
    Progress progress("format", input);
    progress.stage("loading");
    const Doctype doctype = readDoctype(input);
    const Reference document(loadDocument(input, options.namePool));

    if (options.declaration && doctype.found)
        dropSubsetCopies(document.get(), doctype);
    if (options.indent) {
        progress.stage("indenting");
        Indenter(document.get(), options.indentStep).run();
    }

    Writer writer;
    int format = 1;  // the writer's initial word
    if (!options.declaration)
        format |= kFormatNoDeclaration;
    setFormat(writer.get(), format);
    if (!options.encoding.empty())
        setEncoding2(writer.get(), options.encoding.c_str(), 0);  // a loaded tree holds UTF-8
    setNewLine(writer.get(), "LF");

    CopySettings copy;
    copy.unit = options.encoding == "UTF-16" ? 2 : 1;
    copy.lineFeed = encodedFor(options.encoding, "\n");
    copy.lineEnd = encodedFor(options.encoding, options.newline == "CR-LF" ? "\r\n"
                                                : options.newline == "CR"  ? "\r"
                                                                           : "\n");
    copy.encoding = options.encoding;
    copy.declaration = options.declaration;
    if (options.declaration && doctype.found)
        copy.doctype = encodedFor(options.encoding, doctype.text);
    if (options.indent)
        copy.prologLines = prologAsWritten(document.get());

    TemporaryFile staging;
    progress.stage("writing", staging.path());
    if (!writeNode2(writer.get(), staging.path().c_str(), document.get()))
        throw InputError(target.label() + ": the library could not write the document");
    progress.stage("copying to " + target.label());
    copyDocument(staging.path(), copy, target, progress);
    return kExitOk;
}

}  // namespace

const Command kFormatCommand = {"format",
                                "load a document and write it back (pretty-print, "
                                "re-encode, change line ends)",
                                kHelp, runFormat};

}  // namespace Tessel::Tool

// tools/FormatCommand.cpp
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Commands.h"
#include "Loading.h"
#include "tesselxml.h"

namespace Tessel::Tool {

namespace {

const char kHelp[] =
    "Usage: tesselxml format [OPTIONS] FILE|-\n"
    "\n"
    "Loads the document and writes it back: to pretty-print it, change its encoding or its\n"
    "line ends. Without options the output is what the library writes by default: the bytes\n"
    "of the document (UTF-8), a declaration without an encoding, CR-LF line ends.\n"
    "\n"
    "Options:\n"
    "  --indent                  indent nested elements; in an element that holds no text\n"
    "                            but blanks, the blanks give way to the indentation\n"
    "  --encoding UTF-8|UTF-16|ISO-8859-1\n"
    "                            write in this encoding and name it in the declaration\n"
    "  --newline LF|CR|CR-LF     line ends to write (default CR-LF)\n"
    "  --no-declaration          write neither the XML declaration nor the DOCTYPE line\n"
    "  -o, --output OUT          write to OUT instead of standard output, and only once the\n"
    "                            document loaded and was written whole. A regular file is\n"
    "                            replaced, keeping its mode and (where allowed) its owner;\n"
    "                            a symbolic link leads to the file it names; a file with\n"
    "                            more hard links, a device, a FIFO or a terminal is written\n"
    "                            in place; a read-only file is refused\n"
    "  --name-pool N             room for N distinct element and attribute names\n"
    "                            (default 65536)\n"
    "  -h, --help                show this help\n"
    "\n"
    "Exit status: 0 written, 1 unreadable or malformed input or failed output, 2 bad usage.\n";

// Only the lowest bits count: 2 leaves out the declaration and DOCTYPE line, 4 indents.
constexpr int kFormatNoDeclaration = 2;
constexpr int kFormatIndent = 4;

struct FormatOptions {
    bool indent = false;
    bool declaration = true;
    std::string encoding;
    std::string newline;
    std::string output;
    std::string input;
    int namePool = kDefaultNamePool;
};

FormatOptions parseOptions(Arguments& arguments, bool& helpAsked) {
    FormatOptions options;
    bool haveInput = false;
    while (arguments.next()) {
        if (!arguments.isOption()) {
            if (haveInput)
                throw UsageError("format takes one input, got '" + options.input + "' and '" +
                                 arguments.positional() + "'");
            options.input = arguments.positional();
            haveInput = true;
            continue;
        }
        const std::string& option = arguments.option();
        if (option == "-h" || option == "--help") {
            helpAsked = true;
            return options;
        } else if (option == "--indent") {
            arguments.noValue();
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
        } else {
            throw UsageError("unknown option " + option);
        }
    }
    if (!haveInput)
        throw UsageError("format needs an input file (or - for standard input)");
    return options;
}

// The library writes to files by name, and the UTF-16 text holds zero bytes, which its string
// result cannot carry; so every write goes to a temporary file first and is copied from there.
void copyDocument(const std::string& path, OutputTarget& target) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw InputError(path + ": cannot read back the written document: " + systemMessage(errno));
    std::FILE* out = target.open();
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (std::fwrite(buffer, 1, got, out) != got) {
            const int error = errno;
            std::fclose(file);
            throw InputError(target.label() + ": cannot write: " + systemMessage(error));
        }
    }
    std::fclose(file);
    target.commit();
}

bool isBlank(const char* text) {
    for (; *text != '\0'; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

constexpr std::uint32_t kElementNode = 1;
constexpr std::uint32_t kTextNode = 3;

// The writer indents before each tag but keeps text as it is, so the line breaks that already
// sit between the tags would double the indentation. Only element content is touched: where
// any text child holds more than blanks, every blank in that element may matter.
void dropBlanksBetweenTags(void* element) {
    bool blanksOnly = true;
    bool hasMarkup = false;
    for (void* child = getFirstChild(element); child != nullptr; child = getNextSibling(child)) {
        const std::uint32_t type = getNodeType(child);
        if (type == kTextNode)
            blanksOnly = blanksOnly && isBlank(getNodeValue(child));
        else
            hasMarkup = true;
    }
    void* child = getFirstChild(element);
    while (child != nullptr) {
        void* next = getNextSibling(child);
        const std::uint32_t type = getNodeType(child);
        if (type == kTextNode && blanksOnly && hasMarkup)
            removeChild(element, child);  // the document keeps the removed node until it goes
        child = next;
    }
}

void dropBlanks(void* document) {
    // Iterative, so a deeply nested document cannot exhaust the stack.
    void* node = document;
    while (node != nullptr) {
        if (getNodeType(node) == kElementNode)
            dropBlanksBetweenTags(node);
        if (void* child = getFirstChild(node)) {
            node = child;
            continue;
        }
        while (node != document && getNextSibling(node) == nullptr)
            node = getParentNode(node);
        node = node == document ? nullptr : getNextSibling(node);
    }
}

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
    const Reference document(loadDocument(input, options.namePool));

    if (options.indent)
        dropBlanks(document.get());

    Writer writer;
    int format = 1;  // the writer's initial word
    if (options.indent)
        format |= kFormatIndent;
    if (!options.declaration)
        format |= kFormatNoDeclaration;
    setFormat(writer.get(), format);
    if (!options.encoding.empty())
        setEncoding2(writer.get(), options.encoding.c_str(), 0);  // a loaded tree holds UTF-8
    if (!options.newline.empty())
        setNewLine(writer.get(), options.newline.c_str());

    TemporaryFile staging;
    if (!writeNode2(writer.get(), staging.path().c_str(), document.get()))
        throw InputError(target.label() + ": the library could not write the document");
    copyDocument(staging.path(), target);
    return kExitOk;
}

}  // namespace

const Command kFormatCommand = {"format",
                                "load a document and write it back (pretty-print, "
                                "re-encode, change line ends)",
                                kHelp, runFormat};

}  // namespace Tessel::Tool

// tests/tools/FormatFidelityTest.cpp
// What format keeps of the document: its document type declaration and, under --indent, every
// blank that may be text.
#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace Tessel::ToolTest;

namespace {

// Runs the format command on small XML texts and checks what it writes. The table-driven tests
// hand rows of options, input and output to one helper, which runs each row twice, from a file and
// from standard input; the others call runTool themselves for UTF-16, very deep input, a FIFO or
// bad option values. One test compares line indents with those of xmllint and skips itself where
// that program or the sample documents are absent. The FIFO test needs a thread beside the tool,
// as opening one end waits for the other.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct FormatCase {
    const char* label;
    std::vector<std::string> options;
    std::string xml;
    std::string expected;
};

// Runs the tool twice on the same bytes, first by path and then through standard input, so both
// ways of reading must give one result. The checks are of the EXPECT kind, so a failing row does
// not keep the caller's loop from the rows after it.
void expectFormats(const FormatCase& c) {
    SCOPED_TRACE(c.label);
    const ScratchDirectory dir;
    std::vector<std::string> args{"format"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir.write("in.xml", c.xml));
    const ToolRun fromFile = runTool(args);
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, c.expected);
    // The input is the last argument, so replacing it turns the same command line into one that
    // reads standard input.
    args.back() = "-";
    const ToolRun fromStdin = runTool(args, c.xml);
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, c.expected);
}

// Heads the output when no option changes the declaration or the line ends. An encoding named in
// the input does not carry over to it, as the row "from ISO-8859-1" shows.
const std::string kDeclaration = "<?xml version=\"1.0\"?>\n";

// Puts a zero byte ahead of each character, so '<' becomes 00 3C. This holds for ASCII only, and
// no byte order mark is added; callers that want one put it in front.
std::string utf16BE(const std::string& ascii) {
    std::string out;
    // The zero byte is built by count, since a string made from the literal "\0" would end at once
    // and be empty.
    for (const char c : ascii)
        out += std::string(1, '\0') + c;
    return out;
}

// The low byte comes first here, so '<' becomes 3C 00.
std::string utf16LE(const std::string& ascii) {
    std::string out;
    for (const char c : ascii)
        out += std::string(1, c) + std::string(1, '\0');
    return out;
}

TEST(FormatDoctype, IsKeptAsTheDocumentHasIt) {
    const std::string xhtml = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">";
    // Markup inside comments, literals and instructions of the subset does not end it.
    const std::string subset = "<!DOCTYPE a SYSTEM 'a.dtd' [\n"
                               "  <!-- ]> is no end -->\n"
                               "  <!ENTITY e \"]>'\">\n"
                               "  <!ATTLIST a v CDATA '>'>\n"
                               "  <?pi ]> ?>\n"
                               "  %pe;\n"
                               "]>";
    // In the row "internal subset" the declared entity is expanded in the text and the declared
    // default of v is added to the element, so the subset is both copied and put to use. Comments
    // that stood before the document type declaration are written after it, while those inside the
    // subset must not appear a second time among them.
    const FormatCase cases[] = {
        {"public and system identifiers",
         {},
         xhtml + "\n<html/>",
         kDeclaration + xhtml + "\n<html/>\n"},
        {"internal subset",
         {},
         subset + "<a>&e;</a>",
         kDeclaration + subset + "\n<a v=\"&gt;\">]&gt;&apos;</a>\n"},
        {"after the declaration, a comment and blanks",
         {},
         "<?xml version='1.0'?>\n<!--c-->\n<!DOCTYPE a>\n<a/>",
         kDeclaration + "<!DOCTYPE a>\n<!--c--><a/>\n"},
        {"the subset's comments only once",
         {},
         "<!--c--><?p?><!DOCTYPE a [<!--s--><?q r?>]><!--d--><a/>",
         kDeclaration + "<!DOCTYPE a [<!--s--><?q r?>]>\n<!--c--><?p?>\n<!--d--><a/>\n"},
        {"line ends of the input become those asked for",
         {"--newline", "CR-LF"},
         "<!DOCTYPE a [\r\n<!ENTITY x 'y'>\r]><a/>",
         "<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [\r\n<!ENTITY x 'y'>\r\n]>\r\n<a/>\r\n"},
        {"in the encoding asked for",
         {"--encoding", "ISO-8859-1"},
         "<!DOCTYPE a [<!ENTITY x '\xC3\xA9'>]><a/>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE a [<!ENTITY x '\xE9'>]>\n"
         "<a/>\n"},
        {"from ISO-8859-1",
         {},
         "<?xml version='1.0' encoding='ISO-8859-1'?><!DOCTYPE a [<!ENTITY x '\xE9'>]><a/>",
         kDeclaration + "<!DOCTYPE a [<!ENTITY x '\xC3\xA9'>]>\n<a/>\n"},
        {"none without the declaration", {"--no-declaration"}, "<!DOCTYPE a><a/>", "<a/>\n"},
        {"none but in a comment",
         {},
         "<!-- <!DOCTYPE x> --><a/>",
         kDeclaration + "<!-- <!DOCTYPE x> --><a/>\n"},
    };
    for (const FormatCase& c : cases)
        expectFormats(c);
}

TEST(FormatDoctype, IsReadFromUTF16AndWrittenInUTF16) {
    const std::string doctype = "<!DOCTYPE a [<!ENTITY x 'y'>]>";
    const std::string body = doctype + "<a>&x;</a>";
    // The third input has no byte order mark; its encoding can be told only from the pattern 3C 00
    // 3F 00 with which its XML declaration starts.
    for (const std::string& input : {"\xFF\xFE" + utf16LE(body), "\xFE\xFF" + utf16BE(body),
                                     utf16LE("<?xml version='1.0'?>" + body)}) {
        const ToolRun run = runTool({"format", "-"}, input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, kDeclaration + doctype + "\n<a>y</a>\n");
    }
    // The body goes in as plain ASCII. What comes out is big-endian behind the mark FE FF, and the
    // XML declaration names the encoding.
    const ToolRun run = runTool({"format", "--encoding", "UTF-16", "-"}, body);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\xFE\xFF" + utf16BE("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" +
                                            doctype + "\n<a>y</a>\n"));
}

TEST(FormatDoctype, ALongInternalSubsetIsKeptWhole) {
    std::string subset = "<!DOCTYPE a [\n";
    // Each entry takes 28 bytes plus its number twice, which makes about 178,000 bytes for the
    // 5000 of them.
    for (int i = 0; i < 5000; ++i)
        subset += "<!ENTITY e" + std::to_string(i) + " 'value number " + std::to_string(i) + "'>\n";
    subset += "]>";
    // The reference to e4999 resolves only if the subset was parsed up to its last entry, and the
    // copy in the output must match it from first byte to last.
    expectFormats({"past the first read",
                   {},
                   subset + "<a>&e4999;</a>",
                   kDeclaration + subset + "\n<a>value number 4999</a>\n"});
}

TEST(FormatIndent, OnlyElementContentIsIndented) {
    // An element is laid out only when it holds child elements and no text beside them, and one
    // text is enough to freeze everything below it: the span in the third row has no text of its
    // own but sits in a mixed p. In the xml:space default row, c is at depth 2 and gets four
    // blanks, while the end tag of a follows b directly because a itself still preserves. Giving
    // --indent-width turns indenting on without --indent.
    const FormatCase cases[] = {
        {"element content",
         {"--indent", "--no-declaration"},
         "<a><b><c/></b><!--n--><?p d?></a>",
         "<a>\n  <b>\n    <c/>\n  </b>\n  <!--n-->\n  <?p d?>\n</a>\n"},
        {"blanks between tags give way",
         {"--indent", "--no-declaration"},
         "<a>\n\t\t<b/>   <c/>\n</a>",
         "<a>\n  <b/>\n  <c/>\n</a>\n"},
        {"mixed content is left as it is, and everything in it",
         {"--indent", "--no-declaration"},
         "<div><p>Some <b>bold</b> text</p><p>x<span><i/></span></p></div>",
         "<div>\n  <p>Some <b>bold</b> text</p>\n  <p>x<span><i/></span></p>\n</div>\n"},
        {"a CDATA section is text",
         {"--indent", "--no-declaration"},
         "<a><![CDATA[ ]]><b/></a>",
         "<a><![CDATA[ ]]><b/></a>\n"},
        {"blanks alone are text", {"--indent", "--no-declaration"}, "<a>  </a>", "<a>  </a>\n"},
        {"xml:space preserve keeps every blank below",
         {"--indent", "--no-declaration"},
         "<a><pre xml:space='preserve'> <b> <c/></b> </pre></a>",
         "<a>\n  <pre xml:space=\"preserve\"> <b> <c/></b> </pre>\n</a>\n"},
        {"xml:space default gives them back",
         {"--indent", "--no-declaration"},
         "<a xml:space='preserve'><b xml:space='default'><c/></b></a>",
         "<a xml:space=\"preserve\"><b xml:space=\"default\">\n    <c/>\n  </b></a>\n"},
        {"width in spaces",
         {"--indent-width", "4", "--no-declaration"},
         "<a><b><c/></b></a>",
         "<a>\n    <b>\n        <c/>\n    </b>\n</a>\n"},
        {"tabs",
         {"--indent-width", "tab", "--no-declaration"},
         "<a><b><c/></b></a>",
         "<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>\n"},
        {"width zero",
         {"--indent-width=0", "--no-declaration"},
         "<a><b/></a>",
         "<a>\n<b/>\n</a>\n"},
        {"CR-LF line ends",
         {"--indent", "--newline", "CR-LF", "--no-declaration"},
         "<a><b/></a>",
         "<a>\r\n  <b/>\r\n</a>\r\n"},
        {"with the declaration", {"--indent"}, "<a><b/></a>", kDeclaration + "<a>\n  <b/>\n</a>\n"},
        {"each comment and instruction before the document element on a line",
         {"--indent"},
         "<!--c--><?p?><!DOCTYPE a [<!--s-->]><?q r?><!--d--><a><b/></a><!--e-->",
         kDeclaration +
             "<!DOCTYPE a [<!--s-->]>\n<!--c-->\n<?p?>\n<?q r?>\n<!--d-->\n<a>\n  <b/>\n</a>\n"
             "<!--e-->\n"},
    };
    for (const FormatCase& c : cases)
        expectFormats(c);
}

TEST(FormatIndent, KeepsTheTextOfAnIndentedDocument) {
    // Formatting twice changes nothing more, and the text of mixed content is never touched.
    const std::string xml = "<doc><title>A  <em>b</em> </title><list><item>1</item>"
                            "<item> 2 </item></list><pre xml:space='preserve'>\n x\n</pre></doc>";
    const ToolRun once = runTool({"format", "--indent", "-"}, xml);
    // The checks below all rest on this output, so a failed run ends the test here.
    ASSERT_EQ(once.status, 0) << once.err;
    const ToolRun twice = runTool({"format", "--indent", "-"}, once.out);
    // The blanks added by the first run must be seen as layout by the second, or each run would
    // push the lines further in.
    EXPECT_EQ(twice.out, once.out);
    EXPECT_TRUE(contains(once.out, "<title>A  <em>b</em> </title>")) << once.out;
    EXPECT_TRUE(contains(once.out, "<item> 2 </item>")) << once.out;
    EXPECT_TRUE(contains(once.out, "<pre xml:space=\"preserve\">\n x\n</pre>")) << once.out;
}

// Without a limit on the indent, the blanks would grow with the square of the depth: 5000 levels
// at two blanks each come to about 25 million on the start tags alone. The bound asserted here is
// 2,100,000 bytes.
TEST(FormatIndent, DeepDocumentsStayProportional) {
    const int depth = 5000;
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<d>";
    for (int i = 0; i < depth; ++i)
        xml += "</d>";
    const ToolRun run = runTool({"format", "--indent", "--no-declaration", "-"}, xml);
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 200);
    // Two lines of at most 100 steps of two blanks and a tag for each element.
    EXPECT_LT(run.out.size(), static_cast<std::size_t>(depth) * 2 * 210);
    // Two start tags in a row at 200 blanks show that the indent stops growing at 100 steps;
    // otherwise the second would have 202.
    EXPECT_TRUE(contains(run.out,
                         "\n" + std::string(200, ' ') + "<d>\n" + std::string(200, ' ') + "<d>\n"));
}

// The indent of each line from the document element on.
std::vector<std::size_t> indentsOf(const std::string& text) {
    // Lines ahead of the document element are passed over, since a declaration, comment or
    // instruction has '!' or '?' after its '<' and not a letter. Once started, every line counts.
    std::vector<std::size_t> indents;
    bool started = false;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a line end runs to the end of the text.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // The cast is needed because isalpha is undefined for negative values, which a plain char
        // may hold for bytes above 127.
        started = started || (line.size() > 1 && line[0] == '<' &&
                              std::isalpha(static_cast<unsigned char>(line[1])));
        // An empty line, or one of blanks alone, gives npos, so it still takes a place in the list
        // and shows up as a difference.
        if (started)
            indents.push_back(line.find_first_not_of(' '));
        start = end + 1;
    }
    return indents;
}

TEST(FormatIndent, LaysOutDocumentsOfThisMachineAsXmllintDoes) {
    // Documents whose blanks all sit in element content; xmllint also drops blanks it takes
    // for layout inside mixed content, which this tool keeps.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    const ScratchDirectory dir;
    int compared = 0;
    for (const char* file :
         {"/usr/share/X11/xkb/rules/base.xml", "/usr/share/X11/xkb/rules/evdev.xml",
          "/usr/share/xml/iso-codes/iso_4217.xml", "/usr/share/xml/iso-codes/iso_3166-1.xml"}) {
        // Which of these documents are installed differs between machines, so an absent one is
        // passed over.
        if (::access(file, R_OK) != 0)
            continue;
        SCOPED_TRACE(file);
        const ToolRun ours = runTool({"format", "--indent", "--entities", "all", file});
        ASSERT_EQ(ours.status, 0) << ours.err;
        const std::string theirs = dir.path("xmllint.xml");
        ASSERT_EQ(
            std::system(("xmllint --format '" + std::string(file) + "' >'" + theirs + "'").c_str()),
            0);
        // Only the indents are compared, so differences in how the two programs write the same
        // markup do not count.
        EXPECT_EQ(indentsOf(ours.out), indentsOf(readFile(theirs)));
        ++compared;
    }
    // With nothing compared the test would pass without having checked anything, so it reports
    // itself as skipped.
    if (compared == 0)
        GTEST_SKIP() << "none of the documents is on this machine";
}

TEST(FormatInput, APipeIsReadOnlyOnce) {
    // As <(command) gives: the scan for the document type declaration must leave the bytes
    // for the load.
    const ScratchDirectory dir;
    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string xml = "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>";
    // Opening a FIFO for writing waits until someone opens it for reading, so this has to run
    // beside the tool. The 40 bytes go out in one write, and after the close a second reading of
    // the path would find nothing.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        if (::write(fd, xml.data(), xml.size()) < 0) {
            // The test below fails on what the tool got.
        }
        ::close(fd);
    });
    const ToolRun run = runTool({"format", fifo});
    // Should the tool not have opened the FIFO, this lets the writer go.
    const int unblock = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The descriptor above stays open until the writer is done, so that a late write still has a
    // reader. The thread uses fifo and xml by reference and must end before they do.
    writer.join();
    if (unblock >= 0)
        ::close(unblock);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kDeclaration + "<!DOCTYPE a [<!ENTITY e 'x'>]>\n<a>x</a>\n");
}

TEST(FormatIndent, BadWidthsAreRefused) {
    // Zero, 4 and tab are accepted in the table above; 17 is already too wide, and an empty value
    // is not taken as zero.
    for (const char* width : {"-1", "17", "x", ""}) {
        SCOPED_TRACE(width);
        const ToolRun run = runTool({"format", "--indent-width", width, "-"}, "<a/>");
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(contains(run.err, "--indent-width")) << run.err;
    }
}

}  // namespace

// tests/tools/ToolTest.cpp
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace Tessel::ToolTest;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// --- the command line as a whole ---------------------------------------------------------------

TEST(ToolCommandLine, VersionComesFromTheProject) {
    const ToolRun run = runTool({"--version"});
    EXPECT_EQ(run.status, 0);
    // An exact comparison, so a second line or a missing line end fails too.
    EXPECT_EQ(run.out, std::string("tesselxml ") + TESSEL_VERSION + "\n");
}

TEST(ToolCommandLine, OverviewListsEveryCommand) {
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* command : {"format", "check", "events", "tree"}) {
        SCOPED_TRACE(command);
        // The two blanks before and the blank after tie the match to an entry of the command list;
        // the bare word could also turn up in running text.
        EXPECT_TRUE(contains(run.out, std::string("  ") + command + " "));
    }
}

TEST(ToolCommandLine, EachCommandHasItsHelp) {
    for (const char* command : {"format", "check", "events", "tree"}) {
        SCOPED_TRACE(command);
        const std::string usage = std::string("Usage: tesselxml ") + command;
        // Three spellings of one request, such as "format --help", "format -h" and "help format".
        // The first element names its type because the loop needs it to deduce the list.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"}, {command, "-h"}, {"help", command}}) {
            const ToolRun run = runTool(args);
            EXPECT_EQ(run.status, 0);
            // rfind with position 0 can match only at the start, so this tests that the output
            // begins with the usage line.
            EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(ToolCommandLine, EachSynopsisNamesTheOptionsThatApply) {
    struct Synopsis {
        const char* command;
        std::vector<std::string> options;
    };
    // These are options that must be present. An option that a synopsis shows beyond them goes
    // unnoticed here.
    const Synopsis cases[] = {
        {"format",
         {"--name-pool N", "--entities all|local|none", "--indent-width N|tab", "-o OUT"}},
        {"tree", {"--name-pool N", "--entities all|local|none", "--width N"}},
        {"check", {"--entities all|local|none"}},
        {"events", {"--entities all|local|none"}},
    };
    for (const Synopsis& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string help = runTool({c.command, "--help"}).out;
        // Cuts the help at its first blank line, so an option described only further down does not
        // count. Without a blank line find gives npos and substr keeps the whole text.
        const std::string synopsis = help.substr(0, help.find("\n\n"));
        for (const std::string& option : c.options)
            EXPECT_TRUE(contains(synopsis, option)) << option << "\n" << synopsis;
    }
}

TEST(ToolCommandLine, FormatHelpSaysWhereTheToolDiffersFromTheLibrary) {
    const std::string help = runTool({"format", "--help"}).out;
    // The parts are matched byte for byte, so a line break put inside one of them in the help text
    // fails the test.
    for (const char* part :
         {"LF line ends (the library's writer: CR-LF)", "none for standard input",
          "xml:space=\"preserve\"", "document type declaration is kept"})
        EXPECT_TRUE(contains(help, part)) << part;
}

struct UsageCase {
    // The arguments after the program name; an empty list runs the tool with none.
    std::vector<std::string> args;
    const char* message;  // part of what the tool says on standard error
};

TEST(ToolCommandLine, BadUsageExitsWithTwo) {
    // The bundled example, which the format test below loads successfully, so that the cases
    // naming it fail for their usage and not for a missing file. The path is joined as adjacent
    // literals, which needs the macro to be a string literal.
    const std::string file = TESSEL_EXAMPLES_DIR "/catalog.xml";
    const UsageCase cases[] = {
        {{}, "Usage: tesselxml COMMAND"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"help", "frobnicate"}, "unknown command 'frobnicate'"},
        {{"format"}, "format needs an input file"},
        {{"format", "--bogus", file}, "unknown option --bogus"},
        {{"format", file, file}, "format takes one input"},
        {{"format", "--encoding", "EBCDIC", file}, "unknown encoding 'EBCDIC'"},
        {{"format", "--newline", "CRLF", file}, "unknown new line 'CRLF'"},
        {{"format", file, "-o"}, "option -o needs a value"},
        {{"format", "--indent=yes", file}, "option --indent takes no value"},
        {{"format", "--name-pool", "0", file}, "needs a positive whole number"},
        {{"check"}, "check needs at least one file"},
        {{"check", "--fast", file}, "unknown option --fast"},
        {{"events"}, "events needs an input file"},
        {{"events", file, file}, "events takes one input"},
        {{"tree"}, "tree needs an input file"},
        {{"tree", "--width", "x", file}, "needs a positive whole number, not 'x'"},
    };
    for (const UsageCase& c : cases) {
        const ToolRun run = runTool(c.args);
        // The trace comes after the run because it shows what the tool said, which also tells the
        // cases apart when one fails.
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(contains(run.err, c.message));
        // Even the general usage text, given when there is no command, belongs on standard error
        // here; only a request for help puts it on standard output.
        EXPECT_EQ(run.out, "");
    }
}

// Status 1 means that a well-formed command could not do its work, as against 2 for bad usage.
// Scripts can tell the two apart, so keep them distinct.
TEST(ToolCommandLine, UnreadableInputExitsWithOne) {
    const ScratchDirectory dir;
    for (const char* command : {"format", "events", "tree"}) {
        SCOPED_TRACE(command);
        // The scratch directory is new and nothing is written into it, so this name cannot exist.
        const ToolRun missing = runTool({command, dir.path("missing.xml")});
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, std::string("tesselxml ") + command + ": " +
                                   dir.path("missing.xml") +
                                   ": cannot open: No such file or directory\n");
        EXPECT_EQ(missing.out, "");
        // An empty name gives the directory's own path with a slash at its end. Opening a
        // directory for reading can succeed on POSIX systems and fail only at the first read, so
        // the tool has to report this case as well.
        const ToolRun directory = runTool({command, dir.path("")});
        EXPECT_EQ(directory.status, 1);
        EXPECT_TRUE(contains(directory.err, "cannot open: Is a directory")) << directory.err;
    }
}

// --- format -------------------------------------------------------------------------------------

struct FormatCase {
    const char* label;
    std::vector<std::string> options;
    const char* xml;
    std::string expected;
};

// Each case runs twice, from a file and from standard input, and must give the same bytes both
// ways. The file in.xml is overwritten for each case.
TEST(FormatCommand, WritesWithTheChosenSettings) {
    // The cases pin rules that are easy to break. With CR-LF, a line feed in text or CDATA becomes
    // CR-LF, while one in an attribute stays the reference &#10;, since a bare line end there
    // would be read back as a blank. Indenting replaces the blanks between tags only where an
    // element holds no other text: in "x <b>y</b> <i>z</i>" the x makes the content mixed, so the
    // blank between the two elements stays. The declaration names an encoding only when one was
    // chosen, and in ISO-8859-1 the two bytes C3 A9 become the single byte E9.
    const FormatCase cases[] = {
        {"defaults",
         {},
         "<a  x='1'><b/>text</a>",
         "<?xml version=\"1.0\"?>\n<a x=\"1\"><b/>text</a>\n"},
        {"CR-LF line ends, the text's own too",
         {"--newline", "CR-LF"},
         "<a x='1&#10;'>1\n2<![CDATA[3\n4]]></a>",
         "<?xml version=\"1.0\"?>\r\n<a x=\"1&#10;\">1\r\n2<![CDATA[3\r\n4]]></a>\r\n"},
        {"indent with LF",
         {"--indent", "--newline", "LF"},
         "<a><b/><c>t</c></a>",
         "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n  <c>t</c>\n</a>\n"},
        {"indent replaces blanks between tags",
         {"--indent", "--newline", "LF"},
         "<a>\n  <b/>\n  <c>t</c>\n</a>",
         "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n  <c>t</c>\n</a>\n"},
        {"indent keeps blanks of mixed content",
         {"--indent", "--no-declaration", "--newline", "LF"},
         "<p>x <b>y</b> <i>z</i></p>",
         "<p>x <b>y</b> <i>z</i></p>\n"},
        {"blanks kept without indent",
         {"--no-declaration", "--newline", "LF"},
         "<a>\n  <b/>\n</a>",
         "<a>\n  <b/>\n</a>\n"},
        {"CR line ends", {"--newline=CR"}, "<a/>", "<?xml version=\"1.0\"?>\r<a/>\r"},
        {"no declaration",
         {"--no-declaration", "--newline", "LF"},
         "<?xml version='1.0'?><a/>",
         "<a/>\n"},
        {"UTF-8 named",
         {"--encoding", "UTF-8", "--newline", "LF"},
         "<a>\xC3\xA9</a>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA9</a>\n"},
        {"ISO-8859-1",
         {"--encoding", "ISO-8859-1", "--newline", "LF"},
         "<a>\xC3\xA9</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>\n"},
        {"escaping and entities",
         {"--newline", "LF"},
         "<a t='&lt;&amp;'>x &gt; y</a>",
         "<?xml version=\"1.0\"?>\n<a t=\"&lt;&amp;\">x &gt; y</a>\n"},
        {"namespaces kept",
         {"--no-declaration", "--newline", "LF"},
         "<p:a xmlns:p='urn:p'><p:b/></p:a>",
         "<p:a xmlns:p=\"urn:p\"><p:b/></p:a>\n"},
    };
    const ScratchDirectory dir;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args{"format"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The input goes last so that the second run can replace it through args.back() and leave
        // the options as they are.
        args.push_back(dir.write("in.xml", c.xml));
        const ToolRun fromFile = runTool(args);
        EXPECT_EQ(fromFile.status, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, c.expected);
        // A lone dash makes the tool read standard input, which runTool fills from its second
        // argument.
        args.back() = "-";
        const ToolRun fromStdin = runTool(args, c.xml);
        EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
        EXPECT_EQ(fromStdin.out, c.expected);
    }
}

TEST(FormatCommand, WritesUTF16WithItsByteOrderMark) {
    const ScratchDirectory dir;
    const ToolRun run = runTool({"format", "--encoding", "UTF-16", "--newline", "LF",
                                 dir.write("in.xml", "<a>\xC3\xA9</a>")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";
    // The byte order mark FE FF announces the most significant byte first, so each ASCII character
    // must follow as a zero byte and then its own code.
    std::string expected = "\xFE\xFF";
    for (const char c : declaration + "<a>")
        expected += std::string(1, '\0') + c;
    // The character U+00E9, which the input holds as C3 A9. The length is given because a
    // construction from the pointer alone would stop at the leading zero.
    expected += std::string("\x00\xE9", 2);
    // Compares only up to the accented character; the closing tag and the line end are not
    // checked.
    EXPECT_EQ(run.out.substr(0, expected.size()), expected);
}

TEST(FormatCommand, ReadsUTF16FromStandardInput) {
    // Zero bytes throughout: the tool must not hand this to the loader as a C string.
    std::string utf16 = "\xFF\xFE";
    // The mark FF FE means the least significant byte first, the reverse of the writing test
    // above. The 8 characters give 16 bytes, 18 with the mark.
    for (const char c : std::string("<a>x</a>"))
        utf16 += std::string(1, c) + std::string(1, '\0');
    const ToolRun run = runTool({"format", "--no-declaration", "--newline", "LF", "-"}, utf16);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "<a>x</a>\n");
}

TEST(FormatCommand, OutputFileGetsTheDocumentAndStandardOutputNothing) {
    const ScratchDirectory dir;
    const std::string out = dir.path("out.xml");
    const ToolRun run =
        runTool({"format", "--newline", "LF", "-o", out, dir.write("in.xml", "<a><b/></a>")});
    // The document must go to one place only: standard output stays empty while the file holds
    // what would have been printed.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(out), "<?xml version=\"1.0\"?>\n<a><b/></a>\n");
}

TEST(FormatCommand, RewritesAFileInPlaceKeepingItsMode) {
    const ScratchDirectory dir;
    const std::string file = dir.write("doc.xml", "<a>\n  <b/>\n</a>");
    // Sets the mode explicitly because that of a new file depends on the umask. With 0640 a file
    // recreated under the common 0644 shows up as a difference.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // The same path is output and input, so the tool must have read the document before it
    // replaces the file.
    const ToolRun run =
        runTool({"format", "--indent", "--no-declaration", "--newline", "LF", "-o", file, file});
    EXPECT_EQ(run.status, 0) << run.err;
    // The input is already indented as the tool would do it, so the result differs only by the
    // line end after the root.
    EXPECT_EQ(readFile(file), "<a>\n  <b/>\n</a>\n");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // st_mode also holds the file type; the mask leaves the permission, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(FormatCommand, FailedLoadLeavesTheOutputFileAlone) {
    const ScratchDirectory dir;
    // The old content is no XML and nothing the tool would write, so any touch of the file shows.
    const std::string out = dir.write("out.xml", "precious");
    const std::string in = dir.write("bad.xml", "<a>\n  <b></c>\n</a>");
    const ToolRun run = runTool({"format", "-o", out, in});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tesselxml format: " + in + ":2:8: Mismatched XML tag\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(out), "precious");
}

TEST(FormatCommand, UnwritableOutputIsReported) {
    const ScratchDirectory dir;
    const std::string in = dir.write("in.xml", "<a/>");
    // The parent directories do not exist, so the failure comes at the output, after an input that
    // loads.
    const ToolRun run = runTool({"format", "-o", dir.path("no/such/dir/out.xml"), in});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "cannot create a temporary file")) << run.err;
}

TEST(FormatCommand, TooSmallNamePoolIsExplained) {
    const ScratchDirectory dir;
    const std::string in = dir.write("in.xml", "<a><b/><c/></a>");
    // The document uses three names: a, b and c. A pool of 2 must fail with the advice to enlarge
    // it, and the pool of 3 tried below is just enough, which pins the limit from both sides.
    const ToolRun run = runTool({"format", "--name-pool", "2", in});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "larger --name-pool")) << run.err;
    EXPECT_EQ(runTool({"format", "--name-pool", "3", in}).status, 0);
}

TEST(FormatCommand, IndentsTheBundledExample) {
    const ToolRun run =
        runTool({"format", "--indent", "--newline", "LF", TESSEL_EXAMPLES_DIR "/catalog.xml"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The line feed and two blanks show that the element stands on a line of its own, one level
    // below the root.
    EXPECT_TRUE(contains(run.out, "\n  <book id=\"b1\" lang=\"en\">")) << run.out;
    // The section must come out as CDATA, not as text with its < and & escaped.
    EXPECT_TRUE(contains(run.out, "<![CDATA[Raw text: <b>not</b> markup & no entities.]]>"));
}

// --- check --------------------------------------------------------------------------------------

struct CheckCase {
    const char* xml;
    const char* report;  // after "FILE:"; empty for a well-formed document
};

TEST(CheckCommand, ReportsTheFirstErrorWithItsPosition) {
    // Lines and columns count from 1. A mismatched end tag is reported at its name, so "<a></b>"
    // gives column 6; the repeated x in "<a x='1' x='2'/>" stands in column 10; input that ends
    // too early is reported just behind its last character, so "<a>" gives column 4 and empty
    // input 1:1.
    const CheckCase cases[] = {
        {"<a><b/></a>", ""},
        {"<a></b>", "1:6: Mismatched XML tag"},
        {"<a/>\n<b/>", "2:1: Junk after XML document element"},
        {"<a>&nope;</a>", "1:4: Undefined XML entity"},
        {"<a x='1' x='2'/>", "1:10: Duplicate XML attribute"},
        {"<a>", "1:4: No element found"},
        {"", "1:1: No element found"},
        // Past expat's 22nd error the library's general text carries expat's words.
        {"<a>\n\n  <p:b/></a>", "3:3: XML not well-formed: unbound prefix"},
    };
    const ScratchDirectory dir;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string file = dir.write("doc.xml", c.xml);
        const ToolRun run = runTool({"check", file});
        // A well-formed document prints nothing at all. The report is the result of this command
        // and so goes to standard output, whereas format puts its load errors on standard error.
        const std::string report = *c.report != '\0' ? file + ":" + c.report + "\n" : "";
        EXPECT_EQ(run.out, report);
        EXPECT_EQ(run.status, *c.report != '\0' ? 1 : 0);
        const ToolRun fromStdin = runTool({"check", "-"}, c.xml);
        // Without a file name the report says <stdin>; the position and message are the same as
        // for the file.
        EXPECT_EQ(fromStdin.out,
                  *c.report != '\0' ? "<stdin>:" + std::string(c.report) + "\n" : std::string());
    }
}

TEST(CheckCommand, GoesThroughEveryFileAndFailsIfAnyIsBad) {
    const ScratchDirectory dir;
    const std::string good = dir.write("good.xml", "<a/>");
    const std::string bad = dir.write("bad.xml", "<a></b>");
    const std::string missing = dir.path("missing.xml");
    // The list ends with a good file, so the status must remember an earlier failure and not just
    // reflect the last file. The missing file also must not end the run.
    const ToolRun run = runTool({"check", good, bad, missing, good});
    EXPECT_EQ(run.status, 1);
    // Reports follow the order of the arguments, and the good files leave no trace between them. A
    // file that cannot be opened is reported here too, without a position.
    EXPECT_EQ(run.out, bad + ":1:6: Mismatched XML tag\n" + missing +
                           ": cannot open: No such file or directory\n");
    EXPECT_EQ(runTool({"check", good, good}).status, 0);
}

// --- events -------------------------------------------------------------------------------------

struct EventsCase {
    const char* label;
    const char* xml;
    const char* events;  // without the locator line, which names the input
};

TEST(EventsCommand, PrintsOneLinePerEvent) {
    // An element in a namespace is named by the URI run into the local name: with p bound to "u",
    // p:e becomes "ue", and the binding appears as a prefix mapping instead of an attribute. Line
    // feeds, tabs, quotes and backslashes within a value are escaped, so each event keeps to one
    // line. The notation has no system identifier, which is shown as "(null)".
    const EventsCase cases[] = {
        {"element, attribute, text", "<a b='1'>x</a>",
         "startDocument\nstartElement \"a\"\nattribute \"b\" \"CDATA\" \"1\"\n"
         "characters \"x\"\nendElement \"a\"\nendDocument\n"},
        {"namespace", "<p:e xmlns:p='u'/>",
         "startDocument\nstartPrefixMapping \"p\" \"u\"\nstartElement \"ue\"\n"
         "endElement \"ue\"\nendPrefixMapping \"p\"\nendDocument\n"},
        {"escaped to one line", "<a v='1&#10;2&#9;\"q\"\\'/>",
         "startDocument\nstartElement \"a\"\n"
         "attribute \"v\" \"CDATA\" \"1\\n2\\t\\\"q\\\"\\\\\"\nendElement \"a\"\nendDocument\n"},
        {"lexical", "<a><![CDATA[<x>]]><!--c--><?t d?></a>",
         "startDocument\nstartElement \"a\"\nstartCDATA\ncharacters \"<x>\"\nendCDATA\n"
         "comment \"c\"\nprocessingInstruction \"t\" \"d\"\nendElement \"a\"\nendDocument\n"},
        {"notation", "<!DOCTYPE a [<!NOTATION n PUBLIC 'pub'>]><a/>",
         "startDocument\nnotationDecl \"n\" \"pub\" \"(null)\"\nstartElement \"a\"\n"
         "endElement \"a\"\nendDocument\n"},
    };
    const ScratchDirectory dir;
    for (const EventsCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = dir.write("doc.xml", c.xml);
        const ToolRun run = runTool({"events", file});
        EXPECT_EQ(run.status, 0) << run.err;
        // The locator line is added here because it holds the path of the scratch file, which
        // differs from run to run.
        EXPECT_EQ(run.out, "setDocumentLocator \"\" \"" + file + "\"\n" + c.events);
        const ToolRun fromStdin = runTool({"events", "-"}, c.xml);
        // For standard input the locator's second value is empty, not the <stdin> used in error
        // messages.
        EXPECT_EQ(fromStdin.out, std::string("setDocumentLocator \"\" \"\"\n") + c.events);
    }
}

TEST(EventsCommand, MalformedInputGivesErrorEventsAndStatusOne) {
    const ToolRun run = runTool({"events", "-"}, "<a></b>");
    EXPECT_EQ(run.status, 1);
    // Events are printed up to the error, since the input is streamed and not checked beforehand.
    // The error event arrives twice and endDocument still follows, but no endElement for the open
    // element.
    EXPECT_EQ(run.out, "setDocumentLocator \"\" \"\"\nstartDocument\nstartElement \"a\"\n"
                       "error \"Mismatched XML tag\"\nerror \"Mismatched XML tag\"\n"
                       "endDocument\n");
    // The error events carry only the message; the position is found on standard error alone.
    EXPECT_EQ(run.err, "tesselxml events: <stdin>:1:6: Mismatched XML tag\n");
}

TEST(EventsCommand, RefusesZeroBytesOnStandardInput) {
    // The length 8 counts the zero byte: three bytes before it and four after. Without it the
    // string would end after "<a>" and the test would never send the zero.
    const ToolRun run = runTool({"events", "-"}, std::string("<a>\0</a>", 8));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "zero byte")) << run.err;
    // The refusal comes before the first event, so not even the locator line is printed.
    EXPECT_EQ(run.out, "");
}

// --- tree ---------------------------------------------------------------------------------------

TEST(TreeCommand, OutlinesTheLoadedTree) {
    // The loader turns namespace declarations into bindings, not attributes.
    const ToolRun run =
        runTool({"tree", "-"}, "<a x='1' xmlns:p='urn:p'><!--c--><p:b>text</p:b><?t d?>"
                               "<![CDATA[<raw>]]></a>");
    EXPECT_EQ(run.status, 0) << run.err;
    // Each level adds two blanks, and attributes stand one level below their element, ahead of its
    // children. Text, CDATA, comments and processing instructions keep their document order and
    // their separate kinds.
    EXPECT_EQ(run.out, "document\n"
                       "  element a\n"
                       "    attribute x \"1\"\n"
                       "    comment \"c\"\n"
                       "    element p:b\n"
                       "      text \"text\"\n"
                       "    processing-instruction t \"d\"\n"
                       "    cdata \"<raw>\"\n");
}

TEST(TreeCommand, ShortensLongValuesOnACharacterBoundary) {
    // The cut at 5 bytes would split the two-byte character at bytes 4 and 5.
    const ToolRun run = runTool({"tree", "--width", "5", "-"}, "<a>abc\xC3\xA9xyz\n</a>");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "document\n  element a\n    text \"abc\xC3\xA9...\"\n");
    // Here the limit falls between the character's two bytes, so the whole character is dropped
    // and only abc remains before the dots.
    const ToolRun cut = runTool({"tree", "--width", "4", "-"}, "<a>abc\xC3\xA9xyz</a>");
    EXPECT_EQ(cut.out, "document\n  element a\n    text \"abc...\"\n");
}

TEST(TreeCommand, DeepNestingNeedsNoRecursion) {
    std::string xml;
    // One chain of 20000 nested elements, deep enough that a walk using a stack frame or more per
    // level risks exhausting the stack.
    for (int i = 0; i < 20000; ++i)
        xml += "<d>";
    for (int i = 0; i < 20000; ++i)
        xml += "</d>";
    const ToolRun run = runTool({"tree", "-"}, xml);
    // Shows just the start of the error text, to keep a failure readable.
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 200);
    // The indent stops at 32 levels; the level is shown from there on.
    const std::string deepest(2 * 32, ' ');
    // The root element is level 1 with two blanks, so level 32 has 64 blanks and no number. The
    // next line keeps the 64 blanks and starts with [33].
    EXPECT_TRUE(contains(run.out, "\n" + deepest + "element d\n" + deepest + "[33] element d\n"));
    EXPECT_TRUE(contains(run.out, "\n" + deepest + "[20000] element d\n"));
    // The input has 20000 * 7 = 140000 bytes, so the bound is 4.2 million. With the indent capped
    // a line takes at most 82 bytes, about 1.6 million in all; two blanks for every level would
    // come to some 400 million.
    EXPECT_LT(run.out.size(), xml.size() * 30);
}

TEST(TreeCommand, MalformedInputIsReportedWithItsPosition) {
    const ToolRun run = runTool({"tree", "-"}, "<a>\n<b>");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tesselxml tree: <stdin>:2:4: No element found\n");
    // Unlike events, tree prints nothing of a document that does not load completely.
    EXPECT_EQ(run.out, "");
}

}  // namespace

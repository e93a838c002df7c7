// tests/tools/SelectCommandTest.cpp
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace Tessel::ToolTest;

namespace {

// Runs the select command, which evaluates an XPath expression over XML documents and prints
// nodes, values or counts. The first tests use fixed inputs, such as this small document with each
// common kind of node, and compare output, exit status and messages; one goes on to very deep and
// very wide trees. The last test puts a table of expressions to both the tool and xmllint over
// documents found on the machine. Its helpers read each document's text to find where the two are
// bound to differ, and those combinations are left out or run with other options.
const char kDoc[] = "<r xmlns:p='u:p'><x id='1'>one &amp; <b>two</b></x><!--c--><?pi d?>"
                    "<p:y p:a='&lt;&quot;'>three</p:y><x id='2'/></r>";

// One run over kDoc: the options, the expression and the whole of standard output, line ends
// included.
struct SelectCase {
    std::vector<std::string> args;  // before the expression
    const char* expression;
    const char* expected;
};

// The count of 10 for //node() is r, its five children, the text and b in the first x, the text in
// b and the text in p:y; attributes are not among them. In document order the elements are r, x,
// b, p:y, x, so the fourth has the local name y. A value is printed even when empty, which gives
// the blank line for the second x, and p:y is printed with a declaration of p that it has only by
// inheritance.
const SelectCase kSelectCases[] = {
    {{}, "/r/x", "<x id=\"1\">one &amp; <b>two</b></x>\n<x id=\"2\"/>\n"},
    {{}, "//@id", " id=\"1\"\n id=\"2\"\n"},
    {{}, "//comment() | //processing-instruction()", "<!--c-->\n<?pi d?>\n"},
    {{}, "//text()", "one &amp; \ntwo\nthree\n"},
    {{"-N", "q=u:p"}, "//q:y", "<p:y xmlns:p=\"u:p\" p:a=\"&lt;&quot;\">three</p:y>\n"},
    {{"-N", "q=u:p"}, "//@q:a", " p:a=\"&lt;&quot;\"\n"},
    {{"-N", "q=u:p"},
     "//q:y/namespace::*",
     " xmlns:p=\"u:p\"\n xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"\n"},
    {{"--value"}, "/r/x", "one & two\n\n"},
    {{"--value"}, "//@*", "1\n<\"\n2\n"},
    {{"--count"}, "//node()", "10\n"},
    {{"--count"}, "//nothing", "0\n"},
    {{}, "//nothing", ""},
    {{}, "count(//x)", "2\n"},
    {{}, "count(//x) div 4", "0.5\n"},
    {{}, "string(//x)", "one & two\n"},
    {{}, "//x = 'one & two'", "true\n"},
    {{"--value"}, "concat(name(/*), '-', local-name((//*)[4]))", "r-y\n"},
};

TEST(SelectCommand, PrintsNodesValuesAndCounts) {
    for (const SelectCase& c : kSelectCases) {
        SCOPED_TRACE(c.expression);
        std::vector<std::string> args{"select"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(c.expression);
        args.push_back("-");
        const ToolRun run = runTool(args, kDoc);
        // Selecting nothing is no failure: the rows with //nothing also expect 0.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST(SelectCommand, HelpAndOverview) {
    const ToolRun help = runTool({"select", "--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only there, so this tests how the help begins.
    EXPECT_EQ(help.out.rfind("Usage: tesselxml select", 0), 0u) << help.out;
    const ToolRun overview = runTool({"--help"});
    EXPECT_NE(overview.out.find("  select "), std::string::npos) << overview.out;
}

TEST(SelectCommand, ExpressionStartingWithAMinusFollowsTheEndOfOptions) {
    // Without the two dashes the expression would look like an option. The last "-" still means
    // standard input after them.
    const ToolRun run = runTool({"select", "--", "-count(//i)", "-"}, "<r><i/><i/></r>");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "-2\n");
}

TEST(SelectCommand, EachFileInTurn) {
    const ScratchDirectory dir;
    const std::string a = dir.write("a.xml", "<r><i/><i/></r>");
    const std::string b = dir.write("b.xml", "<r><i/></r>");
    // The results come in the order of the files and without their names, 2 for a.xml and then 1
    // for b.xml.
    const ToolRun run = runTool({"select", "--count", "//i", a, b});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2\n1\n");
}

TEST(SelectCommand, RefusesBadExpressionsAndInputs) {
    struct Refusal {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 2 is for a command line that cannot be used, which includes an expression that does
    // not parse or uses an undeclared prefix. Status 1 is for a sound command line that then
    // fails, as with --count on a number or an unknown function. The 300 parentheses are valid
    // XPath and are refused for their depth alone.
    const Refusal refusals[] = {
        {{"select", "//x[", "-"}, 2, "cannot parse the expression"},
        {{"select", "//q:x", "-"}, 2, "undefined namespace prefix 'q'"},
        {{"select", "-N", "q", "//q:x", "-"}, 2, "-N takes PREFIX=URI"},
        {{"select", "//x"}, 2, "needs an expression and at least one file"},
        {{"select", "--count", "1 + 1", "-"}, 1, "--count needs an expression that selects"},
        {{"select", "nosuch()", "-"}, 1, "unknown function nosuch()"},
        {{"select", std::string(300, '(') + "1" + std::string(300, ')'), "-"},
         2,
         "nested too deeply"},
    };
    for (const Refusal& r : refusals) {
        // This is the argument after select, so for two of the rows the trace shows an option and
        // not the expression.
        SCOPED_TRACE(r.args[1]);
        const ToolRun run = runTool(r.args, "<r/>");
        EXPECT_EQ(run.status, r.status);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // The end tag does not match x. The message must name the input and the line, with <stdin> in
    // place of a file name.
    const ToolRun malformed = runTool({"select", "/r", "-"}, "<r><x></r>");
    EXPECT_EQ(malformed.status, 1);
    EXPECT_NE(malformed.err.find("<stdin>:1:"), std::string::npos) << malformed.err;
}

TEST(SelectCommand, DeepAndWideDocuments) {
    // Code that called itself once for each level could run out of stack at this depth, in
    // loading, evaluating or writing.
    const int depth = 100000;
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep += "<d>";
    for (int i = 0; i < depth; ++i)
        deep += "</d>";
    ToolRun run = runTool({"select", "--count", "//d[not(*)]/ancestor::d", "-"}, deep);
    EXPECT_EQ(run.status, 0) << run.err;
    // The predicate leaves only the innermost element, which has one ancestor less than the depth.
    EXPECT_EQ(run.out, "99999\n");
    run = runTool({"select", "/d", "-"}, deep);
    EXPECT_EQ(run.status, 0) << run.err;
    // Each outer element takes 7 bytes for its two tags; the innermost is written as an empty
    // element of 4 bytes, and the line end makes 5. The total is 699,998.
    EXPECT_EQ(run.out.size(), static_cast<std::size_t>(depth - 1) * 7 + 5);

    std::string wide = "<w>";
    for (int i = 0; i < 100000; ++i)
        wide += "<i>" + std::to_string(i) + "</i>";
    wide += "</w>";
    // The elements that match hold 0, 25000, 50000 and 75000, and the one next to each is printed.
    run = runTool({"select", "--value", "//i[. mod 25000 = 0]/following-sibling::i[1]", "-"}, wide);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1\n25001\n50001\n75001\n");
}

// --- against xmllint over the documents of this machine ------------------------------------------

bool haveCommand(const std::string& name) {
    // The name goes into the shell command unquoted, so it has to be a plain word, as it is at the
    // call below.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Wraps the text in single quotes, so the shell leaves stars, brackets and dollar signs alone. A
// quote inside closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// True when the document names an external subset that xmllint would read beside it; the
// library never reads one, so the attribute defaults declared there are not in its tree.
bool hasReadableExternalSubset(const std::string& file) {
    // Only the first 4096 bytes are searched, as the declaration stands ahead of the document
    // element.
    const std::string text = readFile(file).substr(0, 4096);
    // The part before the keyword cannot cross '[' or '>', so an identifier inside the internal
    // subset is not taken for the external one. Group 4 holds a system identifier in double quotes
    // and group 5 one in single quotes.
    static const std::regex doctype(
        "<!DOCTYPE[^>\\[]*?(SYSTEM|PUBLIC\\s+(\"[^\"]*\"|'[^']*'))\\s*(\"([^\"]*)\"|'([^']*)')");
    std::smatch match;
    if (!std::regex_search(text, match, doctype))
        return false;
    const std::string system = match[4].matched ? match[4].str() : match[5].str();
    std::error_code ignored;
    // A relative identifier is resolved from the document's folder, as XML asks.
    const std::filesystem::path target = !system.empty() && system[0] == '/'
                                             ? std::filesystem::path(system)
                                             : std::filesystem::path(file).parent_path() / system;
    // A colon is taken as the sign of a URL or URN, which is no file beside the document. Passing
    // the error code keeps a failed lookup from throwing.
    return !system.empty() && system.find(':') == std::string::npos &&
           std::filesystem::is_regular_file(target, ignored);
}

// True when the internal subset holds comments: the loaded tree has them as children of the
// document, where xmllint keeps them in its document type node.
bool subsetHasComments(const std::string& file) {
    const std::string text = readFile(file);
    const std::string::size_type doctype = text.find("<!DOCTYPE");
    if (doctype == std::string::npos)
        return false;
    const std::string::size_type open = text.find('[', doctype);
    const std::string::size_type end = text.find("]>", doctype);
    // Without both brackets in this order there is no internal subset to look into.
    if (open == std::string::npos || end == std::string::npos || open > end)
        return false;
    // The first comment after the bracket is enough: if it lies past the end of the subset, so do
    // the later ones.
    const std::string::size_type comment = text.find("<!--", open);
    return comment != std::string::npos && comment < end;
}

// The two flags say when the test below leaves an expression out for a document; reachesTopLevel
// is false in the rows that do not give it.
struct Expression {
    const char* text;
    bool printsElements;           // differs where the tree's elements use namespaces (see --help)
    bool reachesTopLevel = false;  // meets the document's own children
};

const Expression kMachineExpressions[] = {
    {"count(//*)", false},
    {"count(//@*)", false},
    {"count(//text())", false},
    {"count(//comment())", false},
    {"count(//processing-instruction())", false},
    {"name(/*)", false},
    {"//comment()", false},
    {"(//@*)[position() < 50]", false},
    {"(//text())[position() < 20]", false},
    {"(//*[not(*)])[position() mod 97 = 1]", true},
    {"(//*)[last()]/ancestor-or-self::*[2]", true},
    {"count(//*[last()])", false},
    {"count(//*[@*][2])", false},
    {"string(//*[count(*) > 3][last()])", false},
    {"count(//*/following-sibling::*[1])", false},
    {"count(//*/preceding-sibling::node()[2])", false, true},
    {"count((//*[1])[last()]/preceding::*)", false},
    {"count((//*)[last()]/preceding::node())", false, true},
    {"count((//*)[5]/following::node())", false},
    {"count(//text()/ancestor::*)", false},
    {"count(//*[name() = name(following-sibling::*[1])])", false},
    {"sum(//@*[number(.) = number(.)][string-length(.) < 6])", false},
    {"count(//*[string-length(normalize-space(text())) > 10])", false},
    {"translate(name((//*)[7]), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')",
     false},
    {"substring-after(string((//@*)[3]), 'a')", false},
    {"substring(string((//text()[normalize-space()])[1]), 2, 5)", false},
    {"boolean(//*[@xml:lang])", false},
    {"count(//*[lang('en')])", false},
    {"count(//*[starts-with(local-name(), 'c') or contains(name(), 'e')])", false},
    {"count(//node()[self::comment() or self::text()][position() = last()])", false},
    {"count(//@*/..)", false},
    {"count((//@*)[3]/following::*)", false},
    {"//*[count(ancestor::*) = 2][1]", true},
};

TEST(SelectCommand, AgreesWithXmllintOnThisMachine) {
    if (!haveCommand("xmllint"))
        GTEST_SKIP() << "xmllint is not installed (apt-get install libxml2-utils)";
    const ScratchDirectory io;
    int compared = 0;
    for (const char* file :
         {"/usr/share/dbus-1/system.conf", "/usr/share/dbus-1/session.conf",
          "/etc/fonts/fonts.conf", "/usr/share/X11/xkb/rules/evdev.xml",
          "/usr/share/xml/iso-codes/iso_639-3.xml", "/usr/share/mime/packages/freedesktop.org.xml",
          "/usr/share/doc/xmlstarlet/examples/xml/table.xml"}) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(file, ignored))
            continue;
        SCOPED_TRACE(file);
        // A plain search of the text, so the word in a comment counts too; that only leaves out a
        // few more expressions.
        const bool namespaced = readFile(file).find("xmlns") != std::string::npos;
        const bool topLevelDiffers = subsetHasComments(file);
        // The tree has the attribute defaults of the internal subset; xmllint adds them with
        // --dtdattr, which also reads an external subset.
        const std::string xmllint =
            hasReadableExternalSubset(file) ? "xmllint --xpath " : "xmllint --dtdattr --xpath ";
        for (const Expression& expression : kMachineExpressions) {
            // An expression is passed over only where its flag meets the matching trait of the
            // document; the others still run on it.
            if ((namespaced && expression.printsElements) ||
                (topLevelDiffers && expression.reachesTopLevel))
                continue;
            SCOPED_TRACE(expression.text);
            const std::string reference = io.path("reference");
            // The exit status is not looked at, because xmllint reports an empty node set as an
            // error. It then leaves the reference file empty, which is also what select prints for
            // such a set.
            std::system((xmllint + shellQuoted(expression.text) + " " + file + " >" + reference +
                         " 2>/dev/null")
                            .c_str());
            const ToolRun own = runTool({"select", expression.text, file});
            EXPECT_EQ(own.status, 0) << own.err;
            // Comparing inside EXPECT_TRUE keeps a failure from printing both outputs, which can
            // be long; the traces name the file and the expression.
            EXPECT_TRUE(own.out == readFile(reference));
            ++compared;
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "none of the documents is on this machine";
}

}  // namespace

// tests/tools/CanonCommandTest.cpp
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace Tessel::ToolTest;

namespace {

// One row covers four runs: the two expected texts are used as they stand for the runs with
// comments, and the test derives the texts without comments from them. The label becomes part of
// the test name, so it must be unique and hold only letters, digits and underscores.
struct CanonCase {
    const char* label;
    const char* xml;
    const char* inclusive;  // with comments
    const char* exclusive;  // with comments
};

// The sorting row shows the order best: declarations first by prefix (a, b), then attributes
// without a namespace (c, z), then those in u:1 (b:a, b:y), then a:x in u:2. The URI decides and
// not the prefix, or a:x would come before b:a. Comments in a row must not contain '>', because
// the pattern that strips them stops there.
const CanonCase kCanonCases[] = {
    {"EmptyElementGetsEndTag", "<r/>", "<r></r>", "<r></r>"},
    {"ExternalDoctypeGoesWithoutItsSubset", "<!DOCTYPE r SYSTEM 'none.dtd'>\n<!--x--><r/>",
     "<!--x-->\n<r></r>", "<!--x-->\n<r></r>"},
    {"DeclarationAndDoctypeGo",
     "<?xml version='1.0' encoding='UTF-8'?>\n<!DOCTYPE r [<!-- in dtd --><?in dtd?>]>\n<r/>",
     "<r></r>", "<r></r>"},
    {"AttributesSortedByNamespaceThenName",
     "<r xmlns:b='u:1' xmlns:a='u:2' z='1' b:y='2' a:x='3' b:a='4' c='5'/>",
     "<r xmlns:a=\"u:2\" xmlns:b=\"u:1\" c=\"5\" z=\"1\" b:a=\"4\" b:y=\"2\" a:x=\"3\"></r>",
     "<r xmlns:a=\"u:2\" xmlns:b=\"u:1\" c=\"5\" z=\"1\" b:a=\"4\" b:y=\"2\" a:x=\"3\"></r>"},
    {"AttributeValueEscapes", "<r a='&lt;&amp;&quot;&#9;&#10;&#13;>&apos;'/>",
     "<r a=\"&lt;&amp;&quot;&#x9;&#xA;&#xD;>'\"></r>",
     "<r a=\"&lt;&amp;&quot;&#x9;&#xA;&#xD;>'\"></r>"},
    {"TextEscapesAndCdataBecomesText", "<r>a&amp;b&#13;<![CDATA[<x>&]]>\"'</r>",
     "<r>a&amp;b&#xD;&lt;x&gt;&amp;\"'</r>", "<r>a&amp;b&#xD;&lt;x&gt;&amp;\"'</r>"},
    {"EntitiesExpandedAndDefaultsWritten",
     "<!DOCTYPE r [<!ENTITY e 'x<b/>y'><!ATTLIST b d CDATA 'v' t NMTOKENS #IMPLIED>]>"
     "<r>&e;<b t='  p   q '/></r>",
     "<r>x<b d=\"v\"></b>y<b d=\"v\" t=\"p q\"></b></r>",
     "<r>x<b d=\"v\"></b>y<b d=\"v\" t=\"p q\"></b></r>"},
    {"TopLevelCommentsAndInstructionsOnTheirOwnLines",
     "<!--a--><?p  d ?><r><!--in--></r><?q?><!--z-->",
     "<!--a-->\n<?p d ?>\n<r><!--in--></r>\n<?q?>\n<!--z-->",
     "<!--a-->\n<?p d ?>\n<r><!--in--></r>\n<?q?>\n<!--z-->"},
    {"UnusedDeclarationKeptOnlyByInclusive", "<r xmlns:u='u:u' xmlns:v='u:v'><v:e/></r>",
     "<r xmlns:u=\"u:u\" xmlns:v=\"u:v\"><v:e></v:e></r>", "<r><v:e xmlns:v=\"u:v\"></v:e></r>"},
    {"RepeatedDeclarationIsSuperfluous",
     "<a:r xmlns:a='u:a'><a:e xmlns:a='u:a'/><a:e xmlns:a='u:b'/></a:r>",
     "<a:r xmlns:a=\"u:a\"><a:e></a:e><a:e xmlns:a=\"u:b\"></a:e></a:r>",
     "<a:r xmlns:a=\"u:a\"><a:e></a:e><a:e xmlns:a=\"u:b\"></a:e></a:r>"},
    {"EmptyDefaultUndeclaresOnlyWhenNeeded",
     "<r xmlns=''><e xmlns='u:d'><f xmlns=''><g/></f></e></r>",
     "<r><e xmlns=\"u:d\"><f xmlns=\"\"><g></g></f></e></r>",
     "<r><e xmlns=\"u:d\"><f xmlns=\"\"><g></g></f></e></r>"},
    {"ExclusiveWritesWhereFirstUsed",
     "<r xmlns='u:d' xmlns:a='u:a'><a:e><f a:x='1'/></a:e><g xmlns=''/></r>",
     "<r xmlns=\"u:d\" xmlns:a=\"u:a\"><a:e><f a:x=\"1\"></f></a:e><g xmlns=\"\"></g></r>",
     "<r xmlns=\"u:d\"><a:e xmlns:a=\"u:a\"><f a:x=\"1\"></f></a:e><g xmlns=\"\"></g></r>"},
    {"SamePrefixKeptAsWritten", "<p:r xmlns='u:s' xmlns:p='u:s'><e/></p:r>",
     "<p:r xmlns=\"u:s\" xmlns:p=\"u:s\"><e></e></p:r>",
     "<p:r xmlns:p=\"u:s\"><e xmlns=\"u:s\"></e></p:r>"},
    {"XmlAttributesNeedNoDeclaration", "<r xml:lang='en' xml:space='preserve'/>",
     "<r xml:lang=\"en\" xml:space=\"preserve\"></r>",
     "<r xml:lang=\"en\" xml:space=\"preserve\"></r>"},
};

// Holds no state; it only ties the rows to the parameterised test.
class CanonForms : public ::testing::TestWithParam<CanonCase> {};

TEST_P(CanonForms, InclusiveAndExclusiveWithAndWithoutComments) {
    const CanonCase& c = GetParam();
    // The first alternative removes a comment with the line break after it, the second a comment
    // at the end with the break before it. "<!--a-->\n<?q?>\n<!--z-->" thus becomes "<?q?>", with
    // no stray line breaks left.
    const std::regex comment("<!--[^>]*-->\n?|\n<!--[^>]*-->");
    struct Mode {
        std::vector<std::string> args;
        std::string expected;
    };
    // The lone "-" makes the tool read the row's XML from standard input. Comments are dropped
    // unless --with-comments is given, hence the stripped texts for the last two modes.
    const Mode modes[] = {
        {{"canon", "--with-comments", "-"}, c.inclusive},
        {{"canon", "--exclusive", "--with-comments", "-"}, c.exclusive},
        {{"canon", "-"}, std::regex_replace(c.inclusive, comment, "")},
        {{"canon", "--exclusive", "-"}, std::regex_replace(c.exclusive, comment, "")},
    };
    for (const Mode& mode : modes) {
        // The plain mode has only two arguments, so args[2] may be read only after the size check.
        SCOPED_TRACE(mode.args.size() > 2 ? mode.args[1] + " " + mode.args[2] : mode.args[1]);
        const ToolRun run = runTool(mode.args, c.xml);
        EXPECT_EQ(run.status, 0) << run.err;
        // Compares every byte, so a line break added after the last node would fail too.
        EXPECT_EQ(run.out, mode.expected);
    }
}

// Names each instance after its label, so a failure shows the row's purpose and not just an index.
INSTANTIATE_TEST_SUITE_P(Documents, CanonForms, ::testing::ValuesIn(kCanonCases),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(CanonCommand, HelpAndOverview) {
    const ToolRun help = runTool({"canon", "--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test.
    EXPECT_EQ(help.out.rfind("Usage: tesselxml canon", 0), 0u) << help.out;
    const ToolRun overview = runTool({"--help"});
    EXPECT_NE(overview.out.find("  canon "), std::string::npos) << overview.out;
}

TEST(CanonCommand, MalformedInputWritesNothing) {
    // The fault shows only at </r>, after two good start tags, so the empty output checks that
    // nothing is written ahead of a complete parse.
    const ToolRun run = runTool({"canon", "-"}, "<r><a></r>");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Fixes the input name and the line but leaves the column open.
    EXPECT_NE(run.err.find("<stdin>:1:"), std::string::npos) << run.err;
}

TEST(CanonCommand, ExternalEntityIsReadFromBesideTheDocument) {
    const ScratchDirectory dir;
    dir.write("part.xml", "<p a='1'>in &amp; out</p>");
    // The system identifier is a bare file name, so it must be resolved against the folder of
    // doc.xml.
    const std::string doc =
        dir.write("doc.xml", "<!DOCTYPE r [<!ENTITY part SYSTEM 'part.xml'>]><r>&part;</r>");
    const ToolRun run = runTool({"canon", doc});
    EXPECT_EQ(run.status, 0) << run.err;
    // The entity's markup becomes ordinary nodes: its single quotes turn into double ones and its
    // ampersand is escaped again on output.
    EXPECT_EQ(run.out, "<r><p a=\"1\">in &amp; out</p></r>");
}

TEST(CanonCommand, UnboundPrefixWritesNothing) {
    // The third input is the counterpart: its prefix is declared, so it must succeed, which shows
    // that the declaration makes the difference. Its trailing comment is dropped as well.
    for (const char* xml : {"<a p:x='1'/>", "<p:a/>", "<a xmlns:p='u:p'/><!-- -->"}) {
        SCOPED_TRACE(xml);
        const ToolRun run = runTool({"canon", "-"}, xml);
        const bool bound = std::string(xml).find("xmlns:p") != std::string::npos;
        EXPECT_EQ(run.status, bound ? 0 : 1) << run.err;
        EXPECT_EQ(run.out, bound ? "<a xmlns:p=\"u:p\"></a>" : "");
    }
}

// Status 2 stands for a wrong command line, while an input that cannot be processed gives 1. The
// last call shows that leaving out the input is an error and does not mean standard input.
TEST(CanonCommand, RefusesTwoInputsAndUnknownOptions) {
    EXPECT_EQ(runTool({"canon", "a.xml", "b.xml"}).status, 2);
    EXPECT_EQ(runTool({"canon", "--inclusive", "-"}, "<r/>").status, 2);
    EXPECT_EQ(runTool({"canon"}).status, 2);
}

TEST(CanonCommand, DeepDocumentDoesNotExhaustTheStack) {
    // Deep enough that a walk using one call frame per level would be likely to run out of stack,
    // in the parser, the writer or the release of the tree.
    const int depth = 100000;
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<d>";
    for (int i = 0; i < depth; ++i)
        xml += "</d>";
    // Equal to the input, since the innermost "<d></d>" is already in canonical form.
    std::string expected;
    for (int i = 0; i < depth; ++i)
        expected += "<d>";
    for (int i = 0; i < depth; ++i)
        expected += "</d>";
    const ToolRun run = runTool({"canon", "-"}, xml);
    EXPECT_EQ(run.status, 0) << run.err;
    // A plain comparison instead of EXPECT_EQ, which would print both texts of 700,000 bytes on a
    // mismatch.
    EXPECT_TRUE(run.out == expected);
}

// --- against xmllint over the documents of this machine ------------------------------------------

bool haveCommand(const std::string& name) {
    // The name goes into the shell line unquoted, so pass plain command names only.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command line into out; true when it exited 0.
bool runShell(const std::string& command, const ScratchDirectory& io, std::string& out) {
    // Every call with the same directory overwrites this one file, so only the text copied into
    // out lasts.
    const std::string file = io.path("reference");
    const int status = std::system((command + " >'" + file + "' 2>/dev/null").c_str());
    // Filled even when the command failed; look at the result before using it.
    out = readFile(file);
    return status == 0;
}

// Protects spaces and other shell characters. The path itself must hold no single quote, as that
// would end the quoting.
std::string quotedPath(const std::string& path) { return "'" + path + "'"; }

// The library never reads an external subset, so defaults declared there are not seen; a
// document whose external subset can be found beside it is left out of the comparison.
bool hasReadableExternalSubset(const std::filesystem::path& file) {
    // Only the first 4096 bytes are searched, so a DOCTYPE that starts later counts as absent.
    const std::string text = readFile(file.string()).substr(0, 4096);
    // The part before SYSTEM or PUBLIC may cross neither '[' nor '>', so an entity declared in the
    // internal subset is not taken for the external one. Group 4 holds a double-quoted system
    // identifier and group 5 a single-quoted one: SYSTEM 'none.dtd' puts none.dtd in group 5.
    static const std::regex doctype(
        "<!DOCTYPE[^>\\[]*?(SYSTEM|PUBLIC\\s+(\"[^\"]*\"|'[^']*'))\\s*(\"([^\"]*)\"|'([^']*)')");
    std::smatch match;
    if (!std::regex_search(text, match, doctype))
        return false;
    const std::string system = match[4].matched ? match[4].str() : match[5].str();
    std::error_code ignored;
    // A relative identifier is taken from the document's folder: "a.dtd" named in /x/doc.xml
    // becomes /x/a.dtd.
    const std::filesystem::path target = system.empty() || system[0] == '/'
                                             ? std::filesystem::path(system)
                                             : file.parent_path() / system;
    // A colon marks a URL or URN, which is not looked up as a file. A failed lookup counts as not
    // readable, so the document stays in the comparison.
    return !system.empty() && system.find(':') == std::string::npos &&
           std::filesystem::is_regular_file(target, ignored);
}

// The W3C canonicalization test inputs, where a Python test suite on this machine has them.
std::vector<std::string> testVectorFolders() {
    std::vector<std::string> folders;
    std::vector<std::string> pythons;
    const char* home = std::getenv("HOME");
    // The two parents are laid out differently: /usr/lib holds the python folders directly, while
    // the other holds one folder per installation with lib/pythonX.Y inside.
    for (const std::string& parent :
         {std::string("/usr/lib"), std::string(home != nullptr ? home : "") + "/.pyenv/versions"}) {
        // With an error code a missing parent does not throw; the loop just does not run.
        std::error_code error;
        for (std::filesystem::directory_iterator it(parent, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.compare(0, 6, "python") == 0)
                pythons.push_back(it->path().string());
            else if (parent != "/usr/lib")
                for (const char* version : {"3.10", "3.11", "3.12", "3.13", "3.14"})
                    pythons.push_back(it->path().string() + "/lib/python" + version);
        }
    }
    // The list above holds guesses, five for each installation folder, and only those that exist
    // are kept.
    for (const std::string& python : pythons) {
        const std::string folder = python + "/test/xmltestdata/c14n-20";
        std::error_code ignored;
        if (std::filesystem::is_directory(folder, ignored))
            folders.push_back(folder);
    }
    return folders;
}

std::vector<std::filesystem::path> machineDocuments(std::size_t limit) {
    std::vector<std::filesystem::path> files;
    // These folders go first, so the limit, which is shared by all roots, cuts into the general
    // system folders before it touches the test vectors.
    std::vector<std::string> roots = testVectorFolders();
    for (const char* root :
         {"/usr/share/doc/xmlstarlet/examples", "/usr/share/doc/libxmlsec1-dev", "/etc/fonts",
          "/usr/share/dbus-1", "/usr/share/polkit-1", "/usr/share/xml", "/usr/share/mime/packages",
          "/usr/share/fontconfig", "/usr/share/X11/xkb/rules"})
        roots.emplace_back(root);
    for (const std::string& root : roots) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(root, error), end;
        // The limit is checked before each entry, so the walk ends as soon as enough files are
        // found, and the remaining roots then add nothing.
        for (; !error && it != end && files.size() < limit; it.increment(error)) {
            const std::filesystem::path& path = it->path();
            std::error_code ignored;
            const std::string extension = path.extension().string();
            // The name is checked before the disk is asked. file_size returns the largest possible
            // value on failure, so a file whose size cannot be read fails the size test and is
            // left out.
            if ((extension == ".xml" || extension == ".conf" || extension == ".policy") &&
                path.filename().string().compare(0, 4, "out_") != 0 &&
                std::filesystem::is_regular_file(path, ignored) &&
                std::filesystem::file_size(path, ignored) < 2000000)
                files.push_back(path);
        }
    }
    return files;
}

TEST(CanonCommand, AgreesWithXmllintAndXmlstarletOnThisMachine) {
    if (!haveCommand("xmllint"))
        GTEST_SKIP() << "xmllint is not installed (apt-get install libxml2-utils)";
    // Optional: without it the two forms with comments are still compared with xmllint, and only
    // the two without comments are left out.
    const bool haveXmlstarlet = haveCommand("xmlstarlet");
    const ScratchDirectory io;
    // Counts documents that both xmllint and the tool accepted, not the files found.
    int compared = 0;
    for (const std::filesystem::path& file : machineDocuments(150)) {
        if (hasReadableExternalSubset(file))
            continue;
        std::string reference;
        if (!runShell("xmllint --c14n " + quotedPath(file.string()), io, reference))
            continue;  // not a document xmllint takes
        // xmllint keeps comments in its canonical output, so the tool must be asked for them too.
        const ToolRun own = runTool({"canon", "--with-comments", file.string()});
        if (own.status != 0) {
            // An encoding the reader lacks is the one refusal expected here.
            EXPECT_NE(own.err.find("encoding"), std::string::npos) << file << ": " << own.err;
            continue;
        }
        SCOPED_TRACE(file.string());
        ++compared;
        EXPECT_TRUE(own.out == reference) << "--c14n differs";
        // xmllint has already taken this file, so a failure here is unexpected. ASSERT ends the
        // test, as the reference would not be worth comparing.
        ASSERT_TRUE(runShell("xmllint --exc-c14n " + quotedPath(file.string()), io, reference));
        EXPECT_TRUE(runTool({"canon", "--exclusive", "--with-comments", file.string()}).out ==
                    reference)
            << "--exc-c14n differs";
        if (!haveXmlstarlet)
            continue;
        // xmlstarlet supplies the references without comments.
        ASSERT_TRUE(runShell("xmlstarlet c14n --without-comments " + quotedPath(file.string()), io,
                             reference));
        EXPECT_TRUE(runTool({"canon", file.string()}).out == reference)
            << "c14n --without-comments differs";
        ASSERT_TRUE(runShell("xmlstarlet c14n --exc-without-comments " + quotedPath(file.string()),
                             io, reference));
        EXPECT_TRUE(runTool({"canon", "--exclusive", file.string()}).out == reference)
            << "c14n --exc-without-comments differs";
    }
    // Reports a skip, because a pass with nothing compared would look like agreement.
    if (compared == 0)
        GTEST_SKIP() << "no XML documents found on this machine";
    // Puts the count in the test report, which shows how much a pass is worth on this machine.
    RecordProperty("compared", compared);
}

}  // namespace

// tests/tools/EntitiesOptionTest.cpp
// Which external entities the tool lets a load read, and how it names those it did not.
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace Tessel::ToolTest;

namespace {

// Plain, case-sensitive search, so the tests fix the telling part of a message and leave the text
// around it free.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Shared by the set-up and by the test that sets the variable, so both act on the same setting.
constexpr char kVariable[] = "TESSELXML_EXTERNAL_ENTITIES";

// Each test starts from an environment without the setting, whatever the caller had.
class EntitiesOption : public ::testing::Test {
protected:
    void SetUp() override {
        // A variable that is set but empty is still set, so its presence is remembered apart from
        // its value.
        if (const char* value = std::getenv(kVariable)) {
            m_saved = value;
            m_had = true;
        }
        ::unsetenv(kVariable);
    }
    // Puts back the caller's state, including no variable at all, and so also undoes what a test
    // has set.
    void TearDown() override {
        if (m_had)
            ::setenv(kVariable, m_saved.c_str(), 1);
        else
            ::unsetenv(kVariable);
    }

    // doc/in.xml names an entity beside it, one in a folder below, one by an absolute path
    // and one that climbs out with "..".
    ScratchDirectory dir;
    // A second directory, so the absolute path leads to a place that is not under dir.
    ScratchDirectory elsewhere;
    // The order of these members matters: they are initialised as declared, and makeDocument()
    // needs dir and reads outside through declarations(). Moving document up would use members
    // that do not exist yet.
    std::string outside = elsewhere.write("out.ent", "OUT");
    std::string document = makeDocument();

    // Builds the DOCTYPE for the named entities; the caller adds the root element a. {"near"}
    // gives one ENTITY line with SYSTEM 'near.ent'. The relative identifiers suit a document
    // placed in doc.
    std::string declarations(const std::vector<std::string>& names) const {
        std::string text = "<!DOCTYPE a [\n";
        for (const std::string& name : names) {
            // Any name other than the first three gets "../up.ent", so a new entity needs a branch
            // of its own here.
            const std::string id = name == "near"    ? "near.ent"
                                   : name == "below" ? "sub/below.ent"
                                   : name == "abs"   ? outside
                                                     : "../up.ent";
            text += "<!ENTITY " + name + " SYSTEM '" + id + "'>\n";
        }
        return text + "]>";
    }

private:
    std::string makeDocument() {
        ::mkdir(dir.path("doc").c_str(), 0755);
        ::mkdir(dir.path("doc/sub").c_str(), 0755);
        // The folders must exist before files are written into them. up.ent lies one level above
        // doc, where "../up.ent" leads from in.xml.
        dir.write("doc/near.ent", "NEAR");
        dir.write("doc/sub/below.ent", "BELOW");
        dir.write("up.ent", "UP");
        return dir.write("doc/in.xml", declarations({"near", "below", "abs", "up"}) +
                                           "<a>&near;&below;&abs;&up;</a>");
    }

    std::string m_saved;
    bool m_had = false;
};

// The load error expected when an entity was not read. format writes it to the error stream, but
// check writes it to its output.
const char kRefused[] = "Error in processing external entity reference";

TEST_F(EntitiesOption, AllReadsEveryEntity) {
    const ToolRun run = runTool({"format", "--entities", "all", "--no-declaration", document});
    EXPECT_EQ(run.status, 0) << run.err;
    // Each file holds its own word, so the text shows which entities were read and in what order.
    EXPECT_EQ(run.out, "<a>NEARBELOWOUTUP</a>\n");
}

TEST_F(EntitiesOption, LocalIsTheDefaultForAFileAndNamesWhatItDidNotRead) {
    // Runs once without the option and once with local spelled out; both must behave alike, which
    // proves the default.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"format", document},
                                                 {"format", "--entities", "local", document}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(contains(run.err, kRefused)) << run.err;
        // The message quotes the identifier as the document wrote it: the next check expects
        // "../up.ent" and not a resolved path.
        EXPECT_TRUE(contains(run.err, "entity 'abs' (\"" + outside + "\") not read")) << run.err;
        EXPECT_TRUE(contains(run.err, "entity 'up' (\"../up.ent\") not read")) << run.err;
        EXPECT_TRUE(contains(run.err, "use --entities all to read it")) << run.err;
        // The two entities in or below the document's folder must not be listed, or the message
        // would send the user after files that were read.
        EXPECT_FALSE(contains(run.err, "'near'")) << run.err;
        EXPECT_FALSE(contains(run.err, "'below'")) << run.err;
    }
    // What the folder holds is read.
    const std::string inside =
        dir.write("doc/inside.xml", declarations({"near", "below"}) + "<a>&near;&below;</a>");
    // The same default now succeeds, so the failure above came from the other two entities alone.
    const ToolRun run = runTool({"format", "--no-declaration", inside});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "<a>NEARBELOW</a>\n");
}

TEST_F(EntitiesOption, NoneReadsNothing) {
    const ToolRun run = runTool({"format", "--entities", "none", document});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, kRefused)) << run.err;
    // Unlike local, none also refuses the two entities that lie with the document, so all four
    // names must be listed.
    for (const char* name : {"near", "below", "abs", "up"})
        EXPECT_TRUE(contains(run.err, std::string("entity '") + name + "'")) << run.err;
}

TEST_F(EntitiesOption, StandardInputReadsNoneUnlessAsked) {
    // Uses the absolute path, which can be found without a document folder, so the refusal comes
    // from the setting and not from a missing base.
    const std::string xml = declarations({"abs"}) + "<a>&abs;</a>";
    const ToolRun refused = runTool({"format", "-"}, xml);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.err, "entity 'abs'")) << refused.err;
    EXPECT_TRUE(contains(refused.err, "use --entities all")) << refused.err;
    const ToolRun all = runTool({"format", "--entities", "all", "--no-declaration", "-"}, xml);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "<a>OUT</a>\n");
}

TEST_F(EntitiesOption, EachInputOfCheckGetsItsOwnDefault) {
    // Standard input first: its none must not pass on to the named file after it.
    const std::string inside =
        dir.write("doc/inside.xml", declarations({"near"}) + "<a>&near;</a>");
    // The first input is "<a/>", which needs no entity, so only the second can fail. It does so if
    // it is loaded with none.
    const ToolRun run = runTool({"check", "-", inside}, "<a/>");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(EntitiesOption, TheEnvironmentHoldsWhenNoOptionIsGiven) {
    ::setenv(kVariable, "all", 1);
    // The same document fails without the variable, so success here shows that the setting was
    // taken from the environment.
    const ToolRun run = runTool({"format", "--no-declaration", document});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "<a>NEARBELOWOUTUP</a>\n");
    // The variable still says all, so this failure shows that the option wins over it.
    const ToolRun asked = runTool({"format", "--entities", "none", document});
    EXPECT_EQ(asked.status, 1);
}

// Each command runs with all and then without the option: the first must succeed and the second
// must fail with 1 and name an entity that was not read.
TEST_F(EntitiesOption, EveryLoadingCommandTakesIt) {
    const ToolRun tree = runTool({"tree", "--entities", "all", document});
    EXPECT_EQ(tree.status, 0) << tree.err;
    EXPECT_TRUE(contains(tree.out, "text \"NEARBELOWOUTUP\"")) << tree.out;
    const ToolRun refusedTree = runTool({"tree", document});
    EXPECT_EQ(refusedTree.status, 1);
    EXPECT_TRUE(contains(refusedTree.err, "entity 'abs'")) << refusedTree.err;

    EXPECT_EQ(runTool({"check", "--entities", "all", document}).status, 0);
    const ToolRun check = runTool({"check", document});
    EXPECT_EQ(check.status, 1);
    // check splits its report: the load error goes to the output, while the unread entities go to
    // the error stream with the document's path in front.
    EXPECT_TRUE(contains(check.out, kRefused)) << check.out;
    EXPECT_TRUE(contains(check.err, document + ": entity 'up' (\"../up.ent\") not read"))
        << check.err;

    EXPECT_EQ(runTool({"events", "--entities", "all", document}).status, 0);
    const ToolRun events = runTool({"events", document});
    EXPECT_EQ(events.status, 1);
    EXPECT_TRUE(contains(events.err, "entity 'abs'")) << events.err;

    const ToolRun canon = runTool({"canon", "--entities", "all", document});
    EXPECT_EQ(canon.status, 0) << canon.err;
    // Ends without a line break, unlike the output of format and select for the same document.
    EXPECT_EQ(canon.out, "<a>NEARBELOWOUTUP</a>");
    const ToolRun refusedCanon = runTool({"canon", document});
    EXPECT_EQ(refusedCanon.status, 1);
    EXPECT_TRUE(contains(refusedCanon.err, "entity 'abs'")) << refusedCanon.err;

    const ToolRun select = runTool({"select", "--entities", "all", "--value", "/a", document});
    EXPECT_EQ(select.status, 0) << select.err;
    EXPECT_EQ(select.out, "NEARBELOWOUTUP\n");
    const ToolRun refusedSelect = runTool({"select", "--value", "/a", document});
    EXPECT_EQ(refusedSelect.status, 1);
    EXPECT_TRUE(contains(refusedSelect.err, "entity 'up'")) << refusedSelect.err;
}

TEST_F(EntitiesOption, AnUnknownSettingIsRefused) {
    for (const char* command : {"format", "tree", "check", "events", "canon", "select"}) {
        SCOPED_TRACE(command);
        // Under the default this document would end with 1, so 2 shows that the setting itself was
        // refused as a wrong command line.
        const ToolRun run = runTool({command, "--entities", "some", document});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(contains(run.err, "unknown --entities 'some' (use all, local or none)"))
            << run.err;
    }
}

}  // namespace

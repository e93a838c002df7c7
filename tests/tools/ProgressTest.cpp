// tests/tools/ProgressTest.cpp
// The progress line of a long format: on a terminal only, and gone when the run ends.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace Tessel::ToolTest;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Just past the size from which progress is shown; one long text keeps the load quick.
std::string largeDocument(const ScratchDirectory& dir) {
    return dir.write("large.xml", "<a>" + std::string(50000100, 'x') + "</a>");
}

TEST(FormatProgress, IsShownOnATerminalAndWipedAtTheEnd) {
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "script(1), which gives the tool a terminal, is not installed";
    const ScratchDirectory dir;
    const std::string input = largeDocument(dir);
    const std::string output = dir.path("out.xml");
    const std::string typescript = dir.path("typescript");
    // script runs the command on a terminal of its own and keeps what it showed.
    const std::string command = "script -qec \"'" + std::string(TESSEL_TOOL_PATH) +
                                "' format -o '" + output + "' '" + input + "'\" '" + typescript +
                                "' </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = readFile(typescript);
    EXPECT_TRUE(contains(shown, "tesselxml format: " + input + " (50 MB): ")) << shown;
    EXPECT_TRUE(contains(shown, "\r\033[K")) << shown;
    EXPECT_EQ(readFile(output).size(), std::string("<?xml version=\"1.0\"?>\n").size() + 50000108);
}

TEST(FormatProgress, IsNotShownWhenStandardErrorIsNoTerminal) {
    const ScratchDirectory dir;
    const std::string input = largeDocument(dir);
    const ToolRun run = runTool({"format", "-o", dir.path("out.xml"), input});
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 200);
    EXPECT_EQ(run.err, "");
}

}  // namespace

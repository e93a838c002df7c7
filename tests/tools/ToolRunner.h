// tests/tools/ToolRunner.h
#pragma once

#include <string>
#include <vector>

namespace Tessel::ToolTest {

struct ToolRun {
    int status = -1;  // the exit status, or -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs the built tool with the arguments, standard input from the given bytes.
ToolRun runTool(const std::vector<std::string>& args, const std::string& input = std::string());

// A directory for one test's files, removed with everything in it afterwards.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Writes the bytes into a file of that name in the directory; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string readFile(const std::string& path);

}  // namespace Tessel::ToolTest

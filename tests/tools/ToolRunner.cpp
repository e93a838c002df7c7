// tests/tools/ToolRunner.cpp
#include "ToolRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

namespace Tessel::ToolTest {

namespace {

// Single quotes stop the shell from expanding what they enclose, but they cannot enclose a single
// quote, so each one closes the string, adds an escaped quote and opens it again: a'b becomes
// 'a'\''b'. An empty text gives '', which still arrives as an argument.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    content << file.rdbuf();
    return content.str();
}

ToolRun runTool(const std::vector<std::string>& args, const std::string& input) {
    // Lives until the return, so both output files must be read before then.
    const ScratchDirectory io;
    const std::string in = io.write("stdin", input);
    std::string command = shellQuoted(TESSEL_TOOL_PATH);
    for (const std::string& arg : args)
        command += " " + shellQuoted(arg);
    command += " <" + shellQuoted(in) + " >" + shellQuoted(io.path("stdout")) + " 2>" +
               shellQuoted(io.path("stderr"));
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(io.path("stdout"));
    run.err = readFile(io.path("stderr"));
    return run;
}

ScratchDirectory::ScratchDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tool-test-XXXXXX";
    // mkdtemp fills in the X's within the buffer itself, so m_path is taken from it only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory");
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
    const std::string file = path(name);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // its path is handed out.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

}  // namespace Tessel::ToolTest

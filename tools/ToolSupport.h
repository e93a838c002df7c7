// tools/ToolSupport.h
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Tessel::Tool {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // malformed, unreadable or unloadable input, failed output
constexpr int kExitUsage = 2;     // a command line the tool cannot follow

// A command line the tool cannot follow; reported with a pointer to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input or output the tool cannot use; the message is complete and names the file.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One input named on the command line. "-" is standard input, read whole at once, since both
// the loader and the checker want the complete text; so is a named file that is no regular
// file (a pipe gives its bytes only once), and it is then taken as standard input is.
struct Input {
    std::string name;        // the file name as given; "-" for standard input
    std::string label;       // how messages name it: the file name, or "<stdin>"
    bool fromStdin = false;  // the bytes are in text, read from standard input or a pipe
    std::string text;        // the bytes read; empty for a regular file
};

// Checks that the file can be read (or reads standard input). Throws InputError.
Input openInput(const std::string& name);

// The size of the input in bytes: of the file, or of what standard input gave.
std::uint64_t inputSize(const Input& input);

// One line on standard error that tells how a long run goes, redrawn in place every quarter
// second: "tesselxml format: big.xml (120 MB): loading, 3 s". Shown only for an input larger
// than kProgressBytes while standard error is a terminal; otherwise every call does nothing.
// The line is wiped when the object goes, so messages after it start on a clean line.
class Progress {
public:
    static constexpr std::uint64_t kProgressBytes = 50000000;

    Progress(const std::string& command, const Input& input);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new stage. With a file to watch, its size is shown as it grows (a file being written).
    void stage(const std::string& what, const std::string& watched = std::string());
    // How far the current stage is, when the caller knows it.
    void advance(std::uint64_t done, std::uint64_t total);

private:
    void run();
    void draw();

    bool m_active = false;
    std::string m_prefix;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::string m_stage;
    std::string m_watched;
    std::uint64_t m_done = 0;
    std::uint64_t m_total = 0;
    std::int64_t m_stageStart = 0;  // steady clock, milliseconds
    std::thread m_thread;
};

// Walks the arguments of one subcommand: options with a value as "--opt value" or "--opt=value",
// "--" ends the options, "-" alone is a positional argument.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> args) : m_args(std::move(args)) {}

    // True while arguments remain; sets option (empty for a positional) and positional.
    bool next();
    bool isOption() const { return !m_option.empty(); }
    const std::string& option() const { return m_option; }
    const std::string& positional() const { return m_positional; }
    // The value of the current option, from "=value" or from the next argument.
    std::string value();
    // Throws UsageError when the current option was given "=value" but takes none.
    void noValue() const;

private:
    std::vector<std::string> m_args;
    std::size_t m_index = 0;
    bool m_optionsEnded = false;
    std::string m_option;
    std::string m_positional;
    std::string m_inlineValue;
    bool m_hasInlineValue = false;
};

// Takes the current positional argument as the one input of command into file; throws
// UsageError when an input was given already.
void takeOneInput(const char* command, const Arguments& arguments, std::string& file,
                  bool& haveInput);

// Parses a positive decimal count for an option; throws UsageError otherwise.
int positiveCount(const std::string& option, const std::string& text);

// The C library's message for errno, as "No such file or directory".
std::string systemMessage(int error);

}  // namespace Tessel::Tool

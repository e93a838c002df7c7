// tools/ToolSupport.h
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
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
// the loader and the checker want the complete text.
struct Input {
    std::string name;   // the file name as given; "-" for standard input
    std::string label;  // how messages name it: the file name, or "<stdin>"
    bool fromStdin = false;
    std::string text;  // the bytes of standard input; empty for a file
};

// Checks that the file can be read (or reads standard input). Throws InputError.
Input openInput(const std::string& name);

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

// Parses a positive decimal count for an option; throws UsageError otherwise.
int positiveCount(const std::string& option, const std::string& text);

// The C library's message for errno, as "No such file or directory".
std::string systemMessage(int error);

}  // namespace Tessel::Tool

// tools/ToolSupport.cpp
#include "ToolSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

namespace Tessel::Tool {

// Supplies what the tool's commands share: opening inputs, showing progress on a terminal and
// reading arguments. openInput decides whether an input is held in memory or left to be read by
// name, and inputSize and Progress rely on that choice. Progress runs a second thread that redraws
// one status line; its stage and counters are shared under a mutex, and its destructor stops the
// thread. Arguments is a cursor over the command line: next() steps to an item, then value() or
// noValue() settles whether an option takes one.
std::string systemMessage(int error) { return std::strerror(error); }

// Checks that the input can be read and returns its description. For a regular file text stays
// empty; otherwise text holds all the bytes and fromStdin is set, even for a named pipe.
Input openInput(const std::string& name) {
    Input input;
    input.name = name;
    if (name == "-") {
        input.label = "<stdin>";
        input.fromStdin = true;
        std::ostringstream content;
        content << std::cin.rdbuf();
        if (std::cin.bad())
            throw InputError("<stdin>: cannot read standard input");
        input.text = content.str();
        return input;
    }
    input.label = name;
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0)
        throw InputError(name + ": cannot open: " + systemMessage(errno));
    // Tested apart because opening a directory for reading can succeed and fail only at the first
    // read.
    if (S_ISDIR(status.st_mode))
        throw InputError(name + ": cannot open: " + systemMessage(EISDIR));
    // Opening proves the permission; the library reopens the file by name.
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        throw InputError(name + ": cannot open: " + systemMessage(errno));
    if (!S_ISREG(status.st_mode)) {
        // A pipe, as from <(command), gives its bytes once, and the tool reads more than once.
        std::string content;
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            content.append(buffer, got);
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed)
            throw InputError(name + ": cannot read: " + systemMessage(errno));
        // Means that the content is in text, so later readers must not open the name again.
        input.fromStdin = true;
        input.text = std::move(content);
        return input;
    }
    std::fclose(file);
    return input;
}

// A file that cannot be examined counts as 0 bytes rather than as an error.
std::uint64_t inputSize(const Input& input) {
    if (input.fromStdin)
        return input.text.size();
    struct stat status {};
    return ::stat(input.name.c_str(), &status) == 0 && status.st_size > 0
               ? static_cast<std::uint64_t>(status.st_size)
               : 0;
}

namespace {

// A steady clock, so a change of the system time does not disturb elapsed times. Only differences
// between two values mean anything.
std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Rounds to the nearest million bytes: 1,499,999 gives 1 MB and 1,500,000 gives 2 MB.
std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + 500000) / 1000000) + " MB";
}

}  // namespace

Progress::Progress(const std::string& command, const Input& input) {
    const std::uint64_t size = inputSize(input);
    // Small inputs and a redirected standard error get no thread, and the other public methods
    // then return at once.
    m_active = size > kProgressBytes && ::isatty(STDERR_FILENO) == 1;
    if (!m_active)
        return;
    m_prefix = "tesselxml " + command + ": " + input.label + " (" + megabytes(size) + "): ";
    m_stageStart = nowMilliseconds();
    // Started last, because run() reads the fields set above.
    m_thread = std::thread([this] { run(); });
}

Progress::~Progress() {
    if (!m_active)
        return;
    {
        // The flag changes under the mutex, so run() cannot miss it between its test and its wait.
        // The lock is dropped before join(), since run() needs it to wake and leave.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Wipes the line: back to its start, blanks to its end.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

void Progress::stage(const std::string& what, const std::string& watched) {
    if (!m_active)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stage = what;
        m_watched = watched;
        // Clears the counters so that the new stage does not show the old one's percentage.
        m_done = 0;
        m_total = 0;
        m_stageStart = nowMilliseconds();
        draw();  // at once, however short the stage
    }
}

// Only stores the numbers; the thread shows them at its next redraw, so frequent calls cost no
// terminal output.
void Progress::advance(std::uint64_t done, std::uint64_t total) {
    if (!m_active)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_done = done;
    m_total = total;
}

void Progress::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        draw();
        // Releases the mutex while waiting, which lets stage() and advance() in. An early wake
        // only redraws sooner.
        m_wake.wait_for(lock, std::chrono::milliseconds(250));
    }
}

// The caller must hold m_mutex. Draws nothing until a stage is named.
void Progress::draw() {
    if (m_stage.empty())
        return;
    std::string line = "\r" + m_prefix + m_stage;
    // With a known total shows a percentage, so 50 of 200 gives 25%; otherwise the present size of
    // the watched file, if it can be examined.
    if (m_total > 0) {
        line += " " + std::to_string(m_done * 100 / m_total) + "%";
    } else if (!m_watched.empty()) {
        struct stat status {};
        if (::stat(m_watched.c_str(), &status) == 0)
            line += " " + megabytes(static_cast<std::uint64_t>(status.st_size));
    }
    // The closing escape sequence erases what a longer earlier line left behind.
    line += ", " + std::to_string((nowMilliseconds() - m_stageStart) / 1000) + " s\033[K";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

bool Arguments::next() {
    m_option.clear();
    m_positional.clear();
    m_inlineValue.clear();
    m_hasInlineValue = false;
    while (m_index < m_args.size()) {
        const std::string& arg = m_args[m_index++];
        // The first "--" is swallowed and makes everything after it positional, including a second
        // "--".
        if (!m_optionsEnded && arg == "--") {
            m_optionsEnded = true;
            continue;
        }
        // A lone "-" is positional, as it names standard input.
        if (m_optionsEnded || arg.size() < 2 || arg[0] != '-') {
            m_positional = arg;
            return true;
        }
        const std::size_t equals = arg.find('=');
        // Only long options split at the equals sign: "--entities=all" gives "--entities" and
        // "all", while a short option is kept whole.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            m_option = arg.substr(0, equals);
            m_inlineValue = arg.substr(equals + 1);
            m_hasInlineValue = true;
        } else {
            m_option = arg;
        }
        return true;
    }
    return false;
}

// Without an inline value this consumes the next argument, even one that starts with a dash, so
// call it once per option.
std::string Arguments::value() {
    if (m_hasInlineValue)
        return m_inlineValue;
    if (m_index >= m_args.size())
        throw UsageError("option " + m_option + " needs a value");
    return m_args[m_index++];
}

void Arguments::noValue() const {
    // Tests the flag rather than the text, so that an option ending in a bare equals sign is
    // refused too.
    if (m_hasInlineValue)
        throw UsageError("option " + m_option + " takes no value");
}

void takeOneInput(const char* command, const Arguments& arguments, std::string& file,
                  bool& haveInput) {
    if (haveInput)
        throw UsageError(std::string(command) + " takes one input, got '" + file + "' and '" +
                         arguments.positional() + "'");
    file = arguments.positional();
    haveInput = true;
}

int positiveCount(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The end test refuses "12k", errno catches what overflows a long, and the upper bound makes
    // the cast to int fit. Empty text needs its own test, because there the end pointer already
    // stands on the terminator.
    if (text.empty() || *end != '\0' || errno != 0 || value < 1 || value > 0x7FFFFFFF)
        throw UsageError("option " + option + " needs a positive whole number, not '" + text + "'");
    return static_cast<int>(value);
}

}  // namespace Tessel::Tool

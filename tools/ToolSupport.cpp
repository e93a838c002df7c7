// tools/ToolSupport.cpp
#include "ToolSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

namespace Tessel::Tool {

std::string systemMessage(int error) { return std::strerror(error); }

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
    if (S_ISDIR(status.st_mode))
        throw InputError(name + ": cannot open: " + systemMessage(EISDIR));
    // Opening proves the permission; the library reopens the file by name.
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        throw InputError(name + ": cannot open: " + systemMessage(errno));
    std::fclose(file);
    return input;
}

bool Arguments::next() {
    m_option.clear();
    m_positional.clear();
    m_inlineValue.clear();
    m_hasInlineValue = false;
    while (m_index < m_args.size()) {
        const std::string& arg = m_args[m_index++];
        if (!m_optionsEnded && arg == "--") {
            m_optionsEnded = true;
            continue;
        }
        if (m_optionsEnded || arg.size() < 2 || arg[0] != '-') {
            m_positional = arg;
            return true;
        }
        const std::size_t equals = arg.find('=');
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

std::string Arguments::value() {
    if (m_hasInlineValue)
        return m_inlineValue;
    if (m_index >= m_args.size())
        throw UsageError("option " + m_option + " needs a value");
    return m_args[m_index++];
}

void Arguments::noValue() const {
    if (m_hasInlineValue)
        throw UsageError("option " + m_option + " takes no value");
}

int positiveCount(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < 1 || value > 0x7FFFFFFF)
        throw UsageError("option " + option + " needs a positive whole number, not '" + text + "'");
    return static_cast<int>(value);
}

}  // namespace Tessel::Tool

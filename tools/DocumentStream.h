// tools/DocumentStream.h
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "ToolSupport.h"
#include "sax/CInputSource.h"

namespace Tessel::Tool {

// Reads through from another stream and, for an input above 50 MB with standard error on a
// terminal, shows on standard error how much of it has been read.
class ProgressReader : public std::streambuf {
public:
    // total is the input's size in bytes; label names it in the progress line.
    ProgressReader(std::istream& source, std::uint64_t total, std::string label);
    ~ProgressReader() override;
    ProgressReader(const ProgressReader&) = delete;
    ProgressReader& operator=(const ProgressReader&) = delete;

protected:
    int_type underflow() override;

private:
    std::istream& m_source;
    std::uint64_t m_total;
    std::string m_label;
    bool m_show;
    std::uint64_t m_read = 0;
    std::uint64_t m_shownAt = 0;
    char m_buffer[65536];
};

// One input as the library's reader takes it, read through a ProgressReader: the named file,
// which is also the base its external entities are found from, or standard input's bytes.
class DocumentStream {
public:
    // Throws InputError when the file cannot be opened.
    DocumentStream(const Input& input, const std::string& command);
    DocumentStream(const DocumentStream&) = delete;
    DocumentStream& operator=(const DocumentStream&) = delete;

    Tessel::XML::CInputSource& source() { return m_source; }

private:
    std::ifstream m_file;
    std::istringstream m_text;
    std::unique_ptr<ProgressReader> m_progress;
    std::istream m_through;
    Tessel::XML::CInputSource m_source;
};

}  // namespace Tessel::Tool

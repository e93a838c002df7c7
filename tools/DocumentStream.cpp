// tools/DocumentStream.cpp
#include "DocumentStream.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace Tessel::Tool {

namespace {

// Puts a byte-counting stream buffer between an input and the XML reader. DocumentStream picks the
// file or the text held from standard input, measures it, and hands the reader a stream whose
// reads all pass through ProgressReader::underflow.
constexpr std::uint64_t kShownAbove = 50u * 1024 * 1024;
constexpr std::uint64_t kStep = 4u * 1024 * 1024;  // a new line of progress this often

}  // namespace

ProgressReader::ProgressReader(std::istream& source, std::uint64_t total, std::string label)
    : m_source(source), m_total(total), m_label(std::move(label)),
      m_show(total > kShownAbove && ::isatty(2) == 1) {}

ProgressReader::~ProgressReader() {
    // m_shownAt is above 0 only if a progress line was printed.
    if (m_show && m_shownAt > 0)
        std::fputs("\r\033[K", stderr);  // the progress line goes once the input is read
}

ProgressReader::int_type ProgressReader::underflow() {
    // Bytes still in the buffer are handed out before more are read.
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    m_source.read(m_buffer, sizeof m_buffer);
    const std::streamsize got = m_source.gcount();
    // A short last block is still delivered; only an empty read ends the stream.
    if (got <= 0)
        return traits_type::eof();
    m_read += static_cast<std::uint64_t>(got);
    // Compares with the last count shown, so blocks of 64 KB give one line per 4 MB.
    if (m_show && m_read - m_shownAt >= kStep) {
        m_shownAt = m_read;
        std::fprintf(stderr, "\r%s: read %llu of %llu MB", m_label.c_str(),
                     static_cast<unsigned long long>(m_read >> 20),
                     static_cast<unsigned long long>(m_total >> 20));
        std::fflush(stderr);
    }
    setg(m_buffer, m_buffer, m_buffer + got);
    return traits_type::to_int_type(*gptr());
}

// m_through starts without a buffer, as the ProgressReader needs a source and size not known yet;
// m_source keeps its address meanwhile.
DocumentStream::DocumentStream(const Input& input, const std::string& command)
    : m_through(nullptr), m_source(&m_through) {
    std::istream* from = &m_text;
    std::uint64_t size = 0;
    if (input.fromStdin) {
        m_text.str(input.text);
        size = input.text.size();
    } else {
        m_file.open(input.name, std::ios::binary);
        if (!m_file)
            throw InputError(input.label + ": cannot open: " + systemMessage(errno));
        m_file.seekg(0, std::ios::end);
        const std::streamoff end = m_file.tellg();
        m_file.seekg(0, std::ios::beg);
        // A file whose length cannot be told gives -1, taken as 0, which turns the progress line
        // off.
        size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        from = &m_file;
        m_source.setSystemId(input.name);
    }
    m_progress =
        std::make_unique<ProgressReader>(*from, size, "tesselxml " + command + ": " + input.label);
    // Setting the buffer also clears the error state that the null buffer left.
    m_through.rdbuf(m_progress.get());
}

}  // namespace Tessel::Tool

// tools/Loading.cpp
#include "Loading.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Diagnosis.h"
#include "tesselxml.h"

namespace Tessel::Tool {

Reference::~Reference() {
    if (m_handle != nullptr)
        release(m_handle);
}

void* loadDocument(const Input& input, int namePoolSize) {
    void* document = nullptr;
    if (!input.fromStdin) {
        document = CreateDocument(input.name.c_str(), namePoolSize);
    } else if (input.text.find('\0') == std::string::npos) {
        document = CreateDocument2(input.text.c_str(), namePoolSize);
    } else {
        // The in-memory loader stops at the first zero byte, which UTF-16 text is full of.
        TemporaryFile spool;
        writeWhole(spool.path(), input.text);
        document = CreateDocument(spool.path().c_str(), namePoolSize);
    }
    if (document != nullptr)
        return document;
    const ParseProblem problem = findFirstProblem(input);
    if (problem.found)
        throw InputError(describeProblem(input, problem));
    throw InputError(input.label +
                     ": the library could not build a document from it; a document with more "
                     "than " +
                     std::to_string(namePoolSize) +
                     " distinct element and attribute names needs a larger --name-pool");
}

TemporaryFile::TemporaryFile(const std::string& near) {
    std::string directory;
    if (near.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        directory = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    } else {
        const std::size_t slash = near.rfind('/');
        directory = slash == std::string::npos ? "." : near.substr(0, slash == 0 ? 1 : slash);
    }
    std::string pattern = directory + "/.tesselxml-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw InputError((near.empty() ? directory : near) +
                         ": cannot create a temporary file: " + systemMessage(errno));
    ::close(fd);
    m_path = name.data();
}

TemporaryFile::~TemporaryFile() {
    if (m_owned)
        ::unlink(m_path.c_str());
}

void TemporaryFile::renameTo(const std::string& target) {
    // mkstemp makes the file private; give it the mode the target has, or a new file's mode.
    struct stat status {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(m_path.c_str(), mode);
    if (std::rename(m_path.c_str(), target.c_str()) != 0)
        throw InputError(target + ": cannot write: " + systemMessage(errno));
    m_owned = false;
}

void writeWhole(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw InputError(path + ": cannot write: " + systemMessage(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw InputError(path + ": cannot write: " + systemMessage(errno));
}

}  // namespace Tessel::Tool

// tools/Loading.h
#pragma once

#include "ToolSupport.h"

namespace Tessel::Tool {

// One reference on a library object, released when it goes.
class Reference {
public:
    explicit Reference(void* handle) : m_handle(handle) {}
    ~Reference();
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
    void* get() const { return m_handle; }

private:
    void* m_handle;
};

// Builds a document from the input through the library's loading functions. When the library
// refuses, throws InputError with the first parse problem, or with a hint at the name pool
// when the input is well-formed.
void* loadDocument(const Input& input, int namePoolSize);

// A file under the temporary directory, removed when the object goes.
class TemporaryFile {
public:
    // Made in the directory of near (or $TMPDIR when near is empty) so a rename stays on one
    // file system. Throws InputError when it cannot be made.
    explicit TemporaryFile(const std::string& near = std::string());
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return m_path; }
    // Moves the file to target, after which nothing is removed. Throws InputError.
    void renameTo(const std::string& target);

private:
    std::string m_path;
    bool m_owned = true;
};

// Writes bytes to a fresh temporary file's path; throws InputError.
void writeWhole(const std::string& path, const std::string& bytes);

}  // namespace Tessel::Tool

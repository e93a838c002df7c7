// tools/Loading.h
#pragma once

#include <cstdio>
#include <string>

#include "ToolSupport.h"
#include "ToolText.h"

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

// The value of --entities, checked: all, local or none. Throws UsageError.
std::string entitiesSetting(const std::string& value);

// Puts into the environment, which the library reads at the start of each load, which external
// entities the loads of this input may read: the setting asked for, else the one the
// environment already holds, else local for a named file and none for standard input.
void useEntities(const std::string& asked, const Input& input);

// One line for standard error per external entity of the document that the current setting
// keeps the loader from reading, saying how to read it; empty when there is none.
std::string unreadEntities(const Input& input);

// The document type declaration as the input has it: the loaded tree keeps none of it.
Doctype readDoctype(const Input& input);

// A file under the temporary directory, removed when the object goes.
class TemporaryFile {
public:
    // Made in $TMPDIR, or /tmp. Throws InputError when it cannot be made.
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Where a written document goes: standard output, or a named file handled as cp would.
// A regular file is replaced by a rename from a temporary file beside it, which gets the
// file's mode and, where permitted, its owner; a symbolic link leads to its target; a file
// with other hard links, and anything that is not a regular file (a device, a FIFO, a
// terminal), is written in place (a regular file only once the room for the new text is
// reserved, where the file system can). A read-only file is refused. Nothing is touched before
// open(), which comes only once the document is ready.
class OutputTarget {
public:
    // An empty name is standard output. Throws InputError for a target it will not write.
    explicit OutputTarget(const std::string& name);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // The stream to write to. Throws InputError.
    std::FILE* open();
    // Flushes, checks and, for a replaced file, puts it in place. Throws InputError.
    void commit();
    // How messages name the target.
    const std::string& label() const { return m_label; }

private:
    enum class Kind { StandardOutput, Replace, InPlace };
    void failWrite(int error) const;
    void overwrite();

    std::string m_label;
    std::string m_path;  // the file written: the link's target for a symbolic link
    Kind m_kind = Kind::StandardOutput;
    bool m_exists = false;
    unsigned m_mode = 0;
    unsigned m_owner = 0;
    unsigned m_group = 0;
    int m_descriptor = -1;  // one of ours that the name stands for, as /dev/stdout does
    std::string m_temporary;
    std::FILE* m_stream = nullptr;
};

// Writes bytes to a fresh temporary file's path; throws InputError.
void writeWhole(const std::string& path, const std::string& bytes);

}  // namespace Tessel::Tool

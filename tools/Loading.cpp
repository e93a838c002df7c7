// tools/Loading.cpp
#include "Loading.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Diagnosis.h"
#include "ToolText.h"
#include "tesselxml.h"

namespace Tessel::Tool {

Reference::~Reference() {
    if (m_handle != nullptr)
        release(m_handle);
}

// The document type declaration as the input has it: the loaded tree keeps none of it.
Doctype readDoctype(const Input& input) {
    bool complete = false;
    if (input.fromStdin)
        return findDoctype(input.text, true, complete);
    std::FILE* file = std::fopen(input.name.c_str(), "rb");
    if (file == nullptr)
        throw InputError(input.label + ": cannot open: " + systemMessage(errno));
    std::string head;
    Doctype doctype;
    // Only the prolog is wanted; read more of the file only while the scan asks for it.
    for (std::size_t want = 1 << 16;; want *= 2) {
        const std::size_t had = head.size();
        head.resize(want);
        const std::size_t got = std::fread(&head[had], 1, want - had, file);
        head.resize(had + got);
        const bool atEnd = got < want - had;
        doctype = findDoctype(head, atEnd, complete);
        if (complete || atEnd)
            break;
    }
    std::fclose(file);
    return doctype;
}

namespace {

constexpr char kEntitiesVariable[] = "TESSELXML_EXTERNAL_ENTITIES";

std::string currentEntities() {
    const char* value = std::getenv(kEntitiesVariable);
    return value != nullptr && *value != '\0' ? value : "all";
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Why the local setting refuses the identifier, or empty when it lets the loader try.
std::string localRefusal(const Input& input, const std::string& systemId) {
    if (input.fromStdin)
        return "--entities local reads no file for a document from standard input or a pipe";
    if (!systemId.empty() && (systemId[0] == '/' || systemId[0] == '\\'))
        return "--entities local reads no absolute path";
    char* folder = ::realpath(folderOf(input.name).c_str(), nullptr);
    char* file = ::realpath((folderOf(input.name) + "/" + systemId).c_str(), nullptr);
    std::string refusal;
    if (folder != nullptr && file != nullptr) {
        const std::string inside = std::string(folder) + (std::strcmp(folder, "/") == 0 ? "" : "/");
        if (std::string(file).compare(0, inside.size(), inside) != 0)
            refusal = "--entities local reads only files in the document's folder or below it";
    }
    std::free(folder);
    std::free(file);
    return refusal;
}

}  // namespace

std::string entitiesSetting(const std::string& value) {
    if (value != "all" && value != "local" && value != "none")
        throw UsageError("unknown --entities '" + value + "' (use all, local or none)");
    return value;
}

void useEntities(const std::string& asked, const Input& input) {
    // Whether the caller's environment had a setting, before this tool put in its own.
    static const bool inherited = [] {
        const char* value = std::getenv(kEntitiesVariable);
        return value != nullptr && *value != '\0';
    }();
    std::string setting = asked;
    if (setting.empty()) {
        if (inherited)
            return;
        setting = input.fromStdin ? "none" : "local";
    }
    ::setenv(kEntitiesVariable, setting.c_str(), 1);
}

std::string unreadEntities(const Input& input) {
    const std::string setting = currentEntities();
    if (setting != "local" && setting != "none")
        return std::string();
    Doctype doctype;
    try {
        doctype = readDoctype(input);
    } catch (const InputError&) {
        return std::string();
    }
    std::string lines;
    for (const ExternalEntity& entity : doctype.entities) {
        const std::string why = setting == "none" ? "--entities none reads no file"
                                                  : localRefusal(input, entity.systemId);
        if (!why.empty())
            lines += "\nentity '" + entity.name + "' (" + quoted(entity.systemId) +
                     ") not read: " + why + "; use --entities all to read it";
    }
    return lines;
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
        // The spool's folder is no folder of the document's.
        const std::string setting = currentEntities();
        if (setting == "local")
            ::setenv(kEntitiesVariable, "none", 1);
        document = CreateDocument(spool.path().c_str(), namePoolSize);
        if (setting == "local")
            ::setenv(kEntitiesVariable, "local", 1);
    }
    if (document != nullptr)
        return document;
    const ParseProblem problem = findFirstProblem(input);
    if (problem.found)
        throw InputError(describeProblem(input, problem) + unreadEntities(input));
    throw InputError(input.label +
                     ": the library could not build a document from it; a document with more "
                     "than " +
                     std::to_string(namePoolSize) +
                     " distinct element and attribute names needs a larger --name-pool");
}

TemporaryFile::TemporaryFile() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string directory = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    std::string pattern = directory + "/.tesselxml-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw InputError(directory + ": cannot create a temporary file: " + systemMessage(errno));
    ::close(fd);
    m_path = name.data();
}

TemporaryFile::~TemporaryFile() { ::unlink(m_path.c_str()); }

namespace {

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// The descriptor N of a link that leads to /proc/self/fd/N, as /dev/stdout does; -1 for
// any other path, and -2 for another path into /proc.
int descriptorBehind(std::string path) {
    for (int step = 0; step < 40; ++step) {
        for (const char* prefix : {"/proc/self/fd/", "/proc/thread-self/fd/"}) {
            const std::string start = prefix;
            if (path.compare(0, start.size(), start) == 0) {
                const std::string number = path.substr(start.size());
                char* end = nullptr;
                const long fd = std::strtol(number.c_str(), &end, 10);
                return !number.empty() && *end == '\0' && fd >= 0 && fd < 65536
                           ? static_cast<int>(fd)
                           : -2;
            }
        }
        if (path.compare(0, 6, "/proc/") == 0)
            return -2;
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            return -1;
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.compare(0, 1, "/") == 0 ? next : directoryOf(path) + "/" + next;
    }
    return -1;
}

}  // namespace

OutputTarget::OutputTarget(const std::string& name) : m_label(name), m_path(name) {
    if (name.empty()) {
        m_label = "standard output";
        return;
    }
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0) {
        if (errno != ENOENT)
            throw InputError(name + ": cannot write: " + systemMessage(errno));
        m_kind = Kind::Replace;  // a new file, made the same way
        return;
    }
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0)
        throw InputError(name + (S_ISLNK(link.st_mode)
                                     ? ": not writing through a symbolic link that leads nowhere"
                                     : ": cannot write: " + systemMessage(errno)));
    if (S_ISDIR(status.st_mode))
        throw InputError(name + ": cannot write: " + systemMessage(EISDIR));
    if (!S_ISREG(status.st_mode)) {
        m_kind = Kind::InPlace;
        if (S_ISLNK(link.st_mode))
            m_descriptor = descriptorBehind(name);
        return;
    }
    bool throughLink = false;
    if (S_ISLNK(link.st_mode)) {
        // The rename goes to the real file. A link into /proc, as /dev/stdout is, stands for
        // a descriptor the caller opened, maybe to append, so that descriptor is written to.
        m_descriptor = descriptorBehind(name);
        if (m_descriptor >= 0) {
            m_kind = Kind::InPlace;
            return;
        }
        // Another link into /proc, or one whose real path cannot be had: written through.
        char* real = m_descriptor == -1 ? ::realpath(name.c_str(), nullptr) : nullptr;
        throughLink = real == nullptr;
        if (real != nullptr)
            m_path = real;
        std::free(real);
    }
    // Root may write anything, but a file without a write bit says it is not to be changed.
    if (::access(m_path.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0)
        throw InputError(name + ": cannot write: " + systemMessage(EACCES) +
                         " (the file is read-only; it was left as it is)");
    m_exists = true;
    m_mode = status.st_mode & 07777;
    m_owner = status.st_uid;
    m_group = status.st_gid;
    // A rename would leave the other names with the old text.
    m_kind = status.st_nlink > 1 || throughLink ? Kind::InPlace : Kind::Replace;
}

OutputTarget::~OutputTarget() {
    if (m_stream != nullptr && m_stream != stdout)
        std::fclose(m_stream);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void OutputTarget::failWrite(int error) const {
    throw InputError(m_label + ": cannot write: " + systemMessage(error));
}

std::FILE* OutputTarget::open() {
    if (m_kind == Kind::StandardOutput)
        return m_stream = stdout;
    int fd = -1;
    if (m_kind == Kind::Replace) {
        std::string pattern = directoryOf(m_path) + "/.tesselxml-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd = ::mkstemp(name.data());
        if (fd >= 0) {
            m_temporary = name.data();
            if (m_exists) {
                // Only root may give a file away; a user may still give it to a group of theirs.
                if (::fchown(fd, m_owner, m_group) != 0 &&
                    ::fchown(fd, static_cast<uid_t>(-1), m_group) != 0) {
                    // The new file stays ours, as cp leaves it.
                }
            } else {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                m_mode = 0666 & ~mask;
            }
            ::fchmod(fd, m_mode);
        } else if (m_exists && errno == EACCES) {
            // A writable file in a folder we may not add to: write it in place instead.
            m_kind = Kind::InPlace;
        } else {
            throw InputError(m_label + ": cannot create a temporary file: " + systemMessage(errno));
        }
    }
    if (m_kind == Kind::InPlace && m_descriptor >= 0) {
        fd = ::dup(m_descriptor);
        if (fd < 0)
            failWrite(errno);
    } else if (m_kind == Kind::InPlace && m_exists) {
        // A regular file kept as it is: the bytes are gathered first, and commit() copies them
        // over the file only once the room for them is secured.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/.tesselxml-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd = ::mkstemp(name.data());
        if (fd < 0)
            throw InputError(m_label + ": cannot create a temporary file: " + systemMessage(errno));
        m_temporary = name.data();
    } else if (m_kind == Kind::InPlace) {
        // A device, a FIFO or a terminal takes the bytes as they come.
        fd = ::open(m_path.c_str(), O_WRONLY | O_NOCTTY);
        if (fd < 0)
            failWrite(errno);
    }
    m_stream = ::fdopen(fd, "wb");
    if (m_stream == nullptr) {
        const int error = errno;
        ::close(fd);
        failWrite(error);
    }
    return m_stream;
}

void OutputTarget::commit() {
    if (m_stream == nullptr || m_stream == stdout)
        return;
    std::FILE* stream = m_stream;
    m_stream = nullptr;
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    const int error = errno;
    if (std::fclose(stream) != 0 || !flushed)
        failWrite(flushed ? errno : error);
    if (m_kind == Kind::Replace) {
        if (std::rename(m_temporary.c_str(), m_path.c_str()) != 0)
            failWrite(errno);
        m_temporary.clear();
    } else if (!m_temporary.empty()) {
        overwrite();
    }
}

void OutputTarget::overwrite() {
    const int from = ::open(m_temporary.c_str(), O_RDONLY);
    if (from < 0)
        failWrite(errno);
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0)
                ::close(fd);
        }
    } source{from}, sink{-1};
    struct stat status {};
    if (::fstat(from, &status) != 0)
        failWrite(errno);
    const off_t size = status.st_size;
    sink.fd = ::open(m_path.c_str(), O_WRONLY | O_NOCTTY);
    if (sink.fd < 0)
        failWrite(errno);
    // Reserves the blocks before the first byte changes, so a full disk leaves the file whole;
    // a file system that cannot reserve is written all the same.
    if (size > 0 && ::fallocate(sink.fd, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        failWrite(errno);
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(from, buffer, sizeof buffer)) > 0) {
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(sink.fd, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                failWrite(errno);
            }
            done += put;
        }
    }
    if (got < 0 || ::ftruncate(sink.fd, size) != 0)
        failWrite(errno);
    const int fd = sink.fd;
    sink.fd = -1;
    if (::close(fd) != 0)
        failWrite(errno);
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

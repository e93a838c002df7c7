// sax/EntityPolicy.cpp
#include "sax/EntityPolicy.h"

#include <cstdlib>
#include <cstring>

#include "dom/CXMLException.h"

#ifdef _WIN32
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600  // GetFinalPathNameByHandle
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace Tessel::XML {

namespace {

thread_local EntityLoad* t_current = nullptr;

[[noreturn]] void boundReached(const std::string& what) {
    throw CXMLException(XML_ERR_GENERAL, "external entities of one document " + what);
}

enum class ReadResult { Read, Failed, TooLarge };

#ifdef _WIN32

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameFolderText(const std::string& a, const std::string& b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

// Windows opens a device for these names in any folder and with any extension ("nul.txt",
// "sub\COM1"), so no part of an identifier may be one.
bool namesADevice(const std::string& systemId) {
    // The device namespaces reach devices and raw volumes; a long path on a drive is allowed.
    if (systemId.size() >= 4 && (systemId[0] == '\\' || systemId[0] == '/') &&
        (systemId[1] == '\\' || systemId[1] == '/') && (systemId[2] == '.' || systemId[2] == '?') &&
        (systemId[3] == '\\' || systemId[3] == '/')) {
        const bool drivePath = systemId[2] == '?' && systemId.size() >= 7 && systemId[5] == ':' &&
                               (systemId[6] == '\\' || systemId[6] == '/');
        if (!drivePath)
            return true;
    }
    static const char* const kNames[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    std::size_t start = 0;
    while (start <= systemId.size()) {
        std::size_t end = systemId.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = systemId.size();
        std::string stem = systemId.substr(start, end - start);
        stem = stem.substr(0, stem.find_first_of(".:"));
        while (!stem.empty() && stem.back() == ' ')
            stem.pop_back();
        for (char& c : stem)
            c = lowered(c);
        for (const char* name : kNames)
            if (stem == name)
                return true;
        if (stem.size() == 4 &&
            (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) && stem[3] >= '1' &&
            stem[3] <= '9')
            return true;
        start = end + 1;
    }
    return false;
}

std::string finalPath(HANDLE handle) {
    char small[MAX_PATH + 1];
    DWORD length = GetFinalPathNameByHandleA(handle, small, sizeof small, FILE_NAME_NORMALIZED);
    if (length == 0)
        return std::string();
    if (length < sizeof small)
        return std::string(small, length);
    std::string large(length, '\0');
    length = GetFinalPathNameByHandleA(handle, &large[0], static_cast<DWORD>(large.size()),
                                       FILE_NAME_NORMALIZED);
    if (length == 0 || length >= large.size())
        return std::string();
    large.resize(length);
    return large;
}

// An entity file, opened once; whatever is checked is checked on what was opened.
class EntityFile {
public:
    explicit EntityFile(const std::string& name)
        : m_handle(CreateFileA(name.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~EntityFile() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    EntityFile(const EntityFile&) = delete;
    EntityFile& operator=(const EntityFile&) = delete;

    // Only a file on a disk: no console, printer, pipe or other device, and no folder.
    bool regular(std::pair<std::uint64_t, std::uint64_t>& key) {
        if (m_handle == INVALID_HANDLE_VALUE || GetFileType(m_handle) != FILE_TYPE_DISK)
            return false;
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(m_handle, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
            return false;
        key = {info.dwVolumeSerialNumber,
               (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
        m_size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        return true;
    }
    bool realPath(const std::string&, std::string& path) {
        path = finalPath(m_handle);
        return !path.empty();
    }
    ReadResult readAll(std::string& bytes, std::size_t limit) {
        if (m_size > limit)
            return ReadResult::TooLarge;
        char buffer[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(m_handle, buffer, sizeof buffer, &got, nullptr))
                return ReadResult::Failed;
            if (got == 0)
                return ReadResult::Read;
            if (got > limit - bytes.size())
                return ReadResult::TooLarge;
            bytes.append(buffer, got);
        }
    }

private:
    HANDLE m_handle;
    std::uint64_t m_size = 0;
};

std::string realFolder(const std::string& folder) {
    HANDLE handle =
        CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::string();
    std::string path = finalPath(handle);
    CloseHandle(handle);
    return path;
}

constexpr char kSeparator = '\\';

#else

bool sameFolderText(const std::string& a, const std::string& b, std::size_t length) {
    return a.compare(0, length, b, 0, length) == 0;
}

// An entity file, opened once; whatever is checked is checked on the descriptor, so nothing
// can be swapped in between check and read.
class EntityFile {
public:
    explicit EntityFile(const std::string& name) {
        // Non-blocking, so that opening a pipe that has no writer returns at once; no
        // controlling terminal is taken on by opening one. Links are followed (a link inside
        // the folder to a file inside it is fine), so there is no O_NOFOLLOW: the local policy
        // checks the real path of the descriptor instead.
        int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK;
#ifdef O_CLOEXEC
        flags |= O_CLOEXEC;
#endif
        do
            m_fd = ::open(name.c_str(), flags);
        while (m_fd < 0 && errno == EINTR);
    }
    ~EntityFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    EntityFile(const EntityFile&) = delete;
    EntityFile& operator=(const EntityFile&) = delete;

    // An entity is read to its end: a device or a pipe (/dev/zero, /dev/stdin, a FIFO) could
    // keep the parse reading for ever, and a folder delivers no bytes.
    bool regular(std::pair<std::uint64_t, std::uint64_t>& key) {
        if (m_fd < 0 || ::fstat(m_fd, &m_info) != 0 || !S_ISREG(m_info.st_mode))
            return false;
        key = {static_cast<std::uint64_t>(m_info.st_dev),
               static_cast<std::uint64_t>(m_info.st_ino)};
        return true;
    }
    // Where the opened file really lies, symbolic links resolved.
    bool realPath(const std::string& name, std::string& path) {
        char buffer[PATH_MAX + 1];
#if defined(__linux__)
        const std::string link = "/proc/self/fd/" + std::to_string(m_fd);
        const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
        if (length > 0) {
            path.assign(buffer, static_cast<std::size_t>(length));
            return path[0] == '/';
        }
#elif defined(F_GETPATH)
        if (::fcntl(m_fd, F_GETPATH, buffer) != -1) {
            path = buffer;
            return true;
        }
#endif
        // Without a name for the descriptor: the real path of the name counts only when it
        // leads to the very file that was opened.
        struct stat named;
        if (::realpath(name.c_str(), buffer) == nullptr || ::stat(buffer, &named) != 0 ||
            named.st_dev != m_info.st_dev || named.st_ino != m_info.st_ino)
            return false;
        path = buffer;
        return true;
    }
    ReadResult readAll(std::string& bytes, std::size_t limit) {
        if (m_info.st_size > 0 && static_cast<std::uint64_t>(m_info.st_size) > limit)
            return ReadResult::TooLarge;
        bytes.reserve(static_cast<std::size_t>(m_info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return ReadResult::Failed;
            if (got == 0)
                return ReadResult::Read;
            if (static_cast<std::size_t>(got) > limit - bytes.size())
                return ReadResult::TooLarge;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    int m_fd = -1;
    struct stat m_info {};
};

std::string realFolder(const std::string& folder) {
    char buffer[PATH_MAX + 1];
    return ::realpath(folder.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

constexpr char kSeparator = '/';

#endif

// The folder part of the document's name, "." when it has none.
std::string folderOf(const std::string& base) {
#ifdef _WIN32
    const std::size_t slash = base.find_last_of("/\\");
#else
    const std::size_t slash = base.find_last_of('/');
#endif
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? base.substr(0, 1) : base.substr(0, slash);
}

}  // namespace

EntityPolicy entityPolicyFromEnvironment() {
    const char* value = std::getenv(kEntityPolicyVariable);
    if (value == nullptr || *value == '\0' || std::strcmp(value, "all") == 0)
        return EntityPolicy::All;
    if (std::strcmp(value, "local") == 0)
        return EntityPolicy::Local;
    if (std::strcmp(value, "none") == 0)
        return EntityPolicy::None;
    throw CXMLException(XML_ERR_GENERAL, std::string(kEntityPolicyVariable) + " is \"" + value +
                                             "\"; it takes all, local or none");
}

EntityLoad::EntityLoad(EntityPolicy policy, std::string base)
    : m_policy(policy), m_base(std::move(base)) {}

EntityLoad* EntityLoad::current() noexcept { return t_current; }

EntityLoad::Scope::Scope(EntityLoad& load) noexcept : m_saved(t_current) { t_current = &load; }

EntityLoad::Scope::~Scope() { t_current = m_saved; }

EntityLoad::Reference::Reference(EntityLoad* load, bool absolute) noexcept
    : m_load(load), m_saved(load != nullptr && load->m_absoluteReference) {
    if (m_load != nullptr)
        m_load->m_absoluteReference = absolute;
}

EntityLoad::Reference::~Reference() {
    if (m_load != nullptr)
        m_load->m_absoluteReference = m_saved;
}

void EntityLoad::countReading(std::size_t bytes) {
    if (bytes > kMaxBytes - m_bytes)
        boundReached("exceed " + std::to_string(kMaxBytes >> 20) + " MiB");
    m_bytes += bytes;
}

bool EntityLoad::insideFolder(const std::string& realPath) {
    if (!m_folderLooked) {
        m_folderLooked = true;
        if (!m_base.empty())
            m_folder = realFolder(folderOf(m_base));
        while (m_folder.size() > 1 && m_folder.back() == kSeparator)
            m_folder.pop_back();
    }
    if (m_folder.empty())
        return false;
    const std::size_t length = m_folder.size();
    if (realPath.size() < length || !sameFolderText(realPath, m_folder, length))
        return false;
    // The folder itself is no file; a file below it follows a separator.
    return realPath.size() > length &&
           (realPath[length] == kSeparator || m_folder.back() == kSeparator);
}

std::shared_ptr<const std::string> EntityLoad::read(const std::string& systemId) {
    if (m_policy == EntityPolicy::None || systemId.empty())
        return nullptr;
    // A memory document has no folder: nothing is local to it.
    if (m_policy == EntityPolicy::Local && (m_absoluteReference || m_base.empty()))
        return nullptr;
    if (++m_readings > kMaxReadings)
        boundReached("are read more than " + std::to_string(kMaxReadings) + " times");

    const auto named = m_byName.find(systemId);
    if (named != m_byName.end()) {
        countReading(named->second->size());
        return named->second;
    }
#ifdef _WIN32
    if (namesADevice(systemId))
        return nullptr;
#endif
    EntityFile file(systemId);
    FileKey key;
    if (!file.regular(key))
        return nullptr;
    if (m_policy == EntityPolicy::Local) {
        std::string real;
        if (!file.realPath(systemId, real) || !insideFolder(real))
            return nullptr;
    }
    std::shared_ptr<const std::string>& kept = m_byFile[key];
    if (!kept) {
        auto bytes = std::make_shared<std::string>();
        switch (file.readAll(*bytes, kMaxBytes - m_bytes)) {
        case ReadResult::Read:
            break;
        case ReadResult::Failed:
            m_byFile.erase(key);
            return nullptr;
        case ReadResult::TooLarge:
            m_byFile.erase(key);
            boundReached("exceed " + std::to_string(kMaxBytes >> 20) + " MiB");
        }
        kept = std::move(bytes);
    }
    m_byName[systemId] = kept;
    countReading(kept->size());
    return kept;
}

}  // namespace Tessel::XML

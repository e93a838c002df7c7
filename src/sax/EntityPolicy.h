// sax/EntityPolicy.h
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Tessel::XML {

// Which files the default entity resolver may read, set for the whole process through the
// environment and read again at the start of every load, so a host can set it before it loads.
enum class EntityPolicy {
    All,    // any regular file the process can read (also when the variable is unset or empty)
    Local,  // regular files in the document's folder or below it; none for a memory document
    None,   // no file is opened at all
};

constexpr const char kEntityPolicyVariable[] = "TESSELXML_EXTERNAL_ENTITIES";

// The policy the environment asks for now. Throws CXMLException (code 0x442F) naming the
// variable and the accepted values for any other value, rather than falling back to all.
EntityPolicy entityPolicyFromEnvironment();

// The external entity files of one document load: the policy and the document's folder fixed
// at its start, every distinct file read at most once and kept for later references, and
// bounds on how much work the entities of one document may cause.
class EntityLoad {
public:
    // References read per load, from a file or from what was kept of it.
    static constexpr std::size_t kMaxReadings = 10000;
    // Entity bytes handed to the parser per load, counted again at every reading. The densest
    // markup costs the object model some 30 bytes per byte, so this keeps a small document
    // with hostile entities well within 64 MB.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

    // base: the document's system identifier (empty for a document from memory).
    EntityLoad(EntityPolicy policy, std::string base);
    EntityLoad(const EntityLoad&) = delete;
    EntityLoad& operator=(const EntityLoad&) = delete;

    EntityPolicy policy() const { return m_policy; }

    // The bytes of the file the resolved identifier names, or null when the policy refuses it
    // or it is no regular file that can be opened and read. Throws CXMLException (0x442F) once a
    // bound of the load is reached.
    std::shared_ptr<const std::string> read(const std::string& systemId);

    // The load running on this thread, or null outside a parse.
    static EntityLoad* current() noexcept;

    // Makes a load the current one for a parse, putting back the previous one afterwards.
    class Scope {
    public:
        explicit Scope(EntityLoad& load) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EntityLoad* m_saved;
    };

    // Marks the reference being resolved as written with an absolute identifier, which the
    // local policy refuses whatever file it names.
    class Reference {
    public:
        Reference(EntityLoad* load, bool absolute) noexcept;
        ~Reference();
        Reference(const Reference&) = delete;
        Reference& operator=(const Reference&) = delete;

    private:
        EntityLoad* m_load;
        bool m_saved;
    };

private:
    using FileKey = std::pair<std::uint64_t, std::uint64_t>;

    void countReading(std::size_t bytes);
    bool insideFolder(const std::string& realPath);

    EntityPolicy m_policy;
    std::string m_base;
    bool m_absoluteReference = false;
    // The real path of the document's folder, found at the first local reading.
    bool m_folderLooked = false;
    std::string m_folder;
    std::size_t m_readings = 0;
    std::size_t m_bytes = 0;
    std::map<std::string, std::shared_ptr<const std::string>> m_byName;
    std::map<FileKey, std::shared_ptr<const std::string>> m_byFile;
};

}  // namespace Tessel::XML

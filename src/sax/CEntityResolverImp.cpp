// sax/CEntityResolverImp.cpp
#include "sax/CEntityResolverImp.h"

#include <sys/stat.h>

#include <memory>
#include <optional>

#include "sax/CInputSource.h"
#include "sax/EntityPolicy.h"
#include "sax/MemoryStreamBuf.h"

namespace Tessel::XML {

namespace {

// The bytes of an entity file as the load keeps them, read in place; they stay alive as long
// as the stream, also when the load has ended.
class KeptEntityStream : public std::istream {
public:
    explicit KeptEntityStream(std::shared_ptr<const std::string> bytes)
        : std::istream(nullptr), m_bytes(std::move(bytes)),
          m_buffer(m_bytes->data(), m_bytes->size()) {
        rdbuf(&m_buffer);
    }

private:
    std::shared_ptr<const std::string> m_bytes;
    SpanStreamBuf m_buffer;
};

}  // namespace

CInputSource* CEntityResolverImp::resolveEntity(const std::string* publicId,
                                                const std::string& systemId) {
    // During a parse the document's load decides and keeps the bytes; asked outside one, the
    // resolver stands for a document without a folder.
    std::optional<EntityLoad> own;
    EntityLoad* load = EntityLoad::current();
    if (load == nullptr)
        load = &own.emplace(entityPolicyFromEnvironment(), std::string());
    std::shared_ptr<const std::string> bytes = load->read(systemId);
    // Refused or not readable: no source; the parser decides what that means.
    if (!bytes)
        return nullptr;
    auto source = std::make_unique<CInputSource>();
    source->setSystemId(systemId);
    if (publicId != nullptr)
        source->setPublicId(*publicId);
    source->setByteStream(new KeptEntityStream(std::move(bytes)));
    return source.release();
}

bool CEntityResolverImp::openFile(std::ifstream& file, const std::string& systemId) {
    file.open(systemId, std::ios::in | std::ios::binary);
    if (!file.good())
        return false;
#ifndef _WIN32
    // POSIX opens a directory for reading and then delivers no bytes; Windows refuses it itself.
    struct stat info;
    if (::stat(systemId.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        file.close();
        return false;
    }
#endif
    return true;
}

void CEntityResolverImp::releaseInputSource(CInputSource* source) {
    if (source == nullptr)
        return;
    delete source->getByteStream();
    delete source;
}

}  // namespace Tessel::XML

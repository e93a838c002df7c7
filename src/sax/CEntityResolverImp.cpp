// sax/CEntityResolverImp.cpp
#include "sax/CEntityResolverImp.h"

#include <sys/stat.h>

#include <memory>

#include "sax/CInputSource.h"

namespace Tessel::XML {

CInputSource* CEntityResolverImp::resolveEntity(const std::string* publicId,
                                                const std::string& systemId) {
    auto source = std::make_unique<CInputSource>();
    source->setSystemId(systemId);
    if (publicId != nullptr)
        source->setPublicId(*publicId);
#ifndef _WIN32
    // An entity is read to its end, errors and all: a device or a pipe named by the document
    // (/dev/zero, /dev/stdin) would keep the parse reading for ever, and opening a named pipe
    // waits for a writer, so only a regular file is opened at all.
    struct stat info;
    if (::stat(systemId.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
#endif
    auto stream = std::make_unique<std::ifstream>();
    // A file that cannot be opened is no source; the parser decides what that means.
    if (!openFile(*stream, systemId))
        return nullptr;
    source->setByteStream(stream.release());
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

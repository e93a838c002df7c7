// sax/CEntityResolverImp.cpp
#include "sax/CEntityResolverImp.h"

#include <fstream>
#include <memory>

#include "sax/CInputSource.h"

namespace Tessel::XML {

CInputSource* CEntityResolverImp::resolveEntity(const std::string* publicId,
                                                const std::string& systemId) {
    auto source = std::make_unique<CInputSource>();
    source->setSystemId(systemId);
    if (publicId != nullptr)
        source->setPublicId(*publicId);
    auto stream = std::make_unique<std::ifstream>(systemId, std::ios::in | std::ios::binary);
    // A file that cannot be opened is no source; the parser decides what that means.
    if (!stream->good())
        return nullptr;
    source->setByteStream(stream.release());
    return source.release();
}

void CEntityResolverImp::releaseInputSource(CInputSource* source) {
    if (source == nullptr)
        return;
    delete source->getByteStream();
    delete source;
}

}  // namespace Tessel::XML

// sax/CEntityResolverImp.h
#pragma once

#include <string>

#include "sax/CEntityResolver.h"

namespace Tessel::XML {

// The default resolver: a system identifier is a file name, opened as it is. Holds no data, so
// it can live on the stack of whoever needs one.
class CEntityResolverImp : public CEntityResolver {
public:
    // A new source over a newly opened file, or null when the file cannot be opened.
    CInputSource* resolveEntity(const std::string* publicId, const std::string& systemId) override;
    // Deletes the byte stream, then the source; a character stream is left alone.
    void releaseInputSource(CInputSource* source) override;
};

}  // namespace Tessel::XML

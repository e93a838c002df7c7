// sax/CEntityResolverImp.h
#pragma once

#include <fstream>
#include <string>

#include "sax/CEntityResolver.h"

namespace Tessel::XML {

// The default resolver: a system identifier is a file name, opened as it is, within what the
// process-wide entity policy allows (sax/EntityPolicy.h). Holds no data, so it can live on the
// stack of whoever needs one.
class CEntityResolverImp : public CEntityResolver {
public:
    // A new source over the bytes of a regular file, or null when the file cannot be opened or
    // the policy refuses it. Inside a parse each file is read once per document; a bound of the
    // document's load reached throws CXMLException.
    CInputSource* resolveEntity(const std::string* publicId, const std::string& systemId) override;
    // Deletes the byte stream, then the source; a character stream is left alone.
    void releaseInputSource(CInputSource* source) override;

    // Opens the file a system identifier names, read-only and as bytes; false when it cannot be
    // opened. A directory counts as such: some platforms open one and then deliver no bytes.
    static bool openFile(std::ifstream& file, const std::string& systemId);
};

}  // namespace Tessel::XML

// sax/CEntityResolver.h
#pragma once

#include <string>

namespace Tessel::XML {

class CInputSource;

// Turns an external entity's identifiers into an input source. The parser hands every non-null
// result back to the same resolver through releaseInputSource, exactly once, also when parsing
// the entity ends with an exception.
class CEntityResolver {
public:
    // systemId is already resolved against the document base; publicId is null when absent.
    // Returns a source owned by this resolver, or null for none.
    virtual CInputSource* resolveEntity(const std::string* publicId,
                                        const std::string& systemId) = 0;
    // Destroys the source and whatever streams this resolver gave it.
    virtual void releaseInputSource(CInputSource* source) = 0;
    virtual ~CEntityResolver() = default;
};

}  // namespace Tessel::XML

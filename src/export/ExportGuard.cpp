// export/ExportGuard.cpp
#include "export/ExportGuard.h"

#include "dom/DOMImplementation.h"
#include "export/DOMWriter.h"

namespace Tessel::XML::exports {

void refuseHandle(const char* why) { throw std::invalid_argument(why); }

DOMImplementation* asImplementation(void* handle) {
    if (handle == nullptr || !DOMImplementation::isLive(handle))
        throw std::invalid_argument("not a live implementation");
    return static_cast<DOMImplementation*>(handle);
}

DOMWriter* asWriter(void* handle) {
    if (handle == nullptr || !DOMWriter::isLive(handle))
        throw std::invalid_argument("not a live writer");
    return static_cast<DOMWriter*>(handle);
}

}  // namespace Tessel::XML::exports

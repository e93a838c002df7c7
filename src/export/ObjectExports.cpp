// export/ObjectExports.cpp: implementation objects and reference counts.
#include "dom/DOMImplementation.h"
#include "export/DOMWriter.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

TESSEL_API void* TESSEL_CALL CreateDOMImplementation(void) {
    return guarded<void*>(nullptr, [&] { return static_cast<void*>(new DOMImplementation()); });
}

// Also exported as DestroyDOMWriter: one function ends both kinds of unreferenced object.
// The shared implementation and handles the library does not know are left alone.
TESSEL_API void TESSEL_CALL DestroyDOMImplementation(void* implementation) {
    guardedVoid([&] {
        if (implementation == nullptr)
            return;
        if (DOMWriter::isLive(implementation)) {
            delete static_cast<DOMWriter*>(implementation);
        } else if (DOMImplementation::isLive(implementation) &&
                   !DOMImplementation::isShared(implementation)) {
            delete static_cast<DOMImplementation*>(implementation);
        }
    });
}

TESSEL_API unsigned char TESSEL_CALL addRef(void* object) {
    return guarded<unsigned char>(0, [&] {
        asObject<DOMObject>(object)->addRef();
        return flag(true);
    });
}

// The same function under a second name, as the interface promises. The Windows build gives
// the DLL's second names in its module-definition file instead.
#if !defined(_WIN32)
TESSEL_API unsigned char TESSEL_CALL duplicate(void* object) __attribute__((alias("addRef")));
TESSEL_API void TESSEL_CALL DestroyDOMWriter(void* writer)
    __attribute__((alias("DestroyDOMImplementation")));
#endif

TESSEL_API unsigned char TESSEL_CALL release(void* object) {
    return guarded<unsigned char>(0, [&] {
        asObject<DOMObject>(object)->release();
        return flag(true);
    });
}

TESSEL_API int32_t TESSEL_CALL countReferences(void* object) {
    return guarded<int32_t>(0, [&] { return asObject<DOMObject>(object)->countReferences(); });
}

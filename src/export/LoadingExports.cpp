// export/LoadingExports.cpp: documents built from a file or from XML text.
#include "builder/DOMBuilder.h"
#include "dom/Document.h"
#include "export/ExportGuard.h"
#include "export/MemoryStream.h"
#include "sax/CInputSource.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

TESSEL_API void* TESSEL_CALL CreateDocument(const char* fileName, int32_t namePoolSize) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(fileName);
        DOMBuilder builder;
        return handleOf(builder.parseURI(copy, namePoolSize));
    });
}

TESSEL_API void* TESSEL_CALL CreateDocument2(const char* xmlText, int32_t namePoolSize) {
    return guarded<void*>(nullptr, [&] {
        if (xmlText == nullptr)
            return static_cast<void*>(nullptr);
        // Read in place: no host code runs during the load, so the text cannot change.
        TextStream stream(xmlText);
        CInputSource source(&stream);
        DOMBuilder builder;
        return handleOf(builder.parse(source, namePoolSize));
    });
}

// export/StreamingExports.cpp: a file or a text streamed through the host's callback table.
#include <cstring>
#include <stdexcept>

#include "export/CProcessor.h"
#include "export/ExportGuard.h"
#include "export/MemoryStream.h"
#include "sax/CEntityResolverImp.h"
#include "sax/CInputSource.h"
#include "sax/CSAXParser.h"
#include "sax/SAXIdentifiers.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

namespace {

const CSAXCallbacks* callbackObject(void* callbacks) {
    const auto* host = static_cast<const CSAXCallbacks*>(callbacks);
    if (host == nullptr || host->table == nullptr)
        throw std::invalid_argument("no callback table");
    return host;
}

// One parse with namespaces on and no separator, so a namespaced name reaches the host as its
// URI immediately followed by its local name. Parse errors go to the host; anything thrown
// ends the call with false.
template <typename Input>
unsigned char stream(const CSAXCallbacks* host, Input&& input) {
    CSAXParser parser;
    CProcessor processor(host);
    CEntityResolverImp resolver;
    parser.setEntityResolver(&resolver);
    parser.setDTDHandler(&processor);
    parser.setDocumentHandler(&processor);
    parser.setErrorHandler(&processor);
    parser.setLexicalHandler(&processor);
    parser.setExpatContentHandler(&processor);
    parser.setFeature(SAXIdentifiers::kNamespaces, true);
    input(parser);
    return flag(true);
}

}  // namespace

TESSEL_API unsigned char TESSEL_CALL XMLFileToSAX(const char* fileName, void* callbacks) {
    return guarded<unsigned char>(0, [&] {
        const std::string file = copyText(fileName);
        return stream(callbackObject(callbacks), [&](CSAXParser& parser) { parser.parse(file); });
    });
}

TESSEL_API unsigned char TESSEL_CALL XMLStringToSAX(const char* xmlText, void* callbacks) {
    return guarded<unsigned char>(0, [&] {
        // Read where it lies, a chunk at a time as the parser asks for it.
        if (xmlText == nullptr)
            throw std::invalid_argument("null text");
        MemoryStream text(xmlText, std::strlen(xmlText));
        CInputSource source(&text);
        return stream(callbackObject(callbacks), [&](CSAXParser& parser) { parser.parse(source); });
    });
}

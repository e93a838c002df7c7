// export/WriterExports.cpp: the writer settings object and the two writes.
#include "dom/Node.h"
#include "export/DOMWriter.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

TESSEL_API void* TESSEL_CALL CreateDOMWriter(void) {
    return guarded<void*>(nullptr, [&] { return static_cast<void*>(new DOMWriter()); });
}

// DestroyDOMWriter is DestroyDOMImplementation under its second name (ObjectExports.cpp).

TESSEL_API unsigned char TESSEL_CALL setFormat(void* writer, int32_t format) {
    return guarded<unsigned char>(0, [&] {
        asWriter(writer)->setFormat(static_cast<std::uint16_t>(format & 0xFFFF));
        return flag(true);
    });
}

TESSEL_API unsigned char TESSEL_CALL setNewLine(void* writer, const char* newLine) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(newLine);
        asWriter(writer)->setNewLine(copy);
        return flag(true);
    });
}

TESSEL_API unsigned char TESSEL_CALL setEncoding(void* writer, const char* encoding) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(encoding);
        asWriter(writer)->setEncoding(copy);
        return flag(true);
    });
}

TESSEL_API unsigned char TESSEL_CALL setEncoding2(void* writer, const char* encoding,
                                                  int32_t isoFlag) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(encoding);
        asWriter(writer)->setEncoding(copy, lowByte(isoFlag));
        return flag(true);
    });
}

namespace {

constexpr std::size_t kKeptSpare = std::size_t{1} << 20;

}  // namespace

TESSEL_API const char* TESSEL_CALL writeNode(void* writer, void* node) {
    // A call writes into the spare string, whose room earlier calls left there, and only a
    // successful one swaps the two: writing the same size again needs no new memory, and a
    // failing call leaves the result as it was. A spare far bigger than the latest text is
    // given back.
    std::string* const keptResult = resultText<ResultText::write>();
    std::string* const keptSpare = resultText<ResultText::writeSpare>();
    if (keptResult == nullptr || keptSpare == nullptr)
        return nullptr;
    std::string& result = *keptResult;
    std::string& spare = *keptSpare;
    return guarded<const char*>(nullptr, [&] {
        const DOMWriter* settings = asWriter(writer);
        spare.clear();
        settings->writeToString(asObject<Node>(node), spare);
        result.swap(spare);
        if (spare.capacity() > 2 * result.size() + kKeptSpare)
            std::string().swap(spare);
        return result.c_str();
    });
}

TESSEL_API unsigned char TESSEL_CALL writeNode2(void* writer, const char* fileName, void* node) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(fileName);
        const DOMWriter* settings = asWriter(writer);
        settings->writeToFile(copy, asObject<Node>(node));
        return flag(true);
    });
}

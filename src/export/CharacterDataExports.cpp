// export/CharacterDataExports.cpp: CharacterData, Text, ProcessingInstruction, DocumentType,
// Notation and the entity accessors.
#include "dom/CharacterData.h"
#include "dom/DocumentType.h"
#include "dom/NamedNodeMap.h"
#include "dom/Notation.h"
#include "dom/ProcessingInstruction.h"
#include "dom/Text.h"
#include "export/ExportGuard.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

namespace {

// Offsets and counts travel as signed integers; a negative one reaches the operation as a huge
// unsigned value, which it refuses (an offset) or reads as "to the end" (a count).
std::uint32_t position(int32_t value) noexcept { return static_cast<std::uint32_t>(value); }

}  // namespace

// The pointer comes straight from the node's dataText() and no copy is made in this function, so
// the caller must not free it, nor rely on it once the node's text has changed.
TESSEL_API const char* TESSEL_CALL getData(void* characterData) {
    return guarded<const char*>(nullptr,
                                [&] { return asObject<CharacterData>(characterData)->dataText(); });
}

// The host's text is copied before the node is touched. The host may pass a pointer it got from
// getData for this same node, and the copy keeps that text intact while the node replaces its own.
TESSEL_API unsigned char TESSEL_CALL setData(void* characterData, const char* data) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(data);
        asObject<CharacterData>(characterData)->setData(copy);
        return flag(true);
    });
}

// An empty node gives 0, which is also the failure result, so the number alone does not tell the
// two apart.
TESSEL_API int32_t TESSEL_CALL getLength(void* characterData) {
    return guarded<int32_t>(0, [&] {
        return static_cast<int32_t>(asObject<CharacterData>(characterData)->getLength());
    });
}

TESSEL_API const char* TESSEL_CALL substringData(void* characterData, int32_t offset,
                                                 int32_t count) {
    // The text has to outlive this call because only a pointer to it is returned, so it is kept in
    // a string reserved for substring results. It is fetched outside guarded and therefore needs
    // its own null check, made before the node is used.
    std::string* const kept = resultText<ResultText::substring>();
    if (kept == nullptr)
        return nullptr;
    std::string& result = *kept;
    return guarded<const char*>(nullptr, [&] {
        // The piece is built in a local string first, so an exception leaves the kept text, and a
        // pointer returned earlier, as they were. With "abcdef", offset 2 and count 3 give "cde";
        // count -1 becomes 4294967295 and gives "cdef".
        std::string fresh = asObject<CharacterData>(characterData)
                                ->substringData(position(offset), position(count));
        result.swap(fresh);  // only a successful call replaces the old text
        // This pointer holds until the next successful call that uses the same kept string: the
        // swap then moves the old text into the local string, which is destroyed on return.
        return result.c_str();
    });
}

// The copy matters when the host appends a node's own text to itself: growing the node's string
// may move its buffer, and a pointer into the old one would no longer be readable.
TESSEL_API unsigned char TESSEL_CALL appendData(void* characterData, const char* data) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(data);
        asObject<CharacterData>(characterData)->appendData(copy);
        return flag(true);
    });
}

// An offset of -1 turns into 4294967295, which lies past the end of the text. The node refuses it,
// and the caller gets 0.
TESSEL_API unsigned char TESSEL_CALL insertData(void* characterData, int32_t offset,
                                                const char* data) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(data);
        asObject<CharacterData>(characterData)->insertData(position(offset), copy);
        return flag(true);
    });
}

// A negative count removes everything from the offset on: with "abcdef", offset 2 and count -1
// leave "ab". A negative offset is refused instead.
TESSEL_API unsigned char TESSEL_CALL deleteData(void* characterData, int32_t offset,
                                                int32_t count) {
    return guarded<unsigned char>(0, [&] {
        asObject<CharacterData>(characterData)->deleteData(position(offset), position(count));
        return flag(true);
    });
}

// The count measures the text taken out, not the length of data, so the node may grow or shrink:
// with "abcd", offset 1, count 2 and data "XYZ" give "aXYZd".
TESSEL_API unsigned char TESSEL_CALL replaceData(void* characterData, int32_t offset, int32_t count,
                                                 const char* data) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(data);
        asObject<CharacterData>(characterData)
            ->replaceData(position(offset), position(count), copy);
        return flag(true);
    });
}

// The handle must be a Text node, not just any CharacterData. The node keeps the text before the
// offset and the returned handle is the new node with the rest: "abcdef" split at 2 leaves "ab"
// and returns "cdef".
TESSEL_API void* TESSEL_CALL splitText(void* textNode, int32_t offset) {
    return guarded<void*>(
        nullptr, [&] { return handleOf(asObject<Text>(textNode)->splitText(position(offset))); });
}

TESSEL_API const char* TESSEL_CALL getTarget(void* processingInstruction) {
    return guarded<const char*>(nullptr, [&] {
        // The pointer is taken from whatever getTarget() returns, so that must be a reference to a
        // string that outlives the call; a temporary would be gone before the caller reads it.
        return asObject<ProcessingInstruction>(processingInstruction)->getTarget().c_str();
    });
}

// This cannot share the name getData: both take a single void*, so the handle's kind is fixed by
// the function called and not by overloading.
TESSEL_API const char* TESSEL_CALL getData2(void* processingInstruction) {
    return guarded<const char*>(nullptr, [&] {
        return asObject<ProcessingInstruction>(processingInstruction)->getData().c_str();
    });
}

TESSEL_API unsigned char TESSEL_CALL setData2(void* processingInstruction, const char* data) {
    return guarded<unsigned char>(0, [&] {
        const std::string copy = copyText(data);
        asObject<ProcessingInstruction>(processingInstruction)->setData(copy);
        return flag(true);
    });
}

TESSEL_API const char* TESSEL_CALL getName2(void* documentType) {
    return guarded<const char*>(
        nullptr, [&] { return asObject<DocumentType>(documentType)->getName().c_str(); });
}

// The result is a handle to a map, not to a node.
TESSEL_API void* TESSEL_CALL getEntities(void* documentType) {
    return guarded<void*>(
        nullptr, [&] { return handleOf(asObject<DocumentType>(documentType)->getEntities()); });
}

TESSEL_API void* TESSEL_CALL getNotations(void* documentType) {
    return guarded<void*>(
        nullptr, [&] { return handleOf(asObject<DocumentType>(documentType)->getNotations()); });
}

TESSEL_API const char* TESSEL_CALL getPublicId2(void* documentType) {
    return guarded<const char*>(
        nullptr, [&] { return asObject<DocumentType>(documentType)->getPublicId().c_str(); });
}

TESSEL_API const char* TESSEL_CALL getSystemId2(void* documentType) {
    return guarded<const char*>(
        nullptr, [&] { return asObject<DocumentType>(documentType)->getSystemId().c_str(); });
}

TESSEL_API const char* TESSEL_CALL getInternalSubset(void* documentType) {
    return guarded<const char*>(
        nullptr, [&] { return asObject<DocumentType>(documentType)->getInternalSubset().c_str(); });
}

// Only a notation handle fits here; getPublicId3 takes a handle to any node.
TESSEL_API const char* TESSEL_CALL getPublicId(void* notation) {
    return guarded<const char*>(
        nullptr, [&] { return asObject<Notation>(notation)->getPublicId().c_str(); });
}

TESSEL_API const char* TESSEL_CALL getSystemId(void* notation) {
    return guarded<const char*>(
        nullptr, [&] { return asObject<Notation>(notation)->getSystemId().c_str(); });
}

// No entity nodes exist, so the entity accessors answer for what does reach them: a notation
// gives its identifiers, any other node the empty text.
TESSEL_API const char* TESSEL_CALL getPublicId3(void* entity) {
    return guarded<const char*>(nullptr, [&] {
        const Node* node = asObject<Node>(entity);
        const auto* notation = dynamic_cast<const Notation*>(node);
        // Both branches must be references to lasting strings of the same type. If either gave a
        // value, the expression would make a temporary and the returned pointer would dangle.
        return (notation != nullptr ? notation->getPublicId() : emptyDOMString()).c_str();
    });
}

TESSEL_API const char* TESSEL_CALL getSystemId3(void* entity) {
    return guarded<const char*>(nullptr, [&] {
        const Node* node = asObject<Node>(entity);
        const auto* notation = dynamic_cast<const Notation*>(node);
        return (notation != nullptr ? notation->getSystemId() : emptyDOMString()).c_str();
    });
}

TESSEL_API const char* TESSEL_CALL getNotationName(void* entity) {
    return guarded<const char*>(nullptr, [&] {
        // The result is dropped on purpose: the call is made for its check of the handle, so that
        // a bad one takes the failure path instead of getting the empty text.
        asObject<Node>(entity);
        return emptyDOMString().c_str();
    });
}

// Streams the input through XMLStringToSAX with a callback table that checks what the host is
// promised: every text argument is a readable C string; setDocumentLocator comes first, then
// startDocument, and endDocument last and once; start and end tags nest and carry the same name;
// prefix mappings end only after they start; CDATA sections do not nest; attributes follow
// their start tag directly; and a parse without errors closes every element it opened.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "tesselxml.h"

namespace {

enum class Phase { Fresh, Located, Started, Ended };

struct Recorder {
    CSAXCallbacks base;  // must come first: the library sees the recorder through it
    Phase phase = Phase::Fresh;
    std::vector<std::string> open;
    std::vector<std::string> prefixes;
    bool inCDATA = false;
    bool attributesAllowed = false;
    int errors = 0;
};

Recorder& recorder(void* object) { return *static_cast<Recorder*>(object); }

// Touches every byte, so a pointer into freed or foreign memory shows under the sanitizers.
size_t checkedLength(const char* text) {
    TESSEL_FUZZ_CHECK(text != nullptr);
    const size_t length = std::strlen(text);
    volatile unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum = sum + static_cast<unsigned char>(text[i]);
    return length;
}

// Any event of the document body.
void inBody(Recorder& r) {
    TESSEL_FUZZ_CHECK(r.phase == Phase::Started);
    r.attributesAllowed = false;
}

void onLocator(void* object, const char* publicId, const char* systemId) {
    Recorder& r = recorder(object);
    TESSEL_FUZZ_CHECK(r.phase == Phase::Fresh);
    // A string has no identifiers.
    TESSEL_FUZZ_CHECK(checkedLength(publicId) == 0);
    TESSEL_FUZZ_CHECK(checkedLength(systemId) == 0);
    r.phase = Phase::Located;
}

void onNotation(void* object, const char* name, const char* publicId, const char* systemId) {
    inBody(recorder(object));
    checkedLength(name);
    checkedLength(publicId);
    checkedLength(systemId);
}

void onUnparsedEntity(void* object, const char* name, const char* publicId, const char* systemId,
                      const char* notation) {
    inBody(recorder(object));
    checkedLength(name);
    checkedLength(publicId);
    checkedLength(systemId);
    checkedLength(notation);
}

void onStartDocument(void* object) {
    Recorder& r = recorder(object);
    TESSEL_FUZZ_CHECK(r.phase == Phase::Located);
    r.phase = Phase::Started;
}

void onEndDocument(void* object) {
    Recorder& r = recorder(object);
    TESSEL_FUZZ_CHECK(r.phase == Phase::Started);
    if (r.errors == 0) {
        TESSEL_FUZZ_CHECK(r.open.empty());
        TESSEL_FUZZ_CHECK(r.prefixes.empty());
        TESSEL_FUZZ_CHECK(!r.inCDATA);
    }
    r.phase = Phase::Ended;
}

void onStartElement(void* object, const char* name) {
    Recorder& r = recorder(object);
    inBody(r);
    TESSEL_FUZZ_CHECK(!r.inCDATA);
    checkedLength(name);
    r.open.emplace_back(name);
    r.attributesAllowed = true;
}

void onAttribute(void* object, const char* name, const char* type, const char* value) {
    Recorder& r = recorder(object);
    TESSEL_FUZZ_CHECK(r.phase == Phase::Started);
    TESSEL_FUZZ_CHECK(r.attributesAllowed);
    TESSEL_FUZZ_CHECK(checkedLength(name) > 0);
    checkedLength(type);
    TESSEL_FUZZ_CHECK(std::strcmp(type, "CDATA") == 0);
    checkedLength(value);
}

void onEndElement(void* object, const char* name) {
    Recorder& r = recorder(object);
    inBody(r);
    checkedLength(name);
    TESSEL_FUZZ_CHECK(!r.open.empty());
    TESSEL_FUZZ_CHECK(r.open.back() == name);
    r.open.pop_back();
}

void onText(void* object, const char* text) {
    inBody(recorder(object));
    checkedLength(text);
}

void onProcessingInstruction(void* object, const char* target, const char* data) {
    inBody(recorder(object));
    TESSEL_FUZZ_CHECK(checkedLength(target) > 0);
    checkedLength(data);
}

void onError(void* object, const char* message) {
    Recorder& r = recorder(object);
    // Errors may come at any time after the locator, also between an element and its attributes
    // would be wrong: the parse of a tag is complete before any error of a later token.
    TESSEL_FUZZ_CHECK(r.phase == Phase::Started);
    TESSEL_FUZZ_CHECK(checkedLength(message) > 0);
    ++r.errors;
}

void onNever1(void*, const char*) { TESSEL_FUZZ_CHECK(!"an entry the SAX1 bridge never sends"); }
void onNever0(void*) { TESSEL_FUZZ_CHECK(!"an entry the SAX1 bridge never sends"); }
void onNever3(void*, const char*, const char*, const char*) {
    TESSEL_FUZZ_CHECK(!"an entry the SAX1 bridge never sends");
}

void onStartCDATA(void* object) {
    Recorder& r = recorder(object);
    inBody(r);
    TESSEL_FUZZ_CHECK(!r.inCDATA);
    TESSEL_FUZZ_CHECK(!r.open.empty());
    r.inCDATA = true;
}

void onEndCDATA(void* object) {
    Recorder& r = recorder(object);
    inBody(r);
    TESSEL_FUZZ_CHECK(r.inCDATA);
    r.inCDATA = false;
}

void onStartPrefix(void* object, const char* prefix, const char* uri) {
    Recorder& r = recorder(object);
    inBody(r);
    checkedLength(uri);
    checkedLength(prefix);
    r.prefixes.emplace_back(prefix);
}

void onEndPrefix(void* object, const char* prefix) {
    Recorder& r = recorder(object);
    inBody(r);
    checkedLength(prefix);
    // The declarations of one element may end in any order, but only after they started.
    for (auto it = r.prefixes.rbegin(); it != r.prefixes.rend(); ++it) {
        if (*it == prefix) {
            r.prefixes.erase(std::next(it).base());
            return;
        }
    }
    Tessel::Fuzz::fail("endPrefixMapping without startPrefixMapping");
}

const CSAXCallbackTable kTable = {
    onLocator,
    onNotation,
    onUnparsedEntity,
    onStartDocument,
    onEndDocument,
    onStartElement,
    onAttribute,
    onEndElement,
    onText,
    onNever1 /* ignorable */,
    onProcessingInstruction,
    onNever1 /* warning */,
    onError,
    onNever1 /* fatalError */,
    onNever3 /* startDTD */,
    onNever0 /* endDTD */,
    onNever1 /* startEntity */,
    onNever1 /* endEntity */,
    onStartCDATA,
    onEndCDATA,
    onText /* comment */,
    onStartPrefix,
    onEndPrefix,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tessel::Fuzz::ByteReader in(data, size);
    const std::string xml = in.rest();
    Recorder r;
    r.base.table = &kTable;
    const bool ok = XMLStringToSAX(xml.c_str(), &r) == 1;
    if (ok) {
        // A call that returns true delivered the whole document.
        TESSEL_FUZZ_CHECK(r.phase == Phase::Ended);
    }
    return 0;
}

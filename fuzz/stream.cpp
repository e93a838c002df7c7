// Streams the input through XMLStringToSAX with a callback table that checks what the host is
// promised: every text argument is a readable C string; setDocumentLocator comes first, then
// startDocument, and endDocument last and once; start and end tags nest and carry the same name;
// prefix mappings end only after they start; CDATA sections do not nest; attributes follow
// their start tag directly; and a parse without errors closes every element it opened.
// The same bytes from a file through XMLFileToSAX give the same events, except the locator's
// system identifier; documents that declare entities are not compared, since external ones
// resolve against the file name for a file and against "/" for a string.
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
    size_t systemIdLength = 0;
    uint64_t digest = 1469598103934665603ull;  // every entry after the locator, with its texts
};

void note(void* object, int entry, const char* a = "", const char* b = "", const char* c = "",
          const char* d = "") {
    Recorder& r = *static_cast<Recorder*>(object);
    r.digest = (r.digest ^ static_cast<uint64_t>(entry + 1)) * 1099511628211ull;
    for (const char* text : {a, b, c, d}) {
        for (const char* p = text; p != nullptr && *p; ++p)
            r.digest = (r.digest ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
        r.digest = (r.digest ^ 0x100) * 1099511628211ull;
    }
}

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
    TESSEL_FUZZ_CHECK(checkedLength(publicId) == 0);
    // A string has no system identifier; a file has its name.
    TESSEL_FUZZ_CHECK(checkedLength(systemId) == r.systemIdLength);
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

template <int Entry, auto Check>
void noted0(void* o) {
    note(o, Entry);
    Check(o);
}
template <int Entry, auto Check>
void noted1(void* o, const char* a) {
    Check(o, a);
    note(o, Entry, a);
}
template <int Entry, auto Check>
void noted2(void* o, const char* a, const char* b) {
    Check(o, a, b);
    note(o, Entry, a, b);
}
template <int Entry, auto Check>
void noted3(void* o, const char* a, const char* b, const char* c) {
    Check(o, a, b, c);
    note(o, Entry, a, b, c);
}
template <int Entry, auto Check>
void noted4(void* o, const char* a, const char* b, const char* c, const char* d) {
    Check(o, a, b, c, d);
    note(o, Entry, a, b, c, d);
}

const CSAXCallbackTable kTable = {
    onLocator,
    noted3<1, onNotation>,
    noted4<2, onUnparsedEntity>,
    noted0<3, onStartDocument>,
    noted0<4, onEndDocument>,
    noted1<5, onStartElement>,
    noted3<6, onAttribute>,
    noted1<7, onEndElement>,
    noted1<8, onText>,
    onNever1,  // ignorableWhitespace
    noted2<10, onProcessingInstruction>,
    onNever1,  // warning
    noted1<12, onError>,
    onNever1,  // fatalError
    onNever3,  // startDTD
    onNever0,  // endDTD
    onNever1,  // startEntity
    onNever1,  // endEntity
    noted0<18, onStartCDATA>,
    noted0<19, onEndCDATA>,
    noted1<20, onText>,
    noted2<21, onStartPrefix>,
    noted1<22, onEndPrefix>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tessel::Fuzz::ByteReader in(data, size);
    const std::string xml = in.rest();
    Recorder fromText;
    fromText.base.table = &kTable;
    const bool ok = XMLStringToSAX(xml.c_str(), &fromText) == 1;
    // A call that returns true delivered the whole document.
    TESSEL_FUZZ_CHECK(!ok || fromText.phase == Phase::Ended);

    if (xml.find("<!ENTITY") != std::string::npos)
        return 0;
    static const std::string path = Tessel::Fuzz::scratchFile("stream.xml");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        TESSEL_FUZZ_CHECK(f != nullptr);
        TESSEL_FUZZ_CHECK(std::fwrite(xml.data(), 1, xml.size(), f) == xml.size());
        TESSEL_FUZZ_CHECK(std::fclose(f) == 0);
    }
    Recorder fromFile;
    fromFile.base.table = &kTable;
    fromFile.systemIdLength = path.size();
    const bool fileOk = XMLFileToSAX(path.c_str(), &fromFile) == 1;
    TESSEL_FUZZ_CHECK(fileOk == ok);
    TESSEL_FUZZ_CHECK(fromFile.digest == fromText.digest);
    return 0;
}

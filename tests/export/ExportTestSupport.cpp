// Helpers for the tests that drive the library through its C interface only.
#include "ExportTestSupport.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace exporttest {

namespace {

// Builds one line of the log: no arguments give the bare entry name, as in "startDocument", while
// one empty argument gives "characters()" and a null one "characters(<null>)". Commas inside an
// argument are not escaped. The cast holds only for callbacks reached through a Recorder's table.
void log(void* self, const std::string& entry, std::initializer_list<const char*> args) {
    std::string line = entry;
    if (args.size() != 0) {
        line += '(';
        bool first = true;
        for (const char* arg : args) {
            if (!first)
                line += ',';
            line += arg == nullptr ? "<null>" : arg;
            first = false;
        }
        line += ')';
    }
    static_cast<Recorder*>(self)->events.push_back(line);
}

// One entry per callback, in the calling convention of the exports.
#define TESSEL_RECORD0(entry)                                                                      \
    void TESSEL_CALL on_##entry(void* s) { log(s, #entry, {}); }
// The digit in the macro's name is the number of text arguments. It must fit the table slot the
// function is put in, or the table's initializer does not compile.
#define TESSEL_RECORD1(entry)                                                                      \
    void TESSEL_CALL on_##entry(void* s, const char* a) { log(s, #entry, {a}); }
#define TESSEL_RECORD2(entry)                                                                      \
    void TESSEL_CALL on_##entry(void* s, const char* a, const char* b) { log(s, #entry, {a, b}); }
#define TESSEL_RECORD3(entry)                                                                      \
    void TESSEL_CALL on_##entry(void* s, const char* a, const char* b, const char* c) {            \
        log(s, #entry, {a, b, c});                                                                 \
    }
#define TESSEL_RECORD4(entry)                                                                      \
    void TESSEL_CALL on_##entry(void* s, const char* a, const char* b, const char* c,              \
                                const char* d) {                                                   \
        log(s, #entry, {a, b, c, d});                                                              \
    }
// Each line defines one function, here on_setDocumentLocator, which logs under the name without
// the prefix.
TESSEL_RECORD2(setDocumentLocator)
TESSEL_RECORD3(notationDecl)
TESSEL_RECORD4(unparsedEntityDecl)
TESSEL_RECORD0(startDocument)
TESSEL_RECORD0(endDocument)
TESSEL_RECORD1(startElement)
TESSEL_RECORD3(attribute)
TESSEL_RECORD1(endElement)
TESSEL_RECORD1(characters)
TESSEL_RECORD1(ignorableWhitespace)
TESSEL_RECORD2(processingInstruction)
TESSEL_RECORD1(warning)
TESSEL_RECORD1(error)
TESSEL_RECORD1(fatalError)
TESSEL_RECORD3(startDTD)
TESSEL_RECORD0(endDTD)
TESSEL_RECORD1(startEntity)
TESSEL_RECORD1(endEntity)
TESSEL_RECORD0(startCDATA)
TESSEL_RECORD0(endCDATA)
TESSEL_RECORD1(comment)
TESSEL_RECORD2(startPrefixMapping)
TESSEL_RECORD1(endPrefixMapping)

const CSAXCallbackTable kRecorderTable = {
    on_setDocumentLocator,
    on_notationDecl,
    on_unparsedEntityDecl,
    on_startDocument,
    on_endDocument,
    on_startElement,
    on_attribute,
    on_endElement,
    on_characters,
    on_ignorableWhitespace,
    on_processingInstruction,
    on_warning,
    on_error,
    on_fatalError,
    on_startDTD,
    on_endDTD,
    on_startEntity,
    on_endEntity,
    on_startCDATA,
    on_endCDATA,
    on_comment,
    on_startPrefixMapping,
    on_endPrefixMapping,
};

// For <a><b/><c/></a> the depth runs 1, 2, 1, 2, 1, 0, which leaves elements at 3 and deepest at
// 2.
void TESSEL_CALL countStart(void* self, const char*) {
    auto* counter = static_cast<ElementCounter*>(self);
    ++counter->elements;
    // The depth is raised before the comparison, so the root element counts as level 1.
    if (++counter->depth > counter->deepest)
        counter->deepest = counter->depth;
}

void TESSEL_CALL countEnd(void* self, const char*) { --static_cast<ElementCounter*>(self)->depth; }

// Value initialization sets all slots to null before the two are filled by name, so this table
// does not depend on the order of the slots.
const CSAXCallbackTable kCounterTable = [] {
    CSAXCallbackTable table = {};
    table.startElement = countStart;
    table.endElement = countEnd;
    return table;
}();

}  // namespace

// All recorders share one constant table. The pointer to it is the first member of the host
// object, where code that is handed only a void* can find it.
Recorder::Recorder() : table(&kRecorderTable) {}

ElementCounter::ElementCounter() : table(&kCounterTable) {}

// The recorder needs to live only as long as the call, since its events are copied into the
// result. Events logged before a failure are returned along with the false result, so tests can
// check how far a stream got.
Streamed streamString(const char* xml) {
    Recorder recorder;
    const bool result = XMLStringToSAX(xml, &recorder) != 0;
    return {result, recorder.events};
}

// Gives the same kind of log as streamString, so the two can be compared entry by entry.
Streamed streamFile(const char* fileName) {
    Recorder recorder;
    const bool result = XMLFileToSAX(fileName, &recorder) != 0;
    return {result, recorder.events};
}

std::string dataFile(const std::string& name) {
    return std::string(TESSEL_TEST_DATA_DIR) + "/" + name;
}

void writeFile(const std::string& path, const std::string& content) {
    // Binary mode keeps line ends and other bytes as given on every platform, and truncation
    // leaves nothing of a longer earlier file. The stream's destructor flushes and closes the file
    // before the caller loads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string readFile(const std::string& path) {
    // Read in binary, so that carriage returns the library wrote are still there to compare. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace exporttest

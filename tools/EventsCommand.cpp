// tools/EventsCommand.cpp
#include <cstdio>
#include <initializer_list>
#include <string>

#include "Commands.h"
#include "Diagnosis.h"
#include "Loading.h"
#include "ToolText.h"
#include "tesselxml.h"

namespace Tessel::Tool {

namespace {

// Implements the events subcommand: it streams one document through the library and prints each
// callback as a single line. runEvents reads the arguments, opens the input, settles which
// external entities may be read, then hands an EventPrinter to the streaming function. The on...
// functions are thin adapters that pass their arguments to emit, which prints the line and counts
// errors in the EventPrinter. That count, read once streaming is over, decides between success and
// a diagnosis.
const char kHelp[] =
    "Usage: tesselxml events [--entities all|local|none] FILE|-\n"
    "\n"
    "Streams the document through the library's streaming functions and prints one line per\n"
    "event as they arrive: the event name, then its arguments as quoted strings with\n"
    "backslash escapes (\\n, \\t, \\\", \\\\, \\xHH), so every event stays on one line. A name in\n"
    "a namespace arrives as the namespace URI immediately followed by the local name.\n"
    "A malformed document gives \"error\" events and ends with endDocument.\n"
    "\n"
    "Options:\n"
    "  --entities all|local|none\n"
    "               which external entities may be read (default: local for a named file,\n"
    "               none for standard input, unless TESSELXML_EXTERNAL_ENTITIES is set); an\n"
    "               entity not read is named on standard error\n"
    "  -h, --help   show this help\n"
    "\n"
    "Exit status: 0 well-formed, 1 unreadable or malformed input, 2 bad usage.\n";

// The callback object: the library reads the table from the first member.
struct EventPrinter {
    // Keep this first: emit casts the pointer a callback receives back to EventPrinter, which
    // works because a struct and its first member share an address.
    CSAXCallbacks callbacks;
    // Counts error and fatalError events but not warnings, so a document with warnings alone still
    // exits with success.
    int errors = 0;
};

// Builds the whole line before writing it. A null argument becomes an empty quoted string, so an
// event keeps its number of columns: {"id", nullptr, "x"} for attribute gives attribute "id" ""
// "x".
void emit(void* object, const char* event, std::initializer_list<const char*> args) {
    std::string line = event;
    for (const char* arg : args) {
        line += ' ';
        line += quoted(arg != nullptr ? arg : "");
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Compared as strings because == on two const char* would compare addresses. The literals must
    // stay the same as those in onError and onFatalError, or malformed input would go uncounted.
    if (std::string(event) == "error" || std::string(event) == "fatalError")
        ++static_cast<EventPrinter*>(object)->errors;
}

using Text = const char*;

void onSetDocumentLocator(void* o, Text publicId, Text systemId) {
    emit(o, "setDocumentLocator", {publicId, systemId});
}
void onNotationDecl(void* o, Text name, Text publicId, Text systemId) {
    emit(o, "notationDecl", {name, publicId, systemId});
}
void onUnparsedEntityDecl(void* o, Text name, Text publicId, Text systemId, Text notation) {
    emit(o, "unparsedEntityDecl", {name, publicId, systemId, notation});
}
void onStartDocument(void* o) { emit(o, "startDocument", {}); }
void onEndDocument(void* o) { emit(o, "endDocument", {}); }
void onStartElement(void* o, Text name) { emit(o, "startElement", {name}); }
// No element name is passed, so the printed line does not tell which element the attribute belongs
// to.
void onAttribute(void* o, Text name, Text type, Text value) {
    emit(o, "attribute", {name, type, value});
}
void onEndElement(void* o, Text name) { emit(o, "endElement", {name}); }
void onCharacters(void* o, Text text) { emit(o, "characters", {text}); }
void onIgnorableWhitespace(void* o, Text text) { emit(o, "ignorableWhitespace", {text}); }
void onProcessingInstruction(void* o, Text target, Text data) {
    emit(o, "processingInstruction", {target, data});
}
void onWarning(void* o, Text message) { emit(o, "warning", {message}); }
void onError(void* o, Text message) { emit(o, "error", {message}); }
void onFatalError(void* o, Text message) { emit(o, "fatalError", {message}); }
void onStartDTD(void* o, Text name, Text publicId, Text systemId) {
    emit(o, "startDTD", {name, publicId, systemId});
}
void onEndDTD(void* o) { emit(o, "endDTD", {}); }
void onStartEntity(void* o, Text name) { emit(o, "startEntity", {name}); }
void onEndEntity(void* o, Text name) { emit(o, "endEntity", {name}); }
void onStartCDATA(void* o) { emit(o, "startCDATA", {}); }
void onEndCDATA(void* o) { emit(o, "endCDATA", {}); }
void onComment(void* o, Text text) { emit(o, "comment", {text}); }
void onStartPrefixMapping(void* o, Text prefix, Text uri) {
    emit(o, "startPrefixMapping", {prefix, uri});
}
void onEndPrefixMapping(void* o, Text prefix) { emit(o, "endPrefixMapping", {prefix}); }

// The entries are matched by position, so their order must follow the members of
// CSAXCallbackTable. Swapping two with the same signature, such as onStartEntity and onEndEntity,
// still compiles but mislabels the events.
const CSAXCallbackTable kTable = {
    onSetDocumentLocator,
    onNotationDecl,
    onUnparsedEntityDecl,
    onStartDocument,
    onEndDocument,
    onStartElement,
    onAttribute,
    onEndElement,
    onCharacters,
    onIgnorableWhitespace,
    onProcessingInstruction,
    onWarning,
    onError,
    onFatalError,
    onStartDTD,
    onEndDTD,
    onStartEntity,
    onEndEntity,
    onStartCDATA,
    onEndCDATA,
    onComment,
    onStartPrefixMapping,
    onEndPrefixMapping,
};

// Returns only kExitOk; every failure leaves as a UsageError or InputError.
int runEvents(Arguments& arguments) {
    std::string file;
    // Stays empty without --entities, which useEntities takes as a request for the default.
    std::string entities;
    bool haveInput = false;
    while (arguments.next()) {
        if (!arguments.isOption()) {
            takeOneInput("events", arguments, file, haveInput);
        } else if (arguments.option() == "-h" || arguments.option() == "--help") {
            // Returns at once, so help works without an input file.
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else if (arguments.option() == "--entities") {
            entities = entitiesSetting(arguments.value());
        } else {
            throw UsageError("unknown option " + arguments.option());
        }
    }
    if (!haveInput)
        throw UsageError("events needs an input file (or - for standard input)");

    const Input input = openInput(file);
    // Has to precede the streaming call, since the choice reaches the library through an
    // environment variable.
    useEntities(entities, input);
    // Standard input is passed on as a C string, which ends at the first zero byte: in
    // little-endian UTF-16, "<" is 3C 00, so one byte would remain. A named file is passed by name
    // and needs no such check.
    if (input.fromStdin && input.text.find('\0') != std::string::npos)
        throw InputError(input.label +
                         ": the text holds a zero byte (UTF-16?), which the streaming "
                         "function cannot take from memory; name a regular file instead");
    EventPrinter printer{{&kTable}};
    const bool streamed = input.fromStdin ? XMLStringToSAX(input.text.c_str(), &printer)
                                          : XMLFileToSAX(input.name.c_str(), &printer);
    // Pushes the buffered event lines out before either throw below.
    std::fflush(stdout);
    if (!streamed)
        throw InputError(input.label + ": the library could not stream the document");
    // A malformed document may still count as streamed, so the error count is checked as well.
    if (printer.errors > 0) {
        // The input is examined again to describe the first problem; if none is found, a general
        // message stands in. Entities the setting kept out are appended.
        const ParseProblem problem = findFirstProblem(input);
        throw InputError((problem.found ? describeProblem(input, problem)
                                        : input.label + ": the document is malformed") +
                         unreadEntities(input));
    }
    return kExitOk;
}

}  // namespace

const Command kEventsCommand = {"events", "print the streaming events of a document, one a line",
                                kHelp, runEvents};

}  // namespace Tessel::Tool

// tools/Diagnosis.cpp
#include "Diagnosis.h"

#include <sstream>

#include "dom/CXMLException.h"
#include "sax/CErrorHandler.h"
#include "sax/CInputSource.h"
#include "sax/CSAX2Parser.h"

namespace Tessel::Tool {

namespace {

using Tessel::XML::CSAXParseException;

// Keeps the first error only: after an error expat repeats it for every later chunk.
class FirstErrorHandler : public Tessel::XML::CErrorHandler {
public:
    // A document that draws nothing but warnings counts as well-formed.
    void warning(const CSAXParseException&) override {}
    void error(const CSAXParseException& exception) override { record(exception); }
    void fatalError(const CSAXParseException& exception) override { record(exception); }

    // Also takes what the reader throws instead of reporting (a file it cannot open).
    void record(const CSAXParseException& exception) {
        if (problem.found)
            return;
        problem.found = true;
        problem.line = exception.getLineNumber();
        // The reader counts columns from 0.
        problem.column = problem.line > 0 ? exception.getColumnNumber() + 1 : 0;
        problem.message = exception.getFullMessage();
    }

    ParseProblem problem;
};

}  // namespace

// Parses the input from the start with a reader of its own, so it can be called after another
// parse of the same Input. Standard input can be read only once, which is why its bytes come from
// input.text.
ParseProblem findFirstProblem(const Input& input) {
    FirstErrorHandler handler;
    Tessel::XML::CSAX2Parser reader;
    reader.setErrorHandler(&handler);
    try {
        if (input.fromStdin) {
            std::istringstream stream(input.text);
            Tessel::XML::CInputSource source(&stream);
            reader.parse(source);
        } else {
            reader.parse(input.name);
        }
    } catch (const CSAXParseException& exception) {
        // Has no effect if the handler has already recorded an error.
        handler.record(exception);
    } catch (const Tessel::XML::CXMLException& exception) {
        // This exception is stored without a position, so line and column stay 0 and
        // describeProblem leaves them out.
        if (!handler.problem.found) {
            handler.problem.found = true;
            handler.problem.message = exception.getFullMessage();
        }
    }
    return handler.problem;
}

std::string describeProblem(const Input& input, const ParseProblem& problem) {
    if (problem.line <= 0)
        return input.label + ": " + problem.message;
    return input.label + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) +
           ": " + problem.message;
}

}  // namespace Tessel::Tool

// tools/Diagnosis.h
#pragma once

#include <string>

#include "ToolSupport.h"

namespace Tessel::Tool {

// The first problem the library's SAX2 reader reports for an input, with the same reader
// settings the loader uses, so that the check and the loader agree on what is well-formed.
struct ParseProblem {
    bool found = false;
    int line = 0;         // counted from 1; 0 when the problem has no position
    int column = 0;       // counted from 1, as editors count; 0 when the problem has no position
    std::string message;  // the library's full message text
};

ParseProblem findFirstProblem(const Input& input);

// "label:line:column: message", or "label: message" for a problem without a position.
std::string describeProblem(const Input& input, const ParseProblem& problem);

}  // namespace Tessel::Tool

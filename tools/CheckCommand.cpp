// tools/CheckCommand.cpp
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "Diagnosis.h"
#include "Loading.h"

namespace Tessel::Tool {

namespace {

// Checks each named input in turn and prints one line for each that fails. runCheck first collects
// all files and options, then opens every input, parses it with findFirstProblem and prints what
// describeProblem makes of the result. A bad input changes the exit status but does not stop the
// loop, so the files after it are still checked.
const char kHelp[] =
    "Usage: tesselxml check [--entities all|local|none] FILE|-...\n"
    "\n"
    "Checks that each file is well-formed XML, with the reader the loader uses. Prints nothing\n"
    "for a good file and one line for each bad one:\n"
    "  FILE:LINE:COLUMN: message\n"
    "with the library's own message text; lines and columns count from 1. A file that cannot\n"
    "be read gets \"FILE: cannot open: reason\".\n"
    "\n"
    "Options:\n"
    "  --entities all|local|none\n"
    "               which external entities may be read (default: local for a named file,\n"
    "               none for standard input, unless TESSELXML_EXTERNAL_ENTITIES is set); an\n"
    "               entity not read is named on standard error\n"
    "  -h, --help   show this help\n"
    "\n"
    "Exit status: 0 all files well-formed, 1 any file bad or unreadable, 2 bad usage.\n";

int runCheck(Arguments& arguments) {
    std::vector<std::string> files;
    std::string entities;
    while (arguments.next()) {
        if (!arguments.isOption()) {
            files.push_back(arguments.positional());
        } else if (arguments.option() == "--entities") {
            // Applies to every file, including those named before the option, because no file is
            // opened until the arguments are used up.
            entities = entitiesSetting(arguments.value());
        } else if (arguments.option() == "-h" || arguments.option() == "--help") {
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else {
            throw UsageError("unknown option " + arguments.option());
        }
    }
    if (files.empty())
        throw UsageError("check needs at least one file (or - for standard input)");

    int status = kExitOk;
    for (const std::string& file : files) {
        // Inside the loop, so that an input that cannot be opened costs only its own line.
        try {
            const Input input = openInput(file);
            // Called for each input anew, since the default differs between a named file and
            // standard input.
            useEntities(entities, input);
            const ParseProblem problem = findFirstProblem(input);
            if (problem.found) {
                std::printf("%s\n", describeProblem(input, problem).c_str());
                // One line "FILE: entity ..." for each entity that was not read.
                std::string unread = unreadEntities(input);
                // Pushes out the problem line before anything goes to standard error, which keeps
                // the two in order when both reach the same terminal.
                std::fflush(stdout);
                // Puts the label behind each line break: "\nentity x" becomes "\nFILE: entity x".
                // at moves past the break just handled, or the search would find it again.
                for (std::size_t at = 0; (at = unread.find('\n', at)) != std::string::npos;)
                    unread.replace(at++, 1, "\n" + input.label + ": ");
                // The text begins with a line break, which the + 1 skips.
                if (!unread.empty())
                    std::fprintf(stderr, "%s\n", unread.c_str() + 1);
                status = kExitBadInput;
            }
        } catch (const InputError& error) {
            std::printf("%s\n", error.what());
            status = kExitBadInput;
        }
    }
    return status;
}

}  // namespace

const Command kCheckCommand = {"check", "check that files are well-formed XML", kHelp, runCheck};

}  // namespace Tessel::Tool

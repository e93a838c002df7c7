// tools/Commands.h
#pragma once

#include "ToolSupport.h"

namespace Tessel::Tool {

// A subcommand: its name, one line for the overview, its full help, and its body, which
// returns the exit status and throws UsageError or InputError for what it cannot do.
struct Command {
    const char* name;
    const char* summary;
    const char* help;
    int (*run)(Arguments& arguments);
};

extern const Command kFormatCommand;
extern const Command kCheckCommand;
extern const Command kEventsCommand;
extern const Command kTreeCommand;
extern const Command kCanonCommand;
extern const Command kSelectCommand;

// The name-pool size the loading commands give the library unless --name-pool says otherwise:
// the pool is allocated whole, and this many distinct names cover ordinary documents.
constexpr int kDefaultNamePool = 65536;

}  // namespace Tessel::Tool

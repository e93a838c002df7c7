// tools/main.cpp
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Commands.h"
#include "ToolSupport.h"

using namespace Tessel::Tool;

namespace {

const Command* const kCommands[] = {&kFormatCommand, &kCheckCommand, &kEventsCommand,
                                    &kTreeCommand, &kCanonCommand,
                                    &kSelectCommand};

void printOverview(std::FILE* out) {
    std::fputs("Usage: tesselxml COMMAND [OPTIONS] ARGS...\n"
               "       tesselxml --version\n"
               "\n"
               "Commands:\n",
               out);
    for (const Command* command : kCommands)
        std::fprintf(out, "  %-8s %s\n", command->name, command->summary);
    std::fputs("\n"
               "FILE may be - for standard input. 'tesselxml COMMAND --help' tells more.\n",
               out);
}

const Command* findCommand(const std::string& name) {
    for (const Command* command : kCommands)
        if (name == command->name)
            return command;
    return nullptr;
}

int finish(int status) {
    // A full disk or a closed pipe shows only when the buffered output goes.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("tesselxml: cannot write standard output\n", stderr);
        return kExitBadInput;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printOverview(stderr);
        return kExitUsage;
    }
    const std::string first = argv[1];
    if (first == "--version") {
        std::printf("tesselxml %s\n", TESSEL_VERSION);
        return finish(kExitOk);
    }
    if (first == "-h" || first == "--help") {
        printOverview(stdout);
        return finish(kExitOk);
    }
    if (first == "help") {
        const Command* command = argc > 2 ? findCommand(argv[2]) : nullptr;
        if (argc > 2 && command == nullptr) {
            std::fprintf(stderr, "tesselxml: unknown command '%s'\n", argv[2]);
            return kExitUsage;
        }
        if (command != nullptr)
            std::fputs(command->help, stdout);
        else
            printOverview(stdout);
        return finish(kExitOk);
    }
    const Command* command = findCommand(first);
    if (command == nullptr) {
        std::fprintf(stderr, "tesselxml: unknown command '%s'; try 'tesselxml --help'\n",
                     first.c_str());
        return kExitUsage;
    }

    Arguments arguments(std::vector<std::string>(argv + 2, argv + argc));
    try {
        return finish(command->run(arguments));
    } catch (const UsageError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "tesselxml %s: %s\ntry 'tesselxml %s --help'\n", command->name,
                     error.what(), command->name);
        return kExitUsage;
    } catch (const InputError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "tesselxml %s: %s\n", command->name, error.what());
        return kExitBadInput;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "tesselxml %s: %s\n", command->name, error.what());
        return kExitBadInput;
    }
}

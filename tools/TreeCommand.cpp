// tools/TreeCommand.cpp
#include <cstdint>
#include <cstdio>
#include <string>

#include "Commands.h"
#include "Loading.h"
#include "ToolText.h"
#include "tesselxml.h"

namespace Tessel::Tool {

namespace {

const char kHelp[] =
    "Usage: tesselxml tree [--width N] [--entities all|local|none] [--name-pool N] FILE|-\n"
    "\n"
    "Loads the document and prints an outline of its tree, two blanks of indent per level:\n"
    "one line per node with its type, its name (unless the type fixes it, as for text) and\n"
    "its value, quoted and shortened. Attributes follow their element, one level deeper.\n"
    "Past 32 levels the indent stays at 64 blanks and the line starts with its level, as\n"
    "\"[33] element x\", so the outline of a deep document stays as long as the document.\n"
    "\n"
    "Options:\n"
    "  --width N       show at most N bytes of each value (default 40)\n"
    "  --entities all|local|none\n"
    "                  which external entities the load may read (default: local for a\n"
    "                  named file, none for standard input, unless TESSELXML_EXTERNAL_ENTITIES\n"
    "                  is set); see 'tesselxml help format'\n"
    "  --name-pool N   room for N distinct element and attribute names (default 65536)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit status: 0 printed, 1 unreadable or malformed input, 2 bad usage.\n";

constexpr int kDeepestIndent = 32;

const char* typeName(std::uint32_t type) {
    static const char* const kNames[] = {
        "node",    "element",          "attribute", "text",
        "cdata",   "entity-reference", "entity",    "processing-instruction",
        "comment", "document",         "doctype",   "fragment",
        "notation"};
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "node";
}

bool hasValue(std::uint32_t type) {
    switch (type) {
    case 2:  // attribute
    case 3:  // text
    case 4:  // CDATA section
    case 7:  // processing instruction
    case 8:  // comment
        return true;
    default:
        return false;
    }
}

std::string text(const char* value) { return value != nullptr ? value : ""; }

void printNode(void* node, int depth, std::size_t width) {
    const std::uint32_t type = getNodeType(node);
    // Past kDeepestIndent the depth is shown as a number, so that a deep document prints
    // lines of bounded length rather than ones that grow with it.
    std::string line(static_cast<std::size_t>(depth < kDeepestIndent ? depth : kDeepestIndent) * 2,
                     ' ');
    if (depth > kDeepestIndent)
        line += "[" + std::to_string(depth) + "] ";
    line += typeName(type);
    const std::string name = text(getNodeName(node));
    if (!name.empty() && name[0] != '#') {
        line += ' ';
        line += name;
    }
    if (hasValue(type)) {
        line += ' ';
        line += quoted(shortened(text(getNodeValue(node)), width));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

void printAttributes(void* element, int depth, std::size_t width) {
    void* map = getAttributes(element);
    if (map == nullptr)
        return;
    const Reference held(map);
    const int count = getLength3(map);
    for (int i = 0; i < count; ++i)
        printNode(item2(map, i), depth, width);
}

// Iterative, so a deeply nested document cannot exhaust the stack.
void printTree(void* document, std::size_t width) {
    void* node = document;
    int depth = 0;
    while (true) {
        printNode(node, depth, width);
        if (getNodeType(node) == 1)
            printAttributes(node, depth + 1, width);
        if (void* child = getFirstChild(node)) {
            node = child;
            ++depth;
            continue;
        }
        while (node != document && getNextSibling(node) == nullptr) {
            node = getParentNode(node);
            --depth;
        }
        if (node == document)
            return;
        node = getNextSibling(node);
    }
}

int runTree(Arguments& arguments) {
    std::string file;
    bool haveInput = false;
    std::size_t width = 40;
    int namePool = kDefaultNamePool;
    std::string entities;
    while (arguments.next()) {
        if (!arguments.isOption()) {
            takeOneInput("tree", arguments, file, haveInput);
        } else if (arguments.option() == "-h" || arguments.option() == "--help") {
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else if (arguments.option() == "--width") {
            width = static_cast<std::size_t>(positiveCount("--width", arguments.value()));
        } else if (arguments.option() == "--name-pool") {
            namePool = positiveCount("--name-pool", arguments.value());
        } else if (arguments.option() == "--entities") {
            entities = entitiesSetting(arguments.value());
        } else {
            throw UsageError("unknown option " + arguments.option());
        }
    }
    if (!haveInput)
        throw UsageError("tree needs an input file (or - for standard input)");

    const Input input = openInput(file);
    useEntities(entities, input);
    const Reference document(loadDocument(input, namePool));
    printTree(document.get(), width);
    return kExitOk;
}

}  // namespace

const Command kTreeCommand = {"tree", "print an indented outline of the loaded tree", kHelp,
                              runTree};

}  // namespace Tessel::Tool

// bench/Breakdown.h
#pragma once

#include <string>

namespace Tessel::Bench {

// One pass of the library's own SAX2 reader over the text, configured as the loader configures
// it (namespaces and prefixes on), with handlers that do nothing: the cost of the parsing layer
// between expat and the tree builder.
void readWithEmptyHandlers(const std::string& text);

}  // namespace Tessel::Bench

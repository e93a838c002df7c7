// bench/Inputs.h
#pragma once

#include <cstddef>
#include <string>

namespace Tessel::Bench {

// Inputs made the same way on every run: a generator with a fixed start, no clock, no files.
// scale multiplies every size, so a quick run keeps the shapes of the real one.

// 100,000 <record> elements of about 200 bytes each (some 20 MB at scale 1), the shape of an
// export from a database: short attributes, short fields, numbers.
std::string recordsDocument(double scale);
constexpr std::size_t kRecordCount = 100000;

// Long paragraphs with character and entity references and CDATA sections (about 10 MB).
std::string textDocument(double scale);

// Elements and attributes in three namespaces with prefixes and a default namespace (10 MB).
std::string namespacedDocument(double scale);

// One element with 1,000,000 empty children.
std::string wideDocument(double scale);
constexpr std::size_t kWideChildren = 1000000;

// Map data: <node> elements of 8 to 10 short attributes, some with <tag k= v=/> children, then
// ways that list node references (about 40 MB at scale 1).
std::string mapDocument(double scale);

// A drawing program's SVG (about 8 MB): groups of paths whose path data and style attributes run
// to hundreds of bytes each, with the editor's own namespaces and metadata.
std::string svgDocument(double scale);

// A 2 KB document of a few dozen elements, a settings or message file; loaded many times over.
std::string smallDocument(double scale);
constexpr std::size_t kSmallCopies = 300;

// How many of something a scaled run makes: at least one.
std::size_t scaled(std::size_t count, double scale);

}  // namespace Tessel::Bench

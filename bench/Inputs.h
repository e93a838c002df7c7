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

// How many of something a scaled run makes: at least one.
std::size_t scaled(std::size_t count, double scale);

}  // namespace Tessel::Bench

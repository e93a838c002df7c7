// tools/ToolText.h
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Tessel::Tool {

// The text between double quotes, with backslash escapes for the quote, the backslash and every
// control byte, so that any value stays on one line. Bytes from 0x80 up pass unchanged: the
// library hands out UTF-8 and a terminal shows it.
std::string quoted(const std::string& text);

// At most maxBytes bytes of text, cut before a UTF-8 sequence rather than inside it, with "..."
// appended when anything was cut.
std::string shortened(const std::string& text, std::size_t maxBytes);

// An external general entity a document type declaration declares: the loader may read it.
struct ExternalEntity {
    std::string name;
    std::string publicId;
    std::string systemId;
};

// The document type declaration of a document, found in its text by a scan of the prolog
// (the loaded tree keeps none of it).
struct Doctype {
    bool found = false;
    std::string text;  // "<!DOCTYPE ...>" as the document has it, in UTF-8 with LF line ends
    std::vector<ExternalEntity> entities;
    // The loader also hands the comments and processing instructions of the internal subset
    // to the tree, as children of the document after those of the prolog that come first.
    std::size_t markupBefore = 0;           // comments and instructions before the declaration
    std::vector<std::string> subsetMarkup;  // "<!--text-->" or "<?target data?>", in order
};

// Scans the start of a document in UTF-8, UTF-16 (with or without a byte order mark) or
// ISO-8859-1 (as its declaration names it). Sets complete to false when the text ends before
// the scan could tell, so the caller can give more of it.
Doctype findDoctype(const std::string& head, bool atEnd, bool& complete);

// UTF-8 text in an encoding the writer writes: "UTF-16" as big-endian units, "ISO-8859-1"
// with "?" for what it cannot hold (as the writer does), anything else unchanged.
std::string encodedFor(const std::string& encoding, const std::string& utf8);

}  // namespace Tessel::Tool

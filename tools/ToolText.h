// tools/ToolText.h
#pragma once

#include <cstddef>
#include <string>

namespace Tessel::Tool {

// The text between double quotes, with backslash escapes for the quote, the backslash and every
// control byte, so that any value stays on one line. Bytes from 0x80 up pass unchanged: the
// library hands out UTF-8 and a terminal shows it.
std::string quoted(const std::string& text);

// At most maxBytes bytes of text, cut before a UTF-8 sequence rather than inside it, with "..."
// appended when anything was cut.
std::string shortened(const std::string& text, std::size_t maxBytes);

}  // namespace Tessel::Tool

// export/DOMWriter.h
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "dom/HandleTarget.h"

namespace Tessel::XML {

class Node;

// The writer settings object the host keeps between writes. Each write makes its own event
// source and XML writer, so nothing but these settings outlives a write. Not a DOMObject: it has
// no reference count and is destroyed by its owner.
class DOMWriter : public HandleTarget {
public:
    DOMWriter();
    DOMWriter(const DOMWriter&) = delete;
    DOMWriter& operator=(const DOMWriter&) = delete;
    ~DOMWriter() override;

    // Whether pointer is a writer that is still alive; handles are checked against it before use.
    static bool isLive(const void* pointer) noexcept;

    // Bit 2: no XML declaration and no DOCTYPE line; bit 4: indent. Other bits have no effect.
    void setFormat(std::uint16_t format) noexcept { m_format = format; }
    // One of "", "CR", "LF", "CR-LF" (empty: the writer's default, CR LF). Throws
    // DOMException(SYNTAX_ERR) for any other name and keeps the old one.
    void setNewLine(const std::string& name);
    // Written into the declaration; "UTF-8", "UTF-16" and "ISO-8859-1", in any case, also choose
    // the output encoding, the empty name writes UTF-8 and any other name ASCII alone. The
    // ISO-8859-1 flag keeps its value.
    void setEncoding(const std::string& name) { m_encoding = name; }
    void setEncoding(const std::string& name, bool treeIsISO88591);

    // A whole document gets the declaration and DOCTYPE line its settings ask for; any other
    // node is written as a fragment. Throws whatever the writer or the replay raises.
    void write(std::ostream& output, Node* node) const;
    // Appends the text to text, whose room is used first: a caller that writes again and again
    // into the same string grows it, and faults its pages in, only once.
    void writeToString(Node* node, std::string& text) const;
    // The file is created or emptied first. Throws CXMLException(0x441B) with the file name as
    // detail when it cannot be opened; output written before a later error stays in the file.
    void writeToFile(const std::string& fileName, Node* node) const;

private:
    std::string m_encoding;
    std::uint16_t m_format = 1;
    std::string m_newLine;
    bool m_treeIsISO88591 = false;
};

}  // namespace Tessel::XML

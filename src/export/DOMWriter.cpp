// export/DOMWriter.cpp
#include "export/DOMWriter.h"

#include <fstream>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <unordered_set>

#include "builder/CSAXDOMParser.h"
#include "dom/CXMLException.h"
#include "dom/Document.h"
#include "dom/DocumentType.h"
#include "sax/SAXIdentifiers.h"
#include "writer/CXMLWriter2.h"

namespace Tessel::XML {

namespace {

constexpr std::uint16_t kNoDeclaration = 2;
constexpr std::uint16_t kIndent = 4;

// Every writer the library has made and not yet destroyed. Locked: threads that each keep
// their own documents make and destroy writers at the same time. Never destroyed, so a writer
// that outlives main still finds it.
struct WriterRegistry {
    std::mutex lock;
    std::unordered_set<const void*> writers;
};

WriterRegistry& liveWriters() {
    static WriterRegistry* const registry = new WriterRegistry;
    return *registry;
}

// Collects a stream's output straight in the caller's string: a string stream would copy it
// again at the end.
class StringOutput : public std::streambuf {
public:
    explicit StringOutput(std::string& text) : text(text) {}
    std::string& text;

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        text.append(data, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
};

}  // namespace

DOMWriter::DOMWriter() : HandleTarget(kWriterHandle) {
    WriterRegistry& registry = liveWriters();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.writers.insert(this);
}

DOMWriter::~DOMWriter() {
    WriterRegistry& registry = liveWriters();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.writers.erase(this);
}

bool DOMWriter::isLive(const void* pointer) noexcept {
    if (pointer == nullptr)
        return false;
    WriterRegistry& registry = liveWriters();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return !registry.writers.empty() && registry.writers.find(pointer) != registry.writers.end();
}

void DOMWriter::setNewLine(const std::string& name) {
    if (name != "" && name != "CR" && name != "LF" && name != "CR-LF")
        throw DOMException(SYNTAX_ERR);
    m_newLine = name;
}

void DOMWriter::setEncoding(const std::string& name, bool treeIsISO88591) {
    m_encoding = name;
    m_treeIsISO88591 = treeIsISO88591;
}

void DOMWriter::write(std::ostream& output, Node* node) const {
    CSAXDOMParser source;
    CXMLWriter2 writer(output, m_encoding, (m_format & kNoDeclaration) == 0, m_encoding == "UTF-16",
                       m_treeIsISO88591);
    writer.setIndent((m_format & kIndent) != 0);
    if (m_newLine == "CR")
        writer.setNewLine(CXMLWriter2::NEWLINE_CR);
    else if (m_newLine == "LF")
        writer.setNewLine(CXMLWriter2::NEWLINE_LF);
    else if (m_newLine == "CR-LF")
        writer.setNewLine(CXMLWriter2::NEWLINE_CRLF);

    source.setContentHandler(&writer);
    source.setProperty(SAXIdentifiers::kLexicalHandler,
                       static_cast<void*>(static_cast<CLexicalHandler*>(&writer)));
    if (node != nullptr && node->getNodeType() == DOCUMENT_NODE) {
        const DocumentType* doctype = static_cast<Document*>(node)->getDoctype();
        if (doctype != nullptr)
            writer.setDoctype(doctype->getName(), doctype->getSystemId());
        source.parseNode(node);
    } else {
        writer.StartFragment();
        source.parseNode(node);
        writer.EndFragment();
    }
    writer.flush();
}

void DOMWriter::writeToString(Node* node, std::string& text) const {
    StringOutput buffer(text);
    std::ostream output(&buffer);
    write(output, node);
}

void DOMWriter::writeToFile(const std::string& fileName, Node* node) const {
    std::ofstream output(fileName, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!output.good())
        throw CXMLException(XML_ERR_BAD_SYSTEM_ID, fileName);
    write(output, node);
    // The last buffered bytes reach the file only here; losing them is a failed write.
    output.close();
    if (output.fail())
        throw CXMLException(XML_ERR_IO, fileName);
}

}  // namespace Tessel::XML

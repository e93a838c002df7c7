// export/DOMWriter.cpp
#include "export/DOMWriter.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "builder/TreeWalk.h"
#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/CharacterData.h"
#include "dom/Document.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/HandleTarget.h"
#include "dom/NamePool.h"
#include "writer/CXMLWriter2.h"
#include "writer/Transcoders.h"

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

// An element's attributes as the writer reads them: straight from the attribute nodes.
class AttributeNodes final : public CXMLWriter2::AttributeList {
public:
    explicit AttributeNodes(const std::vector<const Attr*>& nodes) : m_nodes(nodes) {}
    int count() const override { return static_cast<int>(m_nodes.size()); }
    const std::string& uri(int index) const override { return name(index).namespaceURI; }
    const std::string& localName(int index) const override { return name(index).localName; }
    const std::string& qName(int index) const override { return name(index).qualifiedName; }
    const std::string& value(int index) const override {
        return m_nodes[static_cast<std::size_t>(index)]->getNodeValue();
    }

private:
    const NameEntry& name(int index) const {
        return *m_nodes[static_cast<std::size_t>(index)]->getNameEntry();
    }
    const std::vector<const Attr*>& m_nodes;
};

// The value of element's xmlns attribute for prefix ("xmlns" itself: the default namespace),
// or null when it has none.
const std::string* declaringAttribute(const Element& element, const std::string& prefix) {
    for (const Attr* attribute = element.firstAttribute(); attribute != nullptr;
         attribute = static_cast<const Attr*>(attribute->nextLink())) {
        const std::string_view name(attribute->getNameEntry()->qualifiedName);
        if (name.compare(0, 5, "xmlns") != 0)
            continue;
        if (prefix.empty() ? name.size() == 5
                           : name.size() == 6 + prefix.size() && name[5] == ':' &&
                                 name.compare(6, std::string_view::npos, prefix) == 0)
            return &attribute->getNodeValue();
    }
    return nullptr;
}

// Puts back the declarations element was loaded with, as prefix mappings ahead of its start
// tag, and returns how many it made. An xmlns attribute for the same prefix, which the host can
// see and change, is written instead, unless the writer would leave it out: a prefix bound to
// nothing, or one that contradicts the element's own name, which gives way to the name's
// namespace as the kept declaration does, in its place.
std::size_t putBackDeclarations(CXMLWriter2& writer, const Element& element,
                                const std::vector<NamespaceDeclaration>& kept) {
    const NameEntry* name = element.getNameEntry();
    const bool namespaced = !name->localName.empty();
    const std::string& qName = name->qualifiedName;
    const std::size_t colon = qName.find(':');
    const std::string_view ownPrefix =
        colon == std::string::npos ? std::string_view() : std::string_view(qName).substr(0, colon);
    std::size_t made = 0;
    for (const NamespaceDeclaration& declaration : kept) {
        const bool own = namespaced && declaration.prefix == ownPrefix;
        const std::string* host = element.firstAttribute() != nullptr
                                      ? declaringAttribute(element, declaration.prefix)
                                      : nullptr;
        if (host != nullptr && (declaration.prefix.empty() || !host->empty()) &&
            (!own || *host == name->namespaceURI))
            continue;
        writer.startPrefixMapping(declaration.prefix,
                                  own ? name->namespaceURI : declaration.uri);
        ++made;
    }
    return made;
}

// Writes the subtree rooted at node: elements with their attributes, text, CDATA sections,
// processing instructions and comments; a document also opens and closes the document.
// Attributes, entity references, document types and notations write nothing of their own.
// Names are read from each element's name entry, which outlives the write.
void writeTree(CXMLWriter2& writer, Node* node) {
    std::vector<const Attr*> attributeNodes;  // of the element being written, for its capacity
    const AttributeNodes attributes(attributeNodes);
    // How many prefix mappings each open element with kept declarations made, innermost last.
    std::vector<std::size_t> mappings;
    const auto endMappings = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            writer.endPrefixMapping(std::string());
    };
    // Only elements are of the element kind, told by a bit rather than a virtual call; their
    // attributes are chained in order.
    const auto isElement = [](const Node* n) { return (n->handleKinds() & kElementHandle) != 0; };
    const auto enter = [&](Node* n) {
        if (isElement(n)) {
            const Element* element = static_cast<const Element*>(n);
            const NameEntry* name = element->getNameEntry();
            const bool empty = element->firstLink() == nullptr;
            const std::vector<NamespaceDeclaration>* kept = element->keptDeclarations();
            std::size_t made = 0;
            if (kept != nullptr) {
                made = putBackDeclarations(writer, *element, *kept);
                if (!empty)
                    mappings.push_back(made);
            }
            if (element->firstAttribute() == nullptr) {
                if (empty)
                    writer.emptyElementInPlace(name->namespaceURI, name->localName,
                                               name->qualifiedName);
                else
                    writer.startElementInPlace(name->namespaceURI, name->localName,
                                               name->qualifiedName);
                endMappings(empty ? made : 0);
                return !empty;
            }
            attributeNodes.clear();
            for (const Attr* attribute = element->firstAttribute(); attribute != nullptr;
                 attribute = static_cast<const Attr*>(attribute->nextLink()))
                attributeNodes.push_back(attribute);
            if (empty)
                writer.emptyElementInPlace(name->namespaceURI, name->localName,
                                           name->qualifiedName, attributes);
            else
                writer.startElementInPlace(name->namespaceURI, name->localName,
                                           name->qualifiedName, attributes);
            endMappings(empty ? made : 0);
            return !empty;
        }
        switch (n->getNodeType()) {
        case TEXT_NODE:
            deliverText(textOf(n), [&](const char* data, int length) {
                writer.characters(data, 0, length);
            });
            return false;
        case CDATA_SECTION_NODE:
            writer.startCDATA();
            deliverText(textOf(n), [&](const char* data, int length) {
                writer.characters(data, 0, length);
            });
            writer.endCDATA();
            return false;
        case PROCESSING_INSTRUCTION_NODE:
            writer.processingInstruction(n->getNodeName(), n->getNodeValue());
            return false;
        case COMMENT_NODE: {
            const std::string_view text = textOf(n);
            writer.comment(text.data(), 0, static_cast<int>(text.size()));
            return false;
        }
        case DOCUMENT_NODE:
            writer.startDocument();
            return true;
        case DOCUMENT_FRAGMENT_NODE:
            return true;
        default:
            return false;
        }
    };
    const auto leave = [&](Node* n) {
        if (isElement(n)) {
            const Element* element = static_cast<const Element*>(n);
            const NameEntry* name = element->getNameEntry();
            writer.endElement(name->namespaceURI, name->localName, name->qualifiedName);
            if (element->keptDeclarations() != nullptr) {
                endMappings(mappings.back());
                mappings.pop_back();
            }
        } else if (n->getNodeType() == DOCUMENT_NODE) {
            writer.endDocument();
        }
    };
    walkTree(node, enter, leave);
}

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
    CXMLWriter2 writer(output, m_encoding, (m_format & kNoDeclaration) == 0,
                       outputEncodingOf(m_encoding) == OutputEncoding::UTF16, m_treeIsISO88591);
    writer.setIndent((m_format & kIndent) != 0);
    if (m_newLine == "CR")
        writer.setNewLine(CXMLWriter2::NEWLINE_CR);
    else if (m_newLine == "LF")
        writer.setNewLine(CXMLWriter2::NEWLINE_LF);
    else if (m_newLine == "CR-LF")
        writer.setNewLine(CXMLWriter2::NEWLINE_CRLF);

    if (node != nullptr && node->getNodeType() == DOCUMENT_NODE) {
        const DocumentType* doctype = static_cast<Document*>(node)->getDoctype();
        if (doctype != nullptr)
            writer.setDoctype(doctype->getName(), doctype->getSystemId());
        writeTree(writer, node);
    } else {
        writer.StartFragment();
        if (node != nullptr)
            writeTree(writer, node);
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

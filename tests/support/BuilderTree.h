// support/BuilderTree.h
#pragma once

#include <sstream>
#include <string>

#include "builder/DOMBuilder.h"
#include "dom/Attr.h"
#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/Node.h"
#include "dom/Notation.h"
#include "sax/CInputSource.h"

namespace Tessel::XML::testing {

// Releases a document when the test ends, whatever it asserted.
struct DocumentHolder {
    Document* document = nullptr;
    DocumentHolder() = default;
    explicit DocumentHolder(Document* d) : document(d) {}
    DocumentHolder(const DocumentHolder&) = delete;
    DocumentHolder& operator=(const DocumentHolder&) = delete;
    ~DocumentHolder() {
        if (document != nullptr)
            document->release();
    }
    Document* operator->() const { return document; }
};

// Parses xml held in memory, as the loading of text does.
inline Document* buildFromText(DOMBuilder& builder, const std::string& xml,
                               int namePoolSize = 101) {
    std::istringstream stream(xml);
    CInputSource source(&stream);
    return builder.parse(source, namePoolSize);
}

// A compact picture of a subtree for whole-string comparisons: an element is its qualified
// name, its attributes in brackets (an unspecified one marked '?') and its children in
// parentheses; text is quoted; the other kinds print in their markup form. Meant for the small
// trees of tests: it recurses.
inline std::string picture(const Node* node);

inline std::string pictureOfChildren(const Node* node) {
    if (node->getFirstChild() == nullptr)
        return std::string();
    std::string out = "(";
    for (const Node* child = node->getFirstChild(); child != nullptr;
         child = child->getNextSibling()) {
        if (child != node->getFirstChild())
            out += " ";
        out += picture(child);
    }
    return out + ")";
}

inline std::string picture(const Node* node) {
    switch (node->getNodeType()) {
    case ELEMENT_NODE: {
        const auto* element = static_cast<const Element*>(node);
        std::string out = element->getNodeName();
        if (element->firstAttribute() != nullptr) {
            const char* separator = "[";
            for (const Node* a = element->firstAttribute(); a != nullptr; a = a->getNextSibling()) {
                const auto* attribute = static_cast<const Attr*>(a);
                out += separator + attribute->getName() + (attribute->getSpecified() ? "" : "?") +
                       "=" + attribute->getValue();
                separator = " ";
            }
            out += "]";
        }
        return out + pictureOfChildren(node);
    }
    case DOCUMENT_NODE:
    case DOCUMENT_FRAGMENT_NODE:
        return node->getNodeName() + pictureOfChildren(node);
    case TEXT_NODE:
        return "\"" + node->getNodeValue() + "\"";
    case CDATA_SECTION_NODE:
        return "<![CDATA[" + node->getNodeValue() + "]]>";
    case COMMENT_NODE:
        return "<!--" + node->getNodeValue() + "-->";
    case PROCESSING_INSTRUCTION_NODE:
        return "<?" + node->getNodeName() + " " + node->getNodeValue() + "?>";
    case NOTATION_NODE: {
        const auto* notation = static_cast<const Notation*>(node);
        return "<!NOTATION " + notation->getNodeName() + " '" + notation->getPublicId() + "' '" +
               notation->getSystemId() + "'>";
    }
    default:
        return "#" + std::to_string(node->getNodeType());
    }
}

}  // namespace Tessel::XML::testing

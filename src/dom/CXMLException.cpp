// dom/CXMLException.cpp
#include "dom/CXMLException.h"

#include <utility>

namespace Tessel::XML {

namespace {

// Every message the library spells, indexed by the low byte of a code.
const char* const kMessages[kMessageCount] = {
    "XML exception",
    "No memory",
    "XML not well-formed",
    "No element found",
    "Invalid XML token",
    "Unclosed XML token",
    "Partial XML character",
    "Mismatched XML tag",
    "Duplicate XML attribute",
    "Junk after XML document element",
    "Illegal XML parameter entity reference",
    "Undefined XML entity",
    "Recursive XML entity reference",
    "Asynchronous XML entity",
    "Reference to invalid XML character number",
    "Reference to XML binary entity",
    "Reference to external XML entity in attribute",
    "XML processing instruction not at start of external entity",
    "Unknown XML encoding",
    "Encoding specified in XML declaration is incorrect",
    "Unclosed XML CDATA section",
    "Error in processing external entity reference",
    "XML document is not standalone",
    "SAX exception",
    "SAX Option is not supported",
    "SAX Option is not recognized",
    "XML Parse exception",
    "Bad XML system ID",
    "Bad XML input source",
    "Name pool is full",
    "DOM exception",
    "DOM index out of range",
    "DOM string too large",
    "DOM node does not belong here",
    "DOM node used in wrong document",
    "Invalid character",
    "DOM node does not support data",
    "No modification to DOM allowed",
    "DOM Node not found",
    "DOM Object type not supported",
    "DOM Attribute is already in use",
    "DOM Invalid state",
    "DOM Syntax error",
    "DOM Invalid modification",
    "DOM Namespace error",
    "DOM Invalid access",
    "XML input/output error",
    "XML error",
};

}  // namespace

// Turns numeric codes into message text and builds the exception classes on top of it. An
// exception keeps its code and an optional detail; DOM and event exceptions first shift their
// small codes into the shared numbering, and what() looks the text up when asked. The lookup uses
// the low byte alone: 0x4407 gives entry 7, the mismatched tag.
const char* messageForCode(int code) noexcept {
    // Negative codes also land in 0 to 255: -1 becomes 255, which is past the table and falls back
    // to entry 0.
    unsigned index = static_cast<unsigned>(code) & 0xFFu;
    if (index >= static_cast<unsigned>(kMessageCount))
        index = 0;
    return kMessages[index];
}

CXMLException::CXMLException(int code) : m_code(code) {}

CXMLException::CXMLException(int code, std::string detail)
    : m_code(code), m_detail(std::move(detail)) {}

// Joining the detail here would need an allocation, which could throw inside a noexcept function.
const char* CXMLException::what() const noexcept { return messageForCode(m_code); }

std::string CXMLException::getFullMessage() const {
    std::string message = what();
    if (!m_detail.empty()) {
        message += ": ";
        message += m_detail;
    }
    return message;
}

// For example, HIERARCHY_REQUEST_ERR is 3 and becomes 0x4421, entry 33, "DOM node does not belong
// here". The highest plain code, 15, becomes 0x442D, entry 45.
DOMException::DOMException(int domCode)
    : CXMLException(domCode < 16 ? 0x441E + domCode : domCode) {}

EventException::EventException(int eventCode)
    : CXMLException(eventCode < 1 ? 0x442E + eventCode : eventCode) {}

// The identifier appears only through getDetail and getFullMessage; what() names just the kind of
// error.
CSAXNotSupportedException::CSAXNotSupportedException(std::string identifier)
    : CSAXException(SAX_ERR_NOT_SUPPORTED, std::move(identifier)) {}

CSAXNotRecognizedException::CSAXNotRecognizedException(std::string identifier)
    : CSAXException(SAX_ERR_NOT_RECOGNIZED, std::move(identifier)) {}

CSAXParseException::CSAXParseException(std::string message, std::string publicId,
                                       std::string systemId, int lineNumber, int columnNumber,
                                       const CXMLException& cause)
    : CSAXException(cause), m_publicId(std::move(publicId)), m_systemId(std::move(systemId)),
      m_lineNumber(lineNumber), m_columnNumber(columnNumber) {
    // Must follow the base copy, which brought the cause's own detail along. An empty message
    // clears that detail too, while what() still gives the cause's table text.
    setDetail(std::move(message));
}

CSAXParseException::~CSAXParseException() = default;

}  // namespace Tessel::XML

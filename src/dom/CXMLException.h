// dom/CXMLException.h
#pragma once

#include <exception>
#include <string>

namespace Tessel::XML {

// The one numbering of every error the library raises: 0x4400 plus an index into the shared
// table of 48 messages. Indexes 1 to 22 equal expat's error numbers.
constexpr int kErrorBase = 0x4400;
constexpr int kMessageCount = 48;

// Codes by name, for the places that raise them.
enum ErrorCode : int {
    XML_ERR_NO_MEMORY = 0x4401,
    XML_ERR_NOT_WELL_FORMED = 0x4402,
    XML_ERR_INVALID_TOKEN = 0x4404,
    XML_ERR_TAG_MISMATCH = 0x4407,
    SAX_ERR_NOT_SUPPORTED = 0x4418,
    SAX_ERR_NOT_RECOGNIZED = 0x4419,
    XML_ERR_BAD_SYSTEM_ID = 0x441B,
    XML_ERR_BAD_INPUT_SOURCE = 0x441C,
    XML_ERR_NAME_POOL_FULL = 0x441D,
    XML_ERR_IO = 0x442E,
    XML_ERR_GENERAL = 0x442F,
};

// Returns the table text for the low byte of code; "XML exception" when it is 48 or more.
// Static text, never freed.
const char* messageForCode(int code) noexcept;

class CXMLException : public std::exception {
public:
    explicit CXMLException(int code);
    CXMLException(int code, std::string detail);
    CXMLException(const CXMLException&) = default;
    CXMLException& operator=(const CXMLException&) = default;

    // The table text alone; the detail is never part of it.
    const char* what() const noexcept override;
    int getCode() const noexcept { return m_code; }
    const std::string& getDetail() const noexcept { return m_detail; }
    // The table text, then ": " and the detail when there is one. A new string.
    std::string getFullMessage() const;

protected:
    void setDetail(std::string detail) { m_detail = std::move(detail); }

private:
    int m_code;
    std::string m_detail;
};

// DOM Level 2 codes.
enum DOMExceptionCode : int {
    INDEX_SIZE_ERR = 1,
    DOMSTRING_SIZE_ERR = 2,
    HIERARCHY_REQUEST_ERR = 3,
    WRONG_DOCUMENT_ERR = 4,
    INVALID_CHARACTER_ERR = 5,
    NO_DATA_ALLOWED_ERR = 6,
    NO_MODIFICATION_ALLOWED_ERR = 7,
    NOT_FOUND_ERR = 8,
    NOT_SUPPORTED_ERR = 9,
    INUSE_ATTRIBUTE_ERR = 10,
    INVALID_STATE_ERR = 11,
    SYNTAX_ERR = 12,
    INVALID_MODIFICATION_ERR = 13,
    NAMESPACE_ERR = 14,
    INVALID_ACCESS_ERR = 15,
};

// A plain DOM code below 16 maps to 0x441E + code; anything else (a complete 0x44xx code) is
// stored unchanged.
class DOMException : public CXMLException {
public:
    explicit DOMException(int domCode);
    DOMException(const DOMException&) = default;
};

enum EventExceptionCode : int { UNSPECIFIED_EVENT_TYPE_ERR = 0 };

// An event code below 1 maps to 0x442E + code; anything else is stored unchanged.
class EventException : public CXMLException {
public:
    explicit EventException(int eventCode);
    EventException(const EventException&) = default;
};

class CSAXException : public CXMLException {
public:
    explicit CSAXException(const CXMLException& other) : CXMLException(other) {}
    CSAXException(const CSAXException&) = default;

protected:
    CSAXException(int code, std::string detail) : CXMLException(code, std::move(detail)) {}
};

// Detail: the feature or property identifier.
class CSAXNotSupportedException : public CSAXException {
public:
    explicit CSAXNotSupportedException(std::string identifier);
    CSAXNotSupportedException(const CSAXNotSupportedException&) = default;
};

// Detail: the feature or property identifier.
class CSAXNotRecognizedException : public CSAXException {
public:
    explicit CSAXNotRecognizedException(std::string identifier);
    CSAXNotRecognizedException(const CSAXNotRecognizedException&) = default;
};

// Code from the cause; detail replaced by message (which may be empty).
class CSAXParseException : public CSAXException {
public:
    CSAXParseException(std::string message, std::string publicId, std::string systemId,
                       int lineNumber, int columnNumber, const CXMLException& cause);
    CSAXParseException(const CSAXParseException&) = default;
    ~CSAXParseException() override;

    const std::string& getPublicId() const noexcept { return m_publicId; }
    const std::string& getSystemId() const noexcept { return m_systemId; }
    int getLineNumber() const noexcept { return m_lineNumber; }
    int getColumnNumber() const noexcept { return m_columnNumber; }

private:
    std::string m_publicId;
    std::string m_systemId;
    int m_lineNumber;
    int m_columnNumber;
};

}  // namespace Tessel::XML

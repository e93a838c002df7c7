// sax/CAttributes.h
#pragma once

#include <string>

namespace Tessel::XML {

class CAttributesImpl;

// The attributes of one SAX2 start tag; valid only during startElement.
// Lookups by name answer -1 or an empty string when the attribute is absent.
class CAttributes {
public:
    virtual int getIndex(const std::string& uri, const std::string& localName) const = 0;
    virtual int getIndex(const std::string& qName) const = 0;
    virtual int getLength() const = 0;
    virtual std::string getLocalName(int index) const = 0;
    virtual std::string getQName(int index) const = 0;
    virtual std::string getType(const std::string& uri, const std::string& localName) const = 0;
    virtual std::string getType(const std::string& qName) const = 0;
    virtual std::string getType(int index) const = 0;
    virtual std::string getValue(const std::string& uri, const std::string& localName) const = 0;
    virtual std::string getValue(const std::string& qName) const = 0;
    virtual std::string getValue(int index) const = 0;
    virtual std::string getURI(int index) const = 0;
    virtual ~CAttributes() = default;
    // The library's own list with its borrowed records and the reader's name keys, or null
    // for a list of another class, which is read through the calls above.
    virtual const CAttributesImpl* records() const noexcept { return nullptr; }
};

}  // namespace Tessel::XML

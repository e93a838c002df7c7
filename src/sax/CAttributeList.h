// sax/CAttributeList.h
#pragma once

#include <string>

namespace Tessel::XML {

// The attributes of one SAX1 start tag; valid only during startElement.
// Lookups by name answer an empty string when no attribute has that name.
class CAttributeList {
public:
    virtual int getLength() const = 0;
    virtual std::string getName(int index) const = 0;
    virtual std::string getType(const std::string& name) const = 0;
    virtual std::string getType(int index) const = 0;
    virtual std::string getValue(const std::string& name) const = 0;
    virtual std::string getValue(int index) const = 0;
    virtual ~CAttributeList() = default;
};

}  // namespace Tessel::XML

// sax/CAttributesImpl.h
#pragma once

#include <string>
#include <vector>

#include "sax/CAttributes.h"

namespace Tessel::XML {

// An attribute list that owns its strings. Records are only appended; lookups are exact byte
// comparisons and the first match wins. Index arguments must be below getLength().
class CAttributesImpl : public CAttributes {
public:
    CAttributesImpl() = default;

    int getIndex(const std::string& uri, const std::string& localName) const override;
    int getIndex(const std::string& qName) const override;
    int getLength() const override;
    std::string getLocalName(int index) const override;
    std::string getQName(int index) const override;
    std::string getType(const std::string& uri, const std::string& localName) const override;
    std::string getType(const std::string& qName) const override;
    std::string getType(int index) const override;
    std::string getValue(const std::string& uri, const std::string& localName) const override;
    std::string getValue(const std::string& qName) const override;
    std::string getValue(int index) const override;
    std::string getURI(int index) const override;

    void addAttribute(const std::string& uri, const std::string& localName,
                      const std::string& qName, const std::string& type, const std::string& value,
                      bool specified);
    void addAttribute(const std::string& uri, const std::string& localName,
                      const std::string& qName, const std::string& type,
                      const std::string& value);  // specified
    // False for an attribute defaulted from an attribute-list declaration. Not part of
    // CAttributes: reach it with dynamic_cast<const CAttributesImpl*>.
    bool isSpecified(int index) const;

private:
    struct Record {
        std::string localName;
        std::string uri;
        std::string qName;
        std::string value;
        std::string type;
        bool specified;
    };

    int findName(const std::string& uri, const std::string& localName) const;
    int findQName(const std::string& qName) const;

    std::vector<Record> m_records;
};

}  // namespace Tessel::XML

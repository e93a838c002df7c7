// sax/CAttributeListImp.h
#pragma once

#include <string>
#include <vector>

#include "sax/CAttributeList.h"

namespace Tessel::XML {

// The attributes of one SAX1 start tag in tag order. Lookups by name take the first record of
// that name; index arguments must be below getLength().
class CAttributeListImp : public CAttributeList {
public:
    CAttributeListImp() = default;

    int getLength() const override;
    std::string getName(int index) const override;
    std::string getType(const std::string& name) const override;
    std::string getType(int index) const override;
    std::string getValue(const std::string& name) const override;
    std::string getValue(int index) const override;

    void addAttribute(const std::string& name, const std::string& type, const std::string& value);

private:
    struct Record {
        std::string name;
        std::string value;
        std::string type;
    };

    const Record* find(const std::string& name) const;

    std::vector<Record> m_records;
};

}  // namespace Tessel::XML

// sax/CAttributeListImp.h
#pragma once

#include <string>
#include <string_view>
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

    // Empties the list but keeps the records' storage, so a parser that refills one list per
    // start tag reuses the strings instead of allocating them again.
    void clear() noexcept { m_length = 0; }
    // Like addAttribute, without temporaries; assigns into storage kept by clear().
    void appendAttribute(std::string_view name, std::string_view type, std::string_view value);
    // Borrowed views of a record, valid until the list changes; no copies.
    const std::string& nameAt(int index) const { return m_records[index].name; }
    const std::string& typeAt(int index) const { return m_records[index].type; }
    const std::string& valueAt(int index) const { return m_records[index].value; }

private:
    struct Record {
        std::string name;
        std::string value;
        std::string type;
    };

    const Record* find(const std::string& name) const;

    std::vector<Record> m_records;  // records from m_length on are kept storage only
    std::size_t m_length = 0;
};

}  // namespace Tessel::XML

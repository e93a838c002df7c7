// sax/CAttributeListImp.cpp
#include "sax/CAttributeListImp.h"

namespace Tessel::XML {

const CAttributeListImp::Record* CAttributeListImp::find(const std::string& name) const {
    for (const Record& record : m_records)
        if (record.name == name)
            return &record;
    return nullptr;
}

int CAttributeListImp::getLength() const { return static_cast<int>(m_records.size()); }

std::string CAttributeListImp::getName(int index) const { return m_records[index].name; }

std::string CAttributeListImp::getType(const std::string& name) const {
    const Record* record = find(name);
    return record != nullptr ? record->type : std::string();
}

std::string CAttributeListImp::getType(int index) const { return m_records[index].type; }

std::string CAttributeListImp::getValue(const std::string& name) const {
    const Record* record = find(name);
    return record != nullptr ? record->value : std::string();
}

std::string CAttributeListImp::getValue(int index) const { return m_records[index].value; }

void CAttributeListImp::addAttribute(const std::string& name, const std::string& type,
                                     const std::string& value) {
    m_records.push_back(Record{name, value, type});
}

}  // namespace Tessel::XML

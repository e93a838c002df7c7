// sax/CAttributeListImp.cpp
#include "sax/CAttributeListImp.h"

namespace Tessel::XML {

namespace {

// Cheaper than assign, which also handles a source inside the string; no source here is.
void assignText(std::string& to, std::string_view from) {
    // Clearing keeps the string's capacity, so a refill with text no longer than before allocates
    // nothing.
    to.clear();
    to.append(from.data(), from.size());
}

}  // namespace

// The scan stops at m_length rather than m_records.size(), because records past it still hold
// names from an earlier tag. The pointer returned is good only until an append grows the vector.
const CAttributeListImp::Record* CAttributeListImp::find(const std::string& name) const {
    for (std::size_t i = 0; i < m_length; ++i)
        if (m_records[i].name == name)
            return &m_records[i];
    return nullptr;
}

int CAttributeListImp::getLength() const { return static_cast<int>(m_length); }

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
    appendAttribute(name, type, value);
}

void CAttributeListImp::appendAttribute(std::string_view name, std::string_view type,
                                        std::string_view value) {
    // After clear() on a list of three, m_length is 0 and m_records.size() is 3: the next three
    // appends refill records 0 to 2, and the fourth adds one.
    if (m_length == m_records.size())
        m_records.emplace_back();
    Record& record = m_records[m_length];
    assignText(record.name, name);
    assignText(record.value, value);
    if (std::string_view(record.type) != type)  // nearly always "CDATA" again
        assignText(record.type, type);
    // Counted last, so a record whose strings could not be allocated stays outside the list.
    ++m_length;
}

}  // namespace Tessel::XML

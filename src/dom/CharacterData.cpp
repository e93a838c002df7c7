// dom/CharacterData.cpp
#include "dom/CharacterData.h"

#include "dom/CXMLException.h"
#include "dom/MutationEvent.h"

namespace Tessel::XML {

const std::string& CharacterData::getNodeValue() const { return m_data; }

void CharacterData::setNodeValue(const std::string& value) { setData(value); }

const std::string& CharacterData::getData() const { return m_data; }

void CharacterData::setData(const std::string& data) { changeData(data); }

std::uint32_t CharacterData::getLength() const { return static_cast<std::uint32_t>(m_data.size()); }

void CharacterData::checkOffset(std::uint32_t offset) const {
    // Strict: the offset must name an existing byte, so the end and empty data are refused.
    if (offset >= m_data.size())
        throw DOMException(INDEX_SIZE_ERR);
}

std::string CharacterData::substringData(std::uint32_t offset, std::uint32_t count) const {
    checkOffset(offset);
    return m_data.substr(offset, count);
}

void CharacterData::appendData(const std::string& arg) {
    // Loaders grow text piece by piece; without an observer the data grows in place.
    if (!mutationObservable()) {
        m_data.append(arg);
        return;
    }
    changeData(m_data + arg);
}

void CharacterData::insertData(std::uint32_t offset, const std::string& arg) {
    checkOffset(offset);
    std::string data = m_data;
    data.insert(offset, arg);
    changeData(std::move(data));
}

void CharacterData::deleteData(std::uint32_t offset, std::uint32_t count) {
    checkOffset(offset);
    std::string data = m_data;
    data.erase(offset, count);
    changeData(std::move(data));
}

void CharacterData::replaceData(std::uint32_t offset, std::uint32_t count, const std::string& arg) {
    checkOffset(offset);
    std::string data = m_data;
    data.replace(offset, count, arg);
    changeData(std::move(data));
}

void CharacterData::changeData(std::string data) {
    if (!mutationObservable()) {
        m_data = std::move(data);
        return;
    }
    std::string previous = std::move(m_data);
    m_data = std::move(data);
    fireMutation(this, kDOMCharacterDataModified, true, nullptr, previous, m_data, emptyDOMString(),
                 MODIFICATION);
}

}  // namespace Tessel::XML

// dom/CharacterData.cpp
#include "dom/CharacterData.h"

#include "dom/CXMLException.h"
#include "dom/MutationEvent.h"

namespace Tessel::XML {

// Keeps text in one of three forms, in the document's arena, inside the node or in an owned heap
// string, and edits it by byte offset. Reads through dataView leave the form alone, while data()
// switches to the heap string for good. Edits at an offset check it, change a copy and pass that
// to changeData, which stores it and fires the event if mutations can be observed. Only the heap
// string is freed here.
CharacterData::~CharacterData() {
    if (!holdsOnlyArenaMemory())
        delete m_storage.string;
}

std::string& CharacterData::data() const {
    if (holdsOnlyArenaMemory()) {
        // Made aside first: if that fails, the node still has its copy.
        auto* made = new std::string(dataView());
        // The pointer shares its bytes with the arena or inline text, so this overwrites the old
        // form; the mode must change with it.
        m_storage.string = made;
        setTextMode(0);
    }
    return *m_storage.string;
}

const std::string& CharacterData::getNodeValue() const { return data(); }

void CharacterData::setNodeValue(const std::string& value) { setData(value); }

const std::string& CharacterData::getData() const { return data(); }

void CharacterData::setData(const std::string& data) { changeData(data); }

std::uint32_t CharacterData::getLength() const {
    return static_cast<std::uint32_t>(dataView().size());
}

void CharacterData::checkOffset(std::uint32_t offset) const {
    // Strict: the offset must name an existing byte, so the end and empty data are refused.
    if (offset >= dataView().size())
        throw DOMException(INDEX_SIZE_ERR);
}

std::string CharacterData::substringData(std::uint32_t offset, std::uint32_t count) const {
    checkOffset(offset);
    // A count past the end is cut short: offset 3 and count 10 on "hello" give "lo".
    return std::string(dataView().substr(offset, count));
}

void CharacterData::appendData(const std::string& arg) {
    // Loaders grow text piece by piece; without an observer the data grows in place.
    if (!mutationObservable()) {
        data().append(arg);
        return;
    }
    changeData(data() + arg);
}

void CharacterData::insertData(std::uint32_t offset, const std::string& arg) {
    checkOffset(offset);
    // Edits a copy because changeData still needs the old text for the event.
    std::string changed(dataView());
    changed.insert(offset, arg);
    changeData(std::move(changed));
}

void CharacterData::deleteData(std::uint32_t offset, std::uint32_t count) {
    checkOffset(offset);
    std::string changed(dataView());
    changed.erase(offset, count);
    changeData(std::move(changed));
}

void CharacterData::replaceData(std::uint32_t offset, std::uint32_t count, const std::string& arg) {
    checkOffset(offset);
    std::string changed(dataView());
    changed.replace(offset, count, arg);
    changeData(std::move(changed));
}

// Taken by value, so the new text is separate from the node's string before that is moved from.
void CharacterData::changeData(std::string changed) {
    std::string& current = data();
    if (!mutationObservable()) {
        current = std::move(changed);
        return;
    }
    std::string previous = std::move(current);
    current = std::move(changed);
    fireMutation(this, kDOMCharacterDataModified, true, nullptr, previous, current,
                 emptyDOMString(), MODIFICATION);
}

}  // namespace Tessel::XML

// sax/CAttributesImpl.cpp
#include "sax/CAttributesImpl.h"

namespace Tessel::XML {

namespace {

// Cheaper than assign, which also handles a source inside the string; no source here is.
void assignText(std::string& to, std::string_view from) {
    to.clear();
    if (!from.empty())  // most names have no URI
        to.append(from.data(), from.size());
}

// One shared string stands for the type of every record with borrowed names, so typeOf can return
// a reference without the record storing a type.
const std::string kCDATA = "CDATA";

}  // namespace

// The member copies duplicate the borrowed pointers as well, so for a moment both lists refer to
// the same outside text; ownBorrowed then replaces them with the copy's own strings.
CAttributesImpl::CAttributesImpl(const CAttributesImpl& other)
    : CAttributes(other),
      m_records(other.m_records),
      m_length(other.m_length),
      m_elementKey(other.m_elementKey) {
    ownBorrowed();
}

CAttributesImpl& CAttributesImpl::operator=(const CAttributesImpl& other) {
    // Assigning a list to itself leaves its borrowed pointers as they are instead of turning them
    // into copies.
    if (this != &other) {
        m_records = other.m_records;
        m_length = other.m_length;
        m_elementKey = other.m_elementKey;
        ownBorrowed();
    }
    return *this;
}

// borrowedQName serves as the mark for the whole name triple and the type, since the three name
// pointers are set and reset together.
const std::string& CAttributesImpl::typeOf(const Record& record) noexcept {
    return record.borrowedQName != nullptr ? kCDATA : record.type;
}

// Values stay borrowed and keys stay set; only the names and the type move into the record. A
// second call finds nothing left to copy.
void CAttributesImpl::ownBorrowedNames() {
    for (std::size_t i = 0; i < m_length; ++i) {
        Record& record = m_records[i];
        if (record.borrowedQName == nullptr)
            continue;
        assignText(record.localName, *record.borrowedLocalName);
        assignText(record.uri, *record.borrowedURI);
        assignText(record.qName, *record.borrowedQName);
        assignText(record.type, kCDATA);
        // The pointers are dropped only after all four copies: should one of them throw, the
        // record still reads through its borrowed names.
        record.borrowedURI = nullptr;
        record.borrowedLocalName = nullptr;
        record.borrowedQName = nullptr;
    }
}

// Names and values are handled separately because ownBorrowedNames may already have run, leaving a
// record with its own names and a borrowed value.
void CAttributesImpl::ownBorrowed() {
    ownBorrowedNames();
    for (std::size_t i = 0; i < m_length; ++i) {
        Record& record = m_records[i];
        if (record.borrowed == nullptr)
            continue;
        // The length is passed along because a borrowed value is a span, with no terminating NUL
        // relied on. Once borrowed is null, valueOf ignores borrowedLength.
        record.value.assign(record.borrowed, record.borrowedLength);
        record.borrowed = nullptr;
    }
}

// Both parts must match, so an empty uri finds only an attribute stored without one. Comparing
// through uriOf and localNameOf lets borrowed and owned names be searched alike.
int CAttributesImpl::findName(const std::string& uri, const std::string& localName) const {
    for (std::size_t i = 0; i < m_length; ++i)
        if (uriOf(m_records[i]) == uri && localNameOf(m_records[i]) == localName)
            return static_cast<int>(i);
    return -1;
}

// With two records of the same qName at 1 and 3, the answer is 1.
int CAttributesImpl::findQName(const std::string& qName) const {
    for (std::size_t i = 0; i < m_length; ++i)
        if (qNameOf(m_records[i]) == qName)
            return static_cast<int>(i);
    return -1;
}

int CAttributesImpl::getIndex(const std::string& uri, const std::string& localName) const {
    return findName(uri, localName);
}

int CAttributesImpl::getIndex(const std::string& qName) const { return findQName(qName); }

int CAttributesImpl::getLength() const { return static_cast<int>(m_length); }

std::string CAttributesImpl::getLocalName(int index) const {
    return localNameOf(m_records[index]);
}

std::string CAttributesImpl::getQName(int index) const { return qNameOf(m_records[index]); }

std::string CAttributesImpl::getType(const std::string& uri, const std::string& localName) const {
    const int i = findName(uri, localName);
    return i < 0 ? std::string() : typeOf(m_records[i]);
}

std::string CAttributesImpl::getType(const std::string& qName) const {
    const int i = findQName(qName);
    return i < 0 ? std::string() : typeOf(m_records[i]);
}

std::string CAttributesImpl::getType(int index) const { return typeOf(m_records[index]); }

// valueOf gives a view that may point into borrowed text; the explicit std::string makes the
// result independent of the list.
std::string CAttributesImpl::getValue(const std::string& uri, const std::string& localName) const {
    const int i = findName(uri, localName);
    return i < 0 ? std::string() : std::string(valueOf(m_records[i]));
}

std::string CAttributesImpl::getValue(const std::string& qName) const {
    const int i = findQName(qName);
    return i < 0 ? std::string() : std::string(valueOf(m_records[i]));
}

std::string CAttributesImpl::getValue(int index) const {
    return std::string(valueOf(m_records[index]));
}

std::string CAttributesImpl::getURI(int index) const { return uriOf(m_records[index]); }

void CAttributesImpl::addAttribute(const std::string& uri, const std::string& localName,
                                   const std::string& qName, const std::string& type,
                                   const std::string& value, bool specified) {
    appendAttribute(uri, localName, qName, type, value, specified);
}

void CAttributesImpl::appendAttribute(std::string_view uri, std::string_view localName,
                                      std::string_view qName, std::string_view type,
                                      std::string_view value, bool specified) {
    // A reused record still carries everything from its previous use, so each field that the
    // accessors read has to be written again below.
    Record& record = nextRecord();
    record.key = 0;  // a record left half filled by a failure matches no key
    assignText(record.localName, localName);
    assignText(record.uri, uri);
    assignText(record.qName, qName);
    assignText(record.value, value);
    assignText(record.type, type);
    record.specified = specified;
    // The record may last have been filled by appendNamedAttribute. Leftover pointers would win
    // over the strings just assigned, since the accessors look at them first.
    record.borrowed = nullptr;
    record.borrowedURI = nullptr;
    record.borrowedLocalName = nullptr;
    record.borrowedQName = nullptr;
    // Until this step the record lies beyond m_length, where neither lookups nor copies into owned
    // storage reach it.
    ++m_length;
}

// Only nextRecord can allocate here; the rest stores pointers and numbers. The record's own
// strings keep their old text and room, hidden behind the borrowed pointers. The name arguments
// must be lasting strings, as a temporary would leave its address behind.
void CAttributesImpl::appendNamedAttribute(std::uint64_t key, const std::string& uri,
                                           const std::string& localName, const std::string& qName,
                                           std::string_view value, bool specified) {
    Record& record = nextRecord();
    record.borrowedURI = &uri;
    record.borrowedLocalName = &localName;
    record.borrowedQName = &qName;
    record.key = key;
    record.borrowed = value.data();
    record.borrowedLength = value.size();
    record.specified = specified;
    ++m_length;
}

// Attributes added without the flag count as written in the tag, not as defaulted.
void CAttributesImpl::addAttribute(const std::string& uri, const std::string& localName,
                                   const std::string& qName, const std::string& type,
                                   const std::string& value) {
    addAttribute(uri, localName, qName, type, value, true);
}

bool CAttributesImpl::isSpecified(int index) const { return m_records[index].specified; }

}  // namespace Tessel::XML

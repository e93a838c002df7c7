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

constexpr std::string_view kCDATA = "CDATA";

}  // namespace

int CAttributesImpl::findName(const std::string& uri, const std::string& localName) const {
    for (std::size_t i = 0; i < m_length; ++i)
        if (m_records[i].uri == uri && m_records[i].localName == localName)
            return static_cast<int>(i);
    return -1;
}

int CAttributesImpl::findQName(const std::string& qName) const {
    for (std::size_t i = 0; i < m_length; ++i)
        if (m_records[i].qName == qName)
            return static_cast<int>(i);
    return -1;
}

int CAttributesImpl::getIndex(const std::string& uri, const std::string& localName) const {
    return findName(uri, localName);
}

int CAttributesImpl::getIndex(const std::string& qName) const { return findQName(qName); }

int CAttributesImpl::getLength() const { return static_cast<int>(m_length); }

std::string CAttributesImpl::getLocalName(int index) const { return m_records[index].localName; }

std::string CAttributesImpl::getQName(int index) const { return m_records[index].qName; }

std::string CAttributesImpl::getType(const std::string& uri, const std::string& localName) const {
    const int i = findName(uri, localName);
    return i < 0 ? std::string() : m_records[i].type;
}

std::string CAttributesImpl::getType(const std::string& qName) const {
    const int i = findQName(qName);
    return i < 0 ? std::string() : m_records[i].type;
}

std::string CAttributesImpl::getType(int index) const { return m_records[index].type; }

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

std::string CAttributesImpl::getURI(int index) const { return m_records[index].uri; }

void CAttributesImpl::addAttribute(const std::string& uri, const std::string& localName,
                                   const std::string& qName, const std::string& type,
                                   const std::string& value, bool specified) {
    appendAttribute(uri, localName, qName, type, value, specified);
}

void CAttributesImpl::appendAttribute(std::string_view uri, std::string_view localName,
                                      std::string_view qName, std::string_view type,
                                      std::string_view value, bool specified) {
    Record& record = nextRecord();
    record.key = 0;  // a record left half filled by a failure matches no key
    assignText(record.localName, localName);
    assignText(record.uri, uri);
    assignText(record.qName, qName);
    assignText(record.value, value);
    assignText(record.type, type);
    record.specified = specified;
    record.borrowed = nullptr;
    ++m_length;
}

void CAttributesImpl::appendNamedAttribute(std::uint64_t key, std::string_view uri,
                                           std::string_view localName, std::string_view qName,
                                           std::string_view value, bool specified) {
    Record& record = nextRecord();
    if (record.key != key) {
        record.key = 0;  // a record left half filled by a failure matches no key
        assignText(record.localName, localName);
        assignText(record.uri, uri);
        assignText(record.qName, qName);
        if (record.type != kCDATA)  // a record used before has it already
            assignText(record.type, kCDATA);
        record.key = key;
    }
    record.borrowed = value.data();
    record.borrowedLength = value.size();
    record.specified = specified;
    ++m_length;
}

void CAttributesImpl::addAttribute(const std::string& uri, const std::string& localName,
                                   const std::string& qName, const std::string& type,
                                   const std::string& value) {
    addAttribute(uri, localName, qName, type, value, true);
}

bool CAttributesImpl::isSpecified(int index) const { return m_records[index].specified; }

}  // namespace Tessel::XML

// sax/CAttributesImpl.h
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sax/CAttributes.h"

namespace Tessel::XML {

// An attribute list that owns its strings. Records are only appended; lookups are exact byte
// comparisons and the first match wins. Index arguments must be below getLength().
class CAttributesImpl : public CAttributes {
public:
    CAttributesImpl() = default;
    // A copy holds its own names and values, whatever the original borrows.
    CAttributesImpl(const CAttributesImpl& other);
    CAttributesImpl& operator=(const CAttributesImpl& other);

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
    const CAttributesImpl* records() const noexcept override { return this; }

    void addAttribute(const std::string& uri, const std::string& localName,
                      const std::string& qName, const std::string& type, const std::string& value,
                      bool specified);
    void addAttribute(const std::string& uri, const std::string& localName,
                      const std::string& qName, const std::string& type,
                      const std::string& value);  // specified
    // False for an attribute defaulted from an attribute-list declaration. Not part of
    // CAttributes: reach it through records().
    bool isSpecified(int index) const;

    // Empties the list but keeps the records' storage, so a parser that refills one list per
    // start tag reuses the strings instead of allocating them again.
    void clear() noexcept {
        m_length = 0;
        m_elementKey = 0;
    }
    // Like addAttribute, without temporaries; assigns into storage kept by clear().
    void appendAttribute(std::string_view uri, std::string_view localName, std::string_view qName,
                         std::string_view type, std::string_view value, bool specified);
    // Like appendAttribute for a CDATA attribute whose name triple has a reader's key (not 0).
    // The names and the value are borrowed, not copied: they must stay as they are until the
    // list is cleared or ownBorrowedNames is called, as expat's texts and the reader's name
    // table do for the start tag that the list is handed on with.
    void appendNamedAttribute(std::uint64_t key, const std::string& uri,
                              const std::string& localName, const std::string& qName,
                              std::string_view value, bool specified);
    // Copies the borrowed names into the records, for a reader about to change them.
    void ownBorrowedNames();
    // The reader's key of the element's name triple and of each attribute's; 0 when unknown.
    void setElementKey(std::uint64_t key) noexcept { m_elementKey = key; }
    std::uint64_t elementKey() const noexcept { return m_elementKey; }
    std::uint64_t keyAt(int index) const { return m_records[index].key; }
    // getLength and isSpecified without a virtual call.
    int size() const noexcept { return static_cast<int>(m_length); }
    bool specifiedAt(int index) const { return m_records[index].specified; }
    // Borrowed views of a record, valid until the list changes; no copies.
    const std::string& uriAt(int index) const { return uriOf(m_records[index]); }
    const std::string& localNameAt(int index) const { return localNameOf(m_records[index]); }
    const std::string& qNameAt(int index) const { return qNameOf(m_records[index]); }
    std::string_view valueAt(int index) const { return valueOf(m_records[index]); }

private:
    struct Record {
        std::string localName;
        std::string uri;
        std::string qName;
        std::string value;
        std::string type;
        bool specified;
        std::uint64_t key = 0;
        const char* borrowed = nullptr;  // the value when it is not held in value
        std::size_t borrowedLength = 0;
        // The names and the type when they are not held in the strings above.
        const std::string* borrowedURI = nullptr;
        const std::string* borrowedLocalName = nullptr;
        const std::string* borrowedQName = nullptr;
    };
    static std::string_view valueOf(const Record& record) noexcept {
        return record.borrowed != nullptr ? std::string_view(record.borrowed, record.borrowedLength)
                                          : std::string_view(record.value);
    }
    static const std::string& uriOf(const Record& record) noexcept {
        return record.borrowedURI != nullptr ? *record.borrowedURI : record.uri;
    }
    static const std::string& localNameOf(const Record& record) noexcept {
        return record.borrowedLocalName != nullptr ? *record.borrowedLocalName : record.localName;
    }
    static const std::string& qNameOf(const Record& record) noexcept {
        return record.borrowedQName != nullptr ? *record.borrowedQName : record.qName;
    }
    static const std::string& typeOf(const Record& record) noexcept;
    void ownBorrowed();  // names and values

    // The record after the last, storage kept from earlier use when there is some.
    Record& nextRecord() {
        if (m_length == m_records.size())
            m_records.emplace_back();
        return m_records[m_length];
    }
    int findName(const std::string& uri, const std::string& localName) const;
    int findQName(const std::string& qName) const;

    std::vector<Record> m_records;  // records from m_length on are kept storage only
    std::size_t m_length = 0;
    std::uint64_t m_elementKey = 0;
};

}  // namespace Tessel::XML

// support/WriterHarness.h
#pragma once

#include <initializer_list>
#include <sstream>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>

#include "dom/CXMLException.h"
#include "sax/CAttributesImpl.h"
#include "writer/CXMLWriter2.h"

namespace Tessel::XML::testing {

// Plain members only: a table of cases holding strings trips a false warning of GCC's
// optimiser about their static construction.
struct WriterSettings {
    const char* encoding = "";
    bool declaration = true;
    bool utf16 = false;
    bool treeIsISO88591 = false;
};

// Runs events on a writer over a string stream and returns every byte it wrote, including what
// an exception left behind (the exception itself propagates).
template <typename Events>
std::string writeEvents(const WriterSettings& settings, Events&& events) {
    std::ostringstream out;
    CXMLWriter2 writer(out, settings.encoding, settings.declaration, settings.utf16,
                       settings.treeIsISO88591);
    events(writer);
    writer.flush();
    return out.str();
}

template <typename Events>
std::string writeEvents(Events&& events) {
    return writeEvents(WriterSettings{}, std::forward<Events>(events));
}

struct AttributeFields {
    const char* uri;
    const char* localName;
    const char* qName;
    const char* value;
};

inline CAttributesImpl attributes(std::initializer_list<AttributeFields> fields) {
    CAttributesImpl list;
    for (const AttributeFields& field : fields)
        list.addAttribute(field.uri, field.localName, field.qName, "CDATA", field.value);
    return list;
}

// The error a writer raises for the events, and the bytes it had written by then.
struct WriterFailure {
    bool raised = false;
    int code = 0;
    std::string detail;
    std::string output;
};

template <typename Events>
WriterFailure failureOf(const WriterSettings& settings, Events&& events) {
    std::ostringstream out;
    CXMLWriter2 writer(out, settings.encoding, settings.declaration, settings.utf16,
                       settings.treeIsISO88591);
    WriterFailure failure;
    try {
        events(writer);
    } catch (const CXMLException& e) {
        failure.raised = true;
        failure.code = e.getCode();
        failure.detail = e.getDetail();
    }
    failure.output = out.str();
    return failure;
}

template <typename Events>
WriterFailure failureOf(Events&& events) {
    return failureOf(WriterSettings{}, std::forward<Events>(events));
}

// A stream buffer that accepts the first `capacity` bytes and refuses the rest.
class LimitedBuffer : public std::streambuf {
public:
    explicit LimitedBuffer(std::size_t capacity) : m_capacity(capacity) {}
    const std::string& received() const { return m_received; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        std::streamsize taken = 0;
        while (taken < count && m_received.size() < m_capacity)
            m_received.push_back(data[taken++]);
        return taken;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()) || m_received.size() >= m_capacity)
            return traits_type::eof();
        m_received.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t m_capacity;
    std::string m_received;
};

}  // namespace Tessel::XML::testing

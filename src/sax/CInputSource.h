// sax/CInputSource.h
#pragma once

#include <istream>
#include <string>

namespace Tessel::XML {

// Where a document or an external entity comes from. The streams are not owned: whoever sets
// one deletes it. When both are set the parsers read the character stream, which also carries
// bytes.
class CInputSource {
public:
    CInputSource() = default;
    explicit CInputSource(std::istream* byteStream) : m_byteStream(byteStream) {}
    virtual ~CInputSource() = default;

    virtual void setPublicId(const std::string& publicId);
    virtual void setSystemId(const std::string& systemId);
    virtual std::string getPublicId() const;
    virtual std::string getSystemId() const;
    virtual void setByteStream(std::istream* stream);
    virtual std::istream* getByteStream() const;
    virtual void setCharacterStream(std::istream* stream);
    virtual std::istream* getCharacterStream() const;
    // Taken as the document's encoding by the SAX2 reader; the SAX1 parser ignores it.
    virtual void setEncoding(const std::string& encoding);
    virtual std::string getEncoding() const;

private:
    std::string m_publicId;
    std::string m_systemId;
    std::string m_encoding;
    std::istream* m_byteStream = nullptr;
    std::istream* m_characterStream = nullptr;
};

}  // namespace Tessel::XML

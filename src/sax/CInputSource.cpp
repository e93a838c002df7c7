// sax/CInputSource.cpp
#include "sax/CInputSource.h"

namespace Tessel::XML {

// Stores and returns the identifiers, encoding name and stream pointers of an input without
// opening or reading anything. Strings are returned as copies.
void CInputSource::setPublicId(const std::string& publicId) { m_publicId = publicId; }
void CInputSource::setSystemId(const std::string& systemId) { m_systemId = systemId; }
std::string CInputSource::getPublicId() const { return m_publicId; }
std::string CInputSource::getSystemId() const { return m_systemId; }
// Leaves the character stream as it is, so both can be set; null takes the byte stream away again.
void CInputSource::setByteStream(std::istream* stream) { m_byteStream = stream; }
std::istream* CInputSource::getByteStream() const { return m_byteStream; }
void CInputSource::setCharacterStream(std::istream* stream) { m_characterStream = stream; }
std::istream* CInputSource::getCharacterStream() const { return m_characterStream; }
void CInputSource::setEncoding(const std::string& encoding) { m_encoding = encoding; }
std::string CInputSource::getEncoding() const { return m_encoding; }

}  // namespace Tessel::XML

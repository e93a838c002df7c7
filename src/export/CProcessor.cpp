// export/CProcessor.cpp
#include "export/CProcessor.h"

#include <algorithm>
#include <cstring>

#include "sax/CLocator.h"

namespace Tessel::XML {

namespace {

// The text the host receives for an identifier the declaration leaves out.
const char kAbsent[] = "(null)";
// The type the parser gives every attribute, whatever the declarations say.
const char kCdata[] = "CDATA";

// Only a null pointer becomes "(null)"; an identifier that is present but empty stays empty. The
// result points into the given string and lasts no longer than it.
const char* orAbsent(const std::string* text) noexcept {
    return text != nullptr ? text->c_str() : kAbsent;
}

// An absent namespace prefix or URI reaches the host as an empty text.
const char* orEmpty(const char* text) noexcept { return text != nullptr ? text : ""; }

}  // namespace

// Copies the run into the one buffer shared by character data, ignorable whitespace and comments.
// The next run overwrites it, so a host that wants to keep the text must copy it during the
// callback.
const char* CProcessor::run(const char* ch, int start, int length) {
    // A null ch or a length of zero or less counts as an empty run, and ch is then not read.
    const std::size_t size = ch != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
    // An equal size must grow too, because the NUL needs a byte of its own: 255 bytes fit a
    // capacity of 256, but 256 bytes grow it to 512. The initial capacity of 0 makes even an empty
    // first run allocate.
    if (size >= m_runCapacity)
        growRun(size + 1);
    char* copy = m_run.get();
    if (size > 0)
        std::memcpy(copy, ch + start, size);
    copy[size] = '\0';
    return copy;
}

void CProcessor::growRun(std::size_t capacity) {
    // Geometric, so a document of ever longer runs is not reallocated for every run.
    capacity = std::max({capacity, 2 * m_runCapacity, std::size_t{256}});
    // The old bytes are dropped, not carried over, since run writes the whole text afresh. The
    // capacity is updated only after the allocation, so if that throws, the buffer and its
    // recorded size still agree.
    m_run.reset(new char[capacity]);
    m_runCapacity = capacity;
}

CInputSource* CProcessor::resolveEntity(const std::string*, const std::string&) {
    return nullptr;  // the parser falls back to its own file resolver
}

// Nothing to give back, as resolveEntity never hands out a source.
void CProcessor::releaseInputSource(CInputSource*) {}

void CProcessor::notationDecl(const std::string& name, const std::string* publicId,
                              const std::string* systemId) {
    if (table().notationDecl != nullptr)
        table().notationDecl(self(), name.c_str(), orAbsent(publicId), orAbsent(systemId));
}

// The system identifier is a reference here, so only the public one can be absent and reach the
// host as "(null)".
void CProcessor::unparsedEntityDecl(const std::string& name, const std::string* publicId,
                                    const std::string& systemId, const std::string& notationName) {
    if (table().unparsedEntityDecl != nullptr)
        table().unparsedEntityDecl(self(), name.c_str(), orAbsent(publicId), systemId.c_str(),
                                   notationName.c_str());
}

void CProcessor::setDocumentLocator(CLocator* locator) {
    if (table().setDocumentLocator == nullptr)
        return;
    // Held in locals so that the pointers stay valid throughout the callback. A null locator gives
    // empty texts, not "(null)". The host gets the identifiers as they are now, not the locator
    // itself.
    const std::string publicId = locator != nullptr ? locator->getPublicId() : std::string();
    const std::string systemId = locator != nullptr ? locator->getSystemId() : std::string();
    table().setDocumentLocator(self(), publicId.c_str(), systemId.c_str());
}

void CProcessor::startDocument() {
    if (table().startDocument != nullptr)
        table().startDocument(self());
}

void CProcessor::endDocument() {
    if (table().endDocument != nullptr)
        table().endDocument(self());
}

// The element is announced first and its attributes follow one call at a time, so the host must
// attach them to the element it was last told of.
void CProcessor::startTag(const char* name, const char** attributes) {
    if (table().startElement != nullptr)
        table().startElement(self(), name);
    if (attributes[0] == nullptr || table().attribute == nullptr)
        return;
    // The array holds name and value in turn and ends with a null name. For id, 7, lang, en, null
    // the host gets two calls: id with 7, then lang with en.
    for (const char** a = attributes; a[0] != nullptr; a += 2)
        table().attribute(self(), a[0], kCdata, a[1]);
}

void CProcessor::endTag(const char* name) {
    if (table().endElement != nullptr)
        table().endElement(self(), name);
}

// Expat's text has no NUL at its end, unlike its names, so it goes through run. The pointer is
// already at the first byte, hence start 0.
void CProcessor::characterData(const char* text, int length) {
    if (table().characters != nullptr)
        table().characters(self(), run(text, 0, length));
}

// Expat passes a null prefix for the default namespace and a null URI when a declaration is
// undone; both become empty texts.
void CProcessor::startNamespace(const char* prefix, const char* uri) {
    if (table().startPrefixMapping != nullptr)
        table().startPrefixMapping(self(), orEmpty(prefix), orEmpty(uri));
}

void CProcessor::endNamespace(const char* prefix) {
    if (table().endPrefixMapping != nullptr)
        table().endPrefixMapping(self(), orEmpty(prefix));
}

// Here ch is the base of a larger buffer and the run begins at ch + start.
void CProcessor::ignorableWhitespace(const char* ch, int start, int length) {
    if (table().ignorableWhitespace != nullptr)
        table().ignorableWhitespace(self(), run(ch, start, length));
}

void CProcessor::processingInstruction(const std::string& target, const std::string& data) {
    if (table().processingInstruction != nullptr)
        table().processingInstruction(self(), target.c_str(), data.c_str());
}

void CProcessor::warning(const CSAXParseException& exception) {
    if (table().warning != nullptr)
        table().warning(self(), exception.getFullMessage().c_str());
}

void CProcessor::error(const CSAXParseException& exception) {
    if (table().error != nullptr)
        table().error(self(), exception.getFullMessage().c_str());
}

// Only passes the message on and throws nothing itself; whether parsing stops is left to the
// caller.
void CProcessor::fatalError(const CSAXParseException& exception) {
    if (table().fatalError != nullptr)
        table().fatalError(self(), exception.getFullMessage().c_str());
}

// All three texts are references, so the "(null)" substitution of the declaration callbacks
// doesn't apply and an empty identifier arrives empty.
void CProcessor::startDTD(const std::string& name, const std::string& publicId,
                          const std::string& systemId) {
    if (table().startDTD != nullptr)
        table().startDTD(self(), name.c_str(), publicId.c_str(), systemId.c_str());
}

void CProcessor::endDTD() {
    if (table().endDTD != nullptr)
        table().endDTD(self());
}

void CProcessor::startEntity(const std::string& name) {
    if (table().startEntity != nullptr)
        table().startEntity(self(), name.c_str());
}

void CProcessor::endEntity(const std::string& name) {
    if (table().endEntity != nullptr)
        table().endEntity(self(), name.c_str());
}

// Marks a boundary only; no text comes with this call or with endCDATA.
void CProcessor::startCDATA() {
    if (table().startCDATA != nullptr)
        table().startCDATA(self());
}

void CProcessor::endCDATA() {
    if (table().endCDATA != nullptr)
        table().endCDATA(self());
}

// The null check comes before run, so comments cost no copy when the host doesn't ask for them.
void CProcessor::comment(const char* ch, int start, int length) {
    if (table().comment != nullptr)
        table().comment(self(), run(ch, start, length));
}

}  // namespace Tessel::XML

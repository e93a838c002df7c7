// bench/Breakdown.cpp
#include "Breakdown.h"

#include <sstream>

#include "sax/CContentHandler.h"
#include "sax/CInputSource.h"
#include "sax/CLexicalHandler.h"
#include "sax/CSAX2Parser.h"
#include "sax/SAXIdentifiers.h"

namespace Tessel::Bench {

namespace {

using Tessel::XML::CAttributes;
using Tessel::XML::CLocator;

// Runs a SAX2 parse whose events all land in empty callbacks, so the work measured is the reader's
// own. One handler object stands in for both the content and the lexical interface, and the
// function below registers it twice before it starts the parse. Nothing is collected or returned;
// the document passes through and is dropped.
class EmptyHandler : public Tessel::XML::CContentHandler, public Tessel::XML::CLexicalHandler {
public:
    void setDocumentLocator(CLocator*) override {}
    void startDocument() override {}
    void endDocument() override {}
    void startElement(const std::string&, const std::string&, const std::string&,
                      const CAttributes&) override {}
    void endElement(const std::string&, const std::string&, const std::string&) override {}
    void characters(const char*, int, int) override {}
    void ignorableWhitespace(const char*, int, int) override {}
    void processingInstruction(const std::string&, const std::string&) override {}
    void startPrefixMapping(const std::string&, const std::string&) override {}
    void endPrefixMapping(const std::string&) override {}
    void skippedEntity(const std::string&) override {}
    void startDTD(const std::string&, const std::string&, const std::string&) override {}
    void endDTD() override {}
    void startEntity(const std::string&) override {}
    void endEntity(const std::string&) override {}
    void startCDATA() override {}
    void endCDATA() override {}
    void comment(const char*, int, int) override {}
};

}  // namespace

void readWithEmptyHandlers(const std::string& text) {
    // The reader is given only the address of this object, so it is declared first and therefore
    // destroyed after the reader.
    EmptyHandler handler;
    Tessel::XML::CSAX2Parser reader;
    reader.setFeature(Tessel::XML::SAXIdentifiers::kNamespaces, true);
    reader.setFeature(Tessel::XML::SAXIdentifiers::kNamespacePrefixes, true);
    reader.setContentHandler(&handler);
    // Registering the same object here sends comments, CDATA boundaries, DTD and entity events
    // through virtual calls too, not just elements and text.
    reader.setLexicalHandler(&handler);
    std::istringstream stream(text);
    Tessel::XML::CInputSource source(&stream);
    reader.parse(source);
}

}  // namespace Tessel::Bench

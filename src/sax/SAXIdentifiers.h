// sax/SAXIdentifiers.h
#pragma once

namespace Tessel::XML {

// Feature and property identifiers, compared as exact byte strings.
namespace SAXIdentifiers {

// A constexpr array at namespace scope has internal linkage, so several source files can include
// this header without clashing definitions.
constexpr const char kValidation[] = "http://xml.org/sax/features/validation";
constexpr const char kNormalizeText[] = "http://xml.org/sax/features/normalize-text";
constexpr const char kStringInterning[] = "http://xml.org/sax/features/string-interning";
constexpr const char kExternalGeneralEntities[] =
    "http://xml.org/sax/features/external-general-entities";
constexpr const char kExternalParameterEntities[] =
    "http://xml.org/sax/features/external-parameter-entities";
constexpr const char kNamespaces[] = "http://xml.org/sax/features/namespaces";
constexpr const char kNamespacePrefixes[] = "http://xml.org/sax/features/namespace-prefixes";
// In the feature table only CSAXParser keeps a flag for this one; CSAX2Parser answers it as not
// recognized.
constexpr const char kUseLocator[] = "http://xml.org/sax/features/use-locator";

// The identifiers for properties and handlers have no row in the table of SAXFeatures, so passing
// one to SAXFeatures::flag throws CSAXNotRecognizedException.
constexpr const char kNamespaceSep[] = "http://xml.org/sax/properties/namespace-sep";
constexpr const char kDeclHandler[] = "http://xml.org/sax/handlers/DeclHandler";
constexpr const char kLexicalHandler[] = "http://xml.org/sax/handlers/LexicalHandler";
constexpr const char kNamespaceHandler[] = "http://xml.org/sax/handlers/NamespaceHandler";

// The library's own, all under one host.
constexpr const char kUseISO88591[] = "http://tesselxml.org/xml/parser/use-iso-8859-1";
// Shares its host with the feature above but, like kDefaultHandler, is absent from the feature
// table.
constexpr const char kDocumentBase[] = "http://tesselxml.org/xml/parser/DocumentBase";
constexpr const char kDefaultHandler[] = "http://tesselxml.org/xml/parser/DefaultHandler";

}  // namespace SAXIdentifiers

}  // namespace Tessel::XML

// sax/SAXFeatures.cpp
#include "sax/SAXFeatures.h"

#include "dom/CXMLException.h"
#include "sax/CSAX2Parser.h"
#include "sax/CSAXParser.h"
#include "sax/SAXIdentifiers.h"

namespace Tessel::XML {

namespace {

using namespace SAXIdentifiers;

// What one parser class does with a feature: keeps it in flag, or, without a flag, refuses it
// or does not know it.
template <typename Parser>
struct Use {
    // Null means the parser holds no such flag; refused then decides which exception lookUp
    // throws. With a flag set, refused is not looked at.
    bool Parser::*flag;
    bool refused;
};

template <typename Parser>
constexpr Use<Parser> kept(bool Parser::*flag) {
    return {flag, false};
}
template <typename Parser>
constexpr Use<Parser> kRefused{nullptr, true};
template <typename Parser>
constexpr Use<Parser> kUnknown{nullptr, false};

// Returns a reference into parser itself, so a caller can both read and change the setting through
// it, for as long as the parser lives.
template <typename Parser>
bool& lookUp(Parser& parser, const std::string& name, Use<Parser> use) {
    if (use.flag != nullptr)
        return parser.*use.flag;
    if (use.refused)
        throw CSAXNotSupportedException(name);
    throw CSAXNotRecognizedException(name);
}

}  // namespace

struct SAXFeatures::Row {
    // One identifier with the answer of each parser side by side; the flag members have different
    // class types, hence two Use columns.
    const char* name;
    Use<CSAXParser> sax1;
    Use<CSAX2Parser> sax2;
};

// SAXFeatures is a friend of both parsers, so the table may name their private flags.
const SAXFeatures::Row* SAXFeatures::find(const std::string& name) {
    using P1 = CSAXParser;
    using P2 = CSAX2Parser;
    // Built once, at the first call. The identifiers differ from each other, so the order of the
    // rows does not affect the result.
    static const Row kRows[] = {
        {kValidation, kRefused<P1>, kRefused<P2>},
        {kNormalizeText, kRefused<P1>, kUnknown<P2>},
        {kStringInterning, kUnknown<P1>, kRefused<P2>},
        {kExternalGeneralEntities, kept(&P1::m_externalGeneralEntities),
         kept(&P2::m_externalGeneralEntities)},
        {kExternalParameterEntities, kUnknown<P1>, kept(&P2::m_externalParameterEntities)},
        {kNamespaces, kept(&P1::m_namespaces), kept(&P2::m_namespaces)},
        {kNamespacePrefixes, kUnknown<P1>, kept(&P2::m_namespacePrefixes)},
        {kUseLocator, kept(&P1::m_useLocator), kUnknown<P2>},
        {kUseISO88591, kUnknown<P1>, kept(&P2::m_useISO88591)},
    };
    for (const Row& row : kRows)
        if (name == row.name)
            return &row;
    // Both flag overloads turn null into kUnknown, so an identifier without a row ends in the same
    // exception as a row marked kUnknown for that parser. kUseLocator on a CSAX2Parser and a
    // misspelt name both throw CSAXNotRecognizedException.
    return nullptr;
}

bool& SAXFeatures::flag(CSAXParser& parser, const std::string& name) {
    const Row* row = find(name);
    return lookUp(parser, name, row != nullptr ? row->sax1 : kUnknown<CSAXParser>);
}

bool& SAXFeatures::flag(CSAX2Parser& parser, const std::string& name) {
    const Row* row = find(name);
    return lookUp(parser, name, row != nullptr ? row->sax2 : kUnknown<CSAX2Parser>);
}

}  // namespace Tessel::XML

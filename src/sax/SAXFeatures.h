// sax/SAXFeatures.h
#pragma once

#include <string>

namespace Tessel::XML {

class CSAX2Parser;
class CSAXParser;

// The boolean features of the SAX1 parser and the SAX2 reader, looked up in one table that
// says for each identifier what either of them does with it: keeps it in a flag of its own,
// refuses it, or does not know it.
struct SAXFeatures {
    // The flag of parser that holds feature name. Throws CSAXNotSupportedException for a
    // feature the parser refuses and CSAXNotRecognizedException for one it does not know, the
    // name as the detail of either.
    static bool& flag(CSAXParser& parser, const std::string& name);
    static bool& flag(CSAX2Parser& parser, const std::string& name);

private:
    struct Row;
    // The row of name, or null when neither parser knows it.
    static const Row* find(const std::string& name);
};

}  // namespace Tessel::XML

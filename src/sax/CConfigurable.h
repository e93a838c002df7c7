// sax/CConfigurable.h
#pragma once

#include <string>

namespace Tessel::XML {

// Features and properties of the SAX1 parser, by URI. Refusals throw
// CSAXNotSupportedException or CSAXNotRecognizedException and change nothing.
class CConfigurable {
public:
    virtual void setFeature(const std::string& name, bool value) = 0;
    virtual bool getFeature(const std::string& name) = 0;
    // Handler-valued properties. Pass the handler converted to its interface type first
    // (static_cast<CLexicalHandler*>(h)), since the parser casts the pointer back to it.
    virtual void setProperty(const std::string& name, void* value) = 0;
    virtual void setProperty(const std::string& name, const std::string& value) = 0;
    // For a text-valued property: its NUL-terminated text, owned by the parser.
    virtual void* getProperty(const std::string& name) = 0;
    virtual ~CConfigurable() = default;
};

}  // namespace Tessel::XML

// support/SaxResolver.h
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sax/CEntityResolver.h"
#include "sax/CInputSource.h"

namespace Tessel::XML::testing {

// Serves entities from memory by resolved system identifier and records what it was asked.
// A text of "<no stream>" gives a source without streams.
class MemoryResolver : public CEntityResolver {
public:
    std::map<std::string, std::string> entities;
    std::vector<std::string> asked;  // "publicId|systemId", null public identifiers as "null"
    int released = 0;
    bool asCharacterStream = true;

    CInputSource* resolveEntity(const std::string* publicId, const std::string& systemId) override {
        asked.push_back((publicId != nullptr ? *publicId : "null") + "|" + systemId);
        auto found = entities.find(systemId);
        if (found == entities.end())
            return nullptr;
        auto source = std::make_unique<CInputSource>();
        source->setSystemId(systemId);
        if (found->second != "<no stream>") {
            m_streams.push_back(std::make_unique<std::istringstream>(found->second));
            if (asCharacterStream)
                source->setCharacterStream(m_streams.back().get());
            else
                source->setByteStream(m_streams.back().get());
        }
        return source.release();
    }
    void releaseInputSource(CInputSource* source) override {
        ++released;
        delete source;
    }

private:
    std::vector<std::unique_ptr<std::istringstream>> m_streams;
};

}  // namespace Tessel::XML::testing

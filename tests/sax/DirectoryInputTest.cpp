// Names that open for reading but hold no text: directories, as documents, sources and entities.
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "sax/CEntityResolverImp.h"
#include "sax/CInputSource.h"
#include "sax/CSAX2Parser.h"
#include "sax/CSAXParser.h"
#include "support/SaxRecorder.h"
#include "support/SaxTempFiles.h"

namespace Tessel::XML {
namespace {

using testing::SaxRecorder;

// A directory opens for reading on some platforms and then delivers no bytes: it must count as
// a file that cannot be opened, not as an empty document or an empty entity.
TEST(DirectoryInput, ParseByNameRefusesItBeforeAnyEvent) {
    testing::SaxTempDir temp;
    const std::string dir = temp.path();
    struct Road {
        const char* label;
        std::function<void(SaxRecorder&)> parse;
    };
    const Road roads[] = {
        {"sax1",
         [&](SaxRecorder& rec) {
             CSAXParser parser;
             parser.setDocumentHandler(&rec);
             parser.setErrorHandler(&rec);
             parser.parse(dir);
         }},
        {"sax2",
         [&](SaxRecorder& rec) {
             CSAX2Parser reader;
             reader.setContentHandler(&rec);
             reader.setErrorHandler(&rec);
             reader.parse(dir);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.label);
        SaxRecorder rec;
        try {
            road.parse(rec);
            ADD_FAILURE() << "no exception";
        } catch (const CSAXParseException& e) {
            EXPECT_EQ(e.getFullMessage(), "Bad XML system ID: file cannot be opened");
            EXPECT_EQ(e.getSystemId(), dir);
        }
        EXPECT_TRUE(rec.log.empty());
    }
}

TEST(DirectoryInput, ResolverGivesNoSource) {
    testing::SaxTempDir temp;
    EXPECT_EQ(CEntityResolverImp().resolveEntity(nullptr, temp.path()), nullptr);
    std::ifstream file;
    EXPECT_FALSE(CEntityResolverImp::openFile(file, temp.path()));
    EXPECT_FALSE(file.is_open());
}

TEST(DirectoryInput, EntityNamingItIsExpatsExternalEntityError) {
    testing::SaxTempDir temp;
    const std::string xml = "<!DOCTYPE a [<!ENTITY e SYSTEM '" + temp.path() + "'>]><a>&e;</a>";
    std::istringstream in(xml);
    CInputSource source(&in);
    SaxRecorder rec;
    CSAXParser parser;
    parser.setDocumentHandler(&rec);
    parser.setErrorHandler(&rec);
    parser.parse(source);
    EXPECT_EQ(rec.errorCodes(), (std::vector<int>{0x4415, 0x4415}));
}

}  // namespace
}  // namespace Tessel::XML

// External parsed entities read by the default resolver: where relative identifiers lead, and
// what the process-wide setting lets a document read.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sax/CContentHandler.h"
#include "sax/CInputSource.h"
#include "sax/CSAX2Parser.h"
#include "support/SaxRecorder.h"
#include "support/SaxTempFiles.h"

namespace Tessel::XML {
namespace {

namespace fs = std::filesystem;

constexpr int kEntityError = 0x4415;  // expat's error 21

// What one parse gave: the text of the document, or the code it failed with.
struct Outcome {
    std::string text;
    int code = 0;
    std::string message;
};

template <typename Run>
Outcome run(Run&& parse) {
    CSAX2Parser reader;
    testing::SaxRecorder rec;
    reader.setContentHandler(&rec);
    Outcome outcome;
    try {
        parse(reader);
    } catch (const CXMLException& e) {
        outcome.code = e.getCode();
        outcome.message = e.getFullMessage();
        return outcome;
    }
    outcome.text = rec.text;
    return outcome;
}

Outcome parseFile(const std::string& path) {
    return run([&](CSAX2Parser& reader) { reader.parse(path); });
}

Outcome parseText(const std::string& xml) {
    return run([&](CSAX2Parser& reader) {
        std::istringstream in(xml);
        CInputSource source(&in);
        reader.parse(source);
    });
}

// A document whose element holds the one entity reference.
std::string referring(const std::string& systemId) {
    return "<!DOCTYPE a [<!ENTITY e SYSTEM '" + systemId + "'>]><a>&e;</a>";
}

// A folder tree for one test, under the test temporary folder.
class EntityFiles : public ::testing::Test {
protected:
    testing::SaxTempDir temp;
    const std::string root = temp.path();

    std::string write(const std::string& name, const std::string& text) const {
        const fs::path file = fs::path(root) / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
};

// Runs in another directory and comes back, also when the test fails.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path) : m_saved(fs::current_path()) {
        fs::current_path(path);
    }
    ~CurrentDirectory() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};

TEST_F(EntityFiles, RelativeIdentifiersResolveInTheDocumentsFolder) {
    write("a/sub/x.ent", "[x &y;]");
    write("a/y.ent", "y-in-a");
    write("a/sub/y.ent", "y-in-sub");  // not the one: y is declared in the document
    write("x.ent", "x-outside");
    const std::string doc = write(
        "a/doc.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM 'sub/x.ent'><!ENTITY y SYSTEM 'y.ent'>]>"
                     "<a>&x;</a>");
    EXPECT_EQ(parseFile(doc).text, "[x y-in-a]");
}

TEST_F(EntityFiles, RelativeDocumentNameResolvesFromTheCurrentDirectory) {
    write("a/x.ent", "x-in-a");
    write("a/doc.xml", referring("x.ent"));
    CurrentDirectory here(root);
    EXPECT_EQ(parseFile("a/doc.xml").text, "x-in-a");
}

TEST_F(EntityFiles, MemoryDocumentResolvesFromTheCurrentDirectory) {
    write("x.ent", "x-here");
    write("sub/y.ent", "y-below");
    CurrentDirectory here(root);
    EXPECT_EQ(parseText(referring("x.ent")).text, "x-here");
    EXPECT_EQ(parseText(referring("sub/y.ent")).text, "y-below");
    // Never from the root of the file system.
    EXPECT_EQ(parseText(referring("etc/hostname")).code, kEntityError);
}

TEST_F(EntityFiles, AbsoluteIdentifiersAreUsedAsTheyAre) {
    const std::string entity = write("elsewhere/x.ent", "x-abs");
    const std::string doc = write("a/doc.xml", referring(entity));
    EXPECT_EQ(parseFile(doc).text, "x-abs");
    EXPECT_EQ(parseText(referring(entity)).text, "x-abs");
}

}  // namespace
}  // namespace Tessel::XML

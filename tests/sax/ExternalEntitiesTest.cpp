// External parsed entities read by the default resolver: where relative identifiers lead, and
// what the process-wide setting lets a document read.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sax/CContentHandler.h"
#include "sax/CEntityResolverImp.h"
#include "sax/CInputSource.h"
#include "sax/CSAX2Parser.h"
#include "sax/CSAXParser.h"
#include "sax/EntityPolicy.h"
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
    const std::string doc =
        write("a/doc.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM 'sub/x.ent'><!ENTITY y SYSTEM 'y.ent'>]>"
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

// Sets the policy variable for one test and puts back what was there.
class PolicySetting {
public:
    explicit PolicySetting(const char* value) {
        if (const char* old = std::getenv(kEntityPolicyVariable))
            m_saved = old;
        set(value);
    }
    ~PolicySetting() { set(m_saved.empty() ? nullptr : m_saved.c_str()); }
    PolicySetting(const PolicySetting&) = delete;
    PolicySetting& operator=(const PolicySetting&) = delete;

private:
    static void set(const char* value) {
#ifdef _WIN32
        // An empty value removes the variable here, which reads the same.
        ::_putenv_s(kEntityPolicyVariable, value != nullptr ? value : "");
#else
        if (value != nullptr)
            ::setenv(kEntityPolicyVariable, value, 1);
        else
            ::unsetenv(kEntityPolicyVariable);
#endif
    }
    std::string m_saved;
};

// The document lies in root/doc; its folder holds in.ent, sub/ and the links, outside lies
// out.ent and the folder outdir.
class EntitySettings : public EntityFiles {
protected:
    void SetUp() override {
        write("doc/in.ent", "in");
        write("doc/sub/nested.ent", "[&y;]");
        write("doc/y.ent", "y");
        write("out.ent", "out");
        write("outdir/in.ent", "outdir");
#ifndef _WIN32
        fs::create_symlink("../out.ent", root + "/doc/link-out.ent");
        fs::create_symlink("in.ent", root + "/doc/link-in.ent");
        fs::create_symlink(root + "/doc/sub/nested.ent", root + "/doc/link-in-abs.ent");
        fs::create_symlink("../outdir", root + "/doc/linkdir");
        ASSERT_EQ(::mkfifo((root + "/doc/fifo").c_str(), 0600), 0);
#endif
    }
    // The text the document gets from the entity, or the error code of its parse.
    std::string outcome(const std::string& systemId) {
        const std::string doc = write("doc/doc.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM '" + systemId +
                                                         "'><!ENTITY y SYSTEM 'y.ent'>]>"
                                                         "<a>&e;</a>");
        const Outcome result = parseFile(doc);
        return result.code != 0 ? "error " + std::to_string(result.code) : result.text;
    }
};

TEST_F(EntitySettings, EachSettingReadsWhatItAllows) {
    const std::string refused = "error " + std::to_string(kEntityError);
    const std::string inside = root + "/doc/in.ent";
    const std::string outside = root + "/out.ent";
    const struct {
        std::string systemId;
        std::string all, local, none;
    } cases[] = {
        {"in.ent", "in", "in", refused},
        {"sub/nested.ent", "[y]", "[y]", refused},  // y is the document's, beside it
        {"sub/../in.ent", "in", "in", refused},
        {"../out.ent", "out", refused, refused},
        {inside, "in", refused, refused},  // absolute, even when it names a file inside
        {outside, "out", refused, refused},
        {"sub", refused, refused, refused},
        {"missing.ent", refused, refused, refused},
#ifdef _WIN32
        // Only a disk file: the device names open a device in any folder, with any extension.
        {"NUL", refused, refused, refused},
        {"con", refused, refused, refused},
        {"COM1", refused, refused, refused},
        {"nul.txt", refused, refused, refused},
        {"sub/Aux.xml", refused, refused, refused},
        {"lpt9", refused, refused, refused},
        {"\\\\.\\pipe\\tessel-test", refused, refused, refused},
#else
        {"link-out.ent", "out", refused, refused},
        {"link-in.ent", "in", "in", refused},
        {"link-in-abs.ent", "[y]", "[y]", refused},
        {"linkdir/in.ent", "outdir", refused, refused},
        {"/dev/null", refused, refused, refused},
        {"fifo", refused, refused, refused},  // refused without waiting for a writer
#endif
    };
    for (const char* setting : {"all", "local", "none"}) {
        PolicySetting policy(setting);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(setting) + ": " + c.systemId);
            const std::string& expected = setting[0] == 'a'   ? c.all
                                          : setting[0] == 'l' ? c.local
                                                              : c.none;
            EXPECT_EQ(outcome(c.systemId), expected);
        }
    }
}

TEST_F(EntitySettings, UnsetOrEmptyMeansAll) {
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        PolicySetting policy(value);
        EXPECT_EQ(outcome("../out.ent"), "out");
    }
}

TEST_F(EntitySettings, MemoryDocumentGetsNothingUnderLocalOrNone) {
    CurrentDirectory here(root + "/doc");
    for (const char* setting : {"local", "none"}) {
        SCOPED_TRACE(setting);
        PolicySetting policy(setting);
        EXPECT_EQ(parseText(referring("in.ent")).code, kEntityError);
        EXPECT_EQ(parseText(referring(root + "/doc/in.ent")).code, kEntityError);
    }
    PolicySetting policy("all");
    EXPECT_EQ(parseText(referring("in.ent")).text, "in");
}

TEST_F(EntitySettings, UnknownValueFailsEveryLoadNamingTheChoices) {
    const std::string doc = write("doc/plain.xml", "<a>t</a>");
    for (const char* value : {"ALL", "yes", "local "}) {
        SCOPED_TRACE(value);
        PolicySetting policy(value);
        for (const Outcome& result : {parseFile(doc), parseText("<a>t</a>")}) {
            EXPECT_EQ(result.code, XML_ERR_GENERAL);
            EXPECT_NE(result.message.find(kEntityPolicyVariable), std::string::npos)
                << result.message;
            EXPECT_NE(result.message.find("all, local or none"), std::string::npos)
                << result.message;
        }
        // Asked outside a parse, the resolver refuses the value the same way.
        EXPECT_THROW(CEntityResolverImp().resolveEntity(nullptr, root + "/doc/in.ent"),
                     CXMLException);
    }
}

TEST_F(EntitySettings, ResolverOutsideAParseHasNoFolder) {
    const std::string inside = root + "/doc/in.ent";
    for (const char* setting : {"local", "none"}) {
        PolicySetting policy(setting);
        EXPECT_EQ(CEntityResolverImp().resolveEntity(nullptr, inside), nullptr) << setting;
    }
}

// Each file is read once per load: a file changed after its first reading keeps giving what
// was read, while the next load reads it afresh.
TEST_F(EntityFiles, EachFileIsReadOncePerLoad) {
    const std::string entity = write("doc/e.ent", "old");
#ifdef _WIN32
    const std::string alias = "./e.ent";  // another name for the same file
#else
    const std::string alias = "alias.ent";
    fs::create_symlink("e.ent", root + "/doc/alias.ent");
#endif
    const std::string doc = write("doc/doc.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.ent'>"
                                                 "<!ENTITY f SYSTEM '" +
                                                     alias + "'>]><a>&e;<b/>&e;&f;</a>");
    struct Rewriter : testing::SaxRecorder {
        std::string file;
        void startElement(const std::string& u, const std::string& l, const std::string& q,
                          const CAttributes& a) override {
            if (l == "b")
                std::ofstream(file, std::ios::binary) << "new";
            SaxRecorder::startElement(u, l, q, a);
        }
    } rec;
    rec.file = entity;
    CSAX2Parser reader;
    reader.setContentHandler(&rec);
    reader.parse(doc);
    EXPECT_EQ(rec.text, "oldoldold");
    EXPECT_EQ(parseFile(doc).text, "newnewnew");
}

// Ten references per file, eight levels deep: 10^8 readings of tiny files if nothing stopped it.
std::string fanOut(const std::string& folder) {
    std::string dtd = "<!DOCTYPE a [";
    for (int level = 1; level <= 8; ++level) {
        const std::string name = "l" + std::to_string(level) + ".ent";
        dtd += "<!ENTITY e" + std::to_string(level) + " SYSTEM '" + name + "'>";
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += level < 8 ? "&e" + std::to_string(level + 1) + ";" : "x";
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    return dtd + "]><a>&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;</a>";
}

TEST_F(EntityFiles, FanOutThroughFilesIsRefused) {
    write("doc/.keep", "");
    const std::string doc = write("doc/doc.xml", fanOut(root + "/doc"));
    for (const char* setting : {"all", "local"}) {
        SCOPED_TRACE(setting);
        PolicySetting policy(setting);
        const Outcome result = parseFile(doc);
        EXPECT_EQ(result.code, XML_ERR_GENERAL);
        EXPECT_NE(result.message.find("more than 10000 times"), std::string::npos)
            << result.message;
    }
}

TEST_F(EntityFiles, EntityBytesAreBoundedPerLoad) {
    const std::string big = write("doc/big.ent", "");
    fs::resize_file(big, EntityLoad::kMaxBytes + 1);
    const Outcome result = parseFile(write("doc/doc.xml", referring("big.ent")));
    EXPECT_EQ(result.code, XML_ERR_GENERAL);
    EXPECT_NE(result.message.find("exceed 1 MiB"), std::string::npos) << result.message;
}

// Internal entities multiply a document without any file: a few hundred bytes that would
// make a million elements are refused long before, while ordinary use of entities loads.
TEST(InternalEntities, SmallDocumentMultipliedIntoMegabytesIsRefused) {
#ifndef TESSEL_HAVE_AMPLIFICATION_LIMIT
    GTEST_SKIP() << "this expat has no amplification limit";
#endif
    const auto nested = [](int levels, int fanOut) {
        std::string doc = "<!DOCTYPE r [<!ENTITY a0 '<b/>'>";
        for (int i = 1; i <= levels; ++i) {
            doc += "<!ENTITY a" + std::to_string(i) + " '";
            for (int k = 0; k < fanOut; ++k)
                doc += "&a" + std::to_string(i - 1) + ";";
            doc += "'>";
        }
        return doc + "]><r>&a" + std::to_string(levels) + ";</r>";
    };
    const Outcome hostile = parseText(nested(6, 10));
    EXPECT_EQ(hostile.code, XML_ERR_NOT_WELL_FORMED);  // expat's codes past 22 are all this one
    EXPECT_NE(hostile.message.find("amplification"), std::string::npos) << hostile.message;

    const Outcome ordinary = parseText(nested(2, 10));
    EXPECT_EQ(ordinary.code, 0) << ordinary.message;
}

// The streaming functions install a default resolver of their own in the SAX1 parser, with
// the parse errors going to the host: the same setting holds there, and a refused entity is
// the error 21 the host is told of.
TEST_F(EntitySettings, InstalledDefaultResolverKeepsTheSetting) {
    const std::string doc =
        write("doc/doc.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM 'in.ent'><!ENTITY o SYSTEM '" + root +
                                 "/out.ent'>]><a>&e;|&o;</a>");
    const struct {
        const char* setting;
        const char* text;
        std::vector<int> errors;
    } cases[] = {
        {"all", "in|out", {}},
        {"local", "in|", {kEntityError, kEntityError}},
        {"none", "", {kEntityError, kEntityError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        PolicySetting policy(c.setting);
        CSAXParser parser;
        CEntityResolverImp resolver;
        testing::SaxRecorder rec;
        parser.setEntityResolver(&resolver);
        parser.setDocumentHandler(&rec);
        parser.setErrorHandler(&rec);
        parser.parse(doc);
        EXPECT_EQ(rec.text, c.text);
        EXPECT_EQ(rec.errorCodes(), c.errors);
    }
}

}  // namespace
}  // namespace Tessel::XML

// The library's dynamic symbol table holds exactly the names of the export table.
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// Each entry of the export table is expanded to a string literal, so the expected names come from
// that table and not from a second list. In a set, a name entered twice counts once and would
// lower the size checked below.
const std::set<std::string> kExportNames = {
#define TESSEL_EXPORT(name) #name,
#include "ExportNames.inc"
#undef TESSEL_EXPORT
};

// Gives only what the command writes to standard output. A pipe that does not open gives an empty
// string and the exit status is dropped, so callers must judge by the text.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    std::size_t got;
    // The buffer has no terminating zero, so each append takes just the bytes read.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

}  // namespace

TEST(ExportSymbols, ExactlyTheExportTable) {
    ASSERT_EQ(kExportNames.size(), 115u);
    // Lines look like "000000000001a2b0 T getNodeName@@TESSELXML_1"; the version node itself
    // appears as an absolute symbol.
    const std::string table =
        run(std::string("nm -D --defined-only '") + TESSEL_LIBRARY_PATH + "'");
    // Without this stop, a listing that gave nothing would show up as every name missing.
    ASSERT_FALSE(table.empty());
    std::set<std::string> exported;
    std::set<std::string> unversioned;
    std::size_t start = 0;
    while (start < table.size()) {
        std::size_t end = table.find('\n', start);
        if (end == std::string::npos)
            end = table.size();
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        // The last space splits off the name and the letter before it is the kind: in the sample
        // line the space is at 18, the 'T' at 17 and the name starts at 19.
        const std::size_t nameAt = line.rfind(' ');
        if (nameAt == std::string::npos || nameAt < 2)
            continue;
        const char kind = line[nameAt - 1];
        std::string name = line.substr(nameAt + 1);
        if (kind == 'A')
            continue;
        // A name with no '@' is kept whole, because substr takes npos as "to the end". It then
        // lands in both sets, so a lost version is not also reported as a missing name.
        const std::size_t at = name.find('@');
        if (at == std::string::npos || name.substr(at) != "@@TESSELXML_1")
            unversioned.insert(name);
        exported.insert(name.substr(0, at));
    }
    std::set<std::string> missing;
    std::set<std::string> extra;
    for (const auto& name : kExportNames)
        if (exported.count(name) == 0)
            missing.insert(name);
    for (const auto& name : exported)
        if (kExportNames.count(name) == 0)
            extra.insert(name);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "extra: " << ::testing::PrintToString(extra);
    EXPECT_TRUE(unversioned.empty())
        << "not in TESSELXML_1: " << ::testing::PrintToString(unversioned);
}

// A library linked symbolically resolves its references to its own exports within itself, so a
// host that defines a function of the same name does not divert them.
TEST(ExportSymbols, LibraryBindsItsOwnCalls) {
    const std::string dynamic = run(std::string("readelf -d '") + TESSEL_LIBRARY_PATH + "'");
    EXPECT_NE(dynamic.find("SYMBOLIC"), std::string::npos);
    EXPECT_NE(dynamic.find("libtesselxml.so.1"), std::string::npos) << "SONAME";
}

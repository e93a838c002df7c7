// bench/entities/EntityBench.cpp
// What small documents whose external entities fan out through files, or pull in large ones,
// cost a load: each case is loaded once in a fresh process, under the entity setting it names,
// and its wall time and peak memory are printed beside the bound (1 s, 64 MB) every document of
// 1 KB or less must keep, whether it is loaded or refused.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dom/CXMLException.h"
#include "sax/CSAX2Parser.h"
#include "sax/EntityPolicy.h"
#include "tesselxml.h"

namespace fs = std::filesystem;

namespace {

constexpr double kTimeBound = 1000;       // ms
constexpr long kMemoryBound = 64 * 1024;  // KiB

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// perFile references in every file, levels deep; the document itself holds perFile
// references to the first level.
std::string fanOut(const fs::path& folder, int perFile, int levels) {
    std::string dtd = "<!DOCTYPE a [";
    for (int level = 1; level <= levels; ++level) {
        const std::string name = "l" + std::to_string(level) + ".ent";
        dtd += "<!ENTITY e" + std::to_string(level) + " SYSTEM '" + name + "'>";
        std::string text;
        for (int i = 0; i < perFile; ++i)
            text += level < levels ? "&e" + std::to_string(level + 1) + ";" : "x";
        writeFile(folder / name, text);
    }
    std::string body;
    for (int i = 0; i < perFile; ++i)
        body += "&e1;";
    return dtd + "]><a>" + body + "</a>";
}

// A document that references one entity file count times.
std::string repeated(const std::string& name, int count) {
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "&e;";
    return "<!DOCTYPE a [<!ENTITY e SYSTEM '" + name + "'>]><a>" + body + "</a>";
}

std::string filled(const std::string& unit, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() + unit.size() <= bytes)
        text += unit;
    return text;
}

struct Case {
    std::string name;
    std::string setting;
    fs::path document;
};

struct Result {
    double ms = 0;
    long peakKiB = 0;
    bool loaded = false;
    bool ran = false;
    std::string why;
};

// In a process of its own, so that the peak memory is the load's alone: one load, timed, then
// for a refused document the reason, from the SAX2 reader over the same file.
int loadOnce(const char* setting, const char* file) {
    ::setenv("TESSELXML_EXTERNAL_ENTITIES", setting, 1);
    const auto start = std::chrono::steady_clock::now();
    void* document = CreateDocument(file, 1024);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::string why;
    if (document != nullptr) {
        release(document);
    } else {
        try {
            Tessel::XML::CSAX2Parser reader;
            reader.parse(file);
        } catch (const Tessel::XML::CXMLException& e) {
            why = e.getFullMessage();
        }
    }
    // The peak of this process alone: what the parent had at the fork does not count.
    long peak = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::atol(line.c_str() + 6);
    std::printf("%f %d %ld %s\n", ms, document != nullptr ? 1 : 0, peak, why.c_str());
    return 0;
}

Result measure(const char* self, const Case& c) {
    Result result;
    int out[2];
    if (pipe(out) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--load", c.setting.c_str(), c.document.c_str(), nullptr);
        std::_Exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return result;
    int loaded = 0;
    int used = 0;
    result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                 std::sscanf(text.c_str(), "%lf %d %ld %n", &result.ms, &loaded, &result.peakKiB,
                             &used) == 3;
    result.loaded = loaded != 0;
    if (result.ran) {
        result.why = text.substr(static_cast<std::size_t>(used));
        while (!result.why.empty() && result.why.back() == '\n')
            result.why.pop_back();
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--load")
        return loadOnce(argv[2], argv[3]);
    const fs::path folder =
        fs::temp_directory_path() / ("tessel-entity-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string keep = argc > 1 ? argv[1] : "";

    std::vector<Case> cases;
    auto add = [&](const std::string& name, const std::string& file, const std::string& text,
                   std::initializer_list<const char*> settings) {
        writeFile(folder / file, text);
        for (const char* setting : settings)
            cases.push_back({name, setting, folder / file});
    };
    // The fan-out of the report: 10 references per file, 8 levels, 10^8 readings unbounded;
    // then fan-outs just under (1 110 readings) and over (11 110) the bound of readings.
    for (int levels : {8, 3, 4}) {
        const std::string sub = "fanout" + std::to_string(levels);
        fs::create_directories(folder / sub);
        const std::string name = "fan-out 10 x " + std::to_string(levels) + " levels";
        if (levels == 8)
            add(name, sub + "/doc.xml", fanOut(folder / sub, 10, levels), {"all", "local", "none"});
        else
            add(name, sub + "/doc.xml", fanOut(folder / sub, 10, levels), {"all"});
    }
    // Large entity files: text and the densest markup just within the bound of entity bytes,
    // a file over it read several times, and one far beyond it.
    const std::size_t bound = Tessel::XML::EntityLoad::kMaxBytes;
    writeFile(folder / "text.ent", filled("0123456789abcdef", bound - 64));
    add("text entity at the bound", "text.xml", repeated("text.ent", 1), {"all"});
    writeFile(folder / "markup.ent", filled("<b/>", bound - 64));
    add("<b/> entity at the bound", "markup.xml", repeated("markup.ent", 1), {"all", "local"});
    writeFile(folder / "part.ent", filled("<b>0123456789abcdef</b>", bound / 4));
    add("bound/4 entity x 40", "part.xml", repeated("part.ent", 40), {"all"});
    writeFile(folder / "huge.ent", "");
    fs::resize_file(folder / "huge.ent", std::size_t{1} << 30);
    add("1 GiB entity file", "huge.xml", repeated("huge.ent", 1), {"all"});

    std::printf("%-24s %-6s %6s %8s %8s %s\n", "case", "set", "bytes", "ms", "peak MB", "outcome");
    bool within = true;
    for (const Case& c : cases) {
        const Result r = measure("/proc/self/exe", c);
        const bool ok = r.ran && r.ms < kTimeBound && r.peakKiB < kMemoryBound;
        within = within && ok;
        std::printf("%-24s %-6s %6ju %8.1f %8.1f %s%s%s%s\n", c.name.c_str(), c.setting.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(c.document)), r.ms,
                    r.peakKiB / 1024.0, r.loaded ? "loaded" : "refused", r.why.empty() ? "" : ": ",
                    r.why.c_str(), ok ? "" : "  (over the bound)");
    }
    std::printf("every case within %.0f ms and %ld MB: %s\n", kTimeBound, kMemoryBound / 1024,
                within ? "yes" : "no");
    if (keep.empty()) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return within ? 0 : 1;
}

// support/SaxTempFiles.h
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace Tessel::XML::testing {

// A directory of its own for one test, removed afterwards. The process id keeps parallel runs
// of the suite (several build directories, ctest -j) apart.
class SaxTempDir {
public:
    SaxTempDir()
        : m_path(::testing::TempDir() + "sax-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        std::filesystem::create_directories(m_path);
    }
    ~SaxTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    SaxTempDir(const SaxTempDir&) = delete;
    SaxTempDir& operator=(const SaxTempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Writes the file and returns its full name.
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = m_path + "/" + name;
        std::ofstream(file) << text;
        return file;
    }

private:
    std::string m_path;
};

}  // namespace Tessel::XML::testing

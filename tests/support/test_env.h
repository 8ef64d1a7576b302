#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/tracer.h"

namespace velundra::testing {

// A fresh temporary folder, removed again at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velundra-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_{false};
    std::string old_;
};

// Turns the end of the program into a ProgramEnded exception for the test's lifetime.
class CatchProgramEnd {
public:
    CatchProgramEnd() {
        SetEndProgramHandler([] { throw ProgramEnded(); });
    }
    ~CatchProgramEnd() { SetEndProgramHandler(nullptr); }
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The kept inputs of a fuzz target (fuzz/corpus/TARGET), regression files of findings among
// them.
inline std::filesystem::path FuzzCorpus(const std::string& target) {
    return std::filesystem::path(std::getenv("VELUNDRA_TEST_DATA")) / ".." / "fuzz" / "corpus" /
           target;
}

}  // namespace velundra::testing

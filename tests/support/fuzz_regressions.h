#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::testing {

// The regression files a fuzz target keeps beside its seeds (fuzz/corpus/TARGET/regression-*),
// in name order: each an input that once crashed, hung or overran its reader.
inline std::vector<std::filesystem::path> FuzzRegressions(std::string_view target) {
    const char* data = std::getenv("VELUNDRA_TEST_DATA");
    std::vector<std::filesystem::path> files;
    if (data == nullptr) {
        return files;
    }
    const std::filesystem::path folder =
        std::filesystem::path(data) / ".." / "fuzz" / "corpus" / std::string(target);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().filename().string().starts_with("regression-")) {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace velundra::testing

#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace velundra::testing {

// The "key = value" files that come with every test disc: manifest.txt (what dvdauthor was
// asked for) and oracle.txt (what libdvdread reads back). tests/fixtures/make_discs.sh and
// tests/oracle/dump/dvd_dump.h describe the keys.
class KeyValues {
public:
    static KeyValues Load(const std::filesystem::path& file) {
        std::ifstream in(file);
        if (!in) throw std::runtime_error("cannot read " + file.string());
        KeyValues kv;
        kv.file_ = file.string();
        std::string line;
        while (std::getline(in, line)) {
            // An empty value is written as "key = " and may lose its blank on the way.
            const auto sep = line.find(" =");
            if (sep == std::string::npos) continue;
            const auto value = sep + 2 < line.size() ? line.substr(sep + 3) : std::string();
            kv.values_[line.substr(0, sep)] = value;
        }
        return kv;
    }

    bool Has(const std::string& key) const { return values_.count(key) != 0; }

    const std::string& Get(const std::string& key) const {
        const auto it = values_.find(key);
        if (it == values_.end()) throw std::out_of_range("no " + key + " in " + file_);
        return it->second;
    }

    long Number(const std::string& key) const { return std::stol(Get(key)); }

    // The value, or `fallback` when the key is absent.
    std::string Get(const std::string& key, const std::string& fallback) const {
        const auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }

    // Keys that start with `prefix`, in key order.
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const {
        std::vector<std::string> keys;
        for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
            keys.push_back(it->first);
        }
        return keys;
    }

    // The keys that start with `prefix` with their values, leaving out those that end with
    // `skipSuffix` (when not empty).
    std::map<std::string, std::string> Under(const std::string& prefix,
                                             const std::string& skipSuffix = "") const {
        std::map<std::string, std::string> values;
        for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
            if (skipSuffix.empty() || !it->first.ends_with(skipSuffix)) {
                values.insert(*it);
            }
        }
        return values;
    }

    // The values of key[1], key[2], ... up to the first one missing.
    std::vector<std::string> List(const std::string& key) const {
        std::vector<std::string> items;
        for (int i = 1; Has(key + "[" + std::to_string(i) + "]"); ++i) items.push_back(Get(key + "[" + std::to_string(i) + "]"));
        return items;
    }

    bool empty() const { return values_.empty(); }

private:
    std::string file_;
    std::map<std::string, std::string> values_;
};

// The folder the build made the test discs in, from VELUNDRA_DISCS.
inline std::filesystem::path TestDiscsFolder() {
    const char* folder = std::getenv("VELUNDRA_DISCS");
    if (!folder || !*folder) throw std::runtime_error("VELUNDRA_DISCS is not set");
    return folder;
}

// One test disc: NAME/VIDEO_TS, NAME/manifest.txt and NAME/oracle.txt.
struct TestDisc {
    explicit TestDisc(const std::string& name) : folder(TestDiscsFolder() / name) {}
    std::filesystem::path VideoTs() const { return folder / "VIDEO_TS"; }
    KeyValues Manifest() const { return KeyValues::Load(folder / "manifest.txt"); }
    KeyValues Oracle() const { return KeyValues::Load(folder / "oracle.txt"); }

    std::filesystem::path folder;
};

}  // namespace velundra::testing

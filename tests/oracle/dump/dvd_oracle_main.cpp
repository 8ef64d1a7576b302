// velundra_dvd_oracle DISC_FOLDER      writes what libdvdread reads from the disc
// velundra_dvd_oracle --write-all ROOT  writes it to ROOT/NAME/oracle.txt for every disc
//                                       ROOT/NAME/VIDEO_TS
// velundra_dvd_oracle --vobu-chains DISC_FOLDER
//                                       writes the faults of the disc's VOBU chains, one a
//                                       line; exits 1 when there is one
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dvd_dump.h"
#include "vobu_chains.h"

namespace {

bool WriteDump(const std::filesystem::path& disc) {
    const std::filesystem::path target = disc / "oracle.txt";
    const std::filesystem::path partial = disc / "oracle.txt.partial";
    std::string error;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out || !velundra::oracle::DumpDisc(disc, out, error) || !out.flush()) {
            std::cerr << "velundra_dvd_oracle: " << (error.empty() ? "cannot write " + partial.string() : error) << '\n';
            std::filesystem::remove(partial);
            return false;
        }
    }
    // A dump is whole or absent, so a test never reads half of one.
    std::filesystem::rename(partial, target);
    return true;
}

int WriteAll(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> discs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        if (std::filesystem::is_directory(entry.path() / "VIDEO_TS")) discs.push_back(entry.path());
    }
    if (discs.empty()) {
        std::cerr << "velundra_dvd_oracle: no disc folder in " << root << '\n';
        return 1;
    }
    bool ok = true;
    for (const auto& disc : discs) ok = WriteDump(disc) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-all") == 0) return WriteAll(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--vobu-chains") == 0) {
        const std::vector<std::string> faults = velundra::oracle::VobuChainFaults(argv[2]);
        for (const std::string& fault : faults) std::cout << fault << '\n';
        return faults.empty() ? 0 : 1;
    }
    if (argc == 2 && argv[1][0] != '-') {
        std::string error;
        if (!velundra::oracle::DumpDisc(argv[1], std::cout, error)) {
            std::cerr << "velundra_dvd_oracle: " << error << '\n';
            return 1;
        }
        return 0;
    }
    std::cerr << "usage: velundra_dvd_oracle DISC_FOLDER | --write-all ROOT | --vobu-chains DISC_FOLDER\n";
    return 2;
}

/*
 * Reads the program_folder.txt list that Standin locates and links each listed program into a
 * program folder. ProgramFolderStandins parses the list, and InstallProgramFolderStandins creates
 * one symbolic link for each entry it returns.
 */
#include "support/standin_list.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/processes.h"

namespace velundra::testing {

std::vector<ProgramPlace> ProgramFolderStandins() {
    const std::string list = Standin("program_folder.txt");
    std::ifstream in(list);
    if (!in) {
        throw std::runtime_error("cannot read the stand-in list " + list);
    }
    std::vector<ProgramPlace> places;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::istringstream fields(line);
        ProgramPlace p;
        fields >> p.place >> p.standin;
        // A line with only a place, such as "AC3/BeSweet.exe", uses the place's file name,
        // "BeSweet.exe", as its second field.
        if (p.standin.empty()) {
            p.standin = std::filesystem::path(p.place).filename().string();
        }
        places.push_back(p);
    }
    return places;
}

void InstallProgramFolderStandins(const std::filesystem::path& programFolder) {
    namespace fs = std::filesystem;
    for (const ProgramPlace& p : ProgramFolderStandins()) {
        const fs::path at = programFolder / p.place;
        fs::create_directories(at.parent_path());
        // symlink_status does not follow links, so a dangling link still counts as taken and
        // create_symlink is not asked to overwrite it.
        if (!fs::exists(fs::symlink_status(at))) {
            fs::create_symlink(Standin(p.standin), at);
        }
    }
}

}  // namespace velundra::testing

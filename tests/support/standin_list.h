#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velundra::testing {

// The outside programs a job starts from the program folder and the stand-in of each, as
// tests/standins/program_folder.txt lists them; scripts/demo.sh installs the same list.
struct ProgramPlace {
    std::string place;    // in the program folder: "vsrip.exe", "AC3/BeSweet.exe"
    std::string standin;  // its stand-in's name in tests/standins
};
std::vector<ProgramPlace> ProgramFolderStandins();

// Links every stand-in of the list into `programFolder` at its place, making the folders
// it needs; a place already taken keeps what is there.
void InstallProgramFolderStandins(const std::filesystem::path& programFolder);

}  // namespace velundra::testing

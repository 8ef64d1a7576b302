#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velundra {

// Brings the sector fields of every IFO in a finished VIDEO_TS folder up to date with the
// sizes of the folder's files: in each IFO the last sector of the set and of the IFO and the
// start sectors of the menu VOB (0 when the set has none) and of the title VOBs; in
// VIDEO_TS.IFO the start sector of every title's title set. Each IFO is written back with a
// fresh .BUP copy, which the set's size counts as the IFO's. Files are known by their
// DVD-Video names in any case.
//
// Returns false, with a line in the log list and the main log and nothing written, when the
// folder holds a file that is no DVD-Video file or two names that differ only in case (the
// disc would not play with the sectors counted then), or an IFO too short for its head or
// with a damaged title table (the line names the file and the offset). A missing IFO or a
// file whose size cannot be read is reported and ends the program, also before anything is
// written. The source disc's folder is never written.
bool GetVTSSectors(const std::string& folder);

// A file of a VIDEO_TS folder as the folder will hold it: its name and its size in bytes.
struct FolderFile {
    std::string name;
    std::uint64_t bytes{0};
};

// Where the IFO of that name (capitals) is read from; none when there is none.
using IfoPathOf = std::function<std::optional<std::filesystem::path>(const std::string&)>;

// One IFO of the folder with its sector fields brought up to date: its name in capitals, the
// file it was read from and the bytes to write as the IFO and as its BUP.
struct IfoSectors {
    std::string name;
    std::filesystem::path from;
    std::string bytes;
};

// The sector update of GetVTSSectors for a folder that is still to be made: `folder` (named
// in the messages) as it will hold `files`, each IFO read from where ifoPath says. The
// updated bytes of every IFO, nothing written; nothing (after the same line as
// GetVTSSectors) when the folder would not play. A missing or unreadable IFO throws.
std::optional<std::vector<IfoSectors>> PlanSectorUpdate(const std::string& folder,
                                                        const std::vector<FolderFile>& files,
                                                        const IfoPathOf& ifoPath);

}  // namespace velundra

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/dvd_tables.h"
#include "model/model_fwd.h"

namespace velundra {

// The roots of the disc model. Reading a root that holds no list creates a new empty one,
// so a reader never finds a root missing; a release drops the list and everything below
// it (the next read starts afresh).
VTS& DiscVTS();                 // one item per IFO read in the job, video manager first
VTS& TitleVTS();                // title set n at position n; only TITLES is used
Language& MenuLanguageList();   // language units of the IFO read last
Palette_Number& PaletteList();  // distinct menu palettes of the job
TempCommands& TitleJumpList();  // title jumps found in navigation commands
FolderLang& SourceTreeRoot();   // the source tree's root key
CLsDVD& DvdTables();            // the reference tables; lives until program end

// The sub-picture display modes of a title set: entry n + kSubStreamModeOffset stands for
// sub-picture stream number n (0 to 31).
inline constexpr std::size_t kSubStreamModeEntries = 117;
inline constexpr std::size_t kSubStreamModeOffset = 20;

struct SubStreamInfo {
    std::string Folder;  // language unit that first used the stream
    bool Shared{false};  // the wide stream is also used for letterbox and/or pan-scan
};

struct SubStreamModeRecord {
    std::array<std::string, kSubStreamModeEntries> Mode;  // "Normal", "Wide", "Letter", "Pan"
    std::array<SubStreamInfo, kSubStreamModeEntries> StreamInfo;
    std::array<std::int16_t, kSubStreamModeEntries> Spare{};
};

// One record per title-set position of DiscVTS, from 0 (never used) up to the highest
// position read in the job.
extern std::vector<SubStreamModeRecord> SubStreamModeTable;

// A job that runs to its end or aborts.
void ReleaseDiscVTS();
// A job stopped by the user: DiscVTS, TitleVTS, PaletteList, TitleJumpList and
// MenuLanguageList. Clearing the stop flag is left to the caller.
void ReleaseJobModel();
// Each reload of the source tree starts from a new root list.
void ReleaseSourceTreeRoot();
// Program end, after the settings are saved: every model root, DvdTables included. The
// options and run-state lists are the caller's to release.
void ReleaseModelAtProgramEnd();

// The run driver calls this when a job starts, before the IFOs are read. Everything that
// belongs to one job starts empty: DiscVTS, TitleVTS, PaletteList, TitleJumpList,
// MenuLanguageList, SubStreamModeTable and the run state's Progress. Carried over from a
// previous job of the same session they would put title set n at the wrong position,
// mix the palettes and title jumps of two discs and start the job's bar part-way.
void StartJobModel();

}  // namespace velundra

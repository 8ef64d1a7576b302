#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velundra {

// The recovery log of a job (RecoveryLog, one bare line per RLOG) and the stage gate that
// lets a restarted job skip what the interrupted one finished.
//
// Layout: the header ("#LANGUAGE: ", "#ROOT FOLDER: ", "#VOLUME NAME: ", optional
// "#CONVERSION", "#MUXMAN" or "#SCENARIST", "#FOLDER: "), one "#" + menu VOB line per IFO
// whose menus are read (the IFO reader writes them), then per title set "-----", its marker
// ("VID", or "VTS" and the title-set number) and the tags of the stages it finished, and
// "MPV ENCODED" once after the last title, and "WRITTEN BACK" after that on the road that
// writes the rebuilt menus back into the source.

// The restartable stages, numbered as the recovery dialog and the gate number them.
enum RecoveryStage : std::int16_t {
    kStageDemuxVobId = 0,      // demux by VOB ID and renaming: "DEMUXED VOB ID"
    kStageSubpictureRip = 1,   // "VOBSUB"
    kStageSubpictureConv = 2,  // "VSCONV"
    kStageVobTypes = 3,        // VOB-type analysis by the indexer: "DVD2AVI"
    kStageDemuxCellId = 4,     // demux by cell ID or move of the cell audio: "DEMUXED CELL ID"
    kStageProcessAssets = 5,   // indexing, scripts, control lists, audio: "PROCESSASSETS"
    kStageEncoded = 6,         // encoding, confirmation, pulldown, hand-back: "MPV ENCODED"
    // the rebuilt menus written back into the source (copy mode 2): "WRITTEN BACK", under
    // the last title's marker
    kStageWrittenBack = 7,
};
inline constexpr std::int16_t kLastStage = kStageWrittenBack;

// The tag a stage writes when it ends; empty for a number outside 0..7.
std::string_view StageTag(std::int16_t stage);
// The stage of a tag (exact text); none for any other line.
std::optional<std::int16_t> StageOfTag(std::string_view tag);

struct RecoveryHeader {
    std::string language;    // the run state's CurrentLanguage
    std::string rootFolder;  // the working directory
    std::string volumeName;  // the source's volume name
    bool conversion{false};  // the job converts between PAL and NTSC
    bool muxman{false};      // the job authors with Muxman, else with Scenarist
    std::string folder;      // the source folder
};
void WriteRecoveryHeader(const RecoveryHeader& header);

// "VID" for title-set index 1 (the video manager), else "VTS" and index - 1.
std::string TitleMarker(std::int16_t titleSetIndex);
// The separator "-----" and the title's marker.
void WriteTitleStart(std::int16_t titleSetIndex);
// The stage's tag, written once everything on the job's file systems (the working folder's,
// the rebuilt disc's, the log's) is on the disk, and flushed itself before the job goes on:
// a resumed job trusts what the line vouches for. The flushes run while the window's events
// do. Nothing while the recovery log is off, and nothing once a stop is confirmed, however
// the stage ended: what a stop cut short is never vouched for.
void WriteStageTag(std::int16_t stage);

// Whether the stage was already done for the title set being processed
// (CurrentTitleSetIndex) by the job being resumed: only while the run state's Recover is
// set, for every stage of an earlier title set and for the stages up to RecoveryModule of
// the title set RecoveryVTS. Writes and logs nothing.
bool StageAlreadyDone(std::int16_t stage);

}  // namespace velundra

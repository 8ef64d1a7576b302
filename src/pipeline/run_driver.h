#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pipeline/analysis/vob_analysis.h"

namespace velundra {

// The stages the run driver calls that live outside the pipeline's own floors: the
// sub-picture steps of the VOB analysis and of each title's end, and the Muxman authoring.
// DefaultDriverStages gives the program's; tests pass their own.
struct DriverStages {
    // Rip, conversion and reading of the title's sub-pictures, inside the VOB analysis.
    SubpictureStages subpictures;
    // The title's sub-picture scripts rewritten with corrected event times (the program
    // chains the rip needed, the run's StreamCount); run only when the options ask
    // (RewritesSubpictureScripts).
    std::function<void(std::int16_t pgcCount, std::int16_t streamCount)> checkSstFor2SecondBmp;
    // The title's sub-picture scripts and bitmaps read into the model; true when the stage
    // failed (a bitmap that could not be made, say), which aborts the job.
    std::function<bool(std::int16_t pgcCount, std::int16_t streamCount)> processSst;
    // The wide, letterbox and pan-scan display modes of the title's 16:9 menus.
    std::function<void()> checkDisplayMode;
    // The buttons and highlights of the title's menus, from its navigation-pack file.
    std::function<void(const std::string& bovPath)> vobParse;
    // Writes and runs the job's Muxman projects; true on failure.
    std::function<bool()> generateMuxmanLayout;
};

// The stages the program runs with: the sub-picture rip, conversion, loading and highlight
// reading, and the Muxman authoring.
DriverStages DefaultDriverStages();

// A selected menu VOB as the title loop takes it, by its name in any case: its title-set
// index (1 for the video manager's VIDEO_TS.VOB, n + 1 for title set n's VTS_nn_0.VOB), the
// marker of its recovery-log block and the name of its title folder. None for a file that
// is no menu VOB of a title set, which the job passes over.
struct MenuVobTitle {
    std::int16_t index{0};
    std::string marker;
    std::string titleFolder;
};
std::optional<MenuVobTitle> TitleOfMenuVob(const std::string& name);

// How a job ended.
enum class JobEnd {
    NothingToDo,   // no output folder chosen: nothing was touched
    Completed,     // the tail ran to its end; the window is idle, DiscVTS released
    Left,          // a stop request or a failed demux: no clean-up, the window still running
    NoAuthoring,   // the run state's NoAuthor: the job ended after encoding; close asked for
    Aborted,       // a stage failed: the user was told, the window is idle, close asked for
    ProgramEnded,  // an unexpected error ended the program (only seen where that end returns)
};

// Takes one job from the title-set menus checked in the source tree to the rebuilt disc,
// in the fixed order of its stages, into the chosen output folder (ChosenOutputPath):
// - start: the job's state reset, the selected menus collected, both logs pointed at the
//   working directory, the recovery header written, the selected IFOs read;
// - per selected title set: its working folders, the demux by VOB id and by cell id, the
//   VOB analysis, the assets prepared for encoding, the audio, the sub-pictures;
// - after that: the script pause, VOB stripping, encoding with up to four checks, the
//   pulldown update, authoring with Muxman or Scenarist and the IFO update;
// - tail: the remaining files copied, the sector update, the image or the hand-over to DVD
//   ReBuilder or the front end, the temporary files deleted.
// A stop request is honoured between stages; a restart (ArmRecovery) skips the stages the
// recovery log showed done. The caller runs the job's protocol around it (RunJob).
JobEnd StartVelundra(const DriverStages& stages);

}  // namespace velundra

#pragma once

#include <cstdint>
#include <string>

#include "pipeline/analysis/vob_analysis.h"

namespace velundra {

// The job's sub-picture steps for the VOB analysis: the rip (CreateIFO), the conversion
// (NewConvert_SUBS) and the cell loader (LoadSSTCells).
SubpictureStages JobSubpictureStages();

// The run driver's sub-picture steps of a title set, after the analysis: the script
// rewrite (CheckSSTFor2SecondBMP; the driver runs it only when the option asks), the loading
// (ProcessSST; true when the stage failed) and the display-mode check (CheckDisplayMode).
void JobCheckSstFor2SecondBmp(std::int16_t pgcCount, std::int16_t streamCount);
bool JobProcessSst(std::int16_t pgcCount, std::int16_t streamCount);
void JobCheckDisplayMode();
// The run driver's highlight step for the current title set: reads the menu's navigation
// packs (the title folder's SUBTITLES/PGC_1.bov) into the buttons and highlights of the
// model (VobParse).
void JobVobParse(const std::string& bovPath);

}  // namespace velundra

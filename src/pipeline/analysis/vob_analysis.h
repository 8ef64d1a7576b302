#pragma once

#include <cstdint>
#include <functional>

namespace velundra {

// The sub-picture steps the VOB analysis calls between the join and the dummy marks: a job
// runs JobSubpictureStages (subpicture_steps.h); UnbuiltSubpictureStages leaves them out.
struct SubpictureStages {
    // CreateIFO: the synthetic IFO over the joined VOB and the ripper run; answers the
    // number of program chains needed.
    std::function<std::int16_t()> createIfo;
    // NewConvert_SUBS(pgcNeeded): converts the ripped streams; answers how many.
    std::function<std::int16_t(std::int16_t)> convertSubs;
    // LoadSSTCells(pgcNeeded): reads the ripped data into the model (the cells' Bmps, the VOB
    // ids' HighLight_Present), which the dummy marks read.
    std::function<void(std::int16_t)> loadSstCells;
};

// Steps that log that the sub-picture stage is left out: no program chains, no streams,
// nothing loaded.
SubpictureStages UnbuiltSubpictureStages();

// The stage after the demux by VOB id, for the title set in hand: names the demuxed files,
// confirms a pan-scan display mode from the first demuxed stream (option ConfirmAR), joins
// the demuxed VOBs into SUBTITLES/VTS_01_0.VOB through DEMUXED/Create_Sub.bat, runs the
// sub-picture steps, marks the dummy program chains and VOB ids, names the dummies' video
// and types every VOB id. Writes the recovery tags "DEMUXED VOB ID" and, at its end,
// "DVD2AVI". Returns the program chains CreateIFO needed, or 0 when a stop request came.
std::int16_t VobAnalysis(const SubpictureStages& subpictures);

}  // namespace velundra

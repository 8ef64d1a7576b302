#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/model.h"

namespace velundra {

// What the encoder runs share: the walk over the marked assets of every title set, the
// names of an asset's script and outputs, the trim of a split VOB id's script to one cell,
// and the join of its parts.

// ".Conversion" for a PAL/NTSC conversion job, else empty.
std::string ConversionSuffix();
// The script an encoder reads for an asset whose recorded script is quencAvs: its name
// without extension, the conversion suffix, ".avs".
std::string AssetScript(const std::string& quencAvs, const std::string& suffix);

// Whether an asset marked for the control-list encoders is to run: marked, with a script
// recorded and that script present.
bool AssetReady(bool cceEncoded, const std::string& quencAvs, const std::string& suffix);

// The frames of cell c (from 1) of a VOB id that is encoded cell by cell: from the end of
// the previous cell to one before the cell's chapter point (0 stays 0).
struct FrameRange {
    std::int32_t first{0};
    std::int32_t last{0};
};
FrameRange CellFrames(CELL_ID& cells, std::int32_t c);

// Rewrites a frame-server script with one "Trim(first,last)" line directly before each line
// that adds the audio, dropping every earlier Trim line and the empty lines. A script that
// cannot be read or written is logged and left as it was.
void TrimAvsScript(const std::string& script, std::int32_t first, std::int32_t last);

// Writes FRAMESERVING/JoinM2V.bat of the title folder, joining the parts
// <stem>.pt.*<partExtension> in name order into <stem>.mpv, and runs it.
void JoinParts(const std::string& titleFolder, const std::string& stem,
               std::string_view partExtension);

// One asset of the job as the encoder runs meet it: title set p (from 1) of DiscVTS,
// VOB id v and, for an asset encoded cell by cell, cell c (0 for a whole VOB id).
struct AssetPlace {
    std::int32_t titleSet{0};
    std::int32_t vob{0};
    std::int32_t cell{0};
};
// Calls visit for every VOB id of every title set that is not given up (Abort) and not a
// dummy, in order.
void ForEachEncodedVob(const std::function<void(VTS_Properties&, VOB_ID_Properties&,
                                                AssetPlace)>& visit);

// Renames an encoder's output to the name the plan expects, replacing an older file; false
// (and nothing changed) when the output is missing.
bool MoveOutput(const std::string& from, const std::string& to);

// An encode that left no output: the main log (with what, e.g. "for cell 2") and the log
// list name the file. Nothing when the user's stop ended the encoder: that is the stop's.
void TellNoOutput(const std::string& what, const std::string& output);

}  // namespace velundra

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velundra {

// What a name DVD Decrypter gave a demuxed file becomes.
struct DecrypterRename {
    std::string name;    // the demux name: "001.M2V", "001_002-80-DELAY[-24].AC3", ...
    std::int16_t vobId;  // the VOB id the name carries
    bool audio;          // a WAV, AC3 or MP2 stream
};

// The demux name of a file DVD Decrypter left, read from the markers in its name: the VOB id
// after "VOBID_", the cell after "CELLID_", the delay between "DELAY " and "ms", the stream id
// between "0x" and a blank, the kind from the last three letters. None for a name without a
// VOB id (a file the demuxer did not name, or one already renamed) and for an AC3 file
// without a delay, which keeps its name.
std::optional<DecrypterRename> DecrypterDemuxName(const std::string& rawName);

// Turns DVD Decrypter's names in the title folder's DEMUXED (or, when folder names
// DEMUXED_CELLID, that) folder into demux names, deleting the empty files, and marks the VOB
// ids whose audio was named.
void EnableFileRename(const std::string& folder);

// Gives the AC3 files of a demux folder their names after an audio conversion:
// afterDelayFix, the delay-corrected "fixed" files become k-VVV.ac3 (k-VVV_CCC.ac3 in the
// cell folder, k 1 for stream 80 and 2 for 81); otherwise, without a conversion to the other
// standard's audio, every name gets "1-" in front, or, with one, the converter's names are
// brought to the k- form. A name already in that form is left as it is.
void AudioRename(const std::string& folder, bool afterDelayFix);

// Names the video of every dummy VOB id of the title set DEMUXED\Dummy-VVV.M2V.
void RenameDummy();

}  // namespace velundra

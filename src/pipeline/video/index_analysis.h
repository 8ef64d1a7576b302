#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// The kind of video an indexed stream carries, from its index project (.d2v) and the
// indexer's log: "ntsc_film", "ntsc_telecine", "ntsc_hybrid", "ntsc_interlaced",
// "pal_progressive" or "pal_interlaced".

// The counts of the pictures' flag digits (0..3: bit 1 top field first, bit 0 repeat first
// field) over an index project's picture lines, and its frame rate.
struct D2vCounts {
    std::int64_t c0{0}, c1{0}, c2{0}, c3{0};
    bool pal{false};
};

// Classifies a project's lines (counts the flags, decides; filmFromLog is the log's film
// answer) and makes the film rewrite of the field-operation and frame-rate lines in them
// when the class is film. A frame rate of 0 is rewritten to the source's rate.
std::string ClassifyD2v(std::vector<std::string>& lines, bool filmFromLog);

// Reads the index project, classifies it and writes it back (CR LF, as read otherwise).
// A project that does not exist is classified as an empty one and not created.
std::string AnalyseD2V(const std::string& d2vPath, const std::string& logPath);

// Settles the field order (Field_Order) and the QuEnc interlace switch (QuencProg) of VOB id
// position, and the options' ProgressiveFlag and ScanningFlag, from the options Field,
// FrameType and Scanning, reading the VOB id's indexer log (FRAMESERVING/VVV.log) for
// "Auto". Without that log nothing changes.
void GetFieldOrderOptions(std::int16_t position);

}  // namespace velundra

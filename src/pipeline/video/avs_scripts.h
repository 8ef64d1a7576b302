#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// The frame-server scripts (.avs) of the menu video streams, written from the option
// templates. A script is written by WriteAVS (header, source line, processing part) and
// finished by CorrectAVS (footer and completion marker); a conversion script is adjusted by
// CorrectAVS in place and never gets a marker.

inline constexpr char kAvsCompletedMarker[] = "#Completed - DO NOT ALTER THIS LINE!!!!!!";

// Writes the script at scriptPath for a stream of class videoType (one of the six classes:
// "ntsc_film", "ntsc_telecine", "ntsc_hybrid", "ntsc_interlaced", "pal_progressive",
// "pal_interlaced") whose index file is TSF\FRAMESERVING\streamName.d2v. fallback writes the
// fixed correction lines used after the frame server rejected the first attempt;
// conversion writes the PAL/NTSC conversion script; forced (a cell whose class was not
// analysed) only blocks the option-driven deinterlacing. Replaces any earlier file.
void WriteAVS(const std::string& scriptPath, const std::string& videoType,
              const std::string& streamName, bool fallback, bool conversion, bool forced);

// Finishes a script: the footer (progressive when progressiveFlag is 1, or on a PAL disc
// that is deinterlaced) and the completion marker; in conversion mode the colour-space and
// bob field-order lines are adjusted instead (fieldOrder "TFF", "BFF" or empty).
void CorrectAVS(const std::string& scriptPath, std::int16_t progressiveFlag,
                const std::string& fieldOrder);

}  // namespace velundra

#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// The MPEG-2 indexer runs and the reading of their output that the frame-server stages
// need: DVD2AVI (dvd2avirb.exe, dvd2avidg.exe) or DGIndex from INST\new.dvd2avi, each writing
// TSF\FRAMESERVING\NAME.d2v and NAME.log.

// "TFF" or "BFF" as last read from an indexer log by ParseLog(..., "FIELD").
extern std::string LogFieldOrder;

// Runs the DVD2AVI build (dvd2avidg.exe when useDG, else dvd2avirb.exe) on one stream.
void RunDVD2AVI(const std::string& inputFile, const std::string& outputName, bool useDG);
// Runs DGIndex on one stream; nothing when the run state's ManualTransfer is set.
void RunDGDecode(const std::string& inputFile, const std::string& outputName);
// One value of an indexer log: "D2VFRAMES" (the frame count, 1 for none or a missing log),
// "FIELD" (sets LogFieldOrder, answers 0), "FILM" (1 at a film share of 95 or more).
std::int32_t ParseLog(const std::string& logFile, const std::string& key);
// The class of an indexed stream from its index file and log: "ntsc_film", "ntsc_telecine",
// "ntsc_hybrid", "ntsc_interlaced", "pal_progressive" or "pal_interlaced". A film stream's
// index is rewritten so that the frame server delivers 23.976 progressive frames.
std::string AnalyseD2V(const std::string& indexFile, const std::string& logFile);
// Field order, QuEnc interlace switch and scanning of VOB id `position` of the title set being
// processed, from the options or, in automatic mode, from its indexer log.
void GetFieldOrderOptions(std::int16_t position);

}  // namespace velundra

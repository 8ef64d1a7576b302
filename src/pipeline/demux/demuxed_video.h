#pragma once

#include <string>

namespace velundra {

// Judges the demux by VOB id of the title set in hand by what the demuxer left in its
// DEMUXED folder, before anything reads it: every VOB id that the IFO's cells use and that is
// no dummy needs its video stream there, not empty (DVD Decrypter's name for it, or VVV.m2v
// after a PgcDemux run's renaming: decrypterNames tells which). Empty when each has one;
// otherwise what is wrong, naming the source menu VOB (menuVob) and the VOB ids without
// video, or, when the folder's disk is full, the folder the demuxer could not write into.
std::string MissingDemuxedVideo(const std::string& menuVob, bool decrypterNames);

}  // namespace velundra

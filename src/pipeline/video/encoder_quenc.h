#pragma once

namespace velundra {

// Runs QuEnc over every asset marked for encoding, each from its own command line: a
// "Video" VOB id cell by cell on its trimmed script into .pt.ccc.m2v parts joined into
// vvv.mpv, the cells of the other kinds one by one. QuEnc writes .m2v: each output is then
// given the .mpv name the plan recorded, where the pulldown update and the hand-back look.
void EnableQuenc();

}  // namespace velundra

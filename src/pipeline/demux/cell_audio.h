#pragma once

namespace velundra {

// For a title set demuxed by VOB id only: moves the video and audio of every "StillMenu" and
// "SlideShow" VOB id from DEMUXED into DEMUXED_CELLID under the names of its cell 001
// (VVV.M2V becomes VVV_001.M2V, VVV-80-DELAY[0].AC3 becomes VVV_001-80-DELAY[0].AC3), so that
// these VOB ids have cell streams as if a cell demux had run. Files whose cell name exists
// already stay where they are.
void MoveCellAudio();

}  // namespace velundra

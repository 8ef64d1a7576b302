#pragma once

namespace velundra {

// Gives every menu cell of the title set being processed (CurrentTitleSetIndex) its frame
// positions (StartFrame, EndFrame, TotalFrames) and time codes (Track_Scene_StartTime,
// ActualSceneTimeWithoutDrop, ActualSceneEndTimeWithOutDrop, Data_End_Time,
// Track_Duration) from the playback times the IFO reader stored. Cells of "Video" VOB IDs
// run on from one another within their VOB ID, a cell of 15 frames or less after the first
// being lengthened back to 15; cells of other VOB IDs each start at frame 0. Time codes
// count whole frames at 30 (NTSC) or 25 a second, without drop-frame numbering.
void EnableScenes();

}  // namespace velundra

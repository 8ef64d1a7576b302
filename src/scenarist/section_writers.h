#pragma once

#include "scenarist/script_file.h"

namespace velundra {

// The writers of the seven sections of a project script, in the order CreateSCP calls
// them. Each appends its lines to the open script (through ScriptFile, never opening,
// closing or positioning it) and reads the run values of script_run_values.h.
//
//  1 "Object=Version"          GenerateVersion
//  2 "Object=Data Folder"      GenerateVideoData opens the section and its list of asset
//                              folders, GenerateAudioData continues the list,
//                              GenerateSubData closes the list and the section
//  3 "Object=Track Folder"     GenerateTrackData
//  4 "Object=Scenario"         GenerateLayout (after the track folder: it names its tracks
//                              and scenes)
//  5 "Object=Project Info"     GenerateProjectInfo
//  6 "Object=Default Setting"  GenerateObjectDefault
//  7 "Object=List"             GeneratePalette (the palettes the scenes name)
//
// Paths in script lines (File=, the batch's target, multiplexer and root folders) are in the
// form the Windows authoring application sees, platform::ToolPath; file tests and renames
// use our own paths. Run values the writers share with other stages, one field each: the
// run that keeps the source video is RunState's SpecialTestMode (set together with the
// option No_ReEncode), Rejig's run flag is RejigFlag (core/job_state.h), the source frame
// rate is DiscFrameRate (core/timecode.h).
void GenerateVersion(ScriptFile& script);
void GenerateVideoData(ScriptFile& script);
void GenerateAudioData(ScriptFile& script);
void GenerateSubData(ScriptFile& script);
void GenerateTrackData(ScriptFile& script);
void GenerateLayout(ScriptFile& script);
void GenerateProjectInfo(ScriptFile& script);
void GenerateObjectDefault(ScriptFile& script);
void GeneratePalette(ScriptFile& script);

}  // namespace velundra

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

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace velundra::ui {

// The main window's source and output controls without Qt: the source drive list, the
// source folder button, the reload button, the output folder button and the pair of
// default-output options. They read and write the source tree, the output box and the
// chosen output folder through the engine's view.

// The folder a picked source folder stands for: itself when it holds VIDEO_TS.IFO, the
// VIDEO_TS folder inside it when that holds one (the folder that holds VIDEO_TS was picked),
// none when neither does. Names compare whatever their case.
std::optional<std::string> DiscFolderOf(const std::string& folder);

// A volume label as a folder name: blanks become "_", colons are dropped.
std::string FolderNameFromLabel(std::string_view label);

// The output folder a source drive proposes for a working folder named `name`: the preset
// destination folder (one trailing separator dropped from the option itself), else the
// preset destination drive, else the main drive's root or the documents folder as the
// default-output option says. Empty when the name is empty: the output would be the root
// itself.
std::string ProposedOutputFolder(Settings_Properties& options, const std::string& name);

// Whether this many megabytes free call for the low-space question.
inline bool LowOnSpace(double freeMegabytes) { return freeMegabytes <= 1000; }

// A drive chosen in the source list (combo1_Click): reads the source again (the preset
// source folder when it is set and exists) and proposes an output folder after the volume
// label or the preset working-folder name.
void combo1_Click();
// The source folder button: picks a VIDEO_TS folder and reads it as the source.
void OpenSourceFolder();
// The reload button: reads the chosen drive again; the output folder stays.
void ReLoad_Press();
// The output folder button (outputpath_Click): picks the output folder, checks it and asks
// when its drive has little space left; a No picks again.
void outputpath_Click();
// The same with the free space (in GB) of the drive holding a folder given.
void ChooseOutputFolder(const std::function<float(const std::string& folder)>& freeGigabytes);
// The default-output options, 0 "Root of Drive" and 1 "My Documents" (Option1_Click,
// Option2_Click): sets the option and, after a Yes, moves the proposed working folder
// there; a No turns to the other option and asks again. Returns the option in force at the
// end, which the window shows selected.
std::int16_t DefaultOutputClick(std::int16_t destination);

}  // namespace velundra::ui

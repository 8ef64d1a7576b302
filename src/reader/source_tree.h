#pragma once

#include <string>
#include <vector>

namespace velundra {

// The source tree: the source VIDEO_TS folder as its root, one node per menu VOB below it
// (keys "chk1", "chk2" ... in list order; text "VTS_01_0.VOB - 12.5MB" or
// "VTS_01_0.VOB - N/A"), and the menu languages of each VOB below that (see
// source_tree_languages.h). The check marks are the user's choice of what to rebuild.

// Rebuilds the tree and the main window's source, disc-name and output fields. An empty
// sourceFolder reads the drive chosen in the source drive list; otherwise it is a VIDEO_TS
// folder. A folder without VIDEO_TS.IFO leaves the tree empty, without a message.
void ReLoadMenus(const std::string& sourceFolder);

// The menu VOBs of a VIDEO_TS folder: entry 0 empty, entry 1 the folder itself, then per
// IFO found its VOB's path followed by " - " and the size in megabytes of 1,048,576 bytes
// and "MB" (halves to even at two decimals, shortest form: "12.5MB"), or " - N/A" when the
// VOB is missing or empty. Also shows the folder in the source folder box.
std::vector<std::string> GetInputFiles(const std::string& folder);

// Adds the node of one entry of GetInputFiles: the root for the folder entry (isFile
// false, n 0), else the menu VOB node "chk" + n with its languages, checked or not as the
// options, the recovery and the automation script decide.
void LoadTreeView(const std::string& entry, int n, bool isFile);

// The path in front of the size of an entry or of a node's full path ("/x/VTS_01_0.VOB"
// from "/x/VTS_01_0.VOB - 12.5MB/English"); the whole text when it shows no size. Folder
// names may hold blanks and " - ": the size mark is the last " - ".
std::string PathBeforeSize(const std::string& text);

}  // namespace velundra

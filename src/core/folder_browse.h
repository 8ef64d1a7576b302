#pragma once

#include <string>

namespace velundra {

// The folder the folder picker selects when it opens.
extern std::string BrowseSelection;

// Shows the folder picker and returns the chosen path, or empty when the user cancels (or
// no picker is installed). An empty title shows "Select A Directory"; a root that is not an
// existing folder lets the user browse the whole machine; newStyle off shows the selected
// path as the dialog's status text; includeFiles lets a file be chosen too. The dialog
// belongs to the main window.
std::string BrowseForDirectory(const std::string& title, const std::string& rootFolder,
                               const std::string& initialFolder, bool newStyle, bool includeFiles);

}  // namespace velundra

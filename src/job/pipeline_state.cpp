/*
 * Defines the shared job state, every flag starting false; SelectedMenuList starts with its empty
 * entry 0.
 */
#include "job/pipeline_state.h"

namespace velundra {

bool JobRunning = false;
bool CloseWhenDone = false;
bool ShutdownFlag = false;
std::vector<std::string> SelectedMenuList{""};
std::vector<bool> SelectedIfoFlags;
std::vector<std::string> SelectedIfoLanguages;
std::string ToolWindowStyle;
bool FrontEndStart = false;

}  // namespace velundra

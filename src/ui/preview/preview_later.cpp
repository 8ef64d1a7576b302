// The preview's playback, frame-server script editor and button overlay. Until they are
// built these calls change nothing the user can see; the window already calls each one
// where its behaviour belongs.
#include "ui/preview/preview_window.h"

#include "ui/controls/button_control.h"

namespace velundra::ui {

void PreviewWindow::LoadAVS(const std::string&, int) {}
void PreviewWindow::LoadAsset(const std::string&) {}
void PreviewWindow::StartAsset() {}
void PreviewWindow::StopPlayback() {}

}  // namespace velundra::ui

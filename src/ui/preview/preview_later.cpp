// The preview's playback, frame-server script editor and button overlay. Until they are
// built these calls change nothing the user can see; the window already calls each one
// where its behaviour belongs.
#include "ui/preview/preview_window.h"

#include "ui/controls/button_control.h"

namespace velundra::ui {

void PreviewWindow::GetSUBTimes(std::int16_t, std::int16_t) {}
void PreviewWindow::MarkSelectedAsset() {}
void PreviewWindow::WriteBackButtonStates() {}
void PreviewWindow::GoToSubPicture(int) {}
void PreviewWindow::RedrawForLinks() {}
void PreviewWindow::RedrawButtons(std::int32_t) {}
void PreviewWindow::SetLinkType(bool enabled) {
    for (lvButtons_H* button : linkButtons_) {
        button->setEnabled(enabled);
    }
}

}  // namespace velundra::ui

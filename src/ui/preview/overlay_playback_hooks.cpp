// What the button overlay asks of the playback. Until the playback is built nothing is
// loaded, so nothing pauses, moves or redraws from here.
#include "ui/preview/preview_window.h"

namespace velundra::ui {

bool PreviewWindow::MediaLoaded() const { return false; }
void PreviewWindow::PauseForButtons() {}
void PreviewWindow::SeekVideoTo(double) {}
void PreviewWindow::SeekToSlider() {}

}  // namespace velundra::ui

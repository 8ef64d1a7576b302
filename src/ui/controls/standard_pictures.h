#pragma once

#include "ui/controls/button_picture.h"

namespace velundra::ui {

// The pictures the windows put on their picture buttons. Most come from the desktop's icon
// theme by their freedesktop names, or from the toolkit's own standard icons where the
// theme has none; the switches of the preview, which have no standard icon, are drawn here.
enum class StandardPicture {
    Play,
    Pause,
    Stop,
    SeekForward,
    SeekBackward,
    SkipForward,
    SkipBackward,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    OpenFolder,
    Reload,
    Undo,
    Exit,
    CommandsOff,
    CommandsOn,
    LinksOff,
    LinksOn,
};

// The picture drawn `size` pixels square, as an icon (its own transparency).
ButtonPicture StandardButtonPicture(StandardPicture which, int size = 16);

}  // namespace velundra::ui

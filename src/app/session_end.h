#pragma once

#include <functional>

class QWidget;

namespace velundra::app {

// Runs end from the event loop when the process is asked to end (SIGTERM, SIGINT, SIGHUP):
// the program's own end, without the close question nobody is there to answer.
void CloseOnSessionEnd(QWidget& window, std::function<void()> end);

}  // namespace velundra::app

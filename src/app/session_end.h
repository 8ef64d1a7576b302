#pragma once

class QWidget;

namespace velundra::app {

// Closes the window when the process is asked to end (SIGTERM, SIGINT, SIGHUP), from the
// event loop, so that the window's own close runs as if the user had closed it.
void CloseOnSessionEnd(QWidget& window);

}  // namespace velundra::app

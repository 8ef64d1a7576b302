#pragma once

#include <functional>

class QWidget;

namespace velundra::app {

// Runs end from the event loop when the process is asked to end (SIGTERM, SIGINT, SIGHUP):
// the program's own end, without the close question nobody is there to answer. A box that
// is open then (a question of the load, a job's question) is answered as nobody answering
// would, as is every box after it, and end waits until the code that asked has returned:
// ending under it would take the settings and the run state from code still using them.
void CloseOnSessionEnd(QWidget& window, std::function<void()> end);

// Called by main just before the event loop runs; until then a session's end is left to
// main, once the window's load has returned (SessionEnding).
void EventLoopStarts();

// Whether the process was asked to end.
bool SessionEnding();

}  // namespace velundra::app

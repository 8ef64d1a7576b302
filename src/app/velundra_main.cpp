#include <QApplication>
#include <clocale>

#include "app/session_end.h"
#include "core/settings.h"
#include "core/startup.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Dates and times in the logs follow the user's regional settings; Qt set the rest.
    std::setlocale(LC_TIME, "");
    velundra::Main();
    velundra::AppSettings.Add();
    velundra::RunState.Add();

    velundra::ui::MainWindow window;
    // The desktop ending the session (SIGTERM, or Ctrl+C in a terminal) closes the window,
    // which ends the program as its own close button does: the settings are saved.
    velundra::app::CloseOnSessionEnd(window);
    window.show();
    return app.exec();
}

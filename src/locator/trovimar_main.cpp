// The locator program: finds the installed authoring application's versions and records
// their paths for Velundra, or lets the user name them.
#include <QApplication>

#include "core/registry.h"
#include "core/settings.h"
#include "locator/locator_run.h"
#include "locator/windows/manual_entry_dialog.h"
#include "locator/windows/scan_window.h"
#include "platform/wine_paths.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace velundra::locator;
    // The registry helpers read the options record; the locator keeps none of its own.
    velundra::AppSettings.Add();
    velundra::RunState.Add();

    LocatorOutcome outcome;
    {
        ScanWindow scan;
        scan.show();
        outcome = LocateAndRecord(velundra::platform::WineNativePath("C:\\Program Files\\"),
                                  [&scan](const std::string& folder) { scan.ShowFolder(folder); });
    }
    int status = 0;
    if (outcome == LocatorOutcome::ManualEntry) {
        ManualEntryDialog dialog;
        dialog.show();
        status = app.exec();
    }
    // Velundra reads the paths once this program has ended: they are on the disk by then.
    velundra::FlushSettings();
    return status;
}

// Pictures of the windows for people to look at (scripts/screenshots.sh): every window that
// needs no running job, opened as the program opens it, on the test fixtures, and saved as
// PNG files. The main window before, during and after a job is pictured by the real program.
//
// Usage: velundra_window_pictures OUTPUT_FOLDER   (VELUNDRA_DISCS and VELUNDRA_MEDIA name the
// test discs and media of the build)
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "core/log_writers.h"
#include "core/timecode.h"
#include "locator/windows/manual_entry_dialog.h"
#include "locator/windows/scan_window.h"
#include "platform/main_view.h"
#include "reader/source_tree_inputs.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/interrupted_job_log.h"
#include "support/model_builder.h"
#include "support/scripted_file_picker.h"
#include "support/settings_folder.h"
#include "support/test_env.h"
#include "ui/dialogs/avisynth/avisynth_dialog.h"
#include "ui/dialogs/conversion/conversion_dialog.h"
#include "ui/dialogs/matrix_editor/matrix_editor.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/pause/scenarist_pause.h"
#include "ui/dialogs/recovery/recovery_dialog.h"
#include "ui/dialogs/support_dialog.h"
#include "ui/dialogs/wizard/wizard_dialog.h"
#include "ui/main/menu_marks.h"
#include "ui/preview/preview_window.h"
#include "ui/preview/subpicture_times.h"

namespace {

namespace fs = std::filesystem;
using namespace velundra;

// Shows the window, lets its layout settle, saves its picture and closes it.
bool Picture(QWidget& window, const fs::path& file) {
    window.show();
    window.raise();
    for (int pass = 0; pass < 5; ++pass) {
        QApplication::processEvents();
    }
    const bool saved = window.grab().save(QString::fromStdString(file.string()), "PNG");
    std::cout << (saved ? "" : "could not write ") << file.string() << '\n';
    window.hide();
    return saved;
}

// A recovery log of an interrupted job, for the recovery window to list.
fs::path RecoveryLogFile(const fs::path& folder) {
    RecoveryLog.File((folder / "recovery.log").string());
    RecoveryLog.Options(0);
    RecoveryLog.SeverityLevel(0);
    return testing::WriteInterruptedJobLog(folder, folder / "recovery.log", false, false);
}

// The preview on a menu disc: its first moving menu selected, the buttons of its first
// sub-picture drawn over the video area.
bool PreviewPicture(const fs::path& folder, const fs::path& file) {
    testing::ModelBuilder model("menus_pal", folder / "work");
    model.Everything().Highlights();
    VideoStandard = model.Standard();
    Options().Muxman = 1;
    Options().ShowLinks = 1;
    Options().ShowCommands = 1;
    ui::PreviewWindow window;
    if (QTreeWidgetItem* item = window.Item(QStringLiteral("VIDEO_TS:1"))) {
        window.findChild<QTreeWidget*>(QStringLiteral("PreviewTree"))->setCurrentItem(item);
    }
    window.GetSUBTimes(1, 1);
    const ui::SubPictureTimes& times = window.PictureTimes();
    window.show();
    QApplication::processEvents();
    if (times.size() >= 2 && times[0][ui::kColStart]) {
        window.RedrawButtons(*times[0][ui::kColStart] + 1);
    }
    return Picture(window, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velundra_window_pictures OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    QApplication app(argc, argv);

    // A program of its own: folders, settings, an empty drive list.
    testing::TempDir dir;
    testing::ScopedEnv home("VELUNDRA_HOME", (dir / "home").string());
    testing::SettingsFolder config(dir / "config");
    testing::ScopedEnv prefix("WINEPREFIX", (dir / "wine").string());
    testing::ScopedEnv launcher("VELUNDRA_LAUNCHER", "");
    testing::ScopedEnv userHome("HOME", (dir / "user").string());
    for (const char* folder : {"home", "config", "wine/dosdevices", "user"}) {
        fs::create_directories(dir / folder);
    }
    testing::FreshSettingsWithMainLog(dir / "main.log");
    testing::FakeView view;
    view.texts[platform::ViewText::SettingsThreshold] = "0";
    view.texts[platform::ViewText::SettingsMenuLanguage] = "ALL";
    IfoLanguageNames = {{{""}, {""}}};
    RecoveryMenuList = {""};
    ui::MenuMarks marks;

    bool all = true;
    {
        ui::OptionsDialog options;
        for (const char* page : {"AC3Correction", "Custom", "Default", "Encoder", "GOP", "Matrix", "Quality"}) {
            options.LoadPage(page);
        }
        for (const char* page : {"Encoder", "Matrix", "AC3Correction", "GOP", "Quality", "Custom", "Default"}) {
            options.ShowPage(page);
            all &= Picture(options, out / ("options_" + std::string(page) + ".png"));
        }
    }
    {
        ui::AvisynthDialog avisynth;
        avisynth.Load();
        all &= Picture(avisynth, out / "avisynth_scripts.png");
        ui::ConversionDialog conversion;
        conversion.Load();
        all &= Picture(conversion, out / "conversion_scripts.png");
    }
    {
        ui::WizardDialog wizard(marks);
        wizard.Open();
        all &= Picture(wizard, out / "wizard.png");
    }
    {
        ui::RecoveryDialog recovery(marks);
        testing::ScriptedFilePicker picker(RecoveryLogFile(dir.path()).string());
        recovery.Browse();
        all &= Picture(recovery, out / "recovery.png");
    }
    {
        ui::CustomMatrixDialog matrices(marks);
        all &= Picture(matrices, out / "matrix_editor.png");
    }
    {
        ui::SupportDialog support;
        all &= Picture(support, out / "support_mail.png");
    }
    {
        ui::ScenaristPause pause;
        all &= Picture(pause, out / "pause.png");
    }
    {
        locator::ScanWindow scan;
        scan.ShowFolder("C:\\Program Files\\Sonic");
        all &= Picture(scan, out / "locator_scan.png");
        locator::ManualEntryDialog entry;
        all &= Picture(entry, out / "locator_manual_entry.png");
    }
    try {
        all &= PreviewPicture(dir.path(), out / "preview.png");
    } catch (const std::exception& error) {
        std::cerr << "preview: " << error.what() << '\n';
        all = false;
    }
    return all ? 0 : 1;
}

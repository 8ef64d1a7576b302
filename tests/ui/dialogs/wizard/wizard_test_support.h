#pragma once

// The set-up wizard's machine: a fixed drive for the default output folder, an optical
// drive with no disc and one holding the ntsc test disc under the label "MY DISC", the
// settings dialog's lists as a fresh program has them.

#include <filesystem>
#include <string>
#include <vector>

#include "core/drive_helpers.h"
#include "oracle/key_values.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/drives.h"
#include "reader/source_tree_inputs.h"
#include "support/iso_image.h"
#include "ui/main/menu_marks.h"

namespace velundra::testing {

class WizardTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        view.texts[platform::ViewText::SettingsThreshold] = "100";
        view.texts[platform::ViewText::SettingsMenuLanguage] = "English";
        IfoLanguageNames = {{{""}, {""}}};
        RecoveryMenuList = {""};
        std::filesystem::create_directories(fixed);
        std::filesystem::create_directories(dvd);
        std::filesystem::create_directory_symlink(TestDisc("ntsc").VideoTs(), dvd / "VIDEO_TS");
        WriteIsoImage(dir / "disc.iso", "MY DISC");
        platform::SetDriveSource([this] { return drives; });
        // The main window's drive list, as its load fills it.
        sListAllDrives(true, false);
    }
    void TearDown() override {
        platform::SetDriveSource(nullptr);
        ReleaseSourceTreeRoot();
        FirstFixedDrive.clear();
        VolumeLabel.clear();
        PipelineTest::TearDown();
    }

    std::filesystem::path fixed{dir / "fixed"};
    std::filesystem::path dvd{dir / "dvd"};
    std::vector<platform::Drive> drives{
        {fixed.string(), "/dev/fake", "ext4", platform::DriveType::Fixed},
        {"/dev/sr9", "/dev/sr9", "", platform::DriveType::Optical},
        {dvd.string(), (dir / "disc.iso").string(), "udf", platform::DriveType::Optical},
    };
    ui::MenuMarks marks;
};

}  // namespace velundra::testing

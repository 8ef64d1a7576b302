/*
 * Gives every source-tree test the same starting point. SetUp registers fresh settings and run
 * state, sets the fake view's threshold and menu-language texts, clears the globals the tree
 * loader reads, and routes the drive list to one fixed drive at the temporary folder, with its out
 * folder as the first fixed drive. TearDown undoes each of these so no test leaks state into the
 * next. Marks, ChildKeys and CheckedKeys turn the fake view's in-memory tree into strings and key
 * lists that tests compare directly.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/drive_helpers.h"
#include "core/file_lists.h"
#include "core/settings.h"
#include "model/model.h"
#include "platform/drives.h"
#include "platform/memory_tree.h"
#include "reader/source_tree_disc.h"
#include "reader/source_tree_inputs.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra::testing {

// The options and run state of a fresh start, a fake window whose general settings ask for
// a threshold of 0 MB and the menu language ALL, one drive (the temporary folder) and an
// output drive beside it.
class SourceTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings.Add();
        RunState.Add();
        view.texts[platform::ViewText::SettingsThreshold] = "0";
        view.texts[platform::ViewText::SettingsMenuLanguage] = "ALL";
        ChosenOutputPath.clear();
        AutomationSourceDrive.clear();
        // Each recovery list the tests build begins with an empty first entry, so the reset keeps
        // that shape.
        RecoveryMenuList = {""};
        IfoLanguageNames = {{{""}, {""}}};
        ReleaseSourceTreeRoot();
        drives = {
            platform::Drive{dir.path().string(), "/dev/fake", "ext4", platform::DriveType::Fixed}};
        // The lambda captures this, so drives pushed later (as DriveSource::AddDisc does) are seen
        // by the next query; TearDown clears the source because the lambda must not outlive the
        // fixture.
        platform::SetDriveSource([this] { return drives; });
        std::filesystem::create_directories(dir / "out");
        // The trailing slash is part of the value the loader joins output folder names to.
        FirstFixedDrive = (dir / "out").string() + "/";
    }
    void TearDown() override {
        platform::SetDriveSource(nullptr);
        AppSettings.Clear();
        RunState.Clear();
        ReleaseSourceTreeRoot();
        InputVobList.clear();
        FirstFixedDrive.clear();
        VolumeLabel.clear();
        ChosenOutputPath.clear();
        AutomationSourceDrive.clear();
        RecoveryMenuList = {""};
        IfoLanguageNames = {{{""}, {""}}};
    }

    platform::MemoryTree& Tree() { return view.tree; }

    // "C" checked, "E" expanded, "-" for either missing: "CE", "C-", "-E", "--".
    std::string Marks(const std::string& key) {
        return std::string(Tree().Checked(key) ? "C" : "-") + (Tree().Expanded(key) ? "E" : "-");
    }

    std::vector<std::string> ChildKeys(const std::string& key) {
        std::vector<std::string> keys;
        // The tree returns an empty key when there is no further sibling, which ends the walk.
        for (std::string k = Tree().FirstChild(key); !k.empty(); k = Tree().NextSibling(k)) {
            keys.push_back(k);
        }
        return keys;
    }

    std::vector<std::string> CheckedKeys() {
        std::vector<std::string> keys;
        // TreeOrder yields every node in display order, so parents come before their children in
        // the result.
        for (const std::string& k : platform::TreeOrder(Tree())) {
            if (Tree().Checked(k)) {
                keys.push_back(k);
            }
        }
        return keys;
    }

    TempDir dir;
    FakeView view;
    CatchProgramEnd catchEnd;
    std::vector<platform::Drive> drives;
};

using Keys = std::vector<std::string>;

}  // namespace velundra::testing

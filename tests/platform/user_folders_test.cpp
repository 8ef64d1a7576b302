/*
 * Tests where the documents folder is found: DocumentsFolderFrom reads the text of an XDG
 * user-dirs file against a given home, DocumentsFolder reads the user's own file under
 * XDG_CONFIG_HOME, and PickFolder answers with an empty path when no picker is set.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/folder_picker.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

TEST(DocumentsFolderFrom, FollowsXdgUserDirs) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/anna/Dokumente"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/data/docs/\"\n",
         "/data/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/anna"},  // switched off: the home folder
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Files\\\"\"\n", "/home/anna/My \"Files\""},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", "/home/anna/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX\"\n", "/home/anna/Documents"},
        {"", "/home/anna/Documents"},
    };
    // $HOME is replaced and a trailing slash dropped; a relative path, $HOMEX or a missing line
    // falls back to home/Documents, while "$HOME/" alone gives the home itself.
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentsFolderFrom(c.text, "/home/anna"), c.expected) << c.text;
    }
    // With no home there is nothing to fall back on, so the result is empty.
    EXPECT_EQ(DocumentsFolderFrom("", ""), "");
}

TEST(DocumentsFolder, ReadsTheUsersFile) {
    testing::TempDir dir;
    testing::ScopedEnv home("HOME", (dir / "home").string());
    testing::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    EXPECT_EQ(DocumentsFolder(), (dir / "home" / "Documents").string());
    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
    EXPECT_EQ(DocumentsFolder(), (dir / "home" / "Docs").string());
}

TEST(PickFolder, WithNoPickerInstalledTheAnswerIsCancel) {
    SetFolderPicker(nullptr);
    EXPECT_EQ(PickFolder(FolderPickRequest{}), "");
}

}  // namespace
}  // namespace velundra::platform

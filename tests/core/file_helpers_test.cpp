/*
 * Tests path and file helpers whose behaviour follows a find-first model: names match whatever
 * their case, and wildcards are allowed in the last name. Each test builds its files in a fresh
 * TempDir. Several helpers report through globals such as InfoFileSize and BrowseSelection rather
 * than only through return values. Pause250Test replaces the tick source with a counter that
 * advances 40 on every read and restores the real clock in TearDown. ScriptedFolderPicker records
 * each request and answers with a fixed folder or, with no answer given, cancels.
 */
#include "core/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/folder_browse.h"
#include "platform/clock.h"
#include "support/fake_view.h"
#include "support/scripted_folder_picker.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The program was written against the platform's find-first: the name is found whatever
// its case, and wildcards in the last name match.
TEST(FileExists, FindsWhatAFindFirstFinds) {
    TempDir dir;
    std::ofstream(dir / "x.txt") << "x";
    std::ofstream(dir / "A.IFO") << "x";
    std::ofstream(dir / "a*b") << "x";
    fs::create_directories(dir / "Video_TS" / "empty");
    std::ofstream(dir / "Video_TS" / "vts_01_0.ifo") << "x";
    // The link's target is never created, so the link dangles.
    fs::create_symlink(dir / "gone", dir / "dangling");
    struct Case {
        std::string name;
        bool exists;
    } cases[] = {
        {"x.txt", true},
        {"X.TXT", true},
        {"a.ifo", true},
        {"Video_TS", true},
        {"VIDEO_TS/VTS_01_0.IFO", true},
        {"video_ts/EMPTY", true},
        {"dangling", true},  // still an entry of its folder
        {"missing.txt", false},
        {"*.txt", true},
        {"*.IFO", true},
        {"x.tx?", true},
        {"?.TXT", true},
        {"*.vob", false},
        {"x.t?", false},
        {"a*b", true},
        {"VIDEO_TS/*_0.IFO", true},
        {"VIDEO_TS/empty/*", false},  // "." and ".." are not entries
        {"missing/*", false},
        {"VIDEO_TS/", true},  // a folder
        {"x.txt/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists((dir / c.name).string()), c.exists) << c.name;
    }
    EXPECT_FALSE(FileExists(""));
    // The five-byte tail starts with a NUL; the name is taken only up to the first NUL, so the
    // junk after it is ignored.
    EXPECT_TRUE(FileExists((dir / "A.IFO").string() + std::string("\0junk", 5)));
}

TEST(GetShortPath, IsThePathAsTheFileSystemSpellsIt) {
    TempDir dir;
    std::ofstream(dir / "a file.IFO") << "x";
    EXPECT_EQ(GetShortPath((dir / "a file.IFO").string()), (dir / "a file.IFO").string());
    // The result is the spelling found on disk, not the spelling asked for.
    EXPECT_EQ(GetShortPath((dir / "A FILE.ifo").string()), (dir / "a file.IFO").string());
    EXPECT_EQ(GetShortPath((dir / "missing.IFO").string()), "");
    EXPECT_EQ(GetShortPath(""), "");
}

TEST(StripExtension, RemovesTheLastExtensionOfTheName) {
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/x/VTS_01_0.IFO", "/x/VTS_01_0"},
        {"/x/archive.tar.gz", "/x/archive.tar"},
        {"/x.d/README", "/x.d/README"},
        {"/x/name. part two", "/x/name. part two"},  // a space after the dot: no extension
        {std::string("/x/a.IFO\0.junk", 14), "/x/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripExtension(c.path), c.expected) << c.path;
    }
}

TEST(CheckFolderName, ReplacesAccentedLettersInPlace) {
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"Crème Brûlée", "Creme Brulee"},
        {"Straße", "Stra_e"},
        {"ÀÁÂÃÄÅÆÇ ÈÉÊË ÌÍÎÏ ÐÑ ÒÓÔÕÖØ ÙÚÛÜ ÝÞ", "AAAAAA_C EEEE IIII DN OOOOOO UUUU Y_"},
        {"àáâãäåæç èéêë ìíîï ðñ òóôõöø ùúûü ýþÿ", "aaaaaa_c eeee iiii _n oooooo uuuu y__"},
        {"2×3÷1 ¿Ω", "2×3÷1 ¿Ω"},
        {"VTS_01", "VTS_01"},
    };
    for (Case& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(CheckFolderName(name), c.expected) << c.name;
        // The argument is changed in place as well as returned.
        EXPECT_EQ(name, c.expected);
    }
}

TEST(GetInfoF, StoresTheSizeOrMinusOne) {
    TempDir dir;
    std::ofstream(dir / "f.bin", std::ios::binary) << std::string(1234, 'x');
    GetInfoF((dir / "f.bin").string());
    EXPECT_EQ(InfoFileSize, 1234);
    GetInfoF((dir / "F.BIN").string());
    EXPECT_EQ(InfoFileSize, 1234);
    GetInfoF((dir / "missing").string());
    EXPECT_EQ(InfoFileSize, -1);
    // A folder has no file size, so the result is -1.
    GetInfoF(dir.path().string());
    EXPECT_EQ(InfoFileSize, -1);
    // A FIFO with no writer would block a reader that opens it, so GetInfoF must see that it is no
    // regular file and store -1.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    GetInfoF((dir / "pipe").string());  // returns at once
    EXPECT_EQ(InfoFileSize, -1);
}

class Pause250Test : public ::testing::Test {
  protected:
    void TearDown() override { platform::SetTickSource(nullptr); }
    void StartTicksAt(std::uint32_t start) {
        ticks = start;
        // Each read returns the current count and then advances it by 40, so time passes only
        // while pause250 keeps reading the clock.
        platform::SetTickSource([this] {
            std::uint32_t now = ticks;
            ticks += 40;
            return now;
        });
    }
    std::uint32_t ticks{0};
    testing::FakeView view;
};

TEST_F(Pause250Test, LetsEventsRunUntil250MillisecondsPassed) {
    StartTicksAt(1000);
    pause250();
    // From 1000, the reads go 1000, 1040 and so on up to 1280, the first at least 250 on. The
    // counter then stands at 1320, a difference of 320, which lies within the 250 to 330 bound.
    EXPECT_GE(ticks - 1000, 250u);
    EXPECT_LE(ticks - 1000, 330u);
    EXPECT_GE(view.eventPumps, 5);
}

TEST_F(Pause250Test, ClockWrapDoesNotStretchThePause) {
    // The start is 256 ticks below the wrap. The unsigned difference ticks minus start stays right
    // across it: after seven reads the counter is 0x18, and the difference is 280.
    StartTicksAt(0xFFFFFF00u);
    pause250();
    EXPECT_LE(ticks - 0xFFFFFF00u, 330u);
}

TEST(fGetSpecialFolder, DocumentsFolderOnly) {
    TempDir dir;
    testing::ScopedEnv home("HOME", (dir / "home").string());
    testing::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    fs::create_directories(dir / "config");
    // The XDG entry refers to $HOME, which must be expanded from the HOME value set above.
    std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(fGetSpecialFolder(kDocumentsFolderId), (dir / "home" / "Papers").string());
    // Any id other than kDocumentsFolderId gives an empty string.
    EXPECT_EQ(fGetSpecialFolder(17), "");
}

TEST(BrowseForDirectory, AsksThePickerWithTheCallersChoices) {
    TempDir dir;
    testing::ScriptedFolderPicker picker((dir / "chosen").string());
    // An empty title is replaced by the default "Select A Directory".
    EXPECT_EQ(BrowseForDirectory("", "", "/start", true, false), (dir / "chosen").string());
    EXPECT_EQ(BrowseForDirectory("Pick one", dir.path().string(), "", false, true),
              (dir / "chosen").string());
    // A root that is not an existing folder is sent to the picker as empty.
    BrowseForDirectory("", (dir / "missing").string(), "", true, false);
    ASSERT_EQ(picker.requests.size(), 3u);
    EXPECT_EQ(picker.requests[0].title, "Select A Directory");
    EXPECT_EQ(picker.requests[0].root, "");
    EXPECT_EQ(picker.requests[0].initialFolder, "/start");
    EXPECT_FALSE(picker.requests[0].showSelectionAsStatus);
    EXPECT_EQ(picker.requests[1].title, "Pick one");
    EXPECT_EQ(picker.requests[1].root, dir.path().string());
    EXPECT_TRUE(picker.requests[1].includeFiles);
    EXPECT_TRUE(picker.requests[1].showSelectionAsStatus);
    EXPECT_EQ(picker.requests[2].root, "");  // not a folder: the whole machine
    // After these picks BrowseSelection is left empty.
    EXPECT_EQ(BrowseSelection, "");
}

TEST(BrowseForDirectory, CancelAndNoPickerGiveEmpty) {
    {
        // Given no folder, the scripted picker cancels.
        testing::ScriptedFolderPicker cancels;
        EXPECT_EQ(BrowseForDirectory("t", "", "", true, false), "");
    }
    // With no picker installed, the result is empty and BrowseSelection holds the initial folder
    // that was passed.
    EXPECT_EQ(BrowseForDirectory("t", "", "/x", true, false), "");
    EXPECT_EQ(BrowseSelection, "/x");
}

}  // namespace
}  // namespace velundra

/*
 * Tests GetFileCount, a keyword-driven walk of a folder tree. Each keyword counts its matching
 * files; some keywords, and any keyword while Run().Scan is set, also collect the names into the
 * global FileList. FileList starts as one empty entry, and collected names go in front of it, so n
 * names give n+1 entries ending in "". INPUT also fills InputVobList and adds file sizes to
 * Run().RemainingFiles, and MOUNTEDFOLDERS copies files into WorkingDirectory/ORIGINALS. SetUp and
 * TearDown reset these globals and StopFlag so no test sees another's state. The search helpers,
 * GetDirectorySize and the path text functions are checked here too.
 */
#include "core/file_lists.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/job_state.h"
#include "core/settings.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using Names = std::vector<std::string>;

void Touch(const fs::path& file, std::size_t size = 1) {
    fs::create_directories(file.parent_path());
    // The file holds `size` bytes of 'x'; its parent folders are made first.
    std::ofstream(file, std::ios::binary) << std::string(size, 'x');
}

class FileListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunState.Add();
        // One empty entry is the starting state that collecting keywords append in front of.
        FileList = {""};
        InputVobList.clear();
        StopFlag = false;
    }
    void TearDown() override {
        RunState.Clear();
        FileList.clear();
        InputVobList.clear();
        WorkingDirectory.clear();
        StopFlag = false;
    }
    std::string Folder() const { return dir.path().string(); }
    // Three audio files at the top and two in a sub-folder, names in mixed case.
    void MakeAudioTree() {
        Touch(dir / "a.ac3");
        Touch(dir / "B.AC3");
        Touch(dir / "c.Ac3");
        Touch(dir / "other.wav");
        Touch(dir / "Sub" / "d.ac3");
        Touch(dir / "Sub" / "E.AC3");
    }

    TempDir dir;
    testing::FakeView view;
    testing::CatchProgramEnd catchEnd;
};

TEST_F(FileListsTest, Ac3CountsTheWholeTreeAndCollectsNothing) {
    MakeAudioTree();
    // The count takes every ".ac3" name in any case, sub-folders included, and leaves out
    // other.wav.
    EXPECT_EQ(GetFileCount(Folder(), "AC3"), 5);
    EXPECT_EQ(FileList, Names{""});
}

TEST_F(FileListsTest, AudioRenameListsNamesSortedWithOneEmptySlotLast) {
    MakeAudioTree();
    EXPECT_EQ(GetFileCount(Folder(), "AUDIORENAME"), 5);
    // Names are relative to the searched folder and sorted without regard to case: a, B, c, then
    // the Sub entries.
    EXPECT_EQ(FileList, (Names{"a.ac3", "B.AC3", "c.Ac3", "Sub/d.ac3", "Sub/E.AC3", ""}));
}

// A name found below the searched folder must still lead to the file: the callers join the
// searched folder and the entry.
TEST_F(FileListsTest, NamesFromSubFoldersReachTheirFiles) {
    MakeAudioTree();
    Touch(dir / "Sub" / "Deeper" / "f.ac3");
    GetFileCount(Folder(), "AUDIORENAME");
    // The bound i + 1 skips the trailing empty slot.
    for (std::size_t i = 0; i + 1 < FileList.size(); ++i) {
        EXPECT_TRUE(fs::is_regular_file(Folder() + "/" + FileList[i])) << FileList[i];
    }
    EXPECT_EQ(FileList[5], "Sub/Deeper/f.ac3");
}

TEST_F(FileListsTest, ScanAndCollectListEachNameOnce) {
    MakeAudioTree();
    velundra::Run().Scan = true;
    // With Scan set, MOVEAUDIO counts and lists all six files, other.wav included, and no name
    // appears twice.
    EXPECT_EQ(GetFileCount(Folder(), "MOVEAUDIO"), 6);
    EXPECT_EQ(FileList,
              (Names{"a.ac3", "B.AC3", "c.Ac3", "Sub/d.ac3", "Sub/E.AC3", "other.wav", ""}));
}

TEST_F(FileListsTest, ScanAloneCollectsForCountOnlyKeywords) {
    MakeAudioTree();
    velundra::Run().Scan = true;
    EXPECT_EQ(GetFileCount(Folder(), "AC3"), 5);
    // Five names plus the empty slot.
    EXPECT_EQ(FileList.size(), 6u);
}

TEST_F(FileListsTest, DeleteCountsFoldersAndFiles) {
    Touch(dir / "top.txt");
    Touch(dir / "one" / "x.bin");
    Touch(dir / "two" / "noextension");
    // Five entries: the folders one and two, plus three files.
    EXPECT_EQ(GetFileCount(Folder(), "DELETE"), 5);
    EXPECT_EQ(FileList, Names{""});
}

// A link back up the tree must not send the walks round for ever.
TEST_F(FileListsTest, LinkedFoldersAreCountedButNotEntered) {
    Touch(dir / "one" / "x.bin");
    // The link inside "one" points back at the top of the tree.
    fs::create_directory_symlink(dir.path(), dir / "one" / "loop");
    EXPECT_EQ(GetFileCount(Folder(), "DELETE"), 3);  // one, one/loop, one/x.bin
    // The walk still ends, without entering the link, and finds no audio.
    EXPECT_EQ(GetFileCount(Folder(), "AC3"), 0);
}

TEST_F(FileListsTest, InputRecordsMenuVobsAndSizes) {
    Touch(dir / "VIDEO_TS.IFO", 100);
    Touch(dir / "VTS_01_0.IFO", 300);
    Touch(dir / "VTS_01_1.VOB", 5000);
    Touch(dir / "VTS_01_0.BUP", 300);
    velundra::Run().RemainingFiles = Currency::FromInteger(7);
    // The BUP file is not counted, so the count is 3. Each IFO yields its menu VOB name.
    // RemainingFiles grows by 2×100 + 2×300 + 5000, each IFO size counting twice and the VOB once,
    // giving 5807 in all.
    EXPECT_EQ(GetFileCount(Folder(), "INPUT"), 3);
    EXPECT_EQ(InputVobList, (Names{"VIDEO_TS.VOB", "VTS_01_0.VOB"}));
    EXPECT_EQ(velundra::Run().RemainingFiles, Currency::FromInteger(7 + 2 * 100 + 2 * 300 + 5000));
    EXPECT_EQ(FileList, Names{""});
}

// Regression: a disc mounted with lower-case names lost all its menus. The menu VOB is
// named as the file beside the IFO is, whatever the case of either; without one, it gets
// the IFO's name with ".VOB".
TEST_F(FileListsTest, InputFindsTheMenuVobWhateverTheCaseOfTheNames) {
    Touch(dir / "video_ts.ifo", 10);
    Touch(dir / "video_ts.vob", 1);
    Touch(dir / "vts_01_0.Ifo", 20);
    Touch(dir / "VTS_01_0.vob", 1);
    Touch(dir / "vts_02_0.ifo", 30);
    // Five files count: three IFOs and two VOBs. vts_02_0 has no VOB beside it, so its name is
    // built from the IFO's name.
    EXPECT_EQ(GetFileCount(Folder(), "INPUT"), 5);
    EXPECT_EQ(InputVobList, (Names{"video_ts.vob", "VTS_01_0.vob", "vts_02_0.VOB"}));
}

TEST_F(FileListsTest, SearchesInNamedSubFolders) {
    Touch(dir / "job.ecl");
    Touch(dir / "run.LOG");
    Touch(dir / "SUBTITLES" / "sp.vob");
    Touch(dir / "SUBTITLES" / "sp.idx");
    Touch(dir / "DEMUXED" / "1.ac3");
    Touch(dir / "DEMUXED" / "1.mp2");
    Touch(dir / "DEMUXED_CELLID" / "2.wav");
    Touch(dir / "stray.ac3");
    struct Case {
        const char* keyword;
        std::int32_t count;
    } cases[] = {{"ALL", 3}, {"AUDIO", 3}, {"IDX", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileCount(Folder(), c.keyword), c.count) << c.keyword;
    }
}

// PgcDemux names MPEG audio ".mpa" where DVD Decrypter writes ".mp2": the audio scans must
// find both, or the stream is dropped unconverted.
TEST_F(FileListsTest, AudioScansFindMpegAudioUnderBothDemuxersNames) {
    Touch(dir / "DEMUXED" / "001DELAY[0].MP2");
    Touch(dir / "DEMUXED" / "002DELAY[0].mpa");
    Touch(dir / "DEMUXED_CELLID" / "002_001DELAY[0].mpa");
    velundra::Run().Scan = true;
    EXPECT_EQ(GetFileCount(Folder(), "AUDIO"), 3);
    // Here the names are listed without their sub-folder, unlike the AUDIORENAME list.
    EXPECT_EQ(FileList, (Names{"001DELAY[0].MP2", "002DELAY[0].mpa", "002_001DELAY[0].mpa", ""}));
    velundra::Run().Scan = false;
    FileList = {""};
    // Started inside DEMUXED, the walk sees only that folder's two files.
    EXPECT_EQ(GetFileCount(Folder() + "/DEMUXED", "MOVEAUDIO"), 2);
    EXPECT_EQ(FileList, (Names{"001DELAY[0].MP2", "002DELAY[0].mpa", ""}));
}

TEST_F(FileListsTest, FoldersFirstCountsMatchingFolders) {
    Touch(dir / "a.mpv");
    Touch(dir / "clip.MPV" / "b.mpv");
    // The folder "plain" does not match, but its file still counts.
    Touch(dir / "plain" / "c.mpv");
    EXPECT_EQ(GetFileCount(Folder(), "M2V"), 4);  // the folder clip.MPV and three files
}

TEST_F(FileListsTest, CollectingKeywordsKeepTheirPatternOrder) {
    Touch(dir / "b.mpv");
    Touch(dir / "a.m2v");
    Touch(dir / "VTS_01_0.IFO");
    Touch(dir / "VTS_01_1.VOB");
    EXPECT_EQ(GetFileCount(Folder(), "ENCODED"), 2);
    EXPECT_EQ(GetFileCount(Folder(), "REBUILDER"), 2);
    // The second call's names follow the first's, and each call lists them in its pattern order:
    // m2v before mpv, IFO before VOB.
    EXPECT_EQ(FileList, (Names{"a.m2v", "b.mpv", "VTS_01_0.IFO", "VTS_01_1.VOB", ""}));
}

TEST_F(FileListsTest, MountedFoldersCopiesFromTheSourceFolder) {
    TempDir work;
    WorkingDirectory = work.path().string();
    fs::create_directory(work / "ORIGINALS");
    Touch(dir / "VIDEO_TS.IFO", 10);
    Touch(dir / "VIDEO_TS.BUP", 11);
    Touch(dir / "VIDEO_TS.VOB", 12);
    Touch(dir / "EXTRA" / "VTS_02_0.IFO", 13);
    // MOUNTEDFOLDERS takes its source folder from the view's SourceFolder text.
    view.SetText(platform::ViewText::SourceFolder, Folder());
    // Three files are copied: the IFO and BUP at the top and the IFO under EXTRA. The VOB is not
    // copied.
    EXPECT_EQ(GetFileCount(Folder(), "MOUNTEDFOLDERS"), 3);
    EXPECT_EQ(fs::file_size(work / "ORIGINALS" / "VIDEO_TS.IFO"), 10u);
    EXPECT_EQ(fs::file_size(work / "ORIGINALS" / "VIDEO_TS.BUP"), 11u);
    EXPECT_EQ(fs::file_size(work / "ORIGINALS" / "VTS_02_0.IFO"), 13u);  // from where found
    EXPECT_FALSE(fs::exists(work / "ORIGINALS" / "VIDEO_TS.VOB"));
}

TEST_F(FileListsTest, MountedFoldersCopyFailureEndsTheProgram) {
    WorkingDirectory = (dir / "no-such-work").string();
    Touch(dir / "VIDEO_TS.IFO");
    view.SetText(platform::ViewText::SourceFolder, Folder());
    // The target folder does not exist, so the copy fails; one error is shown and ProgramEnded is
    // thrown.
    EXPECT_THROW(GetFileCount(Folder(), "MOUNTEDFOLDERS"), ProgramEnded);
    EXPECT_EQ(view.errors.size(), 1u);
}

TEST_F(FileListsTest, UnknownKeywordsAndMissingFoldersFindNothing) {
    MakeAudioTree();
    // Keywords are matched with their case, so "ac3" finds nothing; an empty keyword finds nothing
    // either.
    for (const char* keyword : {"ac3", "BOGUS", ""}) {
        EXPECT_EQ(GetFileCount(Folder(), keyword), 0) << keyword;
    }
    EXPECT_EQ(GetFileCount((dir / "missing").string(), "DELETE"), 0);
    // An empty folder text would otherwise stand for the whole machine.
    EXPECT_EQ(GetFileCount("", "DELETE"), 0);
    EXPECT_EQ(FileList, Names{""});
    EXPECT_TRUE(InputVobList.empty());
}

// No source loaded once made a job's copy step list "" + "/" and walk the whole machine,
// other users' folders included: no walk starts from an empty path or the root.
TEST_F(FileListsTest, NoWalkStartsFromAnEmptyPathOrTheRoot) {
    velundra::Run().Scan = true;  // a scan lists every name it finds
    // Each of these spellings is empty or names the root.
    for (const std::string folder : {"", "/", "//", "/tmp/..", "/."}) {
        SCOPED_TRACE("\"" + folder + "\"");
        for (const char* keyword : {"COPY", "DELETE", "INPUT", "ALL"}) {
            EXPECT_EQ(GetFileCount(folder, keyword), 0) << keyword;
        }
        FileSearch search;
        search.folderPath = folder;
        search.pattern = "*.*";
        SearchForFiles(search);
        EXPECT_EQ(search.count, 0);
        search.folderPath = folder;
        EXPECT_EQ(SearchForFolders(search), 0);
        std::string path = folder;
        EXPECT_EQ(GetDirectorySize(path), Currency::FromInteger(0));
    }
    EXPECT_EQ(FileList, Names{""});
    EXPECT_TRUE(InputVobList.empty());
    // A default Currency shows that nothing was added to RemainingFiles.
    EXPECT_EQ(velundra::Run().RemainingFiles, Currency{});
}

TEST_F(FileListsTest, DirectorySizeTotalsTheTree) {
    Touch(dir / "a.bin", 10);
    Touch(dir / "sub" / "b.bin", 20);
    Touch(dir / "sub" / "deeper" / "c.bin", 30);
    std::string path = Folder();
    EXPECT_EQ(GetDirectorySize(path), Currency::FromInteger(60));
    // GetDirectorySize also adds a trailing slash to its argument in place.
    EXPECT_EQ(path, Folder() + "/");
}

TEST_F(FileListsTest, DirectorySizeReturnsEarlyOnStop) {
    Touch(dir / "a.bin", 10);
    Touch(dir / "b.bin", 20);
    StopFlag = true;
    std::string path = Folder();
    // With StopFlag set, the walk returns 0 before adding any size.
    EXPECT_EQ(GetDirectorySize(path), Currency::FromInteger(0));
    std::string missing = (dir / "missing").string();
    StopFlag = false;
    EXPECT_EQ(GetDirectorySize(missing), Currency::FromInteger(0));
}

TEST(PathText, QualifyAndTrim) {
    EXPECT_EQ(QualifyPath("/dvd"), "/dvd/");
    EXPECT_EQ(QualifyPath("/dvd/"), "/dvd/");
    std::string path = "/dvd";
    SetPath(path);
    EXPECT_EQ(path, "/dvd/");
    // Five bytes, so the NUL stays inside the string; TrimNull keeps the text before it, and
    // StripNulls does the same in place.
    std::string text("AB\0CD", 5);
    EXPECT_EQ(TrimNull(text), "AB");
    EXPECT_EQ(TrimNull("ABCD"), "ABCD");
    StripNulls(text);
    EXPECT_EQ(text, "AB");
}

}  // namespace
}  // namespace velundra

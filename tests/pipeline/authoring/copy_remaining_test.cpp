#include "pipeline/authoring/copy_remaining.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/file_lists.h"
#include "core/progress.h"
#include "core/registry.h"
#include "pipeline/authoring/copy_cleanup.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/piece_copy.h"
#include "platform/process_runner.h"
#include "support/processes.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::Standin;

// The partial test disc copied into the test's folder as the source (VTS_01 has no menu
// VOB), an empty working folder with its VIDEO_TS, and title set 2 processed by the job.
class CopyRemainingTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        const char* discs = std::getenv("VELUNDRA_DISCS");
        ASSERT_NE(discs, nullptr);
        fs::create_directories(source.parent_path());
        fs::copy(fs::path(discs) / "partial" / "VIDEO_TS", source);
        fs::create_directories(out);
        WorkingDirectory = root.string();
        view.SetText(platform::ViewText::SourceFolder, source.string());
        SelectedMenuList = {"", (source / "VTS_02_0.VOB").string()};
    }

    // The output's files and their sizes.
    std::map<std::string, std::uintmax_t> Output() const {
        std::map<std::string, std::uintmax_t> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            files[entry.path().filename().string()] = entry.file_size();
        }
        return files;
    }

    std::map<std::string, std::uintmax_t> SourceFiles(
        std::initializer_list<const char*> names) const {
        std::map<std::string, std::uintmax_t> files;
        for (const char* name : names) {
            files[name] = fs::file_size(source / name);
        }
        return files;
    }

    // The rebuilt files of title set 2 as authoring left them.
    void PlaceRebuilt() const {
        for (const char* name : {"VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB"}) {
            std::ofstream(out / name) << "rebuilt " << name;
        }
    }

    fs::path source{dir / "disc" / "VIDEO_TS"};
    fs::path root{dir / "work folder"};
    fs::path out{root / "VIDEO_TS"};
};

TEST_F(CopyRemainingTest, UntouchedTitleSetsGetTheirMenuFilesAndABackupFromTheirIfo) {
    Options().SourceCopy = 0;
    velundra::Run().Files_Encoded = true;
    PlaceRebuilt();
    EXPECT_EQ(CopyRemainingFiles(false), "");

    std::map<std::string, std::uintmax_t> expected = SourceFiles(
        {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_03_0.IFO", "VTS_03_0.VOB"});
    expected["VIDEO_TS.BUP"] = expected["VIDEO_TS.IFO"];
    expected["VTS_01_0.BUP"] = expected["VTS_01_0.IFO"];
    expected["VTS_03_0.BUP"] = expected["VTS_03_0.IFO"];
    for (const char* name : {"VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB"}) {
        expected[name] = std::string("rebuilt ").size() + std::string(name).size();
    }
    // No title VOBs: the processed title set's rebuilt menus are left alone.
    EXPECT_EQ(Output(), expected);
    EXPECT_EQ(ReadFile(out / "VTS_03_0.BUP"), ReadFile(source / "VTS_03_0.IFO"));
    EXPECT_EQ(ReadFile(out / "VTS_02_0.IFO"), "rebuilt VTS_02_0.IFO");
    EXPECT_NE(MainLogText().find("Original: " + source.string() +
                                 "/VTS_01_0.IFO Destination: " + out.string() + "/VTS_01_0.IFO"),
              std::string::npos);
    EXPECT_NE(MainLogText().find("Copying VTS_03_0.VOB"), std::string::npos);
    EXPECT_EQ(view.logLines.front().substr(view.logLines.front().find(' ') + 1),
              "Copying Unprocessed Files");
}

TEST_F(CopyRemainingTest, TheImageStepTakesEveryTitleVob) {
    velundra::Run().Files_Encoded = true;
    PlaceRebuilt();
    CopyRemainingFiles(true);
    std::map<std::string, std::uintmax_t> output = Output();
    for (const char* name : {"VTS_01_1.VOB", "VTS_02_1.VOB", "VTS_03_1.VOB", "VTS_03_0.VOB",
                             "VTS_01_0.IFO", "VIDEO_TS.IFO"}) {
        EXPECT_EQ(output[name], fs::file_size(source / name)) << name;
    }
    EXPECT_EQ(ReadFile(out / "VTS_02_0.VOB"), "rebuilt VTS_02_0.VOB");
}

TEST_F(CopyRemainingTest, WithSourceCopyTheTitlePassCompletesEveryTitleSet) {
    Options().SourceCopy = 1;
    velundra::Run().Files_Encoded = true;
    PlaceRebuilt();
    CopyRemainingFiles(false);
    std::map<std::string, std::uintmax_t> output = Output();
    // Untouched title sets whole; the processed one only its title VOBs; the video manager
    // no title VOBs (it has none to take).
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_1.VOB",
                             "VTS_02_1.VOB", "VTS_03_0.IFO", "VTS_03_0.VOB", "VTS_03_1.VOB"}) {
        EXPECT_EQ(output[name], fs::file_size(source / name)) << name;
    }
    EXPECT_EQ(output.size(), 14u);
    EXPECT_EQ(ReadFile(out / "VTS_02_0.BUP"), "rebuilt VTS_02_0.BUP");
}

TEST_F(CopyRemainingTest, WithoutAProcessedTitleSetEverythingIsCopied) {
    velundra::Run().Files_Encoded = false;  // the job processed nothing: no title set is selected
    Options().SourceCopy = 1;
    CopyRemainingFiles(false);
    EXPECT_EQ(Output().size(), 14u);
    EXPECT_EQ(ReadFile(out / "VTS_02_0.VOB"), ReadFile(source / "VTS_02_0.VOB"));
}

TEST_F(CopyRemainingTest, ALowerCaseDiscGivesTheDiscStandardsNames) {
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        std::string lower = entry.path().filename().string();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        fs::rename(entry.path(), source / lower);
    }
    SelectedMenuList = {"", (source / "vts_02_0.vob").string()};
    velundra::Run().Files_Encoded = true;
    // The rebuilt IFO in another case is the same file.
    std::ofstream(out / "vts_02_0.ifo") << "rebuilt";
    CopyRemainingFiles(true);
    std::set<std::string> names;
    for (const auto& [name, size] : Output()) {
        names.insert(name);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"VIDEO_TS.BUP", "VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.BUP",
                                     "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_02_0.BUP", "VTS_02_0.VOB",
                                     "VTS_02_1.VOB", "vts_02_0.ifo", "VTS_03_0.BUP", "VTS_03_0.IFO",
                                     "VTS_03_0.VOB", "VTS_03_1.VOB"}));
    EXPECT_EQ(ReadFile(out / "vts_02_0.ifo"), "rebuilt");
}

TEST_F(CopyRemainingTest, CopiesFromAReadOnlyDiscCanBeWritten) {
    fs::permissions(source / "VTS_03_0.IFO",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    CopyRemainingFiles(false);
    EXPECT_NE(fs::status(out / "VTS_03_0.IFO").permissions() & fs::perms::owner_write,
              fs::perms::none);
    // Nothing half-written is left beside the copies.
    for (const auto& [name, size] : Output()) {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    }
}

TEST_F(CopyRemainingTest, AMissingOutputFolderIsMadeAndTakesTheMainLog) {
    fs::remove_all(root);
    CopyRemainingFiles(false);
    EXPECT_TRUE(fs::exists(out / "VTS_03_0.IFO"));
    EXPECT_EQ(MainLog.File(), (root / "Velundra.LOG").string());
}

// With Reverse the processed title set's rebuilt menus are left to the write-back into the
// source (source_write_back_test.cpp): the copy neither touches the source nor copies the
// set's own files over them.
TEST_F(CopyRemainingTest, ReverseLeavesTheProcessedTitleSetToTheWriteBack) {
    Options().Reverse = 1;
    velundra::Run().Files_Encoded = true;
    PlaceRebuilt();
    const std::string ownIfo = ReadFile(source / "VTS_02_0.IFO");
    EXPECT_EQ(CopyRemainingFiles(false), "");
    EXPECT_EQ(ReadFile(source / "VTS_02_0.IFO"), ownIfo);
    EXPECT_EQ(ReadFile(out / "VTS_02_0.IFO"), "rebuilt VTS_02_0.IFO");
    EXPECT_FALSE(fs::exists(out / "VTS_02_1.VOB"));
    EXPECT_FALSE(fs::exists(root / "BACKUP"));
    EXPECT_TRUE(fs::exists(out / "VTS_03_0.IFO"));
    EXPECT_TRUE(view.messages.empty());
}

// A copy that fails once went on with the next title set and ended in a disc that passed
// for done; it also ended the program with a raw error box. The step now ends there, names
// the file, and leaves nothing half-written in its place.
TEST_F(CopyRemainingTest, AFileThatCannotBeCopiedEndsTheStepAndIsNamed) {
    velundra::Run().Files_Encoded = true;
    PlaceRebuilt();
    // Where the copy of VTS_01_0.IFO goes first, something that no file can be written over.
    fs::create_directories(out / "VTS_01_0.IFO.partial" / "in the way");
    const std::string problem = CopyRemainingFiles(false);
    EXPECT_EQ(problem.rfind("VTS_01_0.IFO could not be copied: ", 0), 0u) << problem;
    EXPECT_FALSE(fs::exists(out / "VTS_01_0.IFO"));
    EXPECT_FALSE(fs::exists(out / "VTS_03_0.IFO")) << "the step went on after the failure";
    EXPECT_TRUE(view.errors.empty()) << "a raw error box";
    EXPECT_NE(MainLogText().find("Copy of the remaining files stopped: VTS_01_0.IFO"),
              std::string::npos);
}

// With no disc loaded the source folder is empty text: nothing is listed or copied from
// the root it would otherwise stand for.
TEST_F(CopyRemainingTest, WithoutASourceFolderNothingIsListedOrCopied) {
    for (const char* folder : {"", "/"}) {
        SCOPED_TRACE(folder);
        view.SetText(platform::ViewText::SourceFolder, folder);
        FileList = {"", ""};
        EXPECT_EQ(CopyRemainingFiles(true),
                  "there is no source disc folder to copy the rest of the disc from");
        EXPECT_TRUE(fs::is_empty(out));
        EXPECT_EQ(FileList, (std::vector<std::string>{"", ""}));
    }
}

// A title set whose title VOB is several copy pieces long (the test disc's are small).
class LargeTitleCopyTest : public CopyRemainingTest {
protected:
    void SetUp() override {
        CopyRemainingTest::SetUp();
        std::string bytes(kSize, '\0');
        for (std::size_t k = 0; k < kSize; ++k) {
            bytes[k] = static_cast<char>(k % 249);
        }
        std::ofstream(source / "VTS_01_1.VOB", std::ios::binary | std::ios::trunc) << bytes;
        velundra::Run().Files_Encoded = false;
    }

    // The size of the title VOB's partial copy; -1 while there is none.
    std::intmax_t Partial() const {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(out / "VTS_01_1.VOB.partial", ec);
        return ec ? -1 : static_cast<std::intmax_t>(size);
    }

    static constexpr std::size_t kSize = 3 * platform::kCopyPieceBytes + 1000;
    fs::path big{source / "VTS_01_1.VOB"};
};

TEST_F(LargeTitleCopyTest, AStopDuringATitleCopyLeavesNoHalfWrittenFileAndStartsNoOther) {
    view.onEvents = [&] {
        if (Partial() >= static_cast<std::intmax_t>(platform::kCopyPieceBytes)) {
            StopFlag = true;
        }
    };
    CopyRemainingFiles(true);
    std::map<std::string, std::uintmax_t> output = Output();
    // The video manager and the title set's IFO came before the stop; nothing after it.
    EXPECT_EQ(output.count("VIDEO_TS.IFO"), 1u);
    EXPECT_EQ(output.count("VTS_01_0.IFO"), 1u);
    for (const auto& [name, size] : output) {
        EXPECT_FALSE(name.starts_with("VTS_01_1") || name.starts_with("VTS_02") ||
                     name.starts_with("VTS_03"))
            << name;
    }
    EXPECT_NE(MainLogText().find("File copy stopped by the user"), std::string::npos);
}

// The step bar moves with the title VOB's bytes, and still shows the copy's own values at
// each title set's end: the file list's count over its last index less 1 (the list starts
// with an empty entry), a quarter after the video manager, then a half, three quarters, all.
TEST_F(LargeTitleCopyTest, TheStepBarFollowsTheBytesWithinATitleSet) {
    // The bar as it stood last at each piece's end; the events also run while a piece is
    // under way, when the bar has not moved yet.
    std::map<std::intmax_t, double> during;
    std::vector<double> shown;
    view.onEvents = [&] {
        const double value = view.progress[platform::ProgressBarId::Step].value;
        const std::intmax_t partial = Partial();
        if (partial > 0 && partial % static_cast<std::intmax_t>(platform::kCopyPieceBytes) == 0) {
            during[partial] = value;
        }
        if (shown.empty() || shown.back() != value) {
            shown.push_back(value);
        }
    };
    CopyRemainingFiles(true);
    ASSERT_GE(during.size(), 2u);
    for (auto it = std::next(during.begin()); it != during.end(); ++it) {
        EXPECT_GT(it->second, std::prev(it)->second) << "at " << it->first << " bytes";
    }
    EXPECT_GT(during.begin()->second, 0.0);
    EXPECT_LT(during.rbegin()->second, 100.0);
    // In that order, whatever the bar showed between them.
    std::size_t next = 0;
    const std::vector<double> ends = {25.0, 50.0, 75.0, 100.0};
    for (const double value : shown) {
        if (next < ends.size() && std::abs(value - ends[next]) < 0.01) {
            ++next;
        }
    }
    EXPECT_EQ(next, ends.size()) << "the value at the end of title set " << next << " is missing";
    EXPECT_EQ(ReadFile(out / "VTS_01_1.VOB"), ReadFile(big));
}

TEST_F(LargeTitleCopyTest, ASourceThatShrinksDuringTheCopyIsAFailureThatNamesIt) {
    view.onEvents = [&] {
        if (Partial() >= static_cast<std::intmax_t>(platform::kCopyPieceBytes)) {
            fs::resize_file(big, platform::kCopyPieceBytes + 10);
        }
    };
    // The step ends with the failure named; the job fails on it rather than the program.
    const std::string problem = CopyRemainingFiles(true);
    EXPECT_NE(problem.find(big.string() + ": shrank while it was copied"), std::string::npos)
        << problem;
    EXPECT_TRUE(view.errors.empty());
    EXPECT_FALSE(fs::exists(out / "VTS_01_1.VOB"));
    EXPECT_EQ(Partial(), -1);
}

// DVD Decrypter's file mode, recorded by a stand-in, named by its registry entry in wine's
// registry.
class CopyWithDemuxerTest : public CopyRemainingTest {
protected:
    void SetUp() override {
        CopyRemainingTest::SetUp();
        fs::create_directories(tools);
        fs::create_symlink(Standin("echoargs.exe"), tools / "DVDDecrypter.exe");
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "InstallDirectory",
                               platform::ToolPath(tools.string())));
        Options().UseDVD = 1;
    }

    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::ifstream in(calls);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::string Call(const std::string& files) const {
        return "DVDDecrypter.exe|/MODE|FILE|/SRC|" +
               platform::ToolPath(source.string()).substr(0, 2) + "|/FILES|" + files +
               "|/SPLIT|FILE|/DEST|" + platform::ToolPath(out.string()) + "|/START|/CLOSE";
    }

    fs::path tools{dir / "DVD Decrypter"};
    fs::path calls{dir / "calls.txt"};
    testing::ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    testing::ScopedEnv registry{"STANDIN_REGISTRY", (dir / "wine_registry.txt").string()};
    testing::ScopedEnv callsEnv{"STANDIN_CALLS", (dir / "calls.txt").string()};
    testing::ScopedEnv outEnv{"STANDIN_OUT", (dir / "args.txt").string()};
};

TEST_F(CopyWithDemuxerTest, TheMenuPassAsksForWhatTheOutputLacks) {
    velundra::Run().Files_Encoded = true;
    PlaceRebuilt();
    std::ofstream(out / "VIDEO_TS.IFO") << "there";
    std::ofstream(out / "VIDEO_TS.BUP") << "there";
    std::ofstream(out / "VIDEO_TS.VOB") << "there";
    CopyRemainingFiles(false);
    // The video manager is complete: DVD Decrypter is not started for it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           Call("VTS_01_0.IFO|VTS_01_0.BUP"),
                           Call("VTS_03_0.IFO|VTS_03_0.BUP|VTS_03_0.VOB"),
                       }));
}

TEST_F(CopyWithDemuxerTest, TheImageStepFetchesWholeTitleSets) {
    velundra::Run().Files_Encoded = true;
    PlaceRebuilt();
    // What DVD Decrypter names a menu VOB it fetched.
    std::ofstream(out / "VTS_03_MENU_1.VOB") << "menu";
    CopyRemainingFiles(true);
    const std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("VTS_01_0.IFO|VTS_01_0.BUP|VTS_01*")),
              calls.end());
    // The processed title set's rebuilt menus are in place: all but them.
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("VTS_02*|-*0.VOB|-*.IFO|-*.BUP")),
              calls.end());
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("VIDEO_TS*"), std::string::npos) << call;
    }
    EXPECT_EQ(ReadFile(out / "VTS_03_0.VOB"), "menu");
    EXPECT_FALSE(fs::exists(out / "VTS_03_MENU_1.VOB"));
}

TEST_F(CopyWithDemuxerTest, PgcDemuxJobsCopy) {
    velundra::Run().Pgcdemux = true;
    CopyRemainingFiles(false);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(fs::exists(out / "VTS_03_0.VOB"));
}

TEST_F(CopyRemainingTest, TheTailCopiesUnlessNoFurtherFilesAreWanted) {
    struct Case {
        std::int16_t noCopy;
        bool control;
        bool copies;
    };
    for (const Case c : {Case{0, false, true}, Case{1, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "NoCopy " << c.noCopy << ", Control " << c.control);
        fs::remove_all(out);
        fs::create_directories(out);
        Options().NoCopy = c.noCopy;
        velundra::Run().Control = c.control;
        CopyRemainingIfEnabled();
        EXPECT_EQ(fs::exists(out / "VTS_03_0.IFO"), c.copies);
    }
}

}  // namespace
}  // namespace velundra

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/settings.h"
#include "model/model.h"
#include "pipeline/demux/demux_decrypter.h"
#include "pipeline/demux/demux_naming.h"
#include "pipeline/demux/demux_pgcdemux.h"
#include "pipeline/demux/demux_test_support.h"
#include "pipeline/demux/demuxed_video.h"
#include "platform/process_runner.h"

namespace velundra {
namespace {

using Args = std::vector<std::string>;
using Names = std::set<std::string>;
using testing::FilesIn;
using testing::ReadLines;
using testing::ScopedEnv;
using testing::TestDisc;

// The demuxers run through the launcher stand-in on the PAL menu disc, which wine shows as
// drive D:. The working folder, the program's install folder and DVD Decrypter's have
// blanks in their names.
class DemuxRunTest : public testing::DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        UseLauncher();
        MountAsD(disc);
        ReadDisc(disc);
    }
    // Title set `position` of the disc in hand, with its title folder.
    std::string UseTitleSet(long position) {
        CurrentTitleSetIndex = static_cast<std::int16_t>(position);
        const std::string vob = MenuVobName(position);
        UseTitleFolder(vob);
        const std::filesystem::path source = disc.VideoTs() / vob;
        // As the run driver sets them for the demux progress.
        velundra::Run().CurrentFolder = Demuxed().string();
        velundra::Run().FolderSize =
            Currency::FromInteger(static_cast<std::int64_t>(std::filesystem::file_size(source)));
        return source.string();
    }
    TestDisc disc{"menus_pal"};
};

Args Ids(int first, int count) {
    Args ids;
    for (int id = first; id < first + count; ++id) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X", id);
        ids.emplace_back(text);
    }
    return ids;
}

struct DecrypterCase {
    const char* label;
    long position;
    bool byCellId;
    const char* audioType;  // nullptr: as read; "": the title set has no audio stream
    Args streams;
};

// The stream list follows the first audio stream's type; VOB-id splits keep the sub-picture
// streams in the VOB; every path reaches the demuxer as one argument.
TEST_F(DemuxRunTest, DecrypterCommandLineFollowsTheFirstAudioStream) {
    InstallDecrypter();
    auto with = [](Args first, const Args& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    const DecrypterCase cases[] = {
        {"AC3 menus by VOB id", 1, false, nullptr, with({"E0"}, Ids(0x80, 8))},
        {"LPCM menus by cell", 2, true, nullptr, with({"E0"}, Ids(0xA0, 16))},
        {"MPEG-1 menus by VOB id", 3, false, nullptr, with({"E0"}, Ids(0xC0, 16))},
        {"DTS menus by VOB id", 1, false, "DTS", with({"E0"}, Ids(0xC0, 16))},
        {"menus without audio by cell", 1, true, "", {"E0"}},
    };
    for (const DecrypterCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(dir / "demux_args.txt");
        const std::string source = UseTitleSet(c.position);
        Audio& audio = DiscVTS().Item(c.position).Audio();
        if (c.audioType != nullptr && *c.audioType == '\0') {
            audio.Clear();
        } else if (c.audioType != nullptr) {
            audio.Item(1).Audio_Type = c.audioType;
        }
        const std::string vobFile = MenuVobName(c.position);

        EXPECT_FALSE(EnableDemuxing(source, vobFile, c.byCellId));

        const std::filesystem::path target = c.byCellId ? DemuxedCells() : Demuxed();
        Args expected = {"/MODE",  "FILE",   "/SRC",   "D:",
                         "/FILES", vobFile,  "/DEST",  platform::ToolPath(target.string()),
                         "/START", "/CLOSE", "/SPLIT", c.byCellId ? "CELLID" : "VOBID",
                         "/DEMUX"};
        expected.insert(expected.end(), c.streams.begin(), c.streams.end());
        if (!c.byCellId) {
            expected.insert(expected.end(), {"/DIRECT", "2?", "3?", "/CCVOB"});
        }
        ASSERT_EQ(DemuxerRuns().size(), 1u);
        EXPECT_EQ(DemuxerRuns()[0], expected);
        EXPECT_FALSE(FilesIn(target).empty()) << "the stand-in split the VOB";
        EXPECT_FALSE(velundra::Run().Demuxing);
    }
    const std::string program = (dir / "DVD Decrypter" / "DVDDecrypter.exe").string();
    EXPECT_EQ(Launched(), Args(5, program));
    // DVD Decrypter's folder was read where DVD Decrypter keeps it: wine's registry.
    const std::vector<std::string> regCalls = ReadLines(dir / "reg calls.txt");
    EXPECT_NE(
        std::find_if(regCalls.begin(), regCalls.end(),
                     [](const std::string& call) {
                         return call.starts_with("reg.exe|query|") &&
                                call.ends_with("\\Software\\DVD Decrypter|/v|InstallDirectory");
                     }),
        regCalls.end());
    EXPECT_TRUE(MainLogHas("Demuxing by VOB ID"));
    EXPECT_TRUE(MainLogHas("Demuxing by CELL ID"));
    EXPECT_TRUE(
        MainLogHas("DvdDecrypter path : " + platform::ToolPath((dir / "DVD Decrypter").string()) +
                   "\\DVDDecrypter.exe"));
    ASSERT_GE(view.logLines.size(), 2u);
    EXPECT_NE(view.logLines[view.logLines.size() - 2].find("Demuxing by CELL ID is complete"),
              std::string::npos);
}

TEST_F(DemuxRunTest, DecrypterNotInstalledStartsNothingAndEndsTheRun) {
    const std::string source = UseTitleSet(1);
    EXPECT_TRUE(EnableDemuxing(source, "VIDEO_TS.VOB", false));
    EXPECT_FALSE(velundra::Run().Demuxing);
    EXPECT_TRUE(Launched().empty());
    EXPECT_TRUE(MainLogHas("DvdDecrypter path : \\DVDDecrypter.exe"));
    ASSERT_FALSE(view.logLines.empty());
    EXPECT_NE(view.logLines.back().find("DVD Decrypter not found - Aborting"), std::string::npos);
}

// A demuxer that leaves nothing, or empty files, is not judged here: the run goes on and
// the renaming deletes the empty files so that no later stage takes them for streams.
TEST_F(DemuxRunTest, DecrypterFailuresLeaveNoStreamBehindTheRenaming) {
    InstallDecrypter();
    const std::string source = UseTitleSet(1);
    for (const char* failure : {"nothing", "empty"}) {
        SCOPED_TRACE(failure);
        ScopedEnv fail("STANDIN_DEMUX_FAIL", failure);
        EXPECT_FALSE(EnableDemuxing(source, "VIDEO_TS.VOB", false));
        EXPECT_EQ(FilesIn(Demuxed()).empty(), std::string(failure) == "nothing");
        EnableFileRename(Demuxed().string());
        EXPECT_EQ(FilesIn(Demuxed()), Names{});
    }
    // A disc that wine shows as no drive of its own: DVD Decrypter is pointed at the drive
    // of its path, as on Windows, and finds nothing there.
    std::filesystem::remove(wine / "dosdevices" / "d:");
    std::filesystem::remove(dir / "demux_args.txt");
    EXPECT_FALSE(EnableDemuxing(source, "VIDEO_TS.VOB", false));
    ASSERT_EQ(DemuxerRuns().size(), 1u);
    EXPECT_EQ(DemuxerRuns()[0][3], "Z:");
    EXPECT_EQ(FilesIn(Demuxed()), Names{});
}

// What the demux by VOB id left is judged before anything reads it: each VOB id that is no
// dummy needs its video, by DVD Decrypter's name or by PgcDemux's after its renaming.
TEST_F(DemuxRunTest, AVobIdLeftWithoutVideoIsNamedWithTheSourceVob) {
    InstallDecrypter();
    InstallPgcDemux();
    struct Case {
        const char* label;
        bool pgcDemux;
        const char* failure;      // STANDIN_DEMUX_FAIL
        bool firstIsDummy;
        const char* removed;      // a stream taken away after the run
        std::string problem;      // empty: none
    };
    const Case cases[] = {
        {"DVD Decrypter's whole split", false, "", false, nullptr, ""},
        {"DVD Decrypter wrote nothing", false, "nothing", false, nullptr,
         "The demuxer found no video in "},
        {"DVD Decrypter wrote empty files", false, "empty", false, nullptr,
         "The demuxer found no video in "},
        {"PgcDemux's runs", true, "", false, nullptr, ""},
        {"a dummy is not demuxed", true, "", true, nullptr, ""},
        {"one VOB id's video missing", true, "", false, "002.m2v",
         "The demuxer found no video of VOB ID 2 in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string source = UseTitleSet(2);
        std::filesystem::remove_all(Demuxed());
        std::filesystem::create_directories(Demuxed());
        Vob_Id& vobs = DiscVTS().Item(2).Vob_Id();
        vobs.Item(1).Dummy = c.firstIsDummy;
        {
            ScopedEnv fail("STANDIN_DEMUX_FAIL", c.failure);
            if (c.pgcDemux) {
                EXPECT_FALSE(EnablePGCDemuxing(source, "VTS_01_0.VOB", false));
            } else {
                EXPECT_FALSE(EnableDemuxing(source, "VTS_01_0.VOB", false));
            }
        }
        if (c.removed != nullptr) {
            std::filesystem::remove(Demuxed() / c.removed);
        }
        const std::string problem = MissingDemuxedVideo(source, !c.pgcDemux);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_EQ(problem, c.problem + source +
                                   ": the file is damaged, or holds other menus than its IFO "
                                   "describes.");
        }
    }
}

TEST_F(DemuxRunTest, PgcDemuxNotInstalledStartsNothingAndSaysNothing) {
    const std::string source = UseTitleSet(2);
    const std::size_t lines = view.logLines.size();
    EXPECT_TRUE(EnablePGCDemuxing(source, "VTS_01_0.VOB", false));
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(view.logLines.size(), lines);
}

TEST_F(DemuxRunTest, PgcDemuxSkipsDummiesAndKeepsCountingTheirPositions) {
    InstallPgcDemux();
    const std::string source = UseTitleSet(2);
    Vob_Id& vobs = DiscVTS().Item(2).Vob_Id();
    vobs.Item(1).Dummy = true;
    const std::size_t lines = view.logLines.size();

    EXPECT_FALSE(EnablePGCDemuxing(source, "VTS_01_0.VOB", false));

    const std::string ifo = platform::ToolPath((disc.VideoTs() / "VTS_01_0.IFO").string());
    EXPECT_EQ(DemuxerRuns(), (std::vector<Args>{{"-m2v", "-vid", "2", "-aud", "-nosub", "-nolog",
                                                 "-menu", "-nocellt", "-customvob", "nsvi", ifo,
                                                 platform::ToolPath(Demuxed().string())}}));
    EXPECT_EQ(Launched(), Args{(install / "PgcDemux.exe").string()});
    EXPECT_EQ(FilesIn(Demuxed()), (Names{"002.m2v", "002DELAY[0].wav", "002.VOB"}));
    EXPECT_FALSE(vobs.Item(1).Audio_Present);
    EXPECT_TRUE(vobs.Item(2).Audio_Present);
    EXPECT_EQ(ProgressBar1.Max(), 3);
    EXPECT_EQ(ProgressBar1.Value(), 2);
    EXPECT_EQ(view.texts[platform::ViewText::Status], "PGCDemuxing");
    ASSERT_GT(view.logLines.size(), lines);
    EXPECT_NE(view.logLines[lines].find("Demuxing with PGCDemux"), std::string::npos);
}

TEST_F(DemuxRunTest, PgcDemuxByCellLeavesVideoVobIdsWhole) {
    InstallPgcDemux();
    const std::string source = UseTitleSet(2);
    Vob_Id& vobs = DiscVTS().Item(2).Vob_Id();
    vobs.Item(1).Vob_Type = "Video";
    vobs.Item(2).Vob_Type = "Combo";

    EXPECT_FALSE(EnablePGCDemuxing(source, "VTS_01_0.VOB", true));

    const std::vector<Args> runs = DemuxerRuns();
    ASSERT_EQ(runs.size(), 3u);
    for (std::size_t c = 0; c < runs.size(); ++c) {
        EXPECT_EQ(Args(runs[c].begin(), runs[c].begin() + 4),
                  (Args{"-m2v", "-cid", "2", std::to_string(c + 1)}));
    }
    EXPECT_EQ(Args(runs[0].begin() + 4, runs[0].end() - 2),
              (Args{"-aud", "-nolog", "-nosub", "-menu", "-nocellt"}));
    EXPECT_EQ(FilesIn(DemuxedCells()),
              (Names{"002_001.m2v", "002_001DELAY[0].wav", "002_002.m2v", "002_002DELAY[0].wav",
                     "002_003.m2v", "002_003DELAY[0].wav"}));
}

}  // namespace
}  // namespace velundra

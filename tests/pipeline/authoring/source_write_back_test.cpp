// The write-back of the rebuilt menus into the source folder (copy mode 2): the source's
// sectors agree with its files afterwards, its own files are kept in BACKUP and never
// overwritten there, a failure or an interruption leaves the source as it was.
#include "job/write_back_journal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/log.h"
#include "job/recovery_log.h"
#include "pipeline/authoring/source_write_back.h"
#include "pipeline/driver/whole_job_support.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

// The bytes of every file of a folder, by name.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files[e.path().filename().string()] = ReadFile(e.path());
        }
    }
    return files;
}

// The partial test disc as the source (title sets 1 to 3, VTS_01 without menus) beside a
// sentinel, a working folder whose VIDEO_TS holds title set 2 rebuilt: its own IFO and BUP
// with a menu VOB 7 sectors longer than the source's, as a real muxer's menus are.
class SourceWriteBackTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        CopyPartialDisc();
        fs::create_directories(out);
        fs::create_directories(sentinel);
        std::ofstream(sentinel / "keep") << "x";
        WorkingDirectory = root.string();
        view.SetText(platform::ViewText::SourceFolder, source.string());
        SelectedMenuList = {"", (source / "VTS_02_0.VOB").string()};
        velundra::Run().Files_Encoded = true;
        fs::copy_file(source / "VTS_02_0.IFO", out / "VTS_02_0.IFO");
        fs::copy_file(source / "VTS_02_0.IFO", out / "VTS_02_0.BUP");
        std::string vob = ReadFile(source / "VTS_02_0.VOB");
        vob.append(7 * 2048, '\0');
        std::ofstream(out / "VTS_02_0.VOB", std::ios::binary) << vob;
        own = Files(source);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::exists(sentinel / "keep")) << "a file beside the job's folders was deleted";
        PipelineTest::TearDown();
    }

    // The partial disc, whole, as the source.
    void CopyPartialDisc() const {
        fs::remove_all(source);
        fs::create_directories(source.parent_path());
        fs::copy(testing::TestDisc("partial").VideoTs(), source);
    }

    // Nothing of the write-back is left: no journal, no staged files, no temporary file in
    // the source.
    void ExpectNothingLeft() const {
        EXPECT_FALSE(fs::exists(root / "Velundra_WriteBack.txt"));
        EXPECT_FALSE(fs::exists(root / "WRITEBACK"));
        for (const auto& [name, bytes] : Files(source)) {
            EXPECT_FALSE(name.ends_with(".partial")) << name;
        }
    }

    fs::path source{dir / "disc" / "VIDEO_TS"};
    fs::path root{dir / "work folder"};
    fs::path out{root / "VIDEO_TS"};
    fs::path backup{root / "BACKUP"};
    fs::path sentinel{dir / "sentinel"};
    std::map<std::string, std::string> own;  // the source's files before the write-back
};

// The rebuilt menus are larger: every address behind them moves. The source's IFOs and BUPs
// agree with its files afterwards (libdvdread opens it), the video manager's title table
// among them though its set was not rebuilt; BACKUP holds the source's own version of every
// file replaced.
TEST_F(SourceWriteBackTest, TheSourcesAddressesAgreeWithItsFilesAndItsOwnAreKept) {
    const WriteBackResult result = WriteBackRebuiltMenus(source.string());
    ASSERT_EQ(result.failure, "");

    EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
    testing::ExpectSectorsMatchSizes(source);
    const testing::DiscRead read = testing::ReadWithDvdread(source, dir / "dump.txt");
    EXPECT_TRUE(read.opened) << read.error;

    // Replaced: title set 2's files and the video manager's IFO and BUP (title set 3 moved).
    for (const char* name :
         {"VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB", "VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        EXPECT_TRUE(ReadFile(backup / name) == own[name]) << name;
        EXPECT_TRUE(ReadFile(source / name) != own[name]) << name;
    }
    // Untouched: everything else, title VOBs and the sets whose addresses did not move.
    for (const char* name :
         {"VTS_01_0.IFO", "VTS_02_1.VOB", "VTS_03_0.IFO", "VTS_03_0.VOB", "VIDEO_TS.VOB"}) {
        EXPECT_TRUE(ReadFile(source / name) == own[name]) << name;
        EXPECT_FALSE(fs::exists(backup / name)) << name;
    }
    ExpectNothingLeft();
    EXPECT_NE(ReadFile(dir / "recovery.log").find("WRITTEN BACK"), std::string::npos);
}

// BACKUP already holds an earlier write-back's originals: they are the disc's own and stay,
// whether this write-back ends whole or fails and puts the source back as this job found it.
TEST_F(SourceWriteBackTest, WhatBackupHoldsIsNeverReplaced) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "whole");
        fs::remove_all(backup);
        CopyPartialDisc();
        fs::create_directories(backup);
        for (const char* name : {"VTS_02_0.IFO", "VTS_02_0.VOB", "VIDEO_TS.IFO"}) {
            std::ofstream(backup / name) << "the very original " << name;
        }
        if (fails) {
            // The menu VOB, the last file written back, cannot be: the IFOs before it go back.
            fs::create_directory(source / "VTS_02_0.VOB.partial");
        }
        const std::map<std::string, std::string> before = Files(source);

        const WriteBackResult result = WriteBackRebuiltMenus(source.string());

        EXPECT_EQ(result.failure.empty(), !fails) << result.failure;
        for (const char* name : {"VTS_02_0.IFO", "VTS_02_0.VOB", "VIDEO_TS.IFO"}) {
            EXPECT_TRUE(ReadFile(backup / name) == std::string("the very original ") + name)
                << name;
        }
        if (fails) {
            EXPECT_NE(result.failure.find("VTS_02_0.VOB"), std::string::npos) << result.failure;
            EXPECT_TRUE(result.notRestored.empty());
            EXPECT_TRUE(Files(source) == before);
            fs::remove(source / "VTS_02_0.VOB.partial");
        } else {
            EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
            // Not in BACKUP before: kept there now.
            EXPECT_TRUE(ReadFile(backup / "VTS_02_0.BUP") == before.at("VTS_02_0.BUP"));
        }
        ExpectNothingLeft();
        // The rebuilt menus stay where they were made.
        EXPECT_TRUE(fs::exists(out / "VTS_02_0.VOB"));
    }
}

// A write-back that fails part way (the video manager's IFO and BUP already written back)
// puts back what it wrote: the source is as it was, and the failure names the file.
TEST_F(SourceWriteBackTest, AFailurePartWayPutsTheSourceBack) {
    fs::create_directory(source / "VTS_02_0.BUP.partial");
    const WriteBackResult result = WriteBackRebuiltMenus(source.string());
    EXPECT_NE(result.failure.find("VTS_02_0.BUP"), std::string::npos) << result.failure;
    EXPECT_TRUE(result.notRestored.empty());
    fs::remove(source / "VTS_02_0.BUP.partial");
    EXPECT_TRUE(Files(source) == own);
    ExpectNothingLeft();
    EXPECT_NE(MainLogText().find("Put back " + (source / "VIDEO_TS.IFO").string()),
              std::string::npos)
        << "the failure came before anything was written back";
    EXPECT_EQ(ReadFile(dir / "recovery.log").find("WRITTEN BACK"), std::string::npos);
}

// What a kill part way leaves, made from an uninterrupted write-back: its journal as it was
// written before the first change, the source's own files kept in BACKUP, the video
// manager's IFO already replaced and a temporary file beside the next one.
class InterruptedWriteBackTest : public SourceWriteBackTest {
protected:
    void SetUp() override {
        SourceWriteBackTest::SetUp();
        view.onEvents = [&] {
            if (journal.empty() && fs::exists(root / "Velundra_WriteBack.txt")) {
                journal = ReadFile(root / "Velundra_WriteBack.txt");
            }
        };
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        view.onEvents = nullptr;
        ASSERT_NE(journal, "");
        uninterrupted = Files(source);
        kept = Files(backup);
    }

    void Interrupt() {
        CopyPartialDisc();
        fs::copy_file(root / "VIDEO_TS.IFO.rebuilt", source / "VIDEO_TS.IFO",
                      fs::copy_options::overwrite_existing);
        std::ofstream(source / "VIDEO_TS.BUP.partial") << "half";
        std::ofstream(root / "Velundra_WriteBack.txt", std::ios::binary) << journal;
    }

    std::string journal;
    std::map<std::string, std::string> uninterrupted;
    std::map<std::string, std::string> kept;
};

// The next start puts the source back, removes the temporary file the kill left beside it
// and nothing else of the user's; the write-back done again then ends as the uninterrupted
// one did, BACKUP holding the source's own files.
TEST_F(InterruptedWriteBackTest, TheNextStartPutsTheSourceBack) {
    fs::copy_file(source / "VIDEO_TS.IFO", root / "VIDEO_TS.IFO.rebuilt");
    Interrupt();
    ASSERT_TRUE(Files(source) != own);
    std::ofstream(source / "notes.partial") << "the user's";

    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    std::map<std::string, std::string> expected = own;
    expected["notes.partial"] = "the user's";
    EXPECT_TRUE(Files(source) == expected);
    EXPECT_FALSE(fs::exists(root / "Velundra_WriteBack.txt"));
    EXPECT_TRUE(Files(backup) == kept) << "BACKUP is kept";
    fs::remove(source / "notes.partial");

    ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
    EXPECT_TRUE(Files(source) == uninterrupted);
    EXPECT_TRUE(Files(backup) == kept);
    ExpectNothingLeft();
}

// Interrupted after the recovery log's line: the write-back was whole, the source is the
// rebuilt disc and stays so; only the journal goes. A journal that cannot be read keeps the
// start from touching the source, and is kept.
TEST_F(InterruptedWriteBackTest, TheRecoveryLogsLineSaysTheWriteBackWasWhole) {
    std::ofstream(root / "Velundra_WriteBack.txt", std::ios::binary) << journal;
    std::ofstream(root / "Velundra_Recovery.LOG") << "VTS2\r\nMPV ENCODED\r\nWRITTEN BACK\r\n";
    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    EXPECT_TRUE(Files(source) == uninterrupted);
    EXPECT_FALSE(fs::exists(root / "Velundra_WriteBack.txt"));

    std::ofstream(root / "Velundra_WriteBack.txt") << journal.substr(0, journal.size() - 4);
    const std::string problem = SettleInterruptedWriteBack(root.string());
    EXPECT_NE(problem.find((root / "Velundra_WriteBack.txt").string()), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "Velundra_WriteBack.txt"));
    EXPECT_TRUE(Files(source) == uninterrupted);
}

}  // namespace
}  // namespace velundra

// The write-back of the rebuilt menus into the source folder (copy mode 2): the source's
// sectors agree with its files afterwards, its own files are kept in BACKUP and never
// overwritten there, a failure or an interruption leaves the source as it was, and what it
// leaves behind (its journal, BACKUP) acts only on files that hold the bytes it names,
// whatever a person did in between.
#include "pipeline/authoring/source_write_back.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "job/recovery_log.h"
#include "job/write_back_journal.h"
#include "job/write_back_undo.h"
#include "pipeline/driver/whole_job_support.h"
#include "pipeline/pipeline_fixture.h"
#include "support/loop_mount.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using Files = std::map<std::string, std::string>;

// The bytes of every file of a folder, by name.
Files FilesOf(const fs::path& folder) {
    Files files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files[e.path().filename().string()] = ReadFile(e.path());
        }
    }
    return files;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A source disc (a copy of a test disc) beside a sentinel, and a working folder whose
// VIDEO_TS holds the source's title set 2 rebuilt: its own IFO and BUP with a menu VOB some
// sectors longer than the source's, as a real muxer's menus are. The partial test disc
// (title sets 1 to 3, VTS_01 without menus) unless a test takes another.
class SourceWriteBackTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(sentinel);
        std::ofstream(sentinel / "keep") << "x";
        WorkingDirectory = root.string();
        velundra::Run().Files_Encoded = true;
        UseSource(source, "partial", 7);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::exists(sentinel / "keep")) << "a file beside the job's folders was deleted";
        PipelineTest::TearDown();
    }

    // `disc` copied to `videoTs` as the job's source, its title set 2 rebuilt with a menu
    // VOB `pad` sectors longer in the working folder's VIDEO_TS.
    void UseSource(const fs::path& videoTs, const std::string& disc, int pad) {
        source = videoTs;
        fs::remove_all(source);
        fs::create_directories(source.parent_path());
        fs::copy(testing::TestDisc(disc).VideoTs(), source);
        Rebuild(pad);
        own = FilesOf(source);
    }

    // The working folder's VIDEO_TS: title set 2 of the source as it is now, rebuilt.
    void Rebuild(int pad) {
        fs::remove_all(out);
        fs::create_directories(out);
        view.SetText(platform::ViewText::SourceFolder, source.string());
        SelectedMenuList = {"", (source / "VTS_02_0.VOB").string()};
        fs::copy_file(source / "VTS_02_0.IFO", out / "VTS_02_0.IFO");
        fs::copy_file(source / "VTS_02_0.IFO", out / "VTS_02_0.BUP");
        std::string vob = ReadFile(source / "VTS_02_0.VOB");
        vob.append(static_cast<std::size_t>(pad) * 2048, '\0');
        std::ofstream(out / "VTS_02_0.VOB", std::ios::binary) << vob;
    }

    // Nothing of the write-back is left: no journal, no staged files, no temporary file in
    // the source.
    void ExpectNothingLeft() const {
        EXPECT_FALSE(fs::exists(root / "Velundra_WriteBack.txt"));
        EXPECT_FALSE(fs::exists(root / "WRITEBACK"));
        for (const auto& [name, bytes] : FilesOf(source)) {
            EXPECT_FALSE(name.ends_with(".partial")) << name;
        }
    }

    // Whether the source holds a file of other bytes than its own before the write-back.
    bool Replaced() const {
        for (const auto& [name, bytes] : FilesOf(source)) {
            if (!name.ends_with(".partial") && own.count(name) && own.at(name) != bytes) {
                return true;
            }
        }
        return false;
    }

    // The write-back killed half way: the program ends (as a kill ends it) at the first turn
    // of the window's events once a file of the source was replaced; the copy under way
    // then finishes, as the disk would have it. The source mixes rebuilt and own files.
    void KilledHalfWay() {
        bool killed = false;
        view.onEvents = [&] {
            if (!killed && Replaced()) {
                killed = true;
                throw ProgramEnded();
            }
        };
        EXPECT_THROW(WriteBackRebuiltMenus(source.string()), ProgramEnded);
        view.onEvents = nullptr;
        ASSERT_TRUE(fs::exists(root / "Velundra_WriteBack.txt"));
        ASSERT_TRUE(Replaced());
        ASSERT_NE(ReadFile(source / "VTS_02_0.VOB"), ReadFile(out / "VTS_02_0.VOB"))
            << "the write-back went on to its end";
    }

    // Every file of `originals` has a byte-equal copy somewhere in BACKUP.
    void ExpectKeptInBackup(const Files& originals, const std::vector<std::string>& names) const {
        const Files kept = testing::FolderContents(backup);
        for (const std::string& name : names) {
            bool found = false;
            for (const auto& [path, bytes] : kept) {
                found = found || (fs::path(path).filename() == name && bytes == originals.at(name));
            }
            EXPECT_TRUE(found) << name << " is not kept in BACKUP";
        }
    }

    fs::path source{dir / "disc" / "VIDEO_TS"};
    fs::path root{dir / "work folder"};
    fs::path out{root / "VIDEO_TS"};
    fs::path backup{root / "BACKUP"};
    fs::path sentinel{dir / "sentinel"};
    Files own;  // the source's files before the write-back
};

// Replaced: title set 2's files and the video manager's IFO and BUP (title set 3 moved).
const std::vector<std::string> kReplaced = {"VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB",
                                            "VIDEO_TS.IFO", "VIDEO_TS.BUP"};

// The rebuilt menus are larger: every address behind them moves. The source's IFOs and BUPs
// agree with its files afterwards (libdvdread opens it), the video manager's title table
// among them though its set was not rebuilt; BACKUP holds the source's own version of every
// file replaced, and a note naming the source.
TEST_F(SourceWriteBackTest, TheSourcesAddressesAgreeWithItsFilesAndItsOwnAreKept) {
    const WriteBackResult result = WriteBackRebuiltMenus(source.string());
    ASSERT_EQ(result.failure, "");

    EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
    testing::ExpectSectorsMatchSizes(source);
    const testing::DiscRead read = testing::ReadWithDvdread(source, dir / "dump.txt");
    EXPECT_TRUE(read.opened) << read.error;

    for (const std::string& name : kReplaced) {
        EXPECT_TRUE(ReadFile(backup / name) == own[name]) << name;
        EXPECT_TRUE(ReadFile(source / name) != own[name]) << name;
    }
    // Untouched: everything else, title VOBs and the sets whose addresses did not move.
    for (const char* name :
         {"VTS_01_0.IFO", "VTS_02_1.VOB", "VTS_03_0.IFO", "VTS_03_0.VOB", "VIDEO_TS.VOB"}) {
        EXPECT_TRUE(ReadFile(source / name) == own[name]) << name;
        EXPECT_FALSE(fs::exists(backup / name)) << name;
    }
    EXPECT_TRUE(Contains(ReadFile(backup / "Velundra_Source.txt"), source.string()));
    ExpectNothingLeft();
    EXPECT_TRUE(Contains(ReadFile(dir / "recovery.log"), "WRITTEN BACK"));
}

// BACKUP already holds other bytes under those names (an earlier version's originals, the
// first disc's): they stay, whether this write-back ends whole or fails and puts the source
// back as this job found it, and this write-back's own files go beside them.
TEST_F(SourceWriteBackTest, WhatBackupHoldsIsNeverReplaced) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "whole");
        fs::remove_all(backup);
        UseSource(source, "partial", 7);
        fs::create_directories(backup);
        for (const char* name : {"VTS_02_0.IFO", "VTS_02_0.VOB", "VIDEO_TS.IFO"}) {
            std::ofstream(backup / name) << "the very original " << name;
        }
        if (fails) {
            // The menu VOB, the last file written back, cannot be read once the first file
            // took its place: the files before it go back.
            view.onEvents = [&] {
                if (Replaced() && fs::is_regular_file(out / "VTS_02_0.VOB")) {
                    fs::rename(out / "VTS_02_0.VOB", dir / "rebuilt.VOB");
                    fs::create_directory(out / "VTS_02_0.VOB");
                }
            };
        }

        const WriteBackResult result = WriteBackRebuiltMenus(source.string());
        view.onEvents = nullptr;

        EXPECT_EQ(result.failure.empty(), !fails) << result.failure;
        for (const char* name : {"VTS_02_0.IFO", "VTS_02_0.VOB", "VIDEO_TS.IFO"}) {
            EXPECT_TRUE(ReadFile(backup / name) == std::string("the very original ") + name)
                << name;
        }
        ExpectKeptInBackup(own, kReplaced);
        if (fails) {
            EXPECT_TRUE(Contains(result.failure, "VTS_02_0.VOB")) << result.failure;
            EXPECT_TRUE(result.notRestored.empty());
            EXPECT_TRUE(FilesOf(source) == own);
            EXPECT_TRUE(Contains(MainLogText(), "Put back " + (source / "VIDEO_TS.IFO").string()))
                << "the failure came before anything was written back";
            fs::remove(out / "VTS_02_0.VOB");
            fs::rename(dir / "rebuilt.VOB", out / "VTS_02_0.VOB");
        } else {
            EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
        }
        ExpectNothingLeft();
        EXPECT_TRUE(fs::exists(out / "VTS_02_0.VOB")) << "the rebuilt menus stay where made";
    }
}

// A stop before the last file took its place puts the source back; a stop confirmed after it
// finds the write-back whole and leaves it so (once it was undone, its journal gone).
TEST_F(SourceWriteBackTest, AStopPutsTheSourceBackOnlyBeforeTheLastFileTookItsPlace) {
    view.onEvents = [&] { StopFlag = StopFlag || Replaced(); };
    WriteBackResult result = WriteBackRebuiltMenus(source.string());
    EXPECT_EQ(result.failure, "");
    EXPECT_TRUE(FilesOf(source) == own);
    ExpectNothingLeft();

    StopFlag = false;
    view.onEvents = [&] {
        StopFlag = StopFlag || ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB");
    };
    result = WriteBackRebuiltMenus(source.string());
    view.onEvents = nullptr;
    ASSERT_TRUE(StopFlag) << "the stop never came";
    EXPECT_EQ(result.failure, "");
    EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
    testing::ExpectSectorsMatchSizes(source);
    ExpectNothingLeft();
    StopFlag = false;
    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
}

// The next start after a write-back killed half way puts the source back (the temporary
// file the kill left beside it goes, the user's own ".partial" stays); the write-back done
// again then ends as an uninterrupted one, BACKUP keeping one copy of the source's own.
TEST_F(SourceWriteBackTest, TheNextStartAfterAKillPutsTheSourceBack) {
    KilledHalfWay();
    std::ofstream(source / "notes.partial") << "the user's";
    const Files kept = testing::FolderContents(backup);

    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    Files expected = own;
    expected["notes.partial"] = "the user's";
    EXPECT_TRUE(FilesOf(source) == expected);
    EXPECT_FALSE(fs::exists(root / "Velundra_WriteBack.txt"));
    EXPECT_TRUE(testing::FolderContents(backup) == kept) << "BACKUP is kept";
    fs::remove(source / "notes.partial");

    ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
    testing::ExpectSectorsMatchSizes(source);
    EXPECT_TRUE(testing::FolderContents(backup) == kept) << "the kept files were kept again";
    ExpectNothingLeft();
}

// What a person does after a write-back or a kill, then the next start in that working
// folder (or the next write-back): each row checked against what the user's files hold
// afterwards. The write-back's journal and BACKUP once recorded only names: the next start
// overwrote or deleted files it never wrote, or undid a finished disc, and a second disc's
// originals were deleted.
class WriteBackNextSteps;
struct NextStep {
    const char* what;
    void (WriteBackNextSteps::*run)();
};

class WriteBackNextSteps : public SourceWriteBackTest,
                           public ::testing::WithParamInterface<NextStep> {
public:
    // Disc B through the same working folder after disc A (a Thumbs.db in B's folder):
    // every replaced original of both is kept, A's in BACKUP itself, B's in a folder of its
    // own named after its disc, each with a note naming its source.
    void AnotherDisc() {
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        const Files first = own;
        const fs::path firstSource = source;
        // What the job's end deletes with "Delete Temporary Files": the recovery log.
        fs::remove(dir / "recovery.log");

        UseSource(dir / "second disc" / "VIDEO_TS", "ntsc", 3);
        std::ofstream(source / "Thumbs.db") << "pictures";
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        EXPECT_EQ(ReadFile(source / "Thumbs.db"), "pictures");
        testing::ExpectSectorsMatchSizes(source);
        for (const std::string& name : kReplaced) {
            EXPECT_TRUE(ReadFile(backup / name) == first.at(name)) << "the first disc's " << name;
        }
        // Its title set 2 is its last: no title start moved, the video manager stays.
        ExpectKeptInBackup(own, {"VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB"});
        EXPECT_EQ(ReadFile(source / "VIDEO_TS.IFO"), own.at("VIDEO_TS.IFO"));
        EXPECT_TRUE(Contains(ReadFile(backup / "Velundra_Source.txt"), firstSource.string()));
        std::vector<fs::path> folders;
        for (const fs::directory_entry& e : fs::directory_iterator(backup)) {
            if (e.is_directory()) {
                folders.push_back(e.path());
            }
        }
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_TRUE(folders[0].filename().string().starts_with("second disc 20"))
            << folders[0];
        EXPECT_TRUE(Contains(ReadFile(folders[0] / "Velundra_Source.txt"), source.string()));
        ExpectNothingLeft();
    }

    // The same source written back again, rebuilt anew: its first rebuilt files are a
    // version the program replaced too.
    void TheSameDiscAgain() {
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        const Files first = own;
        const Files rebuilt = FilesOf(source);
        Rebuild(9);
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        testing::ExpectSectorsMatchSizes(source);
        ExpectKeptInBackup(first, kReplaced);
        ExpectKeptInBackup(rebuilt, kReplaced);
    }

    void AnotherDiscAtTheOldPath() {
        KilledHalfWay();
        fs::remove_all(source);
        fs::copy(testing::TestDisc("ntsc").VideoTs(), source);
        const Files other = FilesOf(source);
        ExpectRefused({(source / "VTS_02_0.IFO").string(), "neither its own bytes"});
        EXPECT_TRUE(FilesOf(source) == other) << "the other disc was written over";
    }

    void WorkingFolderRenamed() {
        KilledHalfWay();
        const fs::path renamed = dir / "renamed work";
        fs::rename(root, renamed);
        EXPECT_EQ(SettleInterruptedWriteBack(renamed.string()), "");
        EXPECT_TRUE(FilesOf(source) == own);
        EXPECT_FALSE(fs::exists(renamed / "Velundra_WriteBack.txt"));
    }

    void TabAndLineBreakInThePath() {
        UseSource(dir / "my\tdisc\nfolder" / "VIDEO_TS", "partial", 7);
        KilledHalfWay();
        EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
        EXPECT_TRUE(FilesOf(source) == own);
    }

    void WholeWithItsJournalLeftAndTheLogDeleted() {
        std::string whole;
        view.onEvents = [&] {
            const std::string journal = ReadFile(root / "Velundra_WriteBack.txt");
            if (Contains(journal, "\nWHOLE\n")) {
                whole = journal;
            }
        };
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        view.onEvents = nullptr;
        ASSERT_NE(whole, "") << "the journal was never marked whole";
        const Files rebuilt = FilesOf(source);
        std::ofstream(root / "Velundra_WriteBack.txt", std::ios::binary) << whole;
        fs::remove(dir / "recovery.log");
        EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
        EXPECT_TRUE(FilesOf(source) == rebuilt) << "the finished disc was undone";
        EXPECT_FALSE(fs::exists(root / "Velundra_WriteBack.txt"));
    }

    void SourceFolderTakenAwayThenBack() {
        KilledHalfWay();
        const Files mixed = FilesOf(source);
        fs::rename(source.parent_path(), dir / "drive unplugged");
        const std::string problem = ExpectRefused(
            {source.string() + " is missing", "Bring the folder back",
             (backup / "VTS_02_0.VOB").string()});
        EXPECT_FALSE(Contains(problem, "could not be put back")) << problem;
        fs::rename(dir / "drive unplugged", source.parent_path());
        EXPECT_TRUE(FilesOf(source) == mixed);
        EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
        EXPECT_TRUE(FilesOf(source) == own);
    }

    void KeptCopiesDeleted() {
        KilledHalfWay();
        const Files mixed = FilesOf(source);
        fs::remove_all(backup);
        ExpectRefused({"holds the rebuilt file", "it is missing"});
        EXPECT_TRUE(FilesOf(source) == mixed) << "a file was taken for its own";
    }

    void AUsersFileNamedAsACopys() {
        KilledHalfWay();
        std::ofstream(source / "VIDEO_TS.IFO.partial") << "the user's";
        ExpectRefused({(source / "VIDEO_TS.IFO.partial").string()});
        EXPECT_EQ(ReadFile(source / "VIDEO_TS.IFO.partial"), "the user's");
        fs::remove(source / "VIDEO_TS.IFO.partial");
        EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
        EXPECT_TRUE(FilesOf(source) == own);
    }

    void AHandMadeJournalNamingAnotherFile() {
        std::ofstream(source / "important.txt") << "mine";
        const FileDigest digest = DigestOfBytes("mine");
        fs::create_directories(root);
        std::ofstream(root / "Velundra_WriteBack.txt")
            << "VELUNDRA WRITE-BACK 2\nSOURCE\t" << source.string() << "\nADD\timportant.txt\t"
            << digest.size << "\t" << digest.sha256 << "\tWRITEBACK/VTS_01_0.IFO\nEND\n";
        ExpectRefused({"important.txt", "describes no write-back"});
        EXPECT_EQ(ReadFile(source / "important.txt"), "mine");
    }

private:
    // The next start refuses: it names the journal and each part, and keeps the journal.
    std::string ExpectRefused(const std::vector<std::string>& named) {
        const std::string problem = SettleInterruptedWriteBack(root.string());
        EXPECT_TRUE(Contains(problem, (root / "Velundra_WriteBack.txt").string())) << problem;
        for (const std::string& part : named) {
            EXPECT_TRUE(Contains(problem, part)) << part << " not in: " << problem;
        }
        EXPECT_TRUE(fs::exists(root / "Velundra_WriteBack.txt")) << "the journal went";
        return problem;
    }
};

TEST_P(WriteBackNextSteps, TheUsersFilesHoldWhatTheyShould) {
    (this->*GetParam().run)();
}

const NextStep kNextSteps[] = {
    {"another disc through the same working folder", &WriteBackNextSteps::AnotherDisc},
    {"the same disc again, rebuilt anew", &WriteBackNextSteps::TheSameDiscAgain},
    {"another disc at the old path after a kill", &WriteBackNextSteps::AnotherDiscAtTheOldPath},
    {"the working folder renamed after a kill", &WriteBackNextSteps::WorkingFolderRenamed},
    {"a tab and a line break in the path, after a kill",
     &WriteBackNextSteps::TabAndLineBreakInThePath},
    {"a whole write-back, its journal left and the log deleted",
     &WriteBackNextSteps::WholeWithItsJournalLeftAndTheLogDeleted},
    {"the source folder taken away after a kill, then back",
     &WriteBackNextSteps::SourceFolderTakenAwayThenBack},
    {"the kept copies deleted after a kill", &WriteBackNextSteps::KeptCopiesDeleted},
    {"a user's file named as a copy's, after a kill", &WriteBackNextSteps::AUsersFileNamedAsACopys},
    {"a hand-made journal naming another file",
     &WriteBackNextSteps::AHandMadeJournalNamingAnotherFile},
};

INSTANTIATE_TEST_SUITE_P(AfterAWriteBack, WriteBackNextSteps, ::testing::ValuesIn(kNextSteps),
                         [](const ::testing::TestParamInfo<NextStep>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what)) {
                                 if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                                     name += c;
                                 } else if (!name.empty() && name.back() != '_') {
                                     name += '_';
                                 }
                             }
                             return name;
                         });

// A power cut during a write-back and right after it, the source on a disk of its own (as a
// disc's folder lies on another drive than the working folder): both disks are ext4 file
// systems in image files, mounted through loop devices with their own commit put off, and cut
// by copying the images while they are mounted; the copies are then mounted in their places,
// as the next boot finds them. The next start must find the source its own or the rebuilt
// disc whole, never a mix, and BACKUP holding the source's own bytes. A source folder not
// synced after its last file took its place once came back half rebuilt, its journal gone.
class WriteBackPowerCut : public SourceWriteBackTest {
protected:
    void SetUp() override {
        SourceWriteBackTest::SetUp();
        for (const char* disk : {"work", "source"}) {
            if (const std::string problem =
                    testing::MountNewExt4(disks[disk], Image(disk), 64u << 20, Disk(disk),
                                          "commit=300");
                !problem.empty()) {
                GTEST_SKIP() << problem;
            }
        }
        root = Disk("work") / "work";
        out = root / "VIDEO_TS";
        backup = root / "BACKUP";
        WorkingDirectory = root.string();
        UseSource(Disk("source") / "disc" / "VIDEO_TS", "partial", 7);
        // The disc and the rebuilt menus were on the disks long before the write-back.
        ::sync();
    }
    void TearDown() override {
        disks.clear();
        SourceWriteBackTest::TearDown();
    }

    fs::path Image(const std::string& disk) const { return dir / (disk + ".img"); }
    fs::path Disk(const std::string& disk) const { return dir / (disk + " disk"); }

    // What both disks hold at this moment, copied.
    void Cut() {
        for (const auto& [disk, mount] : disks) {
            ASSERT_EQ(testing::RunTool({"cp", "--sparse=always", Image(disk).string(),
                                        (dir / (disk + " cut.img")).string()}),
                      0);
        }
    }

    // The cut copies mounted where the disks were.
    void Boot() {
        for (auto& [disk, mount] : disks) {
            mount.reset();
            mount.emplace(dir / (disk + " cut.img"), Disk(disk));
            ASSERT_TRUE(mount->Mounted()) << mount->Problem();
        }
    }

    std::map<std::string, std::optional<testing::LoopMount>> disks;
};

TEST_F(WriteBackPowerCut, RightAfterTheWriteBackTheSourceIsTheRebuiltDisc) {
    ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
    const Files rebuilt = FilesOf(source);
    Cut();
    Boot();
    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    EXPECT_TRUE(FilesOf(source) == rebuilt) << "the source is not the rebuilt disc";
    testing::ExpectSectorsMatchSizes(source);
    ExpectKeptInBackup(own, kReplaced);
}

TEST_F(WriteBackPowerCut, DuringTheWriteBackTheSourceGoesBackWhole) {
    bool cut = false;
    view.onEvents = [&] {
        if (!cut && Replaced()) {
            cut = true;
            Cut();
        }
    };
    ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
    view.onEvents = nullptr;
    ASSERT_TRUE(cut);
    Boot();
    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    EXPECT_TRUE(FilesOf(source) == own) << "the source was not put back";
    ExpectKeptInBackup(own, kReplaced);
    ExpectNothingLeft();
}

}  // namespace
}  // namespace velundra

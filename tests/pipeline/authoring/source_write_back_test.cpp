// The write-back of the rebuilt menus into the source folder (copy mode 2): the source's
// sectors agree with its files afterwards, its own files are kept in BACKUP and never
// overwritten there, a failure or an interruption leaves the source as it was, and what it
// leaves behind (its journal, BACKUP) acts only on files that hold the bytes it names,
// whatever a person did in between.
#include "pipeline/authoring/source_write_back.h"

#include <fcntl.h>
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
#include "job/working_folder_lock.h"
#include "job/write_back_journal.h"
#include "job/write_back_undo.h"
#include "pipeline/driver/whole_job_support.h"
#include "pipeline/job_protocol.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/clock.h"
#include "platform/tracer.h"
#include "support/loop_mount.h"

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
    // VOB `pad` sectors longer (shorter, below 0) in the working folder's VIDEO_TS.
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
        vob.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(vob.size()) +
                                            std::ptrdiff_t{pad} * 2048),
                   '\0');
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

    // `act` once, at the first turn of the window's events at which `when` holds; `acted`
    // says whether it came.
    void Once(std::function<bool()> when, std::function<void()> act) {
        acted = false;
        view.onEvents = [this, when = std::move(when), act = std::move(act)] {
            if (!acted && when()) {
                acted = true;
                act();
            }
        };
    }

    bool JournalSaysWhole() const {
        return Contains(ReadFile(root / "Velundra_WriteBack.txt"), "\nWHOLE\n");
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
    bool acted{false};
};

// Replaced: title set 2's files and the video manager's IFO and BUP (title set 3 moved).
const std::vector<std::string> kReplaced = {"VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB",
                                            "VIDEO_TS.IFO", "VIDEO_TS.BUP"};

// A user's files named as those the write-back stages and removes.
const std::vector<std::string> kNamedLikeDiscFiles = {
    "VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_02_0.IFO", "VTS_07_0.BUP", "VTS_02_0.BUP.partial",
    "notes.txt"};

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
        const fs::path kept = AnotherDiscFrom("second disc");
        EXPECT_TRUE(kept.filename().string().starts_with("second disc 20")) << kept;
    }

    // The same from a disc folder whose name (250 bytes) leaves no room for the time in a
    // kept folder's name: the disc's part is shortened, never inside a character, the time
    // kept whole; the same disc rebuilt anew in the same second gets a folder of its own.
    // The kept folder once could not be made ("File name too long") after all the job's work.
    void AnotherDiscFromAFolderWithA250ByteName() {
        std::string name = "second disc ";
        while (name.size() < 250) {
            name += "\xC3\xA9";  // é
        }
        const auto second = std::chrono::system_clock::now();
        platform::SetWallClock([second] { return second; });
        struct RealClock {
            ~RealClock() { platform::SetWallClock(nullptr); }
        } realClock;
        const fs::path first = AnotherDiscFrom(name);
        Rebuild(9);
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        std::vector<std::string> folders;
        for (const fs::directory_entry& e : fs::directory_iterator(backup)) {
            if (e.is_directory()) {
                folders.push_back(e.path().filename().string());
            }
        }
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_NE(folders[0], folders[1]);
        for (const std::string& folder : folders) {
            SCOPED_TRACE(folder);
            EXPECT_LE(folder.size(), 255u);
            EXPECT_GE(folder.size(), 254u) << "shortened by more than a character";
            const std::string disc = folder.substr(0, folder.find(" 20"));
            EXPECT_TRUE(name.starts_with(disc));
            EXPECT_EQ(disc.back(), '\xA9') << "cut inside a character";
            EXPECT_TRUE(Contains(ReadFile(backup / folder / "Velundra_Source.txt"),
                                 source.string()));
        }
        ExpectKeptInBackup(own, {"VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB"});
        EXPECT_TRUE(fs::exists(first)) << "the first of the two folders is gone";
    }

    // Disc B through the working folder after disc A; B's own files are kept in the folder
    // returned.
    fs::path AnotherDiscFrom(const std::string& folderName) {
        EXPECT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        const Files first = own;
        const fs::path firstSource = source;
        // What the job's end deletes with "Delete Temporary Files": the recovery log.
        fs::remove(dir / "recovery.log");

        UseSource(dir / folderName / "VIDEO_TS", "ntsc", 3);
        std::ofstream(source / "Thumbs.db") << "pictures";
        EXPECT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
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
        EXPECT_EQ(folders.size(), 1u);
        if (folders.empty()) {
            return {};
        }
        EXPECT_TRUE(Contains(ReadFile(folders[0] / "Velundra_Source.txt"), source.string()));
        ExpectNothingLeft();
        return folders[0];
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

    // WRITEBACK made a link to a folder of the user's once the journal was marked whole: the
    // write-back ends whole and its end removes the link itself. The end once deleted every
    // file there named like a disc file.
    void WritebackMadeALinkOnceWhole() {
        const Files theirs = UsersFolder(kNamedLikeDiscFiles);
        Once([&] { return JournalSaysWhole(); }, [&] { PlantLink(root / "WRITEBACK"); });
        const WriteBackResult result = WriteBackRebuiltMenus(source.string());
        view.onEvents = nullptr;
        ASSERT_TRUE(acted) << "the journal was never marked whole";
        EXPECT_EQ(result.failure, "");
        EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
        EXPECT_TRUE(FilesOf(elsewhere) == theirs) << "files were removed through the link";
        EXPECT_FALSE(fs::exists(fs::symlink_status(root / "WRITEBACK"))) << "the link stays";
    }

    // The same while the files are copied: the write-back reads its staged files through no
    // link either; it is refused, naming the link, and the source goes back.
    void WritebackMadeALinkWhileCopying() {
        const Files theirs = UsersFolder(kNamedLikeDiscFiles);
        Once([&] { return Replaced(); }, [&] { PlantLink(root / "WRITEBACK"); });
        const WriteBackResult result = WriteBackRebuiltMenus(source.string());
        view.onEvents = nullptr;
        ASSERT_TRUE(acted);
        EXPECT_TRUE(Contains(result.failure, (root / "WRITEBACK").string() + " is a link"))
            << result.failure;
        EXPECT_TRUE(result.notRestored.empty());
        EXPECT_TRUE(FilesOf(source) == own);
        EXPECT_TRUE(FilesOf(elsewhere) == theirs) << "files were removed through the link";
        EXPECT_FALSE(fs::exists(fs::symlink_status(root / "WRITEBACK"))) << "the link stays";
    }

    // The folder made for the second disc's own files turned into a link to a folder of the
    // user's while they are kept: nothing is written through it, the write-back is refused,
    // naming it, before the source is touched. The kept copies once went through the link,
    // over the files there of the same names.
    void AKeptFolderMadeALinkWhileKeeping() {
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        const Files firstKept = testing::FolderContents(backup);
        UseSource(dir / "second disc" / "VIDEO_TS", "ntsc", 3);
        // A file named as a copy's temporary file, and none of the kept files' names (whose
        // copies would be refused).
        const Files theirs = UsersFolder({"VTS_02_0.IFO.partial", "notes.txt"});
        fs::path made;  // the second disc's kept folder, once made with its note
        Once(
            [&] {
                for (const fs::directory_entry& e : fs::directory_iterator(backup)) {
                    if (!e.is_symlink() && e.is_directory() &&
                        fs::exists(e.path() / "Velundra_Source.txt")) {
                        made = e.path();
                    }
                }
                return !made.empty();
            },
            [&] {
                fs::rename(made, dir / "moved kept folder");
                fs::create_directory_symlink(elsewhere, made);
            });
        const WriteBackResult result = WriteBackRebuiltMenus(source.string());
        view.onEvents = nullptr;
        ASSERT_TRUE(acted);
        EXPECT_TRUE(Contains(result.failure, " is a link")) << result.failure;
        EXPECT_TRUE(result.notRestored.empty());
        EXPECT_TRUE(FilesOf(source) == own);
        EXPECT_TRUE(FilesOf(elsewhere) == theirs) << "files were written through the link";
        for (const auto& [name, bytes] : firstKept) {
            EXPECT_TRUE(ReadFile(backup / name) == bytes) << "the first disc's " << name;
        }
    }

    // BACKUP moved to another folder after a kill and linked back: the source is put back
    // from the kept copies there, and nothing there is removed (a ".partial" holding the
    // start of a source file went once, as a copy of the program's cut short).
    void BackupMadeALinkAfterAKill() {
        KilledHalfWay();
        const fs::path moved = dir / "kept elsewhere";
        fs::rename(backup, moved);
        fs::create_directory_symlink(moved, backup);
        std::ofstream(moved / "VTS_02_0.VOB.partial", std::ios::binary)
            << own.at("VTS_02_0.VOB").substr(0, 4096);
        const Files theirs = FilesOf(moved);
        EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
        EXPECT_TRUE(FilesOf(source) == own);
        EXPECT_TRUE(FilesOf(moved) == theirs) << "files were removed through the link";
    }

    // A kept copy that holds other bytes after a kill is no source file's own: the file that
    // holds the rebuilt bytes keeps them, named with where its own bytes should be.
    void AKeptCopyChangedAfterAKill() {
        KilledHalfWay();
        const Files mixed = FilesOf(source);
        const std::string name = FirstReplaced();
        std::string changed = own.at(name);
        changed[changed.size() / 2] ^= 1;
        std::ofstream(backup / name, std::ios::binary | std::ios::trunc) << changed;
        ExpectRefused({(source / name).string() + " holds the rebuilt file",
                       (backup / name).string() + " (it holds other bytes)"});
        EXPECT_TRUE(FilesOf(source) == mixed) << "a file was given the kept copy's bytes";
    }

    // A file the write-back added (the source had no VTS_02_0.BUP), changed by the user
    // after a kill: it is the user's now, left as it is and named.
    void AnAddedFileChangedAfterAKill() {
        fs::remove(source / "VTS_02_0.BUP");
        own = FilesOf(source);
        Once([&] { return fs::exists(source / "VTS_02_0.BUP"); }, [] { throw ProgramEnded(); });
        EXPECT_THROW(WriteBackRebuiltMenus(source.string()), ProgramEnded);
        view.onEvents = nullptr;
        ASSERT_TRUE(acted) << "the write-back added no VTS_02_0.BUP";
        std::ofstream(source / "VTS_02_0.BUP") << "the user's";
        ExpectRefused({(source / "VTS_02_0.BUP").string() + " was added by the write-back"});
        EXPECT_EQ(ReadFile(source / "VTS_02_0.BUP"), "the user's");
    }

    // Killed the moment the journal says whole: every file then holds its rebuilt bytes (the
    // mark follows the last rename), and the next start leaves the disc so.
    void KilledOnceTheJournalSaysWhole() {
        Files atTheMark;
        Once([&] { return JournalSaysWhole(); },
             [&] {
                 atTheMark = FilesOf(source);
                 throw ProgramEnded();
             });
        EXPECT_THROW(WriteBackRebuiltMenus(source.string()), ProgramEnded);
        view.onEvents = nullptr;
        ASSERT_TRUE(acted) << "the journal was never marked whole";
        for (const std::string& name : kReplaced) {
            EXPECT_TRUE(atTheMark.at(name) != own.at(name))
                << name << " was not rebuilt yet when the journal said whole";
        }
        EXPECT_TRUE(atTheMark.at("VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
        EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
        EXPECT_TRUE(FilesOf(source) == atTheMark) << "the finished disc was undone";
        EXPECT_FALSE(fs::exists(root / "Velundra_WriteBack.txt"));
    }

    // A replaced file missing after a kill: without a ".partial" beside it the next start
    // names it; with one holding the start of its own bytes (a put-back that made room on a
    // full disk, the rebuilt file stepped aside under that name, cut short) it takes its own
    // bytes there.
    void APutBackThatMadeRoomKilled() {
        KilledHalfWay();
        const std::string name = FirstReplaced();
        const fs::path aside = source / (name + ".partial");
        fs::rename(source / name, dir / "stepped aside");
        ExpectRefused({(source / name).string() + " is missing"});
        fs::rename(dir / "stepped aside", aside);
        std::ofstream(aside, std::ios::binary | std::ios::trunc) << own.at(name).substr(0, 1000);
        EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
        EXPECT_TRUE(FilesOf(source) == own);
    }

    // A second start in the working folder while a job writes back (the job holds the
    // folder from its start to its end; a hold here stands in for it) is refused before it
    // touches anything there. Held only after the checks, it once settled the write-back
    // under way first: the source put back, the journal removed, then the refusal.
    void ASecondStartWhileAJobWritesBack() {
        WorkingFolderHold job;
        ASSERT_EQ(job.Take(root.string(), true), "");
        ChosenOutputPath = root.string();
        JobOutcome second;
        Once([&] { return Replaced() && fs::exists(root / "Velundra_WriteBack.txt"); },
             [&] {
                 const Files during = FilesOf(source);
                 const std::string journal = ReadFile(root / "Velundra_WriteBack.txt");
                 second = RunJob(JobStarter::Wizard);
                 EXPECT_EQ(ReadFile(root / "Velundra_WriteBack.txt"), journal)
                     << "the second start changed the journal";
                 EXPECT_TRUE(FilesOf(source) == during) << "the second start changed the source";
             });
        const WriteBackResult result = WriteBackRebuiltMenus(source.string());
        view.onEvents = nullptr;
        ASSERT_TRUE(acted) << "nothing was replaced";
        EXPECT_FALSE(second.started);
        EXPECT_TRUE(second.inputRefused);
        EXPECT_TRUE(Contains(MainLogText(), "The working folder " + root.string() +
                                                " is in use by another job (process " +
                                                std::to_string(::getpid())))
            << MainLogText();
        EXPECT_EQ(result.failure, "");
        EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
        testing::ExpectSectorsMatchSizes(source);
        ExpectNothingLeft();
    }

    // The write-back's own files in WRITEBACK go at its start and its end; a file of another
    // name there stays. The end once removed everything there.
    void AFileOfAnotherNameInWriteback() {
        fs::create_directories(root / "WRITEBACK");
        std::ofstream(root / "WRITEBACK" / "kept.txt") << "the user's";
        ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
        ASSERT_TRUE(fs::exists(root / "WRITEBACK" / "kept.txt")) << "kept.txt was removed";
        EXPECT_EQ(ReadFile(root / "WRITEBACK" / "kept.txt"), "the user's");
        EXPECT_EQ(testing::FolderContents(root / "WRITEBACK").size(), 1u)
            << "the write-back's staged files stay";
        EXPECT_TRUE(ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"));
    }

private:
    // The first file of the source the write-back replaced.
    std::string FirstReplaced() const {
        for (const auto& [name, bytes] : FilesOf(source)) {
            if (own.count(name) && own.at(name) != bytes) {
                return name;
            }
        }
        ADD_FAILURE() << "nothing was replaced";
        return kReplaced.front();
    }

    // A folder of the user's beside the job's folders, holding these files; its files as they
    // are.
    Files UsersFolder(const std::vector<std::string>& names) {
        fs::create_directories(elsewhere);
        for (const std::string& name : names) {
            std::ofstream(elsewhere / name) << "the user's " << name;
        }
        return FilesOf(elsewhere);
    }

    // `folder` made a link to the user's folder, what it held gone.
    void PlantLink(const fs::path& folder) const {
        fs::remove_all(folder);
        fs::create_directory_symlink(elsewhere, folder);
    }

    const fs::path elsewhere{dir / "elsewhere"};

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
    {"another disc from a folder with a 250-byte name",
     &WriteBackNextSteps::AnotherDiscFromAFolderWithA250ByteName},
    {"WRITEBACK made a link once the journal is whole",
     &WriteBackNextSteps::WritebackMadeALinkOnceWhole},
    {"WRITEBACK made a link while the files are copied",
     &WriteBackNextSteps::WritebackMadeALinkWhileCopying},
    {"a kept folder made a link while the files are kept",
     &WriteBackNextSteps::AKeptFolderMadeALinkWhileKeeping},
    {"BACKUP made a link after a kill", &WriteBackNextSteps::BackupMadeALinkAfterAKill},
    {"a kept copy changed after a kill", &WriteBackNextSteps::AKeptCopyChangedAfterAKill},
    {"an added file changed after a kill", &WriteBackNextSteps::AnAddedFileChangedAfterAKill},
    {"killed once the journal says whole", &WriteBackNextSteps::KilledOnceTheJournalSaysWhole},
    {"a put-back that made room, killed", &WriteBackNextSteps::APutBackThatMadeRoomKilled},
    {"a second start while a job writes back",
     &WriteBackNextSteps::ASecondStartWhileAJobWritesBack},
    {"a file of another name in WRITEBACK", &WriteBackNextSteps::AFileOfAnotherNameInWriteback},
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
    Once([&] { return Replaced(); }, [&] { Cut(); });
    ASSERT_EQ(WriteBackRebuiltMenus(source.string()).failure, "");
    view.onEvents = nullptr;
    ASSERT_TRUE(acted);
    Boot();
    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    EXPECT_TRUE(FilesOf(source) == own) << "the source was not put back";
    ExpectKeptInBackup(own, kReplaced);
    ExpectNothingLeft();
}

// The source's disk fills up part way (another program's file takes its last bytes). The
// source must end as it was, never mixed; where even that cannot be, the next start names the
// full disk, keeps the journal, and puts the source back once there is room. The undo once
// copied each original back beside the rebuilt file, which still took the room, and left the
// source a mix of rebuilt and own files.
class WriteBackOnAFullDisk : public WriteBackPowerCut {
protected:
    // Another program's file that takes every byte left on the source's disk, on the disk.
    void FillTheSourcesDisk() {
        const fs::path filler = Disk("source") / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(64 * 1024, 'f');
        for (std::size_t piece = block.size(); piece > 0; piece /= 2) {
            while (::write(fd, block.data(), piece) == static_cast<ssize_t>(piece)) {
            }
        }
        EXPECT_EQ(errno, ENOSPC);
        ::fsync(fd);
        ::close(fd);
        fillerBytes = fs::file_size(filler);
    }

    std::uintmax_t fillerBytes{0};
};

TEST_F(WriteBackOnAFullDisk, TheSourceEndsAsItWas) {
    // Filled once the first file took its place: the next copy finds no room.
    Once([&] { return Replaced(); }, [&] { FillTheSourcesDisk(); });
    const WriteBackResult result = WriteBackRebuiltMenus(source.string());
    view.onEvents = nullptr;
    ASSERT_TRUE(acted);
    EXPECT_TRUE(Contains(result.failure, "No space left")) << result.failure;
    EXPECT_TRUE(result.notRestored.empty()) << result.notRestored.front();
    EXPECT_TRUE(FilesOf(source) == own) << "the source is not as it was";
    EXPECT_EQ(fs::file_size(Disk("source") / "filler"), fillerBytes);
    ExpectKeptInBackup(own, kReplaced);
    ExpectNothingLeft();
}

TEST_F(WriteBackOnAFullDisk, WhereOwnBytesFindNoRoomTheNextStartNamesTheFullDisk) {
    // Menus smaller than the source's, the disk filled and the program killed once the last
    // file took its place, before the journal says whole: the menu VOB's own bytes do not
    // fit where the rebuilt one was; the files that fit go back.
    UseSource(source, "partial", -3);
    Once([&] { return ReadFile(source / "VTS_02_0.VOB") == ReadFile(out / "VTS_02_0.VOB"); },
         [&] {
             FillTheSourcesDisk();
             throw ProgramEnded();
         });
    EXPECT_THROW(WriteBackRebuiltMenus(source.string()), ProgramEnded);
    view.onEvents = nullptr;
    ASSERT_TRUE(acted);
    const std::string problem = SettleInterruptedWriteBack(root.string());
    EXPECT_TRUE(Contains(problem, (source / "VTS_02_0.VOB").string() +
                                      " could not be put back: the disk that holds it is full"))
        << problem;
    EXPECT_TRUE(fs::exists(root / "Velundra_WriteBack.txt")) << "the journal went";
    Files expected = own;
    expected["VTS_02_0.VOB"] = ReadFile(out / "VTS_02_0.VOB");
    EXPECT_TRUE(FilesOf(source) == expected) << "more of the source rebuilt than before, or less";

    fs::remove(Disk("source") / "filler");
    EXPECT_EQ(SettleInterruptedWriteBack(root.string()), "");
    EXPECT_TRUE(FilesOf(source) == own);
    ExpectNothingLeft();
}

}  // namespace
}  // namespace velundra

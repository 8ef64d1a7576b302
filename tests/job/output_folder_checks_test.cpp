/*
 * Tests for DeleteFolder, IsProtectedFolder and CheckLocation, which together decide whether a
 * chosen output folder may be used and emptied. DeleteFolder removes only folders below
 * WorkingDirectory. It refuses the home folder, the source disc named by the view's SourceFolder
 * text, and anything above or inside them, and it does not follow links out of the working
 * directory. IsProtectedFolder answers the protection question without deleting anything.
 * CheckLocation uses them to pick the output folder. It asks before emptying a full folder,
 * refuses the source disc and folders locked by another job, and undoes an interrupted write-back
 * before emptying. It names a subfolder after the disc in everyday folders.
 */
#include "job/output_folder_checks.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "core/drive_helpers.h"
#include "core/progress.h"
#include "job/working_folder_lock.h"
#include "job/write_back_journal.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/drives.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using platform::MessageAnswer;
using testing::PipelineTest;
using testing::ScopedEnv;

// Every delete runs in a tree where a sentinel folder sits beside the working folder (whose
// name holds a blank), the source disc and the home folder, all of which must survive.
class DeleteTest : public PipelineTest {
protected:
    // The working directory is set to the folder with a blank in its name. The disc path is put
    // into the SourceFolder text, which is where the code under test learns which disc to spare.
    void SetUp() override {
        PipelineTest::SetUp();
        for (const fs::path& folder : {work, sentinel, disc, userHome}) {
            fs::create_directories(folder);
        }
        std::ofstream(sentinel / "keep.txt") << "x";
        std::ofstream(disc / "VIDEO_TS.IFO") << "x";
        std::ofstream(userHome / ".profile") << "x";
        WorkingDirectory = work.string();
        view.texts[platform::ViewText::SourceFolder] = disc.string();
    }
    // The sentinel, disc and home files are checked after every test, so any test whose delete
    // reaches them fails here.
    void TearDown() override {
        EXPECT_TRUE(fs::exists(sentinel / "keep.txt"));
        EXPECT_TRUE(fs::exists(disc / "VIDEO_TS.IFO"));
        EXPECT_TRUE(fs::exists(userHome / ".profile"));
        PipelineTest::TearDown();
    }

    // A folder of the job with a file and a sub-folder in it.
    fs::path JobFolder(const std::string& name) {
        // The file sits inside a sub-folder so that a delete has to recurse to remove it.
        fs::create_directories(work / name / "inner");
        std::ofstream(work / name / "inner" / "a.m2v") << "x";
        return work / name;
    }

    fs::path work{dir / "work dir"};
    fs::path sentinel{dir / "sentinel"};
    fs::path disc{dir / "discs" / "MY DISC" / "VIDEO_TS"};
    fs::path userHome{dir / "home"};
    // HOME points at userHome, and the protection tests depend on it; the config folder is moved
    // into the test tree as well.
    ScopedEnv homeEnv{"HOME", (dir / "home").string()};
    ScopedEnv xdgEnv{"XDG_CONFIG_HOME", (dir / "xdg").string()};
};

// DeleteFolder returns true only when it removed something, and it leaves the working directory
// itself in place.
TEST_F(DeleteTest, AFolderOfTheJobGoesWithEverythingInIt) {
    const fs::path ecls = JobFolder("ECLs");
    EXPECT_TRUE(DeleteFolder(ecls.string()));
    EXPECT_FALSE(fs::exists(ecls));
    EXPECT_TRUE(fs::is_directory(work));
    // A trailing separator names the same folder.
    const fs::path demuxed = JobFolder("DEMUXED");
    EXPECT_TRUE(DeleteFolder(demuxed.string() + "/"));
    EXPECT_FALSE(fs::exists(demuxed));
    // Nothing there: nothing deleted.
    EXPECT_FALSE(DeleteFolder((work / "gone").string()));
}

TEST_F(DeleteTest, WhatLiesOutsideTheWorkingDirectoryIsRefused) {
    // This list covers the sentinel reached through "..", the working directory itself or its "."
    // form, a folder above it, a relative name and an empty string. Every refusal writes "refused"
    // to the log.
    const std::vector<std::string> refused = {
        sentinel.string(),
        (work / ".." / "sentinel").string(),
        (work / "inner" / ".." / ".." / "sentinel").string(),
        work.string(),  // the working directory itself
        (work / ".").string(),
        dir.path().string(),  // a folder above it
        "sentinel",           // relative: resolved against nothing
        "",
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DeleteFolder(path));
    }
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_NE(MainLogText().find("refused"), std::string::npos);
}

TEST_F(DeleteTest, ALinkInTheWorkingDirectoryGoesButNotWhatItPointsTo) {
    fs::create_directory_symlink(sentinel, work / "ECLs");
    EXPECT_TRUE(DeleteFolder((work / "ECLs").string()));
    // symlink_status confirms that the link itself is gone; TearDown then checks that keep.txt in
    // the sentinel it pointed to survived.
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "ECLs")));
    // A path through a link that leads out of the working directory is refused.
    fs::create_directory_symlink(dir.path(), work / "up");
    // The path is lexically inside the working directory, but "up" links to the folder above it,
    // so it is refused.
    EXPECT_FALSE(DeleteFolder((work / "up" / "sentinel").string()));
}

TEST_F(DeleteTest, TheHomeFolderAndTheSourceDiscStayWhateverTheWorkingDirectory) {
    // A working directory that holds them, as a command line could set it.
    WorkingDirectory = dir.path().string();
    EXPECT_FALSE(DeleteFolder(userHome.string()));
    EXPECT_FALSE(DeleteFolder((dir / "discs").string()));  // above the disc
    EXPECT_FALSE(DeleteFolder(disc.string()));
    EXPECT_FALSE(DeleteFolder((disc / "VIDEO_TS.IFO").string()));  // inside it
    EXPECT_TRUE(DeleteFolder(JobFolder("ECLs").string()));
}

TEST_F(DeleteTest, AMissingWorkingDirectoryIsAnErrorNotTheRoot) {
    WorkingDirectory.clear();
    // An empty WorkingDirectory does not turn "/ECLs" into a path under the root, and a working
    // folder that does not exist is also refused. Both cases log "no working folder".
    EXPECT_FALSE(DeleteFolder("/ECLs"));
    WorkingDirectory = (dir / "not made").string();
    EXPECT_FALSE(DeleteFolder((dir / "not made" / "ECLs").string()));
    EXPECT_NE(MainLogText().find("no working folder"), std::string::npos);
}

TEST_F(DeleteTest, ProtectedFoldersAreKnownWithoutDeletingAnything) {
    // Protected: the root in both spellings, home and its parent, the disc, its parent and
    // anything inside it, and a relative name.
    for (const std::string& path :
         {std::string("/"), std::string("//"), userHome.string(), (userHome / "..").string(),
          disc.string(), (disc / "..").string(), (disc / "sub").string(), std::string("rel")}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(IsProtectedFolder(path));
    }
    EXPECT_FALSE(IsProtectedFolder((work / "ECLs").string()));
    // A folder under home is not protected; only home itself and what lies above it are.
    EXPECT_FALSE(IsProtectedFolder((userHome / "jobs").string()));
}

class CheckLocationTest : public DeleteTest {
protected:
    void SetUp() override {
        DeleteTest::SetUp();
        // The drive list is replaced by one removable drive mounted at dir/usb, and the volume
        // label names the disc subfolder. The progress bar starts at 50 so a reset to 0 can be
        // seen.
        platform::SetDriveSource([this] { return drives; });
        VolumeLabel = "MY_DISC";
        ProgressBar1.Value(50);
    }
    void TearDown() override {
        // The drive source and the label are global, so each test resets them here.
        platform::SetDriveSource(nullptr);
        VolumeLabel.clear();
        DeleteTest::TearDown();
    }
    // The path CheckLocation shows to the user is the view's OutputFolder text.
    std::string Chosen() const { return view.Text(platform::ViewText::OutputFolder); }

    std::vector<platform::Drive> drives{platform::Drive{(dir / "usb").string(), "/dev/sdz1", "vfat",
                                                        platform::DriveType::Removable}};
};

// A folder that does not exist makes CheckLocation return true, yet the path is still taken into
// both the view and ChosenOutputPath. The folder is not created, and the progress bar goes back to
// 0.
TEST_F(CheckLocationTest, AFolderThatDoesNotExistIsTakenAsItIs) {
    const std::string path = (dir / "new out").string();
    EXPECT_TRUE(CheckLocation(path));
    EXPECT_EQ(Chosen(), path);
    EXPECT_EQ(ChosenOutputPath, path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ProgressBar1.Value(), 0);
}

// An existing empty folder makes CheckLocation return false, with no message, and the folder
// stays.
TEST_F(CheckLocationTest, AnEmptyFolderIsAcceptedWithoutAQuestion) {
    fs::create_directories(dir / "empty out");
    EXPECT_FALSE(CheckLocation((dir / "empty out").string()));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(fs::exists(dir / "empty out"));
}

TEST_F(CheckLocationTest, AFolderWithFilesIsDeletedOnlyWhenTheUserAgrees) {
    const fs::path out = JobFolder("old");
    const std::string path = out.string();
    ChosenOutputPath = "before";
    // When the answer is No, nothing is deleted, ChosenOutputPath is cleared and CheckLocation
    // returns true, after a single Yes/No question.
    view.answers = {MessageAnswer::No};
    EXPECT_TRUE(CheckLocation(path));
    EXPECT_TRUE(fs::exists(out / "inner" / "a.m2v"));
    EXPECT_EQ(ChosenOutputPath, "");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text,
              "This folder: " + path + " is not empty. Delete existing folder?");
    EXPECT_EQ(view.messages[0].request.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::Question);

    // When the answer is Yes, the folder is deleted and chosen and CheckLocation returns false.
    // Events are pumped during the delete, and the log ends with "Deleting Directory ..." followed
    // by "Delete Complete".
    view.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(CheckLocation(path));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ChosenOutputPath, path);
    EXPECT_EQ(Chosen(), path);
    EXPECT_GE(view.eventPumps, 1);
    ASSERT_GE(view.logLines.size(), 2u);
    EXPECT_NE(view.logLines[view.logLines.size() - 2].find("Deleting Directory ..."),
              std::string::npos);
    EXPECT_NE(view.logLines.back().find("Delete Complete"), std::string::npos);
}

// The folder holds what an interrupted write-back into a source left: the source's own
// files and the journal naming them. They are all the source can be put back from: the
// source is put back before they go, and when it cannot be, nothing goes. BACKUP, which
// keeps the source's own files, stays when the rest of the folder goes.
TEST_F(CheckLocationTest, AnInterruptedWriteBackIsUndoneBeforeItsFolderIsEmptied) {
    const fs::path out = JobFolder("old");
    const fs::path source = dir / "disc" / "VIDEO_TS";
    fs::create_directories(source);
    std::ofstream(source / "VTS_01_0.IFO") << "rebuilt";
    std::ofstream(source / "VTS_01_0.IFO.partial") << "rebu";
    std::ofstream(source / "VTS_01_0.BUP") << "new";
    fs::create_directories(out / "BACKUP");
    std::ofstream(out / "BACKUP" / "VTS_01_0.IFO") << "own";
    fs::create_directories(out / "WRITEBACK");
    std::ofstream(out / "WRITEBACK" / "VTS_01_0.IFO") << "rebuilt";
    std::ofstream(out / "WRITEBACK" / "VTS_01_0.BUP") << "new";
    // The journal has two changes. The first is a rebuilt IFO whose own bytes are saved in BACKUP.
    // The second is a BUP that did not exist before: it has no earlier digest and no backup path,
    // so undoing it removes it.
    WriteBackJournal journal{source, {}, false};
    journal.changes = {{"VTS_01_0.IFO", "WRITEBACK/VTS_01_0.IFO", DigestOfBytes("rebuilt"),
                        DigestOfBytes("own"), "BACKUP/VTS_01_0.IFO"},
                       {"VTS_01_0.BUP", "WRITEBACK/VTS_01_0.BUP", DigestOfBytes("new"),
                        std::nullopt, ""}};
    std::ofstream(out / "Velundra_WriteBack.txt") << WriteBackJournalText(journal);

    // Its own bytes cannot be read: nothing is deleted.
    fs::rename(out / "BACKUP" / "VTS_01_0.IFO", out / "BACKUP" / "moved");
    fs::create_directory(out / "BACKUP" / "VTS_01_0.IFO");
    view.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(CheckLocation(out.string()));
    EXPECT_TRUE(fs::exists(out / "Velundra_WriteBack.txt"));
    EXPECT_EQ(ChosenOutputPath, "");
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_NE(view.messages[1].request.text.find((source / "VTS_01_0.IFO").string()),
              std::string::npos);
    fs::remove(out / "BACKUP" / "VTS_01_0.IFO");
    fs::rename(out / "BACKUP" / "moved", out / "BACKUP" / "VTS_01_0.IFO");

    // Once the backup is readable again, Yes restores the IFO's own bytes, removes the new BUP and
    // the leftover .partial, and empties the folder except for BACKUP.
    view.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(CheckLocation(out.string()));
    EXPECT_EQ(testing::ReadFile(source / "VTS_01_0.IFO"), "own");
    EXPECT_FALSE(fs::exists(source / "VTS_01_0.BUP"));
    EXPECT_FALSE(fs::exists(source / "VTS_01_0.IFO.partial"));
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        left.push_back(fs::relative(e.path(), out).string());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"BACKUP", "BACKUP/VTS_01_0.IFO"}));
    EXPECT_EQ(ChosenOutputPath, out.string());
}

// Another job works in the folder: emptying it would delete that job's files as it makes
// them. It is neither asked about nor emptied, and the job that holds it is named; once that
// job has ended the folder is emptied as any other, the lock file with it.
TEST_F(CheckLocationTest, AFolderAnotherJobWorksInIsNotEmptied) {
    const fs::path out = JobFolder("old");
    auto other = std::make_unique<WorkingFolderHold>();
    // Take returns an empty string when it gets the lock. Because the hold is in the same process,
    // the message names this test's own pid.
    ASSERT_EQ(other->Take(out.string(), true), "");
    ChosenOutputPath = "before";
    view.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(CheckLocation(out.string()));
    EXPECT_TRUE(fs::exists(out / "inner" / "a.m2v"));
    EXPECT_EQ(ChosenOutputPath, "");
    ASSERT_EQ(view.messages.size(), 1u);
    // rfind from position 0 only matches at the start, so this checks the message's opening words;
    // the start time follows them and varies.
    EXPECT_EQ(view.messages[0].request.text.rfind(
                  "The working folder " + out.string() + " is in use by another job (process " +
                      std::to_string(::getpid()) + ", started ",
                  0),
              0u)
        << view.messages[0].request.text;

    // Resetting the hold releases the lock, and after that the folder is emptied like any other,
    // its lock file included.
    other.reset();
    view.messages.clear();
    view.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(CheckLocation(out.string()));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ChosenOutputPath, out.string());
}

// The window holds the folder while it empties it: its lock file is kept to the end of the
// emptying, so that a start there meanwhile is refused and makes no lock file of its own.
TEST_F(CheckLocationTest, TheFolderIsHeldUntilItIsEmptied) {
    const fs::path out = JobFolder("old");
    fs::create_directories(out / "BACKUP");
    std::ofstream(out / "BACKUP" / "VTS_01_0.IFO") << "own";
    bool emptied = false;
    // onEvents runs at each event pump during the emptying. It waits for the log line saying
    // BACKUP is kept, and then, while the window still holds the lock, it checks that a new hold
    // on the folder is refused.
    view.onEvents = [&] {
        // BACKUP is told kept once everything else has gone.
        if (emptied || view.logLines.empty() ||
            view.logLines.back().find(" is kept: it holds the source files") == std::string::npos) {
            return;
        }
        emptied = true;
        EXPECT_TRUE(fs::exists(out / "Velundra_Lock.txt")) << "the lock file went in the emptying";
        EXPECT_FALSE(fs::exists(out / "inner"));
        WorkingFolderHold start;
        EXPECT_NE(start.Take(out.string(), true).find("is in use by another job (process " +
                                                      std::to_string(::getpid())),
                  std::string::npos);
        EXPECT_FALSE(start.Holds());
    };
    view.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(CheckLocation(out.string()));
    view.onEvents = nullptr;
    EXPECT_TRUE(emptied) << "the emptying never told BACKUP kept";
    // The lock file goes only after the emptying is finished, and the file in BACKUP is still
    // there.
    EXPECT_FALSE(fs::exists(out / "Velundra_Lock.txt"));
    EXPECT_TRUE(fs::exists(out / "BACKUP" / "VTS_01_0.IFO"));
    EXPECT_EQ(ChosenOutputPath, out.string());
}

TEST_F(CheckLocationTest, TheQuestionComesFromTheLanguageFileWithThePathFilledIn) {
    const std::string path = JobFolder("old").string();
    velundra::Run().AlternateGUI = true;
    // Every "*****" in message 33 is replaced by the path; here there are two, so the path appears
    // twice.
    LanguageMessages[33] = "Dossier ***** plein ; supprimer ***** ?";
    EXPECT_TRUE(CheckLocation(path));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text,
              "Dossier " + path + " plein ; supprimer " + path + " ?");
}

TEST_F(CheckLocationTest, EverydayFoldersGetASubfolderNamedAfterTheDisc) {
    fs::create_directories(dir / "usb");
    fs::create_directories(userHome / "Documents");
    std::ofstream(dir / "usb" / "file") << "x";
    std::ofstream(userHome / "Documents" / "letter") << "x";
    // The removable drive's mount point, home and home's Documents count as everyday folders. The
    // MY_DISC subfolder is chosen instead, with no question, and their files are untouched; a
    // trailing separator makes no difference.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(userHome / "Documents").string(), (userHome / "Documents" / "MY_DISC").string()},
        {(dir / "usb").string(), (dir / "usb" / "MY_DISC").string()},
        {(dir / "usb").string() + "/", (dir / "usb" / "MY_DISC").string()},
        {userHome.string(), (userHome / "MY_DISC").string()},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(CheckLocation(path));
        EXPECT_EQ(ChosenOutputPath, expected);
        EXPECT_EQ(Chosen(), expected);
    }
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(fs::exists(dir / "usb" / "file"));
    EXPECT_TRUE(fs::exists(userHome / "Documents" / "letter"));
}

TEST_F(CheckLocationTest, TheSourceDiscsFolderIsRefusedWhateverTheAnswer) {
    // The disc, its parent and a folder inside it all return true with the choice cleared. No
    // question is asked even though a Yes is queued.
    for (const fs::path& path : {disc, disc.parent_path(), disc / "sub"}) {
        SCOPED_TRACE(path.string());
        fs::create_directories(disc / "sub");
        std::ofstream(disc / "sub" / "f") << "x";
        view.answers = {MessageAnswer::Yes};
        ChosenOutputPath = "before";
        EXPECT_TRUE(CheckLocation(path.string()));
        EXPECT_EQ(ChosenOutputPath, "");
        EXPECT_TRUE(view.messages.empty());
    }
    EXPECT_TRUE(fs::exists(disc / "sub" / "f"));
}

TEST_F(CheckLocationTest, AFailedDeleteIsToldAndTheFolderIsNotChosen) {
    const fs::path out = JobFolder("locked");
    // Write permission is removed from "inner" so a.m2v cannot be deleted. The test is skipped
    // when the remove succeeds anyway, as it can for a user whom permissions do not stop.
    fs::permissions(out / "inner", fs::perms::owner_write, fs::perm_options::remove);
    std::error_code ec;
    if (fs::remove(out / "inner" / "a.m2v", ec)) {
        GTEST_SKIP() << "permissions do not hold back this user";
    }
    view.answers = {MessageAnswer::Yes};
    ChosenOutputPath = "before";
    EXPECT_TRUE(CheckLocation(out.string()));
    // Write permission is given back before the checks, so the test tree can still be removed
    // afterwards.
    fs::permissions(out / "inner", fs::perms::owner_all, fs::perm_options::add);
    // After Yes, the failed delete adds "Unable to delete all files". Unlike a No answer, it
    // leaves ChosenOutputPath as it was, and the progress bar still goes back to 0.
    EXPECT_EQ(view.MessageTexts(),
              (std::vector<std::string>{
                  "This folder: " + out.string() + " is not empty. Delete existing folder?",
                  "Unable to delete all files"}));
    EXPECT_EQ(ChosenOutputPath, "before");
    EXPECT_EQ(ProgressBar1.Value(), 0);
}

// The delete would go through the link to another folder: it is refused and told as a
// failed delete.
TEST_F(CheckLocationTest, ALinkChosenAsTheOutputFolderIsNotFollowedByTheDelete) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep.m2v") << "x";
    const fs::path link = dir / "out link";
    fs::create_directory_symlink(elsewhere, link);
    view.answers = {MessageAnswer::Yes};
    // The link leads to a folder with a file in it, so the user is asked. The delete that follows
    // is refused and reported as a failed delete, and the file it pointed to stays.
    EXPECT_TRUE(CheckLocation(link.string()));
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[1].request.text, "Unable to delete all files");
    EXPECT_TRUE(fs::exists(elsewhere / "keep.m2v"));
}

}  // namespace
}  // namespace velundra

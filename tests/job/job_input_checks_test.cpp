// The checks before any work of a job, on copies of a test disc broken as users' discs are.
#include "job/job_input_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/loop_mount.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// A copy of a test disc in "My Disc/VIDEO_TS", with the input of a job on it.
struct DiscCopy {
    DiscCopy() {
        fs::create_directories(disc);
        fs::copy(fs::path(std::getenv("VELUNDRA_DISCS")) / "ntsc" / "VIDEO_TS", videoTs);
        fs::create_directories(dir / "program");
        input.sourceFolder = videoTs.string();
        input.discFolder = disc.string();
        input.outputFolder = (dir / "output").string();
        input.programFolder = (dir / "program").string();
    }

    testing::TempDir dir;
    fs::path disc = dir / "My Disc";
    fs::path videoTs = disc / "VIDEO_TS";
    JobInput input;
};

using testing::Bytes;
using testing::GetU32;
using testing::LoadBytes;
using testing::PutU32;
using testing::SaveBytes;

// Where authoring tools cut a title set's title VOBs: 524,272 sectors.
constexpr std::uintmax_t kSplitSize = 1'073'709'056;

// The copy's VTS_01_0.IFO addresses title sectors 0 to last - 1 through its first title cell.
void AddressTitleSectors(DiscCopy& disc, std::uint32_t last) {
    Bytes ifo = LoadBytes(disc.videoTs / "VTS_01_0.IFO");
    const std::size_t cells = GetU32(ifo, 0xE0) * std::size_t{2048};
    PutU32(ifo, cells + 8 + 8, last - 1);
    SaveBytes(disc.videoTs / "VTS_01_0.IFO", ifo);
}

// Whether the checks found a problem where the case expects one, and none where it expects
// none; true when there is one to look into.
bool RefusedAsExpected(const std::optional<InputProblem>& problem, bool expected) {
    if (!expected) {
        EXPECT_FALSE(problem) << problem->text;
    } else if (!problem) {
        ADD_FAILURE() << "not refused";
    }
    return expected && problem;
}

// The names in a folder.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(JobInputChecks, EachProblemIsNamedBeforeAnyWork) {
    using F = DiscCopy;
    struct Case {
        const char* name;
        std::function<void(F&)> change;
        std::string problem;  // a part of the message; empty: none
        std::string title;
        // The whole message, "{VIDEO_TS}" standing for the copy's folder; empty: unchecked.
        std::string whole = "";
    };
    // Copy mode 2 with title set 1's menus rebuilt, and a file of the user's of that name in
    // the source folder.
    const auto usersFileOnCopyMode2 = [](const char* name) {
        return [name](F& f) {
            std::ofstream(f.videoTs / name) << "the user's";
            f.input.writtenBack = WrittenBackFiles({"VTS_01_0.VOB"});
        };
    };
    // The disc's folder renamed so, the source loaded from there.
    const auto discMovedTo = [](const char* name) {
        return [name](F& f) {
            const fs::path moved = f.dir / name;
            fs::rename(f.disc, moved);
            f.input.sourceFolder = (moved / "VIDEO_TS").string();
            f.input.discFolder = moved.string();
        };
    };
    const Case cases[] = {
        {"a whole disc", [](F&) {}, "", ""},
        {"no disc loaded", [](F& f) { f.input.sourceFolder.clear(); },
         "No source disc is loaded", "Source Disc Error"},
        // The automation named a drive (a folder) whose VIDEO_TS folder could not be read.
        {"a named drive that does not exist",
         [](F& f) {
             f.input.sourceFolder.clear();
             f.input.sourceDrive = (f.dir / "gone").string();
         },
         "gone does not exist.", "Source Disc Error"},
        {"a named drive without a disc",
         [](F& f) {
             f.input.sourceFolder.clear();
             fs::create_directories(f.dir / "empty drive" / "DATA");
             f.input.sourceDrive = (f.dir / "empty drive").string();
         },
         "empty drive holds no VIDEO_TS folder", "Source Disc Error"},
        {"a named drive whose VIDEO_TS folder holds no VIDEO_TS.IFO",
         [](F& f) {
             f.input.sourceFolder.clear();
             fs::remove(f.videoTs / "VIDEO_TS.IFO");
             f.input.sourceDrive = f.disc.string();
         },
         "My Disc/VIDEO_TS holds no VIDEO_TS.IFO", "Source Disc Error"},
        {"a source folder gone", [](F& f) { fs::remove_all(f.videoTs); },
         "does not exist", "Source Disc Error"},
        {"a folder that is no disc",
         [](F& f) { fs::remove(f.videoTs / "VIDEO_TS.IFO"); },
         "holds no VIDEO_TS.IFO", "Source Disc Error"},
        {"a missing title VOB", [](F& f) { fs::remove(f.videoTs / "VTS_01_1.VOB"); },
         "VTS_01_0.IFO addresses", "Source Disc Error"},
        {"the missing VOB named", [](F& f) { fs::remove(f.videoTs / "VTS_02_1.VOB"); },
         ": VTS_02_1.VOB is missing.", "Source Disc Error"},
        {"a title VOB cut short",
         [](F& f) { fs::resize_file(f.videoTs / "VTS_01_1.VOB", 100 * 2048); },
         // What the IFO addresses is the fixture encoder's length (the program's table of
         // automated starts checks the figure).
         "/VTS_01_1.VOB is cut short: it holds 100 sectors (204,800 bytes), but VTS_01_0.IFO "
         "addresses ",
         "Source Disc Error"},
        // Title VOBs of 1 GB (sparse files), cut where authoring tools cut them.
        {"a title VOB of the split size whose next one is missing",
         [](F& f) {
             AddressTitleSectors(f, 600'000);
             fs::resize_file(f.videoTs / "VTS_01_1.VOB", kSplitSize);
         },
         "hold 524,272 sectors, but VTS_01_0.IFO addresses 600,000: VTS_01_2.VOB is missing.",
         "Source Disc Error"},
        {"a title VOB before the last cut short",
         [](F& f) {
             AddressTitleSectors(f, 600'000);
             fs::resize_file(f.videoTs / "VTS_01_1.VOB", 100 * 2048);
             std::ofstream(f.videoTs / "VTS_01_2.VOB");
             fs::resize_file(f.videoTs / "VTS_01_2.VOB", kSplitSize);
         },
         "/VTS_01_1.VOB is cut short: it holds 100 sectors (204,800 bytes), less than "
         "VTS_01_2.VOB (524,272 sectors)",
         "Source Disc Error"},
        {"a table pointer of a title set's IFO beyond the end",
         [](F& f) {
             // 0x00200001 sectors are sector 1 when multiplied by 2048 in 32 bits.
             Bytes ifo = LoadBytes(f.videoTs / "VTS_02_0.IFO");
             PutU32(ifo, 0xCC, 0x00200001);
             SaveBytes(f.videoTs / "VTS_02_0.IFO", ifo);
         },
         "VTS_02_0.IFO is damaged or cut short: VTS_PGCIT lies beyond the end of the file "
         "(18432 bytes), at sector 2097153",
         "Source Disc Error",
         // The reader's text keeps the table, the pointer and its offset; the file is named
         // once.
         "The source disc's {VIDEO_TS}/VTS_02_0.IFO is damaged or cut short: VTS_PGCIT lies "
         "beyond the end of the file (18432 bytes), at sector 2097153 (byte 4294969344) by its "
         "pointer at offset 204 (0xCC)."},
        {"a missing menu VOB", [](F& f) { fs::remove(f.videoTs / "VTS_02_0.VOB"); },
         "VTS_02_0.VOB is missing: VTS_02_0.IFO addresses", "Source Disc Error"},
        {"the video manager's menu VOB cut short",
         [](F& f) { fs::resize_file(f.videoTs / "VIDEO_TS.VOB", 2048); },
         "VIDEO_TS.VOB holds 1 sectors, but VIDEO_TS.IFO addresses", "Source Disc Error"},
        {"an IFO of no bytes", [](F& f) { fs::resize_file(f.videoTs / "VTS_01_0.IFO", 0); },
         "VTS_01_0.IFO is damaged or cut short", "Source Disc Error",
         "The source disc's {VIDEO_TS}/VTS_01_0.IFO is damaged or cut short: Subscript out of "
         "range: 12 byte(s) at offset 0 of data of 0 bytes."},
        {"an IFO cut short", [](F& f) { fs::resize_file(f.videoTs / "VTS_02_0.IFO", 300); },
         "VTS_02_0.IFO is damaged or cut short", "Source Disc Error"},
        {"a folder by an IFO's name",
         [](F& f) {
             fs::remove(f.videoTs / "VTS_02_0.IFO");
             fs::create_directory(f.videoTs / "VTS_02_0.IFO");
         },
         "VTS_02_0.IFO", "Source Disc Error",
         "The source disc's {VIDEO_TS}/VTS_02_0.IFO is damaged or cut short: Path/File access "
         "error."},
        {"a missing IFO", [](F& f) { fs::remove(f.videoTs / "VTS_02_0.IFO"); },
         "VTS_02_0.IFO is missing: the disc's VIDEO_TS.IFO names it", "Source Disc Error"},
        {"another file by the video manager's name",
         [](F& f) {
             std::ofstream(f.videoTs / "VIDEO_TS.IFO", std::ios::trunc) << std::string(4096, 'x');
         },
         "VIDEO_TS.IFO is damaged or cut short: No DVD-Video IFO identifier",
         "Source Disc Error",
         "The source disc's {VIDEO_TS}/VIDEO_TS.IFO is damaged or cut short: No DVD-Video IFO "
         "identifier at offset 0 (0x0)."},
        {"a title set's IFO by the video manager's name",
         [](F& f) {
             fs::copy_file(f.videoTs / "VTS_01_0.IFO", f.videoTs / "VIDEO_TS.IFO",
                           fs::copy_options::overwrite_existing);
         },
         "VIDEO_TS.IFO is no video manager's IFO", "Source Disc Error"},
        {"a lower-case copy of the disc",
         [](F& f) {
             for (const auto& entry : fs::directory_iterator(f.videoTs)) {
                 std::string name = entry.path().filename().string();
                 for (char& c : name) {
                     c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                 }
                 fs::rename(entry.path(), f.videoTs / name);
             }
         },
         "", ""},
        {"an output folder in the disc's folder",
         [](F& f) { f.input.outputFolder = (f.disc / "rebuilt").string(); },
         "lie one in the other", "Output Folder Error"},
        {"an output folder in the VIDEO_TS folder",
         [](F& f) { f.input.outputFolder = (f.videoTs / "out").string(); },
         "lie one in the other", "Output Folder Error"},
        {"an output folder holding the disc",
         [](F& f) { f.input.outputFolder = f.dir.path().string(); },
         "lie one in the other", "Output Folder Error"},
        {"an output folder reached through a link to the disc",
         [](F& f) {
             fs::create_directory_symlink(f.disc, f.dir / "link");
             f.input.outputFolder = (f.dir / "link" / "out").string();
         },
         "lie one in the other", "Output Folder Error"},
        {"the root as output", [](F& f) { f.input.outputFolder = "/"; },
         "cannot be the root", "Output Folder Error"},
        {"a relative output", [](F& f) { f.input.outputFolder = "output"; },
         "is not a full path", "Output Folder Error"},
        {"an output folder beside the disc", [](F& f) {
             f.input.outputFolder = (f.dir / "My Disc rebuilt").string();
         },
         "", ""},
        {"a CJK output folder",
         [](F& f) { f.input.outputFolder = (f.dir / "\xe6\x97\xa5\xe6\x9c\xac").string(); },
         "holds \"\xe6\x97\xa5\" (U+65E5), which the Windows programs cannot take",
         "Output Folder Error"},
        {"an emoji in the source folder",
         discMovedTo("film \xf0\x9f\x8e\xac"),
         "(U+1F3AC)", "Source Disc Error"},
        {"a program folder Windows-1252 cannot name",
         [](F& f) { f.input.programFolder = (f.dir / "\xc5\x81\xc3\xb3" "d\xc5\xba").string(); },
         "(U+0141)", "Program Folder Error"},
        {"accented letters Windows-1252 has",
         [](F& f) { f.input.outputFolder = (f.dir / "R\xc3\xa9sum\xc3\xa9").string(); },
         "", ""},
        // The job makes the output folder and those above it: a file in the place of one
        // once stopped it at its first step with no word of why.
        {"an output path that is a file",
         [](F& f) { std::ofstream(f.dir / "output") << "the user's"; },
         "/output is a file, not a folder.", "Output Folder Error"},
        {"an output path below a file",
         [](F& f) {
             std::ofstream(f.dir / "notes");
             f.input.outputFolder = (f.dir / "notes" / "rebuilt").string();
         },
         "/notes/rebuilt cannot be made: ",
         "Output Folder Error"},
        {"an output path that is a file, with a trailing slash",
         [](F& f) {
             std::ofstream(f.dir / "output");
             f.input.outputFolder += "/";
         },
         "/output/ is a file, not a folder.", "Output Folder Error"},
        {"an output path whose folders above are missing",
         [](F& f) { f.input.outputFolder = (f.dir / "new" / "rebuilt").string(); }, "", ""},
        {"more than the disk holds",
         [](F& f) { f.input.titleCopies = 1 << 30; },
         "There is not enough free space for the job on the disk of", "Output Folder Error"},
        // Copy mode 2, title set 1's menus rebuilt: what the write-back replaces and where it
        // keeps the source's own files, each once found only at the job's end.
        {"the video manager's BUP a folder, though only a title set's menus go back",
         [](F& f) {
             fs::remove(f.videoTs / "VIDEO_TS.BUP");
             fs::create_directory(f.videoTs / "VIDEO_TS.BUP");
             f.input.writtenBack = WrittenBackFiles({(f.videoTs / "VTS_01_0.VOB").string()});
         },
         "VIDEO_TS.BUP cannot be replaced", "Source Disc Error",
         "The source disc's {VIDEO_TS}/VIDEO_TS.BUP cannot be replaced: it is a folder (Is a "
         "directory). The copy mode \"Copy new menus into source folder\" replaces it with the "
         "rebuilt one. Copy the disc into a folder that can be written and load it from there, "
         "or choose another copy mode."},
        {"a file of the user's named as the copy's temporary file of a menu VOB",
         usersFileOnCopyMode2("VTS_01_0.VOB.partial"),
         "VTS_01_0.VOB.partial.", "Source Disc Error",
         "The source folder holds {VIDEO_TS}/VTS_01_0.VOB.partial. The copy mode \"Copy new "
         "menus into source folder\" copies VTS_01_0.VOB into it through a file of that name. "
         "Move it out of the folder, or choose another copy mode."},
        {"a file of the user's named as the copy's temporary file of the video manager's IFO",
         usersFileOnCopyMode2("VIDEO_TS.IFO.partial"),
         "VIDEO_TS.IFO.partial.", "Source Disc Error"},
        {"a file of the user's beside a menu VOB that stays",
         usersFileOnCopyMode2("VTS_02_0.VOB.partial"),
         "", ""},
        {"a file named BACKUP in the working folder",
         [](F& f) {
             fs::create_directories(f.input.outputFolder);
             std::ofstream(fs::path(f.input.outputFolder) / "backup") << "the user's";
             f.input.writtenBack = WrittenBackFiles({"VTS_01_0.VOB"});
         },
         "/output/backup is a file, not a folder. The copy mode \"Copy new menus into source "
         "folder\" keeps the source's own files there before it replaces them",
         "Output Folder Error"},
        {"a file named BACKUP in the working folder, on another copy mode",
         [](F& f) {
             fs::create_directories(f.input.outputFolder);
             std::ofstream(fs::path(f.input.outputFolder) / "BACKUP") << "the user's";
         },
         "", ""},
        // A name another system or an archive wrote in its own code page: the folder is
        // there, but its name is no text ("disc" and a Latin-1 e acute).
        {"a source folder whose name is no valid text",
         discMovedTo("disc\xe9"),
         "/disc\xe9/VIDEO_TS is no valid text: its byte 0xE9 is no UTF-8 character",
         "Source Disc Error"},
        {"an output folder whose name is no valid text",
         [](F& f) { f.input.outputFolder = (f.dir / "R\xe9sum\xe9").string(); },
         "The name of the output folder ", "Output Folder Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscCopy fresh;
        c.change(fresh);
        const std::optional<InputProblem> problem = FindInputProblem(fresh.input);
        if (!RefusedAsExpected(problem, !c.problem.empty())) {
            continue;
        }
        EXPECT_NE(problem->text.find(c.problem), std::string::npos) << problem->text;
        EXPECT_EQ(problem->title, c.title);
        if (!c.whole.empty()) {
            std::string whole = c.whole;
            const std::string folder = "{VIDEO_TS}";
            whole.replace(whole.find(folder), folder.size(), fresh.videoTs.string());
            EXPECT_EQ(problem->text, whole);
        }
    }
}

// The image is made at the job's end: without the tool that makes it the job is refused
// before it starts, naming the tool.
TEST(JobInputChecks, AnImageAskedForNeedsItsTool) {
    DiscCopy copy;
    const fs::path tools = copy.dir / "tools";
    fs::create_directories(tools);
    testing::ScopedEnv path("PATH", tools.string());
    copy.input.imageAsked = true;
    const std::optional<InputProblem> problem = FindInputProblem(copy.input);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->title, "ISO Image Error");
    EXPECT_NE(problem->text.find("genisoimage, the program that makes it, is not installed"),
              std::string::npos)
        << problem->text;

    // A file of that name that cannot run is no tool either.
    std::ofstream(tools / "genisoimage") << "#!/bin/sh\n";
    EXPECT_TRUE(FindInputProblem(copy.input));
    fs::permissions(tools / "genisoimage", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_FALSE(FindInputProblem(copy.input));
    copy.input.imageAsked = false;
    fs::remove(tools / "genisoimage");
    EXPECT_FALSE(FindInputProblem(copy.input));
}

// On copy mode 2 the rebuilt menus go back into the source folder at the job's end, each
// rebuilt title set's IFO, BUP and menu VOB replacing the source's own: a source that cannot
// take them is refused before any work, named with the reason, where such a job once ran
// to its end and said it was complete with the source unchanged. The check leaves nothing
// in the folder. On a disk of its own, whose files can be marked immutable or append-only.
TEST(JobInputChecks, ASourceThatCannotTakeTheRebuiltMenusBackIsRefusedNamed) {
    testing::TempDir dir;
    std::optional<testing::LoopMount> disk;
    if (const std::string problem =
            testing::MountNewExt4(disk, dir / "disk.img", 64 << 20, dir / "disk");
        !problem.empty()) {
        GTEST_SKIP() << problem;
    }
    const std::vector<std::string> firstSet = {"VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_0.VOB"};
    const auto mark = [&](const std::string& flags, const fs::path& file) {
        ASSERT_EQ(testing::RunTool({"chattr", flags, file.string()}, dir / "chattr.log", true), 0)
            << testing::ReadFile(dir / "chattr.log");
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& videoTs)> change;
        bool readOnlyMount;
        std::vector<std::string> writtenBack;
        // The whole message, "{VIDEO_TS}" standing for the copy's folder and "{BACKUP}" for
        // its working folder's BACKUP; empty: none.
        std::string problem;
        std::string title = "Source Disc Error";
    };
    // Each copy's working folder lies beside its disc's folder, on the same disk.
    const auto backupOf = [](const fs::path& videoTs) {
        return fs::path(videoTs.parent_path().string() + " output") / "BACKUP";
    };
    std::optional<testing::ReadOnlyBind> backupReadOnly;
    const auto immutableBackup = [&](const fs::path& videoTs) {
        fs::create_directories(backupOf(videoTs));
        mark("+i", backupOf(videoTs));
    };
    const std::string refused = " The copy mode \"Copy new menus into source folder\" ";
    const std::string instead = " Copy the disc into a folder that can be written and load it "
                                "from there, or choose another copy mode.";
    const auto folderRefused = [&](const std::string& why) {
        return "The source folder {VIDEO_TS} cannot be written: " + why + "." + refused +
               "writes the rebuilt menus back into it." + instead;
    };
    const auto fileRefused = [&](const std::string& file, const std::string& why) {
        return "The source disc's {VIDEO_TS}/" + file + " cannot be replaced: " + why + "." +
               refused + "replaces it with the rebuilt one." + instead;
    };
    const auto backupRefused = [&](const std::string& why) {
        return "The working folder's {BACKUP} cannot take new files: " + why + "." + refused +
               "keeps the source's own files there before it replaces them with the rebuilt "
               "ones. Make it writable, or choose another working folder.";
    };
    const std::vector<Case> cases = {
        {"a source that can be written", [](const fs::path&) {}, false, firstSet, ""},
        {"a read-only mount", [](const fs::path&) {}, true, firstSet,
         folderRefused("Read-only file system")},
        {"a read-only mount, on another copy mode", [](const fs::path&) {}, true, {}, ""},
        {"an immutable folder", [&](const fs::path& v) { mark("+i", v); }, false, firstSet,
         folderRefused("it is marked immutable (Operation not permitted)")},
        // It would take the check's own file and never give it up.
        {"an append-only folder", [&](const fs::path& v) { mark("+a", v); }, false, firstSet,
         folderRefused("it is marked append-only (Operation not permitted)")},
        {"an immutable IFO", [&](const fs::path& v) { mark("+i", v / "VTS_01_0.IFO"); }, false,
         firstSet, fileRefused("VTS_01_0.IFO", "it is marked immutable (Operation not permitted)")},
        {"an append-only menu VOB", [&](const fs::path& v) { mark("+a", v / "VTS_01_0.VOB"); },
         false, firstSet,
         fileRefused("VTS_01_0.VOB", "it is marked append-only (Operation not permitted)")},
        {"a folder by a BUP's name",
         [](const fs::path& v) {
             fs::remove(v / "VTS_01_0.BUP");
             fs::create_directory(v / "VTS_01_0.BUP");
         },
         false, firstSet, fileRefused("VTS_01_0.BUP", "it is a folder (Is a directory)")},
        {"a lower-case disc's immutable BUP",
         [&](const fs::path& v) {
             fs::rename(v / "VTS_01_0.BUP", v / "vts_01_0.bup");
             mark("+i", v / "vts_01_0.bup");
         },
         false, firstSet,
         fileRefused("vts_01_0.bup", "it is marked immutable (Operation not permitted)")},
        {"an immutable IFO of a title set whose menus stay",
         [&](const fs::path& v) { mark("+i", v / "VTS_02_0.IFO"); }, false, firstSet, ""},
        // The source's own files go into the working folder's BACKUP first.
        {"a BACKUP that takes files", [&](const fs::path& v) {
             fs::create_directories(backupOf(v));
         },
         false, firstSet, ""},
        {"an immutable BACKUP", immutableBackup, false, firstSet,
         backupRefused("it is marked immutable (Operation not permitted)"), "Output Folder Error"},
        {"a BACKUP on a read-only mount",
         [&](const fs::path& v) {
             fs::create_directories(backupOf(v));
             backupReadOnly.emplace(backupOf(v), dir / "mount.log");
             ASSERT_EQ(backupReadOnly->Problem(), "");
         },
         false, firstSet, backupRefused("Read-only file system"), "Output Folder Error"},
        {"an immutable BACKUP, on another copy mode", immutableBackup, false, {}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path videoTs = dir / "disk" / std::to_string(++n) / "VIDEO_TS";
        fs::create_directories(videoTs.parent_path());
        fs::copy(fs::path(std::getenv("VELUNDRA_DISCS")) / "ntsc" / "VIDEO_TS", videoTs);
        c.change(videoTs);
        std::optional<testing::ReadOnlyBind> readOnly;
        if (c.readOnlyMount) {
            readOnly.emplace(videoTs, dir / "mount.log");
            ASSERT_EQ(readOnly->Problem(), "");
        }
        const std::set<std::string> before = Names(videoTs);
        JobInput input;
        input.sourceFolder = videoTs.string();
        input.discFolder = videoTs.parent_path().string();
        input.outputFolder = backupOf(videoTs).parent_path().string();
        input.programFolder = dir.path().string();
        input.writtenBack = c.writtenBack;
        const std::optional<InputProblem> problem = FindInputProblem(input);
        EXPECT_EQ(Names(videoTs), before) << "the check left a file in the source";
        if (fs::exists(backupOf(videoTs))) {
            EXPECT_TRUE(fs::is_empty(backupOf(videoTs))) << "the check left a file in BACKUP";
        }
        // Marks undone, so that the disk can be emptied.
        readOnly.reset();
        backupReadOnly.reset();
        mark("-ia", videoTs);
        for (const auto& entry : fs::directory_iterator(videoTs)) {
            mark("-ia", entry.path());
        }
        if (fs::exists(backupOf(videoTs))) {
            mark("-ia", backupOf(videoTs));
        }
        if (!RefusedAsExpected(problem, !c.problem.empty())) {
            continue;
        }
        EXPECT_EQ(problem->title, c.title);
        std::string whole = c.problem;
        for (const auto& [placeholder, path] :
             {std::pair{std::string("{VIDEO_TS}"), videoTs},
              std::pair{std::string("{BACKUP}"), backupOf(videoTs)}}) {
            if (const std::size_t at = whole.find(placeholder); at != std::string::npos) {
                whole.replace(at, placeholder.size(), path.string());
            }
        }
        EXPECT_EQ(problem->text, whole);
    }
}

}  // namespace
}  // namespace velundra

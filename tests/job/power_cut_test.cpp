// A power cut right after a stage's line reached the recovery log: an ext4 file system (the
// default one) in an image file, mounted through a loop device, the stage's work done in it
// by the job's own functions, then the image file copied while it is still mounted (what the
// disk holds at that moment: the cut) and the copy mounted. Every file the line vouches for
// must be whole under its final name. Skipped, with the reason, where the machine cannot
// mount (no root, no mkfs.ext4, no loop device).
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/registry.h"
#include "core/responsive_io.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/recovery_offers.h"
#include "platform/piece_copy.h"
#include "platform/registry_store.h"
#include "platform/text.h"
#include "platform/unique_fd.h"
#include "support/loop_mount.h"
#include "support/settings_folder.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

// Bytes that differ from piece to piece, so that a piece missing or out of place shows.
std::string Stream(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<char>((k * 13 + k / 4096 + static_cast<std::size_t>(seed)) % 251);
    }
    return bytes;
}

class PowerCutTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        if (const std::string problem =
                testing::MountNewExt4(disk, image, 64u << 20, dir / "disk", mountOptions);
            !problem.empty()) {
            GTEST_SKIP() << problem;
        }
    }
    void TearDown() override {
        after.reset();
        disk.reset();
        PipelineTest::TearDown();
    }

    // The cut: the disk's contents as they are now, mounted elsewhere as the next boot
    // finds them (the journal replayed).
    const testing::LoopMount& CutAndMountAgain() {
        testing::CutAndMount(image, dir / "cut.img", found, after);
        return *after;
    }

    std::string mountOptions;  // the file system's own, beside the loop device
    fs::path image{dir / "ext4.img"};
    fs::path found{dir / "after"};
    std::optional<testing::LoopMount> disk;
    std::optional<testing::LoopMount> after;
};

TEST_F(PowerCutTest, EveryFileAStageLineVouchesForIsWholeAfterTheCut) {
    const fs::path root = dir / "disk" / "work";
    WorkingDirectory = root.string();
    workdir::CreateWorkingDirectory(WorkingDirectory);
    workdir::PointLogsAtWorkingDirectory(WorkingDirectory);
    WriteRecoveryHeader({"English", WorkingDirectory, "CUT", false, true, "/media/dvd/VIDEO_TS"});
    WriteTitleStart(2);
    const std::string titleFolder = workdir::TitleFolderOf(WorkingDirectory, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(titleFolder);

    // The stage: streams of more than one copy piece, copied in as the job copies them, and a
    // script written for an outside program, as the job writes its scripts.
    struct Made {
        fs::path file;
        std::string bytes;
    };
    std::vector<Made> made;
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "VTS_01_" + std::to_string(k) + ".VOB";
        const std::string bytes =
            Stream(platform::kCopyPieceBytes + 4096u * static_cast<std::size_t>(k), k);
        const fs::path source = dir / name;
        std::ofstream(source, std::ios::binary) << bytes;
        const fs::path target = root / "VIDEO_TS" / name;
        ASSERT_TRUE(CopyLettingEventsRun(source, target));
        made.push_back({target, bytes});
    }
    const fs::path script =
        fs::path(workdir::InTitleFolder(titleFolder, workdir::TitleSub::Frameserving)) / "V01.avs";
    platform::WriteAnsiFile(script, "MPEG2Source(\"V01.d2v\")\r\n");
    made.push_back({script, "MPEG2Source(\"V01.d2v\")\r\n"});
    WriteStageTag(kStageProcessAssets);

    // The cut comes at the worst moment the kernel allows: the log's line is on the disk (its
    // own writeback may take it out first), the streams' pages may still wait for theirs,
    // which comes up to half a minute later.
    {
        const platform::UniqueFd log(::open(RecoveryLog.File().c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(log.Valid());
        ASSERT_EQ(::fdatasync(log.Get()), 0);
    }
    const testing::LoopMount& cut = CutAndMountAgain();
    ASSERT_TRUE(cut.Mounted()) << cut.Problem();

    const RecoveryLogRead read = RecoveryOffers(ReadFile(found / "work" / "Velundra_Recovery.LOG"));
    ASSERT_EQ(read.offers.size(), 1u);
    EXPECT_EQ(read.offers[0].Text(), "VTS1 - PROCESSASSETS");
    for (const Made& m : made) {
        const fs::path there = found / "work" / fs::relative(m.file, root);
        SCOPED_TRACE(there.string());
        ASSERT_TRUE(fs::exists(there));
        EXPECT_EQ(fs::file_size(there), m.bytes.size());
        EXPECT_TRUE(ReadFile(there) == m.bytes) << "the file is not the one written";
    }
}

// Settings are replaced without waiting for the disk, and flushed when a job ends: what was
// stored before that flush is there after the cut, the file's new contents under its name.
TEST_F(PowerCutTest, SettingsFlushedAtAJobsEndAreThereAfterTheCut) {
    const fs::path config = dir / "disk" / "config";
    {
        const testing::ScopedEnv folder("VELUNDRA_CONFIG_DIR", config.string());
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, "Software\\Velundra\\settings", "Last", "before"));
        ASSERT_TRUE(FlushSettings());
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, "Software\\Velundra\\settings", "Last", "stored"));
        ASSERT_TRUE(FlushSettingsLettingEventsRun());
    }
    const testing::LoopMount& cut = CutAndMountAgain();
    ASSERT_TRUE(cut.Mounted()) << cut.Problem();

    const testing::ScopedEnv folder("VELUNDRA_CONFIG_DIR", (found / "config").string());
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, "Software\\Velundra\\settings", "Last"), "stored");
}

// ext4 mounted so behaves as XFS does: a file renamed over another takes its name in the
// journal's next commit whether or not its bytes were written out before, so that a cut
// after that commit finds it empty unless its writer synced it before the rename.
class PowerCutWithoutRenameFlushTest : public PowerCutTest {
protected:
    PowerCutWithoutRenameFlushTest() { mountOptions = "noauto_da_alloc"; }

    void SetUp() override {
        PowerCutTest::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(MountedWith("noauto_da_alloc")) << ReadFile("/proc/self/mounts");
        }
    }

    bool MountedWith(const std::string& option) const {
        const std::string point = fs::canonical(dir / "disk").string();
        std::ifstream mounts("/proc/self/mounts");
        for (std::string device, folder, type, options;
             mounts >> device >> folder >> type >> options;) {
            mounts.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            if (folder == point &&
                ("," + options + ",").find("," + option + ",") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The settings the cut left, read as the next start reads them: every problem the store
    // meets (an empty or unreadable file set aside) in problems.
    std::optional<platform::RegValue> FoundValue(const char* name,
                                                 std::vector<std::string>& problems) {
        platform::RegistryStore store(found / "config",
                                      [&](const std::string& line) { problems.push_back(line); });
        return store.Read(platform::kCurrentUser, kKey, name);
    }

    static constexpr const char* kKey = "Software\\Velundra\\settings";
};

// The options changed in the last moments before the cut, not flushed by anything of the
// program's own: the cut finds the settings as they were or as changed, never an empty file
// nor a value missing.
TEST_F(PowerCutWithoutRenameFlushTest, SettingsChangedJustBeforeTheCutAreTheOldOrTheNewWhole) {
    {
        // Its end waits for the writes still on their way, after the cut.
        const testing::SettingsFolder folder(dir / "disk" / "config");
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, kKey, "Last", "before"));
        ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, kKey, "Kept", 7));
        ASSERT_TRUE(FlushSettings());
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, kKey, "Last", "new"));
        testing::CommitJournal(dir / "disk" / "unrelated");
        const testing::LoopMount& cut = CutAndMountAgain();
        ASSERT_TRUE(cut.Mounted()) << cut.Problem();
    }

    std::vector<std::string> problems;
    const std::optional<platform::RegValue> last = FoundValue("Last", problems);
    EXPECT_TRUE(last == platform::RegValue::String("before") ||
                last == platform::RegValue::String("new"))
        << "the settings file holds: \"" << ReadFile(found / "config" / "current_user.reg") << "\"";
    EXPECT_EQ(FoundValue("Kept", problems), platform::RegValue::Dword(7));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(PowerCutWithoutRenameFlushTest, SettingsFlushedAtAJobsEndAreThereAfterTheCut) {
    {
        const testing::SettingsFolder folder(dir / "disk" / "config");
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, kKey, "Last", "before"));
        ASSERT_TRUE(FlushSettings());
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, kKey, "Last", "stored"));
        ASSERT_TRUE(FlushSettingsLettingEventsRun());
    }
    const testing::LoopMount& cut = CutAndMountAgain();
    ASSERT_TRUE(cut.Mounted()) << cut.Problem();

    std::vector<std::string> problems;
    EXPECT_EQ(FoundValue("Last", problems), platform::RegValue::String("stored"));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace velundra

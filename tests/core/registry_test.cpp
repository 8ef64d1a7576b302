#include "core/registry.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "platform/registry_store.h"
#include "platform/tracer.h"
#include "support/fake_view.h"
#include "support/processes.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace {

// While armed, every fdatasync and fsync of the process is noted with its thread and the file
// it flushes, so that a test sees which thread waits for the disk.
struct Sync {
    std::thread::id thread;
    std::string file;
};
std::atomic<bool> g_notingSyncs{false};
std::mutex g_syncsMutex;
std::vector<Sync> g_syncs;
// While not zero, the disk is one whose every sync takes this long: the syncs wait so and go
// no further, so that what else the machine's disk has to write does not change their time.
std::atomic<std::chrono::milliseconds> g_syncsTake{std::chrono::milliseconds(0)};

void NoteSync(int fd) {
    if (!g_notingSyncs) {
        return;
    }
    char target[4096];
    const ssize_t n =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    const std::lock_guard lock(g_syncsMutex);
    g_syncs.push_back({std::this_thread::get_id(),
                       n > 0 ? std::string(target, static_cast<std::size_t>(n)) : ""});
}

// True when the sync was the slow disk's.
bool SlowDiskSync() {
    const std::chrono::milliseconds takes = g_syncsTake;
    if (takes == std::chrono::milliseconds(0)) {
        return false;
    }
    std::this_thread::sleep_for(takes);
    return true;
}

}  // namespace

extern "C" int fdatasync(int fd) {
    NoteSync(fd);
    if (SlowDiskSync()) {
        return 0;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

extern "C" int fsync(int fd) {
    NoteSync(fd);
    if (SlowDiskSync()) {
        return 0;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace velundra {
namespace {

using testing::ReadFile;
using testing::TempDir;

// A config folder and a main log of the test's own.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainLog.File((dir / "Velundra.LOG").string());
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
    }
    void TearDown() override { MainLog.Active(false); }
    std::string Log() { return ReadFile(dir / "Velundra.LOG"); }
    platform::RegistryStore Raw() { return platform::RegistryStore(config.path()); }

    std::vector<std::string> RegCalls() { return testing::ReadLines(dir / "reg_calls.txt"); }

    TempDir dir;
    TempDir config;
    testing::SettingsFolder env{config.path()};
    // The launcher's own registry is the stand-in's file.
    testing::ScopedEnv launcher{"VELUNDRA_LAUNCHER", testing::Standin("launcher")};
    testing::ScopedEnv wine{"STANDIN_REGISTRY", (dir / "wine_registry.txt").string()};
    testing::ScopedEnv calls{"STANDIN_REG_CALLS", (dir / "reg_calls.txt").string()};
    testing::CatchProgramEnd ends;
    testing::FakeView view;
    const char* key = "software\\Velundra\\settings";
};

// The syncs the process made while `work` ran.
std::vector<Sync> SyncsWhile(const std::function<void()>& work) {
    {
        const std::lock_guard lock(g_syncsMutex);
        g_syncs.clear();
    }
    g_notingSyncs = true;
    work();
    g_notingSyncs = false;
    const std::lock_guard lock(g_syncsMutex);
    return g_syncs;
}

TEST_F(RegistryTest, ReadersGiveEmptyOrZeroForWhatIsNotThere) {
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Save_Settings"), 0);
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, key, "CCEPath"), "");
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 2));
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Nothing"), 0);
    EXPECT_EQ(getdword(HKEY_LOCAL_MACHINE, key, "Save_Settings"), 0);
}

TEST_F(RegistryTest, AValueOfTheWrongTypeReadsAsEmptyOrZero) {
    auto raw = Raw();
    raw.WriteString(platform::kCurrentUser, key, "Number", "42");
    raw.WriteDword(platform::kCurrentUser, key, "Text", 42);
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Number"), 0);
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, key, "Text"), "");
}

TEST_F(RegistryTest, TextsRoundTripAndStopAtANul) {
    ASSERT_TRUE(
        savestring(HKEY_CURRENT_USER, key, "CCEPath", "C:\\Programme\\Caf\xC3\xA9 \"CCE\""));
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, key, "ccepath"), "C:\\Programme\\Caf\xC3\xA9 \"CCE\"");
    ASSERT_TRUE(savestring(HKEY_CURRENT_USER, key, "Empty", ""));
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, key, "Empty"), platform::RegValue::String(""));
    Raw().WriteString(platform::kCurrentUser, key, "Cut", std::string("before\0after", 12));
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, key, "Cut"), "before");
}

TEST_F(RegistryTest, MinusOneIsStoredAsAllOnesAndNarrowsBack) {
    const std::int16_t field = -1;
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, key, "SourceDrive", field));
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, key, "SourceDrive"),
              platform::RegValue::Dword(0xFFFFFFFF));
    EXPECT_EQ(static_cast<std::int16_t>(getdword(HKEY_CURRENT_USER, key, "SourceDrive")), -1);
}

TEST_F(RegistryTest, DeleteKeyTakesTheWholeKey) {
    SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 2);
    savestring(HKEY_CURRENT_USER, "Software\\Velundra\\settings\\deeper", "x", "y");
    SaveDword(HKEY_CURRENT_USER, "Software\\Velundra\\AVS", "keep", 1);
    EXPECT_TRUE(DeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\Velundra\\Settings"));
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Save_Settings"), 0);
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, "Software\\Velundra\\settings\\deeper", "x"), "");
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, "Software\\Velundra\\AVS", "keep"), 1);
}

// The disk refuses the write after the change was made: the main log says so, once, the
// flush gives false, and the value is not read back.
TEST_F(RegistryTest, AWriteTheDiskRefusesIsLoggedAndTheFlushSaysSo) {
    testing::ScopedEnv direct("VELUNDRA_LAUNCHER", "");  // every key in our store
    const auto blocked = config / "blocked";
    { std::ofstream(blocked) << "a file, not a folder"; }
    testing::ScopedEnv elsewhere("VELUNDRA_CONFIG_DIR", blocked.string());
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 2));
    ASSERT_TRUE(
        savestring(HKEY_LOCAL_MACHINE, "Software\\Sonic\\Scenarist\\Automate", "Active", "3.0"));
    EXPECT_FALSE(FlushSettings());
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Save_Settings"), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("changes to HKEY_CURRENT_USER"), std::string::npos) << log;
    EXPECT_NE(log.find((blocked / "current_user.reg").string()), std::string::npos) << log;
    EXPECT_NE(log.find("changes to HKEY_LOCAL_MACHINE"), std::string::npos) << log;
    EXPECT_TRUE(view.errors.empty());  // a registry problem is not an unexpected error
    EXPECT_TRUE(FlushSettings());
    EXPECT_EQ(Log(), log);
}

TEST_F(RegistryTest, AMainLogThatCannotBeWrittenDoesNotEndTheProgram) {
    std::filesystem::create_directory(dir / "log-is-a-folder");
    MainLog.File((dir / "log-is-a-folder").string());
    const auto blocked = config / "blocked";
    { std::ofstream(blocked) << "x"; }
    testing::ScopedEnv elsewhere("VELUNDRA_CONFIG_DIR", blocked.string());
    EXPECT_TRUE(SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 2));
    EXPECT_FALSE(FlushSettings());
}

// A change replaces its file without the window's thread waiting for the disk: the syncs
// that make it outlive a power cut run on another thread, also when the program's close
// waits for them.
TEST_F(RegistryTest, TheSettingsAreSyncedToTheDiskAndNeverOnTheCallersThread) {
    bool flushed = false;
    const std::vector<Sync> syncs = SyncsWhile([&] {
        for (std::int32_t n = 0; n < 20; ++n) {
            ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, key, "Counter", n));
        }
        ASSERT_TRUE(savestring(HKEY_CLASSES_ROOT, "Folder\\shell\\Velundra", "", "Open"));
        flushed = FlushSettings();
    });
    ASSERT_TRUE(flushed);

    const std::string folder = std::filesystem::canonical(config.path()).string();
    bool fileSynced = false;
    bool folderSynced = false;
    for (const Sync& sync : syncs) {
        if (!sync.file.starts_with(folder)) {
            continue;
        }
        EXPECT_NE(sync.thread, std::this_thread::get_id()) << sync.file;
        fileSynced = fileSynced || sync.file.starts_with(folder + "/current_user.reg");
        folderSynced = folderSynced || sync.file == folder;
    }
    EXPECT_TRUE(fileSynced);
    EXPECT_TRUE(folderSynced);
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Counter"), 19);
}

// A new install's settings folder, two levels of it missing: each folder the store makes is
// synced into its parent, on the writer's thread, or a power cut takes the first settings
// with the folder's name.
TEST_F(RegistryTest, EachSettingsFolderTheStoreMakesIsSyncedIntoItsParent) {
    testing::ScopedEnv fresh("VELUNDRA_CONFIG_DIR", (config / "new" / "deeper").string());
    bool flushed = false;
    const std::vector<Sync> syncs = SyncsWhile([&] {
        ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 2));
        flushed = FlushSettings();
    });
    ASSERT_TRUE(flushed);

    const std::filesystem::path top = std::filesystem::canonical(config.path());
    for (const std::filesystem::path& parent : {top, top / "new"}) {
        const auto synced = std::find_if(syncs.begin(), syncs.end(),
                                         [&](const Sync& s) { return s.file == parent.string(); });
        ASSERT_NE(synced, syncs.end()) << parent << " was not synced";
        EXPECT_NE(synced->thread, std::this_thread::get_id()) << parent;
    }
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, key, "Save_Settings"), std::nullopt)
        << "the change is in the new folder, not in the old one";
    EXPECT_EQ(platform::RegistryStore(config / "new" / "deeper")
                  .Read(platform::kCurrentUser, key, "Save_Settings"),
              platform::RegValue::Dword(2));
}

constexpr const char* kErrorEndKey = "Software\\Velundra\\settings";

// The settings folder of the error-end tests, named after the test's process: the death test's
// child runs the test again from its start in a process of its own, and names its parent's.
std::filesystem::path ErrorEndSettings(pid_t testProcess) {
    return std::filesystem::temp_directory_path() /
           ("velundra-error-end-" + std::to_string(testProcess));
}

// The program's error end, the real one, run in a child process right after the store accepted
// a change, each sync taking `syncTakes`. How long the child took; the settings it left are
// in ErrorEndSettings(getpid()).
std::chrono::steady_clock::duration ErrorEndAfterAChange(std::chrono::milliseconds syncTakes) {
    // A child without this process's threads, the settings writer's among them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::remove_all(ErrorEndSettings(::getpid()));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            ::setenv("VELUNDRA_CONFIG_DIR", ErrorEndSettings(::getppid()).c_str(), 1);
            g_syncsTake = syncTakes;
            savestring(HKEY_CURRENT_USER, kErrorEndKey, "Accepted", "yes");
            EndProgram();
        },
        ::testing::ExitedWithCode(1), "");
    return std::chrono::steady_clock::now() - started;
}

TEST(RegistryErrorEnd, ASettingAcceptedBeforeTheErrorEndIsInTheFileAfterIt) {
    ErrorEndAfterAChange(std::chrono::milliseconds(300));
    const std::filesystem::path folder = ErrorEndSettings(::getpid());
    EXPECT_EQ(
        platform::RegistryStore(folder).Read(platform::kCurrentUser, kErrorEndKey, "Accepted"),
        platform::RegValue::String("yes"));
    std::filesystem::remove_all(folder);
}

// The end waits its whole bound for a write that does not come, and no longer.
TEST(RegistryErrorEnd, ADiskThatDoesNotAnswerHoldsTheErrorEndOnlyForItsBound) {
    const auto took = ErrorEndAfterAChange(std::chrono::seconds(30));
    EXPECT_GE(took, kSettingsWaitAtErrorEnd);
    EXPECT_LT(took, std::chrono::seconds(20));
    std::filesystem::remove_all(ErrorEndSettings(::getpid()));
}

// Takes from this thread, and from the threads it starts, the powers that let root read any
// folder, so that a folder the owner may not read refuses root too. False when it could not.
bool DropFolderReadingPowers() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[CAP_TO_INDEX(power)].effective &= ~CAP_TO_MASK(power);
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

constexpr const char* kWriteOnlyParent = "VELUNDRA_TEST_WRITE_ONLY_PARENT";

// A new install's settings folder under a parent the user may write and search but not read
// (mode 0333): it cannot be opened to sync the new folder's name, and the first change is
// written all the same. Run in a child process that holds no root powers over folders, so that
// the parent refuses the test's root as it refuses a user; the settings writer starts there.
TEST(RegistryNewFolder, AParentThatCannotBeReadStillTakesTheFirstChange) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs the test again from its start: the parent makes the folder
    // and names it to the child.
    const char* named = std::getenv(kWriteOnlyParent);
    std::optional<TempDir> top;
    std::filesystem::path parent;
    if (named != nullptr) {
        parent = named;
    } else {
        top.emplace();
        parent = *top / "write-only";
        std::filesystem::create_directory(parent);
        std::filesystem::permissions(parent, std::filesystem::perms(0333));
    }
    testing::ScopedEnv name(kWriteOnlyParent, parent.string());
    EXPECT_EXIT(
        {
            if (!DropFolderReadingPowers()) {
                std::_Exit(3);
            }
            if (::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) >= 0) {
                std::_Exit(4);  // the parent can be read: the case would not be tried
            }
            ::setenv("VELUNDRA_CONFIG_DIR", (parent / "settings").c_str(), 1);
            savestring(HKEY_CURRENT_USER, kErrorEndKey, "First", "kept");
            std::_Exit(FlushSettings() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "3: the powers were not dropped; 4: the parent could be read; 1: the change failed";
    std::filesystem::permissions(parent, std::filesystem::perms::owner_all);
    EXPECT_EQ(platform::RegistryStore(parent / "settings")
                  .Read(platform::kCurrentUser, kErrorEndKey, "First"),
              platform::RegValue::String("kept"));
}

TEST_F(RegistryTest, ACorruptStoreFileIsReportedInTheMainLogAndKept) {
    const std::string garbage = "\x89PNG\r\n\x1a\n not a registry";
    { std::ofstream(config / "current_user.reg", std::ios::binary) << garbage; }
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Save_Settings"), 0);  // the program starts
    EXPECT_NE(Log().find("current_user.reg"), std::string::npos);
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(config.path())) {
        if (entry.path().filename().string().starts_with("current_user.reg.corrupt-")) {
            kept = ReadFile(entry.path()) == garbage;
        }
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 1));
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Save_Settings"), 1);
}

TEST_F(RegistryTest, KeysOfOutsideProgramsGoToTheLaunchersRegistry) {
    const char* kolmu = "SOFTWARE\\Kolmuvaro";
    const std::string folder = "C:\\Program Files\\Kolmu \"2\" & 50%\\";
    ASSERT_TRUE(savestring(HKEY_LOCAL_MACHINE, kolmu, "InstallDirectory", folder));
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "EjectTray", -1));
    ASSERT_TRUE(savestring(HKEY_LOCAL_MACHINE, "Software\\Sonic\\Scenarist\\Automate", "", "x"));
    EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, "software\\kolmuvaro", "installdirectory"), folder);
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "EjectTray"), -1);
    EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, "Software\\Sonic\\Scenarist\\Automate", ""), "x");
    EXPECT_EQ(getdword(HKEY_LOCAL_MACHINE, kolmu, "InstallDirectory"), 0);  // not a DWORD
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "EjectTray"), "");
    EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, kolmu, "Missing"), "");
    EXPECT_EQ(Raw().Read(platform::kLocalMachine, kolmu, "InstallDirectory"), std::nullopt);

    // Each value reached the tool as one argument, never through a split command string.
    ASSERT_FALSE(RegCalls().empty());
    EXPECT_EQ(RegCalls()[0],
              "reg.exe|add|HKEY_LOCAL_MACHINE\\SOFTWARE\\Kolmuvaro|/v|InstallDirectory|"
              "/t|REG_SZ|/d|" +
                  folder + "|/f");

    EXPECT_TRUE(DeleteKey(HKEY_LOCAL_MACHINE, kolmu));
    EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, kolmu, "InstallDirectory"), "");
    EXPECT_TRUE(DeleteKey(HKEY_LOCAL_MACHINE, kolmu));  // gone already: still gone
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(RegistryTest, OurOwnKeysStayInOurStoreWhateverTheirSpelling) {
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, "SOFTWARE\\VELUNDRA\\Settings", "Save_Settings", 2));
    ASSERT_TRUE(savestring(HKEY_CURRENT_USER, "\\Software\\Velundra\\AVS", "Header", "x"));
    ASSERT_TRUE(savestring(HKEY_CLASSES_ROOT, "Folder\\shell\\Velundra", "", "Open with Velundra"));
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, key, "Save_Settings"),
              platform::RegValue::Dword(2));
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, "Software\\Velundra\\AVS", "Header"), "x");
    EXPECT_TRUE(DeleteKey(HKEY_CURRENT_USER, "Software\\Velundra\\AVS"));
    EXPECT_TRUE(RegCalls().empty());
    // A key that only begins like ours is another program's.
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, "Software\\VelundraTools", "x", 1));
    EXPECT_EQ(RegCalls().size(), 1u);
}

TEST_F(RegistryTest, WithoutALauncherOutsideKeysStayHereAndTheLogSaysSoOnce) {
    testing::ScopedEnv direct("VELUNDRA_LAUNCHER", "");
    ASSERT_TRUE(
        savestring(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kolmuvaro", "InstallDirectory", "/opt/k"));
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "EjectTray", 1));
    EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kolmuvaro", "InstallDirectory"), "/opt/k");
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, "Software\\DVD Decrypter", "EjectTray"),
              platform::RegValue::Dword(1));
    EXPECT_TRUE(RegCalls().empty());
    const std::string log = Log();
    const std::string told = "no launcher for Windows programs";
    ASSERT_NE(log.find(told), std::string::npos) << log;
    EXPECT_EQ(log.find(told, log.find(told) + 1), std::string::npos) << log;
}

TEST_F(RegistryTest, ARegistryToolThatFailsIsLoggedNotFatal) {
    {
        testing::ScopedEnv fail("STANDIN_REG_FAIL", "1");
        EXPECT_FALSE(
            savestring(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kolmuvaro", "InstallDirectory", "x"));
        EXPECT_FALSE(SaveDword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "EjectTray", 1));
        EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kolmuvaro", "InstallDirectory"), "");
    }
    testing::ScopedEnv missing("VELUNDRA_LAUNCHER", (dir / "no-launcher").string());
    EXPECT_FALSE(SaveDword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "EjectTray", 1));
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "EjectTray"), 0);
    const std::string log = Log();
    EXPECT_NE(
        log.find(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kolmuvaro value \"InstallDirectory\" through reg.exe"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Cannot start"), std::string::npos) << log;
    EXPECT_TRUE(view.errors.empty());
}

}  // namespace
}  // namespace velundra

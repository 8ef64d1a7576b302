/*
 * Tests RegistryStore, which keeps registry-style keys with typed values (DWORD or string) for
 * each root in its own .reg file in one folder, and hands its writes to a background writer. Each
 * store made by the fixture reports problems through a callback that appends to reports. Several
 * stores over the same folder act as separate programs or as a restart. Settle is called before
 * the files are inspected or a new store reads them, and its result tells whether the queued
 * writes reached disk. The later tests give the store a BackgroundWriter that holds its first
 * write, to show how writes queued behind it are combined.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Members are built in declaration order, so dir and reports already exist when store is created
// by NewStore, whose callback appends to reports through this.
class RegistryStoreTest : public ::testing::Test {
  protected:
    // Every store made here uses the same temporary folder and the same reports list, so a second
    // store reads what the first wrote and one list collects every report.
    RegistryStore NewStore() {
        return RegistryStore(dir.path(),
                             [this](const std::string& line) { reports.push_back(line); });
    }
    std::filesystem::path File(const char* name) { return dir / name; }

    TempDir dir;
    std::vector<std::string> reports;
    RegistryStore store = NewStore();
};

// The type is kept with the value: the DWORD 2 and the string "2" read back as different
// RegValues, and 0xFFFFFFFF checks the full 32-bit range. An empty string is a value, while a name
// never written reads as nullopt.
TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAcrossARestart) {
    ASSERT_TRUE(store.WriteDword(kCurrentUser, "software\\Velundra\\settings", "Save_Settings", 2));
    ASSERT_TRUE(
        store.WriteDword(kCurrentUser, "software\\Velundra\\settings", "Minus", 0xFFFFFFFF));
    ASSERT_TRUE(store.WriteString(kCurrentUser, "software\\Velundra\\settings", "Two", "2"));
    ASSERT_TRUE(store.WriteString(kCurrentUser, "software\\Velundra\\settings", "Empty", ""));

    // Settle has to succeed before the restarted store is made, so that the new store reads files
    // the writes have reached.
    ASSERT_TRUE(store.Settle());
    RegistryStore restarted = NewStore();
    const char* key = "software\\Velundra\\settings";
    EXPECT_EQ(restarted.Read(kCurrentUser, key, "Save_Settings"), RegValue::Dword(2));
    EXPECT_EQ(restarted.Read(kCurrentUser, key, "Minus"), RegValue::Dword(0xFFFFFFFF));
    EXPECT_EQ(restarted.Read(kCurrentUser, key, "Two"), RegValue::String("2"));
    EXPECT_EQ(restarted.Read(kCurrentUser, key, "Empty"), RegValue::String(""));
    EXPECT_EQ(restarted.Read(kCurrentUser, key, "Missing"), std::nullopt);
    EXPECT_EQ(restarted.Read(kCurrentUser, "software\\Other", "Two"), std::nullopt);
    EXPECT_TRUE(reports.empty());
}

// A second write under the same name with another type replaces the entry instead of adding one,
// so the key still lists a single value.
TEST_F(RegistryStoreTest, RewritingAValueMayChangeItsType) {
    store.WriteString(kCurrentUser, "k", "v", "text");
    store.WriteDword(kCurrentUser, "k", "v", 5);
    EXPECT_EQ(store.Read(kCurrentUser, "k", "v"), RegValue::Dword(5));
    EXPECT_EQ(store.Values(kCurrentUser, "k").size(), 1u);
}

// The classes-root write uses the empty value name, which is the key's default value.
TEST_F(RegistryStoreTest, RootsAreSeparateFiles) {
    store.WriteString(kCurrentUser, "Software\\Sonic\\Scenarist\\Automate", "Active", "user");
    store.WriteString(kLocalMachine, "Software\\Sonic\\Scenarist\\Automate", "Active", "3.0");
    store.WriteString(kClassesRoot, "Directory\\shell\\Open with Velundra\\Command", "", "cmd");
    ASSERT_TRUE(store.Settle());
    EXPECT_EQ(store.Read(kLocalMachine, "Software\\Sonic\\Scenarist\\Automate", "Active"),
              RegValue::String("3.0"));
    EXPECT_EQ(store.Read(kClassesRoot, "Directory\\shell\\Open with Velundra\\Command", ""),
              RegValue::String("cmd"));
    EXPECT_TRUE(std::filesystem::exists(File("current_user.reg")));
    EXPECT_TRUE(std::filesystem::exists(File("local_machine.reg")));
    EXPECT_TRUE(std::filesystem::exists(File("classes_root.reg")));
    EXPECT_NE(ReadFile(File("local_machine.reg")).find("\"Active\"=\"3.0\""), std::string::npos);
}

// Key segments and value names match in any case. The later write changes the value from 1 to 2,
// but the listings and the section header in the file keep the spelling of the first write.
TEST_F(RegistryStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    store.WriteDword(kCurrentUser, "Software\\Velundra\\Settings", "ReWriteSSTindex", 1);
    store.WriteDword(kCurrentUser, "SOFTWARE\\velundra\\settings", "REWRITESSTINDEX", 2);
    EXPECT_EQ(store.Read(kCurrentUser, "software\\VELUNDRA\\settings", "ReWriteSSTIndex"),
              RegValue::Dword(2));
    EXPECT_EQ(store.SubKeys(kCurrentUser, "software"), std::vector<std::string>{"Velundra"});
    auto values = store.Values(kCurrentUser, "software\\velundra\\settings");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "ReWriteSSTindex");
    ASSERT_TRUE(store.Settle());
    EXPECT_NE(ReadFile(File("current_user.reg")).find("[Software\\Velundra\\Settings]"),
              std::string::npos);
}

// DeleteKey matches the path in any case and removes the whole subtree. a\bb shows that removal
// goes by whole path segment and not by string prefix, and the parent a keeps its own value.
TEST_F(RegistryStoreTest, DeletingAKeyTakesItsSubKeysAndNothingElse) {
    store.WriteDword(kCurrentUser, "a\\b", "v", 1);
    store.WriteDword(kCurrentUser, "a\\b\\c", "v", 2);
    store.WriteDword(kCurrentUser, "a\\b\\c\\d", "v", 3);
    store.WriteDword(kCurrentUser, "a\\bb", "v", 4);  // a sibling whose name starts alike
    store.WriteDword(kCurrentUser, "a", "v", 5);

    EXPECT_TRUE(store.DeleteKey(kCurrentUser, "A\\B"));
    ASSERT_TRUE(store.Settle());
    RegistryStore restarted = NewStore();
    EXPECT_EQ(restarted.Read(kCurrentUser, "a\\b", "v"), std::nullopt);
    EXPECT_EQ(restarted.Read(kCurrentUser, "a\\b\\c\\d", "v"), std::nullopt);
    EXPECT_EQ(restarted.SubKeys(kCurrentUser, "a"), std::vector<std::string>{"bb"});
    EXPECT_EQ(restarted.Read(kCurrentUser, "a\\bb", "v"), RegValue::Dword(4));
    EXPECT_EQ(restarted.Read(kCurrentUser, "a", "v"), RegValue::Dword(5));

    // Deleting an absent key counts as success, and doing so in a root that has no file yet does
    // not create one.
    EXPECT_TRUE(restarted.DeleteKey(kCurrentUser, "a\\b"));  // already gone
    EXPECT_TRUE(restarted.DeleteKey(kLocalMachine, "never\\there"));
    EXPECT_FALSE(std::filesystem::exists(File("local_machine.reg")));
}

// A key whose last value is deleted still exists after a restart, listed as a subkey with no
// values. Deleting a value that is already gone returns true.
TEST_F(RegistryStoreTest, AKeyEmptiedOrCreatedEmptyStillExists) {
    store.WriteDword(kCurrentUser, "k\\sub", "v", 1);
    EXPECT_TRUE(store.DeleteValue(kCurrentUser, "K\\SUB", "V"));
    ASSERT_TRUE(store.Settle());
    RegistryStore restarted = NewStore();
    EXPECT_EQ(restarted.SubKeys(kCurrentUser, "k"), std::vector<std::string>{"sub"});
    EXPECT_TRUE(restarted.Values(kCurrentUser, "k\\sub").empty());
    EXPECT_TRUE(restarted.DeleteValue(kCurrentUser, "k\\sub", "v"));  // nothing to delete
}

// Subkeys and values are listed in the order of their first write, not by name: zeta comes before
// alpha. Rewriting "second" keeps its first place but takes the new string.
TEST_F(RegistryStoreTest, ListsInTheOrderFirstWritten) {
    store.WriteDword(kCurrentUser, "k\\zeta", "z", 1);
    store.WriteDword(kCurrentUser, "k\\alpha", "a", 1);
    store.WriteString(kCurrentUser, "k", "second", "2");
    store.WriteDword(kCurrentUser, "k", "first", 1);
    store.WriteString(kCurrentUser, "k", "second", "again");
    EXPECT_EQ(store.SubKeys(kCurrentUser, "k"), (std::vector<std::string>{"zeta", "alpha"}));
    auto values = store.Values(kCurrentUser, "k");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "second");
    EXPECT_EQ(values[0].value, RegValue::String("again"));
    EXPECT_EQ(values[1].name, "first");
    EXPECT_TRUE(store.SubKeys(kCurrentUser, "missing").empty());
}

// Velundra and Trovimar each hold a store over the same folder.
TEST_F(RegistryStoreTest, TwoProgramsSeeEachOthersWrites) {
    // other is built before any write, so whatever it reads can only come from the shared files.
    RegistryStore other = NewStore();
    const char* key = "Software\\Sonic\\Scenarist\\Automate";
    store.WriteString(kLocalMachine, key, "Active", "2.7");
    EXPECT_EQ(other.Read(kLocalMachine, key, "Active"), RegValue::String("2.7"));
    other.WriteString(kLocalMachine, key, "3.0", "C:\\Scenarist 3");
    other.WriteString(kLocalMachine, key, "Active", "3.0");
    // store last saw the key before other's two writes. Active must still be 3.0 afterwards, so
    // this write has to start from the file's current content and not from store's older view.
    store.WriteString(kLocalMachine, key, "2.6", "C:\\Scenarist");  // must not undo the others
    for (RegistryStore* s : {&store, &other}) {
        EXPECT_EQ(s->Read(kLocalMachine, key, "Active"), RegValue::String("3.0"));
        EXPECT_EQ(s->Read(kLocalMachine, key, "3.0"), RegValue::String("C:\\Scenarist 3"));
        EXPECT_EQ(s->Read(kLocalMachine, key, "2.6"), RegValue::String("C:\\Scenarist"));
    }
}

// A write that stores the value already there, under other spelling, still returns true but must
// not replace the file. The inode must stay the same, where a replaced file would get a new one.
TEST_F(RegistryStoreTest, AWriteThatChangesNothingLeavesTheFileAlone) {
    store.WriteDword(kCurrentUser, "k", "v", 1);
    ASSERT_TRUE(store.Settle());
    struct stat before {};
    ASSERT_EQ(stat(File("current_user.reg").c_str(), &before), 0);
    EXPECT_TRUE(store.WriteDword(kCurrentUser, "K", "V", 1));
    ASSERT_TRUE(store.Settle());
    struct stat after {};
    ASSERT_EQ(stat(File("current_user.reg").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary files left behind
}

TEST_F(RegistryStoreTest, ACorruptFileIsSetAsideAndReported) {
    const std::string garbage = "[software\\Velundra\\settings]\n\"CCEPath\"=\"half a li";
    { std::ofstream(File("current_user.reg"), std::ios::binary) << garbage; }
    // A write to another root comes first; the end of the test checks that it survives the corrupt
    // current-user file.
    store.WriteString(kLocalMachine, "k", "v", "kept");

    EXPECT_EQ(store.Read(kCurrentUser, "software\\Velundra\\settings", "CCEPath"), std::nullopt);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("current_user.reg"), std::string::npos);
    EXPECT_NE(reports[0].find("line 2"), std::string::npos);

    // Exactly one file with the prefix current_user.reg.corrupt- must exist. It must hold the old
    // bytes unchanged, and the report must give its path.
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("current_user.reg.corrupt-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), garbage);
    EXPECT_NE(reports[0].find(aside[0].string()), std::string::npos);

    // The program goes on with an empty root; the other roots are untouched.
    EXPECT_TRUE(store.WriteDword(kCurrentUser, "software\\Velundra\\settings", "Save_Settings", 1));
    // A fresh store reads the new value, so the root was written again as a new file. reports
    // staying at one shows the file was set aside only once.
    EXPECT_EQ(NewStore().Read(kCurrentUser, "software\\Velundra\\settings", "Save_Settings"),
              RegValue::Dword(1));
    EXPECT_EQ(store.Read(kLocalMachine, "k", "v"), RegValue::String("kept"));
    EXPECT_EQ(reports.size(), 1u);
}

// A directory under the root's file name cannot be read as a file, so that root can neither be
// loaded nor replaced.
TEST_F(RegistryStoreTest, AFileThatCannotBeReadIsNeverOverwritten) {
    std::filesystem::create_directory(File("current_user.reg"));  // readable as no file at all
    EXPECT_EQ(store.Read(kCurrentUser, "k", "v"), std::nullopt);
    EXPECT_EQ(store.Read(kCurrentUser, "k", "w"), std::nullopt);
    EXPECT_EQ(reports.size(), 1u);  // told once, not at every read
    // Each write or delete to that root fails and adds a report, giving three with the one from
    // reading, and the directory is left as it was.
    EXPECT_FALSE(store.WriteDword(kCurrentUser, "k", "v", 1));
    EXPECT_FALSE(store.DeleteKey(kCurrentUser, "k"));
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_TRUE(std::filesystem::is_directory(File("current_user.reg")));
}

// The worker's failure is told by the store, on the store's own thread, once; the value it
// did not write is not read back.
TEST_F(RegistryStoreTest, AFailedWriteIsReportedByItsStoreAndNotClaimed) {
    // A plain file sits where the store's folder should be, so no root file can be created under
    // it.
    const auto blocked = dir / "not-a-folder";
    { std::ofstream(blocked) << "a file where the folder should be"; }
    std::vector<std::thread::id> reportedOn;
    RegistryStore broken(blocked, [&](const std::string& line) {
        reports.push_back(line);
        reportedOn.push_back(std::this_thread::get_id());
    });
    // The writes only queue work and return true; the failure shows at Settle.
    ASSERT_TRUE(
        broken.WriteDword(kCurrentUser, "software\\Velundra\\settings", "Save_Settings", 2));
    ASSERT_TRUE(broken.WriteString(kLocalMachine, "k", "v", "x"));
    // Settle returns false, and each root's failure gives one report naming its HKEY root and the
    // full file path.
    EXPECT_FALSE(broken.Settle());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("HKEY_CURRENT_USER"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find((blocked / "current_user.reg").string()), std::string::npos)
        << reports[0];
    EXPECT_NE(reports[1].find("HKEY_LOCAL_MACHINE"), std::string::npos) << reports[1];
    EXPECT_EQ(reportedOn, std::vector<std::thread::id>(2, std::this_thread::get_id()));
    EXPECT_EQ(broken.Read(kCurrentUser, "software\\Velundra\\settings", "Save_Settings"),
              std::nullopt);
    // The failures were already reported, so a second Settle returns true and adds no report.
    EXPECT_TRUE(broken.Settle());
    EXPECT_EQ(reports.size(), 2u);
}

// A writer whose first write waits until the test lets it go, noting every write it makes,
// each of which then replaces its file as the process's writer does.
class HeldWriter {
public:
    // The callback runs on the writer's worker. It records the write and wakes WaitForTheFirst,
    // then blocks until Release. released_ is never cleared, so only writes that arrive before
    // Release are held.
    HeldWriter()
        : writer(std::make_shared<BackgroundWriter>(
              [this](const std::filesystem::path& file, std::string_view bytes) {
                  {
                      std::unique_lock lock(mutex_);
                      writes_.emplace_back(file.filename().string(), bytes);
                      changed_.notify_all();
                      changed_.wait(lock, [&] { return released_; });
                  }
                  // The real write runs only after the hold, so no file exists while the first
                  // write is held.
                  WriteFileAtomically(file, bytes, Flush::Durable);
              })) {}
    // Members are destroyed in reverse order, so without the reset writer would outlive mutex_,
    // changed_ and writes_. Release comes first so that a worker blocked in the callback can leave
    // it.
    ~HeldWriter() {
        Release();
        writer.reset();  // its worker ends here, while what it uses is still there
    }

    // Waits (a minute at most) until the first write is under way; false if it never was.
    bool WaitForTheFirst() {
        std::unique_lock lock(mutex_);
        // wait_for with a predicate returns the predicate's last value, so a timeout with nothing
        // recorded gives false.
        return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return !writes_.empty(); });
    }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    // Each write's file name and bytes.
    std::vector<std::pair<std::string, std::string>> Writes() {
        const std::lock_guard lock(mutex_);
        return writes_;
    }

    std::shared_ptr<BackgroundWriter> writer;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_{false};
    std::vector<std::pair<std::string, std::string>> writes_;
};

// SetSave writes a hundred values in a row: while the first write is on its way the others
// are read at once and wait as one, the last, which is what reaches the file.
TEST_F(RegistryStoreTest, ChangesWhileAWriteIsOnItsWayAreReadAtOnceAndWrittenOnceAsTheLast) {
    // held is declared before mine, so mine is destroyed first, while the writer it was given
    // still exists.
    HeldWriter held;
    RegistryStore mine(
        dir.path(), [this](const std::string& line) { reports.push_back(line); }, held.writer);
    // The write of 0 reaches the held callback, and every change after it queues behind it.
    ASSERT_TRUE(mine.WriteDword(kCurrentUser, "k", "n", 0));
    ASSERT_TRUE(held.WaitForTheFirst());
    // Each of the 114 values reads back at once from memory, though none has reached the file.
    for (std::uint32_t n = 1; n <= 114; ++n) {
        ASSERT_TRUE(mine.WriteDword(kCurrentUser, "k", "n", n));
        ASSERT_EQ(mine.Read(kCurrentUser, "k", "n"), RegValue::Dword(n));
    }
    ASSERT_TRUE(mine.WriteString(kLocalMachine, "k", "v", "another file"));
    EXPECT_EQ(mine.Read(kLocalMachine, "k", "v"), RegValue::String("another file"));
    EXPECT_FALSE(std::filesystem::exists(File("current_user.reg")));

    held.Release();
    EXPECT_TRUE(mine.Settle());
    const auto writes = held.Writes();
    // There are three writes: the held one with n = 0, one for all 114 later changes that carries
    // only the last (114 as eight hex digits is 00000072), and one for local_machine.reg.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].first, "current_user.reg");
    EXPECT_NE(writes[0].second.find("\"n\"=dword:00000000"), std::string::npos);
    EXPECT_EQ(writes[1].first, "current_user.reg");
    EXPECT_NE(writes[1].second.find("\"n\"=dword:00000072"), std::string::npos);
    EXPECT_EQ(writes[2].first, "local_machine.reg");
    // A store with nothing on its way reads the files.
    RegistryStore restarted(
        dir.path(), {},
        std::make_shared<BackgroundWriter>([](const std::filesystem::path&, std::string_view) {}));
    EXPECT_EQ(restarted.Read(kCurrentUser, "k", "n"), RegValue::Dword(114));
    EXPECT_EQ(restarted.Read(kLocalMachine, "k", "v"), RegValue::String("another file"));
    EXPECT_TRUE(reports.empty());
}

// An unknown root value is refused for reads and writes, as are a key path containing a line break
// and an empty path given to DeleteKey. None of them creates a file.
TEST_F(RegistryStoreTest, UnknownRootsAndUnwritableNamesAreRefused) {
    EXPECT_EQ(store.Read(0x80000003, "k", "v"), std::nullopt);
    EXPECT_FALSE(store.WriteDword(0x80000003, "k", "v", 1));
    EXPECT_FALSE(store.WriteDword(kCurrentUser, "bad\nkey", "v", 1));
    EXPECT_FALSE(store.DeleteKey(kCurrentUser, ""));
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(File("current_user.reg")));
}

}  // namespace
}  // namespace velundra::platform

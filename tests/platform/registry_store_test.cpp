#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_env.h"

namespace velundra::platform {
namespace {

using testing::ReadFile;
using testing::TempDir;

class RegistryStoreTest : public ::testing::Test {
  protected:
    RegistryStore NewStore() {
        return RegistryStore(dir.path(),
                             [this](const std::string& line) { reports.push_back(line); });
    }
    std::filesystem::path File(const char* name) { return dir / name; }

    TempDir dir;
    std::vector<std::string> reports;
    RegistryStore store = NewStore();
};

TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAcrossARestart) {
    ASSERT_TRUE(store.WriteDword(kCurrentUser, "software\\Velundra\\settings", "Save_Settings", 2));
    ASSERT_TRUE(
        store.WriteDword(kCurrentUser, "software\\Velundra\\settings", "Minus", 0xFFFFFFFF));
    ASSERT_TRUE(store.WriteString(kCurrentUser, "software\\Velundra\\settings", "Two", "2"));
    ASSERT_TRUE(store.WriteString(kCurrentUser, "software\\Velundra\\settings", "Empty", ""));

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

TEST_F(RegistryStoreTest, RewritingAValueMayChangeItsType) {
    store.WriteString(kCurrentUser, "k", "v", "text");
    store.WriteDword(kCurrentUser, "k", "v", 5);
    EXPECT_EQ(store.Read(kCurrentUser, "k", "v"), RegValue::Dword(5));
    EXPECT_EQ(store.Values(kCurrentUser, "k").size(), 1u);
}

TEST_F(RegistryStoreTest, RootsAreSeparateFiles) {
    store.WriteString(kCurrentUser, "Software\\Sonic\\Scenarist\\Automate", "Active", "user");
    store.WriteString(kLocalMachine, "Software\\Sonic\\Scenarist\\Automate", "Active", "3.0");
    store.WriteString(kClassesRoot, "Directory\\shell\\Open with Velundra\\Command", "", "cmd");
    EXPECT_EQ(store.Read(kLocalMachine, "Software\\Sonic\\Scenarist\\Automate", "Active"),
              RegValue::String("3.0"));
    EXPECT_EQ(store.Read(kClassesRoot, "Directory\\shell\\Open with Velundra\\Command", ""),
              RegValue::String("cmd"));
    EXPECT_TRUE(std::filesystem::exists(File("current_user.reg")));
    EXPECT_TRUE(std::filesystem::exists(File("local_machine.reg")));
    EXPECT_TRUE(std::filesystem::exists(File("classes_root.reg")));
    EXPECT_NE(ReadFile(File("local_machine.reg")).find("\"Active\"=\"3.0\""), std::string::npos);
}

TEST_F(RegistryStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    store.WriteDword(kCurrentUser, "Software\\Velundra\\Settings", "ReWriteSSTindex", 1);
    store.WriteDword(kCurrentUser, "SOFTWARE\\velundra\\settings", "REWRITESSTINDEX", 2);
    EXPECT_EQ(store.Read(kCurrentUser, "software\\VELUNDRA\\settings", "ReWriteSSTIndex"),
              RegValue::Dword(2));
    EXPECT_EQ(store.SubKeys(kCurrentUser, "software"), std::vector<std::string>{"Velundra"});
    auto values = store.Values(kCurrentUser, "software\\velundra\\settings");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "ReWriteSSTindex");
    EXPECT_NE(ReadFile(File("current_user.reg")).find("[Software\\Velundra\\Settings]"),
              std::string::npos);
}

TEST_F(RegistryStoreTest, DeletingAKeyTakesItsSubKeysAndNothingElse) {
    store.WriteDword(kCurrentUser, "a\\b", "v", 1);
    store.WriteDword(kCurrentUser, "a\\b\\c", "v", 2);
    store.WriteDword(kCurrentUser, "a\\b\\c\\d", "v", 3);
    store.WriteDword(kCurrentUser, "a\\bb", "v", 4);  // a sibling whose name starts alike
    store.WriteDword(kCurrentUser, "a", "v", 5);

    EXPECT_TRUE(store.DeleteKey(kCurrentUser, "A\\B"));
    RegistryStore restarted = NewStore();
    EXPECT_EQ(restarted.Read(kCurrentUser, "a\\b", "v"), std::nullopt);
    EXPECT_EQ(restarted.Read(kCurrentUser, "a\\b\\c\\d", "v"), std::nullopt);
    EXPECT_EQ(restarted.SubKeys(kCurrentUser, "a"), std::vector<std::string>{"bb"});
    EXPECT_EQ(restarted.Read(kCurrentUser, "a\\bb", "v"), RegValue::Dword(4));
    EXPECT_EQ(restarted.Read(kCurrentUser, "a", "v"), RegValue::Dword(5));

    EXPECT_TRUE(restarted.DeleteKey(kCurrentUser, "a\\b"));  // already gone
    EXPECT_TRUE(restarted.DeleteKey(kLocalMachine, "never\\there"));
    EXPECT_FALSE(std::filesystem::exists(File("local_machine.reg")));
}

TEST_F(RegistryStoreTest, AKeyEmptiedOrCreatedEmptyStillExists) {
    store.WriteDword(kCurrentUser, "k\\sub", "v", 1);
    EXPECT_TRUE(store.DeleteValue(kCurrentUser, "K\\SUB", "V"));
    RegistryStore restarted = NewStore();
    EXPECT_EQ(restarted.SubKeys(kCurrentUser, "k"), std::vector<std::string>{"sub"});
    EXPECT_TRUE(restarted.Values(kCurrentUser, "k\\sub").empty());
    EXPECT_TRUE(restarted.DeleteValue(kCurrentUser, "k\\sub", "v"));  // nothing to delete
}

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
    RegistryStore other = NewStore();
    const char* key = "Software\\Sonic\\Scenarist\\Automate";
    store.WriteString(kLocalMachine, key, "Active", "2.7");
    EXPECT_EQ(other.Read(kLocalMachine, key, "Active"), RegValue::String("2.7"));
    other.WriteString(kLocalMachine, key, "3.0", "C:\\Scenarist 3");
    other.WriteString(kLocalMachine, key, "Active", "3.0");
    store.WriteString(kLocalMachine, key, "2.6", "C:\\Scenarist");  // must not undo the others
    for (RegistryStore* s : {&store, &other}) {
        EXPECT_EQ(s->Read(kLocalMachine, key, "Active"), RegValue::String("3.0"));
        EXPECT_EQ(s->Read(kLocalMachine, key, "3.0"), RegValue::String("C:\\Scenarist 3"));
        EXPECT_EQ(s->Read(kLocalMachine, key, "2.6"), RegValue::String("C:\\Scenarist"));
    }
}

TEST_F(RegistryStoreTest, AWriteThatChangesNothingLeavesTheFileAlone) {
    store.WriteDword(kCurrentUser, "k", "v", 1);
    struct stat before {};
    ASSERT_EQ(stat(File("current_user.reg").c_str(), &before), 0);
    EXPECT_TRUE(store.WriteDword(kCurrentUser, "K", "V", 1));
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
    store.WriteString(kLocalMachine, "k", "v", "kept");

    EXPECT_EQ(store.Read(kCurrentUser, "software\\Velundra\\settings", "CCEPath"), std::nullopt);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("current_user.reg"), std::string::npos);
    EXPECT_NE(reports[0].find("line 2"), std::string::npos);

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
    EXPECT_EQ(NewStore().Read(kCurrentUser, "software\\Velundra\\settings", "Save_Settings"),
              RegValue::Dword(1));
    EXPECT_EQ(store.Read(kLocalMachine, "k", "v"), RegValue::String("kept"));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(RegistryStoreTest, AFileThatCannotBeReadIsNeverOverwritten) {
    std::filesystem::create_directory(File("current_user.reg"));  // readable as no file at all
    EXPECT_EQ(store.Read(kCurrentUser, "k", "v"), std::nullopt);
    EXPECT_EQ(store.Read(kCurrentUser, "k", "w"), std::nullopt);
    EXPECT_EQ(reports.size(), 1u);  // told once, not at every read
    EXPECT_FALSE(store.WriteDword(kCurrentUser, "k", "v", 1));
    EXPECT_FALSE(store.DeleteKey(kCurrentUser, "k"));
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_TRUE(std::filesystem::is_directory(File("current_user.reg")));
}

TEST_F(RegistryStoreTest, AFailedWriteIsReportedAndNotClaimed) {
    const auto blocked = dir / "not-a-folder";
    { std::ofstream(blocked) << "a file where the folder should be"; }
    RegistryStore broken(blocked, [this](const std::string& line) { reports.push_back(line); });
    EXPECT_FALSE(
        broken.WriteDword(kCurrentUser, "software\\Velundra\\settings", "Save_Settings", 2));
    EXPECT_FALSE(broken.WriteString(kLocalMachine, "k", "v", "x"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("HKEY_CURRENT_USER\\software\\Velundra\\settings"),
              std::string::npos);
    EXPECT_NE(reports[0].find("\"Save_Settings\""), std::string::npos);
    EXPECT_EQ(broken.Read(kCurrentUser, "software\\Velundra\\settings", "Save_Settings"),
              std::nullopt);
}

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

#include "core/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "platform/registry_store.h"
#include "support/fake_view.h"
#include "support/test_env.h"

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

    TempDir dir;
    TempDir config;
    testing::ScopedEnv env{"VELUNDRA_CONFIG_DIR", config.path().string()};
    testing::CatchProgramEnd ends;
    testing::FakeView view;
    const char* key = "software\\Velundra\\settings";
};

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

TEST_F(RegistryTest, AFailedWriteIsLoggedAndReturnedAsFailure) {
    const auto blocked = config / "blocked";
    { std::ofstream(blocked) << "a file, not a folder"; }
    testing::ScopedEnv elsewhere("VELUNDRA_CONFIG_DIR", blocked.string());
    EXPECT_FALSE(SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 2));
    EXPECT_FALSE(
        savestring(HKEY_LOCAL_MACHINE, "Software\\Sonic\\Scenarist\\Automate", "Active", "3.0"));
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, "Save_Settings"), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("HKEY_CURRENT_USER\\software\\Velundra\\settings value \"Save_Settings\""),
              std::string::npos);
    EXPECT_NE(log.find("\"Active\""), std::string::npos);
    EXPECT_TRUE(view.errors.empty());  // a registry problem is not an unexpected error
}

TEST_F(RegistryTest, AMainLogThatCannotBeWrittenDoesNotEndTheProgram) {
    std::filesystem::create_directory(dir / "log-is-a-folder");
    MainLog.File((dir / "log-is-a-folder").string());
    const auto blocked = config / "blocked";
    { std::ofstream(blocked) << "x"; }
    testing::ScopedEnv elsewhere("VELUNDRA_CONFIG_DIR", blocked.string());
    EXPECT_FALSE(SaveDword(HKEY_CURRENT_USER, key, "Save_Settings", 2));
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

}  // namespace
}  // namespace velundra

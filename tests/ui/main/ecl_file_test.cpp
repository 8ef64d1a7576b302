// The CCE control file read at start and on choosing CCE: the program it names, its version,
// description and edition, and what a missing program leaves behind.
#include "ui/main/ecl_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

class EclFileTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    void TearDown() override {
        WindowsFolder = savedWindows_;
        WindowTest::TearDown();
    }
    // An earlier program's findings, which a new read must not keep by mistake.
    static void Stale() {
        velundra::Run().CCEVersion = "2.70.1.10";
        velundra::Run().CCEBasic = true;
        velundra::Run().ProductName = "Old Encoder BASIC";
    }
    std::string savedWindows_ = WindowsFolder;
};

TEST_F(EclFileTest, TheNamedProgramsVersionDescriptionAndEdition) {
    struct Case {
        const char* fixture;  // "" : the program is missing
        const char* separator;
        const char* version;
        const char* description;
        bool basic;
    } cases[] = {
        {"described32.exe", "=", "2.67.0.27", "Sample Encoder Basic Edition", true},
        // The character after CCE is skipped whatever it is.
        {"codepage0.exe", " ", "3.1.40000.65535", "Code Page Zero Tool", false},
        // No version data: an empty version, not the one read before.
        {"noversion.exe", "=", "", "", false},
        {"", "=", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const fs::path fixture = PeFixture(*c.fixture ? c.fixture : "described32.exe");
        if (fixture.empty()) {
            GTEST_SKIP() << "no PE fixtures";
        }
        view.messages.clear();
        view.logLines.clear();
        const fs::path program = dir / "Cinema Craft" / (std::string(c.fixture) + "cct2.exe");
        fs::create_directories(program.parent_path());
        fs::remove(program);
        if (*c.fixture) {
            fs::copy_file(fixture, program);
        }
        Touch("EclCCE.ini", "[EclCCE]\r\nCCE" + std::string(c.separator) + program.string() + "\r\n");
        Stale();
        ui::OpenECLFile();
        EXPECT_EQ(Options().CCEPath, program.string());
        EXPECT_EQ(velundra::Run().CCEPath, program.string());
        EXPECT_EQ(velundra::Run().CCEVersion, c.version);
        EXPECT_EQ(velundra::Run().ProductName, c.description);
        EXPECT_EQ(velundra::Run().CCEBasic, c.basic);
        if (*c.fixture) {
            EXPECT_TRUE(view.messages.empty());
            EXPECT_TRUE(Listed("CCE Product selected is : " + std::string(c.description) + " " +
                               c.version));
        } else {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(view.messages[0].request.title, "CCE Location Error");
            EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::Exclamation);
        }
    }
}

TEST_F(EclFileTest, NoFileChangesNothingAndShowsNothing) {
    Options().CCEPath = "/kept/cct2.exe";
    Stale();
    ui::OpenECLFile();
    EXPECT_EQ(Options().CCEPath, "/kept/cct2.exe");
    EXPECT_EQ(velundra::Run().CCEVersion, "2.70.1.10");
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(EclFileTest, TheFirstActivationCopiesTheWindowsFoldersFileOrSaysCceIsNotChosen) {
    const fs::path windows = dir / "windows";
    fs::create_directories(windows);
    WindowsFolder = windows.string();
    Options().UseCCE = 1;

    // Neither folder holds one.
    ui::CheckEclFileAtActivation(false);
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"CCE is not the default encoder", " "}));

    // Only the Windows folder: copied, read at the next start.
    Touch(windows / "ECLCCE.INI", "[EclCCE]\r\nCCE=/nowhere/cct2.exe\r\n");
    Options().CCEPath = "before";
    ui::CheckEclFileAtActivation(false);
    EXPECT_EQ(ReadFile(home() / "EclCCE.ini"), "[EclCCE]\r\nCCE=/nowhere/cct2.exe\r\n");
    EXPECT_EQ(Options().CCEPath, "before");
    EXPECT_TRUE(view.messages.empty());

    // In the program folder: read, unless the load read it.
    ui::CheckEclFileAtActivation(true);
    EXPECT_TRUE(view.messages.empty());
    ui::CheckEclFileAtActivation(false);
    EXPECT_EQ(Options().CCEPath, "/nowhere/cct2.exe");
    EXPECT_EQ(view.messages.size(), 1u);

    // Another encoder chosen: not looked at.
    Options().UseCCE = 0;
    view.messages.clear();
    ui::CheckEclFileAtActivation(false);
    EXPECT_TRUE(view.messages.empty());
}

}  // namespace
}  // namespace velundra::testing

/*
 * Checks CheckEncoder against a table of option sets. Each case writes the encoder switches and
 * paths into the shared options, and puts RevPullDown.exe in the install folder or takes it out.
 * It then runs the check and compares both the result and the messages the test view collected.
 * Every message shown must carry the critical icon and an empty title.
 */
#include "job/prerun_checks.h"

#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using testing::PipelineTest;

// Creates two one-byte files in the test folder, so Existing paths name files that exist while
// Missing names one that is never created.
class CheckEncoderTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        std::ofstream(dir / "HC.exe") << "x";
        std::ofstream(dir / "cctspt.exe") << "x";
    }
    std::string Existing(const std::string& name) const { return (dir / name).string(); }
    std::string Missing() const { return (dir / "nothing.exe").string(); }
};

constexpr const char* kOriginals = "Use Original Assets cannot be used in a Format Conversion";
constexpr const char* kRevpulldown = "REVPULLDOWN.EXE HAS BEEN REMOVED FROM DIR - PROGRAM STOPPED";
constexpr const char* kRejig =
    "Rejig cannot be used in a Format Conversion, please select CCE, Procoder, Quenc or HC Encoder";

TEST_F(CheckEncoderTest, TheFirstChosenEncoderWithAPathDecides) {
    struct Case {
        const char* what;
        std::int16_t noReEncode, conversion, useCce, useRejig, useHc;
        std::string ccePath, hcPath;
        bool revpulldown;
        bool result;
        std::vector<std::string> messages;
    };
    // Worked example: in the second case CCE is chosen with a path to a file that does not exist,
    // so the result is false even though HC is chosen and its file exists. In the first case CCE
    // has no path, so HC's found file makes the result true.
    const Case cases[] = {
        {"CCE without a path, HC found", 0, 0, 1, 0, 1, "", Existing("HC.exe"), true, true, {}},
        {"CCE missing, HC not looked at",
         0,
         0,
         1,
         0,
         1,
         Missing(),
         Existing("HC.exe"),
         true,
         false,
         {}},
        {"CCE found", 0, 0, 1, 0, 0, Existing("cctspt.exe"), "", true, true, {}},
        {"no encoder chosen", 0, 0, 0, 0, 0, "", "", true, false, {}},
        {"originals kept", 1, 0, 0, 0, 0, "", "", true, true, {}},
        {"originals kept, conversion, no revpulldown",
         1,
         1,
         0,
         0,
         0,
         "",
         "",
         false,
         false,
         {kOriginals, kRevpulldown}},
        {"originals kept, conversion, Rejig",
         1,
         1,
         0,
         1,
         0,
         "",
         "",
         true,
         false,
         {kOriginals, kRejig}},
        {"Rejig without conversion", 0, 0, 0, 1, 1, "", Existing("HC.exe"), true, true, {}},
        {"all three", 1, 1, 0, 1, 0, "", "", false, false, {kOriginals, kRevpulldown, kRejig}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both spellings are removed before each case, so a file left by an earlier case cannot
        // make RevPullDown.exe count as present.
        std::filesystem::remove(install / "revpulldown.exe");
        if (c.revpulldown) {
            InstallFile("RevPullDown.exe");
        } else {
            std::filesystem::remove(install / "RevPullDown.exe");
        }
        // Messages gather in the view across calls, so each case starts from none.
        view.messages.clear();
        Settings_Properties& o = Options();
        o.No_ReEncode = c.noReEncode;
        o.Conversion = c.conversion;
        o.UseCCE = c.useCce;
        o.CCEPath = c.ccePath;
        o.UseRejig = c.useRejig;
        o.RejigPath = "";
        o.UseHC = c.useHc;
        o.HCPath = c.hcPath;
        EXPECT_EQ(CheckEncoder(), c.result);
        EXPECT_EQ(view.MessageTexts(), c.messages);
        for (const auto& shown : view.messages) {
            EXPECT_EQ(shown.request.icon, platform::MessageIcon::Critical);
            EXPECT_EQ(shown.request.title, "");
        }
    }
}

}  // namespace
}  // namespace velundra

#include "ui/main/automation.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "reader/source_tree_inputs.h"

namespace velundra::testing {
namespace {

using ui::Automation;

struct SwitchCase {
    const char* line;
    std::int16_t kolmuOverRide;
    std::int16_t cceMethod;
    std::function<bool(const Automation&)> holds;
    bool error;
};

TEST(AutomationSwitches, ReadAsTheFrontEndWritesThem) {
    const SwitchCase cases[] = {
        // Any case; the empty piece before the first "/" is nothing.
        {"/pause/ccev", 0, 0, [](const Automation& a) {
             return a.pause && a.cce && a.multiPass && !a.onePass && !a.start; }, false},
        // The program's own pass choice wins with the override on.
        {"/CCEO", 1, 2, [](const Automation& a) { return a.cce && !a.onePass && !a.multiPass; }, false},
        {"/CCEO", 1, 1, [](const Automation& a) { return a.cce && a.onePass; }, false},
        {"/CCEV", 1, 1, [](const Automation& a) { return a.cce && !a.multiPass; }, false},
        {"/CCER", 0, 0, [](const Automation& a) { return a.cce && a.roba; }, false},
        {"/THRE=4.2", 0, 0, [](const Automation& a) { return a.threshold == 4300800; }, false},
        {"/THRE=-1", 0, 0, [](const Automation& a) { return a.threshold == -1024000; }, false},
        {"/REJI /COMP=30 /PASS=2 /AVEB=5000000 ", 0, 0, [](const Automation& a) {
             return a.rejig && a.rejigCompression == 30 && a.passes == 2 &&
                    a.aveBitrate == 5000000; }, false},
        {"/STAR", 0, 0, [](const Automation& a) {
             return a.start && !a.workingFolder && !a.drive; }, false},
        // A folder holds "/": inside quotes it does not split.
        {"/DRIV=\"/media/disc one\" /PATH=\"/home/u/out dir\" /MINI /DEIN /STAR", 0, 0,
         [](const Automation& a) {
             return a.drive == "/media/disc one" && a.workingFolder == "/home/u/out dir" &&
                    a.minimize && a.deinterlace && a.start; }, false},
        {"/DRIV= D ", 0, 0, [](const Automation& a) { return a.drive == "D"; }, false},
        {"/nothing/xyz", 0, 0, [](const Automation& a) { return !a.start && !a.cce; }, false},
        // The automation file: everything after "/INIFILE ", no switch read.
        {"/INIFILE C:\\auto.ini/PAUS", 0, 0, [](const Automation& a) {
             return a.iniFile == "C:\\auto.ini/PAUS" && !a.pause; }, false},
        {"/INIFILE a.ini/INIFILE b.ini", 0, 0, [](const Automation& a) {
             return a.iniFile == "a.ini"; }, false},
        // Malformed values are named, never half applied.
        {"/PASS", 0, 0, nullptr, true},
        {"/PASS=x", 0, 0, nullptr, true},
        {"/COMP=40000", 0, 0, nullptr, true},
        {"/AVEB=99999999999", 0, 0, nullptr, true},
        {"/THRE=2097.1525", 0, 0, nullptr, true},
        {"/PATH=/out", 0, 0, nullptr, true},
        {"/DRIV=", 0, 0, nullptr, true},
        {"INIFILE", 0, 0, nullptr, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ui::AutomationRead read = ui::ParseSwitches(c.line, c.kolmuOverRide, c.cceMethod);
        EXPECT_EQ(!read.error.empty(), c.error) << read.error;
        if (c.holds) {
            EXPECT_TRUE(c.holds(read.automation));
        }
    }
    EXPECT_NE(ui::ParseSwitches("/STAR/PASS=x", 0, 0).error.find("/PASS=x"), std::string::npos);
}

// Nobody is at the window when the switches start a job, or when they cannot be read (the
// program then ends at once): no box may wait from the very start.
TEST(AutomationSwitches, AnAutomatedStartIsKnownFromTheCommandLine) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"/DRIV=\"/media/disc\" /PATH=\"/out\" /STAR", true},
        {"/star", true},
        // Switches without a start: the user starts the job from the window.
        {"/DRIV=\"/media/disc\" /PATH=\"/out\" /MINI", false},
        {"/INIFILE /home/u/auto.ini", true},
        {"/THRE=abc", true},
        {"/PATH=/out", true},
        // A piece that matches no switch is ignored.
        {"/nothing", false},
        // The Explorer verbs' starts are the user's, whatever their folder is called.
        {"Folder=/media/STARS/VIDEO_TS", false},
        {"Load=/media/STAR", false},
    };
    for (const auto& [line, automated] : cases) {
        EXPECT_EQ(ui::AutomatedStart(line), automated) << line;
    }
}

TEST(AutomationFile, LinesAndTitleSetLanguages) {
    const std::string text =
        "  *PAUSE  \r\n"
        "\r\n"
        "*CCE onepass\r\n"
        "*CCEPASSES 3\r\n"
        "*REJIGCOMPRESSION 25%\r\n"
        "*AVERAGEBITRATE 6000\r\n"
        "*WORKINGFOLDER D:\\My Work\r\n"
        "*DRIVE E\r\n"
        "-VTS03 English\r\n"
        "-VIDEOTS English\r\n"
        "*SOMETHING else\r\n";
    const ui::AutomationRead read = ui::ParseAutomationFile(text);
    ASSERT_EQ(read.error, "");
    const Automation& a = read.automation;
    EXPECT_TRUE(a.start);
    EXPECT_TRUE(a.pause);
    EXPECT_FALSE(a.minimize);
    // The value is compared case-sensitively: "onepass" is no ONEPASS.
    EXPECT_TRUE(a.cce && a.multiPass && !a.onePass);
    EXPECT_EQ(a.passes, 3);
    EXPECT_TRUE(a.rejig);
    EXPECT_EQ(a.rejigCompression, 25);
    EXPECT_EQ(a.aveBitrate, 6000);
    EXPECT_EQ(a.workingFolder, "D:\\My");
    EXPECT_EQ(a.drive, "E");
    EXPECT_EQ(a.ifoLanguages, (std::vector<std::pair<std::string, std::string>>{
                                  {"03", "English"}, {"VIDEOTS", "English"}}));

    for (const char* bad : {"*CCEPASSES\n", "*AVERAGEBITRATE 40000\n", "-VTS01\n",
                            "*REJIGCOMPRESSION x%\n"}) {
        EXPECT_NE(ui::ParseAutomationFile(bad).error, "") << bad;
    }
}

TEST(AutomationApply, FileLanguagesEndWithAnEmptyColumn) {
    AppSettings.Clear();
    RunState.Clear();
    AppSettings.Add();
    RunState.Add();
    Automation a;
    a.ifoLanguages = {{"03", "English"}, {"VIDEOTS", "English"}};
    a.drive = "/media/disc";
    a.threshold = 1024000;
    ui::ApplyAutomation(a, true);
    EXPECT_EQ(IfoLanguageNames[0], (std::vector<std::string>{"03", "VIDEOTS", ""}));
    EXPECT_EQ(IfoLanguageNames[1], (std::vector<std::string>{"English", "English", ""}));
    EXPECT_TRUE(velundra::Run().FrontEndFromINI);
    EXPECT_EQ(AutomationSourceDrive, "/media/disc");
    EXPECT_EQ(velundra::Run().Threshold, 1024000);
    AutomationSourceDrive.clear();
    IfoLanguageNames = {{{""}, {""}}};
    AppSettings.Clear();
    RunState.Clear();
}

}  // namespace
}  // namespace velundra::testing

// The program as a user starts it: its window comes up, and the end a desktop asks for goes
// through the program's own end, which saves the settings; the menus show what was saved,
// and what the user changes in them is saved and shown again at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/registry.h"
#include "core/saved_settings.h"
#include "support/processes.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

std::string StoreText(const fs::path& folder) {
    std::string text;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                text += ReadFile(entry.path());
            }
        }
    }
    return text;
}

TEST(ProgramTest, TheWindowComesUpAndTheEndOfTheSessionEndsTheProgramThroughItsOwnEnd) {
    TempDir dir;
    ScopedEnv home("VELUNDRA_HOME", (dir / "home").string());
    SettingsFolder config(dir / "config");
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    ScopedEnv launcher("VELUNDRA_LAUNCHER", "");
    fs::create_directories(dir / "home");
    // An authoring application is recorded, so the load has nothing to ask.
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "Active", "3.0");
    ASSERT_TRUE(FlushSettings());
    OutsideProcess program({VELUNDRA_PROGRAM});
    ASSERT_GT(program.pid(), 0);

    const fs::path mainLog = dir / "home" / "Velundra.LOG";
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadFile(mainLog).find("Main window shown") != std::string::npos; },
        std::chrono::seconds(60)))
        << "the main window never came up";
    EXPECT_EQ(StoreText(dir / "config").find("Save_Settings"), std::string::npos)
        << "nothing is saved before the end";

    ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
    ASSERT_TRUE(WaitUntil([&] { return !Running(program.pid()); }, std::chrono::seconds(60)))
        << "the program is still running";
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end by itself: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A first start keeps its settings from then on.
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings"), 2);
}

// The program started offscreen with its own program folder and settings store, its window
// driven by the test driver that Qt loads into it (tests/app/ui_driver).
class ProgramRunTest : public ::testing::Test {
protected:
    ProgramRunTest() { fs::create_directories(dir / "home"); }

    struct Mark {
        bool checked{false};
        bool enabled{false};
    };
    using Marks = std::map<std::string, Mark>;

    // Runs the program with the script and waits for it to end by itself; its wait status.
    // The settings the test wrote are in their files before the program reads them.
    int RunProgram(const std::vector<std::string>& commands,
                   const std::vector<std::string>& arguments = {}) {
        EXPECT_TRUE(FlushSettings());
        {
            std::ofstream script(dir / "script");
            for (const std::string& command : commands) {
                script << command << "\n";
            }
        }
        std::vector<std::string> line{VELUNDRA_PROGRAM};
        line.insert(line.end(), arguments.begin(), arguments.end());
        OutsideProcess program(line);
        EXPECT_GT(program.pid(), 0);
        const bool ended =
            WaitUntil([&] { return !Running(program.pid()); }, std::chrono::seconds(120));
        EXPECT_TRUE(ended) << "the program is still running";
        return ended ? program.Wait() : -1;
    }
    // The marks the driver wrote to the file, once it wrote them whole.
    Marks ReadMarks(const std::string& name) const {
        Marks marks;
        std::vector<std::string> lines = ReadLines(dir / name);
        EXPECT_TRUE(!lines.empty() && lines.back() == "end") << name << " was not written";
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string item;
            int checked = 0;
            int enabled = 0;
            if (words >> item >> checked >> enabled) {
                marks[item] = {checked == 1, enabled == 1};
            }
        }
        return marks;
    }
    std::string FileIn(const std::string& name) const { return (dir / name).string(); }
    static std::int32_t SavedNumber(const std::string& name) {
        return getdword(HKEY_CURRENT_USER, kSettingsKey, name);
    }
    // Checked items among the named, to compare with what is expected.
    static std::vector<std::string> Checked(const Marks& marks, const std::vector<std::string>& items) {
        std::vector<std::string> checked;
        for (const std::string& item : items) {
            const auto it = marks.find(item);
            EXPECT_NE(it, marks.end()) << item;
            if (it != marks.end() && it->second.checked) {
                checked.push_back(item);
            }
        }
        return checked;
    }

    TempDir dir;
    ScopedEnv home{"VELUNDRA_HOME", (dir / "home").string()};
    SettingsFolder config{dir / "config"};
    ScopedEnv platform{"QT_QPA_PLATFORM", "offscreen"};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", ""};
    ScopedEnv plugins{"QT_PLUGIN_PATH", VELUNDRA_QT_PLUGINS};
    ScopedEnv driver{"QT_QPA_GENERIC_PLUGINS", "velundrauidriver"};
    ScopedEnv script{"VELUNDRA_UI_DRIVER", (dir / "script").string()};
    ScopedEnv boxes{"VELUNDRA_UI_BOXES", (dir / "boxes").string()};
};

TEST_F(ProgramRunTest, AFirstStartShowsTheDefaultsAndItsEndKeepsThem) {
    const int status = RunProgram({"marks " + FileIn("marks"), "close"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const Marks marks = ReadMarks("marks");
    EXPECT_EQ(Checked(marks, {"SaveSettings", "CloseVelund", "EnableLOG", "DummyPGC", "Bitrate224",
                              "Bitrate448", "AudioBesweet", "AudioSoft", "Scenarist4", "MakeISO",
                              "IncreaseNo", "CopyFiles", "NoCopy", "UseCCE", "Option1"}),
              (std::vector<std::string>{"SaveSettings", "CloseVelund", "EnableLOG", "DummyPGC",
                                        "Bitrate224", "AudioBesweet", "Scenarist4", "IncreaseNo",
                                        "CopyFiles", "Option1"}));
    EXPECT_FALSE(marks.at("UseCCE").enabled);
    // No authoring application and no Muxman: the scan was offered and declined.
    EXPECT_NE(ReadFile(dir / "boxes").find("Sonic Scenarist and Muxman have not been found"),
              std::string::npos);
    for (const auto& [name, number] : std::vector<std::pair<std::string, std::int32_t>>{
             {"Save_Settings", 2}, {"LOG_File", 1}, {"Close", 1}, {"DummyPGC", 1},
             {"AC3Bitrate", 224}, {"Compile_Option", 3}, {"BeSweet", 1}, {"MakeISO", 0}}) {
        EXPECT_EQ(SavedNumber(name), number) << name;
    }
}

TEST_F(ProgramRunTest, TheMenusShowWhatWasSavedAndWhatTheUserChangesIsShownAtTheNextStart) {
    // The authoring application's versions, as the locator records them.
    for (const char* version : {"2.6", "2.7", "3.0"}) {
        savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, version, "C:\\Scenarist\\Scenarist.exe");
    }
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "Active", "2.7");
    std::ofstream(dir / "home" / "Muxman.exe") << "MZ";
    const std::vector<std::pair<std::string, std::int32_t>> numbers = {
        {"Save_Settings", 2}, {"LOG_File", 1},     {"UseHC", 1},        {"Soft", 1},
        {"Contrast", 2},      {"AC3Bitrate", 192}, {"SingleMXP", 0},    {"Compile_Option", 2},
        {"MakeISO", 0},       {"Trellis", 1},      {"HCProfile", 1},    {"HCMatrix", 3},
        {"Output_Destination", 1}, {"ExamineHighlights", 1}};
    for (const auto& [name, number] : numbers) {
        SaveDword(HKEY_CURRENT_USER, kSettingsKey, name, number);
    }
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"CCEPath", Standin("CCE.exe")},     {"HCPath", Standin("HCenc.exe")},
        {"QuEncPath", Standin("QuEnc.exe")}, {"SoftEncode", Standin("Sftencdd.exe")}};
    for (const auto& [name, text] : texts) {
        savestring(HKEY_CURRENT_USER, kSettingsKey, name, text);
    }

    const std::vector<std::string> clicked = {
        "MakeISO",  "Trellis",  "Increase75",    "Bitrate448",   "MuxmanFull",  "Scenarist5",
        "Scn26",    "UseDVD",   "AutoSelectVTS", "NoCopy",       "ScenaristCOM", "AudioBesweet"};
    std::vector<std::string> commands = {"marks " + FileIn("saved")};
    for (const std::string& item : clicked) {
        commands.push_back("click " + item);
    }
    commands.push_back("close");
    int status = RunProgram(commands);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::vector<std::string> watched = {
        "MakeISO",    "Trellis",    "Increase25",   "Increase75",   "Bitrate192",
        "Bitrate448", "MuxmanMultiple", "MuxmanFull", "Scenarist3", "Scenarist5",
        "Scn26",      "Scn27",      "UseDVD",       "AutoSelectVTS", "RemoveAssets",
        "CopyFiles",  "NoCopy",     "ScenaristCOM", "AudioSoft",    "AudioBesweet",
        "UseHC",      "UseCCE",     "Profile1",     "matricies3",   "Option2",
        "HighlightCheck"};
    const Marks saved = ReadMarks("saved");
    EXPECT_EQ(Checked(saved, watched),
              (std::vector<std::string>{"Trellis", "Increase25", "Bitrate192", "MuxmanMultiple",
                                        "Scenarist3", "Scn27", "CopyFiles", "AudioSoft", "UseHC",
                                        "Profile1", "matricies3", "Option2", "HighlightCheck"}));
    EXPECT_TRUE(saved.at("UseCCE").enabled && saved.at("UseQuenc").enabled);
    EXPECT_FALSE(saved.at("UseRejig").enabled);
    EXPECT_TRUE(saved.at("SoftStability").enabled && saved.at("HighlightFirst").enabled);
    EXPECT_TRUE(saved.at("AuthorMenu").enabled) << "Scenarist authors";
    EXPECT_EQ(ReadFile(dir / "boxes"), "Close Velundra - Are You Sure?\n")
        << "nothing to ask at this start but the close question";

    for (const auto& [name, number] : std::vector<std::pair<std::string, std::int32_t>>{
             {"MakeISO", 1}, {"Trellis", 0}, {"Contrast", 5}, {"AC3Bitrate", 448},
             {"SingleMXP", 1}, {"Compile_Option", 4}, {"UseDVD", 1}, {"AutoSelectVTS", 1},
             {"RemoveAssets", 1}, {"NoCopy", 1}, {"CopyFiles", 0}, {"Minimize_Compile", 1},
             {"Soft", 0}, {"BeSweet", 1}, {"UseHC", 1}}) {
        EXPECT_EQ(SavedNumber(name), number) << name;
    }
    EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, kAuthoringKey, "Active"), "2.6");

    status = RunProgram({"marks " + FileIn("again"), "close"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Checked(ReadMarks("again"), watched),
              (std::vector<std::string>{"MakeISO", "Increase75", "Bitrate448", "MuxmanFull",
                                        "Scenarist5", "Scn26", "UseDVD", "AutoSelectVTS",
                                        "RemoveAssets", "NoCopy", "ScenaristCOM", "AudioBesweet",
                                        "UseHC", "Profile1", "matricies3", "Option2",
                                        "HighlightCheck"}));
}

// The options window in the real program: a store with a value for every saved option, one
// list position out of range, and an interface language the menu does not have.
TEST_F(ProgramRunTest, TheOptionsWindowShowsTheStoreAndItsClosedListsAreSavedAtTheEnd) {
    for (const SavedSetting& row : SavedSettingsTable()) {
        if (row.root != HKEY_CURRENT_USER) {
            continue;
        }
        if (std::holds_alternative<std::string Settings_Properties::*>(row.field)) {
            savestring(row.root, row.key, row.valueName, "");
        } else {
            SaveDword(row.root, row.key, row.valueName, 1);
        }
    }
    for (const auto& [name, number] : std::vector<std::pair<std::string, std::int32_t>>{
             {"Save_Settings", 2}, {"LOG_File", 1}, {"GUI", 12}, {"AC3Threshold", 99}}) {
        SaveDword(HKEY_CURRENT_USER, kSettingsKey, name, number);
    }
    int status = RunProgram({"lists " + FileIn("lists"), "click ShowEncoder",
                             "choose Encoder Combo5 9300", "choose GOP Combo1 1",
                             "choose Default Combo1 500", "closeoptions", "close"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    auto shown = [&](const std::string& file) {
        std::map<std::string, std::string> lists;
        std::vector<std::string> lines = ReadLines(dir / file);
        EXPECT_TRUE(!lines.empty() && lines.back() == "end") << file << " was not written";
        for (const std::string& line : lines) {
            const std::size_t blank = line.find(' ');
            if (blank != std::string::npos) {
                lists[line.substr(0, blank)] = line.substr(blank + 1);
            }
        }
        return lists;
    };
    std::map<std::string, std::string> lists = shown("lists");
    EXPECT_EQ(lists["Encoder/Combo5"], "550");
    EXPECT_EQ(lists["GOP/Combo1"], "2");
    EXPECT_EQ(lists["Default/Combo1"], "10");
    EXPECT_EQ(lists["AC3Correction/Combo1"], "40") << "the default for a position outside";
    const std::string log = ReadFile(dir / "home" / "Velundra.LOG");
    const std::string clamped = "Stored AC3Threshold position 99 is outside its list";
    ASSERT_NE(log.find(clamped), std::string::npos) << log;
    EXPECT_EQ(log.find(clamped, log.find(clamped) + 1), std::string::npos) << "logged once";

    for (const auto& [name, number] : std::vector<std::pair<std::string, std::int32_t>>{
             {"CCEBitrateIndex", 176}, {"M", 0}, {"Threshold", 50}, {"AC3Threshold", 3},
             {"Q_Factor", 1}, {"N", 1}, {"ReWriteSSTindex", 1}, {"SingleSST", 1},
             {"Matricies", 1}, {"DOCCEMethod", 1}, {"Save_Settings", 2}}) {
        EXPECT_EQ(SavedNumber(name), number) << name;
    }

    status = RunProgram({"lists " + FileIn("again"), "close"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    lists = shown("again");
    EXPECT_EQ(lists["Encoder/Combo5"], "9300");
    EXPECT_EQ(lists["GOP/Combo1"], "1");
    EXPECT_EQ(lists["Default/Combo1"], "500");
    EXPECT_EQ(lists["AC3Correction/Combo1"], "40");
    EXPECT_EQ(lists["Default/Combo3"], "2");
}

TEST_F(ProgramRunTest, AnAutomatedStartRunsItsChecksAndLeavesTheSavedMinimiseOption) {
    // Saved before: minimise to the tray on, settings kept.
    SaveDword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings", 2);
    SaveDword(HKEY_CURRENT_USER, kSettingsKey, "RunAppMinimized", 1);
    // Nothing closes it: the job is started and refused by one of its checks, and the program
    // ends by itself then, for the front end waiting on it, and says so in its exit status.
    int status = RunProgram({}, {"/DRIV=\"" + FileIn("nodisc") + "\"", "/THRE=1", "/STAR"});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "refused";
    // Nobody is at the window: no box opens, and the main log says what each would have.
    EXPECT_EQ(ReadFile(dir / "boxes"), "");
    std::string log = ReadFile(dir / "home" / "Velundra.LOG");
    // The load's own question first (no authoring program here: assets only), answered as
    // nobody answering would, then the demuxer check of the job's start.
    const std::size_t question = log.find("answered No: nobody is there to answer it");
    const std::size_t demuxer = log.find("Unable to locate DVD Decrypter");
    ASSERT_NE(question, std::string::npos) << log;
    ASSERT_NE(demuxer, std::string::npos) << log;
    EXPECT_LT(question, demuxer);
    EXPECT_EQ(SavedNumber("RunAppMinimized"), 1);

    // A malformed switch is named, no job starts, and the program ends at once by itself
    // (the script's close never comes); its end says so too.
    fs::remove(dir / "home" / "Velundra.LOG");
    status = RunProgram({"close"}, {"/PASS=x", "/STAR"});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4) << "bad switches";
    EXPECT_EQ(ReadFile(dir / "boxes"), "");
    log = ReadFile(dir / "home" / "Velundra.LOG");
    EXPECT_NE(log.find("Automation switch not understood: /PASS=x"), std::string::npos) << log;
}

// The two script editors in the real program: what the user edits and saves there is shown
// again at the next start.
TEST_F(ProgramRunTest, EditedAndSavedScriptsAreShownAtTheNextStart) {
    SaveDword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings", 2);
    int status = RunProgram({"click ShowAvisynthScript", "replace Avisynth Text7 Idct=0 Idct=5",
                             "press Avisynth Save_Script", "click AvisynthConversionEditor",
                             "replace Conversion Text1 LanczosResize(720,480) Spline36Resize(720,480)",
                             "press Conversion Option1", "press Conversion SaveNew", "close"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile(dir / "boxes").find("Options have been altered"), std::string::npos)
        << "the program's end asks nothing of the editors";
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, "software\\Velundra\\AVS", "MpegSwitch"), "Idct=5");

    status = RunProgram({"texts Avisynth " + FileIn("avs"), "texts Conversion " + FileIn("conversion"),
                         "close"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    auto shown = [&](const std::string& file, const std::string& box) {
        const std::vector<std::string> lines = ReadLines(dir / file);
        EXPECT_TRUE(!lines.empty() && lines.back() == "end") << file << " was not written";
        for (const std::string& line : lines) {
            if (line.rfind(box + " ", 0) == 0) {
                return line.substr(box.size() + 1);
            }
        }
        return std::string("(no box)");
    };
    EXPECT_EQ(shown("avs", "Text7"), "Idct=5");
    EXPECT_NE(shown("conversion", "Text1")
                  .find("\\nSpline36Resize(720,480)\\nConvertToYUY2(interlaced=true)\\nChangeFPS(59.94)"
                        "\\nSeparateFields()\\n"),
              std::string::npos)
        << shown("conversion", "Text1");
    EXPECT_NE(shown("conversion", "Text4").find("\\nChangeFPS(25)\\n"), std::string::npos)
        << shown("conversion", "Text4");
}

}  // namespace
}  // namespace velundra::testing

// The main window's load: what the saved settings, the program folder and the command line
// make of the records, the menu marks and the log lines.
#include "ui/main/window_load.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/set_save.h"
#include "platform/tracer.h"
#include "support/processes.h"
#include "support/scripted_folder_picker.h"
#include "ui/main/frame_server_check.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using Items = std::vector<std::string>;

// Adds two helpers to WindowTest's fresh program folder, settings store, fake view and marks: Load
// runs the window load against this fixture's marks, and SavedStart stores a minimal saved
// configuration.
class WindowLoadTest : public WindowTest {
protected:
    // Always passes the version "1.2.3", which the first-start test expects in the caption as
    // "Velundra 1.2.3". The bool is Form_Load's own result, and every test asserts it true except
    // the one where an old frame server must stop the load.
    bool Load(const std::string& commandLine = "") {
        return ui::Form_Load(marks, commandLine, "1.2.3");
    }
    // Stores saving as on, with logging on, as a program that saved its settings leaves it.
    static void SavedStart() {
        Saved("Save_Settings", 2);
        Saved("LOG_File", 1);
    }
};

// With nothing stored, the load fills in the defaults. CheckedItems lists menu-bar items in table
// order with the window's own marks last, which is why Option1 closes the expected list.
TEST_F(WindowLoadTest, AFirstStartShowsTheDefaultsAndSavesThemFromThen) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(CheckedItems(),
              (Items{"Profile0", "matricies0", "ProcessVideo", "Scenarist4", "Scn30",
                     "AutomationShow", "Bitrate224", "AudioLength", "CorrectAC3", "CorrectCRC",
                     "AudioBesweet", "HighlightMultiple", "SaveSettings", "CloseVelund",
                     "EnableLOG", "CopyFiles", "NoAuthor", "DummyPGC", "IncreaseNo",
                     "Option1"}));
    // HighlightMultiple is both in the checked list above and in this disabled list, so a mark can
    // be on while its item is greyed out.
    for (const char* item : {"UseCCE", "UseProcoder", "UseQuenc", "UseRejig", "UseHC",
                             "OpenRebuilder", "HighlightFirst", "HighlightMultiple"}) {
        EXPECT_FALSE(marks.Enabled(item)) << item;
    }
    // Options() is the settings record the load fills, so these checks compare the options against
    // the marks shown above.
    const Settings_Properties& o = Options();
    EXPECT_EQ(o.Default_Save_Settings, 2);
    // The marks that are on have their options on, so the first end saves them as shown.
    EXPECT_EQ(o.Default_Enable_Log, 1);
    EXPECT_EQ(o.Default_Close_Velundra, 1);
    EXPECT_EQ(o.DummyPGC, 1);
    EXPECT_EQ(o.Audio_Bitrate, 224);
    EXPECT_EQ(o.Sce_Compile_Option, 3);
    // This fixture leaves VELUNDRA_LAUNCHER empty, so the recorded version is the constant
    // ui::kOwnScriptReader and not one read from a library.
    EXPECT_EQ(o.Avisynth_Version, ui::kOwnScriptReader);
    EXPECT_EQ(view.texts[platform::ViewText::MainCaption], "Velundra 1.2.3");
    // Neither an authoring application nor Muxman: the scan is offered, and a No (the
    // unanswered box's answer) leaves assets only.
    ASSERT_EQ(view.MessageTexts().size(), 1u);
    // Exactly one box is expected at a first start, and it is the authoring question.
    EXPECT_EQ(view.messages[0].request.title, "Set Authoring");
    // The run record, not the settings record, carries the outcome of that question.
    EXPECT_TRUE(velundra::Run().NoAuthor);
    EXPECT_TRUE(Listed("Scenarist set for authoring"));
    // The load writes to the main log file as well as to the on-screen list.
    EXPECT_NE(MainLogText().find("MainForm Loaded"), std::string::npos);
    EXPECT_NE(MainLogText().find("Load AC3Correction"), std::string::npos);
}

// A stored Save_Settings of 1 makes the load ignore the other stored values. MakeISO is stored as
// 1, yet the option stays 0 and its mark stays off, while Save_Settings itself is read back as 1.
TEST_F(WindowLoadTest, SavingSwitchedOffReadsNothingAndKeepsItOff) {
    Saved("Save_Settings", 1);
    Saved("MakeISO", 1);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Options().Default_Save_Settings, 1);
    EXPECT_FALSE(marks.Checked("SaveSettings"));
    EXPECT_EQ(Options().MakeISO, 0);
    EXPECT_FALSE(marks.Checked("MakeISO"));
}

// Each pair maps a stored value to the item that shows it, and several names differ (PadVobs shows
// as AudioLength, DeleteRegistryKey as SoftError). The whole table is stored with one value, and
// every mark must follow it.
TEST_F(WindowLoadTest, EverySwitchOfTheMenuShowsWhatWasSaved) {
    // Registry value and the item that shows it.
    const std::vector<std::pair<std::string, std::string>> switches = {
        {"Equalize", "Equalize"},
        {"RemoveLink", "RemoveLink"},
        {"RemoveButton", "RemoveButton"},
        {"ScenaidMode", "ScenaidMode"},
        {"RemoveAssets", "RemoveAssets"},
        {"RemoveAssetsVMG", "RemoveAssetsVMG"},
        {"AutoSelectVMG", "AutoSelectVMG"},
        {"AutoSelectVTS", "AutoSelectVTS"},
        {"MakeISO", "MakeISO"},
        {"DGDecode", "DGDecode"},
        {"Convert", "FormatConvert"},
        {"AutoSelectConversion", "AutoSelectConversion"},
        {"CorrectCRC", "CorrectCRC"},
        {"PadVobs", "AudioLength"},
        {"DeleteRegistryKey", "SoftError"},
        {"Minimize_Import", "ScenaristMIN"},
        {"Minimize_Compile", "ScenaristCOM"},
        {"AC3Correction", "CorrectAC3"},
        {"Automate", "AutomationShow"},
        {"Close", "CloseVelund"},
        {"LOG_File", "EnableLOG"},
        {"IntegrateKolmu", "StartKolmu"},
        {"RunAppMinimized", "MinimizeVelund"},
        {"Pause", "PauseVelund"},
        {"Strip", "StripUOP"},
        {"No_ReEncode", "Originals"},
        {"Trellis", "Trellis"},
        {"Extreme", "Extreme"},
        {"UseDVD", "UseDVD"},
        {"KolmuOverRide", "KolmuOverRide"},
        {"ConfirmAR", "ConfirmAR"},
        {"DummyPGC", "DummyPGC"},
        {"ExamineHighlights", "HighlightCheck"},
        {"ProcessAssets", "ProcessVideo"},
        {"DeleteTemp", "DeleteTemporary"},
        {"HCOriginal", "HCOriginal"},
        {"PreviewVOBS", "StripVOBS"},
    };
    // The first pass stores all switches as 1 and the second as 0. The store is not emptied
    // between passes, but the second pass rewrites every switch and Save_Settings, so nothing from
    // the first pass survives unread.
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        // SetUp resets the records and the log but never the marks, so each pass also starts from
        // a fresh MenuMarks.
        SetUp();
        marks = ui::MenuMarks();
        Saved("Save_Settings", 2);
        for (const auto& [value, item] : switches) {
            Saved(value, stored);
        }
        ASSERT_TRUE(Load());
        for (const auto& [value, item] : switches) {
            EXPECT_EQ(marks.Checked(item), stored == 1) << item;
        }
        // SaveSettings stays checked in both passes because Save_Settings is stored as 2 each
        // time.
        EXPECT_TRUE(marks.Checked("SaveSettings"));
        // The original matrices leave the matrix menu nothing to choose.
        EXPECT_EQ(marks.Enabled("HCMatrixMenu"), stored == 0);
    }
}

// A family is a group of items where one member shows a stored number. The cases cover values
// inside the family, values outside it, and values that were never stored, and some cases add
// checks on the options or the log.
TEST_F(WindowLoadTest, FamiliesShowTheirSavedMemberAndValuesOutsideThemAreHandled) {
    // checked is compared in family order, so the test catches both a wrong member and a second
    // checked member. more is optional.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::int32_t>> stored;
        Items family;
        Items checked;  // the members checked afterwards
        std::function<void()> more;
    };
    // The stored Contrast value indexes this list from IncreaseNo at 0. So 3 checks Increase35,
    // while 7 and -1 fall outside it and check nothing.
    const Items brightness = {"IncreaseNo", "Increase15", "Increase25", "Increase35",
                              "Increase50", "Increase75", "IncreaseMax"};
    // AC3Bitrate is matched by kbit/s. 448 checks Bitrate448. 0 falls back to Bitrate224 and an
    // option of 224. 200 is in no item, so nothing is checked and the option becomes 0.
    const Items rates = {"Bitrate128", "Bitrate160", "Bitrate192", "Bitrate224",
                         "Bitrate256", "Bitrate320", "Bitrate384", "Bitrate448"};
    const Items muxman = {"MuxmanFull", "MuxmanMultiple"};
    // When both Reverse and NoCopy are stored, only Reverse is shown. A stored SourceCopy shows as
    // RebuilderEnable, and no stored mode shows CopyFiles.
    const Items copy = {"CopyFiles", "Reverse", "RebuilderEnable", "NoCopy"};
    // A GUI value outside GUIs0 to GUIs7, such as 9, falls back to GUIs0. It also resets the
    // option to 0 and logs the stored number.
    const Items languages = {"GUIs0", "GUIs1", "GUIs2", "GUIs3", "GUIs4", "GUIs5", "GUIs6", "GUIs7"};
    const Items profiles = {"Profile0", "Profile1", "Profile2"};
    const Items modes = {"Scenarist1", "Scenarist2", "Scenarist3", "Scenarist4", "Scenarist5"};
    const Items highlights = {"HighlightFirst", "HighlightMultiple"};
    // The last cases check options only, with an empty family. A stored DOCCEMethod of 3 reads
    // back as 2, and a CCEPassesIndex of 70000 reads back as 0.
    const std::vector<Case> cases = {
        {"one script for the disc", {{"SingleMXP", 1}}, muxman, {"MuxmanFull"}, {}},
        {"an unknown script mode", {{"SingleMXP", 2}}, muxman, {"MuxmanMultiple"}, {}},
        {"brightness 35%", {{"Contrast", 3}}, brightness, {"Increase35"}, {}},
        {"brightness 7", {{"Contrast", 7}}, brightness, {}, {}},
        {"brightness -1", {{"Contrast", -1}}, brightness, {}, {}},
        {"448 kbit/s", {{"AC3Bitrate", 448}}, rates, {"Bitrate448"},
         [] { EXPECT_EQ(Options().Audio_Bitrate, 448); }},
        {"no rate chosen yet", {{"AC3Bitrate", 0}}, rates, {"Bitrate224"},
         [] { EXPECT_EQ(Options().Audio_Bitrate, 224); }},
        {"a rate outside the list", {{"AC3Bitrate", 200}}, rates, {},
         [] { EXPECT_EQ(Options().Audio_Bitrate, 0); }},
        {"two copy modes saved", {{"Reverse", 1}, {"NoCopy", 1}}, copy, {"Reverse"}, {}},
        {"copy everything", {{"SourceCopy", 1}}, copy, {"RebuilderEnable"}, {}},
        {"no copy mode saved", {}, copy, {"CopyFiles"}, {}},
        {"French", {{"GUI", 1}}, languages, {"GUIs1"}, {}},
        {"a language the menu does not have", {{"GUI", 9}}, languages, {"GUIs0"},
         [this] {
             // The capture of this is needed here because MainLogText is a member, unlike
             // Options().
             EXPECT_EQ(Options().GUI, 0);
             EXPECT_NE(MainLogText().find("Stored interface language 9"), std::string::npos);
         }},
        {"the best profile", {{"HCProfile", 2}}, profiles, {"Profile2"}, {}},
        {"a profile the menu does not have", {{"HCProfile", 5}}, profiles, {"Profile0"},
         [this] {
             EXPECT_EQ(Options().HCProfile, 0);
             EXPECT_NE(MainLogText().find("Stored HC profile 5"), std::string::npos);
         }},
        {"a Scenarist mode", {{"Compile_Option", 1}}, modes, {"Scenarist2"}, {}},
        {"a Scenarist mode outside the menu", {{"Compile_Option", 7}}, modes, {}, {}},
        {"no highlight strategy", {}, highlights, {"HighlightMultiple"},
         [] { EXPECT_EQ(Options().HighlightsAll, 1); }},
        {"both highlight strategies", {{"FirstHighlight", 1}, {"AllHighlights", 1}},
         highlights, {"HighlightFirst", "HighlightMultiple"}, {}},
        {"the output under My Documents", {{"Output_Destination", 1}}, {"Option1", "Option2"},
         {"Option2"}, {}},
        {"RoBa, no longer a method", {{"DOCCEMethod", 3}}, {}, {},
         [] { EXPECT_EQ(Options().CCE_Method, 2); }},
        {"one-pass VBR", {{"DOCCEMethod", 1}}, {}, {},
         [] { EXPECT_EQ(Options().CCE_Method, 1); }},
        {"a number too big for its field", {{"CCEPassesIndex", 70000}}, {}, {},
         [] { EXPECT_EQ(Options().CCE_Passes_Index, 0); }},
        {"the AC3 threshold, read with the menus", {{"AC3Threshold", 4}}, {}, {},
         [] { EXPECT_EQ(Options().Audio_AC3_Encode_Threshold_Index, 4); }},
    };
    // Every case starts over: the records, a fresh set of marks, SavedStart, and then that case's
    // own values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        marks = ui::MenuMarks();
        SavedStart();
        for (const auto& [value, number] : c.stored) {
            Saved(value, number);
        }
        ASSERT_TRUE(Load());
        // The family's members are gathered in family order, so the comparison is order-sensitive.
        Items checked;
        for (const std::string& item : c.family) {
            if (marks.Checked(item)) {
                checked.push_back(item);
            }
        }
        EXPECT_EQ(checked, c.checked);
        // Cases written with {} leave more as an empty std::function, and calling one would throw.
        if (c.more) {
            c.more();
        }
        // TearDown flushes pending settings writes before the settings folder is removed, so the
        // next case reads an empty store.
        TearDown();
        fs::remove_all(config());
    }
}

// The custom slot matricies10 is enabled only when both Intra.mtx and NonIntra.mtx are in the
// program folder. With only Intra.mtx, a stored 10 falls back to matricies0 and a field of 0. A
// stored 12 checks no item but keeps the field at 12.
TEST_F(WindowLoadTest, TheCustomMatrixNeedsBothMatrixFiles) {
    struct Case {
        Items files;
        std::int32_t stored;
        const char* checked;  // nullptr: none
        std::int16_t field;
    } cases[] = {
        {{"Intra.mtx"}, 10, "matricies0", 0},
        {{"Intra.mtx", "NonIntra.mtx"}, 10, "matricies10", 10},
        {{}, 4, "matricies4", 4},
        {{}, 12, nullptr, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetUp();
        marks = ui::MenuMarks();
        // The program folder is emptied and remade so that matrix files from an earlier case do
        // not count.
        fs::remove_all(home());
        fs::create_directories(home());
        for (const std::string& file : c.files) {
            Touch(file);
        }
        SavedStart();
        Saved("HCMatrix", c.stored);
        ASSERT_TRUE(Load());
        EXPECT_EQ(marks.Enabled("matricies10"), c.files.size() == 2);
        Items checked;
        // The scan covers matricies0 through matricies10 inclusive, so only one member or none may
        // be checked.
        for (int i = 0; i <= 10; ++i) {
            if (marks.Checked(ui::Indexed("matricies", i))) {
                checked.push_back(ui::Indexed("matricies", i));
            }
        }
        EXPECT_EQ(checked, c.checked != nullptr ? Items{c.checked} : Items{});
        EXPECT_EQ(Options().HCMatrix, c.field);
        TearDown();
    }
}

// QuEnc and HC have programs and their use flags, so both are checked. CCE's path points into a
// folder that does not exist, so its item is disabled and unchecked while UseCCE stays 1.
// Procoder's program exists but it has no use flag, so its item is enabled and unchecked. Rejig
// has no stored path and stays disabled.
TEST_F(WindowLoadTest, EncoderItemsFollowTheProgramsThatAreThere) {
    SavedStart();
    Saved("QuEncPath", Touch("QuEnc.exe").string());
    Saved("HCPath", Touch("HCenc.exe").string());
    Saved("UseQuenc", 1);
    Saved("UseHC", 1);
    Saved("UseCCE", 1);
    Saved("CCEPath", (home() / "gone" / "cct2.exe").string());
    Saved("ProcoderPath", Touch("EclPro.exe").string());
    ASSERT_TRUE(Load());
    EXPECT_TRUE(marks.Checked("UseQuenc") && marks.Checked("UseHC"));
    EXPECT_TRUE(marks.Enabled("UseProcoder"));
    EXPECT_FALSE(marks.Checked("UseProcoder"));
    EXPECT_FALSE(marks.Enabled("UseCCE") || marks.Checked("UseCCE"));
    EXPECT_EQ(Options().UseCCE, 1) << "a missing program leaves the choice as it was";
    EXPECT_FALSE(marks.Enabled("UseRejig"));
    // ListLines strips the time prefix from each on-screen line, so exact text can be found.
    const Items lines = ListLines();
    const auto quenc = std::find(lines.begin(), lines.end(), "Quenc is the default encoder");
    const auto hc = std::find(lines.begin(), lines.end(), "HC is the default encoder");
    ASSERT_NE(quenc, lines.end());
    ASSERT_NE(hc, lines.end());
    // Both iterators point into the same vector, so comparing them proves the Quenc line comes
    // before the HC line.
    EXPECT_LT(quenc, hc);
    EXPECT_FALSE(Listed("Cinema Craft Encoder is the default encoder"));
}

// Soft is stored as 1 and BeSweet as 0. Without the SoftEncode program, the load falls back to
// BeSweet and sets Audio_Besweet to 1. Without the ReBuilder program, a stored EnableReBuilder of
// 1 reads as 0 and its items are disabled.
TEST_F(WindowLoadTest, SoftEncodeAndReBuilderItemsNeedTheirPrograms) {
    struct Case {
        bool softEncodeThere, rebuilderThere;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.softEncodeThere);
        SetUp();
        marks = ui::MenuMarks();
        SavedStart();
        Saved("Soft", 1);
        Saved("BeSweet", 0);
        Saved("EnableReBuilder", 1);
        if (c.softEncodeThere) {
            Saved("SoftEncode", Touch("Sftencdd.exe").string());
        }
        if (c.rebuilderThere) {
            Saved("ReBuilderPath", Touch("DVD-RB.exe").string());
        }
        ASSERT_TRUE(Load());
        EXPECT_EQ(marks.Checked("AudioSoft"), c.softEncodeThere);
        EXPECT_EQ(marks.Checked("AudioBesweet"), !c.softEncodeThere);
        EXPECT_EQ(Options().Audio_Besweet, c.softEncodeThere ? 0 : 1);
        EXPECT_EQ(marks.Enabled("SoftStability"), c.softEncodeThere);
        EXPECT_EQ(Listed("SoftEncode available"), c.softEncodeThere);
        EXPECT_EQ(marks.Checked("OpenRebuilder"), c.rebuilderThere);
        EXPECT_EQ(marks.Enabled("OpenRebuilder"), c.rebuilderThere);
        EXPECT_EQ(marks.Enabled("RebuilderEnable"), c.rebuilderThere);
        EXPECT_EQ(Options().EnableReBuilder, c.rebuilderThere ? 1 : 0);
        // Both the store and the program folder are cleared, so one case's stored paths and
        // created executables cannot satisfy the next case.
        TearDown();
        fs::remove_all(config());
        fs::remove_all(home());
        fs::create_directories(home());
    }
}

// A stored Muxman of 1 holds only when MUXMAN.EXE is in the program folder. Without it, the option
// drops to 0, an error box appears and Scenarist is listed. With it, AuthorMenu is disabled and
// the authoring question is not asked.
TEST_F(WindowLoadTest, SavedMuxmanHoldsOnlyWithItsProgram) {
    for (bool there : {false, true}) {
        SCOPED_TRACE(there);
        SetUp();
        marks = ui::MenuMarks();
        // SetUp does not touch the fake view, so the first pass's boxes and lines are cleared here
        // before the second pass counts them.
        view.messages.clear();
        view.logLines.clear();
        SavedStart();
        Saved("Muxman", 1);
        if (there) {
            Touch("MUXMAN.EXE");
        }
        ASSERT_TRUE(Load());
        EXPECT_EQ(marks.Checked("Muxman"), there);
        EXPECT_EQ(Options().Muxman, there ? 1 : 0);
        EXPECT_EQ(marks.Enabled("AuthorMenu"), !there);
        EXPECT_EQ(Listed("Muxman set for authoring"), there);
        EXPECT_EQ(Listed("Scenarist set for authoring"), !there);
        if (there) {
            EXPECT_TRUE(view.messages.empty()) << "Muxman settles the authoring tool";
        } else {
            ASSERT_FALSE(view.messages.empty());
            EXPECT_EQ(view.messages[0].request.text, "Muxman does not exist in install folder");
            EXPECT_EQ(view.messages[0].request.title, "Muxman Error");
        }
        TearDown();
        fs::remove_all(config());
        fs::remove_all(home());
        fs::create_directories(home());
    }
}

// Encode_Setting holds an encoder preset. REJIG makes the load ask for the executable once, and
// only a picked file named ReJiG.exe sets UseRejig and RejigPath. CCE sets UseCCE. The match is
// case-sensitive, so "cce" changes nothing and asks nothing.
TEST_F(WindowLoadTest, AnOlderLayoutsEncoderPresetIsCarriedOut) {
    struct Case {
        const char* preset;
        std::string picked;
        bool rejig, cce;
    };
    // This file is created once before the loop, and the program folder is never cleared inside
    // it, so the path stays valid for every case.
    const std::string rejig = Touch("Tools/ReJiG.exe").string();
    const std::vector<Case> cases = {
        {"REJIG", rejig, true, false},
        {"REJIG", Touch("Tools/other.exe").string(), false, false},
        {"REJIG", "", false, false},
        {"CCE", "", false, true},
        {"cce", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + c.picked);
        SetUp();
        marks = ui::MenuMarks();
        SavedStart();
        Saved("Encode_Setting", std::string(c.preset));
        // The picker answers with c.picked and records each request it receives. It must be alive
        // for the whole Load call.
        ScriptedFolderPicker picker(c.picked);
        ASSERT_TRUE(Load());
        EXPECT_EQ(marks.Checked("UseRejig"), c.rejig);
        EXPECT_EQ(Options().RejigPath, c.rejig ? rejig : "");
        EXPECT_EQ(marks.Checked("UseCCE"), c.cce);
        EXPECT_EQ(Options().UseCCE, c.cce ? 1 : 0);
        // Only the REJIG preset may open the picker, and it opens it exactly once.
        EXPECT_EQ(picker.requests.size(), std::string(c.preset) == "REJIG" ? 1u : 0u);
        if (!picker.requests.empty()) {
            EXPECT_EQ(picker.requests[0].title, "Select the Rejig Executable");
            EXPECT_TRUE(picker.requests[0].includeFiles);
        }
        TearDown();
        fs::remove_all(config());
    }
}

// Load= sets TempDrive and LoadOnly, with or without quotes. A quoted path may hold a space, and a
// Folder= after it is then ignored. Folder= takes the rest of the line, spaces included, and sets
// FolderOnly and FolderString. A lowercase load= and the slash switches are left untouched in
// ui::CommandLineText.
TEST_F(WindowLoadTest, TheDesktopsCommandLineFormsChooseTheSource) {
    struct Case {
        std::string commandLine;
        std::string drive;
        bool loadOnly;
        std::string folder;
        bool folderString;
        std::string left;  // for the automation switches
    } cases[] = {
        {"Load=\"/media/cdrom\"", "/media/cdrom", true, "", false, ""},
        {"Load=/media/cdrom", "/media/cdrom", true, "", false, ""},
        {"Load=\"/media/cd rom\" Folder=/x", "/media/cd rom", true, "", false, ""},
        {"Folder=/home/me/My Disc/VIDEO_TS", "", false, "/home/me/My Disc/VIDEO_TS", true, ""},
        {"load=/media/cdrom", "", false, "", false, "load=/media/cdrom"},
        {"/PAUS/CCEV", "", false, "", false, "/PAUS/CCEV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        SetUp();
        marks = ui::MenuMarks();
        ASSERT_TRUE(Load(c.commandLine));
        EXPECT_EQ(velundra::Run().TempDrive, c.drive);
        EXPECT_EQ(velundra::Run().LoadOnly, c.loadOnly);
        EXPECT_EQ(velundra::Run().FolderOnly, c.folder);
        EXPECT_EQ(velundra::Run().FolderString, c.folderString);
        EXPECT_EQ(ui::CommandLineText, c.left);
        TearDown();
    }
}

// Every option the load shows is changed by a click, saved by SetSave, and then reloaded. The
// checked items after the second load must match the ones just before the save.
TEST_F(WindowLoadTest, WhatTheMenusChangeIsSavedAndShownAtTheNextStart) {
    // Every item the load marks from the saved options, clicked away from what a first start
    // shows: after the save, the next start must show the menus as they were left.
    SavedStart();
    // Scenarist 3.0 is registered as the active application, so the load asks no authoring
    // question. The Muxman and SoftEncode programs exist so that MuxmanFull and AudioSoft can be
    // clicked.
    Authoring("2.6", "C:\\Scenarist\\Scenarist.exe");
    Authoring("3.0", "C:\\Scenarist\\Scenarist.exe");
    Authoring("Active", "3.0");
    Touch("Muxman.exe");
    Touch("Sftencdd.exe");
    Saved("SoftEncode", (home() / "Sftencdd.exe").string());
    ASSERT_TRUE(Load());
    // The run-only items (no script, no authoring) and saving itself stay out.
    const Items clicked = {
        "Trellis", "Extreme", "ConfirmAR", "ProcessVideo", "FormatConvert",
        "Originals", "DGDecode", "AutoSelectConversion", "Equalize", "Increase50",
        "StripVOBS", "Bitrate384", "AudioSoft", "CorrectCRC", "AudioLength", "CorrectAC3",
        "SoftError", "ScenaristMIN", "ScenaristCOM", "Scenarist2", "Scn26", "MuxmanFull",
        "RemoveLink", "RemoveButton", "ScenaidMode", "RemoveAssets", "RemoveAssetsVMG",
        "AutoSelectVMG", "AutoSelectVTS", "MakeISO", "UseDVD", "KolmuOverRide", "StripUOP",
        "DummyPGC", "HighlightCheck", "HighlightFirst", "DeleteTemporary", "AutomationShow",
        "CloseVelund", "EnableLOG", "MinimizeVelund", "PauseVelund", "NoCopy"};
    // Each click must flip its mark. A click that left the mark unchanged would carry nothing
    // across the save, so the round trip would prove nothing for that item.
    for (const std::string& item : clicked) {
        const bool was = marks.Checked(item);
        if (item == "ScenaidMode") {
            view.answers = {platform::MessageAnswer::Yes};  // it asks first
        }
        ASSERT_TRUE(ui::ClickMenuItem(marks, item)) << item;
        EXPECT_NE(marks.Checked(item), was) << item << " left as it was: nothing to carry over";
    }
    // The output location is a window mark and not a menu item, so the mark and its option are set
    // directly here instead of through ClickMenuItem.
    marks.SetChecked("Option2", true);
    marks.SetChecked("Option1", false);
    Options().Default_OutputDestination = 1;
    const Items left = CheckedItems();
    ASSERT_TRUE(SetSave());

    // TearDown flushes the saved settings, and the settings folder is kept this time. After SetUp
    // and a fresh set of marks, the second load reads what SetSave wrote.
    TearDown();
    SetUp();
    marks = ui::MenuMarks();
    ASSERT_TRUE(Load());
    EXPECT_EQ(CheckedItems(), left);
}

// Lines left in Velundra.LOG by an earlier start must be gone after the load, so the load starts
// the file over instead of appending to it.
TEST_F(WindowLoadTest, EveryStartBeginsANewMainLog) {
    std::ofstream(home() / "Velundra.LOG") << "the last start's lines\n";
    ASSERT_TRUE(Load());
    EXPECT_EQ(MainLogText().find("the last start's lines"), std::string::npos);
}

// A non-empty VELUNDRA_LAUNCHER and a STANDIN_REGISTRY file inside the test folder make the load
// look for the frame server. Library is the path in the wine prefix where a copied avisynth.dll is
// placed.
class FrameServerLoadTest : public WindowLoadTest {
protected:
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv wineRegistry{"STANDIN_REGISTRY", (dir / "wine.reg").string()};
    fs::path Library() const { return prefix() / "drive_c" / "windows" / "system32" / "avisynth.dll"; }
};

TEST_F(FrameServerLoadTest, ACurrentFrameServerIsReportedAndItsVersionKept) {
    const fs::path library = PeFixture("frameserver2580.exe");
    // When the fixture script could not build the executables, PeFixture returns an empty path and
    // the test is skipped.
    if (library.empty()) {
        GTEST_SKIP() << "no PE fixtures";
    }
    fs::create_directories(Library().parent_path());
    fs::copy_file(library, Library());
    ASSERT_TRUE(Load());
    EXPECT_EQ(Options().Avisynth_Version, "2.5.8.0");
    EXPECT_TRUE(Listed("Avisynth version 2.5.8.0 detected"));
    EXPECT_TRUE(Listed("Current Selected Scenarist Version = "));
    EXPECT_NE(MainLogText().find("avisynth= 2.5.8.0"), std::string::npos);
    EXPECT_FALSE(marks.Checked("Originals"));
}

// With no library present, the load lists the warning, sets No_ReEncode to 1 and checks Originals.
// It still returns true but never lists the Scenarist version line.
TEST_F(FrameServerLoadTest, WithoutAFrameServerVideoIsAuthoredAsItIs) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Listed("WARNING!! Avisynth not detected - VIDEO ENCODING DISABLED - AUTHOR "
                       "USING ORIGINAL ASSETS ENABLED"));
    EXPECT_FALSE(Listed("Current Selected Scenarist Version = "));
    EXPECT_EQ(Options().No_ReEncode, 1);
    EXPECT_TRUE(marks.Checked("Originals"));
    EXPECT_NE(MainLogText().find("avisynth not installed"), std::string::npos);
}

// A library from an older version makes the load return false after a critical box, and the log
// never records "MainForm Loaded". The box's text keeps its \r\n line break.
TEST_F(FrameServerLoadTest, AnOldFrameServerEndsTheProgramBeforeTheWindowShows) {
    const fs::path library = PeFixture("frameserver2050.exe");
    if (library.empty()) {
        GTEST_SKIP() << "no PE fixtures";
    }
    fs::create_directories(Library().parent_path());
    fs::copy_file(library, Library());
    EXPECT_FALSE(Load());
    ASSERT_FALSE(view.messages.empty());
    const platform::MessageRequest& box = view.messages.back().request;
    EXPECT_EQ(box.text, "UNSUPPORTED VERSION OF AVISYNTH\r\nInstall Avisynth 2.5+ and restart");
    EXPECT_EQ(box.icon, platform::MessageIcon::Critical);
    EXPECT_EQ(MainLogText().find("MainForm Loaded"), std::string::npos);
}

}  // namespace
}  // namespace velundra::testing

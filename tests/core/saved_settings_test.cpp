/*
 * Tests how the program's options are saved to its registry-style store and read back. A table
 * pairs each saved value name with the Settings_Properties member behind it. Helpers visit each
 * member pointer to fill every field with a distinct value, predict its stored form and compare
 * two records. Each test saves with SaveEverySetting or SetSave, then inspects the result through
 * a fresh RegistryStore on the settings folder, or by reading into a new record. SetUp gives
 * AppSettings one record and TearDown clears it, so every test works on item 1.
 */
#include "core/saved_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "core/log.h"
#include "core/set_save.h"
#include "platform/registry_store.h"
#include "support/fake_view.h"
#include "support/processes.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using platform::RegValue;
using testing::ReadFile;
using testing::TempDir;
using S = Settings_Properties;

// The saved options as the settings layout has them, written in this order: value name and
// the field behind it. Row 8 is always written empty; "Active" lives under the local
// machine's authoring key.
struct Expected {
    // The value's name under kSettings in the current user's store; only "Active" is looked for
    // elsewhere.
    const char* name;
    // A std::variant of member pointers: every helper dispatches on it with std::visit, and the
    // member's type (int16_t, bool, or else a string) decides how the field is filled, stored and
    // compared.
    SettingField field;
};
// The order is checked, not just the names: SaveWritesEveryOptionUnderItsNameInOrder compares the
// store's value names to these rows in sequence. A row must therefore sit at its layout position.
// The table holds 121 rows, so 120 of them, all but "Active", land under kSettings, which is the
// count SetSaveWithSavingOnWritesEverything expects.
const Expected kExpected[] = {
    {"CCEPassesIndex", &S::CCE_Passes_Index},
    {"DOCCEMethod", &S::CCE_Method},
    {"CCEBitrateIndex", &S::CCE_Average_Bitrate_Index},
    {"Q_Factor", &S::CCE_Q_Factor_Index},
    {"Field", &S::Field_Index},
    {"Rejig", &S::Rejig_Index},
    {"Compliant", &S::Compliant},
    {"Encode_Setting", &S::Encode_Setting},
    {"EncodeStills", &S::EncodeStills},
    {"ECLAssets", &S::ECL_Index},
    {"ProcessAssets", &S::ProcessAssets},
    {"GUI", &S::GUI},
    {"HCOriginal", &S::HCOriginal},
    {"CCEPath", &S::CCEPath},
    {"ProcoderPath", &S::ProcoderPath},
    {"QuEncPath", &S::QuencPath},
    {"RejigPath", &S::RejigPath},
    {"UseCCE", &S::UseCCE},
    {"UseProcoder", &S::UseProcoder},
    {"UseQuenc", &S::UseQuenc},
    {"UseRejig", &S::UseRejig},
    {"Extreme", &S::Extreme},
    {"Trellis", &S::Trellis},
    {"Procoder_CQ", &S::Procoder_Index},
    {"ConfirmAR", &S::ConfirmAR},
    {"DeleteTemp", &S::DeleteTempFiles},
    {"HCPath", &S::HCPath},
    {"UseHC", &S::UseHC},
    {"HCProfile", &S::HCProfile},
    {"HCMatrix", &S::HCMatrix},
    {"PixelThreshold", &S::PixelThreshold},
    {"ShowCommands", &S::ShowCommands},
    {"ShowLinks", &S::ShowLinks},
    {"SupportAddress", &S::SupportAddress},
    {"N", &S::N_Index},
    {"M", &S::M_Index},
    {"Sequence", &S::Sequence_Index},
    {"Restrict_I_Frame", &S::Restrict_I_Frame},
    {"Close_GOPs", &S::Close_Gops},
    {"AutoGopSize", &S::AutoGopSize},
    {"Matricies", &S::CCE_Matrix},
    {"Quality_Setting", &S::CCE_Quality_Setting},
    {"Scanning", &S::Scanning_Index},
    {"Intra", &S::Intra_Index},
    {"Templates", &S::Templates},
    {"FrameType_Setting", &S::FrameType_Index},
    {"Minimize_Compile", &S::Sce_Minimize_Compile},
    {"Minimize_Import", &S::Sce_Minimize_Script_Import},
    {"Compile_Option", &S::Sce_Compile_Option},
    {"Active", &S::ScenaristVersion},
    {"Automate", &S::Automate},
    {"Muxman", &S::Muxman},
    {"SingleMXP", &S::SingleMXP},
    {"RemovePGCCommands", &S::RemovePGCCommands},
    {"RemoveLink", &S::RemoveLink},
    {"RemoveButton", &S::RemoveButton},
    {"ScenaidMode", &S::ScenaidMode},
    {"RemoveAssets", &S::RemoveAssets},
    {"RemoveAssetsVMG", &S::RemoveAssetsVMG},
    {"AutoSelectVMG", &S::AutoSelectVMG},
    {"AutoSelectVTS", &S::AutoSelectVTS},
    {"MakeISO", &S::MakeISO},
    {"DGDecode", &S::DGDecode},
    {"AllHighlights", &S::HighlightsAll},
    {"FirstHighlight", &S::HighlightsFirst},
    {"ExamineHighlights", &S::ExamineHighlights},
    {"AC3Correction", &S::Audio_Correct_AC3_Delay},
    {"PadVobs", &S::Audio_Pad},
    {"SoftEncode", &S::Audio_SoftEncode_Path},
    {"Soft", &S::Audio_SoftEncode},
    {"BeSweet", &S::Audio_Besweet},
    {"AC3Bitrate", &S::Audio_Bitrate_Index},
    {"DeleteRegistryKey", &S::Audio_DeleteRegistryKey},
    {"CorrectCRC", &S::Audio_CorrectCRC},
    {"Strip", &S::Strip_UOP},
    {"RunAppMinimized", &S::Default_Minimize_Velundra},
    {"Close", &S::Default_Close_Velundra},
    {"IntegrateKolmu", &S::Default_Kolmu},
    {"LOG_File", &S::Default_Enable_Log},
    {"Save_Settings", &S::Default_Save_Settings},
    {"Pause", &S::Default_Pause},
    {"Threshold", &S::Default_Threshold_index},
    {"Language", &S::Default_Language_Index},
    {"VobCell_Threshold", &S::Default_Encode_Threshold},
    {"Output_Destination", &S::Default_OutputDestination},
    {"ReWriteSST", &S::Default_RewriteSST},
    {"ReWriteSSTindex", &S::Default_SST_index},
    {"SingleSST", &S::Default_SSTSingleThreshold},
    {"EnableReBuilder", &S::EnableReBuilder},
    {"ReBuilderPath", &S::RebuilderPath},
    {"PreviewVOBS", &S::PreviewVOBS},
    {"Contrast", &S::HighContrast},
    {"Equalize", &S::Equalize},
    {"CopyFiles", &S::CopyFiles},
    {"Reverse", &S::Reverse},
    {"SourceCopy", &S::SourceCopy},
    {"NoCopy", &S::NoCopy},
    {"UseDVD", &S::UseDVD},
    {"KolmuOverRide", &S::KolmuOverRide},
    {"DummyPGC", &S::DummyPGC},
    {"SourceDrive", &S::SourceDrive},
    {"SourceSet", &S::SourceSet},
    {"DestDrive", &S::DestDrive},
    {"DestSet", &S::DestSet},
    {"SourceText", &S::SourceText},
    {"DestText", &S::DestText},
    {"WorkingSet", &S::WorkingSet},
    {"WorkingText", &S::WorkingText},
    {"DestDriveText", &S::DestDriveText},
    {"No_ReEncode", &S::No_ReEncode},
    {"Avisynth", &S::Avisynth_Version},
    {"Convert", &S::Conversion},
    {"AutoSelectConversion", &S::AutoSelectConversion},
    {"Low_Pass_Filter", &S::Low_Pass_Filter_Index},
    {"Vertical_Filter", &S::Vertical_Filter_Index},
    {"Dithered", &S::Dithered_Index},
    {"Quantizer", &S::Quantizer_Index},
    {"Low_Pass", &S::Low_Pass},
    {"Vertical", &S::Vertical},
    {"Dither", &S::Dither},
    {"AC3Threshold", &S::Audio_AC3_Encode_Threshold_Index},
};

// The current user's key that holds every saved value except "Active".
constexpr std::string_view kSettings = "software\\Velundra\\settings";
// The local machine key where "Active" belongs. The tests expect our own store to leave it empty
// and the launcher's registry to receive it.
constexpr std::string_view kAutomate = "Software\\Sonic\\Scenarist\\Automate";

// A value for every saved field, different from the initial one and from each other.
void FillDistinct(S& s) {
    // Numbers start above 100 and rise by one for each int16_t row (101, 102, ...), so two number
    // fields that swap places on the way through the store show up as a mismatch.
    std::int16_t n = 100;
    for (const auto& row : kExpected) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(s.*member)>;
                // T is the member's own type, with the reference that `s.*member` yields removed.
                if constexpr (std::is_same_v<T, std::int16_t>) {
                    s.*member = ++n;
                } else if constexpr (std::is_same_v<T, bool>) {
                    // Every bool becomes true, so a flag read back as false shows a lost value,
                    // although two swapped flags would not show.
                    s.*member = true;
                } else {
                    // Each text names its row and ends with non-ASCII bytes, a double quote and a
                    // backslash, so the store's escaping must carry all of them through unchanged.
                    s.*member = std::string("text of ") + row.name + " \xC3\xA9\"\\";
                }
            },
            row.field);
    }
    // The store must hold this as 0xFFFFFFFF and give -1 back on reading, as the save and restart
    // tests check.
    s.SourceDrive = -1;  // widened with its sign
    // The loop above left a counter here; 2 is the value the SetSave tests use for saving switched
    // on.
    s.Default_Save_Settings = 2;
}

// Predicts what the store should hold for one field. Numbers become DWORDs with their sign
// carried, so -1 becomes 0xFFFFFFFF and -32768 becomes 0xFFFF8000. Flags become DWORD 1 or 0, and
// texts become string values.
RegValue Stored(const S& s, const Expected& row) {
    return std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, std::int16_t>) {
                return RegValue::Dword(static_cast<std::uint32_t>(std::int32_t{s.*member}));
            } else if constexpr (std::is_same_v<T, bool>) {
                return RegValue::Dword(s.*member ? 1 : 0);
            } else {
                return RegValue::String(s.*member);
            }
        },
        row.field);
}

// Compares one field of two records, whatever the field's type, through the same member pointer.
bool SameField(const S& a, const S& b, const SettingField& field) {
    return std::visit([&](auto member) { return a.*member == b.*member; }, field);
}

class SavedSettingsTest : public ::testing::Test {
  protected:
    // The log goes to a file in the test's folder, so the failure test can read what was written.
    // The single AppSettings record is the item 1 that the save functions are given.
    void SetUp() override {
        MainLog.File((dir / "Velundra.LOG").string());
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
        AppSettings.Add();
    }
    // Emptying AppSettings and switching the log off keeps this test's record and log from
    // carrying into the next test.
    void TearDown() override {
        AppSettings.Clear();
        MainLog.Active(false);
    }
    // What another program (or this one, restarted) finds in the store.
    platform::RegistryStore Raw() { return platform::RegistryStore(config.path()); }
    // What the authoring application, run by the launcher, finds in its registry.
    std::vector<std::string> AuthoringValues() {
        // Each line is one value the launcher's registry received, as tab-separated key, name,
        // type and data.
        return testing::ReadLines(dir / "wine_registry.txt");
    }

    TempDir dir;
    TempDir config;
    // Declared after config, because members are built in declaration order and this one needs
    // config.path(). The program's store and Raw() then use the same folder.
    testing::SettingsFolder env{config.path()};
    testing::ScopedEnv launcher{"VELUNDRA_LAUNCHER", testing::Standin("launcher")};
    testing::ScopedEnv wine{"STANDIN_REGISTRY", (dir / "wine_registry.txt").string()};
    testing::CatchProgramEnd ends;
    testing::FakeView view;
};

TEST_F(SavedSettingsTest, SaveWritesEveryOptionUnderItsNameInOrder) {
    S& s = AppSettings.Item(1);
    FillDistinct(s);
    // A non-empty encoder choice, to show that the save writes the value empty whatever the record
    // holds.
    s.Encode_Setting = "CCE";
    ASSERT_TRUE(SaveEverySetting());

    // The values come back in the order they were written, which the name check below relies on.
    auto values = Raw().Values(platform::kCurrentUser, kSettings);
    std::vector<std::string> expectedNames;
    for (const auto& row : kExpected) {
        // "Active" is left out of the expected names because it is written to the authoring key,
        // not under kSettings.
        if (std::string_view(row.name) != "Active") {
            expectedNames.push_back(row.name);
        }
    }
    std::vector<std::string> names;
    for (const auto& v : values) {
        names.push_back(v.name);
    }
    // Exact equality: the same names in the same order, with none extra and none missing.
    ASSERT_EQ(names, expectedNames);
    for (const auto& row : kExpected) {
        if (std::string_view(row.name) == "Active") {
            continue;
        }
        // Each value is read through a fresh store, so it is checked as written out rather than as
        // cached.
        auto stored = Raw().Read(platform::kCurrentUser, kSettings, row.name);
        // Encode_Setting must be stored as an empty string even though the record holds a value.
        RegValue expected =
            std::string_view(row.name) == "Encode_Setting" ? RegValue::String("") : Stored(s, row);
        EXPECT_EQ(stored, expected) << row.name;
    }
    // The authoring application reads its key in the launcher's registry, not in ours.
    EXPECT_TRUE(Raw().Values(platform::kLocalMachine, kAutomate).empty());
    // The launcher's registry gets exactly one line: the full local machine key, then the "Active"
    // name, its string type and the saved version.
    EXPECT_EQ(AuthoringValues(),
              std::vector<std::string>{"HKEY_LOCAL_MACHINE\\" + std::string(kAutomate) +
                                       "\tActive\tREG_SZ\t" + s.ScenaristVersion});
    // The saved -1 is stored with all 32 bits set.
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, kSettings, "SourceDrive"),
              RegValue::Dword(0xFFFFFFFF));
    // A true flag is stored as DWORD 1.
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, kSettings, "Minimize_Compile"),
              RegValue::Dword(1));
}

TEST_F(SavedSettingsTest, ARestartedProgramReadsEveryOptionBack) {
    S& saved = AppSettings.Item(1);
    FillDistinct(saved);
    ASSERT_TRUE(SaveEverySetting());

    S back;  // the fresh record of the next start
    // Mirrors the start's order: "Active" is read alone, then the list, then "AC3Threshold", which
    // the list leaves to its own phase.
    ASSERT_TRUE(ReadSavedSetting(back, "Active"));
    ReadSavedSettings(back);
    ASSERT_TRUE(ReadSavedSetting(back, "AC3Threshold"));
    for (const auto& row : kExpected) {
        const std::string_view name = row.name;
        // These two cannot match the saved record. Encode_Setting is always written empty, and
        // RemovePGCCommands is never read by the list; both are checked just below.
        if (name == "Encode_Setting" || name == "RemovePGCCommands") {
            continue;
        }
        EXPECT_TRUE(SameField(back, saved, row.field)) << name;
    }
    EXPECT_EQ(back.Encode_Setting, "");
    // Never read back, so it keeps the fresh record's 0.
    EXPECT_EQ(back.RemovePGCCommands, 0);
    EXPECT_EQ(back.SourceDrive, -1);
    // Both flags were saved true and come back true from their stored DWORD 1.
    EXPECT_TRUE(back.Sce_Minimize_Compile);
    EXPECT_TRUE(back.Sce_Minimize_Script_Import);

    // The values derived from the saved list positions are the dialogs' to fill.
    const S initial;
    EXPECT_EQ(back.CCE_Passes, initial.CCE_Passes);
    EXPECT_EQ(back.CCE_Average_Bitrate, initial.CCE_Average_Bitrate);
    EXPECT_EQ(back.CCE_Q_Factor, initial.CCE_Q_Factor);
    EXPECT_EQ(back.Field, initial.Field);
    EXPECT_EQ(back.ECL_Assets, initial.ECL_Assets);
    EXPECT_EQ(back.Procoder_CQ, initial.Procoder_CQ);
    EXPECT_EQ(back.Rejig_Quality, initial.Rejig_Quality);
    EXPECT_EQ(back.m, initial.m);
    EXPECT_EQ(back.N, initial.N);
    EXPECT_EQ(back.Sequence, initial.Sequence);
    EXPECT_EQ(back.Scanning, initial.Scanning);
    EXPECT_EQ(back.Intra, initial.Intra);
    EXPECT_EQ(back.FrameType, initial.FrameType);
    EXPECT_EQ(back.Default_Threshold, initial.Default_Threshold);
    EXPECT_EQ(back.Default_Encode, initial.Default_Encode);
    EXPECT_EQ(back.Audio_Bitrate, initial.Audio_Bitrate);
    EXPECT_EQ(back.Audio_AC3_Encode_Threshold, initial.Audio_AC3_Encode_Threshold);
    EXPECT_EQ(back.Low_Pass_Filter, initial.Low_Pass_Filter);
    EXPECT_EQ(back.Avisynth_Header, initial.Avisynth_Header);
    EXPECT_EQ(back.Conversion1, initial.Conversion1);
}

// The list read with saved options leaves the value of the start and the one of the menu
// phase to their own moments, and never reads RemovePGCCommands.
TEST_F(SavedSettingsTest, TheListLeavesTheOtherPhasesAlone) {
    S& saved = AppSettings.Item(1);
    FillDistinct(saved);
    ASSERT_TRUE(SaveEverySetting());
    S back;
    ReadSavedSettings(back);
    // The list does not read "Active", so the version stays empty until it is read on its own.
    EXPECT_EQ(back.ScenaristVersion, "");
    // Saved as a distinct number, yet still 0, because the list does not read it.
    EXPECT_EQ(back.Audio_AC3_Encode_Threshold_Index, 0);
    EXPECT_EQ(back.RemovePGCCommands, 0);
    // Shows that the list did run, so the empty fields above are not a failed read.
    EXPECT_EQ(back.CCE_Passes_Index, saved.CCE_Passes_Index);
    // A name the store does not hold reads as false.
    EXPECT_FALSE(ReadSavedSetting(back, "NoSuchValue"));
}

TEST_F(SavedSettingsTest, StoredNumbersAreNarrowedToTheirFields) {
    // The stored DWORD is taken as a signed 32-bit number. If it fits an int16_t, it replaces the
    // number: 0xFFFFFFFF gives -1 and 0xFFFF8000 gives -32768. If not (32768, 70000, 0x80000000),
    // the field keeps its 7. The flag is true exactly when that signed number is above zero, so 0,
    // 0xFFFFFFFF and 0x80000000 give false.
    struct Case {
        std::uint32_t stored;
        std::int16_t number;  // CCE_Passes_Index, which held 7 before
        bool flag;            // Sce_Minimize_Compile
    } cases[] = {
        {0, 0, false},
        {1, 1, true},
        {5, 5, true},
        {32767, 32767, true},
        {0xFFFFFFFF, -1, false},
        {0xFFFF8000, -32768, false},
        {32768, 7, true},
        {70000, 7, true},
        {0x80000000, 7, false},
    };
    // Each case overwrites both values, then reads into a new record.
    for (const auto& c : cases) {
        Raw().WriteDword(platform::kCurrentUser, kSettings, "CCEPassesIndex", c.stored);
        Raw().WriteDword(platform::kCurrentUser, kSettings, "Minimize_Compile", c.stored);
        S back;
        // Preset so that an out-of-range value shows as the field keeping what it held.
        back.CCE_Passes_Index = 7;
        ReadSavedSettings(back);
        EXPECT_EQ(back.CCE_Passes_Index, c.number) << c.stored;
        EXPECT_EQ(back.Sce_Minimize_Compile, c.flag) << c.stored;
    }
}

TEST_F(SavedSettingsTest, ValuesOfTheWrongTypeReadAsEmptyOrZero) {
    // A string where a DWORD belongs, and a DWORD where a string belongs.
    Raw().WriteString(platform::kCurrentUser, kSettings, "CCEPassesIndex", "3");
    Raw().WriteDword(platform::kCurrentUser, kSettings, "CCEPath", 3);
    S back;
    back.CCEPath = "before";
    ReadSavedSettings(back);
    // The string "3" is not parsed; it reads as 0.
    EXPECT_EQ(back.CCE_Passes_Index, 0);
    // "before" is replaced by empty rather than kept, since a value of the wrong type reads as
    // nothing.
    EXPECT_EQ(back.CCEPath, "");
}

// An older layout's encoder choice reaches one start only.
TEST_F(SavedSettingsTest, AnOlderEncoderChoiceIsReadOnceAndThenWrittenEmpty) {
    // An older store's encoder choice is planted before any save.
    Raw().WriteString(platform::kCurrentUser, kSettings, "Encode_Setting", "REJIG");
    S& options = AppSettings.Item(1);
    ReadSavedSettings(options);
    EXPECT_EQ(options.Encode_Setting, "REJIG");
    // The save writes Encode_Setting empty, so the next start no longer sees the older choice.
    ASSERT_TRUE(SaveEverySetting());
    S next;
    ReadSavedSettings(next);
    EXPECT_EQ(next.Encode_Setting, "");
}

TEST_F(SavedSettingsTest, ASaveThatDoesNotReachTheStoreSaysSo) {
    // A plain file stands where the settings folder should be, so the store's file under it cannot
    // be written.
    const auto blocked = config / "blocked";
    { std::ofstream(blocked) << "a file, not a folder"; }
    testing::ScopedEnv elsewhere("VELUNDRA_CONFIG_DIR", blocked.string());
    AppSettings.Item(1).Default_Save_Settings = 2;
    // Turning saving on still reports success; the failed write only shows when FlushSettings
    // returns false. The log then names the key and the file the changes could not reach.
    ASSERT_TRUE(SetSave());
    EXPECT_FALSE(FlushSettings());
    const std::string log = ReadFile(dir / "Velundra.LOG");
    EXPECT_NE(log.find("changes to HKEY_CURRENT_USER"), std::string::npos) << log;
    EXPECT_NE(log.find((blocked / "current_user.reg").string()), std::string::npos) << log;
}

TEST_F(SavedSettingsTest, SetSaveWithSavingOnWritesEverything) {
    S& options = AppSettings.Item(1);
    FillDistinct(options);
    options.Default_Save_Settings = 2;
    ASSERT_TRUE(SetSave());
    // 121 table rows less "Active".
    EXPECT_EQ(Raw().Values(platform::kCurrentUser, kSettings).size(), 120u);
    // The switch keeps the 2 it was saved with.
    EXPECT_EQ(Raw().Read(platform::kCurrentUser, kSettings, "Save_Settings"), RegValue::Dword(2));
}

TEST_F(SavedSettingsTest, SetSaveWithSavingOffLeavesOnlyTheSwitch) {
    // Every choice other than 2 tested here ends the same way: only the switch is left, stored as
    // 1.
    for (std::int16_t choice : {1, 0, 3}) {
        S& options = AppSettings.Item(1);
        FillDistinct(options);
        options.Default_Save_Settings = 2;
        ASSERT_TRUE(SaveEverySetting());
        // A subkey under the options and a sibling key of the program are planted after the full
        // save. The first must be removed with the options, and the second kept.
        Raw().WriteString(platform::kCurrentUser, "Software\\Velundra\\settings\\old", "x", "y");
        Raw().WriteString(platform::kCurrentUser, "Software\\Velundra\\AVS", "Version", "2.5");

        options.Default_Save_Settings = choice;
        ASSERT_TRUE(SetSave()) << choice;
        auto values = Raw().Values(platform::kCurrentUser, kSettings);
        ASSERT_EQ(values.size(), 1u) << choice;
        EXPECT_EQ(values[0].name, "Save_Settings");
        EXPECT_EQ(values[0].value, RegValue::Dword(1));
        EXPECT_TRUE(Raw().SubKeys(platform::kCurrentUser, kSettings).empty());
        // Other keys of the program and the authoring key are not the options.
        EXPECT_EQ(Raw().Read(platform::kCurrentUser, "Software\\Velundra\\AVS", "Version"),
                  RegValue::String("2.5"));
        // Turning saving off leaves the authoring key's "Active" as it was saved.
        EXPECT_EQ(getstring(HKEY_LOCAL_MACHINE, kAutomate, "Active"), options.ScenaristVersion);
    }
}

}  // namespace
}  // namespace velundra

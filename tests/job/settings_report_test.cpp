/*
 * Tests LogPreferredSettings by reading back the main log it writes, in three setups: default
 * options, every reported switch on in a run whose Go button reads as a recovery, and values other
 * than one. Each expected list is the log split into lines, with ruled, boxed headings opening the
 * settings section and the Avisynth script section. The last test ties RewritesSubpictureScripts
 * to the report's "Rewriting SSTs Enabled" line, so both must keep the same rule.
 */
#include "job/settings_report.h"

#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using testing::PipelineTest;

// Each heading line is as wide as this 52-dash rule: 1 + 15 + 18 ("PREFFERED SETTINGS") + 17 + 1
// for the settings box, and 1 + 12 + 25 + 13 + 1 for the script box.
const std::string kRule(52, '-');
const std::string kSettingsHeading =
    "|" + std::string(15, ' ') + "PREFFERED SETTINGS" + std::string(17, ' ') + "|";
const std::string kAvsHeading =
    "|" + std::string(12, ' ') + "SCANNING AVISYNTH SCRIPTS" + std::string(13, ' ') + "|";

using SettingsReportTest = PipelineTest;

// Default options leave every switch off, so only the unconditional lines remain, with numbers as
// 0 and script settings empty after their labels. With no Avisynth version set, the list ends in
// AVISYNTH NOT INSTALLED.
TEST_F(SettingsReportTest, EverySwitchOffAndNoFrameServer) {
    LogPreferredSettings();
    EXPECT_EQ(Lines(MainLogText()), (std::vector<std::string>{
                                        kRule,
                                        kSettingsHeading,
                                        kRule,
                                        "Scenarist Compile Option = 0",
                                        "Encoding Threshold = 0 frames",
                                        "Audio Bitrate for Conversions is : 0",
                                        "Remove Registry Keys = 0",
                                        kRule,
                                        kAvsHeading,
                                        kRule,
                                        "Header=",
                                        "Footer_I = ",
                                        "Footer_P = ",
                                        "Interlaced = ",
                                        "Normal = ",
                                        "Telecine = ",
                                        "Hybrid = ",
                                        "MpegSwitch = ",
                                        "Kolmu CommandLine=",
                                        "AVISYNTH NOT INSTALLED",
                                    }));
}

TEST_F(SettingsReportTest, EverySwitchOnInARestartFromTheRecoveryDialog) {
    Settings_Properties& o = Options();
    // Fourteen switches are set to 1 through pointers. Each adds its own line to the expected
    // list, and the four encoder switches appear as Encoder= lines after the script section.
    for (std::int16_t* on :
         {&o.Conversion, &o.EnableReBuilder, &o.PreviewVOBS, &o.Default_RewriteSST, &o.Muxman,
          &o.EncodeStills, &o.TelecineIVTC, &o.HybridIVTC, &o.Audio_SoftEncode, &o.Audio_Besweet,
          &o.UseCCE, &o.UseProcoder, &o.UseQuenc, &o.UseRejig}) {
        *on = 1;
    }
    o.UseHC = 1;  // not reported
    o.Sce_Compile_Option = 3;
    // With the rewrite switched on, the Single SUB and Multiple SUBs lines follow it and report
    // these two values.
    o.Default_SSTSingle = 2;
    o.Default_SSTThreshold = 5;
    o.Default_Encode = 100000;
    o.Audio_Bitrate = 192;
    o.Audio_DeleteRegistryKey = 1;
    o.Avisynth_Version = "2.5.8";
    o.Avisynth_Header = "LoadPlugin(\"DGDecode.dll\")";
    o.Avisynth_Footer_Interlaced = "AssumeTFF()";
    // An empty footer still gets its labelled line, which ends at the space after the equals sign.
    o.Avisynth_Footer_Progressive = "";
    o.Avisynth_Interlaced = "SeparateFields()";
    o.Avisynth_Normal = "Normal";
    o.Avisynth_Telecine = "Telecide()";
    o.Avisynth_Hybrid = "Hybrid";
    o.Avisynth_MpegSwitch = "MPEG2Source";
    velundra::Run().FrontEndCommand = "/STAR /PATH=D:\\Out";
    // The Go button's text is set to the recovery wording. With it, the expected list carries
    // "Running from RECOVERY Console", and the front-end command closes the list after "Kolmu
    // CommandLine=".
    view.texts[platform::ViewText::Go] = "Begin Recovery";
    LogPreferredSettings();
    EXPECT_EQ(Lines(MainLogText()), (std::vector<std::string>{
                                        kRule,
                                        kSettingsHeading,
                                        kRule,
                                        "Conversion Enabled",
                                        "ReBuilder Enabled",
                                        "Scenarist Compile Option = 3",
                                        "Preview VOBs Enabled",
                                        "Rewriting SSTs Enabled",
                                        "Single SUB = 2",
                                        "Multiple SUBs = 5",
                                        "MUXMAN set for the authoring engine",
                                        "Encoding of Stills Enabled",
                                        "Encoding Threshold = 100000 frames",
                                        "Perform IVTC on Telecine Sources",
                                        "Perform IVTC on Hybrid Sources",
                                        "Audio Bitrate for Conversions is : 192",
                                        "Audio Conversions with SoftEncode",
                                        "Audio Conversions with BeSweet",
                                        "Remove Registry Keys = 1",
                                        kRule,
                                        kAvsHeading,
                                        kRule,
                                        "Header=LoadPlugin(\"DGDecode.dll\")",
                                        "Footer_I = AssumeTFF()",
                                        "Footer_P = ",
                                        "Interlaced = SeparateFields()",
                                        "Normal = Normal",
                                        "Telecine = Telecide()",
                                        "Hybrid = Hybrid",
                                        "MpegSwitch = MPEG2Source",
                                        "Running from RECOVERY Console",
                                        "Encoder=CCE",
                                        "Encoder=Procoder",
                                        "Encoder=Quenc",
                                        "Encoder=Rejig",
                                        "Kolmu CommandLine=/STAR /PATH=D:\\Out",
                                    }));
}

TEST_F(SettingsReportTest, OnlyAOneSwitchesALineOnAndLoggingOffWritesNothing) {
    // A value of 2 is not taken as on, and the SUB counts are left out while the rewrite is off,
    // even with a single count set.
    Options().Conversion = 2;
    Options().Default_RewriteSST = 0;
    Options().Default_SSTSingle = 4;
    LogPreferredSettings();
    const std::string text = MainLogText();
    EXPECT_EQ(text.find("Conversion Enabled"), std::string::npos);
    EXPECT_EQ(text.find("Single SUB"), std::string::npos);

    // The log is removed first, so its absence after the call shows that nothing was written with
    // logging off.
    std::filesystem::remove(dir / "main.log");
    Options().Default_Enable_Log = 0;
    LogPreferredSettings();
    EXPECT_FALSE(std::filesystem::exists(dir / "main.log"));
}

// The run driver rewrites the sub-picture scripts by the same rule the report states.
TEST_F(SettingsReportTest, TheScriptRewriteIsOnForOneAloneAndTheReportSaysSo) {
    struct Case {
        std::int16_t value;
        bool on;
    };
    // Only 1 counts as on; 0, 2 and -1 are all off, for the driver's check and for the report
    // alike.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.value);
        // Removing the log each time limits the search below to this case's report.
        std::filesystem::remove(dir / "main.log");
        Options().Default_RewriteSST = c.value;
        EXPECT_EQ(RewritesSubpictureScripts(), c.on);
        LogPreferredSettings();
        EXPECT_EQ(MainLogText().find("Rewriting SSTs Enabled") != std::string::npos, c.on);
    }
}

}  // namespace
}  // namespace velundra

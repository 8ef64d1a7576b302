// The frame-server scripts as WriteAVS and CorrectAVS leave them: normal and fallback
// processing parts per class, the source line, footers and markers, and the adjustments of a
// conversion script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/video/avs_scripts.h"
#include "pipeline/video/video_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

// Each template option gets its own recognizable text, so an expected script shows which template
// WriteAVS used; all multi-line values join with CR LF.
class AvsScriptsTest : public VideoStageTest {
protected:
    void SetUp() override {
        VideoStageTest::SetUp();
        Settings_Properties& o = Options();
        o.Avisynth_Header = "LoadPlugin(\"C:\\p\\mpeg2dec3dg.dll\")\r\nImport(\"C:\\p\\AddAudio.avs\")";
        o.Avisynth_Interlaced = "FieldDeinterlace()";
        o.Avisynth_Normal = "# progressive";
        o.Avisynth_Telecine = "Telecide()\r\nDecimate()";
        o.Avisynth_Hybrid = "Telecide()\r\nDecimate()";
        o.Avisynth_DeinterlaceScript = "KernelDeint(order=1)";
        o.Avisynth_Footer_Progressive = "AddAudio()\r\nConvertToYUY2()";
        o.Avisynth_Footer_Interlaced = "AddAudio()\r\nConvertToYUY2(interlaced=true)";
        o.Conversion1 = "#Kernelbob(order=1, sharp=true, twoway=true, threshold=0)\r\nConvertToYUY2()";
        VideoStandard = "PAL";
    }
    std::string Script() const { return (FrameServing() / "001.avs").string(); }
    // The expected source line loads 001.d2v through its tool path and ends with CR LF.
    std::string Source() const {
        return "Mpeg2Source(\"" + platform::ToolPath((FrameServing() / "001.d2v").string()) + "\")\r\n";
    }
    // The expected header is the Avisynth_Header option followed by CR LF.
    static constexpr char kHeader[] =
        "LoadPlugin(\"C:\\p\\mpeg2dec3dg.dll\")\r\nImport(\"C:\\p\\AddAudio.avs\")\r\n";
    // CorrectAVS appends this marker to a normal script; a conversion script gets none.
    static constexpr char kMarker[] = "#Completed - DO NOT ALTER THIS LINE!!!!!!\r\n";
};

TEST_F(AvsScriptsTest, ProcessingPartOfEachClass) {
    struct Case {
        const char* type;
        const char* part;
    };
    // NTSC classes take their own templates, film and pal_progressive the Normal one; with
    // Deinterlace off, pal_interlaced and an unknown class add nothing after the source line.
    for (const Case& c : {Case{"ntsc_interlaced", "FieldDeinterlace()\r\n"},
                          Case{"ntsc_hybrid", "Telecide()\r\nDecimate()\r\n"},
                          Case{"ntsc_film", "# progressive\r\n"},
                          Case{"ntsc_telecine", "Telecide()\r\nDecimate()\r\n"},
                          Case{"pal_progressive", "# progressive\r\n"},
                          Case{"pal_interlaced", ""}, Case{"unknown", ""}}) {
        WriteAVS(Script(), c.type, "001", false, false, false);
        EXPECT_EQ(ReadFile(Script()), kHeader + Source() + c.part) << c.type;
    }
}

TEST_F(AvsScriptsTest, FallbackPartOfEachClass) {
    // The fallback parts load decomb.dll from the new.avs folder under the install folder.
    const std::string plugin =
        "LoadPlugin(\"" + platform::ToolPath((install / "new.avs" / "decomb.dll").string()) + "\")\r\n";
    struct Case {
        const char* type;
        std::string part;
    };
    // The fallback uses fixed Decimate parameters rather than the option templates, and film gets
    // only an empty line.
    for (const Case& c : {Case{"ntsc_interlaced", plugin + "FieldDeinterlace()\r\n"},
                          Case{"ntsc_hybrid", plugin + "Telecide()\r\nDecimate(mode=1,threshold=3)\r\n"},
                          Case{"ntsc_film", "\r\n"},
                          Case{"ntsc_telecine", plugin + "Telecide()\r\nDecimate(cycle=5)\r\n"},
                          Case{"pal_progressive", "# progressive\r\n"},
                          Case{"pal_interlaced", ""}}) {
        WriteAVS(Script(), c.type, "001", true, false, false);
        EXPECT_EQ(ReadFile(Script()), kHeader + Source() + c.part) << c.type;
    }
    EXPECT_NE(MainLogText().find("\tCreating New AVS Script to correct AVS ERROR\r\n"), std::string::npos);
}

TEST_F(AvsScriptsTest, SourceLineWithSwitchAndDecoderName) {
    // With DGDecode 1, the lower-case mpeg2dec3dg.dll in the header is renamed to DGDecode.dll and
    // the upper-case one is kept; the switch is appended inside Mpeg2Source after " ,".
    Options().Avisynth_MpegSwitch = "idct=5";
    Options().DGDecode = 1;
    Options().Avisynth_Header = "LoadPlugin(\"mpeg2dec3dg.dll\") # mpeg2dec3dg.dll MPEG2DEC3DG.DLL";
    WriteAVS(Script(), "pal_progressive", "001", false, false, false);
    const std::string index = platform::ToolPath((FrameServing() / "001.d2v").string());
    EXPECT_EQ(ReadFile(Script()),
              "LoadPlugin(\"DGDecode.dll\") # DGDecode.dll MPEG2DEC3DG.DLL\r\nMpeg2Source(\"" + index +
                  "\" ,idct=5)\r\n# progressive\r\n");
}

TEST_F(AvsScriptsTest, DeinterlacingOfPalInterlacedAndForcedCells) {
    // With Deinterlace on, pal_interlaced gets the DeinterlaceScript; with the last argument true
    // it is left out unless Run().Deinterlace is set.
    Options().Deinterlace = 1;
    WriteAVS(Script(), "pal_interlaced", "001", false, false, false);
    EXPECT_TRUE(ReadFile(Script()).ends_with("KernelDeint(order=1)\r\n"));
    WriteAVS(Script(), "pal_interlaced", "001", false, false, true);
    EXPECT_TRUE(ReadFile(Script()).ends_with(Source()));
    velundra::Run().Deinterlace = true;
    WriteAVS(Script(), "pal_interlaced", "001", false, false, true);
    EXPECT_TRUE(ReadFile(Script()).ends_with("KernelDeint(order=1)\r\n"));
}

TEST_F(AvsScriptsTest, BasicEditionRewritesTheDecimateTemplates) {
    // With CCEBasic and TelecineIVTC 1, telecine gets Decimate(cycle=5), and the stored
    // Avisynth_Hybrid option is itself rewritten.
    velundra::Run().CCEBasic = true;
    Options().TelecineIVTC = 1;
    WriteAVS(Script(), "ntsc_telecine", "001", false, false, false);
    EXPECT_TRUE(ReadFile(Script()).ends_with("Telecide()\r\nDecimate(cycle=5)\r\n"));
    EXPECT_EQ(Options().Avisynth_Hybrid, "Telecide()\r\nDecimate(mode=1,threshold=3)");
    EXPECT_NE(MainLogText().find("Correcting AVS script as CCEBasic is the default encoder"),
              std::string::npos);
}

TEST_F(AvsScriptsTest, FootersAndMarker) {
    struct Case {
        std::int16_t progressive;
        std::int16_t deinterlace;
        const char* standard;
        std::int16_t quenc;
        const char* footer;
    };
    // Progressive material, or PAL with Deinterlace, takes the progressive footer, while NTSC with
    // Deinterlace stays interlaced; UseQuenc turns ConvertToYUY2 into ConvertToYV12.
    for (const Case& c :
         {Case{1, 0, "NTSC", 0, "AddAudio()\r\nConvertToYUY2()\r\n"},
          Case{0, 0, "NTSC", 0, "AddAudio()\r\nConvertToYUY2(interlaced=true)\r\n"},
          Case{0, 1, "PAL", 0, "AddAudio()\r\nConvertToYUY2()\r\n"},
          Case{0, 1, "NTSC", 0, "AddAudio()\r\nConvertToYUY2(interlaced=true)\r\n"},
          Case{0, 0, "PAL", 1, "AddAudio()\r\nConvertToYV12(interlaced=true)\r\n"}}) {
        Options().Deinterlace = c.deinterlace;
        Options().UseQuenc = c.quenc;
        VideoStandard = c.standard;
        WriteAVS(Script(), "ntsc_film", "001", false, false, false);
        CorrectAVS(Script(), c.progressive, "");
        EXPECT_EQ(ReadFile(Script()), kHeader + Source() + "# progressive\r\n" + c.footer + kMarker)
            << c.progressive << c.deinterlace << c.standard << c.quenc;
    }
}

TEST_F(AvsScriptsTest, ConversionScriptIsAdjustedInPlaceWithoutMarker) {
    Options().Conversion = 1;
    Options().UseQuenc = 1;
    const std::string path = (FrameServing() / "001.Conversion.avs").string();
    // A conversion script takes the Conversion1 template; "BFF" sets order=0 and "TFF" order=1,
    // UseQuenc switches to YV12, and no marker is added.
    WriteAVS(path, "pal_interlaced", "001", false, true, false);
    CorrectAVS(path, 0, "BFF");
    EXPECT_EQ(ReadFile(path), kHeader + Source() +
                                  "#Kernelbob(order=0, sharp=true, twoway=true, threshold=0)\r\n"
                                  "ConvertToYV12()\r\n");
    WriteAVS(path, "pal_interlaced", "001", false, true, false);
    CorrectAVS(path, 0, "TFF");
    EXPECT_NE(ReadFile(path).find("#Kernelbob(order=1,"), std::string::npos);
    // An unknown class in a conversion script leaves only the header and the source line.
    WriteAVS(path, "bogus", "001", false, true, false);
    EXPECT_EQ(ReadFile(path), kHeader + Source());
}

}  // namespace
}  // namespace velundra::testing

// ProcessVideo over streams of each class indexed by the indexer stand-in: the scripts as
// golden text, the flags each class sets, the frame server's count and rate after the
// script's effects, the fallback after an error clip, and forced cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/video/avs_scripts.h"
#include "pipeline/video/indexer_runs.h"
#include "pipeline/video/video_asset.h"
#include "pipeline/video/video_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// The fixture fixes every script template and leaves the field, frame-type and scanning choices on
// Auto, so that ProcessVideo judges each stream from its index and the golden scripts depend only
// on the class. It adds one VOB with one cell for Vob() to reach.
class VideoAssetTest : public VideoStageTest {
protected:
    void SetUp() override {
        VideoStageTest::SetUp();
        InstallIndexers();
        Settings_Properties& o = Options();
        o.Avisynth_Header = "LoadPlugin(\"C:\\AviSynth\\plugins\\mpeg2dec3dg.dll\")";
        o.Avisynth_Interlaced = "";
        o.Avisynth_Normal = "";
        o.Avisynth_Telecine = "LoadPlugin(\"C:\\AviSynth\\plugins\\decomb.dll\")\r\nTelecide()\r\nDecimate()";
        // Hybrid streams get the same template as telecined ones.
        o.Avisynth_Hybrid = o.Avisynth_Telecine;
        o.Avisynth_DeinterlaceScript = "";
        o.Avisynth_Footer_Progressive = "AddAudio()\r\nConvertToYUY2()";
        o.Avisynth_Footer_Interlaced = "AddAudio()\r\nConvertToYUY2(interlaced=true)";
        o.Field = "Auto";
        o.FrameType = "Auto";
        o.Scanning = "Auto";
        // Item is 1-based, as TitleSet's Item(2) after two Adds shows, so this single VOB is
        // Vob()'s Item(1).
        TitleSet().Vob_Id().Add()->CELL_ID().Add();
    }
    // The class stream demuxed as VOB 1 and indexed, as the per-title preparation leaves it.
    std::string Indexed(const std::string& stream, const std::string& name = "001") {
        const fs::path demuxed = fs::path(TitleFolder) / "DEMUXED" / (name + ".M2V");
        // overwrite_existing lets a test index the same name twice, as
        // InterlacedPalWithADeinterlacerTemplateButNoDeinterlacing does.
        fs::copy_file(ClassStream(stream), demuxed, fs::copy_options::overwrite_existing);
        RunDGDecode(demuxed.string(), name);
        // The returned path is the .d2v the indexer wrote into FRAMESERVING under the same name.
        return (FrameServing() / (name + ".d2v")).string();
    }
    std::string Golden(const std::string& name) const {
        // Only 001.d2v's path is substituted, so the golden scripts suit the default name alone.
        return Replaced(ReadFile(VideoGoldenFile(name)), "@INDEX@",
                        platform::ToolPath((FrameServing() / "001.d2v").string()));
    }
    VOB_ID_Properties& Vob() { return TitleSet().Vob_Id().Item(1); }
};

// One stream class with the standard set before the run and the type, flags and frame server rate
// expected after it.
struct ClassCase {
    const char* stream;
    const char* standard;
    const char* type;
    std::int16_t progressive;
    bool palOrFilm;
    double rate;
    std::int16_t fieldOrder;  // from the indexer log: 0 top field first
};

// Failure messages print only the stream name instead of the struct's bytes.
void PrintTo(const ClassCase& c, std::ostream* out) { *out << c.stream; }

class ClassTest : public VideoAssetTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ClassTest, ScriptFlagsAndTheFrameServersAnswer) {
    const ClassCase& c = GetParam();
    VideoStandard = c.standard;
    // The arguments are the index, the VOB name "001", cell 0 (the whole VOB) and no forcing.
    const ProcessVideoResult result = ProcessVideo(Indexed(c.stream), "001", 0, false);
    EXPECT_EQ(VideoType, c.type);
    EXPECT_EQ(Options().ProgressiveFlag, c.progressive);
    EXPECT_EQ(Vob().PalOrFilm, c.palOrFilm);
    EXPECT_EQ(ReadFile(FrameServing() / "001.avs"), Golden(std::string("avs_") + c.stream + ".avs"));
    // std::get throws if the result holds the other alternative, so this also checks that the
    // frame server was asked.
    const auto& answer = std::get<std::optional<FramesAndRate>>(result);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->frames, ClassManifest().Number(std::string(c.stream) + ".frames"));
    EXPECT_EQ(answer->rate, c.rate);
    // The table's rounded rate must be exact, and it must also lie within 0.001 of the manifest's
    // num/den fraction.
    EXPECT_NEAR(answer->rate, ManifestRate(c.stream), 0.001);
    EXPECT_EQ(Vob().Field_Order, c.fieldOrder);
}

// The name generator makes each instance's test name its stream name.
INSTANTIATE_TEST_SUITE_P(
    Classes, ClassTest,
    ::testing::Values(ClassCase{"pal_progressive", "PAL", "pal_progressive", 1, true, 25.0, 1},
                      ClassCase{"pal_interlaced", "PAL", "pal_interlaced", 0, false, 25.0, 0},
                      ClassCase{"ntsc_interlaced", "NTSC", "ntsc_interlaced", 0, false, 29.97, 0},
                      ClassCase{"ntsc_film_pulldown", "NTSC", "ntsc_film", 1, true, 23.976, 1}),
    [](const auto& info) { return std::string(info.param.stream); });

// A field deinterlacer in the interlaced template makes an NTSC interlaced stream count as
// progressive, while PalOrFilm stays false.
TEST_F(VideoAssetTest, InterlacedNtscWithAFieldDeinterlacerCountsAsProgressive) {
    VideoStandard = "NTSC";
    Options().Avisynth_Interlaced = "fielddeinterlace()";
    ProcessVideo(Indexed("ntsc_interlaced"), "001", 0, false);
    EXPECT_EQ(Options().ProgressiveFlag, 1);
    EXPECT_FALSE(Vob().PalOrFilm);
    EXPECT_TRUE(ReadFile(FrameServing() / "001.avs").ends_with(
        "fielddeinterlace()\r\nAddAudio()\r\nConvertToYUY2()\r\n#Completed - DO NOT ALTER THIS LINE!!!!!!\r\n"));
}

// The first run, without Deinterlace, takes the PAL interlaced stream as progressive and sets
// PalOrFilm. The second run, with Deinterlace set to 1, expects ProgressiveFlag 0.
TEST_F(VideoAssetTest, InterlacedPalWithADeinterlacerTemplateButNoDeinterlacing) {
    VideoStandard = "PAL";
    Options().Avisynth_DeinterlaceScript = "KernelDeint(order=1)";
    ProcessVideo(Indexed("pal_interlaced"), "001", 0, false);
    EXPECT_EQ(Options().ProgressiveFlag, 1);
    EXPECT_TRUE(Vob().PalOrFilm);
    Options().Deinterlace = 1;
    Vob().PalOrFilm = false;
    ProcessVideo(Indexed("pal_interlaced"), "001", 0, false);
    EXPECT_EQ(Options().ProgressiveFlag, 0);
    EXPECT_FALSE(Vob().PalOrFilm);
    // Deinterlaced on a PAL disc: the deinterlacer and the progressive footer.
    EXPECT_TRUE(ReadFile(FrameServing() / "001.avs").ends_with(
        "KernelDeint(order=1)\r\nAddAudio()\r\nConvertToYUY2()\r\n#Completed - DO NOT ALTER THIS LINE!!!!!!\r\n"));
}

// Cell 2 of VOB 001 is named 001_002. Its index is made under that name before ProcessVideo runs,
// and its script must load that index.
TEST_F(VideoAssetTest, ACellHasScriptsOfItsOwnAndTheMessageNamesIt) {
    VideoStandard = "PAL";
    const std::string index = Indexed("pal_progressive");
    Indexed("pal_progressive", "001_002");
    ProcessVideo(index, "001", 2, false);
    EXPECT_TRUE(fs::exists(FrameServing() / "001_002.avs"));
    EXPECT_NE(ReadFile(FrameServing() / "001_002.avs").find("001_002.d2v"), std::string::npos);
    EXPECT_EQ(LogTexts().back(), "     Video Stream 001_002 is judged to be of type : PAL_PROGRESSIVE");
}

// The template's filter makes the frame server return an error clip. The script is then rewritten
// with FieldDeinterlace, without the template, and ends with the completion marker.
TEST_F(VideoAssetTest, AnErrorClipRewritesTheScriptOnceInItsFallbackForm) {
    VideoStandard = "NTSC";
    // A template with a filter the frame server fails on.
    Options().Avisynth_Interlaced = "NoSuchFilter()";
    const ProcessVideoResult result = ProcessVideo(Indexed("ntsc_interlaced"), "001", 0, false);
    EXPECT_NE(MainLogText().find("\t*****ERROR IN AVS FILE RETURN*****\r\n"), std::string::npos);
    const std::string script = ReadFile(FrameServing() / "001.avs");
    EXPECT_NE(script.find("\r\nFieldDeinterlace()\r\n"), std::string::npos);
    EXPECT_EQ(script.find("NoSuchFilter"), std::string::npos);
    EXPECT_TRUE(script.ends_with("#Completed - DO NOT ALTER THIS LINE!!!!!!\r\n"));
    const auto& answer = std::get<std::optional<FramesAndRate>>(result);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->frames, ClassManifest().Number("ntsc_interlaced.frames"));
}

TEST_F(VideoAssetTest, AnErrorClipIsSeenAlsoWhenTheStreamIsInverseTelecined) {
    // The regression: with the film rate forced for an inverse telecine, the error clip's 24
    // frames a second were no longer recognised and its 240 frames were taken as the count.
    VideoStandard = "NTSC";
    Options().TelecineIVTC = 1;
    Options().Avisynth_Telecine = "NoSuchFilter()";
    const std::string index = Indexed("ntsc_interlaced");
    // Picture flags of a telecined stream: every picture repeats a field, none is top field
    // first (the flag digit ends each picture's token, after six leading values).
    std::vector<std::string> lines = ReadLines(index);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (i >= 14) {
            std::size_t token = 0;
            for (std::size_t at = 0; at < line.size(); ++at) {
                const bool ends = at + 1 == line.size() || line[at + 1] == ' ';
                if (ends && line[at] != ' ') {
                    if (token >= 6 && line[at] == '2') {
                        line[at] = '1';
                    }
                    ++token;
                }
            }
        }
        text += line + "\r\n";
    }
    // Binary mode keeps the CRLF line ends byte for byte.
    std::ofstream(index, std::ios::binary) << text;
    const ProcessVideoResult result = ProcessVideo(index, "001", 0, false);
    EXPECT_EQ(VideoType, "ntsc_telecine");
    EXPECT_NE(MainLogText().find("*****ERROR IN AVS FILE RETURN*****"), std::string::npos);
    const auto& answer = std::get<std::optional<FramesAndRate>>(result);
    ASSERT_TRUE(answer);
    // 240 is the error clip's own frame count, so it must not come back as the stream's.
    EXPECT_NE(answer->frames, 240);
    EXPECT_EQ(LogTexts().back(),
              "     Video Stream 001 is judged to be of type : NTSC_TELECINE Flagged for IVTC");
}

// Forced cells use 001.d2v without indexing it here. The result then holds the int32 alternative,
// 1, and the type is taken from the disc standard alone.
TEST_F(VideoAssetTest, ForcedCellsTakeTheDiscStandardsInterlacedClassWithoutAsking) {
    VideoStandard = "NTSC";
    const ProcessVideoResult result = ProcessVideo((FrameServing() / "001.d2v").string(), "001", 3, true);
    EXPECT_EQ(std::get<std::int32_t>(result), 1);
    EXPECT_EQ(VideoType, "ntsc_interlaced");
    EXPECT_FALSE(Vob().PalOrFilm);
    EXPECT_TRUE(fs::exists(FrameServing() / "001_003.avs"));
    VideoStandard = "PAL";
    ProcessVideo((FrameServing() / "001.d2v").string(), "001", 3, true);
    EXPECT_EQ(VideoType, "pal_interlaced");
    EXPECT_TRUE(Vob().PalOrFilm);
}

// Conversion 1 writes both 001.avs and 001.Conversion.avs. Neither may carry the completion
// marker, and the conversion script ends with the Conversion1 template.
TEST_F(VideoAssetTest, ConversionWritesBothScriptsAndFinishesOnlyTheConversionOne) {
    VideoStandard = "PAL";
    Options().Conversion = 1;
    Options().Conversion1 = "#Kernelbob(order=1)";
    ProcessVideo(Indexed("pal_interlaced"), "001", 0, false);
    const std::string normal = ReadFile(FrameServing() / "001.avs");
    const std::string conversion = ReadFile(FrameServing() / "001.Conversion.avs");
    EXPECT_EQ(normal.find("#Completed"), std::string::npos);
    EXPECT_EQ(conversion.find("#Completed"), std::string::npos);
    EXPECT_TRUE(conversion.ends_with("#Kernelbob(order=1)\r\n"));  // top field first
}

// The encoders name their output after the conversion only for 1: any other value gets the
// finished plain script alone, which is the one they read.
TEST_F(VideoAssetTest, AValueOnlyAnEditedRegistryHoldsWritesThePlainScriptAlone) {
    VideoStandard = "PAL";
    const std::string index = Indexed("pal_interlaced");
    for (const std::int16_t value : {2, -1}) {
        SCOPED_TRACE(value);
        fs::remove(FrameServing() / "001.avs");
        Options().Conversion = value;
        ProcessVideo(index, "001", 0, false);
        EXPECT_NE(ReadFile(FrameServing() / "001.avs").find("#Completed"), std::string::npos);
        EXPECT_FALSE(fs::exists(FrameServing() / "001.Conversion.avs"));
    }
}

}  // namespace
}  // namespace velundra::testing

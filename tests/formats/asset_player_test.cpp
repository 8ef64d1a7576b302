// The preview's player over real MPEG-2 streams made by ffmpeg whose flat picture steps up in
// brightness each second (make_media.sh): what it shows at a position tells the second it
// decoded, so seeks, rewinds, the running clock, Trim and joined streams are checked by the
// centre pixel, and scripts it cannot play are refused.
#include "formats/asset_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/model_builder.h"
#include "support/test_env.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

fs::path Stream(const std::string& name) {
    return MediaFolder() / "video" / "preview" / (name + ".m2v");
}

// The second a picture of the stepped streams belongs to, from the luma of its centre
// (BT.601, studio range): Y = 60 + 10 x second. -1 when it is not one of the steps.
int SecondShown(const VideoImage& image) {
    const std::uint32_t p = image.Pixel(image.width / 2, image.height / 2);
    const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    const double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
    const double second = (y - 60) / 10;
    return std::abs(second - std::round(second)) < 0.3 ? static_cast<int>(std::round(second)) : -1;
}

class AssetPlayerTest : public ::testing::Test {
protected:
    // A script in the form the project writes, over an index naming the streams.
    std::string Script(const std::vector<std::string>& streams, const std::string& effects) {
        std::string index = "DGIndexProjectFile16\r\n" + std::to_string(streams.size()) + "\r\n";
        for (const std::string& s : streams) {
            index += Stream(s).string() + "\r\n";
        }
        std::ofstream(dir / "001.d2v", std::ios::binary) << index << "\r\nField_Operation=0\r\n";
        const std::string script = (dir / "001.avs").string();
        std::ofstream(script, std::ios::binary)
            << "LoadPlugin(\"C:\\p\\DGDecode.dll\")\r\nMpeg2Source(\"" << (dir / "001.d2v").string()
            << "\")\r\n" << effects << "ConvertToYUY2(interlaced=true)\r\n"
            << "#Completed - DO NOT ALTER THIS LINE!!!!!!\r\n";
        return script;
    }

    TempDir dir;
    double now = 100;
    AssetPlayer player{[this] { return now; }};
};

TEST_F(AssetPlayerTest, ShowsTheFirstPicturePausedInItsOwnColours) {
    ASSERT_TRUE(player.Load(Script({"pal_steps"}, "")));
    EXPECT_FALSE(player.Running());
    EXPECT_EQ(player.FrameCount(), 250);
    EXPECT_DOUBLE_EQ(player.FrameRate(), 25);
    EXPECT_DOUBLE_EQ(player.Duration(), 10);
    const VideoImage* image = player.Frame();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 576);
    // Y 60, Cb 170, Cr 100 is about RGB 7, 57, 136: red and blue in their places.
    const std::uint32_t centre = image->Pixel(360, 288);
    EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 7, 6);
    EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 57, 6);
    EXPECT_NEAR(static_cast<int>(centre & 0xFF), 136, 6);
    EXPECT_EQ(centre >> 24, 0xFFu);
    now += 5;  // paused: the clock moves, the picture does not
    EXPECT_EQ(player.CurrentPosition(), 0);
}

TEST_F(AssetPlayerTest, SeeksForwardAndBackAndFollowsTheClockWhileRunning) {
    ASSERT_TRUE(player.Load(Script({"ntsc_steps"}, "")));
    EXPECT_NEAR(player.Duration(), 300 * 1.001 / 30, 1e-9);
    for (const double seconds : {5.2, 1.1, 7.5, 0.0, 3.3}) {
        player.SetCurrentPosition(seconds);
        EXPECT_EQ(SecondShown(*player.Frame()), static_cast<int>(seconds)) << seconds;
    }
    player.Run();
    now += 2.5;
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), 5.8);
    EXPECT_EQ(SecondShown(*player.Frame()), 5);
    player.Pause();
    now += 3;
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), 5.8);
    player.Run();
    now += 60;  // past the end the last picture stays
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), player.Duration());
    EXPECT_EQ(SecondShown(*player.Frame()), 9);
}

TEST_F(AssetPlayerTest, TrimAndJoinedStreamsCountOverTheWholeSource) {
    // Frames 55 to 104 of the PAL stream: 2.2 to 4.2 seconds.
    ASSERT_TRUE(player.Load(Script({"pal_steps"}, "Trim(55,104)\r\n")));
    EXPECT_EQ(player.FrameCount(), 50);
    EXPECT_DOUBLE_EQ(player.Duration(), 2);
    EXPECT_EQ(SecondShown(*player.Frame()), 2);
    player.SetCurrentPosition(1.5);
    EXPECT_EQ(SecondShown(*player.Frame()), 3);

    // Two streams in the index play one after the other: 12.5 seconds in is second 2 of the
    // second stream.
    ASSERT_TRUE(player.Load(Script({"pal_steps", "pal_steps"}, "")));
    EXPECT_DOUBLE_EQ(player.Duration(), 20);
    player.SetCurrentPosition(12.5);
    EXPECT_EQ(SecondShown(*player.Frame()), 2);

    // A stream is a file of its own too, as a still menu's cell is played.
    ASSERT_TRUE(player.Load(Stream("still").string()));
    EXPECT_EQ(player.FrameCount(), 1);
    EXPECT_EQ(SecondShown(*player.Frame()), 0);
}

TEST_F(AssetPlayerTest, ScriptsThatCannotBePlayedAreRefusedAndLeaveNothingLoaded) {
    ASSERT_TRUE(player.Load(Script({"pal_steps"}, "")));
    const std::string noSource = (dir / "nosource.avs").string();
    std::ofstream(noSource, std::ios::binary) << "ColorBars()\r\n";
    const std::string missingStream = Script({"no_such_stream"}, "");
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {{"no script", (dir / "missing.avs").string()},
                          {"no source line", noSource},
                          {"a stream missing", missingStream},
                          {"trimmed to nothing", Script({"pal_steps"}, "Trim(400,0)\r\n")},
                          {"not a stream", (dir / "001.d2v").string()}};
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(player.Load(c.path, &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_FALSE(player.Loaded()) << c.what;
        EXPECT_EQ(player.Frame(), nullptr) << c.what;
        EXPECT_EQ(player.Duration(), 0) << c.what;
    }
}

}  // namespace
}  // namespace velundra::testing

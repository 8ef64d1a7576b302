// The preview's playback and script editor offscreen, on real MPEG-2 streams from ffmpeg
// (make_media.sh: a flat picture whose brightness steps up each second) behind an index and
// a script written by the project's writer. A clock of the test's own drives the playing
// position; the position timer runs on the event loop and is waited for with bounds.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

#include "core/job_state.h"
#include "pipeline/video/avs_scripts.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/preview/preview_model.h"
#include "ui/preview/preview_window.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

constexpr int kWait = 10000;  // ms; the waits end as soon as their condition holds

// The streams the build makes for the preview (make_media.sh).
fs::path PreviewStream(const std::string& name) {
    const char* media = std::getenv("VELUNDRA_MEDIA");
    return fs::path(media != nullptr ? media : "") / "video" / "preview" / (name + ".m2v");
}

class PreviewPlaybackTest : public testing::PreviewJobTest {
protected:
    void SetUp() override {
        PreviewJobTest::SetUp();
        testing::TestApplication();
        Options().PreviewVOBS = 1;
        Settings_Properties& o = Options();
        o.Avisynth_Header = "LoadPlugin(\"C:\\p\\DGDecode.dll\")";
        o.Avisynth_Footer_Interlaced = "ConvertToYUY2(interlaced=true)";
        // The conversion effects change the rate, not the frames the preview shows.
        o.Conversion1 = o.Conversion2 = o.Conversion3 = o.Conversion4 =
            "Kernelbob(order=1)\r\nChangeFPS(30000,1001)";
    }

    // Title set 1 with a moving menu (VOB 1) playing `stream` and a still menu of one cell
    // (VOB 2): demuxed streams, their indexes and scripts as the stages leave them.
    void MakeJob(const std::string& stream) {
        VTS_Properties& set = TitleSet(1);
        set.Video().Add()->Display_Mode = "4 : 3";
        VOB_ID_Properties& video = Vob(1, "Video", 1);
        video.Fps = 25;
        video.Frames = 250;
        video.cFileSize = Currency::FromInteger(500'000);
        VOB_ID_Properties& still = Vob(1, "StillMenu", 1);
        still.cFileSize = Currency::FromInteger(20'000);
        still.CELL_ID().Item(1).Fps = 25;
        const fs::path out = set.OutputDir;
        TitleFolder = set.OutputDir;
        Asset(PreviewStream(stream), out / "DEMUXED" / "001.M2V", "001");
        Asset(PreviewStream("still"), out / "DEMUXED_CELLID" / "002_001.M2V", "002_001");
    }

    // The stream copied where the demuxer leaves it, its index, and its script.
    void Asset(const fs::path& from, const fs::path& to, const std::string& name) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        const fs::path serving = fs::path(TitleFolder) / "FRAMESERVING";
        std::ofstream(serving / (name + ".d2v"), std::ios::binary)
            << "DGIndexProjectFile16\r\n1\r\n" << to.string() << "\r\n\r\nField_Operation=0\r\n";
        const bool conversion = Options().Conversion == 1;
        WriteAVS((serving / (name + (conversion ? ".Conversion" : "") + ".avs")).string(),
                 "pal_interlaced", name, false, conversion, false);
    }

    fs::path Script(const std::string& name) const {
        return fs::path(TitleFolder) / "FRAMESERVING" / (name + ".avs");
    }

    // The window with the test's clock, its slider and the user's click on a tree node.
    std::unique_ptr<PreviewWindow> Open() {
        auto window = std::make_unique<PreviewWindow>();
        window->SetPlaybackClock([this] { return now; });
        return window;
    }
    static void Click(PreviewWindow& window, const char* key) {
        auto* tree = window.findChild<QTreeWidget*>("PreviewTree");
        tree->setCurrentItem(window.Item(key));
        emit tree->itemClicked(window.Item(key), 0);
    }
    static QSlider* Slider(PreviewWindow& window) { return window.findChild<QSlider*>("SlideAsset"); }
    static lvButtons_H* Button(PreviewWindow& window, const char* name) {
        return window.findChild<lvButtons_H*>(name);
    }
    static QWidget* Video(PreviewWindow& window) { return window.findChild<QWidget*>("picVideoWindow"); }

    // The second the picture in the middle of the video area belongs to (Y = 60 + 10 s).
    static int SecondShown(PreviewWindow& window) {
        QWidget* video = Video(window);
        const QRgb p = video->grab().toImage().pixel(video->width() / 2, video->height() / 2);
        const double y = 16 + (65.481 * qRed(p) + 128.553 * qGreen(p) + 24.966 * qBlue(p)) / 255;
        const double second = (y - 60) / 10;
        return std::abs(second - std::round(second)) < 0.3 ? static_cast<int>(std::round(second)) : -1;
    }

    double now = 50;
};

TEST_F(PreviewPlaybackTest, AClickedAssetPlaysAtItsOwnRateWhileTheSliderCountsPreviewFrames) {
    MakeJob("pal_steps");
    auto window = Open();
    QSlider* slider = Slider(*window);
    Click(*window, "VIDEO_TS:1");
    EXPECT_TRUE(window->MediaLoaded());
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_EQ(slider->maximum(), 250);
    EXPECT_EQ(slider->tickInterval(), 25);
    EXPECT_EQ(window->Item("VIDEO_TS:1")->foreground(0).color(), QColor(255, 0, 0));
    // The first picture in its own colours (Y 60, Cb 170, Cr 100: about RGB 7, 57, 136).
    QWidget* video = Video(*window);
    const QRgb first = video->grab().toImage().pixel(302, 185);
    EXPECT_NEAR(qRed(first), 7, 6);
    EXPECT_NEAR(qGreen(first), 57, 6);
    EXPECT_NEAR(qBlue(first), 136, 6);

    now += 2.2;  // the position timer follows the clock
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 55, kWait);
    EXPECT_EQ(SecondShown(*window), 2);
    emit Button(*window, "PauseAsset")->Click();
    EXPECT_FALSE(window->IsPlaying());
    now += 3;
    QTest::qWait(5);  // paused: timer ticks, were there any, change nothing
    EXPECT_EQ(slider->value(), 55);

    // Moving the slider while paused seeks in whole seconds: 137 / 25 = 5.48, second 5.
    slider->setValue(137);
    EXPECT_EQ(SecondShown(*window), 5);
    EXPECT_EQ(slider->value(), 137);
    EXPECT_EQ(slider->toolTip(), "Frame# 125");

    emit Button(*window, "PlayAsset")->Click();
    now += 1;
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 150, kWait);
    // Pressing the slider pauses the playing asset; stopping rewinds and empties the sizes.
    emit slider->sliderPressed();
    EXPECT_FALSE(window->IsPlaying());
    emit Button(*window, "StopAsset")->MouseDown(1, 0, 1, 1);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(SecondShown(*window), 0);
    EXPECT_FALSE(window->IsPlaying());
}

TEST_F(PreviewPlaybackTest, TheSliderRangeFollowsTheStandardAndTheConversion) {
    struct Case {
        const char* stream;
        const char* standard;
        std::int16_t conversion;
        int maximum;
        int tick;
        int at2_5;  // the slider 2.5 seconds in
    };
    for (const Case& c : {Case{"pal_steps", "PAL", 0, 250, 25, 62}, Case{"pal_steps", "PAL", 1, 300, 30, 75},
                          Case{"ntsc_steps", "NTSC", 0, 300, 30, 75},  // 10.01 s
                          Case{"ntsc_steps", "NTSC", 1, 250, 25, 62}}) {
        SCOPED_TRACE(std::string(c.stream) + " conversion " + std::to_string(c.conversion));
        ReleaseDiscVTS();
        VideoStandard = c.standard;
        Options().Conversion = c.conversion;
        MakeJob(c.stream);
        auto window = Open();
        Click(*window, "VIDEO_TS:1");
        ASSERT_TRUE(window->MediaLoaded());
        EXPECT_EQ(Slider(*window)->maximum(), c.maximum);
        EXPECT_EQ(Slider(*window)->tickInterval(), c.tick);
        // The preview's count, whatever the stream's own rate.
        now += 2.5;
        QTRY_COMPARE_WITH_TIMEOUT(Slider(*window)->value(), c.at2_5, kWait);
        EXPECT_EQ(SecondShown(*window), 2);
    }
}

TEST_F(PreviewPlaybackTest, AStillPlaysOneStepAndStops) {
    MakeJob("pal_steps");
    auto window = Open();
    Click(*window, "VIDEO_TS:2CELL");
    EXPECT_EQ(window->ScriptPath(), Script("002_001").string());
    EXPECT_EQ(Slider(*window)->maximum(), 1);
    EXPECT_TRUE(window->IsPlaying());
    now += 1;
    QTRY_VERIFY_WITH_TIMEOUT(!window->IsPlaying(), kWait);
    EXPECT_EQ(Slider(*window)->value(), 1);
    EXPECT_EQ(SecondShown(*window), 0);
}

TEST_F(PreviewPlaybackTest, HalfAndFullSizeReloadAndRestartTheAsset) {
    MakeJob("pal_steps");
    auto window = Open();
    lvButtons_H* size = Button(*window, "lvButtons_H1");
    Click(*window, "VIDEO_TS:1");
    emit size->MouseDown(1, 0, 1, 1);
    EXPECT_EQ(Video(*window)->size(), QSize(302, 185));
    EXPECT_EQ(window->findChild<QWidget*>("PicOverlay")->size(), QSize(302, 185));
    EXPECT_EQ(size->Caption(), "Full Size PREVIEW Window");
    EXPECT_TRUE(window->MediaLoaded());
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_EQ(SecondShown(*window), 0);
    emit size->MouseDown(1, 0, 1, 1);
    EXPECT_EQ(Video(*window)->size(), QSize(604, 371));
    EXPECT_EQ(size->Caption(), "Half Size PREVIEW Window");
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_TRUE(view.messages.empty());
    // Closing the window while it plays stops the playback.
    emit Button(*window, "Finish")->MouseDown(1, 0, 1, 1);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(Slider(*window)->value(), 0);
}

TEST_F(PreviewPlaybackTest, AScriptThatCannotBePlayedAsksAndNoLeavesTheButtonsIdle) {
    MakeJob("pal_steps");
    std::ofstream(Script("001"), std::ios::binary) << "ColorBars()\r\n";
    // Try again: Yes; at full size, reduce the resolution: No; then give up.
    view.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::No,
                    platform::MessageAnswer::No};
    auto window = Open();
    Click(*window, "VIDEO_TS:1");
    EXPECT_EQ(view.MessageTexts(),
              (std::vector<std::string>{"An Error Occured loading the AVS file, Retry?",
                                        "Reduce Resolution in case of DirectX issues?",
                                        "An Error Occured loading the AVS file, Retry?"}));
    EXPECT_EQ(view.messages[0].request.title, "Automation Error");
    EXPECT_EQ(view.messages[1].request.title, "Resolution");
    EXPECT_FALSE(window->AssetShown());
    EXPECT_FALSE(window->MediaLoaded());
    EXPECT_FALSE(window->IsPlaying());
    emit Button(*window, "PlayAsset")->Click();
    EXPECT_FALSE(window->IsPlaying());
    // The size button before anything played tries the empty path and asks again.
    view.messages.clear();
    emit Button(*window, "lvButtons_H1")->MouseDown(1, 0, 1, 1);
    EXPECT_EQ(view.MessageTexts(),
              std::vector<std::string>{"An Error Occured loading the AVS file, Retry?"});
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(PreviewPlaybackTest, TheEditorCompletesAScriptTestsACopyAndReplacesTheScript) {
    Options().UseQuenc = 1;
    MakeJob("pal_steps");
    const std::string written = ReadFile(Script("001"));
    auto window = Open();
    auto* text = window->findChild<QPlainTextEdit*>("Text1");
    EXPECT_FALSE(Button(*window, "Temp")->isEnabled());
    EXPECT_FALSE(Button(*window, "SaveNewAvs")->isEnabled());
    Click(*window, "VIDEO_TS:1");
    ASSERT_TRUE(window->MediaLoaded());
    // The writer's script, its footer (for QuEnc) and the marker now on disk; the editor
    // shows the script without the marker.
    const std::string completed = written + "ConvertToYV12(interlaced=true)\r\n" +
                                  kAvsCompletedMarker + "\r\n";
    EXPECT_EQ(ReadFile(Script("001")), completed);
    EXPECT_EQ(text->toPlainText().toStdString() + "\n",
              QString::fromStdString(written + "ConvertToYV12(interlaced=true)\r\n")
                  .replace("\r\n", "\n")
                  .toStdString());
    EXPECT_TRUE(Button(*window, "Temp")->isEnabled());

    // A second load of the completed script writes nothing.
    fs::last_write_time(Script("001"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(Script("001"));
    Click(*window, "VIDEO_TS:1");
    EXPECT_EQ(fs::last_write_time(Script("001")), stamp);

    // The test copy: the edited text beside the script, played; the script untouched.
    text->setPlainText(text->toPlainText() + "\nTrim(105,154)");
    emit Button(*window, "Temp")->MouseDown(1, 0, 1, 1);
    const fs::path copy = Script("001").string() + ".t.avs";
    EXPECT_TRUE(ReadFile(copy).ends_with("Trim(105,154)\r\n" + std::string(kAvsCompletedMarker) + "\r\n"));
    EXPECT_EQ(ReadFile(Script("001")), completed);
    EXPECT_TRUE(window->MediaLoaded());
    EXPECT_EQ(Slider(*window)->maximum(), 50);  // the Trim honoured: two seconds
    EXPECT_EQ(SecondShown(*window), 4);
    EXPECT_TRUE(text->toPlainText().endsWith("Trim(105,154)"));

    emit Button(*window, "SaveNewAvs")->MouseDown(1, 0, 1, 1);
    EXPECT_EQ(ReadFile(Script("001")), ReadFile(copy));
    EXPECT_TRUE(view.messages.empty());

    // A copy that cannot be written (a folder stands in its place) is a message, and the
    // window goes on.
    fs::remove(copy);
    fs::create_directory(copy);
    emit Button(*window, "Temp")->MouseDown(1, 0, 1, 1);
    EXPECT_EQ(view.MessageTexts(),
              std::vector<std::string>{"The AVS script " + copy.string() + " could not be written."});
}

TEST_F(PreviewPlaybackTest, AConversionScriptIsShownAsItStandsAndAMissingOneIsAMessage) {
    Options().Conversion = 1;
    MakeJob("pal_steps");
    const std::string written = ReadFile(Script("001.Conversion"));
    auto window = Open();
    auto* text = window->findChild<QPlainTextEdit*>("Text1");
    Click(*window, "VIDEO_TS:1");
    EXPECT_EQ(window->ScriptPath(), Script("001.Conversion").string());
    EXPECT_EQ(ReadFile(Script("001.Conversion")), written);
    EXPECT_EQ(text->toPlainText().toStdString(),
              QString::fromStdString(written).replace("\r\n", "\n").toStdString());
    EXPECT_TRUE(window->MediaLoaded());

    // The script gone: a message, the editor emptied and idle, the window still open.
    fs::remove(Script("001.Conversion"));
    Click(*window, "VIDEO_TS:1");
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages[0].request.text,
              "The AVS script " + Script("001.Conversion").string() + " could not be read.");
    EXPECT_TRUE(window->ScriptPath().empty());
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(Button(*window, "Temp")->isEnabled());
    EXPECT_FALSE(Button(*window, "SaveNewAvs")->isEnabled());
    EXPECT_FALSE(fs::exists(Script("001.Conversion")));
}

}  // namespace
}  // namespace velundra::ui

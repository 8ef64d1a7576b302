// The button overlay over a menu disc made by dvdauthor and spumux and read by the reader:
// the moving menu's buttons are painted where the disc puts them, a button removed and its
// state copied over the VOB reaches the model at the close, and the authoring project
// written afterwards leaves that button out and keeps the others.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <optional>

#include "muxman/subpicture_streams.h"
#include "pipeline/pipeline_fixture.h"
#include "scenarist/script_file.h"
#include "support/model_builder.h"
#include "support/qt_application.h"
#include "ui/preview/button_states.h"
#include "ui/preview/overlay_layer.h"
#include "ui/preview/preview_window.h"

namespace velundra::ui {
namespace {

class ButtonOverlayDiscTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        testing::TestApplication();
        Options().Muxman = 1;
        model.emplace("menus_pal", dir / "work");
        model->Everything().Highlights();
        VideoStandard = model->Standard();
        DiscFrameRate = 25;
    }

    static bool Click(PreviewWindow& window, QPoint at, const char* item) {
        bool opened = false;
        QTimer::singleShot(0, &window, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu != nullptr) {
                opened = true;
                window.findChild<QAction*>(item)->trigger();
                menu->close();
            }
        });
        emit window.findChild<OverlayLayer*>("PicOverlay")->MousePressed(at);
        QCoreApplication::processEvents();
        return opened;
    }

    // The buttons of the highlight stream the Muxman project gets for the VOB.
    std::string ProjectButtons(std::int16_t v, std::int16_t o) const {
        const std::filesystem::path file = dir / "highlights.MXP";
        {
            ScriptFile script(file);
            muxman::WriteHighlightStream(script, v, o);
            script.Finish();
        }
        return testing::ReadFile(file);
    }

    std::optional<testing::ModelBuilder> model;
};

TEST_F(ButtonOverlayDiscTest, RemovedButtonsOfTheMovingMenuLeaveTheAuthoringProject) {
    VOB_ID_Properties& moving = DiscVTS().Item(1).Vob_Id().Item(1);
    ASSERT_EQ(moving.Vob_Type, "Video");
    ASSERT_TRUE(moving.IsMenu);
    const std::string before = ProjectButtons(1, 1);
    ASSERT_NE(before.find("Name=Button1"), std::string::npos) << before;

    PreviewWindow window;
    window.GetSUBTimes(1, 1);
    const SubPictureTimes& times = window.PictureTimes();
    ASSERT_GE(times.size(), 2u);
    window.RedrawButtons(*times[0][kColStart] + 1);
    auto* overlay = window.findChild<OverlayLayer*>("PicOverlay");
    ASSERT_FALSE(overlay->isHidden());
    // spumux's buttons at x 100..300, y 100..160, 200..260 and 300..360 of the 720 x 576
    // frame: inside each marker square, on the 604 x 371 video area; beside the first one's
    // marker, the video.
    for (const QPoint p : {QPoint(95, 70), QPoint(95, 135), QPoint(95, 200)}) {
        EXPECT_EQ(overlay->PixelColour(p.x(), p.y()), kNormalButtonColour) << p.x() << "," << p.y();
    }
    EXPECT_EQ(overlay->PixelColour(200, 90), kOverlayKeyColour);

    ASSERT_TRUE(Click(window, QPoint(95, 70), "pop2"));
    EXPECT_EQ(overlay->PixelColour(95, 70), kRemovedButtonColour);
    ASSERT_TRUE(Click(window, QPoint(95, 70), "SearchAllButtons7"));
    window.close();

    std::size_t removed = 0;
    for (SUB_STREAM_Properties& stream : moving.SUB_STREAM()) {
        for (CELL_DETAILS_Properties& cell : stream.CELL_DETAILS()) {
            for (BMP_Properties& picture : cell.bmp()) {
                for (HIGHLIGHT_STREAM_Properties& highlight : picture.HIGHLIGHT_STREAM()) {
                    std::int16_t n = 0;
                    for (BUTTON_DETAILS_Properties& button : highlight.BUTTON_DETAILS()) {
                        ++n;
                        EXPECT_EQ(button.Dummy, n == 1) << "button " << n;
                        removed += button.Dummy ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GE(removed, 1u);
    for (BUTTON_DETAILS_Properties& button : DiscVTS()
                                                 .Item(1)
                                                 .Vob_Id()
                                                 .Item(2)
                                                 .SUB_STREAM()
                                                 .Item(1)
                                                 .CELL_DETAILS()
                                                 .Item(1)
                                                 .bmp()
                                                 .Item(1)
                                                 .HIGHLIGHT_STREAM()
                                                 .Item(1)
                                                 .BUTTON_DETAILS()) {
        EXPECT_FALSE(button.Dummy) << "the still menu is another VOB";
    }

    const std::string after = ProjectButtons(1, 1);
    EXPECT_EQ(after.find("Name=Button1\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Name=Button2\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Name=Button3\r\n"), std::string::npos) << after;
}

}  // namespace
}  // namespace velundra::ui

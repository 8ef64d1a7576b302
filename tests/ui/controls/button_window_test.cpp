// A window with a row of buttons of every style, shape and kind, driven as a user drives it:
// the events its host hears, in order, and the face each button shows in each state.
#include <gtest/gtest.h>

#include <memory>

#include "button_test_support.h"

namespace velundra::ui {
namespace {

using testing::ButtonEventLog;
using testing::Grab;
using testing::MoveMouse;
using testing::SendKey;
using testing::Shown;

// Each test gets a new window from this fixture, with one button per style, per shape and per
// kind, already shown and active; the tests drive it only through the fields and helpers below.
class ButtonWindowTest : public ::testing::Test {
protected:
    ButtonWindowTest() {
        // 800 by 260 is wide enough for the widest row: the ninth shape starts at 10 + 8 * 82 =
        // 666 and ends at 744.
        window.resize(800, 260);
        // Created first, so that it has the focus when the window opens.
        elsewhere = new QWidget(&window);
        // Placed clear of every button. It takes the focus when a test moves it away from a
        // button, and it is what the pointer probe reports once a test has left a button.
        elsewhere->setGeometry(700, 220, 40, 30);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        for (int style = 0; style < 8; ++style) {
            // Style 7 sits at 10 + 7 * 92 = 654, so its 86 pixels end at 740.
            styles.push_back(Add(MakeCommandButton(QStringLiteral("Style %1").arg(style), &window, style),
                                 {10 + style * 92, 10, 86, 28}));
        }
        // The ampersand marks G, which is the key the session test's Alt+G aims at when it reaches
        // this button from elsewhere.
        go = Add(MakeCommandButton(QStringLiteral("&Go"), &window), {10, 50, 86, 28});
        off = Add(MakeCommandButton(QStringLiteral("Off"), &window), {100, 50, 86, 28});
        // Only the first test reads this button, and it reads only the outer ring of its disabled
        // face.
        off->setEnabled(false);
        // A magenta ground with a green 16 by 16 square from 4 to 19. The tests look for the
        // magenta key colour to be cut away and for the green to show.
        QImage dot(24, 24, QImage::Format_RGB32);
        dot.fill(qRgb(255, 0, 255));
        for (int y = 4; y < 20; ++y) {
            for (int x = 4; x < 20; ++x) {
                dot.setPixel(x, y, qRgb(0, 120, 0));
            }
        }
        // The picture is set before the shape for shapes 7 and 8, which the last test expects to
        // take their outline from the picture.
        for (int shape = 0; shape < 9; ++shape) {
            lvButtons_H* button = Add(MakeCommandButton(QStringLiteral("Shape %1").arg(shape), &window),
                                      {10 + shape * 82, 90, 78, 40});
            if (shape >= 7) {
                button->SetPicture(ButtonPicture::Bitmap(dot));
            }
            button->SetButtonShape(shape);
            shapes.push_back(button);
        }
        pictured = Add(MakeCommandButton(QStringLiteral("Pic"), &window), {10, 140, 86, 40});
        pictured->SetPicture(ButtonPicture::Bitmap(dot));
        pictured->SetPictureAlign(1);
        // The three options share this parent, away from the other buttons, and are placed in its
        // coordinates.
        auto* frame = new QWidget(&window);
        frame->setGeometry(10, 190, 400, 40);
        for (const char* name : {"PAL", "NTSC", "Both"}) {
            // The size before the push is the option's index, so PAL, NTSC and Both land at x 0,
            // 90 and 180.
            lvButtons_H* option = Add(MakeCommandButton(QString::fromLatin1(name), frame),
                                      {static_cast<int>(options.size()) * 90, 5, 86, 28});
            option->SetMode(2);
            options.push_back(option);
        }
        check = Add(MakeCommandButton(QStringLiteral("Check"), &window), {420, 195, 86, 28});
        check->SetMode(1);
        // A failure is recorded here, but the fixture is still built.
        EXPECT_TRUE(testing::ShowActive(&window));
    }

    // Every button asks the probe what is under the pointer. Setting under therefore decides
    // hovering, with no real cursor.
    lvButtons_H* Add(lvButtons_H* button, QRect at) {
        button->setGeometry(at);
        button->SetPointerProbe([this] { return under; });
        return button;
    }

    QPoint Centre(const QWidget* w) const { return {w->width() / 2, w->height() / 2}; }

    // under is set before the move is sent, so the probe already names this button when the move
    // arrives.
    void Hover(lvButtons_H* button) {
        under = button;
        MoveMouse(button, Centre(button));
    }

    // No event is sent. The button must notice on its own that the probe now names another widget.
    // The result is false if it still hovers after 5 seconds.
    bool Leave(lvButtons_H* button) {
        under = elsewhere;
        return QTest::qWaitFor([button] { return !button->Hovering(); }, 5000);
    }

    // Because the click comes between a hover and a leave, the log gets MouseOnButton 1 before it
    // and MouseOnButton 0 after it.
    void Click(lvButtons_H* button) {
        Hover(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, Centre(button));
        EXPECT_TRUE(Leave(button));
    }

    // The inner left edge of a face, halfway down.
    int InnerLeft(lvButtons_H* button) { return Shown(Grab(button), 2, button->height() / 2); }

    // Members are built in declaration order, so the application exists before window, which is a
    // QWidget, is built.
    QApplication& app = testing::TestApplication();
    QWidget window;
    QWidget* elsewhere = nullptr;
    std::vector<lvButtons_H*> styles;
    std::vector<lvButtons_H*> shapes;
    std::vector<lvButtons_H*> options;
    lvButtons_H* go = nullptr;
    lvButtons_H* off = nullptr;
    lvButtons_H* pictured = nullptr;
    lvButtons_H* check = nullptr;
    // Null until the first Hover.
    QWidget* under = nullptr;
};

TEST_F(ButtonWindowTest, EachStyleShowsItsEdgesInTheWindow) {
    // The whole window is grabbed, so each button's pixels are read at its geometry's offset.
    const QImage image = window.grab().toImage();
    const int light = Rgb(233, 233, 233);
    for (int style = 0; style < 8; ++style) {
        const lvButtons_H* button = styles[static_cast<std::size_t>(style)];
        const int f = button->DerivedColors().face;
        // Outer, middle and inner edge on the left, halfway down.
        std::vector<int> left;
        switch (style) {
        case 0: left = {kWhite, light, f}; break;
        case 1: left = {kBlack, kWhite, kWhite}; break;
        case 2: left = {Rgb(0, 60, 115), ShiftColor(f, -5, true), ShiftColor(f, -10, true)}; break;
        case 3: left = {Rgb(102, 102, 102), kWhite, f}; break;
        case 4: left = {kWhite, f, f}; break;
        case 5: left = {f, f, f}; break;
        case 6: left = {Rgb(231, 231, 231), Rgb(231, 231, 231), f}; break;
        default: left = {kBlack, ShiftColor(f, 31, true), kWhite}; break;
        }
        // For style 3, this gives x = 10 + 3 * 92 = 286 and y = 10 + 28 / 2 = 24.
        const QPoint at = button->geometry().topLeft() + QPoint(0, button->height() / 2);
        for (int dx = 0; dx < 3; ++dx) {
            EXPECT_EQ(ui::FromQRgb(image.pixel(at + QPoint(dx, 0))), left[static_cast<std::size_t>(dx)])
                << "style " << style << " edge " << dx;
        }
    }
    // The disabled command button: only its outer ring, darkened.
    const int b = off->DerivedColors().face;
    // The disabled button is grabbed on its own, at y = 14, half of its 28-pixel height.
    EXPECT_EQ(Shown(Grab(off), 0, 14), ShiftColor(b, -84, true));
    EXPECT_EQ(Shown(Grab(off), 1, 14), ShiftColor(b, -24, true));
}

TEST_F(ButtonWindowTest, AScriptedSessionGivesTheHostItsEventsAndEachStateItsFace) {
    std::vector<std::unique_ptr<ButtonEventLog>> logs;
    std::vector<std::string> events;
    auto listen = [&](lvButtons_H* button, const char* name) {
        // Moves and Value changes stay out of these logs, so only mouse, key, hover and click
        // events are compared.
        logs.push_back(std::make_unique<ButtonEventLog>(button, false, std::string(name) + ": ", false));
    };
    listen(go, "Go");
    listen(options[0], "PAL");
    listen(options[1], "NTSC");
    listen(options[2], "Both");
    listen(check, "Check");
    // One log in the order the events came: each button's log is read as they arrive.
    auto drain = [&] {
        for (auto& log : logs) {
            events.insert(events.end(), log->entries.begin(), log->entries.end());
            log->entries.clear();
        }
    };

    const int b = go->DerivedColors().face;
    const int normal = ShiftColor(b, -10, true);
    const int pressed = ShiftColor(b, -22, true);
    // hot and focused are fixed colours. Unlike normal and pressed, they are not derived from the
    // face.
    const int hot = 0x6BCBFF;
    const int focused = 0xF0D1B5;
    EXPECT_EQ(InnerLeft(go), normal);

    Hover(go);
    EXPECT_EQ(InnerLeft(go), hot);
    QTest::mousePress(go, Qt::LeftButton, {}, Centre(go));
    EXPECT_EQ(InnerLeft(go), pressed);
    // The move to x = 200 lies past the 86-pixel button while the left button is held. The press
    // stays held until the release below.
    MoveMouse(go, QPoint(200, 14), Qt::LeftButton);
    ASSERT_TRUE(Leave(go));
    // Pressed outside: the pressed look is gone, and the press gave it the focus.
    EXPECT_EQ(InnerLeft(go), focused);
    // With the button still held, hovering again brings back the pressed face and logs
    // MouseOnButton 1 again.
    Hover(go);
    EXPECT_EQ(InnerLeft(go), pressed);
    // The release inside the button logs MouseUp 1 and then Click.
    QTest::mouseRelease(go, Qt::LeftButton, {}, Centre(go));
    EXPECT_EQ(InnerLeft(go), hot);
    ASSERT_TRUE(Leave(go));
    EXPECT_EQ(InnerLeft(go), focused);
    // For Go, the expected log puts Click between KeyPress 32 and KeyUp 32.
    SendKey(go, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(InnerLeft(go), pressed);
    SendKey(go, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "));
    drain();

    // In the expected log, NTSC's Click comes before its MouseDown, and no Click follows its
    // MouseUp. Both, clicked next, logs its Click after MouseUp.
    Click(options[1]);  // the first option to get the focus in an unchecked group
    drain();
    Click(options[2]);
    drain();
    options[0]->setFocus();
    // The Left arrow on PAL logs only PAL: Click, and it leaves PAL as the checked option.
    SendKey(options[0], QEvent::KeyPress, Qt::Key_Left);
    SendKey(options[0], QEvent::KeyRelease, Qt::Key_Left);
    drain();

    elsewhere->setFocus();
    // Alt+G and Return each reach Go from elsewhere and log one Go: Click, with no key events on
    // Go.
    QTest::keyClick(elsewhere, Qt::Key_G, Qt::AltModifier);
    go->SetDefault(true);
    QTest::keyClick(elsewhere, Qt::Key_Return);
    drain();

    check->setFocus();
    // Unlike Go, the check button logs its Click after KeyUp 32.
    SendKey(check, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
    SendKey(check, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "));
    drain();

    const std::vector<std::string> expected = {
        "Go: MouseOnButton 1", "Go: MouseDown 1", "Go: MouseOnButton 0", "Go: MouseOnButton 1",
        "Go: MouseUp 1", "Go: Click", "Go: MouseOnButton 0", "Go: KeyDown 32", "Go: KeyPress 32",
        "Go: Click", "Go: KeyUp 32",
        "NTSC: MouseOnButton 1", "NTSC: Click", "NTSC: MouseDown 1", "NTSC: MouseUp 1",
        "NTSC: MouseOnButton 0",
        "Both: MouseOnButton 1", "Both: MouseDown 1", "Both: MouseUp 1", "Both: Click",
        "Both: MouseOnButton 0",
        "PAL: Click",
        "Go: Click", "Go: Click",
        "Check: KeyDown 32", "Check: KeyPress 32", "Check: KeyUp 32", "Check: Click"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(options[0]->Value());
    EXPECT_FALSE(options[1]->Value());
    EXPECT_FALSE(options[2]->Value());
    EXPECT_TRUE(check->Value());
    // The checked option shows style 2's pressed rings on the checked face.
    const int checkedFace = options[0]->DerivedColors().checkedFace;
    EXPECT_EQ(InnerLeft(options[2]), ShiftColor(options[2]->DerivedColors().face, -10, true));
    EXPECT_NE(InnerLeft(options[0]), InnerLeft(options[2]));
    // The shift is RoundHalfEven(25.0 / 28 * 3). That is 2.68, which rounds to 3, so the pixel at
    // row 3 is the checked face darkened by 3.
    EXPECT_EQ(Shown(Grab(options[0]), 10, 3),
              ShiftColor(checkedFace, -RoundHalfEven(25.0 / 28 * 3), true));
}

TEST_F(ButtonWindowTest, ShapedFacesAreFramedWhileHovered) {
    const int hovered = 0x0096E7;
    for (int shape = 4; shape <= 8; ++shape) {
        lvButtons_H* button = shapes[static_cast<std::size_t>(shape)];
        // The leftmost pixel of the outline, or of the inner region for the ellipses, halfway down.
        const int y = button->height() / 2;
        int x = 0;
        // Shapes 4 to 6 are read from their inner region and shapes 7 and 8 from their mask. The
        // scan finds the first pixel from the left on the middle row.
        const QRegion outline = shape <= 6 ? *button->InnerRegion() : button->mask();
        while (x < button->width() && !outline.contains(QPoint(x, y))) {
            ++x;
        }
        // The pixel is not framed before the hover, is framed while hovered, and is unframed again
        // after Leave.
        EXPECT_NE(Shown(Grab(button), x, y), hovered) << shape;
        Hover(button);
        EXPECT_EQ(Shown(Grab(button), x, y), hovered) << shape;
        ASSERT_TRUE(Leave(button));
        EXPECT_NE(Shown(Grab(button), x, y), hovered) << shape;
    }
    // The picture shapes take the outline of the picture: its key colour is cut away.
    for (int shape = 7; shape <= 8; ++shape) {
        const lvButtons_H* button = shapes[static_cast<std::size_t>(shape)];
        // The corner lies in the magenta ground and is outside the mask. The centre lies in the
        // green square and is inside it.
        EXPECT_FALSE(button->mask().contains(QPoint(0, 0))) << shape;
        EXPECT_TRUE(button->mask().contains(QPoint(button->width() / 2, button->height() / 2))) << shape;
    }
    // The picture beside the caption keeps its key colour out of the face.
    const QImage face = Grab(pictured);
    const Box picture = pictured->PictureRectangle();
    // The point 12 pixels in from the picture's corner falls inside the green square, which spans
    // 4 to 19.
    EXPECT_EQ(Shown(face, picture.left + 12, picture.top + 12), Rgb(0, 120, 0));
    EXPECT_NE(Shown(face, picture.left, picture.top), Rgb(255, 0, 255));
}

}  // namespace
}  // namespace velundra::ui

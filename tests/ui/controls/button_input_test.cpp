// Input to the button as the host sees it: the events and their order for each kind of
// button and each input, hovering with its timer, pressing and dragging out, the custom-click
// shift, and option groups.
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>
#include <memory>

#include "button_test_support.h"

namespace velundra::ui {
namespace {

using testing::ButtonEventLog;
using testing::MoveMouse;
using testing::SendKey;
using testing::ShowActive;
using Entries = std::vector<std::string>;

class ButtonInputTest : public ::testing::Test {
public:  // the inputs of the event table reach in
    // elsewhere is a second widget that can take the focus, so inputs can be typed with the button
    // unfocused.
    void SetUp() override {
        window.resize(320, 120);
        elsewhere = new QWidget(&window);
        elsewhere->setGeometry(200, 10, 60, 30);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        // An ASSERT in SetUp stops the test before NewButton runs if the window never becomes
        // active.
        ASSERT_TRUE(ShowActive(&window));
        NewButton();
    }

    // A fresh button with the focus, hovered by nothing.
    void NewButton() {
        // On the first call the QPointer is null, and deleting it does nothing.
        delete button;
        button = new lvButtons_H(&window, QStringLiteral("Command1"));
        button->setGeometry(10, 10, 100, 30);
        // "&Go" makes G the access key that the accessKey input types with Alt.
        button->SetCaption(QStringLiteral("&Go"));
        button->SetPointerProbe([this] { return under; });
        button->show();
        // Reset after show, so the new button starts with no pointer over it.
        under = nullptr;
        button->setFocus();
    }

    void Hover() {
        under = button;
        MoveMouse(button, inside);
    }

    // Hovering ends at a tick of the timer once the pointer is over another widget.
    bool LeaveFor(QWidget* other) {
        under = other;
        // The timer notices the change of under only at its next tick, so this waits up to 5
        // seconds for hovering to end.
        return QTest::qWaitFor([this] { return !button->Hovering(); }, 5000);
    }

    QApplication& app = testing::TestApplication();
    QWidget window;
    QWidget* elsewhere = nullptr;
    // A QPointer turns null when its button is destroyed, which the ticks test reads after delete.
    QPointer<lvButtons_H> button;
    QWidget* under = nullptr;
    // A point inside the 100 by 30 button.
    const QPoint inside{20, 15};
};

TEST_F(ButtonInputTest, EventsReachTheHostInOrder) {
    using Input = std::function<void(ButtonInputTest&)>;
    const Input leftClick = [](ButtonInputTest& t) {
        QTest::mousePress(t.button, Qt::LeftButton, {}, t.inside);
        QTest::mouseRelease(t.button, Qt::LeftButton, {}, t.inside);
    };
    const Input rightClick = [](ButtonInputTest& t) {
        QTest::mousePress(t.button, Qt::RightButton, {}, t.inside);
        // A right press does not give the button its pressed look.
        EXPECT_FALSE(t.button->PressedLook());
        QTest::mouseRelease(t.button, Qt::RightButton, {}, t.inside);
    };
    const Input doubleClick = [](ButtonInputTest& t) {
        QTest::mousePress(t.button, Qt::LeftButton, {}, t.inside);
        QTest::mouseRelease(t.button, Qt::LeftButton, {}, t.inside);
        // The second press of a double click comes as a double-click event, logged as DoubleClick
        // followed by MouseDown and MouseUp, with no second Click.
        QTest::mouseDClick(t.button, Qt::LeftButton, {}, t.inside);
        QTest::mouseRelease(t.button, Qt::LeftButton, {}, t.inside);
    };
    const Input spaceHeld = [](ButtonInputTest& t) {
        const int faces = t.button->FacesDrawn();
        SendKey(t.button, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
        // The last argument marks the second press as an auto-repeat.
        SendKey(t.button, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "), true);
        // Only the first press draws a face.
        EXPECT_EQ(t.button->FacesDrawn(), faces + 1);  // the repeat draws nothing
        SendKey(t.button, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "));
    };
    const Input enter = [](ButtonInputTest& t) {
        // Enter reaches the default button while the focus is on another widget.
        t.button->SetDefault(true);
        t.elsewhere->setFocus();
        QTest::keyClick(t.elsewhere, Qt::Key_Return);
    };
    const Input escape = [](ButtonInputTest& t) {
        t.button->SetCancel(true);
        t.elsewhere->setFocus();
        QTest::keyClick(t.elsewhere, Qt::Key_Escape);
    };
    const Input accessKey = [](ButtonInputTest& t) {
        t.elsewhere->setFocus();
        // Alt+G matches the access key set by "&Go".
        QTest::keyClick(t.elsewhere, Qt::Key_G, Qt::AltModifier);
    };
    const Input arrow = [](ButtonInputTest& t) {
        SendKey(t.button, QEvent::KeyPress, Qt::Key_Right);
        SendKey(t.button, QEvent::KeyRelease, Qt::Key_Right);
    };
    const Input shift = [](ButtonInputTest& t) {
        SendKey(t.button, QEvent::KeyPress, Qt::Key_Shift);
        SendKey(t.button, QEvent::KeyRelease, Qt::Key_Shift);
    };

    const Entries clicked = {"MouseDown 1", "MouseUp 1", "Click"};
    const Entries toggled = {"MouseDown 1", "MouseUp 1", "Value 1", "Click"};
    const Entries notClicked = {"MouseDown 1", "MouseUp 1"};
    const Entries right = {"MouseDown 2", "MouseUp 2"};
    // The repeated press is logged like the first: KeyDown and KeyPress twice.
    const Entries spaceKeys = {"KeyDown 32", "KeyPress 32", "KeyDown 32", "KeyPress 32"};
    auto then = [](Entries a, const Entries& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Entries secondPress = {"DoubleClick 1", "MouseDown 1", "MouseUp 1"};

    struct Case {
        const char* name;
        int mode;
        bool checked;
        Input input;
        Entries expected;
    };
    // Command buttons click as space goes down, before KeyUp, while check boxes and options change
    // on release, after KeyUp; Enter and Esc click command buttons only, and an arrow checks an
    // unchecked option.
    const Case cases[] = {
        {"command, left click", 0, false, leftClick, clicked},
        {"command, right click", 0, false, rightClick, right},
        {"command, double click", 0, false, doubleClick, then(clicked, secondPress)},
        {"command, space", 0, false, spaceHeld, then(spaceKeys, {"Click", "KeyUp 32"})},
        {"command, Enter", 0, false, enter, {"Click"}},
        {"command, Esc", 0, false, escape, {"Click"}},
        {"command, access key", 0, false, accessKey, {"Click"}},
        {"command, arrow", 0, false, arrow, {}},
        {"command, shift", 0, false, shift, {"KeyDown 16"}},
        {"check box, left click", 1, false, leftClick, toggled},
        {"check box, unchecking", 1, true, leftClick, {"MouseDown 1", "MouseUp 1", "Value 0", "Click"}},
        {"check box, right click", 1, false, rightClick, right},
        {"check box, double click", 1, false, doubleClick, then(toggled, secondPress)},
        {"check box, space", 1, false, spaceHeld, then(spaceKeys, {"KeyUp 32", "Value 1", "Click"})},
        {"check box, Enter", 1, false, enter, {}},
        {"check box, Esc", 1, false, escape, {}},
        {"check box, access key", 1, false, accessKey, {"Value 1", "Click"}},
        {"check box, arrow", 1, false, arrow, {}},
        {"option, left click", 2, false, leftClick, toggled},
        {"option, double click", 2, false, doubleClick, then(toggled, secondPress)},
        {"option, space", 2, false, spaceHeld, then(spaceKeys, {"KeyUp 32", "Value 1", "Click"})},
        {"option, Enter", 2, false, enter, {}},
        {"option, access key", 2, false, accessKey, {"Value 1", "Click"}},
        {"option, arrow", 2, false, arrow, {"Value 1", "Click"}},
        {"checked option, left click", 2, true, leftClick, notClicked},
        {"checked option, double click", 2, true, doubleClick, then(notClicked, secondPress)},
        {"checked option, space", 2, true, spaceHeld, then(spaceKeys, {"KeyUp 32"})},
        {"checked option, access key", 2, true, accessKey, {}},
        {"checked option, arrow", 2, true, arrow, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh, hovered button, and its log starts only after SetValue, so the
        // set-up's own events are not recorded.
        NewButton();
        button->SetMode(c.mode);
        button->SetValue(c.checked);
        Hover();
        ButtonEventLog log(button);
        c.input(*this);
        EXPECT_EQ(log.entries, c.expected) << c.name;
        // Whatever the input, the button ends with no pressed flag and no longer held.
        EXPECT_EQ(button->StateFlags() & lvButtons_H::kPressed, 0) << c.name;
        EXPECT_FALSE(button->Held()) << c.name;
    }
}

TEST_F(ButtonInputTest, ArrowKeysGoToTheHostWithTheirScanCode) {
    struct Seen : QObject {
        std::vector<std::pair<int, quint32>> keys;
        // Records each key press that reaches the window, with its scan code, and returns false so
        // the event goes on.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress) {
                const auto* key = static_cast<QKeyEvent*>(event);
                keys.emplace_back(key->key(), key->nativeScanCode());
            }
            return false;
        }
    } seen;
    window.installEventFilter(&seen);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        SendKey(button, QEvent::KeyPress, key);
    }
    // Waits, since the keys may reach the window after SendKey has returned.
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return seen.keys.size() == 4; }, 5000));
    EXPECT_EQ(seen.keys, (std::vector<std::pair<int, quint32>>{
                             {Qt::Key_Right, 0x4D}, {Qt::Key_Down, 0x50}, {Qt::Key_Left, 0x4B},
                             {Qt::Key_Up, 0x48}}));
}

TEST_F(ButtonInputTest, HoverStartsAtTheFirstMoveAndEndsAtATickAfterLeaving) {
    // The second argument makes the log record moves as well.
    ButtonEventLog log(button, true);
    Hover();
    MoveMouse(button, inside + QPoint(5, 0));
    // The first move reports the pointer entering before its MouseMove; the second move brings
    // only a MouseMove.
    EXPECT_EQ(log.entries, (Entries{"MouseOnButton 1", "MouseMove", "MouseMove"}));
    EXPECT_TRUE(button->Hovering());
    EXPECT_NE(button->StateFlags() & lvButtons_H::kPointerOver, 0);

    ASSERT_TRUE(LeaveFor(elsewhere));
    EXPECT_EQ(log.entries.back(), "MouseOnButton 0");
    EXPECT_EQ(button->StateFlags() & lvButtons_H::kPointerOver, 0);

    // A window opened over the button ends hovering as well.
    QWidget cover;
    Hover();
    ASSERT_TRUE(LeaveFor(&cover));
    EXPECT_EQ(log.entries.back(), "MouseOnButton 0");
    // Hovering began twice, once before each leave.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "MouseOnButton 1"), 2);
}

TEST_F(ButtonInputTest, DraggingOutTakesThePressedLookAwayAndReleasingOutsideDoesNotClick) {
    ButtonEventLog log(button);
    Hover();
    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(button->PressedLook());

    // (150, 15) lies outside the 100-pixel-wide button; the left button is still down.
    MoveMouse(button, QPoint(150, 15), Qt::LeftButton);
    // The pressed look goes at the timer's tick, but the pressed flag stays while the mouse button
    // is held.
    ASSERT_TRUE(LeaveFor(elsewhere));
    EXPECT_FALSE(button->PressedLook());
    EXPECT_NE(button->StateFlags() & lvButtons_H::kPressed, 0);

    under = button;
    // Back inside, the pressed look returns and the button counts as held.
    MoveMouse(button, inside, Qt::LeftButton);
    EXPECT_TRUE(button->PressedLook());
    EXPECT_TRUE(button->Held());

    MoveMouse(button, QPoint(150, 15), Qt::LeftButton);
    ASSERT_TRUE(LeaveFor(elsewhere));
    // Released outside: MouseUp is logged without a Click.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_EQ(log.entries, (Entries{"MouseOnButton 1", "MouseDown 1", "MouseOnButton 0",
                                    "MouseOnButton 1", "MouseOnButton 0", "MouseUp 1"}));
    EXPECT_EQ(button->StateFlags() & (lvButtons_H::kPressed | lvButtons_H::kPointerOver), 0);
}

TEST_F(ButtonInputTest, ADestroyedButtonGetsNoMoreTicks) {
    Hover();
    ASSERT_TRUE(button->Hovering());
    delete button;
    // A few timer periods: a tick reaching the destroyed button would be a use after free.
    QTest::qWait(200);
    EXPECT_TRUE(button.isNull());
}

TEST_F(ButtonInputTest, CustomClickShiftsACommandButtonInsteadOfPressingIt) {
    // With custom click 4, a command button moves instead of drawing a pressed face.
    button->SetCustomClick(4);
    const QPoint home = button->pos();
    Hover();
    const QImage hovered = testing::Grab(button);
    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    // The press moves the whole widget by (1, 1).
    EXPECT_EQ(button->pos(), home + QPoint(1, 1));
    // The moved button shows the same image as before the press.
    EXPECT_EQ(testing::Grab(button), hovered);  // the face as it was, one pixel away
    QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(button->pos(), home);
    // The release moves it back and clears the shifted flag.
    EXPECT_EQ(button->StateFlags() & lvButtons_H::kWindowShifted, 0);

    button->SetMode(1);
    // As a check box, the same press leaves the button where it is.
    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(button->pos(), home);
    QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
}

class OptionGroupTest : public ButtonInputTest {
protected:
    // Each option gets mode 2 and follows the same under as the fixture's button.
    lvButtons_H* Option(QWidget* parent, const char* name) {
        auto* option = new lvButtons_H(parent, QString::fromLatin1(name));
        option->SetMode(2);
        option->SetPointerProbe([this] { return under; });
        return option;
    }
    std::vector<bool> Values(std::initializer_list<const lvButtons_H*> buttons) {
        std::vector<bool> values;
        for (const lvButtons_H* b : buttons) {
            values.push_back(b->Value());
        }
        return values;
    }
};

TEST_F(OptionGroupTest, OneCheckedPerContainer) {
    // The focus is moved off, since an option that gets the focus in an unchecked group checks
    // itself.
    elsewhere->setFocus();
    auto* frame = new QWidget(&window);
    lvButtons_H* a = Option(frame, "A");
    lvButtons_H* b = Option(frame, "B");
    lvButtons_H* c = Option(frame, "C");
    lvButtons_H* check = new lvButtons_H(frame, QStringLiteral("Check"));
    check->SetMode(1);
    check->SetValue(true);
    // outside belongs to the window's group, so no step in frame changes it.
    lvButtons_H* outside = Option(&window, "Outside");
    outside->SetValue(true);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<bool> values;  // a, b, c, check, outside
    };
    // Switching B to mode 0 leaves it unchecked; the check box switched to mode 2 joins checked
    // and clears B.
    const Step steps[] = {
        {"B checked", [&] { b->SetValue(true); }, {false, true, false, true, true}},
        {"A checked", [&] { a->SetValue(true); }, {true, false, false, true, true}},
        {"B leaves", [&] { b->SetValue(true); b->SetMode(0); }, {false, false, false, true, true}},
        {"C checked", [&] { c->SetValue(true); }, {false, false, true, true, true}},
        {"A checked", [&] { a->SetValue(true); }, {true, false, false, true, true}},
        {"B back", [&] { b->SetMode(2); b->SetValue(true); }, {false, true, false, true, true}},
        {"a check box joins checked",
         [&] { check->SetMode(2); }, {false, false, false, true, true}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Values({a, b, c, check, outside}), step.values) << step.name;
    }
}

TEST_F(OptionGroupTest, ClickingACheckedOptionDoesNothingAndACheckBoxToggles) {
    elsewhere->setFocus();
    lvButtons_H* a = Option(&window, "A");
    a->setGeometry(10, 50, 60, 25);
    a->SetValue(true);
    a->show();
    a->setFocus();
    under = a;
    MoveMouse(a, inside);
    ButtonEventLog log(a);
    for (int i = 0; i < 2; ++i) {
        // Clicking a checked option twice logs only the mouse events.
        QTest::mouseClick(a, Qt::LeftButton, {}, inside);
    }
    EXPECT_TRUE(a->Value());
    EXPECT_EQ(log.entries, (Entries{"MouseDown 1", "MouseUp 1", "MouseDown 1", "MouseUp 1"}));

    // As a check box, the same button toggles off and then on, each time with Value and Click.
    a->SetMode(1);
    log.entries.clear();
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(a, Qt::LeftButton, {}, inside);
    }
    EXPECT_EQ(log.entries, (Entries{"MouseDown 1", "MouseUp 1", "Value 0", "Click", "MouseDown 1",
                                    "MouseUp 1", "Value 1", "Click"}));
}

TEST_F(OptionGroupTest, TheFirstOptionToGetTheFocusInAnUncheckedGroupIsChecked) {
    elsewhere->setFocus();
    lvButtons_H* d = Option(&window, "D");
    lvButtons_H* e = Option(&window, "E");
    d->show();
    e->show();
    ButtonEventLog dLog(d);
    ButtonEventLog eLog(e);
    // The first option to get the focus in an unchecked group checks itself and clicks.
    d->setFocus();
    EXPECT_EQ(dLog.entries, (Entries{"Value 1", "Click"}));
    // Cleared, since E logged events of its own when D's group cleared it.
    eLog.entries.clear();  // E heard D's group clear it
    e->setFocus();
    // The group already has D checked, so E getting the focus changes nothing.
    EXPECT_TRUE(eLog.entries.empty());
    EXPECT_EQ(Values({d, e}), (std::vector<bool>{true, false}));
}

TEST_F(OptionGroupTest, DestroyedMembersAreNeverReached) {
    elsewhere->setFocus();
    auto* frame = new QWidget(&window);
    lvButtons_H* a = Option(frame, "A");
    QPointer<lvButtons_H> b = Option(frame, "B");
    lvButtons_H* c = Option(frame, "C");
    b->SetValue(true);
    // B is deleted while checked; checking C and then A must not reach it.
    delete b;
    c->SetValue(true);
    a->SetValue(true);
    EXPECT_EQ(Values({a, c}), (std::vector<bool>{true, false}));
    // A member made after the group, then the whole container, go without a trace.
    lvButtons_H* late = Option(frame, "Late");
    // An option made after the group joins it, and checking it clears A.
    late->SetValue(true);
    EXPECT_FALSE(a->Value());
    // Deleting the frame deletes its options; an option made later in the window works on its own.
    delete frame;
    lvButtons_H* next = Option(&window, "Next");
    next->SetValue(true);
    EXPECT_TRUE(next->Value());
}

TEST_F(OptionGroupTest, AnOptionButtonPutInAnotherParentJoinsThatGroup) {
    elsewhere->setFocus();
    auto* first = new QWidget(&window);
    auto* second = new QWidget(&window);
    // Made without a parent, so it belongs to no group until setParent.
    lvButtons_H* moving = Option(nullptr, "Moving");
    lvButtons_H* a = Option(first, "A");
    lvButtons_H* b = Option(second, "B");
    moving->setParent(first);
    moving->SetValue(true);
    a->SetValue(true);
    EXPECT_FALSE(moving->Value());
    moving->setParent(second);
    moving->SetValue(true);
    // After the move, checking it clears B but leaves A checked.
    EXPECT_TRUE(a->Value());  // no longer in A's group
    EXPECT_FALSE(b->Value());
}

}  // namespace
}  // namespace velundra::ui

// Mouse, keyboard, focus and window notifications turned into the button's states and the
// events its host sees, in the host's order; hover tracking and option groups.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <algorithm>

#include "ui/controls/button_control.h"
#include "ui/controls/button_input_codes.h"
#include "ui/controls/option_group.h"

namespace velundra::ui {
namespace {

// Windows key codes that the handlers below compare against; VirtualKeyOf turns Qt keys into these
// numbers.
constexpr int kKeyShift = 16;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

// The Windows key code of a key, as the host's handlers know keys; 0 for one without.
int VirtualKeyOf(int key) {
    // Qt numbers digits, capital letters and Space the way Windows does (Qt::Key_A is 65), so
    // these keys pass through unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
        key == Qt::Key_Space) {
        return key;  // the same numbers
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Relies on F1 to F24 being consecutive in Qt as well; F5, for example, gives 112 + 4 =
        // 116.
        return 112 + (key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return kEscape;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    // A key with no entry gives 0, and the key handlers then raise no KeyDown or KeyUp for it.
    default: return 0;
    }
}

// The keyboard scan code that goes with an arrow key handed to the host.
int ArrowScanCode(int keyCode) {
    // Right, Down and Left have their own codes, and every other key gets the Up arrow's code, so
    // only arrow codes should be passed in.
    switch (keyCode) {
    case kKeyRight: return 0x4D;
    case kKeyDown: return 0x50;
    case kKeyLeft: return 0x4B;
    default: return 0x48;
    }
}

// Works because the arrow codes run without a gap from 37 (Left) to 40 (Down).
bool IsArrow(int keyCode) { return keyCode >= kKeyLeft && keyCode <= kKeyDown; }

// Uses the host's numbers: 1 for left, 2 for right and 4 for middle. Any other button is 0, and
// ClickHandling never clicks for it.
int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// A widget counts as a command button for the default look when it is one of these buttons in mode
// 0, or when it is any QPushButton.
bool IsCommandButton(const QWidget* widget) {
    if (const auto* button = qobject_cast<const lvButtons_H*>(widget)) {
        return button->Mode() == 0;
    }
    return qobject_cast<const QPushButton*>(widget) != nullptr;
}

}  // namespace

// The bits add up: Shift+Alt gives 1 + 4 = 5.
int ShiftOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) +
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) +
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

int ButtonsHeld(Qt::MouseButtons buttons) {
    return (buttons.testFlag(Qt::LeftButton) ? 1 : 0) + (buttons.testFlag(Qt::RightButton) ? 2 : 0) +
           (buttons.testFlag(Qt::MiddleButton) ? 4 : 0);
}

// Accepting ShortcutOverride makes Qt deliver the key to keyPressEvent instead of firing a
// shortcut, and keyPressEvent then clicks the button.
bool lvButtons_H::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A focused command button takes Enter itself, as the button shown as default.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (mode_ == 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::Shortcut: {
        // A disabled button still consumes its shortcuts, so no other handler acts on them.
        if (!isEnabled()) {
            return true;
        }
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        const int id = shortcut->shortcutId();
        // A slot holding 0 has no shortcut grabbed, so 0 is never matched. Every other shortcut id
        // is swallowed without effect.
        if (id != 0 && id == accessShortcut_) {
            AccessKeyPressed(accessKey_.isEmpty() ? 0 : accessKey_[0].unicode());
        } else if (id != 0 && (id == hostShortcuts_[0] || id == hostShortcuts_[1])) {
            AccessKeyPressed(kEnter);
        } else if (id != 0 && id == hostShortcuts_[2]) {
            AccessKeyPressed(kEscape);
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

// Releases and zeroes all four slots before grabbing again, so a repeat call after the access key,
// default or cancel setting changes leaves no old shortcut active.
void lvButtons_H::GrabShortcuts() {
    for (int* id : {&accessShortcut_, &hostShortcuts_[0], &hostShortcuts_[1], &hostShortcuts_[2]}) {
        if (*id != 0) {
            releaseShortcut(*id);
            *id = 0;
        }
    }
    if (!accessKey_.isEmpty()) {
        // QKeySequence::mnemonic turns "&x" into the Alt+x sequence.
        accessShortcut_ = grabShortcut(QKeySequence::mnemonic(QStringLiteral("&") + accessKey_));
    }
    if (default_) {
        // Return and keypad Enter are grabbed separately; event() maps both to
        // AccessKeyPressed(kEnter).
        hostShortcuts_[0] = grabShortcut(QKeySequence(Qt::Key_Return));
        hostShortcuts_[1] = grabShortcut(QKeySequence(Qt::Key_Enter));
    }
    if (cancel_) {
        hostShortcuts_[2] = grabShortcut(QKeySequence(Qt::Key_Escape));
    }
}

// Shared by the press and double-click handlers. It records the button for the click that may
// follow. For the left button it sets the pressed state and redraws before MouseDown is raised, so
// the host already sees the pressed face.
void lvButtons_H::MousePressHandling(int button, int shift, QPointF at) {
    lastButton_ = button;
    if (button == 1) {
        // The mouse is captured by the press itself until the release.
        state_ |= kPressed;
        held_ = true;
        delay_ = false;
        RedrawButton();
    }
    emit MouseDown(button, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void lvButtons_H::mousePressEvent(QMouseEvent* event) {
    MousePressHandling(ButtonNumber(event->button()), ShiftOf(event->modifiers()),
                       event->position());
}

void lvButtons_H::mouseReleaseEvent(QMouseEvent* event) {
    // If a handler connected to MouseUp destroys the button, the guard becomes null and the method
    // stops.
    const QPointer<lvButtons_H> alive(this);
    const int button = ButtonNumber(event->button());
    held_ = false;
    if (button == 1) {
        state_ &= ~kPressed;
        delay_ = false;
        // Check boxes and option buttons are redrawn by the click that follows.
        if (mode_ == 0) {
            RedrawButton();
        }
    }
    const QPointF at = event->position();
    emit MouseUp(button, ShiftOf(event->modifiers()), static_cast<float>(at.x()),
                 static_cast<float>(at.y()));
    if (!alive) {
        return;
    }
    // Set after MouseUp is raised, so ClickHandling clicks only for a left-button release.
    lastButton_ = button;
    // A click is a press and a release over the button; none follows a double click.
    const QPoint point = at.toPoint();
    // The release must fall inside the rectangle and, when a mask is set, inside the mask too. A
    // release in a corner outside an elliptic mask gives no click.
    const bool over = rect().contains(point) && (mask().isEmpty() || mask().contains(point));
    // The flag that a double click sets swallows the click of exactly one release and is then
    // cleared.
    if (clickSuppressed_) {
        clickSuppressed_ = false;
    } else if (over) {
        ClickHandling();
    }
}

// In Qt a double click arrives as press, release, double click, release. This handler reports
// DoubleClick with the last button, replays the press for the left button so the face shows
// pressed again, and marks the final release to give no click.
void lvButtons_H::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPointer<lvButtons_H> alive(this);
    const QPointF at = event->position();
    const int last = lastButton_;
    emit DoubleClick(last);
    if (!alive) {
        return;
    }
    clickSuppressed_ = true;
    if (lastButton_ == 1) {
        MousePressHandling(1, 0, at);
        if (!alive) {
            return;
        }
        // Remains -1 until the next release stores its own button.
        lastButton_ = -1;
    } else {
        // For any other button the host still receives a MouseDown reported as button 1 with no
        // shift, but the face does not change.
        emit MouseDown(1, 0, static_cast<float>(at.x()), static_cast<float>(at.y()));
    }
}

void lvButtons_H::mouseMoveEvent(QMouseEvent* event) {
    const QPointer<lvButtons_H> alive(this);
    const int buttons = ButtonsHeld(event->buttons());
    // Hover starts only when the probe reports this button as the one under the pointer; without a
    // probe no hover is tracked. hover_ limits this to once per entry.
    if (!hover_ && probe_ && probe_() == this) {
        state_ |= kPointerOver;
        emit MouseOnButton(true);
        if (!alive) {
            return;
        }
        // CheckMouseHover stops the timer once the probe no longer reports this button.
        hoverTimer_.start();
        hover_ = true;
        delay_ = false;
        // A left button already held on entry shows the face as held.
        if (buttons == 1) {
            held_ = true;
        }
        RedrawButton();
    }
    const QPointF at = event->position();
    emit MouseMove(buttons, ShiftOf(event->modifiers()), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

void lvButtons_H::lv_TimerCallBack() { CheckMouseHover(); }

// Leaves everything unchanged while the probe still reports this button. Otherwise it ends the
// hover and raises MouseOnButton(false). With no probe set, the hover ends on the first check.
void lvButtons_H::CheckMouseHover() {
    if (probe_ && probe_() == this) {
        return;
    }
    const QPointer<lvButtons_H> alive(this);
    hoverTimer_.stop();
    state_ &= ~kPointerOver;
    hover_ = false;
    delay_ = false;
    emit MouseOnButton(false);
    if (!alive) {
        return;
    }
    // held_ is cleared after the event and before the redraw, so the face is drawn released.
    held_ = false;
    RedrawButton();
}

void lvButtons_H::keyPressEvent(QKeyEvent* event) {
    const QPointer<lvButtons_H> alive(this);
    int key = VirtualKeyOf(event->key());
    // Enter on a command button clicks it directly and raises neither KeyDown nor KeyPress,
    // matching the ShortcutOverride accept in event().
    if (mode_ == 0 && key == kEnter && event->modifiers() == Qt::NoModifier) {
        AccessKeyPressed(kEnter);
        return;
    }
    // The arrow is reposted to the parent with the scan code as its native scan code; Qt takes
    // ownership of the posted event. Setting key to 0 keeps KeyDown from being raised here.
    if (IsArrow(key)) {
        // The host sees arrow keys as its own.
        if (QWidget* container = parentWidget()) {
            QCoreApplication::postEvent(
                container, new QKeyEvent(QEvent::KeyPress, event->key(), event->modifiers(),
                                         static_cast<quint32>(ArrowScanCode(key)), 0, 0));
        }
        key = 0;
    }
    // Space presses the face as the mouse does, unless it is already pressed, which also ignores
    // auto-repeat presses. kPointerOver is set only for this redraw, so the face draws hovered and
    // pressed; it is dropped again when the pointer is not over the button.
    if (key == kKeySpace && (state_ & kPressed) == 0) {
        state_ |= kPointerOver | kPressed;
        held_ = true;
        RedrawButton();
        if (!hover_) {
            state_ &= ~kPointerOver;
        }
    }
    const int shift = ShiftOf(event->modifiers());
    if (key != 0) {
        emit KeyDown(key, shift);
        if (!alive) {
            return;
        }
    }
    // KeyPress carries the first character of the typed text and is raised after KeyDown, even for
    // arrows. A key with no text raises none.
    const QString text = event->text();
    if (!text.isEmpty()) {
        emit KeyPress(text[0].unicode());
    }
}

void lvButtons_H::keyReleaseEvent(QKeyEvent* event) {
    // The X server's key repeat sends a release before each repeated press.
    if (event->isAutoRepeat()) {
        return;
    }
    const QPointer<lvButtons_H> alive(this);
    int key = VirtualKeyOf(event->key());
    const int shift = ShiftOf(event->modifiers());
    held_ = false;
    // Releasing Space after a Space press completes a click as button 1. For a toggle, KeyUp goes
    // out before the click and is not sent again. A command button redraws unpressed first, and
    // its KeyUp follows the click.
    if (key == kKeySpace && (state_ & kPressed) != 0) {
        lastButton_ = 1;
        state_ &= ~kPressed;
        if (IsToggle()) {
            emit KeyUp(key, shift);
            if (!alive) {
                return;
            }
            key = 0;
        } else {
            RedrawButton();
        }
        ClickHandling();
        if (!alive) {
            return;
        }
    } else if (IsArrow(key)) {
        key = 0;
        // An arrow key selects the option button it is released on.
        if (mode_ == 2 && !value_) {
            lastButton_ = 1;
            ClickHandling();
            if (!alive) {
                return;
            }
        }
    } else if (key == kKeyShift) {
        key = 0;
    }
    if (key != 0) {
        emit KeyUp(key, shift);
    }
}

void lvButtons_H::AccessKeyPressed(int character) {
    // Check boxes and option buttons are no default or cancel buttons.
    if ((character == kEnter || character == kEscape) && IsToggle()) {
        return;
    }
    // A button not yet drawn as default is redrawn before the click.
    if ((state_ & kShownAsDefault) == 0) {
        RedrawButton();
    }
    lastButton_ = 1;
    ClickHandling();
}

// Only a left-button click counts. Mode 0 only raises Click. Mode 2 does nothing when already
// checked, so a click never unchecks an option button. Other modes flip the value and then raise
// Click.
void lvButtons_H::ClickHandling() {
    if (lastButton_ != 1) {
        return;
    }
    if (mode_ == 0) {
        emit Click();
        return;
    }
    if (mode_ == 2 && value_) {
        return;
    }
    SetValue(!value_);
    emit Click();
}

void lvButtons_H::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The first option button of a group to get the focus with nothing checked is checked.
    if (mode_ == 2 && !value_ && !OptionToggle(2)) {
        lastButton_ = 1;
        ClickHandling();
    }
}

// The default look shows when the button has focus, or when it is the default button and the focus
// is not on another command button in the same window. For example, a default button shows as
// default while a text field has focus. kShownAsDefault also needs showFocusRect_. A redraw
// happens only when the result changes.
void lvButtons_H::UpdateDisplayAsDefault() {
    bool shown = hasFocus();
    if (!shown && default_) {
        const QWidget* focus = QApplication::focusWidget();
        shown = !(focus != nullptr && focus != this && focus->window() == window() &&
                  IsCommandButton(focus));
    }
    if (shown == ambientDefault_) {
        return;
    }
    ambientDefault_ = shown;
    if (shown && showFocusRect_) {
        state_ |= kShownAsDefault;
    } else {
        state_ &= ~kShownAsDefault;
    }
    RedrawButton();
}

void lvButtons_H::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Changes made while ReadProperties applies values are ignored, because it rebuilds everything
    // once at the end.
    if (readingProperties_) {
        return;
    }
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Style 3 rounds its corners only while enabled.
        if (buttonStyle_ == 3 && mode_ == 0 && buttonShape_ < 4) {
            // delay_ stops redraws while the mask and the caption layout are rebuilt for the new
            // enabled state.
            delay_ = true;
            BuildShapeRegion();
            LayoutCaption(false);
            Refresh();
        } else {
            RedrawButton();
        }
        Mark("Enabled");
        break;
    case QEvent::FontChange:
        RefreshResource(QStringLiteral("Font"));
        LayoutCaption(false);
        RedrawButton();
        Mark("Font");
        // The preferred size may depend on the font, so the layout is asked to query it again.
        updateGeometry();
        break;
    case QEvent::PaletteChange:
        // The host's back colour, and system colours that follow the desktop's theme.
        containerBackColor_ = ContainerBackColor();
        RefreshResource(QStringLiteral("BackColor"));
        RedrawButton();
        break;
    case QEvent::ParentChange:
        // Reparenting moves an option button out of its old group and into the new parent's group.
        // If it is checked, the other members there are unchecked.
        containerBackColor_ = ContainerBackColor();
        if (mode_ == 2) {
            LeaveGroup();
            OptionToggle(1);
        }
        break;
    default:
        break;
    }
}

// Action -1 works on the group the button belongs to, while actions 1 and 2 work on the parent
// widget's group. If this button is checked, the other members are unchecked first, either when
// joining or when the group has members. Then 1 joins, 2 reports whether any member is checked,
// and -1 leaves.
bool lvButtons_H::OptionToggle(int action) {
    OptionGroup* group = action == -1 ? group_.data() : OptionGroup::Of(parentWidget(), action == 1);
    if (group == nullptr) {
        return false;
    }
    if (value_ && (action == 1 || !group->members.empty())) {
        const auto members = group->members;  // the setters below may change the group
        for (const QPointer<lvButtons_H>& member : members) {
            if (member && member != this) {
                member->SetValue(false);
            }
        }
    }
    switch (action) {
    case 1:
        group->members.emplace_back(this);
        group_ = group;
        break;
    case 2:
        return std::any_of(group->members.begin(), group->members.end(),
                           [](const QPointer<lvButtons_H>& member) { return member && member->value_; });
    case -1:
        LeaveGroup();
        break;
    default:
        break;
    }
    // Only action 2 can return true.
    return false;
}

void lvButtons_H::LeaveGroup() {
    if (group_) {
        auto& members = group_->members;
        // A single pass removes every entry for this button together with members already
        // destroyed.
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [this](const QPointer<lvButtons_H>& member) {
                                         return member.isNull() || member.data() == this;
                                     }),
                      members.end());
    }
    group_ = nullptr;
}

}  // namespace velundra::ui

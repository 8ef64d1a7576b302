/*
 * Builds the owner-drawn button and keeps its property record. Each setter rejects out-of-range
 * values and stores the field. It then re-lays out the caption, rebuilds the shape region or
 * picture, redraws, and reports the saved key through Mark, which emits PropertyChanged. The hover
 * colours follow their base colours under hoverColorLocks_, and the hover setters switch that
 * following off once a hover colour differs from its base. DelayDrawing brackets a run of setters
 * so the face is drawn once, as MakeCommandButton does, and sizeHint and minimumSizeHint size the
 * button from its caption and picture.
 */
#include "ui/controls/button_control.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPixmap>
#include <algorithm>

#include "ui/controls/option_group.h"

namespace velundra::ui {
namespace {

// The windowing layer's standard pointer numbers; 99 is the custom pointer image.
Qt::CursorShape CursorFor(int pointer) {
    // Pointer numbers with no case here, including the custom number 99, give the arrow.
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

lvButtons_H::lvButtons_H(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking delivers moves with no button held. The hover timer, while running, calls
    // lv_TimerCallBack every 50 ms, and probe_ by default returns the widget under the cursor.
    setMouseTracking(true);
    // As the toolkit's own push buttons: as tall as their caption, as wide as the layout likes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hoverTimer_.setInterval(50);
    connect(&hoverTimer_, &QTimer::timeout, this, &lvButtons_H::lv_TimerCallBack);
    probe_ = [] { return QApplication::widgetAt(QCursor::pos()); };
    // In an application without widgets the cast fails, no focus watch is made and focusWatch_
    // stays an empty connection.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        focusWatch_ =
            connect(app, &QApplication::focusChanged, this, &lvButtons_H::UpdateDisplayAsDefault);
    }
    caption_ = name;
    if (const auto key = AccessKeyOf(caption_)) {
        accessKey_ = *key;
    }
    // Read once, from the parent's palette as it is at construction.
    containerBackColor_ = ContainerBackColor();
    RefreshResource(QStringLiteral("Font"));
    RefreshResource(QStringLiteral("BackColor"));
    GrabShortcuts();
}

lvButtons_H::~lvButtons_H() {
    // The widget's own teardown still moves the focus; this button must hear nothing of it.
    disconnect(focusWatch_);
    hoverTimer_.stop();
    LeaveGroup();
}

void lvButtons_H::SetButtonStyle(int style) {
    if (style < 0 || style > 7) {
        return;
    }
    const int old = buttonStyle_;
    buttonStyle_ = style;
    // The shape region is always rebuilt for shapes below 4. For shapes 4 to 6 it is rebuilt only
    // when the style enters or leaves 5: shape 5 going from style 2 to 5 rebuilds, from 2 to 3
    // does not.
    if (buttonShape_ < 4 || ((old == 5 || style == 5) && buttonShape_ < 7)) {
        BuildShapeRegion();
    }
    LayoutCaption(false);
    RefreshResource(QStringLiteral("BackColor"));
    RedrawButton();
    Mark("BackStyle");
}

void lvButtons_H::SetMode(int mode) {
    if (mode < 0 || mode > 2) {
        return;
    }
    // Leaving option mode calls OptionToggle(-1) and entering it calls OptionToggle(1). Setting
    // the mode already held calls neither.
    if (mode_ == 2 && mode != 2) {
        OptionToggle(-1);
    } else if (mode == 2 && mode_ != 2) {
        OptionToggle(1);
    }
    // The value is cleared while mode_ still holds the old mode. SetValue always accepts false,
    // and false never reaches the option toggle.
    if (mode == 0 && mode_ != 0) {
        SetValue(false);
    }
    mode_ = mode;
    RedrawButton();
    Mark("Mode");
}

void lvButtons_H::SetCaption(const QString& caption) {
    if (const auto key = AccessKeyOf(caption)) {
        accessKey_ = *key;
    }
    caption_ = caption;
    GrabShortcuts();
    LayoutCaption(false);
    RedrawButton();
    Mark("Caption");
    // The size hint depends on the caption, so the layout is told to ask again.
    updateGeometry();
}

void lvButtons_H::SetCaptionAlign(int align) {
    if (align < 0 || align > 2) {
        return;
    }
    // Left and right alignment do not go with a picture above or below the caption.
    if (align != 2 && pictureAlign_ > 3 && naturalWidth_ + naturalHeight_ > 0) {
        return;
    }
    captionAlign_ = align;
    LayoutCaption(false);
    RedrawButton();
    Mark("CapAlign");
}

void lvButtons_H::SetCaptionStyle(int style) {
    if (style < 0 || style > 2) {
        return;
    }
    captionStyle_ = style;
    Mark("CapStyle");
    // The key is already marked even when nothing is redrawn, since an empty caption needs no
    // layout.
    if (!caption_.isEmpty()) {
        LayoutCaption(false);
        RedrawButton();
    }
}

void lvButtons_H::SetCustomClick(int direction) {
    if (direction < 0 || direction > 8) {
        return;
    }
    // Only stored; nothing is redrawn.
    customClick_ = direction;
    Mark("CustomClick");
}

void lvButtons_H::SetButtonShape(int shape) {
    if (shape < 0 || shape > 8) {
        return;
    }
    if (shape == 7 || shape == 8) {
        // The picture shapes need a bitmap, fitted into the face.
        if (!picture_ || pictureIsIcon_) {
            return;
        }
        // Code 48 is size 4, fitted into the face. SetPictureSize refuses shapes 7 and 8, so it
        // must run before buttonShape_ changes. The delay keeps it from drawing, and delay_ is
        // cleared directly because DelayDrawing(false) would draw at once.
        if (pictureSizeCode_ != 48) {
            DelayDrawing(true);
            SetPictureSize(4);
            delay_ = false;
        }
    }
    buttonShape_ = shape;
    // Every accepted shape sets captionAlign_ to 2.
    captionAlign_ = 2;
    ResizeHandling();
    // Ends any delay and draws once with the new shape.
    DelayDrawing(false);
    Mark("Shape");
}

void lvButtons_H::SetPicture(const std::optional<ButtonPicture>& picture) {
    picture_ = picture;
    if (pictureSizeCode_ == 0) {
        // A picture with no size yet gets code 16, which is size 0.
        pictureSizeCode_ = 16;
    }
    RefreshResource(QStringLiteral("Picture"));
    if (buttonShape_ < 7) {
        LayoutCaption(true);
        RedrawButton();
    } else {
        // A shape-7 or shape-8 button that loses its picture or gets an icon falls back to shape
        // 0.
        if (!picture_ || pictureIsIcon_) {
            SetButtonShape(0);
        }
        ResizeHandling();
    }
    Mark("Image");
}

void lvButtons_H::SetPictureAlign(int align) {
    if (align < 0 || align > 5) {
        return;
    }
    pictureAlign_ = align;
    // A picture above or below the caption forces caption align 2. SetCaptionAlign(2) always
    // passes its own guard.
    if (align == 4 || align == 5) {
        SetCaptionAlign(2);
    }
    LayoutCaption(false);
    RedrawButton();
    Mark("ImgAlign");
}

void lvButtons_H::SetShowFocusRect(bool show) {
    showFocusRect_ = show;
    state_ &= ~kShownAsDefault;
    RedrawButton();
    Mark("Focus");
}

void lvButtons_H::SetValue(bool value) {
    // A command button cannot hold true, while false is always accepted. A true option button
    // calls OptionToggle(0).
    if (value && mode_ == 0) {
        return;
    }
    value_ = value;
    if (value && mode_ == 2) {
        OptionToggle(0);
    }
    RedrawButton();
    Mark("Value");
}

void lvButtons_H::SetPictureSize(int size) {
    if (size < 0 || size > 4 || buttonShape_ == 7 || buttonShape_ == 8) {
        return;
    }
    // Sizes 0 to 4 give codes 16, 24, 32, 40 and 48. The call is refused while the shape is 7 or
    // 8.
    pictureSizeCode_ = (size + 2) * 8;
    LayoutCaption(true);
    RedrawButton();
    Mark("ImgSize");
}

void lvButtons_H::SetMousePointer(int pointer) {
    mousePointer_ = static_cast<std::int16_t>(pointer);
    // Pointer 99 without a mouse icon reaches CursorFor, which gives the arrow. Pointer 0 drops
    // the widget's own cursor, so the parent's shows.
    if (mousePointer_ == 99 && mouseIcon_) {
        setCursor(QCursor(QPixmap::fromImage(mouseIcon_->image)));
    } else if (mousePointer_ == 0) {
        unsetCursor();
    } else {
        setCursor(CursorFor(mousePointer_));
    }
    Mark("mPointer");
}

void lvButtons_H::SetMouseIcon(const std::optional<ButtonPicture>& icon) {
    // Only icons and cursors can be pointers; a bitmap is refused and nothing changes.
    if (icon && !icon->IsIcon()) {
        return;
    }
    mouseIcon_ = icon;
    // A null icon clears mouseIcon_ but leaves the pointer alone and marks nothing.
    if (icon) {
        SetMousePointer(99);
        Mark("mIcon");
    }
}

int lvButtons_H::FontStyle() const {
    const QFont& f = font();
    // Bold and underline give 10; SetFontStyle reads the same bits back.
    return (f.bold() ? 2 : 0) + (f.italic() ? 4 : 0) + (f.underline() ? 8 : 0);
}

void lvButtons_H::SetFontStyle(int style) {
    QFont f = font();
    f.setBold((style & 2) != 0);
    f.setItalic((style & 4) != 0);
    f.setUnderline((style & 8) != 0);
    setFont(f);  // the font change lays out, redraws and marks
}

void lvButtons_H::SetForeColor(OleColor color) {
    if (color == foreColor_) {
        return;
    }
    foreColor_ = color;
    // The hover caption colour follows unless locks are 2 or 3. It is passed the same colour as
    // foreColor_, so SetHoverForeColor leaves the locks alone.
    if (hoverColorLocks_ == 0 || hoverColorLocks_ == 1) {
        SetHoverForeColor(color);
    }
    // Clearing delay_ makes this change draw even inside DelayDrawing(true).
    delay_ = false;
    RedrawButton();
    Mark("cFore");
}

void lvButtons_H::SetBackColor(OleColor color) {
    backColor_ = color;
    // There is no equality test here. With a gradient on, the hover back colour follows the
    // gradient colour rather than the back colour.
    if (hoverColorLocks_ == 0 || hoverColorLocks_ == 2) {
        SetHoverBackColor(gradientMode_ != 0 ? gradientColor_ : backColor_);
    }
    RefreshResource(QStringLiteral("BackColor"));
    RedrawButton();
    Mark("cBack");
}

void lvButtons_H::SetGradientColor(OleColor color) {
    if ((hoverColorLocks_ == 0 || hoverColorLocks_ == 2) && gradientMode_ > 0) {
        // Set directly, not through SetHoverBackColor, so the locks stay as they are, and only
        // while a gradient mode is on.
        hoverBackColor_ = color;
    }
    gradientColor_ = color;
    RefreshResource(QStringLiteral("BackColor"));
    if (gradientMode_ != 0) {
        RedrawButton();
    }
    Mark("cGradient");
}

void lvButtons_H::SetGradientMode(int mode) {
    if (mode < 0 || mode > 4) {
        return;
    }
    gradientMode_ = mode;
    if (hoverColorLocks_ == 0 || hoverColorLocks_ == 2) {
        hoverBackColor_ = mode == 0 ? backColor_ : gradientColor_;
        RefreshResource(QStringLiteral("BackColor"));
    }
    RedrawButton();
    Mark("Gradient");
}

void lvButtons_H::SetHoverColorLocks(int locks) {
    // Not range-checked; a value of 3 resets neither hover colour.
    hoverColorLocks_ = locks;
    if (locks == 0 || locks == 2) {
        hoverBackColor_ = gradientMode_ != 0 ? gradientColor_ : backColor_;
        Mark("cBHover");
    }
    if (locks == 0 || locks == 1) {
        hoverForeColor_ = foreColor_;
        Mark("cFHover");
    }
    RefreshResource(QStringLiteral("BackColor"));
    Mark("LockHover");
}

void lvButtons_H::SetHoverForeColor(OleColor color) {
    if (color == hoverForeColor_) {
        return;
    }
    hoverForeColor_ = color;
    Mark("cFHover");
    // A hover caption colour that differs from the caption colour stops it following: 0 becomes 2
    // and 1 becomes 3. The back colour's following is untouched.
    if (color != foreColor_) {
        if (hoverColorLocks_ == 0) {
            hoverColorLocks_ = 2;
        } else if (hoverColorLocks_ == 1) {
            hoverColorLocks_ = 3;
        }
    }
}

void lvButtons_H::SetHoverBackColor(OleColor color) {
    if (color == hoverBackColor_) {
        return;
    }
    hoverBackColor_ = color;
    // A hover back colour that differs from the back colour stops it following: 0 becomes 1 and 2
    // becomes 3.
    if (color != backColor_) {
        if (hoverColorLocks_ == 0) {
            hoverColorLocks_ = 1;
        } else if (hoverColorLocks_ == 2) {
            hoverColorLocks_ = 3;
        }
    }
    RefreshResource(QStringLiteral("BackColor"));
    Mark("cBHover");
}

void lvButtons_H::Refresh() {
    delay_ = false;
    RedrawButton();
}

void lvButtons_H::DelayDrawing(bool delay) {
    delay_ = delay;
    if (!delay) {
        Refresh();
    }
}

void lvButtons_H::SetDefault(bool isDefault) {
    default_ = isDefault;
    GrabShortcuts();
    UpdateDisplayAsDefault();
}

void lvButtons_H::SetCancel(bool isCancel) {
    cancel_ = isCancel;
    GrabShortcuts();
}

void lvButtons_H::SetPointerProbe(PointerProbe probe) { probe_ = std::move(probe); }

int lvButtons_H::ContainerBackColor() const {
    const QWidget* host = parentWidget();
    // Without a parent, the button's own palette is used with the Window role.
    const QPalette& palette = host != nullptr ? host->palette() : this->palette();
    const QPalette::ColorRole role = host != nullptr ? host->backgroundRole() : QPalette::Window;
    return FromQColor(palette.color(role));
}

QSize lvButtons_H::sizeHint() const {
    // Picture pixels are 16 for an unset code, else the code capped at 32, so codes 40 and 48
    // count as 32.
    const int picture = picture_ ? (pictureSizeCode_ == 0 ? 16 : std::min(pictureSizeCode_, 32)) : 0;
    // Without a caption, a 32-pixel picture gives 44 by 42 and no picture gives 25 by 25.
    if (caption_.isEmpty()) {
        // A picture button: the picture with the face's frame around it.
        return {std::max(picture + 12, 25), std::max(picture + 10, 25)};
    }
    const QFontMetrics metrics(font());
    const QRect text = metrics.boundingRect(QRect(0, 0, 4096, 4096),
                                            Qt::TextShowMnemonic | Qt::AlignLeft,
                                            CaptionText(caption_));
    int width = text.width() + 24;
    int height = text.height() + 12;
    // Codes 40 and 48 add no room. Smaller pictures add their width plus 4 for aligns 0 to 3, and
    // their height plus 4 otherwise.
    if (picture > 0 && pictureSizeCode_ < 33) {
        if (pictureAlign_ < 4) {
            width += picture + 4;
        } else {
            width = std::max(width, picture + 12);
            height += picture + 4;
        }
    }
    return {width, std::max(height, 25)};
}

// Never squeezed below its caption or picture: a layout short of room grows the window.
QSize lvButtons_H::minimumSizeHint() const {
    const QSize wanted = sizeHint();
    // The minimum is 8 narrower and 4 shorter than the hint, so 25 by 25 gives 17 by 21.
    return {wanted.width() - 8, wanted.height() - 4};
}

lvButtons_H* MakeCommandButton(const QString& caption, QWidget* parent, int buttonStyle) {
    auto* button = new lvButtons_H(parent);
    // The delay makes the style and caption changes draw once, when it is lifted.
    button->DelayDrawing(true);
    button->SetButtonStyle(buttonStyle);
    button->SetCaption(caption);
    button->DelayDrawing(false);
    return button;
}

}  // namespace velundra::ui

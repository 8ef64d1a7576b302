#pragma once

#include <QFont>
#include <QMimeData>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "ui/controls/button_colors.h"
#include "ui/controls/button_geometry.h"
#include "ui/controls/button_picture.h"
#include "ui/controls/face_canvas.h"

namespace velundra::ui {

class ButtonPropertyBag;
class OptionGroup;

// Drag-and-drop effects, as the drag-and-drop events count them (Qt's drop actions have the
// same numbers): none 0, copy 1, move 2, link 4; a mask of them where several are allowed.
inline constexpr int kDropEffectNone = 0;
inline constexpr int kDropEffectCopy = 1;
inline constexpr int kDropEffectMove = 2;
inline constexpr int kDropEffectLink = 4;
// The state of a drag over the button in OLEDragOver.
inline constexpr int kDragEnter = 0;
inline constexpr int kDragLeave = 1;
inline constexpr int kDragOver = 2;

// The owner-drawn button of the system's windows: a command button, check box or option
// button with eight face styles, nine shapes, a picture, hover colours and option groups
// (all option buttons of one parent widget form one group). Every face is composed off
// screen and shown with one copy. Its events reach the host as the signals below, in the
// order the windows rely on; mouse buttons are numbered 1 left, 2 right, 4 middle, shift
// states 1 Shift, 2 Ctrl, 4 Alt, and keys by their Windows key codes.
class lvButtons_H : public QWidget {
    Q_OBJECT

public:
    // The widget under the mouse pointer, asked while hovering; tests put in their own.
    using PointerProbe = std::function<QWidget*()>;

    // State flags.
    static constexpr int kShownAsDefault = 0x1;
    static constexpr int kPressed = 0x2;
    static constexpr int kPointerOver = 0x4;
    static constexpr int kWindowShifted = 0x400;

    // A new button: its caption is its name, centred, focus outline allowed, button-face
    // colours, style 0, command mode.
    explicit lvButtons_H(QWidget* parent = nullptr, const QString& name = {});
    ~lvButtons_H() override;

    // Properties. Setters ignore a value outside the property's range; each keeps the face up
    // to date and tells PropertyChanged the key the property is saved under. Enabled and Font
    // are the widget's own (setEnabled, setFont).
    int ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(int style);
    int Mode() const { return mode_; }
    void SetMode(int mode);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int CaptionAlign() const { return captionAlign_; }
    void SetCaptionAlign(int align);
    int CaptionStyle() const { return captionStyle_; }
    void SetCaptionStyle(int style);
    int CustomClick() const { return customClick_; }
    void SetCustomClick(int direction);
    int ButtonShape() const { return buttonShape_; }
    void SetButtonShape(int shape);
    const std::optional<ButtonPicture>& Picture() const { return picture_; }
    void SetPicture(const std::optional<ButtonPicture>& picture);
    int PictureAlign() const { return pictureAlign_; }
    void SetPictureAlign(int align);
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool show);
    bool Value() const { return value_; }
    void SetValue(bool value);
    // 0 to 2: 16, 24 or 32 pixels; 3 stretched over the face; 4 fitted into it. Held as the
    // size code (value + 2) x 8; a code not yet set stands for 16 pixels.
    int PictureSize() const { return (pictureSizeCode_ == 0 ? 16 : pictureSizeCode_) / 8 - 2; }
    void SetPictureSize(int size);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    const std::optional<ButtonPicture>& MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const std::optional<ButtonPicture>& icon);
    // 2 bold + 4 italic + 8 underline.
    int FontStyle() const;
    void SetFontStyle(int style);
    OleColor ForeColor() const { return foreColor_; }
    void SetForeColor(OleColor color);
    OleColor BackColor() const { return backColor_; }
    void SetBackColor(OleColor color);
    OleColor GradientColor() const { return gradientColor_; }
    void SetGradientColor(OleColor color);
    int GradientMode() const { return gradientMode_; }
    void SetGradientMode(int mode);
    // 0 both hover colours follow their base colours, 1 the caption's only, 2 the back
    // colour's only, 3 neither.
    int HoverColorLocks() const { return hoverColorLocks_; }
    void SetHoverColorLocks(int locks);
    OleColor HoverForeColor() const { return hoverForeColor_; }
    void SetHoverForeColor(OleColor color);
    OleColor HoverBackColor() const { return hoverBackColor_; }
    void SetHoverBackColor(OleColor color);

    // Draws again now, also after DelayDrawing(true).
    void Refresh();
    // While delayed nothing is drawn; callers bracket several changes to draw once.
    void DelayDrawing(bool delay);

    // The window's default button takes Enter, its cancel button Esc.
    void SetDefault(bool isDefault);
    bool IsDefault() const { return default_; }
    void SetCancel(bool isCancel);
    bool IsCancel() const { return cancel_; }

    // The saved properties of the button.
    void ReadProperties(const ButtonPropertyBag& bag);
    void WriteProperties(ButtonPropertyBag& bag) const;

    void SetPointerProbe(PointerProbe probe);

    // Starts a drag from the button: OLEStartDrag lets the host fill or promise the data and
    // choose the effects it allows, OLEGiveFeedback follows the drag, OLESetData asks for
    // promised data when a target reads it, and OLECompleteDrag tells the effect it had.
    void OLEDrag();

    // What the face is drawn from.
    int StateFlags() const { return state_; }
    bool PressedLook() const { return (state_ & (kPressed | kPointerOver)) == (kPressed | kPointerOver); }
    bool Hovering() const { return hover_; }
    bool Held() const { return held_; }
    QString AccessKey() const { return accessKey_; }
    Box CaptionRectangle() const { return captionRect_; }
    Box PictureRectangle() const { return pictureRect_; }
    int ContentLeft() const { return contentLeft_; }
    int ContentRight() const { return contentRight_; }
    const std::optional<QRegion>& InnerRegion() const { return inner_; }
    const std::optional<QRegion>& InnermostRegion() const { return innermost_; }
    const FaceColors& DerivedColors() const { return colors_; }
    // How many faces have been composed: each redraw that was not delayed.
    int FacesDrawn() const { return facesDrawn_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseOnButton(bool onButton);
    void Click();
    void DoubleClick(int button);
    // Drag and drop, passed on from the toolkit's notifications; the effect arguments are the
    // host's to change. A drop target: once the host listens to OLEDragOver or OLEDragDrop the
    // button takes drops, and a drag is accepted with the effect the host leaves (the effects
    // the source allows at first; none refuses it). x and y are pixels of the button.
    void OLEDragOver(const QMimeData* data, int& effect, int button, int shift, float x, float y,
                     int state);
    void OLEDragDrop(const QMimeData* data, int& effect, int button, int shift, float x, float y);
    // A drag source (OLEDrag): the data to fill, and the effects allowed (copy and move at
    // first); data set empty under a format is a promise kept in OLESetData.
    void OLEStartDrag(QMimeData* data, int& allowedEffects);
    void OLEGiveFeedback(int& effect, bool& defaultCursors);
    // The format is the data's MIME type, as the toolkit names data formats.
    void OLESetData(QMimeData* data, const QString& format);
    void OLECompleteDrag(int& effect);
    // A saved property changed; the key it is saved under.
    void PropertyChanged(const QString& key);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    friend class OptionGroup;

    // What a painter hands back: ring points P(0..15), edge colours C(1..12) (C(12) is the
    // frame colour of shaped buttons), the face-state number and the preparation result.
    struct PainterLists {
        BevelPoints points{};
        std::array<int, 13> colors{};
        int faceState = 0;
        int preparation = 0;
    };

    // Drawing (button_redraw.cpp).
    void RedrawButton();
    void BackBuffer(bool create);
    void BuildShapeRegion();
    void RefreshResource(const QString& name);
    void LayoutCaption(bool rebuildPicture);
    void ResizeHandling();
    void BuildPictureImage(int width, int height, QRegion* region);
    void DrawPicture(Box rect);
    void FrameOnSurface(int buttonShape, int frameColor);
    int W() const { return width(); }
    int H() const { return height(); }
    QSize ScreenSize() const;

    // Face primitives (button_faces.cpp).
    bool MoveForCustomClick();
    int PrepareFace();
    void PaintBackground(int backColor, PainterLists& lists, int& gradientColor, int& hoverColor);
    void DrawCaption(int faceColor, int captionColor, bool down, bool& noGreyPass);
    void DrawBevelRings(PainterLists& lists);
    void DrawFocusIndicator(int& color, bool solid, bool aroundContent);
    void FrameAndPreparation(PainterLists& lists) const;

    // Style painters (button_styles.cpp).
    int CommonCaptionColor() const;
    void PaintStyle0(PainterLists& lists);
    void PaintStyle1(PainterLists& lists);
    void PaintStyle2(PainterLists& lists);
    void PaintStyle3(PainterLists& lists);
    void PaintStyle4(PainterLists& lists);
    void PaintStyle5(PainterLists& lists);
    void PaintStyle6(PainterLists& lists);
    void PaintStyle7(PainterLists& lists);

    // Drag and drop (button_drag_drop.cpp).
    void PassDragOver(QDropEvent* event, int state);

    // Input (button_input.cpp).
    void MousePressHandling(int button, int shift, QPointF at);
    void ClickHandling();
    void AccessKeyPressed(int character);
    bool OptionToggle(int action);
    void LeaveGroup();
    void CheckMouseHover();
    void lv_TimerCallBack();
    void UpdateDisplayAsDefault();
    void GrabShortcuts();
    bool IsToggle() const { return mode_ == 1 || mode_ == 2; }
    bool ToggleHeld() const { return held_ && IsToggle(); }

    void Mark(const char* key) { emit PropertyChanged(QString::fromLatin1(key)); }
    int ContainerBackColor() const;

    // The record.
    QString caption_;
    int captionAlign_ = 2;
    int captionStyle_ = 0;
    int buttonStyle_ = 0;
    int state_ = 0;
    int buttonShape_ = 0;
    bool showFocusRect_ = true;
    OleColor hoverBackColor_ = kSystemButtonFace;
    OleColor hoverForeColor_ = kSystemButtonText;
    int hoverColorLocks_ = 0;
    int gradientMode_ = 0;
    OleColor gradientColor_ = 0;
    int mode_ = 0;
    bool value_ = false;
    int customClick_ = 0;
    std::optional<ButtonPicture> picture_;
    int pictureAlign_ = 0;
    int pictureSizeCode_ = 0;
    int naturalWidth_ = 0;
    int naturalHeight_ = 0;
    bool pictureIsIcon_ = false;
    bool delay_ = false;
    OleColor backColor_ = kSystemButtonFace;
    int lastButton_ = 0;
    bool hover_ = false;
    int containerBackColor_ = 0;
    bool held_ = false;
    OleColor foreColor_ = kSystemButtonText;
    int mousePointer_ = 0;
    std::optional<ButtonPicture> mouseIcon_;
    QString accessKey_;
    bool default_ = false;
    bool cancel_ = false;

    // Drawing resources.
    FaceCanvas canvas_;  // the back buffer
    FaceCanvas surface_;  // what the widget shows
    QFont bufferFont_;
    FaceColors colors_;
    std::optional<QRegion> inner_;
    std::optional<QRegion> innermost_;
    QRegion windowRegion_;
    int contentLeft_ = 0;
    int contentRight_ = 0;
    Box captionRect_;
    Box pictureRect_;
    QImage sizedPicture_;
    int facesDrawn_ = 0;

    // Input state.
    QTimer hoverTimer_;
    PointerProbe probe_;
    bool clickSuppressed_ = false;  // the release that ends a double click
    bool ambientDefault_ = false;
    bool readingProperties_ = false;
    bool painting_ = false;
    QPointer<OptionGroup> group_;
    QMetaObject::Connection focusWatch_;
    int accessShortcut_ = 0;
    // The drag over the button, for its leave (which carries neither data nor position).
    const QMimeData* dragData_ = nullptr;
    QPointF dragAt_;
    std::array<int, 3> hostShortcuts_{};  // Return, Enter, Escape
};

// The command button of the system's windows: face style 2, caption centred.
lvButtons_H* MakeCommandButton(const QString& caption, QWidget* parent = nullptr,
                               int buttonStyle = 2);

}  // namespace velundra::ui

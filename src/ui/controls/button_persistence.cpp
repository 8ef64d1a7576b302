// The button read from and written to its saved properties.
#include "ui/controls/button_control.h"
#include "ui/controls/button_property_bag.h"

namespace velundra::ui {
namespace {

// No picture is stored as an invalid QVariant.
QVariant PictureVariant(const std::optional<ButtonPicture>& picture) {
    return picture ? QVariant::fromValue(*picture) : QVariant();
}

// A value that cannot convert, such as the invalid QVariant a missing key yields, gives no
// picture.
std::optional<ButtonPicture> PictureOf(const QVariant& value) {
    if (value.canConvert<ButtonPicture>()) {
        return value.value<ButtonPicture>();
    }
    return std::nullopt;
}

}  // namespace

// Drawing is held off and changeEvent is muted while values are applied, so the setters do not
// each redraw. Afterwards the resources, caption, group and size are rebuilt once.
void lvButtons_H::ReadProperties(const ButtonPropertyBag& bag) {
    // Read first, because the container's colour is the default for cBack.
    containerBackColor_ = ContainerBackColor();
    DelayDrawing(true);
    readingProperties_ = true;
    auto number = [&bag](const char* key, int fallback) {
        return bag.Read(QString::fromLatin1(key), fallback).toInt();
    };
    auto flag = [&bag](const char* key, bool fallback) {
        return bag.Read(QString::fromLatin1(key), fallback).toBool();
    };
    caption_ = bag.Read(QStringLiteral("Caption"), QString()).toString();
    captionAlign_ = number("CapAlign", 2);
    buttonStyle_ = number("BackStyle", 0);
    buttonShape_ = number("Shape", 0);
    gradientMode_ = number("Gradient", 0);
    gradientColor_ = number("cGradient", kSystemButtonFace);
    foreColor_ = number("cFore", kSystemButtonText);
    showFocusRect_ = flag("Focus", true);
    mode_ = number("Mode", 0);
    value_ = flag("Value", false);
    customClick_ = number("CustomClick", 0);
    picture_ = PictureOf(bag.Read(QStringLiteral("Image"), QVariant()));
    pictureSizeCode_ = number("ImgSize", 16);
    pictureAlign_ = number("ImgAlign", 0);
    hoverForeColor_ = number("cFHover", kSystemButtonText);
    setEnabled(flag("Enabled", true));
    // Order matters here: cBack falls back to the container colour read above, and cBHover falls
    // back to the back colour read on this line.
    backColor_ = number("cBack", containerBackColor_);
    hoverBackColor_ = number("cBHover", backColor_);
    hoverColorLocks_ = number("LockHover", 0);
    captionStyle_ = number("CapStyle", 0);
    SetMouseIcon(PictureOf(bag.Read(QStringLiteral("mIcon"), QVariant())));
    SetMousePointer(number("mPointer", 0));
    setFont(bag.Read(QStringLiteral("Font"), font()).value<QFont>());
    readingProperties_ = false;

    RefreshResource(QStringLiteral("Picture"));
    RefreshResource(QStringLiteral("Font"));
    RefreshResource(QStringLiteral("BackColor"));
    SetCaption(caption_);
    // An option button read as checked clears the members read before it.
    if (mode_ == 2) {
        OptionToggle(1);
    }
    delay_ = false;
    // With delay_ cleared, this rebuilds the buffer, shape, caption layout and face.
    ResizeHandling();
}

void lvButtons_H::WriteProperties(ButtonPropertyBag& bag) const {
    auto write = [&bag](const char* key, const QVariant& value, const QVariant& fallback) {
        bag.Write(QString::fromLatin1(key), value, fallback);
    };
    // An invalid QVariant is used as the default, so any valid value is kept under its key.
    const QVariant always;  // no default: the value is always stored
    write("Caption", caption_, QString());
    write("CapAlign", captionAlign_, 2);
    write("BackStyle", buttonStyle_, 0);
    write("Shape", buttonShape_, 0);
    write("Font", font(), always);
    write("cFore", foreColor_, kSystemButtonText);
    write("cFHover", hoverForeColor_, kSystemButtonText);
    write("cBhover", hoverBackColor_, backColor_);
    write("Focus", showFocusRect_, true);
    write("LockHover", hoverColorLocks_, 0);
    write("cGradient", gradientColor_, kSystemButtonFace);
    write("Gradient", gradientMode_, 0);
    write("CapStyle", captionStyle_, 0);
    write("Mode", mode_, always);
    write("Value", value_, always);
    write("CustomClick", customClick_, 0);
    write("ImgAlign", pictureAlign_, 0);
    write("Image", PictureVariant(picture_), always);
    write("ImgSize", pictureSizeCode_, 16);
    write("Enabled", !testAttribute(Qt::WA_ForceDisabled), true);
    write("cBack", backColor_, always);
    write("mPointer", mousePointer_, 0);
    write("mIcon", PictureVariant(mouseIcon_), always);
}

}  // namespace velundra::ui

#pragma once

#include <QImage>

namespace velundra::ui {

// A picture on a button: a bitmap, whose top-left pixel's colour is transparent when drawn,
// or an icon, drawn with its own transparency. Shared with whoever supplied it (QImage shares
// its pixels).
struct ButtonPicture {
    enum class Kind { Bitmap, Icon };
    Kind kind = Kind::Bitmap;
    QImage image;

    static ButtonPicture Bitmap(const QImage& image) { return {Kind::Bitmap, image}; }
    static ButtonPicture Icon(const QImage& image) { return {Kind::Icon, image}; }
    bool IsIcon() const { return kind == Kind::Icon; }
    friend bool operator==(const ButtonPicture& a, const ButtonPicture& b) {
        return a.kind == b.kind && a.image == b.image;
    }
};

}  // namespace velundra::ui

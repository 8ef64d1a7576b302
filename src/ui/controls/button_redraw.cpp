// The machinery under every face: the redraw, the back buffer, the shape regions, the
// derived resources, the caption layout and the picture.
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "ui/controls/button_control.h"
#include "ui/controls/button_regions.h"

namespace velundra::ui {

// Returns at once while delay_ is set. The style's painter fills the lists: a preparation of 0
// shows nothing, 1 copies the canvas to the surface, and 2 or more also draws the frame in
// colors[12]. Any other style paints nothing.
void lvButtons_H::RedrawButton() {
    if (delay_) {
        return;
    }
    ++facesDrawn_;
    PainterLists lists;
    switch (buttonStyle_) {
    case 0: PaintStyle0(lists); break;
    case 1: PaintStyle1(lists); break;
    case 2: PaintStyle2(lists); break;
    case 3: PaintStyle3(lists); break;
    case 4: PaintStyle4(lists); break;
    case 5: PaintStyle5(lists); break;
    case 6: PaintStyle6(lists); break;
    case 7: PaintStyle7(lists); break;
    default: break;
    }
    const int frameColor = lists.colors[12];
    if (lists.preparation == 0) {
        return;
    }
    BackBuffer(false);
    if (lists.preparation >= 2) {
        FrameOnSurface(buttonShape_, frameColor);
    }
    // The surface keeps its image; the paint that follows only shows it.
    if (!painting_) {
        update();
    }
}

// Picks a region to outline on the surface. For elliptic shapes 4-6, an unpressed style 2 frames
// the inner ellipse, and otherwise only shape 6 frames its outline. For picture shapes 7 and 8, an
// unpressed hover frames the outline, and in other styles only when the hover face differs from
// the back colour, using the hover colour. The default look frames the inner region for shape 7
// and the innermost region for shape 8.
void lvButtons_H::FrameOnSurface(int shape, int frameColor) {
    const bool pressed = PressedLook();
    const QRegion* region = nullptr;
    int color = frameColor;
    if (shape >= 4 && shape <= 6) {
        if (buttonStyle_ == 2 && !pressed) {
            region = inner_ ? &*inner_ : nullptr;
        } else if (shape == 6) {
            region = &windowRegion_;
        }
    } else if (shape == 7 || shape == 8) {
        if (hover_ && !pressed) {
            if (buttonStyle_ == 2) {
                region = &windowRegion_;
            } else if (colors_.hoverFace != TranslateColor(backColor_)) {
                region = &windowRegion_;
                color = colors_.hoverFace;
            }
        } else if ((state_ & kShownAsDefault) != 0) {
            const auto& shrunk = shape == 8 ? innermost_ : inner_;
            region = shrunk ? &*shrunk : nullptr;
            if (value_ && buttonStyle_ != 2) {
                // A checked button's default frame uses the shade colour shifted by -32.
                color = ShiftColor(colors_.shade, -32);
            }
        }
    }
    // A painter marks an edge it does not draw with a negative colour; no frame is drawn then.
    if (region != nullptr && color >= 0) {
        surface_.FrameRegion(*region, color);
    }
}

// With create, makes a fresh canvas the size of the button. Otherwise the finished canvas is
// copied deeply onto the unclipped surface, so later canvas drawing does not change what is shown.
void lvButtons_H::BackBuffer(bool create) {
    if (create) {
        canvas_.Create(W(), H());
        return;
    }
    const std::optional<QRegion> noClip;
    surface_.SetClip(noClip);
    surface_.Image() = canvas_.Image().copy();
}

QSize lvButtons_H::ScreenSize() const {
    const QScreen* shown = screen();
    // Falls back to 1024 x 768 when the widget is on no screen.
    return shown != nullptr ? shown->size() : QSize(1024, 768);
}

// Resets the content limits, the clip and both inner regions, then builds the window region for
// the shape and sets it as the mask. An empty region removes the mask instead.
void lvButtons_H::BuildShapeRegion() {
    contentLeft_ = 0;
    contentRight_ = W();
    canvas_.SetClip(std::nullopt);
    inner_.reset();
    innermost_.reset();

    switch (buttonShape_) {
    case 0:
    case 1:
    case 2:
    case 3: {
        const int slant = Slant(H());
        if (buttonShape_ != 0) {
            const int widened = WidenForSlant(W(), slant);
            if (widened != W()) {
                // delay_ keeps ResizeHandling, if it runs for this resize, from rebuilding the
                // shape inside this build.
                delay_ = true;
                resize(widened, height());
                contentRight_ = W();
                delay_ = false;
            }
            // Shape 1 keeps the full right side for content and shape 2 the full left side; shape
            // 3 loses the slant on both sides.
            if (buttonShape_ != 2) {
                contentLeft_ = slant;
            }
            if (buttonShape_ != 1) {
                contentRight_ = W() - slant;
            }
        }
        windowRegion_ = SlantedShapeRegion(buttonShape_, buttonStyle_, isEnabled(), W(), H(), slant);
        break;
    }
    case 4:
    case 5:
    case 6:
        windowRegion_ = EllipticRegion(0, 0, W(), H());
        if (buttonStyle_ != 5) {
            // The ring outside the inner region keeps this edge: the painters clip to it.
            if (buttonShape_ == 6) {
                canvas_.FrameRegion(windowRegion_, kBlack);
            } else {
                canvas_.DrawGradient(3, kWhite, kGrey, ScreenSize());
            }
            canvas_.SetClip(std::nullopt);
        }
        inner_ = EllipticRegion(1, 1, W() - 1, H() - 1);
        innermost_ = EllipticRegion(2, 2, W() - 2, H() - 2);
        break;
    case 7:
    case 8: {
        // Picture shapes need a picture of some size. Without one the method returns early and
        // leaves the previous mask in place.
        if (naturalWidth_ == 0 || naturalHeight_ == 0) {
            return;
        }
        delay_ = true;
        // Fits the picture into the current size with its aspect ratio kept: a 40 x 20 picture in
        // a 100 x 100 button makes it 100 x 50.
        const FittedSize fit = FitPictureSize(W(), H(), naturalWidth_, naturalHeight_);
        resize(fit.width, fit.height);
        contentRight_ = W();
        delay_ = false;
        QRegion region(0, 0, W(), H());
        // For a bitmap, inner_ and innermost_ are reset to the full button and, together with
        // region, handed to KeyOutPicture. An icon leaves them unset, so the shift below is
        // skipped.
        BuildPictureImage(W(), H(), &region);
        if (inner_ && innermost_) {
            const QRect b = region.boundingRect();
            const QRect b1 = inner_->boundingRect();
            const QRect b2 = innermost_->boundingRect();
            // Shifts the inner regions so their bounding boxes sit 1 and 2 pixels inside the
            // outline's bounding box.
            inner_->translate(b.left() - b1.left() + 1, b.top() - b1.top() + 1);
            innermost_->translate(b.left() - b2.left() + 2, b.top() - b2.top() + 2);
        }
        if (buttonShape_ == 8) {
            canvas_.DrawGradient(3, kWhite, kGrey, ScreenSize());
        } else {
            canvas_.FrameRegion(region, TranslateColor(backColor_));
        }
        canvas_.SetClip(inner_);
        windowRegion_ = region;
        break;
    }
    default:
        windowRegion_ = QRegion();
        break;
    }
    if (windowRegion_.isEmpty()) {
        clearMask();
    } else {
        setMask(windowRegion_);
    }
    // A right limit of 0 falls back to the full width.
    if (contentRight_ == 0) {
        contentRight_ = W();
    }
}

void lvButtons_H::RefreshResource(const QString& name) {
    if (name == QLatin1String("Font")) {
        bufferFont_ = font();
        // The cell height in pixels at the screen's resolution.
        if (bufferFont_.pointSizeF() > 0) {
            // Converts points to pixels: 9 pt at 96 dpi gives 9 * 96 / 72 = 12 pixels, with 1
            // pixel as the minimum.
            const int pixels = RoundHalfEven(bufferFont_.pointSizeF() * logicalDpiY() / 72.0);
            bufferFont_.setPixelSize(std::max(pixels, 1));
        }
    } else if (name == QLatin1String("BackColor")) {
        colors_ = DeriveFaceColors(buttonStyle_, backColor_, hoverBackColor_);
    } else if (name == QLatin1String("Picture")) {
        // Without a picture the natural size is 0, so DrawPicture and the picture shapes skip it.
        if (!picture_) {
            sizedPicture_ = QImage();
            naturalWidth_ = 0;
            naturalHeight_ = 0;
        } else {
            naturalWidth_ = picture_->image.width();
            naturalHeight_ = picture_->image.height();
            pictureIsIcon_ = picture_->IsIcon();
        }
    }
}

void lvButtons_H::LayoutCaption(bool rebuildPicture) {
    CaptionLayoutInput in;
    in.width = W();
    in.height = H();
    in.buttonShape = buttonShape_;
    in.contentLeft = contentLeft_;
    in.contentRight = contentRight_;
    in.caption = caption_;
    in.captionAlign = captionAlign_;
    in.captionStyle = captionStyle_;
    in.pictureAlign = pictureAlign_;
    in.pictureSizeCode = pictureSizeCode_;
    in.naturalWidth = naturalWidth_;
    in.naturalHeight = naturalHeight_;
    const QFontMetrics metrics(bufferFont_);
    // Wraps words within the given box, with negative sizes clamped to 0, and measures "&" as an
    // underline mark rather than as text.
    const TextMeasure measure = [&metrics](const QString& text, int width, int height) {
        const QRect box = metrics.boundingRect(
            QRect(0, 0, std::max(width, 0), std::max(height, 0)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, text);
        return QPoint(box.width(), box.height());
    };
    const CaptionLayout layout = ComputeCaptionLayout(in, measure, rebuildPicture);
    captionRect_ = layout.caption;
    pictureRect_ = layout.picture;
    if (layout.rebuildPicture) {
        BuildPictureImage(pictureRect_.Width(), pictureRect_.Height(), nullptr);
    }
}

// Every resize gets a new canvas. The shape, layout and face follow only when drawing is not
// delayed, which is not the case during the resizes BuildShapeRegion makes.
void lvButtons_H::ResizeHandling() {
    BackBuffer(true);
    if (!delay_) {
        BuildShapeRegion();
        LayoutCaption(false);
        RedrawButton();
    }
}

void lvButtons_H::BuildPictureImage(int width, int height, QRegion* region) {
    if (!picture_) {
        return;
    }
    // The old sized copy is dropped before rebuilding. Icons keep none, while bitmaps are
    // converted to 32-bit RGB and stretched to the exact size.
    sizedPicture_ = QImage();
    if (picture_->IsIcon()) {
        return;  // icons are drawn straight from the picture
    }
    // A size of 0 or less keeps the picture's own, as the copy call it stands for does.
    const int w = width > 0 ? width : naturalWidth_;
    const int h = height > 0 ? height : naturalHeight_;
    if (w <= 0 || h <= 0) {
        return;
    }
    // Nearest pixels only: a blend at the edges would make colours near the key visible.
    QImage sized = picture_->image.convertToFormat(QImage::Format_RGB32)
                       .scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (region != nullptr) {
        inner_ = QRegion(0, 0, W(), H());
        innermost_ = QRegion(0, 0, W(), H());
        KeyOutPicture(sized, region, &*inner_, &*innermost_);
    } else {
        KeyOutPicture(sized, nullptr, nullptr, nullptr);
    }
    sizedPicture_ = sized;
}

void lvButtons_H::DrawPicture(Box rect) {
    if (!picture_ || naturalWidth_ + naturalHeight_ <= 0) {
        return;
    }
    // A bitmap's sized copy is rebuilt at the rectangle's size the first time it is drawn after
    // being cleared.
    if (!picture_->IsIcon() && sizedPicture_.isNull()) {
        BuildPictureImage(rect.Width(), rect.Height(), nullptr);
    }
    // Picture shapes draw over the whole button, inset by 1 pixel on each side while pressed.
    if (buttonShape_ == 7 || buttonShape_ == 8) {
        rect = Box{0, 0, W(), H()};
        if (PressedLook()) {
            rect = Box{1, 1, W() - 1, H() - 1};
        }
    }
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    auto draw = [&](FaceCanvas& target, const Box& box) {
        if (picture_->IsIcon()) {
            target.DrawIcon(box, picture_->image, w, h);
        } else {
            target.TransparentBlit(box, sizedPicture_, w, h);
        }
    };
    if (isEnabled()) {
        draw(canvas_, rect);
        return;
    }
    // Greyed: drawn on white first, then its dark parts turn grey on the face.
    FaceCanvas scratch;
    scratch.Create(w, h);
    scratch.DrawRect(0, 0, w, h, kWhite);
    draw(scratch, Box{0, 0, w, h});
    canvas_.CombineGreyed(scratch.Image(), QPoint(rect.left, rect.top));
}

void lvButtons_H::paintEvent(QPaintEvent* /*event*/) {
    // A redraw held back by delay_ runs now. painting_ is set during it, so it does not schedule
    // another paint.
    if (delay_) {
        delay_ = false;
        painting_ = true;
        RedrawButton();
        painting_ = false;
    }
    QPainter painter(this);
    // The paint only shows the surface image; all drawing happens in RedrawButton.
    painter.drawImage(0, 0, surface_.Image());
}

void lvButtons_H::resizeEvent(QResizeEvent* /*event*/) { ResizeHandling(); }

}  // namespace velundra::ui

#pragma once

#include <QImage>
#include <QWidget>

namespace velundra::ui {

// The transparent layer over the video: what is drawn goes into an image of its own, so it
// survives while the layer is hidden and can be captured for the layer's outline. The
// background is the key blue that the outline cuts away.
class OverlayLayer final : public QWidget {
    Q_OBJECT

public:
    explicit OverlayLayer(QWidget* parent);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    // Everything back to the key blue.
    void Clear();
    // 0xRRGGBB of an image pixel; the key blue outside the image.
    std::uint32_t PixelColour(int x, int y) const;

signals:
    void MouseMoved(QPoint position);
    void MousePressed(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage image_;
};

}  // namespace velundra::ui

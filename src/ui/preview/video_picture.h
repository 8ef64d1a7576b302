#pragma once

#include <QImage>
#include <QWidget>

namespace velundra {
struct VideoImage;
}

namespace velundra::ui {

// The picture of the playing asset, drawn over the whole video area (stretched to it, as the
// video window of a player fills its host); black until a picture is shown.
class VideoPicture final : public QWidget {
public:
    explicit VideoPicture(QWidget* parent);

    void Show(const VideoImage& image);
    void Clear();
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

}  // namespace velundra::ui

#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace velundra {
struct VideoImage;
}

namespace velundra::ui {

// The picture of the playing asset, drawn over the whole video area (stretched to it, as the
// video window of a player fills its host); black until a picture is shown.
class VideoPicture final : public QWidget {
public:
    explicit VideoPicture(QWidget* parent);

    // Shows the picture unless it is the one on show already (the position timer asks often).
    void Show(const VideoImage& image);
    void Clear();
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    std::int64_t frame_{-1};
};

}  // namespace velundra::ui

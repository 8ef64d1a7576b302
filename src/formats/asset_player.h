#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velundra {

// One decoded picture as 32-bit pixels 0xFFRRGGBB, row after row.
struct VideoImage {
    int width{0};
    int height{0};
    std::int64_t frame{-1};  // its place in the source, counted over all the streams
    std::vector<std::uint32_t> pixels;

    std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Plays a menu asset the way the preview needs it: a frame-server script resolved to its
// MPEG-2 streams (or a media file itself), decoded with libavcodec and converted to RGB with
// libswscale. It keeps no thread of its own: the position follows a clock while it runs, and
// Frame() decodes up to the picture of the current position when asked. Positions are
// seconds; frames advance at the stream's own rate.
class AssetPlayer {
public:
    using Clock = std::function<double()>;  // seconds, never going back

    // The steady clock of the machine.
    static double SteadySeconds();

    explicit AssetPlayer(Clock clock = SteadySeconds);
    ~AssetPlayer();
    AssetPlayer(const AssetPlayer&) = delete;
    AssetPlayer& operator=(const AssetPlayer&) = delete;

    void SetClock(Clock clock);

    // Builds playback of the file, paused at its first frame. False (and the reason) when the
    // script or its streams cannot be read or hold no frame; the player is then empty.
    bool Load(const std::string& path, std::string* reason = nullptr);
    // Stops and lets go of the file.
    void Release();
    bool Loaded() const;

    void Run();
    void Pause();
    bool Running() const { return running_; }

    double Duration() const;
    // Clamped to the duration: at the end the last frame stays on show.
    double CurrentPosition() const;
    void SetCurrentPosition(double seconds);

    // The picture at the current position; null when nothing is loaded or it cannot be
    // decoded.
    const VideoImage* Frame();
    // Frames of the asset and their rate.
    std::int64_t FrameCount() const;
    double FrameRate() const;

private:
    struct Decoder;

    Clock clock_;
    std::unique_ptr<Decoder> decoder_;
    bool running_{false};
    double pausedAt_{0};     // the position while paused
    double runFrom_{0};      // the position when it last started running
    double runClockAt_{0};   // the clock then
};

}  // namespace velundra

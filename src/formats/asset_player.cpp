/*
 * Plays a resolved menu asset by decoding frames on demand. The player itself keeps only a
 * clock-based position, and Frame() turns that position into a frame index. The Decoder reaches
 * that index by reading forward through the source's stream files in order. It counts decoded
 * frames across files in next, keeps the latest one in frame and converts it once to RGB in image.
 * Asking for an earlier index rewinds to the first file. The position is runFrom_ plus elapsed
 * clock time while running and pausedAt_ while paused; SetClock, Run, Pause and SetCurrentPosition
 * re-anchor these fields so the shown position does not jump.
 */
#include "formats/asset_player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>

#include "formats/avs_stream_reader.h"

namespace velundra {

// The open stream file and the decoder over it. Frames are counted over all the streams of
// the source in display order; going back means decoding again from the start, which is
// quick for menu assets of a few minutes and needs no index of the stream.
struct AssetPlayer::Decoder {
    ScriptSource source;
    AVFormatContext* format{nullptr};
    AVCodecContext* codec{nullptr};
    int stream{-1};
    // Index into source.streams of the file that is open.
    std::size_t file{0};
    // These allocations can yield null; Load checks all three before decoding.
    AVPacket* packet{av_packet_alloc()};
    AVFrame* frame{av_frame_alloc()};
    AVFrame* incoming{av_frame_alloc()};  // receiving empties it, even when nothing comes
    SwsContext* scaler{nullptr};
    std::int64_t next{0};       // the index the next decoded frame gets
    bool holdsFrame{false};     // `frame` holds frame next - 1
    std::int64_t converted{-1}; // the index `image` shows
    VideoImage image;

    // The libav free calls take the address of each pointer and set it to null.
    ~Decoder() {
        CloseFile();
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&incoming);
        sws_freeContext(scaler);
    }

    void CloseFile() {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        stream = -1;
    }

    // A false return leaves whatever was opened for the next CloseFile to free.
    bool OpenFile(std::size_t k) {
        CloseFile();
        file = k;
        if (k >= source.streams.size() ||
            avformat_open_input(&format, source.streams[k].c_str(), nullptr, nullptr) < 0) {
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) {
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || decoder == nullptr) {
            return false;
        }
        codec = avcodec_alloc_context3(decoder);
        if (codec == nullptr ||
            avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) {
            return false;
        }
        codec->thread_count = 1;
        return avcodec_open2(codec, decoder, nullptr) >= 0;
    }

    // Goes back to frame 0 of the first file. image and converted stay as they were, so that
    // picture can still be returned without decoding.
    bool Rewind() {
        av_frame_unref(frame);
        holdsFrame = false;
        next = 0;
        return OpenFile(0);
    }

    // Decodes the next frame into `frame`; false after the last frame of the last stream.
    bool NextFrame() {
        // Receive comes first, so frames the decoder already holds come out before more packets
        // are read. EAGAIN asks for another packet, and anything else ends this file.
        while (codec != nullptr) {
            const int received = avcodec_receive_frame(codec, incoming);
            if (received == 0) {
                av_frame_unref(frame);
                av_frame_move_ref(frame, incoming);
                ++next;
                holdsFrame = true;
                return true;
            }
            if (received != AVERROR(EAGAIN)) {
                // This stream is done (or broken): the next one goes on counting.
                if (file + 1 < source.streams.size() && OpenFile(file + 1)) {
                    continue;
                }
                return false;
            }
            for (;;) {
                // At the end of the file a null packet starts draining. Later receives give the
                // held frames and then end of stream.
                if (av_read_frame(format, packet) < 0) {
                    avcodec_send_packet(codec, nullptr);  // drain what the decoder holds
                    break;
                }
                // Packets of other streams are dropped. The loop stops after sending one packet of
                // the chosen stream.
                const bool ours = packet->stream_index == stream;
                if (ours) {
                    avcodec_send_packet(codec, packet);
                }
                av_packet_unref(packet);
                if (ours) {
                    break;
                }
            }
        }
        return false;
    }

    // The picture of frame `index` of the source; the last one decodable when the stream
    // ends before it.
    const VideoImage* Picture(std::int64_t index) {
        // The same index again needs neither decoding nor conversion.
        if (index == converted) {
            return &image;
        }
        // frame holds index next - 1, and anything before it needs a new pass from the start. With
        // next at 10 and a frame held, index 9 comes from frame and index 8 rewinds.
        if (index < next - (holdsFrame ? 1 : 0) && !Rewind()) {
            return nullptr;
        }
        // Decodes until next passes index or the streams end; in the second case the last decoded
        // frame stands in.
        while (next <= index && NextFrame()) {
        }
        if (!holdsFrame) {
            return nullptr;
        }
        // Converts only when frame is newer than the picture already in image.
        if (converted != next - 1) {
            const int w = frame->width;
            const int h = frame->height;
            // Size stays the same and only the pixel format changes. The cached context is reused
            // while the width, height and format stay equal.
            scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w,
                                          h, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr,
                                          nullptr);
            if (scaler == nullptr) {
                return nullptr;
            }
            image.width = w;
            image.height = h;
            image.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(image.pixels.data()),
                                       nullptr, nullptr, nullptr};
            // One packed plane with four bytes per pixel.
            int strides[4] = {w * 4, 0, 0, 0};
            sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
            // Alpha is forced opaque so every pixel reads 0xFFRRGGBB.
            for (std::uint32_t& pixel : image.pixels) {
                pixel |= 0xFF000000u;
            }
            converted = next - 1;
            image.frame = converted;
        }
        return &image;
    }
};

double AssetPlayer::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AssetPlayer::AssetPlayer(Clock clock) : clock_(std::move(clock)) {}

AssetPlayer::~AssetPlayer() = default;

// The position is read through the old clock before the switch, then anchored to the new clock's
// reading so playback carries on from the same spot.
void AssetPlayer::SetClock(Clock clock) {
    const double position = CurrentPosition();
    clock_ = std::move(clock);
    runFrom_ = pausedAt_ = position;
    runClockAt_ = clock_();
}

bool AssetPlayer::Load(const std::string& path, std::string* reason) {
    Release();
    av_log_set_level(AV_LOG_QUIET);
    // Every failure empties the player, so Loaded() reports false.
    const auto fail = [&](const char* why) {
        decoder_.reset();
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    std::optional<ScriptSource> source = ResolveScriptSource(path);
    if (!source) {
        return fail("the file or its streams cannot be read");
    }
    if (source->frames <= 0) {
        return fail("the script keeps no frame");
    }
    decoder_ = std::make_unique<Decoder>();
    decoder_->source = std::move(*source);
    // Decoding source.first proves the stream can be decoded. It also leaves that picture
    // converted for the first Frame() call at position 0.
    if (decoder_->packet == nullptr || decoder_->frame == nullptr ||
        decoder_->incoming == nullptr || !decoder_->Rewind() ||
        decoder_->Picture(decoder_->source.first) == nullptr) {
        return fail("the stream cannot be decoded");
    }
    return true;
}

void AssetPlayer::Release() {
    decoder_.reset();
    running_ = false;
    pausedAt_ = runFrom_ = 0;
}

bool AssetPlayer::Loaded() const {
    return decoder_ != nullptr;
}

void AssetPlayer::Run() {
    if (!decoder_ || running_) {
        return;
    }
    // Clock time is counted from the paused position. Run while already running is ignored, so the
    // anchor is not moved.
    runFrom_ = pausedAt_;
    runClockAt_ = clock_();
    running_ = true;
}

void AssetPlayer::Pause() {
    // Freezes the clamped position. When already paused, pausedAt_ stays, clamped.
    pausedAt_ = CurrentPosition();
    running_ = false;
}

std::int64_t AssetPlayer::FrameCount() const {
    return decoder_ ? decoder_->source.frames : 0;
}

double AssetPlayer::FrameRate() const {
    return decoder_ ? static_cast<double>(decoder_->source.rateNum) / decoder_->source.rateDen : 0;
}

double AssetPlayer::Duration() const {
    return decoder_ ? static_cast<double>(FrameCount()) / FrameRate() : 0;
}

double AssetPlayer::CurrentPosition() const {
    if (!decoder_) {
        return 0;
    }
    // Run at position 2 with the clock at 100; at clock 101.5 the position is 3.5, then clamped to
    // Duration.
    const double position = running_ ? runFrom_ + (clock_() - runClockAt_) : pausedAt_;
    return std::clamp(position, 0.0, Duration());
}

void AssetPlayer::SetCurrentPosition(double seconds) {
    // Both anchors are set, so the seek holds whether the player is running or paused.
    pausedAt_ = runFrom_ = std::clamp(seconds, 0.0, Duration());
    runClockAt_ = clock_();
}

const VideoImage* AssetPlayer::Frame() {
    if (!decoder_) {
        return nullptr;
    }
    // A small allowance, so that a position of exactly n / rate shows frame n.
    const auto index = static_cast<std::int64_t>(std::floor(CurrentPosition() * FrameRate() + 1e-6));
    // Clamped to the last frame so it stays on show at the end. Adding source.first skips the
    // frames a Trim cut from the front.
    return decoder_->Picture(decoder_->source.first + std::clamp<std::int64_t>(index, 0, FrameCount() - 1));
}

}  // namespace velundra

// The preview's playback: an asset (its frame-server script) played in the video area, the
// slider counting preview frames, and the full and half sizes of the video area.
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "formats/asset_player.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/preview/preview_totals.h"
#include "ui/preview/preview_window.h"
#include "ui/preview/video_picture.h"

namespace velundra::ui {
namespace {

// Procedure names passed to the OnError wrappers, one per routine.
constexpr Proc kEmptyPlay{"PreviewM2v", "EmptyPlay"};
constexpr Proc kStartAsset{"PreviewM2v", "StartAsset"};
constexpr Proc kReSetPreview{"PreviewM2v", "ReSetPreview"};
constexpr Proc kSeekToSlider{"PreviewM2v", "SeekToSlider"};
constexpr Proc kSlideMouseDown{"PreviewM2v", "SlideAsset_MouseDown"};
constexpr Proc kSlideMouseMove{"PreviewM2v", "SlideAsset_MouseMove"};
constexpr Proc kTimer{"PreviewM2v", "tmrTimer_Timer"};

// Message-table entries for the two retry questions; each is passed to MessageText with the
// English text beside it.
constexpr int kLoadRetryEntry = 38;
constexpr int kReduceResolutionEntry = 39;

}  // namespace

// Creates the player, the picture inside picVideoWindow_ and the position timer, then wires the
// buttons and the slider. Every other playback method here uses player_, tmrTimer_ or
// videoPicture_ without checking them, so this must run first.
void PreviewWindow::BuildPlayback() {
    player_ = std::make_unique<AssetPlayer>();
    videoPicture_ = new VideoPicture(picVideoWindow_);
    videoPicture_->resize(picVideoWindow_->size());
    videoPicture_->lower();  // under the button overlay

    tmrTimer_ = new QTimer(this);
    tmrTimer_->setObjectName("tmrTimer");
    connect(tmrTimer_, &QTimer::timeout, this, [this] { PositionTick(); });

    // Play does nothing before an asset is shown, or after a load the user gave up on.
    connect(findChild<lvButtons_H*>("PlayAsset"), &lvButtons_H::Click, this, [this] {
        if (assetShown_) {
            StartAsset();
        }
    });
    connect(findChild<lvButtons_H*>("PauseAsset"), &lvButtons_H::Click, this,
            [this] { PausePlayback(); });
    sizeButton_ = findChild<lvButtons_H*>("lvButtons_H1");
    connect(sizeButton_, &lvButtons_H::MouseDown, this, [this] { ReSetPreview(); });

    // A press on the handle or the groove (or a key) pauses a playing asset; a move of the
    // slider by the user seeks to it.
    connect(slideAsset_, &QSlider::sliderPressed, this, [this] { SlidePressed(); });
    connect(slideAsset_, &QSlider::actionTriggered, this, [this] { SlidePressed(); });
    // settingSlider_ separates code moves from user moves, so the SetSlider in PositionTick does
    // not seek back into the playing asset.
    connect(slideAsset_, &QSlider::valueChanged, this, [this] {
        if (!settingSlider_) {
            SlideMoved();
        }
    });
}

void PreviewWindow::SetPlaybackClock(std::function<double()> clock) {
    player_->SetClock(std::move(clock));
}

int PreviewWindow::PreviewRate() const {
    return PreviewFrameRate();
}

void PreviewWindow::SetSlider(int value) {
    settingSlider_ = true;
    slideAsset_->setValue(value);
    settingSlider_ = false;
}

void PreviewWindow::ShowCurrentPicture() {
    // A null frame leaves the last picture on screen.
    if (const VideoImage* image = player_->Frame()) {
        videoPicture_->Show(*image);
    }
}

void PreviewWindow::EmptyPlay() {
    OnErrorEnd(kEmptyPlay, [this] {
        isPlaying_ = false;
        player_->Release();
        // Nothing is loaded once the player has let go, whatever the last load was.
        mediaLoaded_ = false;
        videoPicture_->Clear();
    });
}

bool PreviewWindow::AskRetry(const std::string& text, const char* title) {
    return platform::View().ShowMessage({text, title, platform::MessageButtons::YesNo,
                                         platform::MessageIcon::Question}) ==
           platform::MessageAnswer::Yes;
}

void PreviewWindow::LoadAsset(const std::string& path) {
    // Loading goes on as long as it fails and the user asks for another try.
    for (;;) {
        // Every try starts by releasing the player, which also clears mediaLoaded_ until the load
        // succeeds.
        EmptyPlay();
        WLOG("Loading AVS file: " + path);
        if (player_->Load(path)) {
            currentFile_ = path;
            ShowCurrentPicture();
            isPlaying_ = false;
            // The value goes to 0 through SetSlider before the new range is set, so no seek fires.
            SetSlider(0);
            slideAsset_->setMinimum(0);
            mediaLoaded_ = true;
            const SliderScale scale = ScaleSlider(player_->Duration(), stillAsset_, PreviewRate());
            slideAsset_->setMaximum(scale.maximum);
            slideAsset_->setTickPosition(QSlider::TicksBelow);
            slideAsset_->setTickInterval(scale.tickFrequency);
            return;
        }
        WLOG("\tERROR Loading File");
        // Declining clears assetShown_, which stops Play and ReSetPreview from starting the asset.
        if (!AskRetry(MessageText(kLoadRetryEntry, "An Error Occured loading the AVS file, Retry?"),
                      "Automation Error")) {
            assetShown_ = false;
            return;
        }
        // Offered only at full size, because ReSetPreview toggles the size and would turn a
        // half-size area back to full.
        if (!videoArea_.halfSize &&
            AskRetry(MessageText(kReduceResolutionEntry, "Reduce Resolution in case of DirectX issues?"),
                     "Resolution")) {
            ReSetPreview();
        }
    }
}

void PreviewWindow::StartAsset() {
    OnErrorEnd(kStartAsset, [this] {
        // A 1 ms interval makes the slider and picture follow the player as closely as the event
        // loop allows.
        tmrTimer_->setInterval(1);
        player_->Run();
        isPlaying_ = true;
        tmrTimer_->start();
        shownSubPicture_.RedrawRequested = true;
        shownSubPicture_.BmpIndex = 0;
        if (QTreeWidgetItem* item = previewTree_->currentItem()) {
            // The playing asset's tree entry is drawn in red.
            item->setForeground(0, QColor(0xFF, 0, 0));
        }
    });
}

void PreviewWindow::PositionTick() {
    // Timeouts still queued after a pause are ignored.
    if (!isPlaying_) {
        return;
    }
    OnErrorRetry(kTimer, [this] {
        SetSlider(SliderFrame(player_->CurrentPosition(), PreviewRate()));
        ShowCurrentPicture();
        RedrawButtons(slideAsset_->value());
        // A still's slider runs only to 1, so value 1 means its frame has been shown.
        if (slideAsset_->value() == 1 && stillAsset_) {
            // A still stops after its first frame.
            PausePlayback();
            isPlaying_ = false;
        }
    });
}

void PreviewWindow::PausePlayback() {
    if (!assetShown_) {
        return;
    }
    player_->Pause();
    isPlaying_ = false;
    tmrTimer_->stop();
}

void PreviewWindow::StopPlayback() {
    if (!assetShown_) {
        return;
    }
    // Unlike PausePlayback, this also rewinds to 0, hides the overlay, clears both video boxes and
    // resets the sub-picture state to cell 1.
    player_->Pause();
    SetSlider(0);
    player_->SetCurrentPosition(0);
    ShowCurrentPicture();
    isPlaying_ = false;
    tmrTimer_->stop();
    picOverlay_->hide();
    tree_.VobNodeSelected = false;
    newVideo_->clear();
    originalVideo_->clear();
    shownSubPicture_.RedrawRequested = true;
    shownSubPicture_.BmpIndex = 0;
    shownSubPicture_.CellIndex = 1;
    unsetCursor();
}

void PreviewWindow::ReSetPreview() {
    OnErrorRetry(kReSetPreview, [this] {
        EmptyPlay();
        // The caption is switched from halfSize as it was before SwitchVideoArea flips it. At full
        // size, "Half" becomes "Full", the size the next press leads to.
        sizeButton_->SetCaption(QString::fromStdString(
            SwitchSizeCaption(sizeButton_->Caption().toStdString(), videoArea_.halfSize)));
        videoArea_ = SwitchVideoArea(videoArea_);
        // Full size 9060×5565 twips is 604×371 pixels; half size 4530×2782 is 302×185 (185.47
        // rounded).
        const QSize size(TwipsToPixels(videoArea_.widthTwips), TwipsToPixels(videoArea_.heightTwips));
        picVideoWindow_->setFixedSize(size);
        picOverlay_->resize(size);
        videoPicture_->resize(size);
        // Set before the reload, so LoadAsset's give-up path can clear it.
        assetShown_ = true;
        update();
        LoadAsset(currentFile_);
        // A load the user gave up on has nothing to start.
        if (assetShown_) {
            StartAsset();
        }
    });
}

void PreviewWindow::SlidePressed() {
    // Only a playing asset is paused; a press while paused leaves the player alone.
    if (!isPlaying_) {
        return;
    }
    OnErrorRetry(kSlideMouseDown, [this] {
        player_->Pause();
        isPlaying_ = false;
        shownSubPicture_.RedrawRequested = true;
        shownSubPicture_.BmpIndex = 0;
        RedrawButtons(slideAsset_->value());
    });
}

void PreviewWindow::PauseForButtons() {
    // Called by the button overlay. It does not check assetShown_ and leaves the timer running,
    // and PositionTick then returns at once because isPlaying_ is false.
    player_->Pause();
    isPlaying_ = false;
}

void PreviewWindow::SeekVideoTo(double seconds) {
    player_->SetCurrentPosition(seconds);
    ShowCurrentPicture();
}

void PreviewWindow::SlideMoved() {
    // Three separate OnErrorSkip calls, so a failure in one step still lets the next ones run.
    OnErrorSkip(kSlideMouseMove, [this] { unsetCursor(); });
    OnErrorSkip(kSlideMouseMove, [this] { SeekToSlider(); });
    OnErrorSkip(kSlideMouseMove, [this] {
        if (mediaLoaded_) {
            slideAsset_->setToolTip(
                QString::fromStdString(FrameToolTip(player_->CurrentPosition(), PreviewRate())));
        }
    });
}

void PreviewWindow::SeekToSlider() {
    // While playing, the timer drives the slider, so there is no seek; with nothing loaded there
    // is nothing to seek in.
    if (isPlaying_ || !mediaLoaded_) {
        return;
    }
    OnErrorRetry(kSeekToSlider, [this] {
        // The seek lands on a whole second: value 40 at 25 fps is 1.6 s and seeks to 2 s, not to
        // frame 40.
        player_->SetCurrentPosition(SeekSeconds(slideAsset_->value(), PreviewRate()));
        ShowCurrentPicture();
        RedrawButtons(slideAsset_->value());
    });
}

}  // namespace velundra::ui

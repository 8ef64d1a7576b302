#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/preview/asset_tree.h"
#include "ui/preview/playback_rules.h"
#include "ui/preview/button_states.h"
#include "ui/preview/preview_totals.h"
#include "ui/preview/subpicture_times.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace velundra {
class AssetPlayer;
}

namespace velundra::ui {

class lvButtons_H;
class VideoPicture;
class OverlayLayer;
struct ButtonRect;
struct ArrowLine;

// The menu preview "PreviewM2v", shown modal without an owner by the VOB-stripping step:
// the user strips menu VOB IDs, picks the average bitrate, watches the size totals and may
// keep the original assets. Closing it, in whatever way, writes the choices into the model,
// the strip list, the encoder control lists and NEW_M2V before the job goes on.
class PreviewWindow final : public QDialog {
    Q_OBJECT

public:
    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const AssetTree& Tree() const { return tree_; }
    const PreviewTotals& Totals() const { return totals_; }
    bool KeepOriginalAssets() const { return keepOriginalAssets_; }
    std::int16_t PixelThresholdValue() const { return pixelThresholdValue_; }
    bool ShowCommandsOn() const { return showCommandsOn_; }
    bool ShowLinksOn() const { return showLinksOn_; }
    // The tree item of a node key (tests script the user through it).
    QTreeWidgetItem* Item(const QString& key) const;
    // The deferred tree check has run (50 ms after the first activation).
    bool DeferredChecksApplied() const { return deferredChecksApplied_; }

    void SelectPixelThreshold(int index);

    // Playback: the clock the playing position follows (tests give their own) and its state.
    void SetPlaybackClock(std::function<double()> clock);
    bool IsPlaying() const { return isPlaying_; }
    bool MediaLoaded() const { return mediaLoaded_; }
    bool AssetShown() const { return assetShown_; }
    // The script the editor shows and its two buttons write; empty until one is loaded.
    const std::string& ScriptPath() const { return scriptPath_; }

    // The button overlay: the sub-picture on show, the edited button states and the time
    // table of the selected VOB (tests look at them).
    const ButtonStates& ButtonStateTable() const { return buttonStates_; }
    const ShownSubPicture& ShownPicture() const { return shownSubPicture_; }
    const SubPictureTimes& PictureTimes() const { return subPictureTimes_; }
    const std::vector<std::int16_t>& AlteredButtons() const { return alteredButtons_; }
    std::int16_t LastHitButton() const { return lastHitButton_; }
    // The buttons of the sub-picture on screen at this frame, drawn over the video.
    void RedrawButtons(std::int32_t frame);
    void GetSUBTimes(std::int16_t titleSet, std::int16_t vob);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void BuildControls();
    void FormLoad();
    void Activated();
    void FormUnload();
    void FillTree();
    void RefreshTotals();
    void ShowAssetSizes(const AssetNode& node);
    void NodeChanged(QTreeWidgetItem* item);
    void NodeClicked();
    void BitrateChosen();
    void ToggleChanged();
    void ToggleDisplayCommand();
    void ToggleLink(lvButtons_H* button, bool& flag, std::int32_t onColour);
    void SyncItem(const AssetNode& node);

    // Playback, the script editor and the button overlay: the calls their parts answer.
    void LoadAVS(const std::string& asset, int splitByCells);
    void LoadAsset(const std::string& script);
    void StartAsset();
    void StopPlayback();
    void MarkSelectedAsset();
    void WriteBackButtonStates();
    void GoToSubPicture(int code);
    void RedrawForLinks();
    void SetLinkType(bool enabled);

    // The button overlay, its popup and the sub-picture navigation.
    void BuildButtonMenus(QMenu* popMenu);
    void ConnectButtonOverlay();
    bool NewMakeButtons(std::int32_t frame);
    void EnableNavigation(const SubPictureRow* row);
    void DrawButton(const ButtonRect& rect, std::uint32_t colour);
    void DrawArrow(const ArrowLine& shaft, float size, std::uint32_t colour);
    void ShowOverlayCaption(bool withPicture);
    void OverlayMouseMove(QPoint position);
    void OverlayMouseDown(QPoint position);
    void ResetButtonScope(int index);
    void ToggleLinks();
    // Playback calls the overlay needs: pausing it and moving the video to a time (whether
    // an asset is loaded and re-showing the slider's frame are the playback's own).
    void PauseForButtons();
    void SeekVideoTo(double seconds);

    // Playback (preview_playback.cpp).
    void BuildPlayback();
    void EmptyPlay();
    void PausePlayback();
    void ReSetPreview();
    void SeekToSlider();
    void PositionTick();
    void SlidePressed();
    void SlideMoved();
    void ShowCurrentPicture();
    void SetSlider(int value);
    int PreviewRate() const;
    bool AskRetry(const std::string& text, const char* title);

    // The frame-server script editor (preview_script_editor.cpp).
    void BuildScriptEditor();
    bool WriteNewAvs(const std::string& path);
    void TestTemporaryScript();
    void SaveScript();
    void ScriptMessage(const std::string& text);

    AssetTree tree_;
    PreviewTotals totals_;
    bool keepOriginalAssets_ = false;
    bool deferredChecksApplied_ = false;
    bool unloaded_ = false;
    bool fillingTree_ = false;
    bool assetShown_ = false;
    bool stillAsset_ = false;
    std::int16_t pixelThresholdValue_ = 5;
    bool showCommandsOn_ = false;
    bool showLinksOn_ = false;
    bool linkUpOn_ = true, linkDownOn_ = true, linkLeftOn_ = true, linkRightOn_ = true;
    ShownSubPicture shownSubPicture_;
    ButtonStates buttonStates_ = NewButtonStates();
    SubPictureTimes subPictureTimes_ = SubPictureTimes(1);
    std::vector<std::int16_t> alteredButtons_{0};
    std::size_t firstRecord_ = 0;
    std::int16_t lastHitButton_ = 0;
    std::int16_t popupChoice_ = 0;
    OverlayLayer* overlayLayer_ = nullptr;
    QMenu* popMenu_ = nullptr;
    QMenu* mainRestore_ = nullptr;
    QAction* setButtonCommands_ = nullptr;
    QAction* selectedButtonCommand_ = nullptr;
    QAction* setButtonLinks_ = nullptr;
    QAction* posItems_[4] = {};

    QTreeWidget* previewTree_ = nullptr;
    QWidget* picVideoWindow_ = nullptr;
    QWidget* picOverlay_ = nullptr;
    QSlider* slideAsset_ = nullptr;
    QComboBox* combo1_ = nullptr;
    lvButtons_H* changed_ = nullptr;
    lvButtons_H* displayCommand_ = nullptr;
    lvButtons_H* showLinks_ = nullptr;
    lvButtons_H* linkButtons_[4] = {};
    QGroupBox* frame1_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QMenu* pixelMenu_ = nullptr;
    QAction* pixelItems_[5] = {};
    QTimer* timer1_ = nullptr;
    QLineEdit* originalVideo_ = nullptr;
    QLineEdit* newVideo_ = nullptr;
    QLineEdit* audioText_ = nullptr;
    QLineEdit* videoText_ = nullptr;
    QLineEdit* totalText_ = nullptr;
    QLineEdit* totalMB_ = nullptr;
    QLineEdit* original_ = nullptr;
    QLineEdit* originalMB_ = nullptr;
    QLineEdit* totalDVD_ = nullptr;
    QLineEdit* totalDVDMB_ = nullptr;
    QLineEdit* totalOriginalDVD_ = nullptr;
    QLineEdit* totalOriginalDVDMB_ = nullptr;

    // Playback.
    std::unique_ptr<AssetPlayer> player_;
    VideoPicture* videoPicture_ = nullptr;
    QTimer* tmrTimer_ = nullptr;
    lvButtons_H* sizeButton_ = nullptr;
    bool isPlaying_ = false;
    bool mediaLoaded_ = false;
    bool settingSlider_ = false;
    std::string currentFile_;
    VideoArea videoArea_;

    // The script editor.
    std::string scriptPath_;
    lvButtons_H* saveNewAvs_ = nullptr;
    lvButtons_H* temp_ = nullptr;
};

}  // namespace velundra::ui

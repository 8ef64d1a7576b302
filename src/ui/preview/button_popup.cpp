// The button popup of the preview window and what it starts: editing the button under the
// pointer, copying and restoring states, the command and link displays, and the jumps to
// other sub-pictures.
#include <QAction>
#include <QMenu>
#include <QSlider>

#include "core/settings.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/preview/button_editing.h"
#include "ui/preview/button_overlay.h"
#include "ui/preview/overlay_layer.h"
#include "ui/preview/preview_window.h"

namespace velundra::ui {
namespace {

// These names are passed to the tracer's error wrappers: OnErrorLeave in OverlayMouseDown and
// OnErrorSkip in ToggleLinks.
constexpr Proc kMouseDown{"PreviewM2v", "PicOverlay_MouseDown"};
constexpr Proc kToggleLinks{"PreviewM2v", "ToggleLinks"};

// The order matches the restore index that ResetButtonScope hands to RestoreScope; the main
// restore menu shows its own caption for index 0.
constexpr const char* kRestoreCaptions[] = {"This SubPicture Only", "Entire Cell", "Entire VOB",
                                            "Entire VTS", "Entire DVD"};

QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    return item;
}

QMenu* AddMenu(QMenu* menu, const char* name, const char* caption) {
    QMenu* sub = menu->addMenu(QString::fromUtf8(caption));
    sub->setObjectName(name);
    return sub;
}

}  // namespace

// The three per-button items store codes 1 to 3 in popupChoice_ rather than acting at once.
// OverlayMouseDown reads the code after the popup closes, when it knows which button was hit.
void PreviewWindow::BuildButtonMenus(QMenu* popMenu) {
    const char* popCaptions[] = {"Restore This Button to Original State", "Remove This Button",
                                 "Make This Button AutoAction"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = AddItem(popMenu, "pop", popCaptions[i]);
        // This replaces AddItem's shared name, giving pop1, pop2 and pop3.
        item->setObjectName(QStringLiteral("pop%1").arg(i + 1));
        connect(item, &QAction::triggered, this,
                [this, code = std::int16_t(i + 1)] { popupChoice_ = code; });
    }
    popMenu->addSeparator();
    // Each display caption names the state a click switches to, so "Visible" shows while commands
    // are hidden.
    setButtonCommands_ = AddItem(popMenu, "SetButtonCommands", "Button Commands - Visible");
    connect(setButtonCommands_, &QAction::triggered, this, [this] { ToggleDisplayCommand(); });
    // This item has no handler; OverlayMouseDown replaces its text with the command of the button
    // last clicked.
    selectedButtonCommand_ = AddItem(popMenu, "SelectedButtonCommand", "CurrentCommand");
    setButtonLinks_ = AddItem(popMenu, "SetButtonLinks", "Button Links - Hidden");
    connect(setButtonLinks_, &QAction::triggered, this, [this] { ToggleLinks(); });
    popMenu->addSeparator();
    QMenu* search = AddMenu(popMenu, "SearchMenu", "Search and Replace");
    const struct {
        const char* menu;
        const char* caption;
        const char* item;
        std::int16_t firstCode;
    } copies[] = {{"SearchButton", "Search and Copy THIS Buttons' new state", "SearchThisButton", 4},
                  {"SearchAll", "Search and Copy ALL Buttons that have been altered",
                   "SearchAllButtons", 6}};
    for (const auto& copy : copies) {
        QMenu* sub = AddMenu(search, copy.menu, copy.caption);
        const char* captions[] = {"This Cell Only", "This Entire VOB"};
        for (int i = 0; i < 2; ++i) {
            QAction* item = AddItem(sub, copy.item, captions[i]);
            // Codes follow on from the per-button ones: 4 and 5 copy this button, 6 and 7 copy all
            // altered buttons. The first code of each pair is for the cell and the second for the
            // VOB, and the code is also appended to the object name.
            const std::int16_t code = static_cast<std::int16_t>(copy.firstCode + i);
            item->setObjectName(QString::fromUtf8(copy.item) + QString::number(code));
            connect(item, &QAction::triggered, this, [this, code] { popupChoice_ = code; });
        }
    }
    // The pixel threshold submenu follows in the search menu (the window's own set-up).
    mainRestore_ = new QMenu(this);
    mainRestore_->setObjectName("MainRestore");
    QMenu* restoreStates = AddMenu(mainRestore_, "RestorButtonsState", "Restore Button States");
    for (int i = 0; i < 5; ++i) {
        const QString caption = i == 0 ? QStringLiteral("This SubPicture Only (If showing)")
                                       : QString::fromUtf8(kRestoreCaptions[i]);
        QAction* item = restoreStates->addAction(caption);
        item->setObjectName(QStringLiteral("RestoreButtonsMain%1").arg(i));
        // Indices 0 to 4 follow kRestoreCaptions, from this sub-picture up to the whole DVD.
        connect(item, &QAction::triggered, this, [this, i] { ResetButtonScope(i); });
    }
}

// Appends the restore and move items to popMenu_, then wires the overlay's mouse signals and the
// link and restore buttons.
void PreviewWindow::ConnectButtonOverlay() {
    popMenu_->addSeparator();
    QMenu* restore = AddMenu(popMenu_, "RestoreMenu", "Restore All Buttons");
    for (int i = 0; i < 5; ++i) {
        QAction* item = restore->addAction(QString::fromUtf8(kRestoreCaptions[i]));
        item->setObjectName(QStringLiteral("RestoreButtons%1").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { ResetButtonScope(i); });
    }
    popMenu_->addSeparator();
    const char* posCaptions[] = {"Move to Next SubPicture", "Move to Previous SubPicture",
                                 "Move to Next Cell", "Move to Previous Cell"};
    for (int i = 0; i < 4; ++i) {
        posItems_[i] = popMenu_->addAction(QString::fromUtf8(posCaptions[i]));
        posItems_[i]->setObjectName(QStringLiteral("Pos%1").arg(i));
        // Codes 0 to 3 mean next and previous sub-picture, then next and previous cell, as
        // GoToSubPicture decodes them.
        connect(posItems_[i], &QAction::triggered, this, [this, i] { GoToSubPicture(i); });
    }
    connect(overlayLayer_, &OverlayLayer::MouseMoved, this,
            [this](QPoint position) { OverlayMouseMove(position); });
    connect(overlayLayer_, &OverlayLayer::MousePressed, this,
            [this](QPoint position) { OverlayMouseDown(position); });
    connect(showLinks_, &lvButtons_H::MouseDown, this, [this] {
        ToggleLinks();
        unsetCursor();
    });
    // The restore button is looked up by object name, and without it the main restore menu has no
    // opener. The menu opens at the fixed window point (700, 350).
    if (auto* restoreMenus = findChild<lvButtons_H*>("RestoreMenus")) {
        connect(restoreMenus, &lvButtons_H::MouseDown, this,
                [this] { mainRestore_->exec(mapToGlobal(QPoint(700, 350))); });
    }
}

void PreviewWindow::OverlayMouseMove(QPoint position) {
    // HitTest runs only when the overlay pixel under the pointer passes IsButtonColour; otherwise
    // the pointer counts as off every button.
    const std::optional<ButtonHit> hit =
        IsButtonColour(overlayLayer_->PixelColour(position.x(), position.y()))
            ? HitTest(buttonStates_, shownSubPicture_, position.x(), position.y())
            : std::nullopt;
    if (hit) {
        picOverlay_->setCursor(Qt::PointingHandCursor);
        // With commands hidden, a hit leaves the tooltip unchanged; leaving the button clears it.
        if (showCommandsOn_) {
            picOverlay_->setToolTip(QString::fromStdString(buttonStates_[hit->record].CommandText));
        }
    } else {
        picOverlay_->unsetCursor();
        picOverlay_->setToolTip(QString());
    }
}

void PreviewWindow::OverlayMouseDown(QPoint position) {
    OnErrorLeave(kMouseDown, [&] {
        // Off a button colour the popup does not open at all. On a button colour with no hit it
        // opens, and the per-button and copy-this choices then do nothing.
        if (!IsButtonColour(overlayLayer_->PixelColour(position.x(), position.y()))) {
            return;
        }
        const std::optional<ButtonHit> hit =
            HitTest(buttonStates_, shownSubPicture_, position.x(), position.y());
        if (hit) {
            lastHitButton_ = hit->number;
            // The button is noted as altered on the click itself, before any choice is made.
            NoteAltered(alteredButtons_, hit->number);
            selectedButtonCommand_->setText(
                "Current Button Command: " +
                QString::fromStdString(buttonStates_[hit->record].CommandText));
        }
        setButtonCommands_->setText(showCommandsOn_ ? QStringLiteral("Button Commands - Hidden")
                                                    : QStringLiteral("Button Commands - Visible"));
        // exec returns only after the menu closes, so any triggered handler has already set
        // popupChoice_.
        popMenu_->exec(picOverlay_->mapToGlobal(position));
        const std::int16_t choice = popupChoice_;
        // The reset to kNoChoice right after reading keeps a popup dismissed next time from
        // repeating this choice.
        popupChoice_ = kNoChoice;
        // The copy helpers receive the pixel threshold and the video window's inner size.
        const CopyContext context{pixelThresholdValue_,
                                  {picVideoWindow_->contentsRect().width(),
                                   picVideoWindow_->contentsRect().height()}};
        switch (choice) {
            case kRestoreButton:
            case kRemoveButton:
            case kMakeAutoAction:
                // The per-button choices act on the button under the pointer only.
                if (hit) {
                    ButtonState& record = buttonStates_[hit->record];
                    const std::uint32_t colour = ApplyButtonChoice(record, choice);
                    // The edited button is redrawn at once in the colour ApplyButtonChoice
                    // returns.
                    DrawButton({record.WinX1, record.WinX2, record.WinY1, record.WinY2,
                                record.MarkX, record.MarkY},
                               colour);
                }
                break;
            case kCopyThisToCell:
            case kCopyThisToVob:
                if (hit) {
                    SetAllButtons(buttonStates_, shownSubPicture_, hit->number,
                                  choice == kCopyThisToVob, context);
                }
                break;
            case kCopyAlteredToCell:
            case kCopyAlteredToVob: {
                // The loop runs over a snapshot of the altered list.
                const std::vector<std::int16_t> altered = alteredButtons_;
                for (std::int16_t number : altered) {
                    SetAllButtons(buttonStates_, shownSubPicture_, number,
                                  choice == kCopyAlteredToVob, context);
                }
                break;
            }
            default:
                break;
        }
    });
}

// An index that RestoreScope does not map changes nothing; every scope but DVD is followed by
// SeekToSlider.
void PreviewWindow::ResetButtonScope(int index) {
    const std::optional<std::string_view> scope = RestoreScope(index);
    if (!scope) {
        return;
    }
    ResetButtons(buttonStates_, shownSubPicture_, *scope);
    if (*scope != "DVD") {
        SeekToSlider();
    }
}

// Each step has its own OnErrorSkip wrapper. Pictures 3 and 4 are the link display off and on, and
// the saved ShowLinks value of 0 or 1 is what RedrawForLinks checks.
void PreviewWindow::ToggleLinks() {
    const Proc& p = kToggleLinks;
    if (showLinksOn_) {
        showLinksOn_ = false;
        OnErrorSkip(p, [&] { showLinks_->SetPicture(ActionPicture(3)); });
        OnErrorSkip(p, [&] { setButtonLinks_->setText(QStringLiteral("Button Links - Visible")); });
        OnErrorSkip(p, [&] { Options().ShowLinks = 0; });
        OnErrorSkip(p, [&] { SetLinkType(false); });
    } else {
        showLinksOn_ = true;
        OnErrorSkip(p, [&] { showLinks_->SetPicture(ActionPicture(4)); });
        OnErrorSkip(p, [&] { setButtonLinks_->setText(QStringLiteral("Button Links - Hidden")); });
        OnErrorSkip(p, [&] { Options().ShowLinks = 1; });
        OnErrorSkip(p, [&] { SetLinkType(true); });
    }
    if (MediaLoaded()) {
        // Clearing BmpIndex and setting RedrawRequested before RedrawButtons is the same sequence
        // RedrawForLinks and GoToSubPicture use.
        OnErrorSkip(p, [&] {
            PauseForButtons();
            shownSubPicture_.RedrawRequested = true;
            shownSubPicture_.BmpIndex = 0;
            RedrawButtons(slideAsset_->value());
        });
    }
}

void PreviewWindow::RedrawForLinks() {
    if (Options().ShowLinks == 1 && MediaLoaded()) {
        PauseForButtons();
        shownSubPicture_.RedrawRequested = true;
        shownSubPicture_.BmpIndex = 0;
        RedrawButtons(slideAsset_->value());
    }
}

// The link buttons are enabled only while links are shown.
void PreviewWindow::SetLinkType(bool enabled) {
    for (lvButtons_H* button : linkButtons_) {
        button->setEnabled(enabled);
    }
}

void PreviewWindow::GoToSubPicture(int code) {
    std::int32_t frame = kNoFrame;
    if (code == 0 || code == 1) {
        frame = FindSubPictureStart(subPictureTimes_, shownSubPicture_, code == 0);
    } else if (code == 2 || code == 3) {
        frame = FindCellStart(subPictureTimes_, shownSubPicture_, code == 2);
    }
    // Nothing moves when the search returns kNoFrame, as it does for any code outside 0 to 3.
    if (frame == kNoFrame) {
        return;
    }
    // The overlay is redrawn for the new frame before the slider and the video follow it.
    PauseForButtons();
    shownSubPicture_.RedrawRequested = true;
    shownSubPicture_.BmpIndex = 0;
    RedrawButtons(frame);
    slideAsset_->setValue(frame);
    SeekVideoTo(NavigationSeconds(frame));
}

}  // namespace velundra::ui

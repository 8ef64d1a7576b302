// The button overlay of the preview window: the buttons of the sub-picture on show drawn over
// the video in their state colours, with the links between them.
#include "ui/preview/button_overlay.h"

#include <QAction>
#include <QPainter>
#include <QTreeWidget>

#include "model/model.h"
#include "ui/controls/button_control.h"
#include "ui/controls/window_region.h"
#include "ui/preview/button_editing.h"
#include "ui/preview/button_overlay_plan.h"
#include "ui/preview/overlay_layer.h"
#include "ui/preview/preview_window.h"

namespace velundra::ui {
namespace {

constexpr const char* kOverlayCaption = "VOB Preview (Clicking the actual VOB Name wil start playback)";
constexpr const char* kCommandPrefix = "Current Button Command: ";

bool Flag(const SubPictureRow* row, int column) {
    // Off unless the row exists, the column holds a value and that value is exactly 1.
    return row != nullptr && (*row)[column].has_value() && *(*row)[column] == 1;
}

}  // namespace

QString CommandOfCaption(QString caption) {
    // Every occurrence of the prefix is removed, not just a leading one.
    return caption.remove(QString::fromUtf8(kCommandPrefix));
}

void PreviewWindow::RedrawButtons(std::int32_t frame) {
    // The overlay is shown and its region set only when a new picture was drawn.
    if (NewMakeButtons(frame)) {
        picOverlay_->show();
        SetOverlayRegion(picOverlay_, false);
    }
}

void PreviewWindow::ShowOverlayCaption(bool withPicture) {
    QString caption = QString::fromUtf8(kOverlayCaption) + " VOB#: " +
                      QString::number(shownSubPicture_.VobIndex) + " , CELL#: " +
                      QString::number(shownSubPicture_.CellIndex);
    if (withPicture) {
        // The bitmap number is added only while a sub-picture is on show.
        caption += " , BMP#: " + QString::number(shownSubPicture_.BmpIndex);
    }
    setWindowTitle(caption);
}

void PreviewWindow::EnableNavigation(const SubPictureRow* row) {
    // Without a row every direction is open, as after a new table.
    const auto on = [row](int column) { return row == nullptr || Flag(row, column); };
    const struct {
        const char* button;
        int column;
    } controls[] = {{"PreviousCELL", kColPreviousCell},
                    {"PreviousSUB", kColPreviousSub},
                    {"NextCELL", kColNextCell},
                    {"NextSUB", kColNextSub}};
    for (const auto& control : controls) {
        // Missing buttons are skipped because findChild returns null for them.
        if (auto* button = findChild<lvButtons_H*>(control.button)) {
            button->setEnabled(on(control.column));
        }
    }
    // The order must match posItems_: next sub, previous sub, next cell, previous cell.
    const int posColumns[] = {kColNextSub, kColPreviousSub, kColNextCell, kColPreviousCell};
    for (int i = 0; i < 4; ++i) {
        posItems_[i]->setEnabled(on(posColumns[i]));
    }
}

bool PreviewWindow::NewMakeButtons(std::int32_t frame) {
    const auto titleSet = DiscVTS().Find(shownSubPicture_.VtsIndex);
    const auto vob = titleSet ? titleSet->Vob_Id().Find(shownSubPicture_.VobIndex) : nullptr;
    // A missing or non-menu VOB hides the overlay, and false tells RedrawButtons not to show it.
    if (!vob || !vob->IsMenu) {
        picOverlay_->hide();
        ShowOverlayCaption(false);
        return false;
    }
    const std::optional<SubPictureRow> row = CheckForMenu(subPictureTimes_, frame);
    if (!row) {
        // Resetting the bitmap index means the next row found never compares as the same
        // sub-picture, so it is redrawn.
        shownSubPicture_.BmpIndex = 0;
        picOverlay_->hide();
        ShowOverlayCaption(false);
        return false;
    }
    const SubPictureRow& r = *row;
    // This relies on CheckForMenu rows holding values in all five columns, since they are
    // dereferenced unchecked.
    const bool same = *r[kColTitleSet] == shownSubPicture_.VtsIndex &&
                      *r[kColVob] == shownSubPicture_.VobIndex &&
                      *r[kColStream] == shownSubPicture_.StreamIndex &&
                      *r[kColCell] == shownSubPicture_.CellIndex &&
                      *r[kColBmp] == shownSubPicture_.BmpIndex;
    // The same sub-picture only refreshes the caption, unless GetSUBTimes or ResetButtons asked
    // for a redraw.
    if (same && !shownSubPicture_.RedrawRequested) {
        ShowOverlayCaption(true);
        return false;
    }
    EnableNavigation(&r);
    overlayLayer_->Clear();
    picOverlay_->hide();
    // The layer is cleared and the overlay hidden before the new indices are taken, so stale
    // buttons are never shown with the new caption.
    SetOverlayRegion(picOverlay_, true);
    shownSubPicture_.VtsIndex = static_cast<std::int16_t>(*r[kColTitleSet]);
    shownSubPicture_.VobIndex = static_cast<std::int16_t>(*r[kColVob]);
    shownSubPicture_.StreamIndex = static_cast<std::int16_t>(*r[kColStream]);
    shownSubPicture_.CellIndex = static_cast<std::int16_t>(*r[kColCell]);
    shownSubPicture_.BmpIndex = *r[kColBmp];
    // Cleared so that later frames of the same sub-picture skip redrawing.
    shownSubPicture_.RedrawRequested = false;

    const OverlayFrame overlayFrame{picVideoWindow_->contentsRect().width(),
                                    picVideoWindow_->contentsRect().height()};
    const OverlayPlan plan = PlanSubPicture(buttonStates_, shownSubPicture_, overlayFrame);
    // Replaced on every redraw, so altered-button numbers refer only to the sub-picture now on
    // show.
    firstRecord_ = plan.firstRecord;
    alteredButtons_ = plan.altered;
    for (const DrawnButton& button : plan.buttons) {
        DrawButton(button.rect, button.colour);
    }
    const LinkFlags flags{linkUpOn_, linkDownOn_, linkLeftOn_, linkRightOn_};
    // Links are drawn after the buttons, so the arrows sit on top.
    for (const LinkArrow& arrow : LinkArrows(plan.links, flags)) {
        DrawArrow(arrow.shaft, 5, arrow.colour);
    }
    ShowOverlayCaption(true);
    return true;
}

void PreviewWindow::DrawButton(const ButtonRect& rect, std::uint32_t colour) {
    QPainter painter(&overlayLayer_->Image());
    const QColor c = QColor::fromRgb(colour);
    painter.setPen(QPen(c, 1));
    // The outline is 1 pixel. The fill follows the same small-button rule as HitTest, and
    // normalized lets a mark point above or left of the corner still fill.
    painter.drawLine(rect.WinX1, rect.WinY1, rect.WinX2, rect.WinY1);
    painter.drawLine(rect.WinX2, rect.WinY1, rect.WinX2, rect.WinY2);
    painter.drawLine(rect.WinX2, rect.WinY2, rect.WinX1, rect.WinY2);
    painter.drawLine(rect.WinX1, rect.WinY2, rect.WinX1, rect.WinY1);
    const bool small = IsSmallButton(rect.WinX1, rect.WinY1, rect.WinX2, rect.WinY2);
    const QPoint corner = small ? QPoint(rect.WinX2, rect.WinY2) : QPoint(rect.MarkX, rect.MarkY);
    painter.fillRect(QRect(QPoint(rect.WinX1, rect.WinY1), corner).normalized(), c);
    painter.end();
    overlayLayer_->update();
}

void PreviewWindow::DrawArrow(const ArrowLine& shaft, float size, std::uint32_t colour) {
    // With links hidden nothing is painted and the layer is not updated.
    if (!showLinksOn_) {
        return;
    }
    QPainter painter(&overlayLayer_->Image());
    painter.setPen(QPen(QColor::fromRgb(colour), 2));
    for (const ArrowLine& line : ArrowLines(shaft, size)) {
        painter.drawLine(QLineF(line.x1, line.y1, line.x2, line.y2));
    }
    painter.end();
    overlayLayer_->update();
}

void PreviewWindow::GetSUBTimes(std::int16_t titleSet, std::int16_t vob) {
    // Switching VOBs resets the shown sub-picture to this VOB. All navigation is re-enabled until
    // the first row is found.
    shownSubPicture_ = ShownSubPicture{titleSet, vob, 1, 0, 0, true};
    subPictureTimes_ = BuildSubPictureTimes(titleSet, vob);
    EnableNavigation(nullptr);
}

void PreviewWindow::MarkSelectedAsset() {
    // Every item is reset to plain black first, so only the current item stays bold red.
    for (QTreeWidgetItemIterator it(previewTree_); *it != nullptr; ++it) {
        QFont font = (*it)->font(0);
        font.setBold(false);
        (*it)->setFont(0, font);
        (*it)->setForeground(0, QColor(Qt::black));
    }
    if (QTreeWidgetItem* selected = previewTree_->currentItem()) {
        QFont font = selected->font(0);
        font.setBold(true);
        selected->setFont(0, font);
        selected->setForeground(0, QColor(255, 0, 0));
    }
    // The altered list restarts as one 0 entry.
    alteredButtons_.assign(1, 0);
}

void PreviewWindow::WriteBackButtonStates() { ApplyButtonStates(buttonStates_); }

}  // namespace velundra::ui

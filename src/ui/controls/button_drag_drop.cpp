// Drag and drop on the button: the toolkit's drag notifications passed on to the host as the
// six drag-and-drop events, as a drop target and as a drag source.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMetaMethod>

#include "ui/controls/button_control.h"
#include "ui/controls/button_input_codes.h"

namespace velundra::ui {
namespace {

constexpr int kKnownEffects = kDropEffectCopy | kDropEffectMove | kDropEffectLink;

// The one action a drop takes from the effects the host left: the source's proposal when
// it is among them, else the first of copy, move and link.
Qt::DropAction ActionOf(int effect, Qt::DropAction proposed) {
    if ((effect & static_cast<int>(proposed)) != 0) {
        return proposed;
    }
    for (int bit : {kDropEffectCopy, kDropEffectMove, kDropEffectLink}) {
        if ((effect & bit) != 0) {
            return static_cast<Qt::DropAction>(bit);
        }
    }
    return Qt::IgnoreAction;
}

// Accepts the drag with the one action the effect the host left allows, or refuses it.
void TakeEffect(QDropEvent* event, int effect) {
    const Qt::DropAction action =
        ActionOf(effect & static_cast<int>(event->possibleActions()), event->proposedAction());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

// The data of a drag from the button. A format set with empty data is a promise: a target
// that reads it makes the button ask its host for the data then (OLESetData).
class PromisedData final : public QMimeData {
public:
    explicit PromisedData(lvButtons_H* source) : source_(source) {}

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        // The stored data itself (data() would come back here).
        if (source_ != nullptr && hasFormat(format) &&
            QMimeData::retrieveData(format, QMetaType(QMetaType::QByteArray)).toByteArray().isEmpty()) {
            emit source_->OLESetData(const_cast<PromisedData*>(this), format);
        }
        return QMimeData::retrieveData(format, type);
    }

private:
    QPointer<lvButtons_H> source_;
};

}  // namespace

void lvButtons_H::connectNotify(const QMetaMethod& signal) {
    QWidget::connectNotify(signal);
    // A button takes drops only for a host that listens to them.
    if (signal == QMetaMethod::fromSignal(&lvButtons_H::OLEDragOver) ||
        signal == QMetaMethod::fromSignal(&lvButtons_H::OLEDragDrop)) {
        setAcceptDrops(true);
    }
}

void lvButtons_H::PassDragOver(QDropEvent* event, int state) {
    dragData_ = event->mimeData();
    dragAt_ = event->position();
    int effect = static_cast<int>(event->possibleActions()) & kKnownEffects;
    emit OLEDragOver(dragData_, effect, ButtonsHeld(event->buttons()), ShiftOf(event->modifiers()),
                     static_cast<float>(dragAt_.x()), static_cast<float>(dragAt_.y()), state);
    TakeEffect(event, effect);
}

void lvButtons_H::dragEnterEvent(QDragEnterEvent* event) { PassDragOver(event, kDragEnter); }

void lvButtons_H::dragMoveEvent(QDragMoveEvent* event) { PassDragOver(event, kDragOver); }

void lvButtons_H::dragLeaveEvent(QDragLeaveEvent* event) {
    int effect = kDropEffectNone;
    emit OLEDragOver(dragData_, effect, ButtonsHeld(QApplication::mouseButtons()),
                     ShiftOf(QApplication::keyboardModifiers()), static_cast<float>(dragAt_.x()),
                     static_cast<float>(dragAt_.y()), kDragLeave);
    dragData_ = nullptr;
    event->accept();
}

void lvButtons_H::dropEvent(QDropEvent* event) {
    int effect = static_cast<int>(event->possibleActions()) & kKnownEffects;
    const QPointF at = event->position();
    emit OLEDragDrop(event->mimeData(), effect, ButtonsHeld(event->buttons()),
                     ShiftOf(event->modifiers()), static_cast<float>(at.x()),
                     static_cast<float>(at.y()));
    dragData_ = nullptr;
    TakeEffect(event, effect);
}

void lvButtons_H::OLEDrag() {
    auto* data = new PromisedData(this);
    int allowed = kDropEffectCopy | kDropEffectMove;
    emit OLEStartDrag(data, allowed);
    allowed &= kKnownEffects;
    if (allowed == kDropEffectNone || data->formats().isEmpty()) {
        // Nothing to drag: the drag ends before it began.
        delete data;
        int effect = kDropEffectNone;
        emit OLECompleteDrag(effect);
        return;
    }
    QDrag drag(this);
    drag.setMimeData(data);
    connect(&drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
        int effect = static_cast<int>(action) & kKnownEffects;
        bool defaultCursors = true;
        emit OLEGiveFeedback(effect, defaultCursors);
    });
    const Qt::DropAction done = drag.exec(static_cast<Qt::DropActions>(allowed));
    int effect = static_cast<int>(done) & kKnownEffects;
    emit OLECompleteDrag(effect);
}

}  // namespace velundra::ui

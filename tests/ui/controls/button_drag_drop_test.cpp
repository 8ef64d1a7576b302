// Drag and drop on the button: the toolkit's drag notifications reach the host as the six
// drag-and-drop events, and the effect the host leaves is what the drag gets.
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qt_application.h"
#include "ui/controls/button_control.h"

namespace velundra::testing {
namespace {

using ui::lvButtons_H;

// Each test gets a fresh 80×30 button captioned "Target" and a file name as the drag data. The log
// collects one line per event the host receives.
class ButtonDragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.resize(80, 30);
        data.setText(QStringLiteral("VTS_01_0.VOB"));
    }

    // A drop target host: notes each event and answers with `answer` as the effect.
    void Listen(int answer) {
        // Each drag notification is logged with its state, the effect it came in with, the button,
        // shift, the position truncated to integers, and whether it carried this fixture's data.
        QObject::connect(&button, &lvButtons_H::OLEDragOver, &button,
                         [this, answer](const QMimeData* d, int& effect, int b, int shift, float x,
                                        float y, int state) {
                             log.push_back("Over " + std::to_string(state) + " effect " +
                                           std::to_string(effect) + " button " + std::to_string(b) +
                                           " shift " + std::to_string(shift) + " at " +
                                           std::to_string(int(x)) + "," + std::to_string(int(y)) +
                                           (d == &data ? " data" : " none"));
                             // A leave only reports. The answer is given to the other drag
                             // notifications and to the drop.
                             if (state != ui::kDragLeave) {
                                 effect = answer;
                             }
                         });
        QObject::connect(&button, &lvButtons_H::OLEDragDrop, &button,
                         [this, answer](const QMimeData* d, int& effect, int b, int shift, float x,
                                        float y) {
                             log.push_back("Drop effect " + std::to_string(effect) + " button " +
                                           std::to_string(b) + " shift " + std::to_string(shift) +
                                           " at " + std::to_string(int(x)) + "," +
                                           std::to_string(int(y)) + " " + d->text().toStdString());
                             effect = answer;
                         });
    }

    QApplication& app = TestApplication();
    lvButtons_H button{nullptr, QStringLiteral("Target")};
    QMimeData data;
    std::vector<std::string> log;
};

TEST_F(ButtonDragDropTest, ADragAcrossTheButtonReachesTheHostAndTakesItsEffect) {
    struct Case {
        const char* name;
        int answer;  // the effect the host leaves
        Qt::DropActions allowed;
        bool accepted;
        Qt::DropAction taken;
    };
    // "as proposed" answers with both effects and receives Move because Shift is held. "not
    // allowed by the source" answers with Move, but the source offers only Copy, so the drag is
    // refused.
    const Case cases[] = {
        {"copy", ui::kDropEffectCopy, Qt::CopyAction | Qt::MoveAction, true, Qt::CopyAction},
        {"as proposed", ui::kDropEffectCopy | ui::kDropEffectMove, Qt::CopyAction | Qt::MoveAction,
         true, Qt::MoveAction},
        {"refused", ui::kDropEffectNone, Qt::CopyAction, false, Qt::IgnoreAction},
        {"not allowed by the source", ui::kDropEffectMove, Qt::CopyAction, false, Qt::IgnoreAction},
    };
    Listen(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's handlers. Without this, every event would be logged and
        // answered once for each case run so far.
        QObject::disconnect(&button, nullptr, &button, nullptr);
        Listen(c.answer);
        log.clear();
        // Shift held throughout: the source proposes a move where it allows one.
        const QPointF at(12, 7);
        QDragEnterEvent enter(at.toPoint(), c.allowed, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(&button, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        const std::string allowed = std::to_string(int(c.allowed));
        // Qt::CopyAction | Qt::MoveAction is 3, so for most cases the enter arrives at the host as
        // "Over 0 effect 3". Button 1 is the left button and shift 1 is Shift held.
        const std::string first = "Over 0 effect " + allowed + " button 1 shift 1 at 12,7 data";
        if (!c.accepted) {
            // A refused drag goes no further over the button.
            EXPECT_EQ(log, std::vector<std::string>{first});
            continue;
        }
        EXPECT_EQ(enter.dropAction(), c.taken);
        QDragMoveEvent move(QPoint(20, 9), c.allowed, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(&button, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(21, 10), c.allowed, &data, Qt::RightButton, Qt::ShiftModifier);
        QApplication::sendEvent(&button, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), c.taken);
        // The move reports state 2, and the drop reports button 2 because it is sent with the
        // right button. Both carry the source's allowed actions as their incoming effect.
        EXPECT_EQ(log, (std::vector<std::string>{
                           first, "Over 2 effect " + allowed + " button 1 shift 1 at 20,9 data",
                           "Drop effect " + allowed + " button 2 shift 1 at 21,10 VTS_01_0.VOB"}));
    }
}

// The leave event carries no position or data, yet the host receives state 1 with the enter's
// place, 5,6, and the same data pointer. The effect, button and shift are all 0.
TEST_F(ButtonDragDropTest, LeavingTellsTheLastPlaceAndData) {
    Listen(ui::kDropEffectCopy);
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&button, &leave);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Over 1 effect 0 button 0 shift 0 at 5,6 data");
}

// Only a host that listens takes drops: a plain button is no drop target.
TEST_F(ButtonDragDropTest, AButtonNobodyListensToTakesNoDrops) {
    EXPECT_FALSE(button.acceptDrops());
    Listen(ui::kDropEffectCopy);
    // Connecting a handler turns drops on, so acceptDrops follows whether the host listens.
    EXPECT_TRUE(button.acceptDrops());
}

TEST_F(ButtonDragDropTest, ADragFromTheButtonAsksTheHostForItsDataAndTellsTheEnd) {
    struct Case {
        const char* name;
        bool promise;  // the host promises text instead of giving it
        int allowed;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"data given", false, ui::kDropEffectCopy, {"StartDrag", "Complete 0"}},
        {"data promised", true, ui::kDropEffectCopy,
         {"StartDrag", "SetData text/plain", "read promised", "Complete 0"}},
        {"nothing allowed", false, ui::kDropEffectNone, {"StartDrag", "Complete 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> events;
        QObject::disconnect(&button, nullptr, &button, nullptr);
        QObject::connect(&button, &lvButtons_H::OLEStartDrag, &button,
                         [&](QMimeData* d, int& allowed) {
                             events.push_back("StartDrag");
                             // The button always offers both copy and move. The host may narrow
                             // that choice through allowed.
                             EXPECT_EQ(allowed, ui::kDropEffectCopy | ui::kDropEffectMove);
                             allowed = c.allowed;
                             if (!c.promise) {
                                 d->setText(QStringLiteral("given"));
                                 return;
                             }
                             // An empty text/plain entry stands as a promise. Reading the text
                             // during the drag triggers OLESetData, which fills in "promised".
                             // That is why "SetData text/plain" comes before "read promised"
                             // within the StartDrag handler.
                             d->setData(QStringLiteral("text/plain"), QByteArray());
                             // A target reading the promised data while the drag is on.
                             events.push_back("read " + d->text().toStdString());
                         });
        QObject::connect(&button, &lvButtons_H::OLESetData, &button,
                         [&](QMimeData* d, const QString& format) {
                             events.push_back("SetData " + format.toStdString());
                             d->setData(format, QByteArrayLiteral("promised"));
                         });
        QObject::connect(&button, &lvButtons_H::OLECompleteDrag, &button,
                         [&](int& effect) { events.push_back("Complete " + std::to_string(effect)); });
        // The offscreen desktop drops nothing: every drag ends without an effect.
        button.OLEDrag();
        // Even when the host allows nothing, the drag still starts and completes, reporting effect
        // 0.
        EXPECT_EQ(events, c.events);
    }
}

}  // namespace
}  // namespace velundra::testing

/*
 * Inspects a shown Qt window for caption faults and returns them as text lines. CheckWindow builds
 * a Checker, whose Run visits every visible child widget that no Qt compound control owns, then
 * every menu and menu bar, adding to one shared fault list. CheckWidget picks one branch by the
 * widget's type and measures the caption against the room the control leaves, using the widget's
 * own font metrics. CheckCaption handles the faults that all captions share. LooksLikeName,
 * WithoutMarkers and Plain turn a caption into the text actually drawn before it is judged.
 */
#include "support/window_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "core/saved_settings.h"
#include "ui/controls/button_control.h"
#include "ui/controls/button_geometry.h"

namespace velundra::testing {
namespace {

// Designer and settings names look like this ("Label3", "lvButtons_H1", "PlayAsset",
// "AC3Threshold"); a plain word ("Help", "Recovery", "GOP") is a fair caption even where
// it is also the control's name.
bool LooksLikeName(const QString& text) {
    // The scan stops at the first space, so a digit after it is never seen: "lvButtons_H1" is a
    // name at its '_', "PlayAsset" at 'A' after 'y', and "Save As2" is not a name because the
    // space comes first.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() || c == QLatin1Char('_')) {
            return true;
        }
        if (i > 0 && c.isUpper() && text[i - 1].isLower()) {
            return true;
        }
        if (c.isSpace()) {
            return false;
        }
    }
    return false;
}

// The text as drawn: "&&" is one ampersand, a single "&" marks the access key.
QString WithoutMarkers(QString text) {
    // The order matters: if single ampersands were removed first, "&&" would lose both of its
    // characters. For example, "Save && Exit" becomes "Save & Exit", and "&Open" becomes "Open".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// Rich text goes through QTextDocument so that tags are not measured. Plain text loses its
// access-key markers only when the label has a buddy.
QString Plain(const QLabel* label) {
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return label->buddy() != nullptr ? WithoutMarkers(text) : text;
}

// Each line is measured on its own, because measuring the whole text would count the lines' widths
// as one line.
int WidestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Children of Qt's compound controls (the arrows of a tab bar, the edit of a combo box, the
// header of a tree) are the toolkit's, not the window's.
bool PartOfCompound(const QWidget* widget, const QWidget* window) {
    // Walks the ancestors up to the window but not including it, so a control set directly on the
    // window is never counted as a toolkit part.
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
         up = up->parentWidget()) {
        if (qobject_cast<const QTabBar*>(up) != nullptr ||
            qobject_cast<const QComboBox*>(up) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(up) != nullptr ||
            qobject_cast<const QMenuBar*>(up) != nullptr) {
            return true;
        }
        // A direct child of the scroll area, such as a viewport or a bar, is treated as a toolkit
        // part. So is anything inside an area whose own name starts with "qt_".
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up)) {
            // A scroll area's own header and bars; a window's controls may sit in one.
            if (widget->parentWidget() == area || up->objectName().startsWith(QLatin1String("qt_"))) {
                return true;
            }
        }
    }
    // A tab widget's own bar is named by the toolkit, but its tabs are the window's.
    return qobject_cast<const QTabBar*>(widget) == nullptr &&
           widget->objectName().startsWith(QLatin1String("qt_"));
}

// Holds the window, the rules and the growing fault list for a single pass. Run returns the list,
// which is then discarded along with the Checker.
class Checker {
public:
    Checker(QWidget* window, const WindowCheckRules& rules) : window_(window), rules_(rules) {}

    std::vector<std::string> Run() {
        // findChildren reaches every descendant, not only direct children. Hidden widgets are
        // skipped because the user cannot see their faults.
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            if (!widget->isVisible() || PartOfCompound(widget, window_)) {
                continue;
            }
            CheckWidget(widget);
        }
        // Menus are checked whether or not they are open, because a menu is hidden until it pops
        // up.
        for (QMenu* menu : window_->findChildren<QMenu*>()) {
            CheckMenu(menu);
        }
        for (QMenuBar* bar : window_->findChildren<QMenuBar*>()) {
            CheckActions(bar->actions());
            // This button appears only when the bar's items do not fit in its width.
            if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
                more != nullptr && more->isVisible()) {
                Fault(bar, "menu bar needs its overflow arrow");
            }
        }
        return faults_;
    }

private:
    // An unnamed control is reported by its class, for example "(unnamed QLabel): empty caption".
    void Fault(const QObject* control, const std::string& problem) {
        const QString name = control->objectName();
        faults_.push_back((name.isEmpty() ? std::string("(unnamed ") + control->metaObject()->className() + ")"
                                          : name.toStdString()) +
                          ": " + problem);
    }

    bool Allowed(const QObject* control) const {
        return rules_.noCaption.contains(control->objectName().toStdString());
    }

    // The caption's own faults: empty, a name where a caption belongs, no name to reach it by.
    void CheckCaption(const QObject* control, const QString& caption, bool hasPicture) {
        // Markers are removed and the text trimmed first, so a caption of "&" or only spaces
        // counts as empty.
        const QString shown = WithoutMarkers(caption).trimmed();
        if (shown.isEmpty()) {
            if (!hasPicture && !Allowed(control)) {
                Fault(control, "empty caption");
            }
            return;
        }
        if (control->objectName().isEmpty()) {
            Fault(control, "no object name, so no language file reaches \"" + shown.toStdString() + "\"");
        }
        // Both tests must hold, so a control named "Help" that shows "Help" passes, while "Label3"
        // showing "Label3" fails.
        if (LooksLikeName(shown) && shown == control->objectName()) {
            Fault(control, "caption is its object name");
        }
        if (LooksLikeName(shown) && rules_.keyNames.contains(shown.toStdString())) {
            Fault(control, "caption is the key name \"" + shown.toStdString() + "\"");
        }
    }

    // The branches are tried in this order, and each one returns, so a widget is judged by the
    // first type it matches. A line edit is checked only when it is read-only.
    void CheckWidget(QWidget* widget) {
        const QFontMetrics metrics(widget->font());
        if (auto* button = qobject_cast<ui::lvButtons_H*>(widget)) {
            CheckCaption(button, button->Caption(), button->Picture().has_value());
            // The caption as the face lays it out: words wrap within the room beside the
            // picture and the frame; what does not fit that room is cut off.
            int room = button->width() - 8;
            if (button->Picture() && button->PictureSize() < 3 && button->PictureAlign() < 4) {
                room -= button->PictureRectangle().Width() + 4;
            }
            // The near-unbounded height lets the wrap run its full course before the height is
            // compared. std::max keeps the width at least 1 when the frame takes up the whole
            // button.
            const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(room, 1), INT_MAX / 2),
                                                      Qt::TextWordWrap | Qt::TextShowMnemonic,
                                                      ui::CaptionText(button->Caption()));
            if (!button->Caption().isEmpty() &&
                (needed.width() > room || needed.height() > button->height() - 4)) {
                Fault(button, "caption cut off");
            }
            const ui::Box picture = button->PictureRectangle();
            // The picture's box must lie within 0..width and 0..height of the button.
            if (button->Picture() && button->PictureSize() < 3 &&
                (picture.left < 0 || picture.top < 0 || picture.right > button->width() ||
                 picture.bottom > button->height())) {
                Fault(button, "picture cut off");
            }
            return;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const bool picture = !label->pixmap().isNull();
            // A label with a buddy passes its raw text because CheckCaption strips the markers
            // itself. Otherwise Plain removes any rich-text tags first.
            CheckCaption(label, label->buddy() != nullptr ? label->text() : Plain(label), picture);
            // A label that shows a pixmap is checked only for its caption, not for its fit.
            if (picture) {
                return;
            }
            const QString text = Plain(label);
            // The margin is taken off each side of the contents rectangle.
            QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                        -label->margin(), -label->margin());
            if (label->wordWrap()) {
                const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), INT_MAX / 2),
                                                          Qt::TextWordWrap, text);
                if (needed.width() > room.width() || needed.height() > room.height()) {
                    Fault(label, "caption cut off");
                }
            } else if (WidestLine(metrics, text) > room.width() ||
                       metrics.lineSpacing() * static_cast<int>(text.count(QLatin1Char('\n')) + 1) >
                           room.height() + metrics.leading() + 1) {
                Fault(label, "caption cut off");
            }
            return;
        }
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            CheckCaption(box, box->title(), false);
            // The 16 pixels allow for the frame's ends on either side of the title.
            if (metrics.horizontalAdvance(WithoutMarkers(box->title())) + 16 > box->width()) {
                Fault(box, "caption cut off");
            }
            return;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (WithoutMarkers(tabs->tabText(i)).trimmed().isEmpty()) {
                    Fault(tabs, "tab " + std::to_string(i) + " has no caption");
                }
            }
            // A tab out of the bar's sight waits behind the scroll arrows; one squeezed
            // narrower than its caption shows it cut off.
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect tab = tabs->tabRect(i);
                // The loop stops at the first tab that lies outside the bar, so the bar gets at
                // most one fault of this kind.
                if (tab.left() < 0 || tab.right() >= tabs->width()) {
                    Fault(tabs, "tabs hidden behind the scroll arrows");
                    break;
                }
                if (metrics.horizontalAdvance(WithoutMarkers(tabs->tabText(i))) > tab.width() - 8) {
                    Fault(tabs, "tab " + std::to_string(i) + " caption cut off");
                }
            }
            return;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            CheckCaption(button, button->text(), !button->icon().isNull());
            const QString text = WithoutMarkers(button->text());
            if (text.isEmpty()) {
                return;
            }
            int needed = metrics.horizontalAdvance(text);
            if (qobject_cast<QCheckBox*>(button) != nullptr) {
                // Check boxes and option buttons add their indicator and its spacing to the
                // caption's width. Other buttons add 8 pixels of frame, plus the icon's width and
                // 4 more when there is an icon.
                needed += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                          button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
            } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
                needed += button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                          button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
            } else {
                needed += 8 + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
            }
            if (needed > button->width() || metrics.height() > button->height()) {
                Fault(button, "caption cut off");
            }
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit != nullptr && edit->isReadOnly()) {
            // A box that only shows a value must show all of it.
            const QMargins margins = edit->textMargins();
            // The 4 pixels allow for the edit's frame beyond its text margins.
            const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
            if (metrics.horizontalAdvance(edit->text()) > room) {
                Fault(edit, "shows \"" + edit->text().toStdString() + "\" cut off");
            }
        }
    }

    void CheckMenu(QMenu* menu) { CheckActions(menu->actions()); }

    // Separators have no caption and are skipped. The faults are recorded against the action or
    // its submenu, so the object name reported is that one.
    void CheckActions(const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator()) {
                continue;
            }
            // A submenu goes by the name of its menu.
            const QObject* named = action->menu() != nullptr ? static_cast<QObject*>(action->menu()) : action;
            CheckCaption(named, action->text(), !action->icon().isNull());
        }
    }

    QWidget* window_;
    // This is a reference, so the rules must outlive the Checker, which CheckWindow guarantees by
    // using a temporary.
    const WindowCheckRules& rules_;
    std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> CheckWindow(QWidget* window, const WindowCheckRules& rules) {
    return Checker(window, rules).Run();
}

// The set removes duplicate value names that the table may hold.
std::set<std::string> SettingsKeyNames() {
    std::set<std::string> names;
    for (const SavedSetting& row : SavedSettingsTable()) {
        names.emplace(row.valueName);
    }
    return names;
}

}  // namespace velundra::testing

/*
 * Puts the texts of the language in force onto open dialogs. DialogLanguageWatcher, an event
 * filter, sees each top-level window's Show and WindowActivate events. It finds the caption table
 * by the window's object name, or else by the object names of the pages in its tab widgets, and
 * calls LoadLanguageFile. LoadLanguageFile fetches each caption's control with FindControl and
 * sets its text. Nothing happens unless the run state asks for the alternate interface. A control
 * that cannot be found, or cannot take its text, is logged once and left as it is.
 */
#include "ui/main/dialog_language.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <optional>
#include <set>

#include "core/log_writers.h"
#include "core/settings.h"
#include "ui/main/dialog_captions.h"
#include "ui/main/widget_captions.h"

namespace velundra::ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// RunState is checked for an entry before Run() is read.
bool LanguageInUse() { return RunState.Count() > 0 && Run().AlternateGUI; }

std::optional<CaptionWindow> CaptionWindowNamed(const QString& name) {
    for (int i = 0; i < kCaptionWindowCount; ++i) {
        const auto window = static_cast<CaptionWindow>(i);
        if (name == Q(std::string(CaptionWindowName(window)))) {
            return window;
        }
    }
    return std::nullopt;
}

void ToldMissing(const QWidget* window, const std::string& control) {
    // Static for the program's life: captions are reapplied at every show and activation, so each
    // window.control pair is warned about only the first time.
    static std::set<std::string> told;
    const std::string name = window->objectName().toStdString() + "." + control;
    if (told.insert(name).second) {
        WLOG("Language file: " + name + " is not there; its caption is left as it is");
    }
}

bool Apply(QObject* control, const DialogCaption& caption) {
    const QString text = Q(caption.text);
    switch (caption.target) {
        // Only widgets carry tool tips; anything else reports failure so the caller logs it.
        case CaptionTarget::ToolTip:
            if (auto* widget = qobject_cast<QWidget*>(control)) {
                widget->setToolTip(text);
                return true;
            }
            return false;
        case CaptionTarget::Caption:
        case CaptionTarget::Text:
            break;
    }
    return SetWidgetCaption(control, text);
}

}  // namespace

void LoadLanguageFile(QWidget* window, CaptionWindow which) {
    if (!LanguageInUse()) {
        return;
    }
    for (const DialogCaption& caption : DialogCaptions(which)) {
        QObject* control = FindControl(window, Q(caption.control));
        if (control == nullptr) {
            ToldMissing(window, caption.control);
            continue;
        }
        // Compared against the control's current caption each time, so a button its window has
        // since switched keeps its present text.
        if (!caption.onlyOver.empty() && WidgetCaption(control) != Q(caption.onlyOver)) {
            continue;
        }
        // A control that takes no such text is skipped like a missing one.
        if (!Apply(control, caption)) {
            ToldMissing(window, caption.control);
        }
    }
}

bool DialogLanguageWatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Every path returns false, so the filter only reacts and the event still reaches the window.
    if (type != QEvent::Show && type != QEvent::WindowActivate) {
        return false;
    }
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr || !window->isWindow() || !LanguageInUse()) {
        return false;
    }
    // A window whose own name has a table is done here, and its tab pages are not visited.
    if (const auto which = CaptionWindowNamed(window->objectName())) {
        LoadLanguageFile(window, *which);
        return false;
    }
    // A window of settings pages: each page takes its own array.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            if (const auto which = CaptionWindowNamed(page->objectName())) {
                LoadLanguageFile(page, *which);
            }
        }
    }
    return false;
}

}  // namespace velundra::ui

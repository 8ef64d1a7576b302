#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QWidget>
#include <string>

#include "core/language_file.h"
#include "core/language_messages.h"
#include "core/settings.h"
#include "support/language_file.h"
#include "ui/main/dialog_captions.h"
#include "ui/main/dialog_language.h"
#include "ui/main/widget_captions.h"

namespace velundra::testing {

// The caption a control shows, of any kind the caption tables name.
inline std::string ShownCaption(QObject* control) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        return action->text().toStdString();
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        return frame->title().toStdString();
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (widget != nullptr && widget->isWindow()) {
        return widget->windowTitle().toStdString();
    }
    return ui::WidgetCaption(control).toStdString();
}

// A language file of numbered lines in use, a dialog shown: every control its caption table
// lists shows its own line. The language texts are emptied again afterwards.
inline void ExpectNumberedCaptions(QWidget& dialog, CaptionWindow which) {
    FillLanguageTables(SplitLanguageLines(NumberedLanguageFile(kLanguageFileLines)));
    Run().AlternateGUI = true;
    ui::DialogLanguageWatcher watcher;
    qApp->installEventFilter(&watcher);
    dialog.show();
    for (const ui::DialogCaptionRow& row : ui::DialogCaptionRows(which)) {
        const QString name = QString::fromUtf8(row.control.data(), row.control.size());
        QObject* control = ui::FindControl(&dialog, name);
        ASSERT_NE(control, nullptr) << row.control;
        const std::string line = LanguageCaptions.Entry(row.from.value_or(which), row.entry);
        EXPECT_EQ(line.rfind("L", 0), 0u) << row.control << ": " << line;
        EXPECT_EQ(ShownCaption(control), line) << row.control;
    }
    qApp->removeEventFilter(&watcher);
    dialog.hide();
    Run().AlternateGUI = false;
    LanguageCaptions = {};
    WizardTexts = {};
    StatusTexts = {};
    LanguageMessages = {};
}

}  // namespace velundra::testing

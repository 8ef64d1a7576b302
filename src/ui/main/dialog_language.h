#pragma once

#include <QObject>

#include "core/language_file.h"

class QWidget;

namespace velundra::ui {

// Puts the language file's captions on a dialog or settings page (its LoadLanguageFile),
// while a language file is in use; otherwise nothing changes. Controls the window does not
// have are skipped (the main log names each once).
void LoadLanguageFile(QWidget* window, CaptionWindow which);

// Gives every dialog its captions when it is shown and again whenever it becomes active,
// so a dialog open while the language changes takes the new texts at its next activation.
// Dialogs are known by their object names; settings pages by their tabs' page names.
class DialogLanguageWatcher final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velundra::ui

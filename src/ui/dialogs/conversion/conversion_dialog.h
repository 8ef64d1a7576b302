#pragma once

#include <QDialog>
#include <array>

#include "ui/dialogs/conversion/conversion_scripts.h"

class QPlainTextEdit;
class QRadioButton;

namespace velundra::ui {

// The conversion-script window "Conversion Scripts ": the four PAL/NTSC conversion scripts
// and the duration and frame-rate choices that rewrite them, saved under their own key when
// the user asks (or answers Yes when closing after a change of the choices). Made hidden at
// the program's start; closing it hides it, until the program's end.
class ConversionDialog final : public QDialog {
    Q_OBJECT

public:
    explicit ConversionDialog(QWidget* parent = nullptr);

    // Once, at the program's start.
    void Load();
    conversion::ConversionEditor& Editor() { return editor_; }

public slots:
    void done(int result) override;

private:
    template <class F>
    void Act(const char* handler, F&& action);
    void Refresh();

    conversion::ConversionEditor editor_;
    std::array<QPlainTextEdit*, conversion::kScriptBoxes.size()> texts_{};
    std::array<QRadioButton*, 4> options_{};
    bool refreshing_{false};
};

// Registers the window with the main window's load and menus.
void RegisterConversionDialog(ConversionDialog& dialog);

}  // namespace velundra::ui

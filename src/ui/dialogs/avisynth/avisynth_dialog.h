#pragma once

#include <QDialog>
#include <array>

#include "ui/dialogs/avisynth/script_templates.h"

class QCheckBox;
class QPlainTextEdit;
class QLineEdit;

namespace velundra::ui {

// The template window "Avisynth Script": the frame-server script fragments and switches
// that the video stage puts together, saved under their own key when the user asks. Made
// hidden at the program's start; closing it hides it, until the program's end.
class AvisynthDialog final : public QDialog {
    Q_OBJECT

public:
    explicit AvisynthDialog(QWidget* parent = nullptr);

    // Once, at the program's start.
    void Load();
    avisynth::TemplatesEditor& Editor() { return editor_; }

public slots:
    void done(int result) override;

private:
    template <class F>
    void Act(const char* handler, F&& action);
    void Refresh();

    avisynth::TemplatesEditor editor_;
    std::array<QPlainTextEdit*, avisynth::kFragmentBoxes.size()> texts_{};
    std::array<QCheckBox*, avisynth::kSwitchBoxes.size()> checks_{};
    bool refreshing_{false};
};

// Registers the window with the main window's load and menus.
void RegisterAvisynthDialog(AvisynthDialog& dialog);

}  // namespace velundra::ui

/*
 * Builds the non-modal conversion-scripts window and keeps it a mirror of a ConversionEditor.
 * Edits in the four script boxes go straight to the editor. Option clicks and the three buttons
 * run an editor call through Act, which then calls Refresh to copy the editor's texts, selections
 * and enabled states back into the controls. The refreshing_ flag marks those copies so the boxes'
 * change signals do not feed them back to the editor. Load must run once after construction, and
 * closing calls the editor's Close unless ShutdownFlag is set.
 */
#include "ui/dialogs/conversion/conversion_dialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "job/pipeline_state.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

// Converts with an explicit length, so a string_view that is not null-terminated, such as a
// ScriptBox label or control name, is read only up to its size.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Both strings are read as Latin-1 C strings, so UTF-8 text goes in afterwards through Q and
// setText, as the script labels do.
QLabel* Label(QWidget* parent, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

// Captions of Option1 to Option4 in order: the first two go in the Duration frame, the last two in
// the Converter frame.
constexpr const char* kOptionCaptions[] = {
    "Drop / Add Frames to keep Video/Audio length the same",
    "Keep all Frames - Video length will be different and Audio will be adjusted", "ConvertFPS",
    "ChangeFPS"};

}  // namespace

ConversionDialog::ConversionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Conversion"));
    setWindowTitle(QStringLiteral("Conversion Scripts "));
    setModal(false);

    auto* menuBar = new QMenuBar(this);
    QAction* help = menuBar->addAction(QStringLiteral("How Do I ...?"));
    help->setObjectName(QStringLiteral("AVSScript"));
    connect(help, &QAction::triggered, this, [] { OpenHelpTopic(conversion::kHelpContext); });

    auto* note = Label(this, "Label5",
                       "NB: The Standard Header from the 'Header' Avisynth script will be added "
                       "[Include any Footers in the below scripts]");
    auto* palToNtsc = Frame(this, "Frame1", "PAL -> NTSC");
    auto* ntscToPal = Frame(this, "Frame2", "NTSC -> PAL");
    auto* palGrid = new QVBoxLayout(palToNtsc);
    auto* ntscGrid = new QVBoxLayout(ntscToPal);
    // Boxes 0 and 1, the PAL sources, go in the PAL -> NTSC frame and boxes 2 and 3 in the NTSC ->
    // PAL frame; the labels are named Label1 to Label4 after i + 1.
    for (std::size_t i = 0; i < conversion::kScriptBoxes.size(); ++i) {
        const conversion::ScriptBox& box = conversion::kScriptBoxes[i];
        QGroupBox* frame = i < 2 ? palToNtsc : ntscToPal;
        const std::string labelName = "Label" + std::to_string(i + 1);
        auto* label = Label(frame, labelName.c_str(), "");
        label->setText(Q(box.label));
        auto* edit = new QPlainTextEdit(frame);
        edit->setObjectName(Q(box.control));
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Qt gives lines ending in \n while the editor's scripts use \r\n, so "A\nB" reaches the
        // editor as "A\r\nB" and Refresh undoes this on the way back. While refreshing_ is set,
        // the change came from Refresh itself and is not sent back.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, i, edit] {
            if (!refreshing_) {
                editor_.Edit(i, edit->toPlainText()
                                    .replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
                                    .toStdString());
            }
        });
        texts_[i] = edit;
        (i < 2 ? palGrid : ntscGrid)->addWidget(label);
        (i < 2 ? palGrid : ntscGrid)->addWidget(edit);
    }

    auto* duration = Frame(this, "Frame3", "Duration");
    auto* converter = Frame(this, "Frame4", "Converter");
    auto* durationBox = new QVBoxLayout(duration);
    auto* converterBox = new QVBoxLayout(converter);
    // One group per frame, so that Qt keeps one choice in each; the editor decides.
    auto* durationGroup = new QButtonGroup(this);
    auto* converterGroup = new QButtonGroup(this);
    // The button ids 1 to 4 are the editor's option numbers kDropAdd to kChangeFps, and
    // options_[id - 1] holds the button with that id.
    for (int i = 0; i < 4; ++i) {
        QGroupBox* frame = i < 2 ? duration : converter;
        auto* option = new QRadioButton(QString::fromLatin1(kOptionCaptions[i]), frame);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        (i < 2 ? durationGroup : converterGroup)->addButton(option, i + 1);
        (i < 2 ? durationBox : converterBox)->addWidget(option);
        options_[static_cast<std::size_t>(i)] = option;
    }
    for (QButtonGroup* group : {durationGroup, converterGroup}) {
        // Qt has already checked the clicked button; if the editor ignores the click, for example
        // before Load has run, the Refresh in Act moves the check back to where the editor says.
        connect(group, &QButtonGroup::idClicked, this,
                [this](int id) { Act("Option_Click", [&] { editor_.ClickOption(id); }); });
    }
    auto* audioNote = Label(this, "Label6",
                            "The Audio will be converted to a WAV file and slowed / sped up with "
                            "BeSweet. It will then be re-encoded as AC3 with either SoftEncode "
                            "(Preferred) or BeSweet");
    // Wide enough to read in four lines: narrower, its layout cuts the last ones off.
    audioNote->setMinimumWidth(audioNote->fontMetrics().horizontalAdvance(audioNote->text()) / 4 + 16);

    lvButtons_H* save = MakeButton(this, "SaveNew", QStringLiteral("Save Scripts"));
    lvButtons_H* restore = MakeButton(this, "RestoreSaved", QStringLiteral("Restore Saved"));
    lvButtons_H* reset = MakeButton(this, "ResetDefault", QStringLiteral("Reset to Default"));
    // All three act on a press of any mouse button.
    connect(save, &lvButtons_H::MouseDown, this,
            [this] { Act("SaveNew_MouseDown", [&] { editor_.Save(); }); });
    connect(restore, &lvButtons_H::MouseDown, this,
            [this] { Act("RestoreSaved_MouseDown", [&] { editor_.RestoreSaved(); }); });
    connect(reset, &lvButtons_H::MouseDown, this,
            [this] { Act("ResetDefault_MouseDown", [&] { editor_.ResetDefault(); }); });

    auto* scripts = new QHBoxLayout;
    scripts->addWidget(palToNtsc);
    scripts->addWidget(ntscToPal);
    auto* choices = new QHBoxLayout;
    choices->addWidget(duration);
    choices->addWidget(converter);
    choices->addWidget(audioNote, 1);
    auto* buttons = new QHBoxLayout;
    for (lvButtons_H* button : {save, restore, reset}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(note);
    layout->addLayout(scripts);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    // Before Load, the editor holds empty scripts and its initial choices (drop/add, ChangeFPS),
    // so the window first shows those.
    Refresh();
}

// Fills the editor from the saved set or the defaults, then shows the result; ClickOption ignores
// clicks until this has run.
void ConversionDialog::Load() {
    editor_.Load();
    Refresh();
}

// Runs an editor action under OnErrorRetry, tagged with this window's name and the handler's name,
// then calls Refresh so the controls match whatever the editor now holds.
template <class F>
void ConversionDialog::Act(const char* handler, F&& action) {
    OnErrorRetry(Proc{"Conversion", handler}, std::forward<F>(action));
    Refresh();
}

// Script text goes back from \r\n to \n, and a box is rewritten only when it differs, so boxes
// that already match are not touched.
void ConversionDialog::Refresh() {
    refreshing_ = true;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        QString text = QString::fromStdString(editor_.Texts()[i]);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (texts_[i]->toPlainText() != text) {
            texts_[i]->setPlainText(text);
        }
    }
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const int option = static_cast<int>(i) + 1;
        // Each pair of choices is complementary, so one button per group is set checked and the
        // exclusive group clears its partner; ConvertFPS and ChangeFPS are disabled while keep-all
        // is selected.
        options_[i]->setChecked(editor_.Selected(option));
        options_[i]->setEnabled(editor_.Enabled(option));
    }
    refreshing_ = false;
}

// The close box, Esc and the program's end all come here.
void ConversionDialog::done(int result) {
    // At the program's end the window goes without copying anything or asking.
    if (!ShutdownFlag) {
        // Close copies the boxes into the options and, if an option was clicked since the load,
        // asks whether to save.
        OnErrorEnd(Proc{"Conversion", "Form_Unload"}, [&] { editor_.Close(); });
    }
    // The base done hides the window and sets its result.
    QDialog::done(result);
}

// Hands the window to the main window's dialog registry under Dialog::Conversion, with the hooks
// for modeless windows.
void RegisterConversionDialog(ConversionDialog& dialog) {
    RegisterDialog(Dialog::Conversion, ModelessWindowHooks(dialog));
}

}  // namespace velundra::ui

/*
 * Builds the "Avisynth Script" window over a TemplatesEditor that holds the real state. Switch
 * check boxes and fragment text boxes go into three framed grids, placed by kPlaces, above three
 * buttons. Typing copies a box's text straight into the editor. Clicks and buttons go through Act,
 * which runs the editor's handler under OnErrorRetry and then calls Refresh. Refresh writes the
 * editor's texts and checks back into the widgets, with refreshing_ set, so its own edits are not
 * copied back. Closing hands the texts to the options, except at shutdown.
 */
#include "ui/dialogs/avisynth/avisynth_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <iterator>

#include "job/pipeline_state.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

// The length is passed explicitly because a string_view need not end in a null.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* Label(QWidget* parent, const char* name, std::string_view caption) {
    auto* label = new QLabel(Q(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

// Where each fragment box sits: its frame (0 standard, 1 PAL, 2 NTSC), the cell of its
// label (the box goes beside it in the standard frame, below it elsewhere) and the label's
// name. The MPEG-2 source switch has the fixed text box Text8 in place of a label.
struct Place {
    int frame;
    int row;
    int column;
    const char* label;
};
// One entry per kFragmentBoxes entry, in the same order. For example, entry 2 (Text3) goes in the
// NTSC frame with Label3 at row 1, column 0, and its box below at row 2, column 0.
constexpr Place kPlaces[] = {
    {0, 0, 0, "Label2"}, {0, 1, 0, "Label7"}, {2, 1, 0, "Label3"},
    {2, 1, 1, "Label4"}, {2, 3, 0, "Label5"}, {2, 3, 1, "Label6"},
    {0, 3, 0, nullptr},  {0, 2, 0, "Label8"}, {1, 1, 0, "Label1"},
};
// Keeps the two tables the same length, since each is indexed by the other's position.
static_assert(std::size(kPlaces) == avisynth::kFragmentBoxes.size());

}  // namespace

AvisynthDialog::AvisynthDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Avisynth"));
    setWindowTitle(QStringLiteral("Avisynth Script"));
    setModal(false);

    auto* menuBar = new QMenuBar(this);
    QAction* help = menuBar->addAction(QStringLiteral("How Do I ...?"));
    help->setObjectName(QStringLiteral("AVSScript"));
    connect(help, &QAction::triggered, this, [] { OpenHelpTopic(avisynth::kHelpContext); });

    QGroupBox* frames[] = {Frame(this, "Frame5", "Standard Scripts"),
                           Frame(this, "Frame4", "PAL Processing"),
                           Frame(this, "Frame1", "NTSC Processing")};
    QGridLayout* grids[] = {new QGridLayout(frames[0]), new QGridLayout(frames[1]),
                            new QGridLayout(frames[2])};

    for (std::size_t i = 0; i < avisynth::kSwitchBoxes.size(); ++i) {
        const avisynth::SwitchBox& box = avisynth::kSwitchBoxes[i];
        // Switch 0 (deinterlace) goes in the PAL frame, switches 1 and 2 in the NTSC frame.
        QGroupBox* frame = frames[i == 0 ? 1 : 2];
        auto* check = new QCheckBox(Q(box.caption), frame);
        check->setObjectName(Q(box.control));
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
            // The editor's check is set first, because CheckClicked reads it to decide which way
            // to rewrite the fragment.
            editor_.checks[i] = on ? 1 : 0;
            Act("Check_Click", [&] { editor_.CheckClicked(i); });
        });
        // All switches sit in row 0; switch 2 takes column 1 beside switch 1.
        grids[i == 0 ? 1 : 2]->addWidget(check, 0, i == 2 ? 1 : 0);
        checks_[i] = check;
    }

    for (std::size_t i = 0; i < avisynth::kFragmentBoxes.size(); ++i) {
        const avisynth::FragmentBox& box = avisynth::kFragmentBoxes[i];
        const Place& place = kPlaces[i];
        QGroupBox* frame = frames[place.frame];
        auto* edit = new QPlainTextEdit(frame);
        edit->setObjectName(Q(box.control));
        // Only the MPEG-2 switch entry, index 6, has no label, and its box is a single line at
        // most two text lines high.
        const bool single = place.label == nullptr;
        edit->setVerticalScrollBarPolicy(single ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        QWidget* label = nullptr;
        if (single) {
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setMaximumHeight(edit->fontMetrics().height() * 2);
            auto* name = new QLineEdit(QStringLiteral("Mpeg2Switch"), frame);
            name->setObjectName(QStringLiteral("Text8"));
            name->setReadOnly(true);
            label = name;
        } else {
            label = Label(frame, place.label, box.label);
        }
        // While Refresh is filling the boxes, their changes are not copied back. Line feeds become
        // CR LF, the form the editor and options store.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, i, edit] {
            if (!refreshing_) {
                editor_.texts[i] = edit->toPlainText()
                                       .replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
                                       .toStdString();
            }
        });
        texts_[i] = edit;
        // In the standard frame the box goes one column right of its label; elsewhere one row
        // below it.
        const bool beside = place.frame == 0;
        grids[place.frame]->addWidget(label, place.row, place.column);
        grids[place.frame]->addWidget(edit, place.row + (beside ? 0 : 1),
                                      place.column + (beside ? 1 : 0));
    }

    lvButtons_H* save = MakeButton(this, "Save_Script", QStringLiteral("Save Scripts"));
    lvButtons_H* saved = MakeButton(this, "Reset_Saved", QStringLiteral("Restore Saved"));
    lvButtons_H* defaults = MakeButton(this, "Reset_Default", QStringLiteral("Reset to Default"));
    // Saving acts on a press of any mouse button; the two resets on a click.
    connect(save, &lvButtons_H::MouseDown, this,
            [this] { Act("Save_Script_MouseDown", [&] { editor_.Save(); }); });
    connect(saved, &lvButtons_H::Click, this,
            [this] { Act("Reset_Saved_Click", [&] { editor_.ResetSaved(); }); });
    connect(defaults, &lvButtons_H::Click, this,
            [this] { Act("Reset_Default_Click", [&] { editor_.ResetDefault(); }); });

    auto* buttons = new QHBoxLayout;
    for (lvButtons_H* button : {save, saved, defaults}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    for (QGroupBox* frame : frames) {
        layout->addWidget(frame);
    }
    layout->addLayout(buttons);
    // Fills the widgets from the editor's current state, which Load replaces later.
    Refresh();
}

void AvisynthDialog::Load() {
    editor_.Load();
    Refresh();
}

template <class F>
void AvisynthDialog::Act(const char* handler, F&& action) {
    // Refresh runs after the handler returns, so any texts or checks it changed show at once.
    OnErrorRetry(Proc{"Avisynth", handler}, std::forward<F>(action));
    Refresh();
}

void AvisynthDialog::Refresh() {
    refreshing_ = true;
    // Only boxes whose text differs are rewritten, because setPlainText also resets the box's
    // cursor and undo history.
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        QString text = QString::fromStdString(editor_.texts[i]);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (texts_[i]->toPlainText() != text) {
            texts_[i]->setPlainText(text);
        }
    }
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        // setChecked from code does not emit clicked, so this does not call the click handler
        // again.
        checks_[i]->setChecked(editor_.checks[i] == 1);
    }
    refreshing_ = false;
}

// The close box, Esc and the program's end all come here.
void AvisynthDialog::done(int result) {
    // At the program's end the window goes without copying anything.
    if (!ShutdownFlag) {
        // Close copies the boxes' texts into the options; the window is only hidden, so its state
        // survives for the next showing.
        OnErrorEnd(Proc{"Avisynth", "Form_Unload"}, [&] { editor_.Close(); });
    }
    QDialog::done(result);
}

void RegisterAvisynthDialog(AvisynthDialog& dialog) {
    // Registered as a modeless window with the main window's dialog hooks.
    RegisterDialog(Dialog::Avisynth, ModelessWindowHooks(dialog));
}

}  // namespace velundra::ui

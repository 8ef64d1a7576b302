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

#include "job/pipeline_state.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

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

// The fragment boxes' labels, by box.
constexpr const char* kLabelOf[] = {"Label2", "Label7", "Label3", "Label4", "Label5",
                                    "Label6", "",       "Label8", "Label1"};

}  // namespace

AvisynthDialog::AvisynthDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Avisynth"));
    setWindowTitle(QStringLiteral("Avisynth Script"));
    setModal(false);

    auto* menuBar = new QMenuBar(this);
    QAction* help = menuBar->addAction(QStringLiteral("How Do I ...?"));
    help->setObjectName(QStringLiteral("AVSScript"));
    connect(help, &QAction::triggered, this, [] { OpenHelpTopic(avisynth::kHelpContext); });

    auto* standard = Frame(this, "Frame5", "Standard Scripts");
    auto* pal = Frame(this, "Frame4", "PAL Processing");
    auto* ntsc = Frame(this, "Frame1", "NTSC Processing");
    auto* standardGrid = new QGridLayout(standard);
    auto* palGrid = new QVBoxLayout(pal);
    auto* ntscGrid = new QGridLayout(ntsc);

    for (std::size_t i = 0; i < avisynth::kSwitchBoxes.size(); ++i) {
        const avisynth::SwitchBox& box = avisynth::kSwitchBoxes[i];
        auto* check = new QCheckBox(Q(box.caption), i == 0 ? pal : ntsc);
        check->setObjectName(Q(box.control));
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
            editor_.checks[i] = on ? 1 : 0;
            Act("Check_Click", [&] { editor_.CheckClicked(i); });
        });
        checks_[i] = check;
    }
    palGrid->addWidget(checks_[0]);
    ntscGrid->addWidget(checks_[1], 0, 0);
    ntscGrid->addWidget(checks_[2], 0, 1);

    for (std::size_t i = 0; i < avisynth::kFragmentBoxes.size(); ++i) {
        const avisynth::FragmentBox& box = avisynth::kFragmentBoxes[i];
        const bool single = box.control == "Text7";
        QWidget* frame = i == 0 || i == 1 || i == 6 || i == 7 ? standard : i == 8 ? pal : ntsc;
        auto* edit = new QPlainTextEdit(frame);
        edit->setObjectName(Q(box.control));
        edit->setVerticalScrollBarPolicy(single ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        if (single) {
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setMaximumHeight(edit->fontMetrics().height() * 2);
        }
        connect(edit, &QPlainTextEdit::textChanged, this, [this, i, edit] {
            if (!refreshing_) {
                editor_.texts[i] = edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
            }
        });
        texts_[i] = edit;
        if (single) {
            // The source call's switch: a fixed name beside its box.
            auto* name = new QLineEdit(QStringLiteral("Mpeg2Switch"), standard);
            name->setObjectName(QStringLiteral("Text8"));
            name->setReadOnly(true);
            standardGrid->addWidget(name, 3, 0);
            standardGrid->addWidget(edit, 3, 1);
            continue;
        }
        QLabel* label = Label(frame, kLabelOf[i], box.label);
        if (frame == standard) {
            const int row = i == 0 ? 0 : i == 1 ? 1 : 2;
            standardGrid->addWidget(label, row, 0);
            standardGrid->addWidget(edit, row, 1);
        } else if (frame == pal) {
            palGrid->addWidget(label);
            palGrid->addWidget(edit);
        } else {
            const int column = static_cast<int>(i - 2) % 2;
            const int row = 1 + static_cast<int>(i - 2) / 2 * 2;
            ntscGrid->addWidget(label, row, column);
            ntscGrid->addWidget(edit, row + 1, column);
        }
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
    layout->addWidget(standard);
    layout->addWidget(pal);
    layout->addWidget(ntsc);
    layout->addLayout(buttons);
    Refresh();
}

void AvisynthDialog::Load() {
    editor_.Load();
    Refresh();
}

template <class F>
void AvisynthDialog::Act(const char* handler, F&& action) {
    OnErrorRetry(Proc{"Avisynth", handler}, std::forward<F>(action));
    Refresh();
}

void AvisynthDialog::Refresh() {
    refreshing_ = true;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        QString text = QString::fromStdString(editor_.texts[i]);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (texts_[i]->toPlainText() != text) {
            texts_[i]->setPlainText(text);
        }
    }
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        checks_[i]->setChecked(editor_.checks[i] == 1);
    }
    refreshing_ = false;
}

// The close box, Esc and the program's end all come here.
void AvisynthDialog::done(int result) {
    // At the program's end the window goes without copying anything.
    if (!ShutdownFlag) {
        OnErrorEnd(Proc{"Avisynth", "Form_Unload"}, [&] { editor_.Close(); });
    }
    QDialog::done(result);
}

void RegisterAvisynthDialog(AvisynthDialog& dialog) {
    RegisterDialog(Dialog::Avisynth, {[&dialog] { dialog.Load(); },
                                      [&dialog](bool) {
                                          dialog.show();
                                          dialog.raise();
                                          dialog.activateWindow();
                                      },
                                      [&dialog](bool enabled) { dialog.setEnabled(enabled); }});
}

}  // namespace velundra::ui

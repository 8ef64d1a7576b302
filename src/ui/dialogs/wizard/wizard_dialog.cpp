/*
 * Builds the wizard window's widgets and keeps them in step with a WizardFlow, which holds the
 * page logic. Each user action calls one method on flow_, or on ChooseEncoder or ApplyRunOption
 * from the choices helpers. It then calls Render, which reads flow_.Screen() and flow_.Summary()
 * and sets the captions, visibility and list contents. The list is refilled only when the flow's
 * fill counter changes, and its signals are blocked while the wizard itself edits it. On the last
 * page the Any2 button starts the job through StartFromWizard instead of showing the encoder
 * settings.
 */
#include "ui/dialogs/wizard/wizard_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/controls/button_control.h"
#include "ui/dialogs/wizard/wizard_choices.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

// Topic number passed to OpenHelpTopic by the menu's only action.
constexpr int kHelpTopic = 28;
// The list's widths on the drive and language pages, in the old window's units (twips).
constexpr int kTwipsPerPixel = 15;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

WizardDialog::WizardDialog(MenuMarks& marks, QWidget* parent) : QDialog(parent), marks_(marks) {
    setObjectName(QStringLiteral("Wizard"));
    setWindowTitle(QStringLiteral("Wizard"));
    setModal(false);
    // Any2's default action on pages that do not start a job. Callers may replace or clear it
    // before the user presses the button.
    showEncoderSettings = [] { ShowDialog(Dialog::Encoder, false); };

    auto* menus = new QMenuBar(this);
    QAction* help = menus->addAction(QStringLiteral("How Do I ...?"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, [] { OpenHelpTopic(kHelpTopic); });

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    any1_ = MakePictureButton(this, "Any1", StandardPicture::OpenFolder, QStringLiteral("Output Location"));
    label2_ = new QLabel(QStringLiteral("Select Your Preferred Encoder (Providing you have it)"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(frame1_);
    auto* encoders = new QButtonGroup(this);
    // The captions follow the WizardEncoder order: button i calls ChooseEncoder(i + 1), which
    // subtracts one again to get the enum value.
    const char* captions[] = {"Cinema Craft Encoder", "Procoder", "Quenc", "Rejig", "HC Encoder"};
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), frame1_);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        encoders->addButton(option);
        frameLayout->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this, i] { ChooseEncoder(i + 1); });
        options_[static_cast<std::size_t>(i)] = option;
    }
    any2_ = MakeButton(this, "Any2", QStringLiteral("Show Advanced Encoder Settings"));
    back_ = MakeButton(this, "Back", QStringLiteral("PREVIOUS"));
    next_ = MakeButton(this, "cNext", QStringLiteral("NEXT"));

    auto* summaryBox = new QWidget(this);
    auto* summaryGrid = new QGridLayout(summaryBox);
    const char* headings[] = {"Initial drive", "Output Location", "Default Langauge to keep",
                              "Encoder", "Minimum Menu Size"};
    for (int i = 0; i < 5; ++i) {
        auto* heading = new QLabel(QString::fromLatin1(headings[i]), summaryBox);
        // Named by the label array and the index, as the language file's captions know them.
        heading->setObjectName(QStringLiteral("Label") + QString::number(i + 3) + QStringLiteral("0"));
        auto* value = new QLabel(summaryBox);
        // Value labels take the suffix 1. For example, index 0 gives Label30 for the heading and
        // Label31 for its value.
        value->setObjectName(QStringLiteral("Label") + QString::number(i + 3) + QStringLiteral("1"));
        summaryGrid->addWidget(heading, i, 0);
        summaryGrid->addWidget(value, i, 1);
        summary_[static_cast<std::size_t>(i)] = value;
    }

    auto* picture2 = new QWidget(this);
    picture2->setObjectName(QStringLiteral("Picture2"));
    auto* checkLayout = new QVBoxLayout(picture2);
    // The captions are in the order ApplyRunOption numbers its boxes, 1 to 4.
    const char* checkCaptions[] = {"Start Rebuilder on Completion",
                                   "Convert Format (NTSC->PAL/PAL ->NTSC)",
                                   "Preview demuxed VOBs for removal (If muxman available)",
                                   "Use Muxman for authoring instead of Scenarist"};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(checkCaptions[i]), picture2);
        box->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        checkLayout->addWidget(box);
        // clicked is raised by the user's click after the box has already toggled, so
        // ToggleRunOption reads the new state. The wizard's own setChecked calls raise no clicked.
        connect(box, &QCheckBox::clicked, this, [this, i] { ToggleRunOption(i + 1); });
        checks_[static_cast<std::size_t>(i)] = box;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    for (QWidget* widget : {static_cast<QWidget*>(label1_), static_cast<QWidget*>(combo1_),
                            static_cast<QWidget*>(any1_), static_cast<QWidget*>(label2_),
                            static_cast<QWidget*>(frame1_), static_cast<QWidget*>(any2_)}) {
        layout->addWidget(widget);
    }
    layout->addLayout(buttons);
    layout->addWidget(summaryBox);
    layout->addWidget(picture2);

    // The picture buttons report presses through MouseDown; each handler runs one flow step and
    // then redraws.
    connect(next_, &lvButtons_H::MouseDown, this, [this] { Next(); });
    connect(back_, &lvButtons_H::MouseDown, this, [this] { Back(); });
    connect(any1_, &lvButtons_H::MouseDown, this, [this] { PickOutputFolder(); });
    connect(any2_, &lvButtons_H::MouseDown, this, [this] { Any2(); });
    // Only the user's own choices count: the list's fills and selections by the wizard
    // itself raise no activation.
    connect(combo1_, &QComboBox::activated, this, [this](int index) {
        flow_.Select(index);
        Render();
    });
    // Renders once so the widgets show the flow's starting page even before Open is called.
    Render();
}

void WizardDialog::Open() {
    // A window already on screen keeps its page and choices; only a hidden one is reset.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // An exclusive group keeps one button selected; none is, at the opening.
    QButtonGroup* group = options_[0]->group();
    group->setExclusive(false);
    for (QRadioButton* option : options_) {
        option->setChecked(false);
    }
    group->setExclusive(true);
    // The run-option boxes are cleared without calling ApplyRunOption, so the options stored from
    // earlier runs keep their values.
    for (QCheckBox* box : checks_) {
        box->setChecked(false);
    }
    // The flow is reset to page 1 before the first Render of this opening, so the window never
    // shows a stale page.
    flow_.Open();
    Render();
    show();
}

void WizardDialog::Next() {
    flow_.Next();
    Render();
}

void WizardDialog::Back() {
    flow_.Back();
    Render();
}

void WizardDialog::PickOutputFolder() {
    flow_.PickOutputFolder();
    Render();
}

void WizardDialog::Any2() {
    // On the page where StartsJob is true, Any2 starts the job. Elsewhere it shows the encoder
    // settings, but only when a handler is set.
    if (flow_.StartsJob()) {
        Start();
    } else if (showEncoderSettings) {
        showEncoderSettings();
    }
}

void WizardDialog::Start() {
    // The window goes before the job begins: the job, and the program's end it may bring,
    // happen without it.
    close();
    // Wrapped in a lambda so runStart can run it as the main window's own job. lastStart_ is set
    // whenever the lambda actually runs.
    const auto start = [this] { lastStart_ = StartFromWizard(stages); };
    if (runStart) {
        runStart(start);
    } else {
        start();
    }
}

void WizardDialog::ChooseEncoder(int option) {
    const std::optional<std::string> summary =
        ui::ChooseEncoder(static_cast<WizardEncoder>(option - 1), marks_);
    // A cancelled or refused pick leaves the flow's encoder summary unchanged, although the
    // clicked radio button stays checked.
    if (summary) {
        flow_.EncoderChosen(*summary);
    }
    Render();
}

void WizardDialog::ToggleRunOption(int box) {
    // at() throws std::out_of_range for a box outside 1..4.
    QCheckBox* check = checks_.at(static_cast<std::size_t>(box - 1));
    const bool state = ApplyRunOption(box, check->isChecked(), marks_);
    // The returned state overrides the click; for example, ticking Muxman without Muxman.exe
    // leaves the box unticked. setChecked raises no clicked, so this does not call ToggleRunOption
    // again.
    check->setChecked(state);
}

void WizardDialog::Render() {
    const WizardScreen& screen = flow_.Screen();
    setWindowTitle(Q(screen.caption));
    label1_->setText(Q(screen.prompt));
    label1_->setVisible(screen.promptShown);
    // Refills only on a page without drives whose fill counter differs from the last one shown.
    // Blocking keeps the combo's change signals quiet during the wizard's own edits.
    if (!screen.listHoldsDrives && shownFills_ != screen.fills) {
        const QSignalBlocker quiet(combo1_);
        combo1_->clear();
        for (const std::string& entry : screen.entries) {
            combo1_->addItem(Q(entry));
        }
        shownFills_ = screen.fills;
    }
    if (!screen.listHoldsDrives) {
        const QSignalBlocker quiet(combo1_);
        combo1_->setCurrentIndex(screen.selected);
    } else {
        // On the drive page the counter is only recorded, so the drive lister's entries and
        // selection are left alone.
        shownFills_ = screen.fills;
    }
    combo1_->setVisible(screen.listShown);
    // listWidth is in twips, so 3000 gives a minimum width of 200 pixels.
    combo1_->setMinimumWidth(screen.listWidth / kTwipsPerPixel);
    any1_->setVisible(screen.folderButtonShown);
    label2_->setVisible(screen.encodersShown);
    frame1_->setVisible(screen.encodersShown);
    any2_->setVisible(screen.any2Shown);
    any2_->SetCaption(Q(screen.any2Caption));
    next_->setVisible(screen.nextShown);
    next_->setEnabled(screen.nextEnabled);
    const WizardSummary& summary = flow_.Summary();
    // This order must match the headings' order: drive, output, language, encoder, size.
    const std::string* values[] = {&summary.drive, &summary.output, &summary.language,
                                   &summary.encoder, &summary.size};
    for (std::size_t i = 0; i < summary_.size(); ++i) {
        summary_[i]->setText(Q(*values[i]));
    }
}

}  // namespace velundra::ui

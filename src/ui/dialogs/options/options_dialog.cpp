#include "ui/dialogs/options/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "job/pipeline_state.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/main/button_factory.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

struct PageTab {
    const char* name;
    const char* tab;
    Dialog dialog;
};
constexpr PageTab kTabs[] = {
    {"Encoder", "Encoder", Dialog::Encoder},
    {"Matrix", "Matrix", Dialog::Matrix},
    {"AC3Correction", "AC3 Correction", Dialog::AC3Correction},
    {"GOP", "GOP", Dialog::GOP},
    {"Quality", "Quality", Dialog::Quality},
    {"Custom", "Custom", Dialog::Custom},
    {"Default", "General", Dialog::Default},
};

}  // namespace

// One page's controls, mirroring its record: every user action goes to the record and the
// controls are then set from it again.
class SettingsPageWidget final : public QWidget {
  public:
    SettingsPageWidget(options::SettingsPage& page, QWidget* parent)
        : QWidget(parent), page_(page), general_(dynamic_cast<options::GeneralPage*>(&page)) {
        setObjectName(Q(page.Name()));
        auto* layout = new QVBoxLayout(this);
        auto* frame = new QGroupBox(Q(page.Caption()), this);
        auto* grid = new QGridLayout(frame);
        layout->addWidget(frame);
        int row = 0;
        if (general_ != nullptr) {
            for (auto list : {platform::DriveListId::SettingsSource, platform::DriveListId::SettingsDestination}) {
                const bool source = list == platform::DriveListId::SettingsSource;
                auto* box = new QComboBox(frame);
                box->setObjectName(source ? QStringLiteral("Source") : QStringLiteral("Destination"));
                box->setToolTip(source ? QStringLiteral("Select the default source drive")
                                       : QStringLiteral("Select the default destination hard drive"));
                (source ? sourceDrives_ : destinationDrives_) = box;
                grid->addWidget(box, row++, 1);
            }
        }
        for (std::size_t i = 0; i < page.lists.size(); ++i) {
            const options::ListControl& list = page.lists[i];
            auto* box = new QComboBox(frame);
            box->setObjectName(Q(list.name));
            for (const std::string& item : list.items) {
                box->addItem(Q(item));
            }
            grid->addWidget(new QLabel(Q(list.savedAs), frame), row, 0);
            grid->addWidget(box, row++, 1);
            connect(box, &QComboBox::activated, this, [this, i](int index) {
                page_.lists[i].selected = index;  // reaches the options only when the page closes
            });
            lists_.push_back(box);
        }
        for (std::size_t i = 0; i < page.checks.size(); ++i) {
            auto* box = new QCheckBox(Q(page.checks[i].caption.empty() ? "Set" : page.checks[i].caption), frame);
            box->setObjectName(Q(page.checks[i].name));
            grid->addWidget(box, row++, 0, 1, 2);
            connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
                page_.checks[i].value = on ? 1 : 0;
                Act([&] { page_.ClickCheck(i); });
            });
            checks_.push_back(box);
        }
        if (!page.options.captions.empty()) {
            auto* group = new QButtonGroup(this);
            for (std::size_t i = 0; i < page.options.captions.size(); ++i) {
                auto* option = new QRadioButton(Q(page.options.captions[i]), frame);
                option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
                group->addButton(option, static_cast<int>(i));
                grid->addWidget(option, row++, 0, 1, 2);
                options_.push_back(option);
            }
            connect(group, &QButtonGroup::idClicked, this,
                    [this](int id) { Act([&] { page_.ClickOption(id); }); });
        }
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
            auto* edit = new QLineEdit(frame);
            edit->setObjectName(Q(page.texts[i].name));
            grid->addWidget(new QLabel(Q(page.texts[i].caption), frame), row, 0);
            grid->addWidget(edit, row++, 1);
            connect(edit, &QLineEdit::textEdited, this,
                    [this, i](const QString& text) { page_.texts[i].text = text.toStdString(); });
            texts_.push_back(edit);
        }
        for (std::size_t i = 0; i < page.buttons.size(); ++i) {
            const options::ButtonControl& button = page.buttons[i];
            lvButtons_H* control = MakeButton(frame, button.name.c_str(), Q(button.caption));
            grid->addWidget(control, row++, 0, 1, 2);
            // The page's buttons act on a press of any mouse button.
            connect(control, &lvButtons_H::MouseDown, this, [this, i](int, int, float, float) {
                Act([&] { page_.PressButton(i); });
            });
            buttons_.push_back(control);
        }
        layout->addStretch();
    }

    QComboBox* sourceDrives_{nullptr};
    QComboBox* destinationDrives_{nullptr};

    // Takes what the general page's drive lists show into its record.
    void TakeDrives() {
        if (general_ == nullptr) {
            return;
        }
        general_->source = {sourceDrives_->currentIndex(), sourceDrives_->currentText().toStdString()};
        general_->destination = {destinationDrives_->currentIndex(),
                                 destinationDrives_->currentText().toStdString()};
    }

    void Refresh() {
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            lists_[i]->setCurrentIndex(page_.lists[i].selected);
            lists_[i]->setEnabled(page_.lists[i].enabled);
        }
        for (std::size_t i = 0; i < checks_.size(); ++i) {
            checks_[i]->setChecked(page_.checks[i].value == 1);
            checks_[i]->setEnabled(page_.checks[i].enabled);
        }
        for (std::size_t i = 0; i < options_.size(); ++i) {
            options_[i]->setChecked(page_.options.selected == static_cast<int>(i));
            options_[i]->setEnabled(page_.options.enabled[i]);
        }
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            if (texts_[i]->text().toStdString() != page_.texts[i].text) {
                texts_[i]->setText(Q(page_.texts[i].text));
            }
            texts_[i]->setEnabled(page_.texts[i].enabled);
        }
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            buttons_[i]->setEnabled(page_.buttons[i].enabled);
        }
        if (general_ != nullptr) {
            sourceDrives_->setEnabled(general_->sourceEnabled);
            destinationDrives_->setEnabled(general_->destinationEnabled);
        }
    }

  private:
    // A handler's unexpected error is reported; the page's controls show its record after.
    template <class F>
    void Act(F&& action) {
        OnErrorSkip(Proc{page_.Name().c_str(), "Click"}, std::forward<F>(action));
        Refresh();
    }

    options::SettingsPage& page_;
    options::GeneralPage* general_;
    std::vector<QComboBox*> lists_;
    std::vector<QCheckBox*> checks_;
    std::vector<QRadioButton*> options_;
    std::vector<QLineEdit*> texts_;
    std::vector<lvButtons_H*> buttons_;
};

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    pages_.push_back(options::MakeEncoderPage());
    pages_.push_back(options::MakeMatrixPage());
    pages_.push_back(options::MakeAC3CorrectionPage());
    pages_.push_back(options::MakeGOPPage());
    pages_.push_back(options::MakeQualityPage());
    pages_.push_back(options::MakeCustomPage());
    pages_.push_back(std::make_unique<options::GeneralPage>());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->showPage = [this](std::string_view name) { ShowPage(name); };
        auto* widget = new SettingsPageWidget(*pages_[i], tabs_);
        widgets_.push_back(widget);
        tabs_->addTab(widget, QString::fromLatin1(kTabs[i].tab));
        widget->Refresh();
    }
}

OptionsDialog::~OptionsDialog() = default;

options::SettingsPage* OptionsDialog::Page(std::string_view name) {
    for (auto& page : pages_) {
        if (page->Name() == name) {
            return page.get();
        }
    }
    return nullptr;
}

QWidget* OptionsDialog::PageWidget(std::string_view name) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->Name() == name) {
            return widgets_[i];
        }
    }
    return nullptr;
}

void OptionsDialog::LoadPage(std::string_view name) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->Name() == name) {
            pages_[i]->Load();
            widgets_[i]->Refresh();
        }
    }
}

void OptionsDialog::ShowPage(std::string_view name) {
    if (QWidget* widget = PageWidget(name)) {
        tabs_->setCurrentWidget(widget);
    }
    show();
    raise();
    activateWindow();
}

QComboBox* OptionsDialog::DriveList(platform::DriveListId list) {
    SettingsPageWidget* general = widgets_.back();
    return list == platform::DriveListId::SettingsSource ? general->sourceDrives_
                                                         : general->destinationDrives_;
}

// The close box, Esc and the program's end all come here.
void OptionsDialog::done(int result) {
    // At the program's end the options were saved already: nothing is copied into them.
    if (!ShutdownFlag) {
        OnErrorEnd(Proc{"Options", "Form_Unload"}, [&] {
            for (std::size_t i = 0; i < pages_.size(); ++i) {
                widgets_[i]->TakeDrives();
                pages_[i]->Close(false);
                widgets_[i]->Refresh();
            }
        });
    }
    QDialog::done(result);
}

void RegisterOptionDialogs(OptionsDialog& dialog) {
    for (const PageTab& tab : kTabs) {
        const std::string name = tab.name;
        RegisterDialog(tab.dialog, {[&dialog, name] { dialog.LoadPage(name); },
                                    [&dialog, name](bool) { dialog.ShowPage(name); },
                                    [&dialog](bool enabled) { dialog.setEnabled(enabled); }});
    }
}

}  // namespace velundra::ui

/*
 * Builds the options window as one tab per settings page, each shown through a SettingsPageWidget,
 * and lets the main window load, show and enable those pages by name. pages_ and widgets_ are
 * filled side by side, so index i of one matches index i of the other, and the General page comes
 * last, which DriveList and SettingsList depend on. The window title follows the tab in front.
 * done() runs for every kind of close and stores the pages unless the program is shutting down.
 */
#include "ui/dialogs/options/options_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "job/pipeline_state.h"
#include "platform/tracer.h"
#include "ui/dialogs/options/settings_page_widget.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Pairs a page name with the main window's Dialog id for RegisterOptionDialogs; each name must
// match a page's Name(), and "Default" is the General page.
struct PageTab {
    const char* name;
    Dialog dialog;
};
constexpr PageTab kTabs[] = {
    {"Encoder", Dialog::Encoder}, {"Matrix", Dialog::Matrix},   {"AC3Correction", Dialog::AC3Correction},
    {"GOP", Dialog::GOP},         {"Quality", Dialog::Quality}, {"Custom", Dialog::Custom},
    {"Default", Dialog::Default},
};

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Options"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // Every page's tab shows its whole caption: the window is as wide as the tabs need,
    // rather than hiding some of them behind scroll arrows.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    layout->addWidget(tabs_);
    // The push order sets the tab order and the shared index of pages_ and widgets_; GeneralPage
    // must stay last for widgets_.back().
    pages_.push_back(options::MakeEncoderPage());
    pages_.push_back(options::MakeMatrixPage());
    pages_.push_back(options::MakeAC3CorrectionPage());
    pages_.push_back(options::MakeGOPPage());
    pages_.push_back(options::MakeQualityPage());
    pages_.push_back(options::MakeCustomPage());
    pages_.push_back(std::make_unique<options::GeneralPage>());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // Lets a page bring another page to the front, as the Encoder page's buttons do.
        pages_[i]->showPage = [this](std::string_view name) { ShowPage(name); };
        auto* widget = new SettingsPageWidget(*pages_[i], tabs_);
        widgets_.push_back(widget);
        tabs_->addTab(widget, Q(pages_[i]->Caption()));
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { ShowPageTitle(); });
    ShowPageTitle();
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

// The loop does not stop at the first match, so every page with that name is loaded, and each
// widget is refreshed afterwards to show the loaded values.
void OptionsDialog::LoadPage(std::string_view name) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->Name() == name) {
            pages_[i]->Load();
            widgets_[i]->Refresh();
        }
    }
}

// An unknown name still shows and raises the window, with whichever tab was in front.
void OptionsDialog::ShowPage(std::string_view name) {
    if (QWidget* widget = PageWidget(name)) {
        tabs_->setCurrentWidget(widget);
    }
    show();
    raise();
    activateWindow();
}

// SettingsSource gives the "Source" list and any other id gives "Destination".
QComboBox* OptionsDialog::DriveList(platform::DriveListId list) {
    return widgets_.back()->List(list == platform::DriveListId::SettingsSource ? "Source"
                                                                                : "Destination");
}

QComboBox* OptionsDialog::SettingsList(platform::ViewText which) {
    switch (which) {
        case platform::ViewText::SettingsThreshold:
            return widgets_.back()->List("Combo1");
        case platform::ViewText::SettingsMenuLanguage:
            return widgets_.back()->List("Combo2");
        default:
            return nullptr;
    }
}

// The window's title is the caption of the page in front, as each page had a window of
// its own; a language file retitles the tabs when the window shows or becomes active.
void OptionsDialog::ShowPageTitle() {
    // A literal "&" in a tab text is written as "&&", so it is turned back into a single "&" for
    // the title.
    setWindowTitle(tabs_->tabText(tabs_->currentIndex()).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

bool OptionsDialog::event(QEvent* event) {
    // The base handles the event first and its result is returned unchanged; the title is
    // refreshed only afterwards.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        ShowPageTitle();
    }
    return handled;
}

// The close box, Esc and the program's end all come here.
void OptionsDialog::done(int result) {
    // At the program's end the options were saved already: nothing is copied into them.
    if (!ShutdownFlag) {
        // For each page, its widget's TakeDrives runs before that page's Close(false), and the
        // widget is refreshed after the page has closed.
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

// For each tab this registers three callbacks: load runs LoadPage, show runs ShowPage and ignores
// its flag, and the third enables or disables the whole window. The name is copied into each
// lambda, but the dialog is captured by reference, so the dialog must outlive these registrations.
void RegisterOptionDialogs(OptionsDialog& dialog) {
    for (const PageTab& tab : kTabs) {
        const std::string name = tab.name;
        RegisterDialog(tab.dialog, {[&dialog, name] { dialog.LoadPage(name); },
                                    [&dialog, name](bool) { dialog.ShowPage(name); },
                                    [&dialog](bool enabled) { dialog.setEnabled(enabled); }});
    }
}

}  // namespace velundra::ui

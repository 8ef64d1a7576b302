/*
 * Builds a Qt widget from a page's layout and keeps it in step with the page's record. Build makes
 * each frame a group box with its own grid and puts each cell's control into its frame's grid. It
 * links each record control to its widget by name and connects user actions back to the record.
 * Clicks on check boxes, options and buttons run through Act, which calls the page and then has
 * Refresh copy the whole record onto the widgets. List and text edits write the record directly
 * without a Refresh. The drive lists exist only for a GeneralPage; TakeDrives reads them back into
 * it.
 */
#include "ui/dialogs/options/settings_page_widget.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/options/page_layouts.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"

namespace velundra::ui {
namespace {

using options::CellKind;

QString Q(std::string_view text) {
    // A string_view need not end in a null, so the size is passed explicitly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The position of the control of this name in a page's record.
template <class Control>
std::size_t IndexOf(const std::vector<Control>& controls, std::string_view name) {
    // The first control with the name wins. A name missing from the record throws, so a layout
    // that disagrees with its page fails at build time.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name) {
            return i;
        }
    }
    throw std::logic_error("the page has no control " + std::string(name));
}

// "Option3" is the third button of the group.
std::size_t OptionIndex(std::string_view name) {
    constexpr std::string_view kPrefix = "Option";
    // "Option" alone or any other prefix throws.
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) {
        throw std::logic_error("no option button " + std::string(name));
    }
    // "Option3" gives stoi("3") - 1 = 2. "Option0" gives -1, which as size_t makes options_.at
    // throw out_of_range.
    return static_cast<std::size_t>(std::stoi(std::string(name.substr(kPrefix.size()))) - 1);
}

void AddAt(QGridLayout* grid, QWidget* widget, const options::GridPlace& place) {
    grid->addWidget(widget, place.row, place.column, place.rowSpan, place.columnSpan);
}

}  // namespace

// Each widget vector has one slot per record control; the slots stay null until Build places a
// widget there.
SettingsPageWidget::SettingsPageWidget(options::SettingsPage& page, QWidget* parent)
    : QWidget(parent),
      page_(page),
      general_(dynamic_cast<options::GeneralPage*>(&page)),
      lists_(page.lists.size(), nullptr),
      checks_(page.checks.size(), nullptr),
      options_(static_cast<std::size_t>(page.options.Count()), nullptr),
      texts_(page.texts.size(), nullptr),
      buttons_(page.buttons.size(), nullptr) {
    setObjectName(Q(page.Name()));
    // Build must run first: Refresh dereferences every widget slot.
    Build();
    Refresh();
}

template <class F>
void SettingsPageWidget::Act(F&& action) {
    // The action runs through OnErrorSkip, tagged with the page's name and "Click". Refresh then
    // mirrors whatever the action changed in the record.
    OnErrorSkip(Proc{page_.Name().c_str(), "Click"}, std::forward<F>(action));
    Refresh();
}

void SettingsPageWidget::Build() {
    // A page without a layout throws before any widget is made.
    const options::PageLayout* layout = options::LayoutOfPage(page_.Name());
    if (layout == nullptr) {
        throw std::logic_error("no layout for the page " + page_.Name());
    }
    auto* column = new QVBoxLayout(this);
    auto* pageGrid = new QGridLayout();
    column->addLayout(pageGrid);
    // The stretch below the page grid keeps the frames at the top when the window is taller.
    column->addStretch();

    std::map<std::string_view, QGridLayout*> grids;
    for (const options::PageFrame& place : layout->frames) {
        // A frame's parent must come earlier in layout->frames, since grids.at throws for a frame
        // not made yet. A nested frame's widget parent is the group box that owns its parent's
        // grid.
        QWidget* parent = place.parent.empty() ? this : grids.at(place.parent)->parentWidget();
        auto* frame = new QGroupBox(Q(place.caption), parent);
        frame->setObjectName(Q(place.name));
        AddAt(place.parent.empty() ? pageGrid : grids.at(place.parent), frame, place.place);
        grids[place.name] = new QGridLayout(frame);
    }
    // The frames keep the width they need; a wider window leaves the room at the right.
    pageGrid->setColumnStretch(pageGrid->columnCount(), 1);

    // One button group serves the whole page, with each option's index as its id, so every option
    // cell belongs to the page's single OptionGroup.
    auto* group = new QButtonGroup(this);
    for (const options::PageCell& cell : layout->cells) {
        // Every cell must name a frame; a cell placed straight on the page makes grids.at throw.
        QGridLayout* grid = grids.at(cell.frame);
        QWidget* frame = grid->parentWidget();
        QWidget* widget = nullptr;
        switch (cell.kind) {
            case CellKind::Label:
            case CellKind::Note: {
                auto* label = new QLabel(Q(cell.caption), frame);
                label->setWordWrap(cell.kind == CellKind::Note);
                widget = label;
                break;
            }
            case CellKind::Line: {
                auto* line = new QFrame(frame);
                line->setFrameShape(QFrame::HLine);
                line->setFrameShadow(QFrame::Sunken);
                widget = line;
                break;
            }
            case CellKind::List: {
                const std::size_t i = IndexOf(page_.lists, cell.name);
                auto* box = new QComboBox(frame);
                for (const std::string& item : page_.lists[i].items) {
                    box->addItem(Q(item));
                }
                // This also fires when Refresh sets the index, then writing back the same value. A
                // cleared box (-1) is ignored. No Refresh follows, so list choices reach the
                // options only when StoreLists runs at load or close.
                connect(box, &QComboBox::currentIndexChanged, this, [this, i](int index) {
                    if (index >= 0) {
                        page_.lists[i].selected = index;
                    }
                });
                lists_[i] = box;
                widget = box;
                break;
            }
            case CellKind::DriveList: {
                if (general_ == nullptr) {
                    throw std::logic_error("a drive list on a page without drives");
                }
                auto* box = new QComboBox(frame);
                (cell.name == "Source" ? sourceDrives_ : destinationDrives_) = box;
                widget = box;
                break;
            }
            case CellKind::Check: {
                const std::size_t i = IndexOf(page_.checks, cell.name);
                auto* box = new QCheckBox(Q(cell.caption), frame);
                // clicked fires only for the user, not for setChecked in Refresh. The value is set
                // before ClickCheck, so the base method writes that value to the option.
                connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
                    page_.checks[i].value = on ? 1 : 0;
                    Act([&] { page_.ClickCheck(i); });
                });
                checks_[i] = box;
                widget = box;
                break;
            }
            case CellKind::Option: {
                // The option's place in the record comes from its name, not from a search of the
                // record.
                const std::size_t i = OptionIndex(cell.name);
                auto* option = new QRadioButton(Q(cell.caption), frame);
                group->addButton(option, static_cast<int>(i));
                options_.at(i) = option;
                widget = option;
                break;
            }
            case CellKind::Button: {
                const std::size_t i = IndexOf(page_.buttons, cell.name);
                lvButtons_H* button = MakeButton(frame, std::string(cell.name).c_str(), Q(cell.caption));
                // Never narrower than its caption.
                button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
                // The page's buttons act on a press of any mouse button.
                connect(button, &lvButtons_H::MouseDown, this,
                        [this, i](int, int, float, float) { Act([&] { page_.PressButton(i); }); });
                // The slot is filled only after the connection is made; Refresh uses it to mirror
                // the enabled state.
                buttons_[i] = button;
                widget = button;
                break;
            }
            case CellKind::Text: {
                const std::size_t i = IndexOf(page_.texts, cell.name);
                auto* edit = new QLineEdit(frame);
                connect(edit, &QLineEdit::textEdited, this,
                        [this, i](const QString& text) { page_.texts[i].text = text.toStdString(); });
                texts_[i] = edit;
                widget = edit;
                break;
            }
        }
        // Object names come from the layout, so each widget carries its cell's name.
        widget->setObjectName(Q(cell.name));
        if (!cell.toolTip.empty()) {
            widget->setToolTip(Q(cell.toolTip));
        }
        AddAt(grid, widget, cell.place);
    }
    // The button's id is the option index, which ClickOption selects before the page reacts.
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { Act([&] { page_.ClickOption(id); }); });
    // The menu bar exists only for pages with help items. These sit in a named menu when helpMenu
    // is set, else straight on the bar.
    if (!layout->help.empty()) {
        auto* bar = new QMenuBar(this);
        // The page's own items, never exported to a desktop-wide menu.
        bar->setNativeMenuBar(false);
        QMenu* menu = nullptr;
        if (!layout->helpMenu.empty()) {
            menu = bar->addMenu(Q(layout->helpMenuCaption));
            menu->setObjectName(Q(layout->helpMenu));
        }
        for (const options::HelpItem& item : layout->help) {
            QAction* action = menu != nullptr ? menu->addAction(Q(item.caption)) : bar->addAction(Q(item.caption));
            action->setObjectName(Q(item.name));
            const int context = item.context;
            // The context is copied into the lambda, since the layout item is not referenced after
            // Build.
            connect(action, &QAction::triggered, this, [context] { OpenHelpTopic(context); });
        }
        column->setMenuBar(bar);
    }
    // Every record control must have its widget, or Refresh would dereference a null slot. A
    // GeneralPage also needs both drive lists.
    const auto placed = [](const auto& widgets) {
        return std::find(widgets.begin(), widgets.end(), nullptr) == widgets.end();
    };
    if (!placed(lists_) || !placed(checks_) || !placed(options_) || !placed(texts_) ||
        !placed(buttons_) || (general_ != nullptr && (sourceDrives_ == nullptr || destinationDrives_ == nullptr))) {
        throw std::logic_error("the layout of the page " + page_.Name() + " leaves out a control");
    }
}

void SettingsPageWidget::TakeDrives() {
    // Pages other than GeneralPage have no drives to take.
    if (general_ == nullptr) {
        return;
    }
    // Both the index and the text shown are copied from each drive list into the GeneralPage.
    general_->source = {sourceDrives_->currentIndex(), sourceDrives_->currentText().toStdString()};
    general_->destination = {destinationDrives_->currentIndex(),
                             destinationDrives_->currentText().toStdString()};
}

// The drive lists are matched first; then the record's lists by name; nullptr when none matches.
QComboBox* SettingsPageWidget::List(std::string_view name) const {
    if (name == "Source") {
        return sourceDrives_;
    }
    if (name == "Destination") {
        return destinationDrives_;
    }
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (page_.lists[i].name == name) {
            return lists_[i];
        }
    }
    return nullptr;
}

void SettingsPageWidget::Refresh() {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        // A selection of -1 clears the box, and the change handler ignores that index.
        lists_[i]->setCurrentIndex(page_.lists[i].selected);
        lists_[i]->setEnabled(page_.lists[i].enabled);
    }
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        checks_[i]->setChecked(page_.checks[i].value == 1);
        checks_[i]->setEnabled(page_.checks[i].enabled);
    }
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // Exactly the button whose index equals the record's selection is set checked.
        options_[i]->setChecked(page_.options.selected == static_cast<int>(i));
        options_[i]->setEnabled(page_.options.enabled[i]);
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        // The text is set only when it differs, so an edit in progress is not reset by each
        // Refresh.
        if (texts_[i]->text().toStdString() != page_.texts[i].text) {
            texts_[i]->setText(Q(page_.texts[i].text));
        }
        texts_[i]->setEnabled(page_.texts[i].enabled);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setEnabled(page_.buttons[i].enabled);
    }
    if (general_ != nullptr) {
        // The drive lists' enabled state comes from the GeneralPage's own flags.
        sourceDrives_->setEnabled(general_->sourceEnabled);
        destinationDrives_->setEnabled(general_->destinationEnabled);
    }
}

}  // namespace velundra::ui

#pragma once

#include <span>
#include <string_view>

namespace velundra::ui::options {

// Where a control or frame sits in its frame's grid.
struct GridPlace {
    int row;
    int column;
    int rowSpan{1};
    int columnSpan{1};
};

// What a page's grid cell holds. Lists, check boxes, option buttons, buttons and texts are
// the page's own controls, found by name in its record; the rest are only shown.
enum class CellKind {
    Label,      // a one-line caption
    Note,       // a caption that wraps at the width of its cell
    Line,       // a horizontal separator
    List,       // one of the page's lists
    DriveList,  // a drive list that the main window's drive lister fills
    Check,
    Option,     // an option button; its name "OptionN" is the Nth of the page's group
    Button,
    Text,       // a text box
};

struct PageFrame {
    std::string_view name;     // designer name, "Frame1"
    std::string_view caption;
    std::string_view parent;   // the frame it sits in; empty: the page itself
    GridPlace place;
};

struct PageCell {
    CellKind kind;
    std::string_view frame;    // the frame that holds it
    std::string_view name;     // designer name (object name)
    std::string_view caption;  // empty: none (lists, texts, uncaptioned check boxes)
    GridPlace place;
    std::string_view toolTip{};
};

// A help item of the page's menu bar and the help topic it opens.
struct HelpItem {
    std::string_view name;
    std::string_view caption;
    int context;
};

// Everything a settings page shows: its frames, the controls in them with their captions,
// and its help items, either in a menu (helpMenu) or straight on its menu bar.
struct PageLayout {
    std::string_view page;
    std::span<const PageFrame> frames;
    std::span<const PageCell> cells;
    std::string_view helpMenu{};
    std::string_view helpMenuCaption{};
    std::span<const HelpItem> help{};
};

// The layout of a page by its name ("Encoder" ... "Default"); nullptr for another name.
const PageLayout* LayoutOfPage(std::string_view page);

}  // namespace velundra::ui::options

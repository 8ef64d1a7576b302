/*
 * Holds the fixed tables the script checker works from: the sections in file order with their
 * exact closers, the blocks that declare names, the lines that refer to them, and the kinds whose
 * references may be deferred. Each table is built once in a function-local static and returned by
 * reference, so the checker can hold on to the rows for as long as it runs.
 */
#include "support/script_checker_rules.h"

namespace velundra::testing {

// The order of the rows is the required order of the sections, since CheckSections compares them
// by position.
const std::vector<SectionRule>& SectionRules() {
    // The closers are whole-line text after the indent, blanks included.
    static const std::vector<SectionRule> rules = {
        {"Version", "}    "},  // the one closer with blanks after the brace
        {"Data Folder", "}"},  {"Track Folder", "}"},    {"Scenario", "}"},
        {"Project Info", "}"}, {"Default Setting", "}"}, {"List", "}"},
    };
    return rules;
}

// One itemValue can have several rows of one kind. "program chain" has three, so First PGC, Resume
// PGC and PGC blocks all declare program chains.
const std::vector<NameRule>& NameRules() {
    // Only buttons are scoped, so two buttons share a name only in different "Highlight Play"
    // blocks. Cells alone may repeat a name.
    static const std::vector<NameRule> rules = {
        {"asset folder", "Data Folder", "Item", "Data Folder", ""},
        {"video asset", "Data Folder", "Item", "Video", ""},
        {"still asset", "Data Folder", "Item", "Encoded Still", ""},
        {"audio asset", "Data Folder", "Item", "AC3 Audio", ""},
        {"sub-picture asset", "Data Folder", "Item", "Sub-Picture", ""},
        {"track", "Track Folder", "Item", "Video Track", ""},
        {"track", "Track Folder", "Item", "Still Menu Track", ""},
        {"track", "Track Folder", "Item", "Slide Show Track", ""},
        {"scene", "Track Folder", "Item", "Scene", ""},
        {"button", "Track Folder", "Item", "Button", "Highlight Play"},
        {"palette", "List", "Item", "Color Palette", ""},
        {"program chain", "Scenario", "First PGC", "First PGC", ""},
        {"program chain", "Scenario", "Resume PGC", "Resume PGC", ""},
        {"program chain", "Scenario", "Item", "PGC", ""},
        {"program", "Scenario", "Item", "Program", ""},
        {"cell", "Scenario", "Item", "Cell", "", true},
        {"title", "Scenario", "Item", "Title", ""},
    };
    return rules;
}

// parentKey and parentValue select the enclosing block, and an empty field matches any block. The
// Next, Prev and Goup PGC rows therefore apply to those lines anywhere in Scenario.
const std::vector<ReferenceRule>& ReferenceRules() {
    // The reference lists have a parentKey of the list's name, a parentValue of "Reference List"
    // and a key of "Item", so each Item line in them must name a track or a program. Command
    // targets and PGC links may be empty; all other references may not.
    static const std::vector<ReferenceRule> rules = {
        {"main video stream",
         "Track Folder",
         "Item",
         "Main Video Play",
         "Data",
         {"video asset"},
         "",
         false},
        {"still menu stream",
         "Track Folder",
         "Item",
         "Still Menu Play",
         "Data",
         {"still asset"},
         "",
         false},
        {"slide show stream",
         "Track Folder",
         "Item",
         "Slide Show Play",
         "Data",
         {"still asset"},
         "",
         false},
        {"audio stream", "Track Folder", "Item", "Audio Play", "Data", {"audio asset"}, "", false},
        {"sub-picture stream",
         "Track Folder",
         "Item",
         "Sub-Picture Play",
         "Data",
         {"sub-picture asset"},
         "",
         false},
        {"scene palette", "Track Folder", "Item", "Scene", "Color Palette", {"palette"}, "", false},
        {"left neighbour",
         "Track Folder",
         "Item",
         "Button",
         "Left Button",
         {"button"},
         "Highlight Play",
         false},
        {"right neighbour",
         "Track Folder",
         "Item",
         "Button",
         "Right Button",
         {"button"},
         "Highlight Play",
         false},
        {"up neighbour",
         "Track Folder",
         "Item",
         "Button",
         "Up Button",
         {"button"},
         "Highlight Play",
         false},
        {"down neighbour",
         "Track Folder",
         "Item",
         "Button",
         "Down Button",
         {"button"},
         "Highlight Play",
         false},
        {"command target",
         "Scenario",
         "Item",
         "Command",
         "To Action",
         {"program chain", "program", "cell", "title"},
         "",
         true},
        {"next program chain", "Scenario", "", "", "Next PGC", {"program chain"}, "", true},
        {"previous program chain", "Scenario", "", "", "Prev PGC", {"program chain"}, "", true},
        {"go-up program chain", "Scenario", "", "", "Goup PGC", {"program chain"}, "", true},
        {"cell scene", "Scenario", "Item", "Cell", "Linked Scene", {"scene"}, "", false},
        {"menu track",
         "Scenario",
         "Menu Track List",
         "Reference List",
         "Item",
         {"track"},
         "",
         false},
        {"title track",
         "Scenario",
         "Title Track List",
         "Reference List",
         "Item",
         {"track"},
         "",
         false},
        {"part of title",
         "Scenario",
         "Part of Title",
         "Reference List",
         "Item",
         {"program"},
         "",
         false},
    };
    return rules;
}

// While this table stays empty, Pending never matches and CheckScript leaves ScriptCheck::deferred
// empty.
const std::vector<PendingKind>& PendingKinds() {
    // Every kind's writer has landed.
    static const std::vector<PendingKind> kinds;
    return kinds;
}

}  // namespace velundra::testing

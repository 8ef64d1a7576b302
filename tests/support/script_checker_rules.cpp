#include "support/script_checker_rules.h"

namespace velundra::testing {

const std::vector<SectionRule>& SectionRules() {
    static const std::vector<SectionRule> rules = {
        {"Version", "}    "},  // the one closer with blanks after the brace
        {"Data Folder", "}"},  {"Track Folder", "}"},    {"Scenario", "}"},
        {"Project Info", "}"}, {"Default Setting", "}"}, {"List", "}"},
    };
    return rules;
}

const std::vector<NameRule>& NameRules() {
    static const std::vector<NameRule> rules = {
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
    };
    return rules;
}

const std::vector<ReferenceRule>& ReferenceRules() {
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
    };
    return rules;
}

}  // namespace velundra::testing

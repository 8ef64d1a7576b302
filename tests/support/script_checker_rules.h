#pragma once

#include <string_view>
#include <vector>

// What the script checker knows of a project script's shape: the sections in file order,
// which items declare names, and which lines refer to those names. A new section writer
// that declares or refers to names adds its rows in script_checker_rules.cpp.
namespace velundra::testing {

// The sections of every script, in file order: "Object=" + type, and the exact text of the
// section's closing line.
struct SectionRule {
    std::string_view type;
    std::string_view closer;
};
const std::vector<SectionRule>& SectionRules();

// A block "itemKey=itemValue" inside the section declares its "Name=" line's value as a
// name of the kind. With a scope the name belongs to the nearest enclosing block whose
// value is the scope ("Highlight Play" for buttons) and must be unique only there;
// otherwise it is unique in its section, whatever its kind. Names that may repeat
// (scenario cells are named after the scene they play, and two cells may play one scene)
// are exempt from uniqueness.
struct NameRule {
    std::string_view kind;
    std::string_view section;
    std::string_view itemKey;
    std::string_view itemValue;
    std::string_view scope;
    bool mayRepeat{false};
};
const std::vector<NameRule>& NameRules();

// A line "key=name" inside the section, in a block whose key and value match (an empty
// parentKey or parentValue matches any), must name a declared name of one of the kinds;
// with a scope, one declared in the same nearest enclosing block of that value. An empty
// value is a fault unless mayBeEmpty.
struct ReferenceRule {
    std::string_view what;
    std::string_view section;
    std::string_view parentKey;
    std::string_view parentValue;
    std::string_view key;
    std::vector<std::string_view> kinds;
    std::string_view scope;
    bool mayBeEmpty{false};
};
const std::vector<ReferenceRule>& ReferenceRules();

// Kinds of name whose writers have not landed yet, each with the shape (a regular
// expression over the whole name) that the program gives those names. A reference of a
// rule that admits the kind, naming nothing declared but having that shape, is set aside in
// ScriptCheck::deferred rather than reported: the script is as complete as the program
// makes it today. A row goes when the writer of its kind lands.
struct PendingKind {
    std::string_view kind;
    std::string_view shape;
};
const std::vector<PendingKind>& PendingKinds();

}  // namespace velundra::testing

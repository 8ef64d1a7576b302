#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The checker of written project scripts: it reads a script's bytes back and reports, with
// line numbers, every fault of form (line ends, byte-order mark, code page, indentation,
// braces), of the section order, and every reference to a name the script does not declare.
// What it knows of the sections, names and references is in script_checker_rules.h.
namespace velundra::testing {

struct ScriptProblem {
    std::int64_t line{0};  // from 1; 0 for the file as a whole
    std::string message;
};

// A key line, and when braces follow it, the block with its lines.
struct ScriptNode {
    std::string key;
    std::string value;
    std::int64_t line{0};
    int depth{0};
    bool block{false};
    std::int64_t closeLine{0};  // line of the block's closing brace
    std::string closer;         // that line's text without its indent
    const ScriptNode* parent{nullptr};
    std::vector<std::unique_ptr<ScriptNode>> children;

    // The first child line with this key, or nullptr.
    const ScriptNode* Child(std::string_view childKey) const;
    // The value of the first child line with this key ("" when there is none).
    std::string Get(std::string_view childKey) const;
    // The child lines with this key (and this value, unless it is empty).
    std::vector<const ScriptNode*> Children(std::string_view childKey,
                                            std::string_view childValue = {}) const;
};

struct ScriptCheck {
    std::string bytes;
    std::vector<ScriptProblem> problems;
    // References to names of a pending kind (PendingKinds in script_checker_rules.h): what
    // a writer still to come must declare. Not problems.
    std::vector<ScriptProblem> deferred;
    // The depth-0 "Object=" lines with their blocks, in file order.
    std::vector<std::unique_ptr<ScriptNode>> sections;
    // Every declared name by kind ("video asset", "track", "button", ...) in file order.
    std::map<std::string, std::vector<std::string>> names;
    std::int64_t lineCount{0};
    // Where each line starts in bytes (line n at index n - 1), then the end of the bytes.
    std::vector<std::size_t> lineStarts;

    bool Ok() const { return problems.empty(); }
    // One "line N: message" line per problem.
    std::string Report() const;
    const ScriptNode* Section(std::string_view type) const;
    // The section's bytes as written: from its "Object=" line to its closing line's CR LF.
    std::string SectionBytes(std::string_view type) const;
    // A block's bytes as written: from its key line to its closing line's CR LF (empty for a
    // line without a block).
    std::string NodeBytes(const ScriptNode& node) const;
};

// What to check beyond the form of the lines and braces, which is always checked.
struct CheckOptions {
    // The seven sections in their order; off for the text of a single section writer.
    bool wholeScript{true};
    // Every reference names a declared name; off where the names live in other sections.
    bool references{true};
};

ScriptCheck CheckScript(std::string bytes, CheckOptions options = {});
ScriptCheck CheckScriptFile(const std::filesystem::path& file, CheckOptions options = {});

// For EXPECT_TRUE: the file exists and the checker finds nothing; otherwise the report.
::testing::AssertionResult ScriptIsValid(const std::filesystem::path& file);

}  // namespace velundra::testing

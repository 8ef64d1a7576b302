/*
 * Parses a project script's bytes into a tree of key lines and braced blocks, and collects each
 * fault it finds as a line-numbered problem. CheckScript hands a ScriptCheck to a Checker, whose
 * Run reads the lines into nodes under a stack of open blocks and reports blocks left open. It
 * then checks the section order and closers against SectionRules, gathers names declared by
 * NameRules into maps keyed by kind, scope and name, and resolves references by ReferenceRules
 * against those maps. Names must be gathered before references are checked. The ScriptNode and
 * ScriptCheck accessors read the finished tree and cut a block's bytes out by the recorded line
 * starts.
 */
#include "support/script_checker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <tuple>

#include "support/script_checker_rules.h"

namespace velundra::testing {
namespace {

// Formats a byte for messages as two upper-case hex digits; for example, 27 gives "0x1B".
std::string Hex(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", c);
    return text;
}

// Bytes that Windows-1252 leaves undefined.
bool Undefined1252(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Holds the parse state of one script and writes every result into the caller's ScriptCheck
// through a reference, so the check must outlive the Checker.
class Checker {
public:
    Checker(ScriptCheck& check, CheckOptions options) : c_(check), options_(options) {}

    // An empty script gets one whole-file problem and nothing more. A byte-order mark is reported
    // but left in place, so it stays part of the first line's text. Names are collected even when
    // references are off, so that ScriptCheck::names is filled either way.
    void Run() {
        const std::string_view all = c_.bytes;
        if (all.empty()) {
            Problem(0, "the script is empty");
            return;
        }
        if (all.starts_with("\xEF\xBB\xBF")) {
            Problem(1, "byte-order mark before the first line");
        }
        ReadLines(all);
        CloseOpenBlocks();
        if (options_.wholeScript) {
            CheckSections();
        }
        CollectNames();
        if (options_.references) {
            CheckReferences();
        }
    }

private:
    void Problem(std::int64_t line, std::string message) {
        c_.problems.push_back({line, std::move(message)});
    }

    void ReadLines(std::string_view all) {
        std::size_t pos = 0;
        std::int64_t n = 0;
        while (pos < all.size()) {
            ++n;
            c_.lineStarts.push_back(pos);
            std::size_t end = all.find('\n', pos);
            std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
            if (end == std::string_view::npos) {
                Problem(n, "the last line does not end with CR LF");
                end = all.size();
            } else if (end == pos || all[end - 1] != '\r') {
                Problem(n, "the line ends with LF alone");
            } else {
                --end;
            }
            Line(n, all.substr(pos, end - pos));
            pos = next;
        }
        // The closing entry lets NodeBytes find the end of the last line by the same lookup as any
        // other line.
        c_.lineStarts.push_back(all.size());
        c_.lineCount = n;
    }

    // Tabs are allowed only in the leading indent. A CR that is not followed by LF lands here as
    // control character 0x0D.
    void Characters(std::int64_t n, std::string_view content, std::size_t indent) {
        for (std::size_t i = 0; i < content.size(); ++i) {
            const auto c = static_cast<unsigned char>(content[i]);
            if (c == '\t' && i >= indent) {
                Problem(n, "TAB inside the line, after its indent");
            } else if (c < 0x20 && c != '\t') {
                Problem(n, "control character " + Hex(c));
            } else if (Undefined1252(c)) {
                Problem(n, "byte " + Hex(c) + " is no Windows-1252 character");
            }
        }
    }

    // The depth is the number of leading tabs. The rest of the line decides its kind: a lone "{",
    // a line starting with "}", a stray "{" with text after it, or key=value.
    void Line(std::int64_t n, std::string_view content) {
        std::size_t depth = 0;
        while (depth < content.size() && content[depth] == '\t') {
            ++depth;
        }
        Characters(n, content, depth);
        const std::string_view rest = content.substr(depth);
        const int d = static_cast<int>(depth);
        // A block may open only on the line right after its key line. Every line, including an
        // empty one, clears pending_, so an empty line between the two leaves the brace without a
        // key line.
        ScriptNode* pending = pending_;
        pending_ = nullptr;
        // An empty line is reported and builds no node.
        if (rest.empty()) {
            Problem(n, "empty line");
            return;
        }
        if (rest.front() == ' ') {
            Problem(n, "indented with blanks");
        }
        if (rest == "{") {
            OpenBlock(n, d, pending);
        } else if (rest.front() == '}') {
            CloseBlock(n, d, rest);
        } else if (rest.front() == '{') {
            Problem(n, "text after an opening brace");
        } else {
            KeyLine(n, d, rest);
        }
    }

    // The anonymous node has an empty key and exists only so that the matching "}" pops it and not
    // the enclosing block.
    void OpenBlock(std::int64_t n, int depth, ScriptNode* pending) {
        if (pending == nullptr) {
            Problem(n, "opening brace without a key line before it");
            // Keep the braces balanced for what follows.
            auto anonymous = std::make_unique<ScriptNode>();
            anonymous->line = n;
            anonymous->depth = depth;
            anonymous->block = true;
            ScriptNode* node = anonymous.get();
            Attach(std::move(anonymous));
            stack_.push_back(node);
            return;
        }
        // The brace must sit at its key line's depth. The block still opens on a mismatch, so the
        // later lines are judged against the intended nesting.
        if (depth != pending->depth) {
            Problem(n, "opening brace at depth " + std::to_string(depth) + ", its key line at " +
                           std::to_string(pending->depth));
        }
        pending->block = true;
        stack_.push_back(pending);
    }

    // Pops the innermost open block even when the depth is wrong, so one misplaced brace does not
    // put every later line out of step.
    void CloseBlock(std::int64_t n, int depth, std::string_view rest) {
        // Anything but blanks after the brace counts as text. Blanks alone are judged below, or,
        // for a section, by its closer rule in CheckSections.
        if (rest.find_first_not_of(' ', 1) != std::string_view::npos) {
            Problem(n, "text after a closing brace");
        }
        if (stack_.empty()) {
            Problem(n, "closing brace without an open block");
            return;
        }
        ScriptNode* node = stack_.back();
        stack_.pop_back();
        node->closeLine = n;
        // Keeps the closing line's exact text without its indent, so CheckSections can compare it
        // with a rule such as Version's "}    ".
        node->closer = std::string(rest);
        if (depth != node->depth) {
            Problem(n, "closing brace at depth " + std::to_string(depth) +
                           ", its block opened at depth " + std::to_string(node->depth) +
                           " (line " + std::to_string(node->line) + ")");
        }
        // Sections are checked against their own closers.
        if (node->depth > 0 && rest != "}") {
            Problem(n, "blanks after a closing brace");
        }
    }

    // The key is the text before the first "="; the value is everything after it, further "="
    // signs included, and may be empty.
    void KeyLine(std::int64_t n, int depth, std::string_view rest) {
        const std::size_t eq = rest.find('=');
        if (eq == std::string_view::npos) {
            Problem(n, "neither a brace nor key=value: \"" + std::string(rest) + "\"");
            return;
        }
        const std::string_view key = rest.substr(0, eq);
        if (key.empty()) {
            Problem(n, "key=value with an empty key");
        } else if (key.back() == ' ') {
            Problem(n, "blank before the \"=\"");
        }
        // A key line's depth must equal the number of blocks open around it. A mismatch is
        // reported, but the node still goes into the innermost open block.
        const int expected = static_cast<int>(stack_.size());
        if (depth != expected) {
            Problem(n, "depth " + std::to_string(depth) + ", expected " + std::to_string(expected));
        }
        auto node = std::make_unique<ScriptNode>();
        node->key = std::string(key);
        node->value = std::string(rest.substr(eq + 1));
        node->line = n;
        node->depth = depth;
        // At depth 0 only "Object=" lines are expected. Any other line is reported there yet still
        // stored among the sections.
        if (stack_.empty() && node->key != "Object") {
            Problem(n, "a line outside every section: \"" + std::string(rest) + "\"");
        }
        // Remembered for one line only, so that a "{" on the next line turns this node into a
        // block.
        pending_ = node.get();
        Attach(std::move(node));
    }

    // The new node is owned by its parent's children, or by c_.sections at depth 0. Moving a
    // unique_ptr leaves its node in place, so the raw pointers in stack_ and pending_ stay valid.
    void Attach(std::unique_ptr<ScriptNode> node) {
        if (stack_.empty()) {
            c_.sections.push_back(std::move(node));
        } else {
            node->parent = stack_.back();
            stack_.back()->children.push_back(std::move(node));
        }
    }

    // Each block still open at the end is reported at its opening line, outermost first.
    void CloseOpenBlocks() {
        for (const ScriptNode* node : stack_) {
            Problem(node->line, "\"" + node->key + "=" + node->value + "\" is never closed");
        }
        stack_.clear();
    }

    // Sections are matched to the rules by position among the depth-0 "Object=" lines.
    void CheckSections() {
        const std::vector<SectionRule>& rules = SectionRules();
        std::vector<const ScriptNode*> found;
        for (const auto& node : c_.sections) {
            if (node->key != "Object") {
                continue;
            }
            found.push_back(node.get());
            if (!node->block) {
                Problem(node->line, "section \"Object=" + node->value + "\" without braces");
            }
            // The closer is looked up by type rather than by position, so a section out of order
            // still has its closer checked. Unclosed sections are skipped, because CloseOpenBlocks
            // already reported them.
            for (const SectionRule& rule : rules) {
                if (rule.type == node->value && node->block && node->closeLine > 0 &&
                    node->closer != rule.closer) {
                    Problem(node->closeLine,
                            "section \"Object=" + node->value + "\" closes with \"" + node->closer +
                                "\", expected \"" + std::string(rule.closer) + "\"");
                }
            }
        }
        // Runs to the longer of the two lists. With 6 sections found and 7 rules, i = 6 reports
        // "section 7" missing at the last line. With 8 found, the eighth is reported as after the
        // last section.
        const std::size_t count = std::max(found.size(), rules.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (i >= found.size()) {
                Problem(c_.lineCount, "section " + std::to_string(i + 1) + " \"Object=" +
                                          std::string(rules[i].type) + "\" is missing");
            } else if (i >= rules.size()) {
                Problem(found[i]->line,
                        "section \"Object=" + found[i]->value + "\" after the last section");
            } else if (found[i]->value != rules[i].type) {
                Problem(found[i]->line,
                        "section " + std::to_string(i + 1) + " is \"Object=" + found[i]->value +
                            "\", expected \"Object=" + std::string(rules[i].type) + "\"");
            }
        }
    }

    // Finds the nearest ancestor, not the node itself, whose value is the scope. An empty scope,
    // or no such ancestor, gives nullptr, which acts as the one global scope in the name maps.
    static const ScriptNode* ScopeOf(const ScriptNode* node, std::string_view scope) {
        if (scope.empty()) {
            return nullptr;
        }
        for (const ScriptNode* p = node->parent; p != nullptr; p = p->parent) {
            if (p->value == scope) {
                return p;
            }
        }
        return nullptr;
    }

    // Visits the node and then its whole subtree depth first, passing along the value of the
    // section it lies in.
    template <class Visit>
    void Walk(const ScriptNode& node, const std::string& section, Visit& visit) {
        visit(node, section);
        for (const auto& child : node.children) {
            Walk(*child, section, visit);
        }
    }

    // Visits every node below each depth-0 node but not the depth-0 node itself.
    template <class Visit>
    void WalkSections(Visit&& visit) {
        for (const auto& section : c_.sections) {
            for (const auto& child : section->children) {
                Walk(*child, section->value, visit);
            }
        }
    }

    using NameKey = std::tuple<std::string, const ScriptNode*, std::string>;

    // Only blocks declare names. The declaring Name= line is the block's first child with that
    // key.
    void CollectNames() {
        WalkSections([&](const ScriptNode& node, const std::string& section) {
            if (!node.block) {
                return;
            }
            for (const NameRule& rule : NameRules()) {
                if (rule.section != section || rule.itemKey != node.key ||
                    rule.itemValue != node.value) {
                    continue;
                }
                const ScriptNode* name = node.Child("Name");
                if (name == nullptr) {
                    Problem(node.line, "\"" + node.key + "=" + node.value + "\" has no Name= line");
                    continue;
                }
                const ScriptNode* scope = ScopeOf(&node, rule.scope);
                if (!rule.scope.empty() && scope == nullptr) {
                    Problem(node.line, "\"" + node.key + "=" + node.value + "\" outside any \"" +
                                           std::string(rule.scope) + "\"");
                }
                // emplace keeps the first line when the same kind, scope and name repeat, so
                // declared_ only answers whether a name exists.
                declared_.emplace(NameKey{std::string(rule.kind), scope, name->value}, name->line);
                // One name for one thing: two assets, or a track and a scene, of one name
                // would leave the authoring application to guess.
                auto [it, added] =
                    rule.mayRepeat
                        ? std::pair{unique_.end(), true}
                        : unique_.emplace(NameKey{section, scope, name->value}, name->line);
                // A mayRepeat rule fakes a successful insert with unique_.end(), and the iterator
                // is only read when the insert failed, so the placeholder is never dereferenced.
                if (!added) {
                    Problem(name->line, "duplicate name \"" + name->value +
                                            "\" in \"Object=" + section + "\" (first at line " +
                                            std::to_string(it->second) + ")");
                }
                // Duplicates are still listed here, in file order.
                c_.names[std::string(rule.kind)].push_back(name->value);
            }
        });
    }

    // The kinds under which a name is declared anywhere, for the message of a wrong kind.
    std::string KindsOf(const std::string& name) const {
        // Ignores scope, and the set sorts and merges the kinds, for example "scene, track".
        std::set<std::string> kinds;
        for (const auto& [key, line] : declared_) {
            if (std::get<2>(key) == name) {
                kinds.insert(std::get<0>(key));
            }
        }
        std::string text;
        for (const std::string& k : kinds) {
            text += (text.empty() ? "" : ", ") + k;
        }
        return text;
    }

    // The name has the shape of a kind the rule admits and whose writer has not landed.
    static bool Pending(const ReferenceRule& rule, const std::string& name) {
        // The patterns are compiled once, on the first call. With the empty PendingKinds table
        // there are none, and no reference is deferred.
        static const std::vector<std::pair<std::string_view, std::regex>> shapes = [] {
            std::vector<std::pair<std::string_view, std::regex>> compiled;
            for (const PendingKind& pending : PendingKinds()) {
                compiled.emplace_back(pending.kind, std::regex(std::string(pending.shape)));
            }
            return compiled;
        }();
        for (const auto& [kind, shape] : shapes) {
            if (std::find(rule.kinds.begin(), rule.kinds.end(), kind) != rule.kinds.end() &&
                std::regex_match(name, shape)) {
                return true;
            }
        }
        return false;
    }

    // The checks depend on declared_, which CollectNames has already filled.
    void CheckReferences() {
        WalkSections([&](const ScriptNode& node, const std::string& section) {
            const ScriptNode* parent = node.parent;
            if (parent == nullptr) {
                return;
            }
            for (const ReferenceRule& rule : ReferenceRules()) {
                if (rule.section != section || rule.key != node.key ||
                    (!rule.parentKey.empty() && rule.parentKey != parent->key) ||
                    (!rule.parentValue.empty() && rule.parentValue != parent->value)) {
                    continue;
                }
                // An empty value skips the lookup: it is a problem unless the rule allows it.
                if (node.value.empty()) {
                    if (!rule.mayBeEmpty) {
                        Problem(node.line, std::string(rule.what) + ": empty reference");
                    }
                    continue;
                }
                // The reference is looked up in the scope block nearest to the referring line. A
                // button is found only when the same "Highlight Play" block encloses both the
                // button and the line.
                const ScriptNode* scope = ScopeOf(&node, rule.scope);
                bool found = false;
                std::string wanted;
                for (std::string_view kind : rule.kinds) {
                    // Any one of the kinds is enough. wanted lists them all for the message, for
                    // example "program chain or program or cell or title".
                    found = found || declared_.count({std::string(kind), scope, node.value}) > 0;
                    wanted += (wanted.empty() ? "" : " or ") + std::string(kind);
                }
                if (found) {
                    continue;
                }
                // A name that is not declared but has a pending kind's shape goes to deferred, not
                // to problems.
                if (Pending(rule, node.value)) {
                    c_.deferred.push_back(
                        {node.line, std::string(rule.what) + ": \"" + node.value + "\""});
                    continue;
                }
                std::string message =
                    std::string(rule.what) + ": \"" + node.value + "\" is no declared " + wanted;
                if (!rule.scope.empty()) {
                    message += " of its " + std::string(rule.scope);
                }
                // Adds the kinds under which the name does exist, so a message can read "is no
                // declared button (declared as track)".
                const std::string others = KindsOf(node.value);
                if (!others.empty()) {
                    message += " (declared as " + others + ")";
                }
                Problem(node.line, message);
            }
        });
    }

    ScriptCheck& c_;
    CheckOptions options_;
    // The blocks open at the current line, innermost last.
    std::vector<ScriptNode*> stack_;
    // The key line read on the line before, or nullptr.
    ScriptNode* pending_{nullptr};
    std::map<NameKey, std::int64_t> declared_;  // (kind, scope, name) -> line
    std::map<NameKey, std::int64_t> unique_;    // (section, scope, name) -> line
};

}  // namespace

// Returns the first match, so a repeated key yields only its first line.
const ScriptNode* ScriptNode::Child(std::string_view childKey) const {
    for (const auto& child : children) {
        if (child->key == childKey) {
            return child.get();
        }
    }
    return nullptr;
}

std::string ScriptNode::Get(std::string_view childKey) const {
    const ScriptNode* child = Child(childKey);
    return child != nullptr ? child->value : std::string();
}

// An empty childValue matches any value.
std::vector<const ScriptNode*> ScriptNode::Children(std::string_view childKey,
                                                    std::string_view childValue) const {
    std::vector<const ScriptNode*> found;
    for (const auto& child : children) {
        if (child->key == childKey && (childValue.empty() || child->value == childValue)) {
            found.push_back(child.get());
        }
    }
    return found;
}

// Problems keep the order in which they were found, not line order.
std::string ScriptCheck::Report() const {
    std::string text;
    for (const ScriptProblem& p : problems) {
        text += "line " + std::to_string(p.line) + ": " + p.message + "\n";
    }
    return text;
}

const ScriptNode* ScriptCheck::Section(std::string_view type) const {
    for (const auto& section : sections) {
        if (section->key == "Object" && section->value == type) {
            return section.get();
        }
    }
    return nullptr;
}

std::string ScriptCheck::SectionBytes(std::string_view type) const {
    const ScriptNode* section = Section(type);
    return section == nullptr ? std::string() : NodeBytes(*section);
}

// A line without a block, or a block never closed, has closeLine 0 and gives no bytes.
std::string ScriptCheck::NodeBytes(const ScriptNode& node) const {
    if (node.closeLine == 0) {
        return {};
    }
    const std::size_t begin = lineStarts.at(static_cast<std::size_t>(node.line - 1));
    const std::size_t end = lineStarts.at(static_cast<std::size_t>(node.closeLine));
    return bytes.substr(begin, end - begin);
}

ScriptCheck CheckScript(std::string bytes, CheckOptions options) {
    ScriptCheck check;
    check.bytes = std::move(bytes);
    Checker(check, options).Run();
    return check;
}

ScriptCheck CheckScriptFile(const std::filesystem::path& file, CheckOptions options) {
    // Read in binary mode so the CR bytes reach the line-end check unchanged. A file that cannot
    // be opened reads as empty and is reported as an empty script.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return CheckScript(std::move(bytes), options);
}

::testing::AssertionResult ScriptIsValid(const std::filesystem::path& file) {
    // A missing file gets its own message here and not the empty-script problem.
    if (!std::filesystem::is_regular_file(file)) {
        return ::testing::AssertionFailure() << "no script " << file;
    }
    const ScriptCheck check = CheckScriptFile(file);
    if (check.Ok()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << file.string() << ":\n" << check.Report();
}

}  // namespace velundra::testing

#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velundra {

// That many TAB characters; none for a depth of 0 or less.
std::string MakeTab(std::int16_t depth);

// One line of a fixed block: its depth and its whole text.
struct ScriptLine {
    std::int16_t depth;
    std::string_view text;
};

// The open project script that every section writer appends to. A line is MakeTab of its
// depth and its text, ended by CR LF; the text is written as it stands (no quoting, no
// escaping, paths included). The program's texts are UTF-8 and the authoring application
// reads Windows-1252: a character without a Windows-1252 form is written as '?', and the
// first such line of a file goes to the main log, so a changed name never goes unnoticed.
// Lines go to the file as they are written: when the program ends in the middle of a
// section, the file keeps what was written so far.
class ScriptFile {
public:
    // Creates the file, or empties an existing one. A file that cannot be created raises
    // "Path/File access error" (75).
    explicit ScriptFile(std::filesystem::path path);
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // MakeTab(depth) + text. A failed write raises "Device I/O error" (57).
    void Line(std::int16_t depth, std::string_view text);
    // key=value; an empty value leaves the line ending in "=".
    void Key(std::int16_t depth, std::string_view key, std::string_view value);
    // key=value with the number in plain decimal (no leading zeros or blanks).
    template <std::integral T>
    requires(!std::same_as<T, bool>) void Key(std::int16_t depth, std::string_view key, T value) {
        Key(depth, key, std::string_view(std::to_string(value)));
    }
    void Open(std::int16_t depth) { Line(depth, "{"); }
    void Close(std::int16_t depth) { Line(depth, "}"); }
    // key=type and its "{"; the caller writes the children one level deeper and closes
    // the node with Close(depth).
    void Node(std::int16_t depth, std::string_view key, std::string_view type);
    // key=List with "{" and "}" at the same depth.
    void EmptyList(std::int16_t depth, std::string_view key);
    // A fixed block, line by line.
    void Lines(std::initializer_list<ScriptLine> lines);

    // Writes out what is buffered and closes the file; raises "Device I/O error" when the
    // file could not be written in full.
    void Finish();

    const std::filesystem::path& Path() const { return path_; }
    std::int64_t LineCount() const { return lines_; }

private:
    void Fail(long number, const std::string& what) const;

    std::filesystem::path path_;
    std::ofstream out_;
    std::int64_t lines_{0};
    bool replacementLogged_{false};
};

}  // namespace velundra

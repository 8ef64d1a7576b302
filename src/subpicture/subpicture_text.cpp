/*
 * Reads the text files that outside tools leave behind and parses the fields in them.
 * ReadToolTextFile finds the file whatever the case of its name, reads it whole in binary and
 * converts it from the ANSI code page. It then splits the text with ToolTextLines into owned
 * strings. SmallInteger and ReadTimeText are stateless parsers over views, and ReadTimeText is
 * built on the TwoDigits helper.
 */
#include "subpicture/subpicture_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/tool_text.h"
#include "platform/file_search.h"
#include "platform/text.h"

namespace velundra {
namespace {

// Accepts exactly two ASCII digits, else none: "07" gives 7, while "7" and "7a" give none.
std::optional<int> TwoDigits(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

std::optional<std::vector<std::string>> ReadToolTextFile(const std::string& path) {
    const std::optional<std::filesystem::path> file = platform::FindIgnoringCase(path);
    std::error_code ec;
    // The error_code overload reports a failure as false instead of throwing, so a directory or an
    // unreadable path also gives none.
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only bad() counts as failure, because running to the end of the file is how the read
    // normally stops.
    if (in.bad()) {
        return std::nullopt;
    }
    const std::string text = platform::FromAnsi(raw);
    std::vector<std::string> lines;
    for (const std::string_view line : ToolTextLines(text)) {
        // The views point into text, which ends with this call, so each line is copied.
        lines.emplace_back(line);
    }
    return lines;
}

std::optional<std::int16_t> SmallInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // At most five digits keeps value at or below 99999, so the int cannot overflow before the
    // range test. " -32768 " gives -32768, while "40000", "-" and "+1" give none.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    if (value < -32768 || value > 32767) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

std::optional<TimeText> ReadTimeText(std::string_view text) {
    if (text.size() < 10) {
        return std::nullopt;
    }
    // The length test makes every substring valid: "00:01:02:03" gives 0, 1, 2 and 3. The numbers
    // are not range-checked, so kOpenEnd reads as 99 in each field.
    const auto h = TwoDigits(text.substr(0, 2));
    const auto m = TwoDigits(text.substr(3, 2));
    const auto s = TwoDigits(text.substr(6, 2));
    const auto f = TwoDigits(text.substr(text.size() - 2));
    if (!h || !m || !s || !f) {
        return std::nullopt;
    }
    return TimeText{*h, *m, *s, *f};
}

}  // namespace velundra

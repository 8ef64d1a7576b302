/*
 * Splits tool output into lines and reads a whole field as a number. Both functions work on views,
 * so the caller's text must outlive the returned lines.
 */
#include "formats/tool_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace velundra {

std::vector<std::string_view> ToolTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A final "\n" produces no empty line: "a\n" gives one line, while "a\n\nb" gives "a", "",
    // "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Only one CR directly before the end is dropped; a CR on its own does not end a line.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::optional<double> ToolNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // strtod needs a NUL-terminated string, which a view does not guarantee, hence the copy.
    const std::string digits(text);
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    // The end test refuses trailing text; isfinite refuses the inf and nan strtod would accept,
    // and the HUGE_VAL it returns on overflow.
    if (end != digits.c_str() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace velundra

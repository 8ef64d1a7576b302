#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velundra::testing {

// A language file whose line k reads "L<k>", lines ended as given (CR LF by default), the
// last line ended too. Each text then shows which line it came from.
inline std::string NumberedLanguageFile(std::size_t lines, std::string_view end = "\r\n") {
    std::string text;
    for (std::size_t k = 0; k < lines; ++k) {
        text += "L" + std::to_string(k);
        text += end;
    }
    return text;
}

// Line k of such a file.
inline std::string NumberedLine(std::size_t k) { return "L" + std::to_string(k); }

}  // namespace velundra::testing

#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace velundra {

// Reading the text files the outside tools leave (indexer projects and logs, the stream
// tester's list).

// The lines of a text, each ended by LF or CR LF (the ends dropped); the last line needs no
// end. An empty text has no lines. The views point into text.
std::vector<std::string_view> ToolTextLines(std::string_view text);

// The whole text as a decimal number, blanks and tabs around it allowed; none for anything
// else (an empty text, trailing words, infinity).
std::optional<double> ToolNumber(std::string_view text);

}  // namespace velundra

/*
 * Turns a command text that jumps to a title into a TitleJumpList entry holding the command,
 * title, title set and, for a part-of-title jump, the chapter. Each branch appends the entry
 * first, then cuts the numbers out with After, Split and Piece and converts them with ParseNumber.
 * If a text fails to parse, the error is raised after the entry is already in the list with only
 * its command set.
 */
#include "reader/title_jumps.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/error_numbers.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr long kErrOverflow = 6;
constexpr long kErrSubscript = 9;

// Spaces around the number are dropped first. A value beyond the 16-bit range raises overflow (6);
// anything else that is not wholly a number, including an empty or all-space text, raises a type
// mismatch.
std::int16_t ParseNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view digits =
        first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
    std::int16_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        throw VError(kErrOverflow, "Overflow: \"" + std::string(text) + "\"");
    }
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        throw VError(kErrTypeMismatch, "Type mismatch: \"" + std::string(text) + "\" is no number");
    }
    return value;
}

// The text after the first occurrence of a keyword; a missing keyword leaves nothing to
// read, which the number parse then reports.
std::string_view After(std::string_view text, std::string_view keyword) {
    const std::size_t at = text.find(keyword);
    return at == std::string_view::npos ? std::string_view() : text.substr(at + keyword.size());
}

// Empty pieces are kept: "a  b" split on ' ' gives "a", "", "b". The last piece runs to the end of
// the text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) {
            return pieces;
        }
        start = at + 1;
    }
}

std::string_view Piece(const std::vector<std::string_view>& pieces, std::size_t index) {
    if (index >= pieces.size()) {
        throw VError(kErrSubscript, "Subscript out of range: piece " + std::to_string(index));
    }
    return pieces[index];
}

TempCommands_Properties& AppendJump(std::string_view command) {
    TempCommands_Properties& jump = *TitleJumpList().Add();
    jump.Command = command;
    return jump;
}

}  // namespace

void GetTitleCommands(std::string_view command, std::int16_t titleSet) {
    OnErrorEnd(Proc{"Commands", "GetTitleCommands"}, [&] {
        if (command.find("JumpVTS_TT") != std::string_view::npos) {
            TempCommands_Properties& jump = AppendJump(command);
            const std::string_view rest = After(command, "JumpVTS_TT ");
            // Only the word after the keyword is read: "JumpVTS_TT 3 x" gives title 3.
            jump.Title = ParseNumber(rest.substr(0, rest.find(' ')));
            jump.VTS = titleSet;
        } else if (command.find("JumpTT") != std::string_view::npos) {
            TempCommands_Properties& jump = AppendJump(command);
            // The whole rest of the text must be the number: "JumpTT 5" gives 5, while any
            // non-space text after it raises a type mismatch.
            jump.Title = ParseNumber(After(command, "JumpTT "));
            jump.VTS = titleSet;
        } else if (command.find("JumpVTS_PTT") != std::string_view::npos) {
            TempCommands_Properties& jump = AppendJump(command);
            // "<chapter> @ vts_ttn_<title>"
            const std::vector<std::string_view> words =
                Split(After(command, "JumpVTS_PTT ptt_"), ' ');
            // Traced for "JumpVTS_PTT ptt_4 @ vts_ttn_2": the words are "4", "@" and "vts_ttn_2",
            // giving chapter 4. The third word split on '_' yields title 2. Fewer pieces raise the
            // subscript error.
            const std::int16_t chapter = ParseNumber(Piece(words, 0));
            const std::int16_t title = ParseNumber(Piece(Split(Piece(words, 2), '_'), 2));
            jump.Program = chapter;
            jump.Title = title;
            jump.VTS = titleSet;
        }
    });
}

}  // namespace velundra

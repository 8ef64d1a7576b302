#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::platform {

// Lines of logs, scripts and files for outside programs end with CR LF.
inline constexpr std::string_view kLineEnd = "\r\n";

// The program works in UTF-8; text that outside programs read as ANSI is Windows-1252.
// Characters that Windows-1252 cannot hold become '?'.
std::string ToAnsi(std::string_view utf8);
// The same, counting into replaced the characters that became '?'.
std::string ToAnsi(std::string_view utf8, std::size_t& replaced);
std::string FromAnsi(std::string_view ansi);
// The first character of the UTF-8 text that Windows-1252 cannot hold (or the first byte
// that is no UTF-8), as it stands in the text; empty when the whole text can be held.
std::string FirstCharacterOutsideAnsi(std::string_view utf8);

// Where the first byte of the text stands that is no part of a UTF-8 character (a name
// another system or an archive wrote in its own code page); none when the whole text is
// UTF-8.
std::optional<std::size_t> FirstByteOutsideUtf8(std::string_view text);

// At most `max` bytes of the text, never ending inside a UTF-8 character.
std::string CutToBytes(std::string_view text, std::size_t max);

// UTF-16 text (as Windows files and resources hold it) in UTF-8; a lone surrogate becomes
// U+FFFD, so the result is always valid UTF-8.
std::string FromUtf16(std::u16string_view utf16);

// Upper case of letters in the Latin-1 range (what Windows-1252 can hold); other
// characters pass unchanged.
std::string UpperCase(std::string_view utf8);

// The letters A to Z as a to z, every other byte as it is: for file names, tool names and
// keywords, which the program compares in ASCII.
std::string LowerAscii(std::string_view text);
// The letters a to z as A to Z, every other byte as it is.
std::string UpperAscii(std::string_view text);

// Names, switches and tool texts compared without regard to case, in ASCII: A to Z match
// a to z, every other byte only itself. std::tolower follows the program's locale, where a
// Turkish one folds "I" to a dotless i or leaves it as it is.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view head);
bool EndsWithIgnoreCase(std::string_view text, std::string_view tail);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);

// Whether part occurs in text, as it is written (an empty part always does).
bool Contains(std::string_view text, std::string_view part);

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

// The lines of a text ended by LF or CR LF, without their ends; the text after the last line
// end is the last line (empty when the text ends with one).
std::vector<std::string> SplitLines(std::string_view text);

// Number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// Appends one line (converted to ANSI, CR LF added). The file is created when missing and
// closed again before returning. Throws std::system_error when the file cannot be written.
void AppendAnsiLine(const std::filesystem::path& file, std::string_view utf8Line);
// The same for text that holds its own line ends, written at once.
void AppendAnsiText(const std::filesystem::path& file, std::string_view utf8Text);

// Writes the whole file (converted to ANSI) through a temporary file and a rename.
void WriteAnsiFile(const std::filesystem::path& file, std::string_view utf8Text);

}  // namespace velundra::platform

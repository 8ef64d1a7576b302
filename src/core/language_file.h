#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// An interface-language file: one text a line, Windows-1252, lines counted from 0. Lines
// end with CR LF or a lone CR; a lone LF is part of the line's text, so a file written with
// LF ends alone reads as one line. A line is taken whole (no trimming, no comments).
inline constexpr std::size_t kLanguageFileLines = 407;  // lines 0..406 are read

// The lines of a language file's bytes, in UTF-8, at most kLanguageFileLines of them
// (later lines are never read). The text after the last line end is one more line; a file
// that ends with a line end has no empty line after it.
std::vector<std::string> SplitLanguageLines(std::string_view bytes);

// How reading a language file went.
enum class LanguageFileStatus {
    Read,
    Missing,   // no such file: nothing is said, nothing changes
    TooShort,  // fewer than kLanguageFileLines lines: the user is told, nothing changes
};

struct LanguageFile {
    LanguageFileStatus status{LanguageFileStatus::Missing};
    std::vector<std::string> lines;  // kLanguageFileLines of them when Read
};

// Reads the language file of that bare name in the folder, its name found without regard
// to case as Windows finds it. A file that cannot be opened counts as missing.
LanguageFile ReadLanguageFile(const std::filesystem::path& folder, std::string_view fileName);

// The language the file name offers: the name before its first ".lang" (case counts, as
// the menu builder compares it); a name without it is taken whole.
std::string LanguageName(std::string_view fileName);

// The windows whose captions a language file supplies, each with its array of texts.
enum class CaptionWindow {
    AC3Correction,
    Avisynth,
    Conversion,
    Custom,
    Default,
    EMail,
    Encoder,
    GOP,
    Matrix,
    PreviewM2v,
    Quality,
    Recovery,
    ScenaristPause,
    Wizard,
    CustomMatrix,
};
inline constexpr int kCaptionWindowCount = 15;

// The window's name (the object name of its window) and its number of caption entries.
std::string_view CaptionWindowName(CaptionWindow window);
std::size_t CaptionCount(CaptionWindow window);

// The caption arrays: empty until a language file is applied, then each window's entries
// (a fixed count per window). Every later application overwrites them whole.
struct LanguageCaptionsTable {
    std::array<std::vector<std::string>, kCaptionWindowCount> arrays;
    // The window's entries (empty texts until a file was applied).
    std::span<const std::string> Of(CaptionWindow window) const;
    // Entry n of the window's array; empty when there is none.
    std::string Entry(CaptionWindow window, std::size_t n) const;
};
extern LanguageCaptionsTable LanguageCaptions;

// Texts the wizard and the recovery window put on controls at run time.
struct WizardTextsRecord {
    std::string LanguagePrompt;
    std::string DrivePrompt;
    std::string RecoveryCaption;
    std::string AdvancedButton;
    std::array<std::string, 2> OutputPrompt;
    std::string StartPrompt;
    std::string SpareText;
};
extern WizardTextsRecord WizardTexts;

// Fills every table of the language texts from a file's lines (kLanguageFileLines of them):
// the caption arrays, WizardTexts, StatusTexts and LanguageMessages. The main window's
// captions are the window's own business. Lines that are missing give empty texts.
void FillLanguageTables(std::span<const std::string> lines);

}  // namespace velundra

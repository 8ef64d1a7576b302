#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velundra {

// The user messages of the interface language. English is built in; a language file, once
// applied (the run state's AlternateGUI), supplies its own text for each entry.
inline constexpr int kLanguageMessageCount = 62;

// The language file's messages, entry n from its line 336 + n; empty until one is applied.
extern std::array<std::string, kLanguageMessageCount> LanguageMessages;

// Texts the language file gives run-time captions.
struct StatusTextsRecord {
    std::string CopyWaitText;
    // The stop / close button's caption: [0] while a job runs ("Stop"), [1] after ("GoodBye").
    std::array<std::string, 2> FinishedCaption;
};
extern StatusTextsRecord StatusTexts;

// Entries by what they say, for the callers that show them.
namespace msg {
inline constexpr int kUnableToDelete = 0;
inline constexpr int kCloseFilesInFolder = 1;
inline constexpr int kPausedForScripts = 3;
inline constexpr int kPressOkToResume = 4;
inline constexpr int kCompileNotSuccessful = 5;
inline constexpr int kThankyou = 6;
inline constexpr int kAborting = 7;
inline constexpr int kRevpulldownRemoved = 8;
inline constexpr int kNothingToStripByHand = 9;
inline constexpr int kIsoWritten = 10;
inline constexpr int kFolderNotEmpty = 33;
inline constexpr int kTooManyVobs = 34;
inline constexpr int kMuxmanRetry = 35;
inline constexpr int kOriginalAssetsInConversion = 36;
inline constexpr int kRejigInConversion = 37;
}  // namespace msg

// The built-in English text of entry n; empty for entries that have none, or for n outside
// 0..61. Entries 7 and 14 have a second English form that their callers give themselves.
std::string_view EnglishMessage(int n);

// Entry n as the user is to see it: the language file's text while one is in use, else
// the English text (english, or EnglishMessage(n) without it).
std::string MessageText(int n);
std::string MessageText(int n, std::string_view english);

}  // namespace velundra

/*
 * Supplies the text of numbered user messages. kEnglish holds the built-in English wording by
 * number, and MessageText returns the LanguageMessages entry instead when the first RunState
 * record has AlternateGUI set. LanguageMessages and StatusTexts are defined here and filled by
 * FillLanguageTables; until then they hold empty strings, so a message asked for with AlternateGUI
 * on before a language file is applied comes back empty.
 */
#include "core/language_messages.h"

#include "core/settings.h"

namespace velundra {

std::array<std::string, kLanguageMessageCount> LanguageMessages;
StatusTextsRecord StatusTexts;

namespace {

// The position is the message number, matching LanguageMessages by index, so entries must keep
// their order; the "// 10" markers count positions. Empty entries are numbers with no English
// text, and "\r\n" inside an entry breaks the text into lines.
constexpr std::array<std::string_view, kLanguageMessageCount> kEnglish = {
    "Unable to delete all files",
    "Please close any files pertaining to this folder",
    "",
    "Velundra Paused for AVS script verification!",
    "Press OK to Resume when ready",
    "Compile not succesful - import manually and run .bat file later",
    "Thankyou for using Velundra",
    "SOMETHING WENT WRONG - ABORTING",
    "REVPULLDOWN.EXE HAS BEEN REMOVED FROM DIR - PROGRAM STOPPED",
    "All VOBs have already been removed or need CELL processing - no manual input available - "
    "skipping",
    // 10
    "Target DVD size reached. ISO image written to: ",
    "Your attempt to send mail failed for the following reason(s): ",
    "Send Successfull!",
    "Zipping failed.",
    "Muxman does not exist in install folder",
    "",
    "Error - Please select the CCE Executable not ECLCCE.EXE",
    "Error - Please select ECLPRO.EXE not the Procoder Executable",
    "CCE specified in ECL does not exist - please re-specify location",
    "No Encoder selected or Encoder Path not found - Reselect encoder",
    // 20
    "Unable to locate DVD Decrypter or unsupported version (must be 3.5.1.0 +)",
    "Error - Muxman has failed, Please supply me with the relevant mxp files",
    "",
    "",
    "SoftEncode not found in specified folder",
    "UNSUPPORTED VERSION OF AVISYNTH",
    "PGCDemux MUST exist in the install folder - it does not",
    "You Have Been Warned!!",
    "Help file not found!",
    "CCE not available!!",
    // 30
    "Select the Minimum Menu Size to Process",
    "Change Output Location to : ",
    "This will reset scripts and delete any registry scripts",
    "This folder: ***** is not empty. Delete existing folder?",
    "There are more VOBS than Scenarist can handle, switch to Muxman? (If NO then this VTS will "
    "be skipped!!)",
    "FULL script seems to have failed - retry using multiple scripts?",
    "Use Original Assets cannot be used in a Format Conversion",
    "Rejig cannot be used in a Format Conversion, please select CCE, Procoder, Quenc or HC "
    "Encoder",
    "",
    "",
    // 40
    "Automatically dummy files to match previous pass?",
    "Confirm Stop Processing - Are You Sure?",
    "SoftEncode requires a registry fix on some Operating Systems. Would you like Velundra to "
    "perform a test for this?",
    "Close Velundra - Are You Sure?",
    "Incorrect File copying has been identified,\r\nthere will not be a full Working Directory "
    "for ReBuilder, Continue anyway?",
    "No Encoder selected / Encoder Path not found or incompatable encoder",
    "Scenaid mode is enabled, RB will fail, disable Scenaid mode?",
    "Incorrect setting for Scenarist - RB will fail, Correct Scenarist mode?",
    "Incorrect Copy Setting for ReBuilder, Correct the Copy Setting?",
    "Continue with this location?",
    // 50
    "You have less than 1000MB of Hard Drive space available",
    "Are you absolutely sure you want to set this setting?",
    "Scan for installed Scenarist Versions",
    "SoftEncode will now be run to check for stability",
    "Set FileCopy options to copy only Menu & IFO files (required for Kolmu)?",
    "",
    "Sonic Scenarist has not been found but Muxman is available - Set Muxman for "
    "Authoring\r\nIf not then Asset creation only",
    "Sonic Scenarist and Muxman have not been found - Scan for Sonic Scenarist?\r\nIf not then "
    "copy Muxman into install folder, else Asset creation only",
    "",
    "Please select HC version 0.15A (which includes chapter support)",
    // 60
    "No Intra matrix file exists, Exit anyway?",
    "No Inter (Non-Intra) matrix file exists, Exit anyway?",
};

// Only record 1 decides; with no RunState record at all the English texts are used.
bool LanguageFileInUse() {
    return RunState.Count() > 0 && RunState.Item(1).AlternateGUI;
}

}  // namespace

// A number outside the table, negative included, gives an empty view rather than an error.
std::string_view EnglishMessage(int n) {
    return n >= 0 && n < kLanguageMessageCount ? kEnglish[static_cast<std::size_t>(n)]
                                               : std::string_view();
}

// Uses the built-in English for n as the fallback.
std::string MessageText(int n) {
    return MessageText(n, EnglishMessage(n));
}

std::string MessageText(int n, std::string_view english) {
    if (LanguageFileInUse() && n >= 0 && n < kLanguageMessageCount) {
        return LanguageMessages[static_cast<std::size_t>(n)];
    }
    return std::string(english);
}

}  // namespace velundra

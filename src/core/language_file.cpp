/*
 * Turns a language file into the interface's text tables. ReadLanguageFile finds the file without
 * regard to case, reads its bytes whole and passes them to SplitLanguageLines, which converts each
 * kept line from Windows-1252. FillLanguageTables then copies fixed line numbers into
 * LanguageCaptions, WizardTexts, StatusTexts and LanguageMessages. The Sources table gives each
 * CaptionWindow its array size and lines, and is indexed by the enum's value.
 */
#include "core/language_file.h"

#include <fstream>
#include <iterator>

#include "core/language_messages.h"
#include "platform/file_search.h"
#include "platform/text.h"

namespace velundra {

LanguageCaptionsTable LanguageCaptions;
WizardTextsRecord WizardTexts;

namespace {

// Line 147 is the common caption of the dialogs' help item.
constexpr std::size_t kHelpLine = 147;

// A window's array: its size, and where its entries come from (a run of lines first, then
// single lines for the entries after the run). Entries given by neither stay empty.
struct CaptionSource {
    CaptionWindow window;
    std::string_view name;
    // Must be at least runLength plus the number of extraLines, since FillLanguageTables writes
    // that many entries into a vector of this size.
    std::size_t count;
    std::size_t firstLine;
    std::size_t runLength;
    std::vector<std::size_t> extraLines;  // entries runLength, runLength + 1, ...
};

const std::vector<CaptionSource>& Sources() {
    using enum CaptionWindow;
    static const std::vector<CaptionSource> table = {
        {AC3Correction, "AC3Correction", 2, 120, 2, {}},
        {Avisynth, "Avisynth", 19, 129, 19, {}},
        {Conversion, "Conversion", 14, 150, 12, {kHelpLine, 394}},
        {Custom, "Custom", 6, 164, 5, {kHelpLine}},
        {Default, "Default", 19, 171, 18, {kHelpLine}},
        {EMail, "EMail", 16, 191, 15, {kHelpLine}},
        {Encoder, "Encoder", 25, 208, 24, {kHelpLine}},
        {GOP, "GOP", 7, 233, 6, {kHelpLine}},
        {Matrix, "Matrix", 6, 241, 6, {}},
        // Entry 27 is never filled.
        {PreviewM2v, "PreviewM2v", 28, 249, 26, {kHelpLine}},
        {Quality, "Quality", 14, 277, 13, {kHelpLine}},
        {Recovery, "Recovery", 7, 292, 6, {kHelpLine}},
        {ScenaristPause, "ScenaristPause", 4, 300, 4, {}},
        {Wizard, "Wizard", 16, 306, 14, {kHelpLine, 332}},
        {CustomMatrix, "CustomMatrix", 8, 400, 7, {kHelpLine}},
    };
    return table;
}

const CaptionSource& SourceOf(CaptionWindow window) {
    return Sources()[static_cast<std::size_t>(window)];
}

// A line number past the end gives an empty text, so a short line list leaves texts empty rather
// than failing.
std::string LineOf(std::span<const std::string> lines, std::size_t n) {
    return n < lines.size() ? lines[n] : std::string();
}

}  // namespace

std::vector<std::string> SplitLanguageLines(std::string_view bytes) {
    // Split first: CR and LF are the same bytes in Windows-1252 and UTF-8, and only the
    // lines that are read need converting.
    std::vector<std::string_view> raw;
    std::size_t start = 0;
    // Stops at kLanguageFileLines, so later lines are neither kept nor converted; empty input
    // gives no lines.
    while (start < bytes.size() && raw.size() < kLanguageFileLines) {
        const std::size_t cr = bytes.find('\r', start);
        if (cr == std::string_view::npos) {
            raw.push_back(bytes.substr(start));
            break;
        }
        raw.push_back(bytes.substr(start, cr - start));
        // CR LF counts as one line end and a lone LF stays in the text. When the bytes end right
        // after a line end, start reaches the size and the loop ends without an empty last line.
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    std::vector<std::string> lines;
    lines.reserve(raw.size());
    for (std::string_view line : raw) {
        lines.push_back(platform::FromAnsi(line));
    }
    return lines;
}

LanguageFile ReadLanguageFile(const std::filesystem::path& folder, std::string_view fileName) {
    LanguageFile result;
    const auto found = platform::FindIgnoringCase(folder, std::filesystem::path(fileName));
    std::error_code ec;
    // A failing check counts as missing, like an absent file, rather than throwing.
    if (!found || !std::filesystem::is_regular_file(*found, ec)) {
        return result;
    }
    std::ifstream in(*found, std::ios::binary);
    if (!in) {
        return result;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    result.lines = SplitLanguageLines(bytes);
    // Only the line count decides TooShort; the lines read are returned either way.
    result.status = result.lines.size() < kLanguageFileLines ? LanguageFileStatus::TooShort
                                                              : LanguageFileStatus::Read;
    return result;
}

std::string LanguageName(std::string_view fileName) {
    // Without ".lang", at is npos and substr keeps the whole name; "Deutsch.lang.bak" gives
    // "Deutsch".
    const std::size_t at = fileName.find(".lang");
    return std::string(fileName.substr(0, at));
}

std::string_view CaptionWindowName(CaptionWindow window) { return SourceOf(window).name; }

std::size_t CaptionCount(CaptionWindow window) { return SourceOf(window).count; }

std::span<const std::string> LanguageCaptionsTable::Of(CaptionWindow window) const {
    return arrays[static_cast<std::size_t>(window)];
}

std::string LanguageCaptionsTable::Entry(CaptionWindow window, std::size_t n) const {
    const auto entries = Of(window);
    return n < entries.size() ? entries[n] : std::string();
}

void FillLanguageTables(std::span<const std::string> lines) {
    for (const CaptionSource& source : Sources()) {
        // Each array is rebuilt at its full count, so entries no line names stay empty and a
        // previous file's texts are dropped.
        std::vector<std::string> entries(source.count);
        for (std::size_t k = 0; k < source.runLength; ++k) {
            entries[k] = LineOf(lines, source.firstLine + k);
        }
        for (std::size_t k = 0; k < source.extraLines.size(); ++k) {
            entries[source.runLength + k] = LineOf(lines, source.extraLines[k]);
        }
        LanguageCaptions.arrays[static_cast<std::size_t>(source.window)] = std::move(entries);
    }

    WizardTexts.OutputPrompt[0] = LineOf(lines, 320);
    WizardTexts.OutputPrompt[1] = LineOf(lines, 321);
    WizardTexts.LanguagePrompt = LineOf(lines, 322);
    WizardTexts.DrivePrompt = LineOf(lines, 323);
    WizardTexts.StartPrompt = LineOf(lines, 326);
    WizardTexts.AdvancedButton = LineOf(lines, 324);
    WizardTexts.SpareText = LineOf(lines, 327);
    WizardTexts.RecoveryCaption = LineOf(lines, 331);

    StatusTexts.FinishedCaption[0] = LineOf(lines, 329);
    StatusTexts.FinishedCaption[1] = LineOf(lines, 330);
    StatusTexts.CopyWaitText = LineOf(lines, 333);

    constexpr std::size_t kFirstMessageLine = 336;
    for (std::size_t n = 0; n < LanguageMessages.size(); ++n) {
        LanguageMessages[n] = LineOf(lines, kFirstMessageLine + n);
    }
}

}  // namespace velundra

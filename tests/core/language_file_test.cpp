/*
 * Tests the reading of language files. SplitLanguageLines cuts a file's bytes into lines,
 * ReadLanguageFile finds and checks a file in a folder, and FillLanguageTables spreads the lines
 * over the caption, wizard, status and message tables. NumberedLanguageFile builds files whose
 * lines are NumberedLine texts, e.g. "L406" for index 406, so each table entry can be traced back
 * to the line that fed it. LanguageTablesTest fills the tables from a 407-line file in SetUp and
 * resets all four globals in TearDown.
 */
#include "core/language_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/language_messages.h"
#include "support/language_file.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::NumberedLanguageFile;
using testing::NumberedLine;
using Lines = std::vector<std::string>;

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(LanguageFileLines, LineEndsAreCrLfOrALoneCr) {
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed, last line unended", "a\r\n\rb", {"a", "", "b"}},
        {"LF alone is text", "a\nb\r\nc\n", {"a\nb", "c\n"}},
        {"CR CR LF: an empty line", "a\r\r\nb", {"a", "", "b"}},
        {"taken whole", "  ; x  \t\r\n", {"  ; x  \t"}},
        {"empty file", "", {}},
        {"Windows-1252", "caf\xe9 \x80\r\n", {"caf\xc3\xa9 \xe2\x82\xac"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLanguageLines(c.bytes), c.lines) << c.what;
    }
}

TEST(LanguageFileLines, LinesAfterTheLastReadOneAreNotKept) {
    const Lines lines = SplitLanguageLines(NumberedLanguageFile(500));
    // Lines beyond kLanguageFileLines are dropped; the last one kept is index 406.
    ASSERT_EQ(lines.size(), kLanguageFileLines);
    EXPECT_EQ(lines.back(), "L406");
}

TEST(LanguageFileRead, ShortFilesAndMissingFilesAreTold) {
    testing::TempDir dir;
    Write(dir / "Full.lang", NumberedLanguageFile(407));
    Write(dir / "Short.lang", NumberedLanguageFile(406));
    // With LF endings the whole file reads as a single line, so it counts as too short.
    Write(dir / "Unix.lang", NumberedLanguageFile(1000, "\n"));
    Write(dir / "Polish.lang", NumberedLanguageFile(407));
    Write(dir / "sub" / "Deep.lang", NumberedLanguageFile(407));
    fs::create_directories(dir / "Folder.lang");
    const struct {
        const char* name;
        LanguageFileStatus status;
    } cases[] = {
        {"Full.lang", LanguageFileStatus::Read},
        {"full.LANG", LanguageFileStatus::Read},  // found as Windows finds it
        {"Short.lang", LanguageFileStatus::TooShort},
        {"Unix.lang", LanguageFileStatus::TooShort},  // one line
        {"Polish.lang.lang", LanguageFileStatus::Missing},
        {"Deep.lang", LanguageFileStatus::Missing},
        {"Folder.lang", LanguageFileStatus::Missing},
        {"None.lang", LanguageFileStatus::Missing},
    };
    for (const auto& c : cases) {
        const LanguageFile file = ReadLanguageFile(dir.path(), c.name);
        EXPECT_EQ(file.status, c.status) << c.name;
        if (c.status == LanguageFileStatus::Read) {
            EXPECT_EQ(file.lines.size(), kLanguageFileLines) << c.name;
            EXPECT_EQ(file.lines[406], "L406") << c.name;
        }
    }
}

TEST(LanguageFileRead, TheLanguageIsTheNameBeforeItsExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"French.lang", "French"},
        {"French.LANG", "French.LANG"},  // the extension is matched with case
        {"a.lang.lang", "a"},
        {"Greek.language", "Greek"},
        {"Readme", "Readme"},
    };
    for (const auto& [file, language] : cases) {
        EXPECT_EQ(LanguageName(file), language) << file;
    }
}

class LanguageTablesTest : public ::testing::Test {
protected:
    void SetUp() override { FillLanguageTables(SplitLanguageLines(NumberedLanguageFile(407))); }
    void TearDown() override {
        LanguageCaptions = {};
        WizardTexts = {};
        StatusTexts = {};
        LanguageMessages = {};
    }
};

// Each window's array: its size and the line of each entry, as far as the file fills it.
TEST_F(LanguageTablesTest, EveryCaptionEntryComesFromItsLine) {
    using enum CaptionWindow;
    const struct {
        CaptionWindow window;
        const char* name;
        std::size_t first;  // entries 0.. come from lines first..
        std::size_t run;
        std::vector<std::size_t> after;  // the lines of the entries after the run; 0: empty
    } cases[] = {
        {AC3Correction, "AC3Correction", 120, 2, {}},
        {Avisynth, "Avisynth", 129, 19, {}},
        {Conversion, "Conversion", 150, 12, {147, 394}},
        {Custom, "Custom", 164, 5, {147}},
        {Default, "Default", 171, 18, {147}},
        {EMail, "EMail", 191, 15, {147}},
        {Encoder, "Encoder", 208, 24, {147}},
        {GOP, "GOP", 233, 6, {147}},
        {Matrix, "Matrix", 241, 6, {}},
        {PreviewM2v, "PreviewM2v", 249, 26, {147, 0}},
        {Quality, "Quality", 277, 13, {147}},
        {Recovery, "Recovery", 292, 6, {147}},
        {ScenaristPause, "ScenaristPause", 300, 4, {}},
        {Wizard, "Wizard", 306, 14, {147, 332}},
        {CustomMatrix, "CustomMatrix", 400, 7, {147}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptionWindowName(c.window), c.name);
        Lines expected;
        for (std::size_t k = 0; k < c.run; ++k) {
            expected.push_back(NumberedLine(c.first + k));
        }
        for (std::size_t line : c.after) {
            expected.push_back(line == 0 ? "" : NumberedLine(line));
        }
        const auto entries = LanguageCaptions.Of(c.window);
        EXPECT_EQ(Lines(entries.begin(), entries.end()), expected) << c.name;
        // CaptionCount includes the entries after the run, e.g. 14 + 2 = 16 for Wizard.
        EXPECT_EQ(CaptionCount(c.window), expected.size()) << c.name;
    }
    // Wizard has 16 entries, 0 to 15, so entry 16 lies past the end and reads as empty.
    EXPECT_EQ(LanguageCaptions.Entry(Wizard, 16), "");
}

TEST_F(LanguageTablesTest, RunTimeTextsAndMessagesComeFromTheirLines) {
    const std::pair<std::string, std::size_t> texts[] = {
        {WizardTexts.LanguagePrompt, 322},  {WizardTexts.DrivePrompt, 323},
        {WizardTexts.RecoveryCaption, 331}, {WizardTexts.AdvancedButton, 324},
        {WizardTexts.OutputPrompt[0], 320}, {WizardTexts.OutputPrompt[1], 321},
        {WizardTexts.StartPrompt, 326},     {WizardTexts.SpareText, 327},
        {StatusTexts.CopyWaitText, 333},    {StatusTexts.FinishedCaption[0], 329},
        {StatusTexts.FinishedCaption[1], 330},
    };
    for (const auto& [text, line] : texts) {
        EXPECT_EQ(text, NumberedLine(line));
    }
    for (std::size_t n = 0; n < LanguageMessages.size(); ++n) {
        EXPECT_EQ(LanguageMessages[n], NumberedLine(336 + n)) << n;
    }
}

TEST_F(LanguageTablesTest, ALaterFileOverwritesEveryTable) {
    // Every line is "x", so any entry left over from SetUp's fill would show.
    Lines lines(kLanguageFileLines, "x");
    lines[147] = "";  // an empty line empties every entry it feeds
    FillLanguageTables(lines);
    EXPECT_EQ(LanguageCaptions.Entry(CaptionWindow::Encoder, 0), "x");
    EXPECT_EQ(LanguageCaptions.Entry(CaptionWindow::Encoder, 24), "");
    EXPECT_EQ(LanguageCaptions.Entry(CaptionWindow::CustomMatrix, 7), "");
    EXPECT_EQ(WizardTexts.RecoveryCaption, "x");
    // The message table is overwritten too.
    EXPECT_EQ(LanguageMessages[61], "x");
}

}  // namespace
}  // namespace velundra

/*
 * Checks how message text is chosen: English text until the first run-state record marks the
 * alternate GUI in use, then the loaded language table, and separately checks the built-in English
 * table by entry number.
 */
#include "core/language_messages.h"

#include <gtest/gtest.h>

#include "core/settings.h"

namespace velundra {
namespace {

class LanguageMessagesTest : public ::testing::Test {
protected:
    // MessageText reads the first run-state record, so each test needs one; TearDown clears it and
    // empties the table so no language entry leaks into the next test.
    void SetUp() override { RunState.Add(); }
    void TearDown() override {
        RunState.Clear();
        LanguageMessages = {};
    }
};

TEST_F(LanguageMessagesTest, EnglishUntilALanguageFileIsInUse) {
    LanguageMessages[msg::kTooManyVobs] = "Trop de VOB";
    EXPECT_EQ(MessageText(msg::kTooManyVobs),
              "There are more VOBS than Scenarist can handle, switch to Muxman? (If NO then this "
              "VTS will be skipped!!)");
    EXPECT_EQ(MessageText(msg::kAborting, "SOMETHING WENT WRONG WITH CCE ENCODING - ABORTING"),
              "SOMETHING WENT WRONG WITH CCE ENCODING - ABORTING");
    // From here the language table wins even where English text is available.
    RunState.Item(1).AlternateGUI = true;
    EXPECT_EQ(MessageText(msg::kTooManyVobs), "Trop de VOB");
    // One entry serves both English forms.
    EXPECT_EQ(MessageText(msg::kAborting, "SOMETHING WENT WRONG WITH CCE ENCODING - ABORTING"), "");
}

TEST_F(LanguageMessagesTest, TheTableHoldsTheEnglishTextOfEachEntry) {
    const std::pair<int, const char*> entries[] = {
        {0, "Unable to delete all files"},
        {3, "Velundra Paused for AVS script verification!"},
        {8, "REVPULLDOWN.EXE HAS BEEN REMOVED FROM DIR - PROGRAM STOPPED"},
        {10, "Target DVD size reached. ISO image written to: "},
        {37,
         "Rejig cannot be used in a Format Conversion, please select CCE, Procoder, Quenc or "
         "HC Encoder"},
        {44,
         "Incorrect File copying has been identified,\r\nthere will not be a full Working "
         "Directory for ReBuilder, Continue anyway?"},
        {61, "No Inter (Non-Intra) matrix file exists, Exit anyway?"},
        {22, ""},
        {62, ""},
        {-1, ""},
    };
    // Numbers with no English text, including a negative one, read as empty.
    for (const auto& [n, text] : entries) {
        EXPECT_EQ(EnglishMessage(n), text) << n;
    }
}

}  // namespace
}  // namespace velundra

/*
 * Checks the fixed DVD tables held by CLsDVD: two-letter language codes and their names, the
 * positional language list behind the selection lists, and two 64-entry quantiser matrices. An
 * unknown code falls back to English. A list position out of range reports an error to the view
 * and ends the program. A matrix index out of range throws std::out_of_range instead. DvdTables()
 * hands out one shared CLsDVD.
 */
#include "model/dvd_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "model/dvd_reference_tables.h"
#include "model/model_roots.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

TEST(LanguageCodes, CodesGiveTheirNames) {
    struct Case {
        std::string code, name;
    } cases[] = {
        {"en", "English"},
        {"fr", "French"},
        {"de", "German"},
        {"zu", "Zulu"},
        {"aa", "Afar"},
        {"bn", "Bengali;Bangla"},
        {"om", "(Afan)Oromo"},
        {"lv", "Latvian,Lettish"},
        {"  ", "English"},
        // Older codes that discs still carry stand beside the current ones.
        {"iw", "Hebrew"},
        {"he", "Hebrew"},
        {"in", "Indonesian"},
        {"id", "Indonesian"},
        {"ji", "Yiddish"},
        {"yi", "Yiddish"},
        {"jw", "Javanese"},
    };
    // Exact lower-case codes name their language, the blank code "  " names English, and an older
    // code and its current one give the same name.
    CLsDVD tables;
    for (const auto& c : cases) {
        EXPECT_EQ(tables.priv_LangCodeToLangName(c.code), c.name) << '"' << c.code << '"';
    }
}

TEST(LanguageCodes, AnythingElseIsEnglish) {
    CLsDVD tables;
    // Upper case, empty, one letter, two NUL bytes, three letters, an unknown pair and a trailing
    // space all give English, so this lookup is case-sensitive and exact in length.
    const std::string codes[] = {"FR", "", "f", std::string("\0\0", 2), "fra", "xx", "en "};
    for (const std::string& code : codes) {
        EXPECT_EQ(tables.priv_LangCodeToLangName(code), "English") << '"' << code << '"';
    }
}

// Discs carry upper-case codes too; the readers of disc codes must name them alike.
TEST(LanguageCodes, AnyCaseFormIgnoresTheCaseOfLettersOnly) {
    // Only letter case is folded: "FR" finds French, but "FRA", "XX" and "" still give English.
    CLsDVD tables;
    struct Case {
        std::string code, name;
    } cases[] = {
        {"EN", "English"}, {"fR", "French"},  {"De", "German"},   {"zu", "Zulu"},
        {"  ", "English"}, {"XX", "English"}, {"FRA", "English"}, {"", "English"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tables.LangCodeToLangNameAnyCase(c.code), c.name) << '"' << c.code << '"';
    }
}

TEST(LanguageCodes, CodesAreTwoLowerCaseLettersInOrderAfterTheBlankOne) {
    EXPECT_EQ(kLanguageCodes.front().code, "  ");
    for (std::size_t i = 1; i < kLanguageCodes.size(); ++i) {
        std::string_view code = kLanguageCodes[i].code;
        ASSERT_EQ(code.size(), 2u) << i;
        EXPECT_TRUE(code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z') << i;
        // i > 1 skips comparing with the blank entry at 0. From entry 1 on, each code must be
        // strictly greater than the one before, which also rules out duplicates.
        if (i > 1) {
            EXPECT_LT(kLanguageCodes[i - 1].code, code) << i;
        }
    }
}

// Valid positions run from 0 to 139. Indonesian sits at both 51 and 54, so the list may repeat a
// name.
TEST(LanguageList, PositionsGiveTheListNames) {
    CLsDVD tables;
    EXPECT_EQ(tables.Language_Array(0), "Afar");
    EXPECT_EQ(tables.Language_Array(28), "English");
    EXPECT_EQ(tables.Language_Array(51), "Indonesian");
    EXPECT_EQ(tables.Language_Array(54), "Indonesian");
    EXPECT_EQ(tables.Language_Array(139), "Zulu");
}

// The selection lists offer exactly the languages that the code table can name.
TEST(LanguageList, HoldsEveryNameOfTheCodeTable) {
    std::set<std::string_view> codeNames;
    for (const auto& entry : kLanguageCodes) {
        codeNames.insert(entry.name);
    }
    // Compared as sets, so order and repeats do not matter; only a name on one side that is
    // missing from the other fails.
    std::set<std::string_view> listNames(kLanguageListNames.begin(), kLanguageListNames.end());
    EXPECT_EQ(listNames, codeNames);
}

TEST(LanguageList, APositionOutsideTheListEndsTheProgram) {
    CLsDVD tables;
    // -1 and 140 lie just outside 0 to 139. Each must report exactly one error naming
    // CLsDVD.Language_Array and end the program, caught here as ProgramEnded. A fresh FakeView per
    // position keeps that count at one.
    for (std::int16_t position : {-1, 140}) {
        testing::FakeView view;
        testing::CatchProgramEnd catchEnd;
        EXPECT_THROW(tables.Language_Array(position), ProgramEnded) << position;
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_NE(view.errors[0].find("CLsDVD.Language_Array"), std::string::npos);
    }
}

TEST(QuantiserMatrices, IntraIsTheMpeg2DefaultRowByRow) {
    // ISO/IEC 13818-2 default intra matrix in natural (row) order, not zigzag order.
    const std::int16_t standard[8][8] = {
        {8, 16, 19, 22, 26, 27, 29, 34},  {16, 16, 22, 24, 27, 29, 34, 37},
        {19, 22, 26, 27, 29, 34, 34, 38}, {22, 22, 26, 27, 29, 34, 37, 40},
        {22, 26, 27, 29, 32, 35, 40, 48}, {26, 27, 29, 32, 35, 40, 48, 58},
        {26, 27, 29, 34, 38, 46, 56, 69}, {27, 29, 35, 38, 46, 56, 69, 83},
    };
    CLsDVD tables;
    for (std::int16_t row = 0; row < 8; ++row) {
        for (std::int16_t column = 0; column < 8; ++column) {
            // Intra takes a row-major index, 8 * row + column, from 0 to 63.
            EXPECT_EQ(tables.Intra(static_cast<std::int16_t>(8 * row + column)),
                      standard[row][column])
                << row << "," << column;
        }
    }
}

TEST(QuantiserMatrices, NonIntraIsTestModel5RisingFrom16To33) {
    const std::int16_t tm5[8][8] = {
        {16, 17, 18, 19, 20, 21, 22, 23}, {17, 18, 19, 20, 21, 22, 23, 24},
        {18, 19, 20, 21, 22, 23, 24, 25}, {19, 20, 21, 22, 23, 24, 26, 27},
        {20, 21, 22, 23, 25, 26, 27, 28}, {21, 22, 23, 24, 26, 27, 28, 30},
        {22, 23, 24, 26, 27, 28, 30, 31}, {23, 24, 25, 27, 28, 30, 31, 33},
    };
    CLsDVD tables;
    for (std::int16_t row = 0; row < 8; ++row) {
        for (std::int16_t column = 0; column < 8; ++column) {
            // NonIntra uses the same row-major index; its values rise from 16 at the top left to
            // 33 at the bottom right.
            EXPECT_EQ(tables.NonIntra(static_cast<std::int16_t>(8 * row + column)),
                      tm5[row][column])
                << row << "," << column;
        }
    }
}

// Unlike Language_Array, the matrix lookups do not end the program: 64 and -1 throw
// std::out_of_range for the caller to handle.
TEST(QuantiserMatrices, APositionOutsideIsLeftToTheCaller) {
    CLsDVD tables;
    EXPECT_THROW(tables.Intra(64), std::out_of_range);
    EXPECT_THROW(tables.NonIntra(-1), std::out_of_range);
}

TEST(DvdTables, IsOneSharedInstance) {
    // Every call returns the same object, and it answers lookups like any CLsDVD.
    EXPECT_EQ(&DvdTables(), &DvdTables());
    EXPECT_EQ(DvdTables().priv_LangCodeToLangName("de"), "German");
}

}  // namespace
}  // namespace velundra

/*
 * Checks GetTitleCommands, which appends an entry to TitleJumpList for each JumpTT, JumpVTS_TT or
 * JumpVTS_PTT command text, recording the text, title, program and the title set number passed in.
 * The fixture releases the job model before and after each test so the list starts empty, and
 * ExpectJump reads an entry by its 1-based position.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "model/model.h"
#include "reader/commands.h"
#include "reader/title_jumps.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

class TitleJumps : public ::testing::Test {
  protected:
    void SetUp() override { ReleaseJobModel(); }
    void TearDown() override { ReleaseJobModel(); }

    static void ExpectJump(std::int64_t position, const std::string& command, std::int16_t title,
                           std::int16_t program, std::int16_t vts) {
        SCOPED_TRACE(command);
        ASSERT_GE(TitleJumpList().Count(), position);
        const TempCommands_Properties& jump = TitleJumpList().Item(position);
        EXPECT_EQ(jump.Command, command);
        EXPECT_EQ(jump.Title, title);
        EXPECT_EQ(jump.Program, program);
        EXPECT_EQ(jump.VTS, vts);
    }
};

TEST_F(TitleJumps, JumpsToTitlesAreRecordedInOrder) {
    struct Case {
        const char* command;
        std::int16_t vts;
        std::int16_t title;
        std::int16_t program;
    };
    // JumpTT and JumpVTS_TT give a title and program 0; JumpVTS_PTT takes the program from ptt_
    // and the title from vts_ttn_, so "ptt_258 @ vts_ttn_12" records title 12, program 258. A
    // leading condition stays in the stored text.
    const std::vector<Case> cases = {
        {"JumpTT 3", 0, 3, 0},
        {"if ( GPRM0 == 1 ) JumpVTS_TT 2", 1, 2, 0},
        {"JumpVTS_PTT ptt_4 @ vts_ttn_2", 2, 2, 4},
        {"if ( SPRM8 == 2048 ) JumpVTS_PTT ptt_258 @ vts_ttn_12", 3, 12, 258},
        {"if ( GPRM15 >= GPRM3 ) JumpTT 99", 0, 99, 0},
        {"JumpVTS_TT 7", 5, 7, 0},
    };
    for (const Case& c : cases) {
        GetTitleCommands(c.command, c.vts);
    }
    ASSERT_EQ(TitleJumpList().Count(), static_cast<std::int64_t>(cases.size()));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        ExpectJump(static_cast<std::int64_t>(k + 1), cases[k].command, cases[k].title,
                   cases[k].program, cases[k].vts);
    }
}

TEST_F(TitleJumps, OtherCommandsAddNothing) {
    // Menu jumps, calls, links and lower-case "jumptt" add no entry.
    for (const char* command :
         {"", "Nop", "JumpSS vts_1, vts_ttn_1 : RootMenu", "JumpSS pgc_2", "CallSS RSM=1, pgc=5",
          "CallSS, RSM=1, RootMenu", "LinkPGCN 3", "{ Mov GPRM2, 5 ; LinkTopPGC, button=2 }",
          "SPECIAL_MENU_Root Menu", "Exit", "jumptt 3"}) {
        GetTitleCommands(command, 1);
    }
    EXPECT_EQ(TitleJumpList().Count(), 0);
}

// Entries are not merged: the same text from two title sets is listed twice.
TEST_F(TitleJumps, SameJumpMetTwiceIsRecordedTwice) {
    GetTitleCommands("JumpTT 1", 0);
    GetTitleCommands("JumpTT 1", 2);
    ASSERT_EQ(TitleJumpList().Count(), 2);
    ExpectJump(1, "JumpTT 1", 1, 0, 0);
    ExpectJump(2, "JumpTT 1", 1, 0, 2);
}

// The decoder's own texts are what the list is fed with.
TEST_F(TitleJumps, DecodedCommandsFeedTheList) {
    // The decoder runs with a fresh settings entry, removed again once the texts are made.
    AppSettings.Clear();
    AppSettings.Add();
    const std::vector<std::array<std::uint8_t, 8>> commands = {
        {0x30, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00},
        {0x30, 0x23, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03},
        {0x30, 0x05, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00},
        {0x30, 0x06, 0x00, 0x01, 0x01, 0x83, 0x00, 0x00},
    };
    for (const auto& bytes : commands) {
        GetTitleCommands(Hex2Command(HexTexts(bytes)), 1);
    }
    AppSettings.Clear();
    // Four commands give three entries, so one of them decodes to a command the list ignores.
    ASSERT_EQ(TitleJumpList().Count(), 3);
    ExpectJump(1, "JumpTT 5", 5, 0, 1);
    ExpectJump(2, "if ( GPRM1 == GPRM3 ) JumpVTS_TT 2", 2, 0, 1);
    ExpectJump(3, "JumpVTS_PTT ptt_3 @ vts_ttn_1", 1, 3, 1);
}

// The entry is added before its number is read, so a failed number leaves it with title 0; a
// JumpVTS_PTT without its title part, and 70000, beyond a 16-bit title, end the program as well.
TEST_F(TitleJumps, NumberThatIsNoNumberEndsTheProgramKeepingTheEntry) {
    testing::FakeView view;
    testing::CatchProgramEnd catchEnd;
    EXPECT_THROW(GetTitleCommands("JumpTT x", 4), ProgramEnded);
    ASSERT_EQ(TitleJumpList().Count(), 1);
    ExpectJump(1, "JumpTT x", 0, 0, 0);
    EXPECT_THROW(GetTitleCommands("JumpVTS_PTT ptt_4", 4), ProgramEnded);
    EXPECT_THROW(GetTitleCommands("JumpTT 70000", 4), ProgramEnded);
}

}  // namespace
}  // namespace velundra

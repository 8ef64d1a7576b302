/*
 * Checks how a 32-bit user-operation mask becomes one text per prohibited operation, and the
 * UopsFound flag that this leaves. The mask is given as four strings of '0' and '1': the first
 * string holds bits 31 to 24, the last bits 7 to 0, each written highest bit first. Texts come out
 * from bit 0 upward, and a string that is not eight such characters ends the program.
 */
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "reader/user_operations.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using Texts = std::vector<std::string>;

// std::bitset writes its highest bit first: 0x03 gives "00000011".
std::string Bits(std::uint8_t byte) {
    return std::bitset<8>(byte).to_string();
}

// mask[0] is the most significant byte, so bit 0 of the mask is the last character of the fourth
// string.
Texts FromMask(const std::array<std::uint8_t, 4>& mask) {
    return GETUOP(Bits(mask[0]), Bits(mask[1]), Bits(mask[2]), Bits(mask[3]));
}

TEST(UserOperations, MasksGiveOneTextPerProhibitedOperationLowestBitFirst) {
    struct Case {
        std::array<std::uint8_t, 4> mask;
        Texts texts;
        bool found;
    };
    // Example: {0x00, 0x00, 0x84, 0x10} sets bit 4 of the last byte, and bits 2 and 7 of the
    // third, which are mask bits 10 and 15; this gives UOP4, UOP10 and UOP15, in that order.
    const std::vector<Case> cases = {
        {{0x00, 0x00, 0x00, 0x00}, {}, false},
        {{0x00, 0x00, 0x00, 0x01}, {"UOP0  Time_Play(), Time_Search()=Prohibited"}, true},
        {{0x01, 0x00, 0x00, 0x03},
         {"UOP0  Time_Play(), Time_Search()=Prohibited",
          "UOP1  PTT_Play(), PTT_Search()=Prohibited", "UOP24  Video_Presentation()=Prohibited"},
         true},
        // Bits 25 to 27 are reserved: an empty text each, but they still count.
        {{0x0E, 0x00, 0x00, 0x00}, {"", "", ""}, true},
        // Bits 28 to 31 are never looked at.
        {{0xF0, 0x00, 0x00, 0x00}, {}, false},
        {{0x00, 0x30, 0x00, 0x00},
         {"UOP20  Audio_Sream_Change()=Prohibited", "UOP21  Sub-picture_Sream_Change()=Prohibited"},
         true},
        {{0x00, 0x00, 0x84, 0x10},
         {"UOP4  GoUp()=Prohibited", "UOP10  Menu_Call(Title)=Prohibited",
          "UOP15  Menu_Call(PTT)=Prohibited"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bits(c.mask[0]) + Bits(c.mask[1]) + Bits(c.mask[2]) + Bits(c.mask[3]));
        EXPECT_EQ(FromMask(c.mask), c.texts);
        // found is false only when no bit from 0 to 27 is set; a reserved bit on its own still
        // makes it true.
        EXPECT_EQ(UopsFound, c.found);
    }
}

TEST(UserOperations, EveryNamedBitHasItsText) {
    // 0x01FFFFFF sets bits 0 to 24, the bits with a named operation, so 25 texts.
    const Texts all = UopTexts(0x01FFFFFFu);
    ASSERT_EQ(all.size(), 25u);
    const Texts expected = {
        "UOP0  Time_Play(), Time_Search()=Prohibited",
        "UOP1  PTT_Play(), PTT_Search()=Prohibited",
        "UOP2  TitlePlay()=Prohibited",
        "UOP3  Stop()=Prohibited",
        "UOP4  GoUp()=Prohibited",
        "UOP5  Time_Search(), PTT_Search()=Prohibited",
        "UOP6  PrevPG_Search(), TopPG_Search()=Prohibited",
        "UOP7  NextPG_Search()=Prohibited",
        "UOP8  Forward_Scan()=Prohibited",
        "UOP9  Backward_Search()=Prohibited",
        "UOP10  Menu_Call(Title)=Prohibited",
        "UOP11  Menu_Call(Root)=Prohibited",
        "UOP12  Menu_Call(Sub-picture)=Prohibited",
        "UOP13  Menu_Call(Audio)=Prohibited",
        "UOP14  Menu_Call(Angle)=Prohibited",
        "UOP15  Menu_Call(PTT)=Prohibited",
        "UOP16  Resume()=Prohibited",
        "UOP17  Button_Select()=Prohibited",
        "UOP18  Still_Off()=Prohibited",
        "UOP19  Pause_On()=Prohibited",
        "UOP20  Audio_Sream_Change()=Prohibited",
        "UOP21  Sub-picture_Sream_Change()=Prohibited",
        "UOP22  Angle_Change()=Prohibited",
        "UOP23  Karaoke_Audio()=Prohibited",
        "UOP24  Video_Presentation()=Prohibited",
    };
    EXPECT_EQ(all, expected);
}

TEST(UserOperations, ZeroMaskClearsTheFlagAgain) {
    // 0x08 is bit 3, Stop(), which sets the flag; the all-zero call after it must clear the flag
    // rather than leave it as it was.
    FromMask({0x00, 0x00, 0x00, 0x08});
    EXPECT_TRUE(UopsFound);
    FromMask({0x00, 0x00, 0x00, 0x00});
    EXPECT_FALSE(UopsFound);
}

TEST(UserOperations, TextThatIsNoByteOfBitsEndsTheProgram) {
    testing::FakeView view;
    testing::CatchProgramEnd catchEnd;
    // Seven characters, a digit other than 0 or 1, nine characters and an empty string are each
    // rejected; the other three strings are well formed, so only the second can be at fault.
    for (const char* bad : {"0000000", "00000002", "000000000", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(GETUOP("00000000", bad, "00000000", "00000000"), ProgramEnded);
    }
}

}  // namespace
}  // namespace velundra

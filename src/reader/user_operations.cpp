/*
 * Turns a PGC's user-operation mask, given as four eight-character bit texts, into one text per
 * prohibited operation, and records in UopsFound whether any text came out. BitTextByte reads each
 * text, GETUOP joins the four bytes into a 32-bit mask with the first text highest, and UopTexts
 * walks bits 0 to 27.
 */
#include "reader/user_operations.h"

#include <array>

#include "core/error_numbers.h"
#include "platform/tracer.h"

namespace velundra {

bool UopsFound = false;

namespace {

constexpr int kUopBits = 28;

// By mask bit. "Sream" is how the authoring side has always spelled it.
constexpr std::array<std::string_view, kUopBits> kUopTexts = {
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
    "",
    "",
    "",
};

// The text is read most significant bit first, so "00000101" gives 5. A character other than '0'
// or '1' pushes the value past 0xFF so that the check below rejects it, just like a text of the
// wrong length.
std::uint32_t BitTextByte(std::string_view bits) {
    std::uint32_t value = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') {
            value = 0x100;
            break;
        }
        value = value << 1 | static_cast<std::uint32_t>(c - '0');
    }
    if (bits.size() != 8 || value > 0xFF) {
        throw VError(kErrTypeMismatch,
                     "Type mismatch: \"" + std::string(bits) + "\" is no eight-bit text");
    }
    return value;
}

}  // namespace

std::vector<std::string> UopTexts(std::uint32_t mask) {
    std::vector<std::string> texts;
    for (int bit = 0; bit < kUopBits; ++bit) {
        if ((mask >> bit & 1u) != 0) {
            texts.emplace_back(kUopTexts[static_cast<std::size_t>(bit)]);
        }
    }
    return texts;
}

std::vector<std::string> GETUOP(std::string_view first, std::string_view second,
                                std::string_view third, std::string_view fourth) {
    return OnErrorEnd(Proc{"Commands", "GETUOP"}, [&] {
        // This is cleared before parsing, so a failing text leaves it false rather than holding
        // the previous call's value.
        UopsFound = false;
        // For example, "00000001" as the fourth text sets bit 0 and yields the UOP0 text, while as
        // the first text it sets bit 24. A bit from 25 to 27 yields an empty text that still makes
        // UopsFound true.
        const std::uint32_t mask = BitTextByte(first) << 24 | BitTextByte(second) << 16 |
                                   BitTextByte(third) << 8 | BitTextByte(fourth);
        std::vector<std::string> texts = UopTexts(mask);
        UopsFound = !texts.empty();
        return texts;
    });
}

}  // namespace velundra

/*
 * Turns a decoded navigation command into one line of text. RenderNavCommand takes the condition
 * from ConditionText, the instruction from InstructionText and the link part from LinkPartText,
 * and joins them by the command's layout. The other helpers map register numbers, operator codes,
 * menus, stream selections and link codes to fixed words. A Link command writes its own link
 * through LinkGroupText, which shows button quarters as fractions. The link part of a combined
 * command uses the shared name table and rounds the button to a whole number, so the same link can
 * be written two ways.
 */
#include "reader/command_text.h"

#include <array>
#include <string_view>

namespace velundra {
namespace {

using std::to_string;

// Names of the link-subset codes 0 to 15 as the link part of a set command writes them.
constexpr std::array<std::string_view, 16> kLinkPartNames = {
    "",
    "LinkTopC",
    "LinkNextC",
    "LinkPrevC",
    "",
    "LinkTopPG",
    "LinkNextPG",
    "LinkPrevPG",
    "",
    "LinkTopPGC",
    "LinkNextPGC",
    "LinkPrevPGC",
    "LinkGoupPGC",
    "LinkTailPGC",
    "",
    "",
};

// The link group spells code 12 with a capital U, the link part of set commands without
// one. Both spellings are in texts that later readers parse, so neither is evened out.
std::string_view LinkGroupName(std::uint8_t code) {
    // The caller masks code to 0 to 15; codes 4, 8, 14 and 15 give an empty name.
    return code == 12 ? std::string_view("LinkGoUpPGC") : kLinkPartNames[code];
}

// Button of the link group: byte 6 over four, with its fraction when there is one.
std::string FractionalButton(std::uint8_t byte6) {
    static constexpr std::array<std::string_view, 4> kQuarters = {"", ".25", ".5", ".75"};
    // Byte 10 gives "2.5", byte 13 gives "3.25" and byte 8 gives "2".
    return to_string(byte6 / 4) + std::string(kQuarters[byte6 % 4]);
}

std::uint16_t RoundedButton(std::uint8_t byte6) {
    // Quarters round to the nearest whole number, halves to the even one.
    unsigned quotient = byte6 / 4u;
    unsigned rest = byte6 % 4u;
    // Byte 9 (2.25) gives 2, byte 11 (2.75) gives 3, byte 10 (2.5) gives 2 and byte 14 (3.5) gives
    // 4.
    if (rest == 3 || (rest == 2 && quotient % 2 == 1)) {
        ++quotient;
    }
    return static_cast<std::uint16_t>(quotient);
}

std::string OperandText(const CommandOperand& operand) {
    switch (operand.kind) {
        case CommandOperand::Kind::Register:
            // RegisterName is empty outside 0 to 15 and 128 to 151, so such a register operand is
            // written as nothing.
            return RegisterName(operand.value);
        case CommandOperand::Kind::GprmField:
            return "GPRM" + to_string(operand.value);
        case CommandOperand::Kind::Number:
            break;
    }
    return to_string(operand.value);
}

// The compared register is always a register, so a system register keeps its own name
// (a button test reads "SPRM8", not "GPRM136", and later readers skip SPRM conditions);
// a byte that names no register is still written as a general one, as before.
std::string ComparedRegisterName(std::uint8_t reg) {
    std::string name = RegisterName(reg);
    return name.empty() ? "GPRM" + to_string(reg) : name;
}

std::string LinkGroupText(const CommandLink& link) {
    switch (link.kind) {
        case LinkKind::Subset: {
            // Only the low four bits choose the name; target 16 has code 0 but is not zero as a
            // whole, so it reads "RSM".
            const auto code = static_cast<std::uint8_t>(link.target & 0x0F);
            std::string name;
            if (code == 0) {
                name = link.target == 0 ? "LinkNoLink" : "RSM";
            } else {
                name = LinkGroupName(code);
            }
            return name + ", button=" + FractionalButton(link.button);
        }
        case LinkKind::PGCN:
            return "LinkPGCN " + to_string(link.target);
        case LinkKind::PTTN:
            // The link group writes "LinkPTT" and drops the button's fraction, so button 10 reads
            // 2; the link part writes "LinkPTTN".
            return "LinkPTT " + to_string(link.target) + ", button=" + to_string(link.button / 4);
        case LinkKind::PGN:
            return "LinkPGN " + to_string(link.target) +
                   ", button=" + FractionalButton(link.button);
        case LinkKind::CN:
            return "LinkCN " + to_string(link.target) + ", button=" + FractionalButton(link.button);
        case LinkKind::None:
            break;
    }
    return {};
}

std::string StreamText(const StreamSelection& s) {
    std::string parts;
    // Parts are joined with ", "; with nothing selected the text is "SetSTN " with a trailing
    // space.
    auto add = [&parts](const std::string& part) { parts += parts.empty() ? part : ", " + part; };
    if (s.audioSet) {
        // An immediate audio stream is shown from 1 (0 reads "audio=1"); the register form shows
        // the register number as it is.
        add(s.immediate ? "audio=" + to_string(s.audio + 1) : "audio=GPRM" + to_string(s.audio));
    }
    if (s.subpictureSet) {
        if (!s.immediate) {
            add("subpicture=GPRM" + to_string(s.subpicture));
        } else {
            // Bit 6 is the display flag; stream 63 is the dummy stream.
            const bool on = (s.subpicture & 0x40) != 0;
            // 0x45 reads "subpicture=6:ON", and 0x3F reads "subpicture=Dummy:OFF".
            const unsigned stream = s.subpicture & 0x3F;
            add("subpicture=" + (stream == 63 ? std::string("Dummy") : to_string(stream + 1)) +
                (on ? ":ON" : ":OFF"));
        }
    }
    if (s.angleSet) {
        // The immediate angle is written as its hexadecimal digit, as coded.
        add(s.immediate ? std::string("angle=") + "0123456789ABCDEF"[s.angle & 0x0F]
                        : "angle=GPRM" + to_string(s.angle));
    }
    return "SetSTN " + parts;
}

std::string CallResume(const NavCommand& c) {
    // A resume cell of 0 is written as 1.
    return "CallSS RSM=" + to_string(c.resumeCell == 0 ? 1 : c.resumeCell);
}

// The instruction on its own: everything but the condition and the link part.
std::string InstructionText(const NavCommand& c, bool singleMuxmanProject) {
    switch (c.kind) {
        case CommandKind::Unknown:
            return {};
        case CommandKind::Nop:
            return "Nop";
        case CommandKind::GoTo:
            return "GoTo " + to_string(c.line);
        case CommandKind::Break:
            return "break";
        case CommandKind::SetTmpPML:
            return "SetTmpPML parental:" + to_string(c.parental) + ", command:" + to_string(c.line);
        case CommandKind::Link:
            return LinkGroupText(c.link);
        case CommandKind::Exit:
            return "Exit";
        case CommandKind::JumpTT:
            return "JumpTT " + to_string(c.title);
        case CommandKind::JumpVTS_TT:
            return "JumpVTS_TT " + to_string(c.title);
        case CommandKind::JumpVTS_PTT:
            return "JumpVTS_PTT ptt_" + to_string(c.chapter) + " @ vts_ttn_" + to_string(c.title);
        case CommandKind::JumpSS_FP:
            return "JumpSS FP_DOM";
        case CommandKind::JumpSS_TitleMenu:
            return "JumpSS TitleMenu";
        case CommandKind::JumpSS_VtsMenu:
            // Title set 0 outside a single Muxman project gives the special menu name; a menu
            // outside 3 to 7 leaves only "SPECIAL_MENU_".
            if (c.titleSet == 0 && !singleMuxmanProject) {
                return "SPECIAL_MENU_" + SpecialMenuName(c.menu);
            }
            return "JumpSS vts_" + to_string(c.titleSet) + ", vts_ttn_" + to_string(c.title) +
                   " : " + MenuName(c.menu);
        case CommandKind::JumpSS_Pgc:
            return "JumpSS pgc_" + to_string(c.pgc);
        case CommandKind::CallSS_FP:
            return CallResume(c) + ", FP_DOM";
        case CommandKind::CallSS_TitleMenu:
            return CallResume(c) + ", TitleMenu";
        case CommandKind::CallSS_Menu:
            if (c.resumeCell == 0) {
                // With resume cell 0 the text has a comma after CallSS, unlike CallResume's
                // "CallSS RSM=n, <menu>".
                return "CallSS, RSM=1, " + MenuName(c.menu);
            }
            return CallResume(c) + ", " + MenuName(c.menu);
        case CommandKind::CallSS_Pgc:
            if (c.resumeCell == 0) {
                // With resume cell 0 the text reads "pgc=", with any other cell "pgc_".
                return "CallSS RSM=1, pgc=" + to_string(c.pgc);
            }
            return CallResume(c) + ", pgc_" + to_string(c.pgc);
        case CommandKind::SetSTN:
            return StreamText(c.streams);
        case CommandKind::SetNVTMR:
            return "SetNVTMR NV_TMR=" + OperandText(c.source) + ", TT_PGCN=" + to_string(c.pgc);
        case CommandKind::SetGPRMMD:
            return std::string("SetGPRMMD ") + (c.counterMode ? "CounterMode" : "RegisterMode") +
                   " GPRM" + to_string(c.destination) + "=" + OperandText(c.source);
        case CommandKind::SetAMXMD:
            if (c.source.kind == CommandOperand::Kind::Number) {
                // The high byte is channel 0's mode and the low byte channel 1's: 0x1C04 gives
                // "ACH0(4:ON,3:ON,2:ON), ACH1(4:OFF,3:OFF,2:ON)".
                return "SetAMXMD " +
                       KaraokeText(static_cast<std::uint8_t>(c.source.value >> 8), 0) + ", " +
                       KaraokeText(static_cast<std::uint8_t>(c.source.value & 0xFF), 1);
            }
            return "SetAMXMD " + OperandText(c.source);
        case CommandKind::SetHL_BTNN:
            return "SetHL_BTNN HL_BTNN=" + OperandText(c.source);
        case CommandKind::SetGPRM:
            return SetOperationText(c.setOp) + " GPRM" + to_string(c.destination) + ", " +
                   OperandText(c.source);
    }
    return {};
}

bool NoStreamSet(const StreamSelection& s) {
    return !s.audioSet && !s.subpictureSet && !s.angleSet;
}

}  // namespace

std::string RegisterName(std::uint16_t value) {
    // 0 to 15 are general registers and 128 to 151 system registers 0 to 23, so 130 gives "SPRM2";
    // any other value gives an empty name.
    if (value <= 15) {
        return "GPRM" + to_string(value);
    }
    if (value >= 128 && value <= 151) {
        return "SPRM" + to_string(value - 128);
    }
    return {};
}

std::string CompareOperatorText(std::uint8_t op) {
    static constexpr std::array<std::string_view, 8> kOperators = {
        "", "&", "==", "!=", ">=", ">", "<=", "<"};
    // Only the low three bits are read, and code 0 gives an empty operator.
    return std::string(kOperators[op & 0x07]);
}

std::string SetOperationText(std::uint8_t op) {
    static constexpr std::array<std::string_view, 16> kOperations = {
        "",    "Mov", "Swp", "Add", "Sub", "Mul", "Div", "Mod",
        "Rnd", "And", "Or",  "Xor", "",    "",    "",    ""};
    // Only the low four bits are read; 0 and 12 to 15 give an empty name.
    return std::string(kOperations[op & 0x0F]);
}

std::string MenuName(unsigned menu) {
    static constexpr std::array<std::string_view, 5> kNames = {
        "RootMenu", "Sub-pictureMenu", "AudioMenu", "AngleMenu", "PTT_Menu"};
    // Menus 3 to 7 have names (5 is "AudioMenu"); any other value gives an empty text.
    return menu >= 3 && menu <= 7 ? std::string(kNames[menu - 3]) : std::string();
}

std::string SpecialMenuName(unsigned menu) {
    static constexpr std::array<std::string_view, 5> kNames = {
        "Root Menu", "Subpicture Menu", "Audio Menu", "Angle Menu", "PTT Menu"};
    return menu >= 3 && menu <= 7 ? std::string(kNames[menu - 3]) : std::string();
}

std::string KaraokeText(std::uint8_t mode, int channel) {
    std::string text = "ACH" + to_string(channel);
    // Only the multiples of four up to 28 name a mode: bits 4, 3 and 2 switch the
    // mixing of channels 4, 3 and 2.
    if (mode % 4 == 0 && mode <= 28) {
        auto on = [mode](int bit) { return (mode >> bit & 1) != 0 ? "ON" : "OFF"; };
        text += std::string("(4:") + on(4) + ",3:" + on(3) + ",2:" + on(2) + ")";
    }
    return text;
}

std::string ConditionText(const CommandCondition& condition) {
    // Operator 0 means the command has no condition.
    if (condition.op == 0) {
        return {};
    }
    // The trailing space lets callers put the condition straight before what follows: "if ( GPRM1
    // == 5 ) ".
    return "if ( " + ComparedRegisterName(condition.reg) + " " + CompareOperatorText(condition.op) +
           " " + OperandText(condition.second) + " ) ";
}

std::string LinkPartText(const CommandLink& link) {
    switch (link.kind) {
        case LinkKind::Subset:
            // Target 16 is always written with button 0, whatever the button byte holds.
            if (link.target == 16) {
                return "RSM, button=0";
            }
            if (link.target < kLinkPartNames.size() && !kLinkPartNames[link.target].empty()) {
                return std::string(kLinkPartNames[link.target]) +
                       ", button=" + to_string(RoundedButton(link.button));
            }
            // Targets 0, 4, 8, 14, 15 and above 16 give no text, which RenderNavCommand reads as
            // no link part.
            return {};
        case LinkKind::PGCN:
            return "LinkPGCN " + to_string(link.target);
        case LinkKind::PTTN:
            return "LinkPTTN " + to_string(link.target) + ", button=" + to_string(link.button / 4);
        case LinkKind::PGN:
            return "LinkPGN " + to_string(link.target) +
                   ", button=" + to_string(RoundedButton(link.button));
        case LinkKind::CN:
            return "LinkCN " + to_string(link.target) +
                   ", button=" + to_string(RoundedButton(link.button));
        case LinkKind::None:
            break;
    }
    return {};
}

std::string RenderNavCommand(const NavCommand& c, bool singleMuxmanProject) {
    if (c.kind == CommandKind::Unknown) {
        // Unknown commands render as nothing, not even their condition.
        return {};
    }
    const std::string condition = ConditionText(c.condition);
    const std::string body = InstructionText(c, singleMuxmanProject);
    switch (c.layout) {
        case CommandLayout::Single:
            return condition + body;
        case CommandLayout::SetThenLink: {
            const std::string link = LinkPartText(c.link);
            if (link.empty()) {
                // Without a link part the command is written as a single one.
                return condition + body;
            }
            if (c.kind == CommandKind::SetSTN && NoStreamSet(c.streams)) {
                // A SetSTN that selects no stream is written as its link alone, and its condition
                // is dropped.
                return link;
            }
            if (c.kind == CommandKind::SetNVTMR) {
                // The link only switches to the combined form; the jump written is the
                // timer's own program chain.
                return "{ " + body + " ; LinkPGCN " + to_string(c.pgc) + " }";
            }
            return "{ " + body + " ; " + link + " }";
        }
        case CommandLayout::SetCompareLink:
            // The condition guards only the link: "{ SetHL_BTNN HL_BTNN=GPRM2 ; if ( GPRM1 == 3 )
            // LinkPGN 2, button=1 }".
            return "{ " + body + " ; " + condition + LinkPartText(c.link) + " }";
        case CommandLayout::CompareSetLink:
            return condition + "{ " + body + " ; " + LinkPartText(c.link) + " }";
        case CommandLayout::CompareSetJump:
            // The link follows the closing brace, after the set it accompanies.
            return condition + "{ " + body + " ; }" + LinkPartText(c.link);
    }
    return {};
}

}  // namespace velundra

/*
 * Decodes one eight-byte navigation command into a NavCommand record. DecodeNavCommand picks the
 * command group from byte 0 and sets the condition with DecodeCondition in the operand layout that
 * group uses. It then hands the bytes to a group decoder, which fills the kind, layout and
 * operands. Set commands that carry a link read it through DecodeLinkPart from bytes 6 and 7. A
 * code that no decoder knows leaves the kind Unknown, and the record is then reset to its
 * defaults.
 */
#include "reader/nav_command.h"

namespace velundra {
namespace {

std::uint8_t Hi(std::uint8_t b) {
    return static_cast<std::uint8_t>(b >> 4);
}
std::uint8_t Lo(std::uint8_t b) {
    return static_cast<std::uint8_t>(b & 0x0F);
}
// Big-endian: Word(0x12, 0x34) is 0x1234.
std::uint16_t Word(std::uint8_t upper, std::uint8_t lower) {
    return static_cast<std::uint16_t>(upper << 8 | lower);
}

CommandOperand Register(std::uint8_t b) {
    return {CommandOperand::Kind::Register, b};
}
CommandOperand Number(std::uint16_t v) {
    return {CommandOperand::Kind::Number, v};
}
CommandOperand GprmField(std::uint16_t v) {
    return {CommandOperand::Kind::GprmField, v};
}

// Link codes 0, 4, 8, 14 and 15 have no name of their own in the link group.
bool LinkGroupCodeHasName(std::uint8_t code) {
    return code != 4 && code != 8 && code != 14 && code != 15;
}

// Halves go to the even neighbour, as the button numbers have always been written.
std::uint16_t DivideRoundHalfEven(std::uint32_t value, std::uint32_t divisor) {
    // Twice the remainder, set against the divisor, tells whether the value lies below, at or
    // above the half. 1536/1024 gives 1 with twiceRest 1024, and the odd quotient rounds to 2.
    // 2560/1024 gives 2 with twiceRest 1024 and stays at 2. 1600/1024 gives 1 with twiceRest 1152,
    // which rounds up to 2.
    std::uint32_t quotient = value / divisor;
    std::uint32_t twiceRest = 2 * (value % divisor);
    if (twiceRest > divisor || (twiceRest == divisor && quotient % 2 == 1)) {
        ++quotient;
    }
    return static_cast<std::uint16_t>(quotient);
}

void DecodeSpecial(CommandBytes b, NavCommand& cmd) {
    // The low half of byte 1 picks the instruction. The high half holds the compare operation that
    // has already been decoded.
    switch (Lo(b[1])) {
        case 0:
            cmd.kind = CommandKind::Nop;
            // A Nop is written bare, even when byte 1 codes a comparison.
            cmd.condition = {};
            return;
        case 1:
            cmd.kind = CommandKind::GoTo;
            cmd.line = b[7];
            return;
        case 2:
            cmd.kind = CommandKind::Break;
            return;
        case 3:
            cmd.kind = CommandKind::SetTmpPML;
            cmd.parental = Lo(b[6]);
            cmd.line = b[7];
            return;
        default:
            cmd.kind = CommandKind::Unknown;
    }
}

void DecodeLinkGroup(CommandBytes b, NavCommand& cmd) {
    cmd.kind = CommandKind::Link;
    switch (Lo(b[1])) {
        case 1:
            // Link subset: the low half of byte 7 is the link code. A rejected code makes the
            // whole command Unknown.
            if (!LinkGroupCodeHasName(Lo(b[7]))) {
                cmd.kind = CommandKind::Unknown;
                return;
            }
            cmd.link = {LinkKind::Subset, b[7], b[6]};
            return;
        case 4:
        case 5:
        case 6:
        case 7:
            // Selectors 4 to 7 are DecodeLinkPart's PGCN, PTTN, PGN and CN forms, so the link
            // group and the set commands share one decoder.
            cmd.link = DecodeLinkPart(Lo(b[1]), b[6], b[7]);
            return;
        default:
            cmd.kind = CommandKind::Unknown;
    }
}

void DecodeJumpSystemSpace(CommandBytes b, NavCommand& cmd) {
    // The high half of byte 5 picks the target. Only the VTS menu form also reads the title set
    // from byte 4, the title from byte 3 and the menu from the low half of byte 5.
    switch (Hi(b[5])) {
        case 0:
            cmd.kind = CommandKind::JumpSS_FP;
            return;
        case 4:
            cmd.kind = CommandKind::JumpSS_TitleMenu;
            return;
        case 8:
            cmd.kind = CommandKind::JumpSS_VtsMenu;
            cmd.titleSet = b[4];
            cmd.title = b[3];
            cmd.menu = Lo(b[5]);
            return;
        case 12:
            cmd.kind = CommandKind::JumpSS_Pgc;
            cmd.pgc = Word(b[2], b[3]);
            return;
        default:
            cmd.kind = CommandKind::Unknown;
    }
}

void DecodeCallSystemSpace(CommandBytes b, NavCommand& cmd) {
    cmd.resumeCell = b[4];
    switch (Hi(b[5])) {
        case 0:
            cmd.kind = CommandKind::CallSS_FP;
            return;
        case 4:
            cmd.kind = CommandKind::CallSS_TitleMenu;
            return;
        case 8:
            cmd.kind = CommandKind::CallSS_Menu;
            cmd.menu = Lo(b[5]);
            return;
        case 12:
            cmd.kind = CommandKind::CallSS_Pgc;
            cmd.pgc = Word(b[2], b[3]);
            return;
        default:
            cmd.kind = CommandKind::Unknown;
    }
}

void DecodeJumpGroup(CommandBytes b, NavCommand& cmd) {
    switch (Lo(b[1])) {
        case 1:
            cmd.kind = CommandKind::Exit;
            return;
        case 2:
            cmd.kind = CommandKind::JumpTT;
            cmd.title = b[5];
            return;
        case 3:
            cmd.kind = CommandKind::JumpVTS_TT;
            cmd.title = b[5];
            return;
        case 5:
            cmd.kind = CommandKind::JumpVTS_PTT;
            // The chapter takes 12 bits: the low half of byte 2 times 256, plus byte 3. Bytes 0x0A
            // and 0x05 give 2565.
            cmd.chapter = static_cast<std::uint16_t>(Lo(b[2]) * 256 + b[3]);
            cmd.title = b[5];
            return;
        case 6:
            DecodeJumpSystemSpace(b, cmd);
            return;
        case 8:
            DecodeCallSystemSpace(b, cmd);
            return;
        default:
            cmd.kind = CommandKind::Unknown;
    }
}

void DecodeSetSystem(CommandBytes b, NavCommand& cmd) {
    // Bit 4 of byte 0 marks immediate operands. DecodeNavCommand admits 0x4n and 0x5n, so 0x5n is
    // the immediate form.
    const bool immediate = (b[0] & 0x10) != 0;
    cmd.layout = CommandLayout::SetThenLink;
    cmd.link = DecodeLinkPart(Lo(b[1]), b[6], b[7]);
    switch (Lo(b[0])) {
        case 1: {
            cmd.kind = CommandKind::SetSTN;
            StreamSelection& s = cmd.streams;
            s.immediate = immediate;
            // Bit 7 of bytes 3, 4 and 5 says whether audio, sub-picture and angle are set at all.
            s.audioSet = (b[3] & 0x80) != 0;
            s.subpictureSet = (b[4] & 0x80) != 0;
            s.angleSet = (b[5] & 0x80) != 0;
            s.audio = Lo(b[3]);
            // An immediate sub-picture keeps seven bits, so the display flag in bit 6 survives. A
            // register number needs only the low half.
            s.subpicture = immediate ? static_cast<std::uint8_t>(b[4] & 0x7F) : Lo(b[4]);
            s.angle = Lo(b[5]);
            return;
        }
        case 2:
            cmd.kind = CommandKind::SetNVTMR;
            cmd.source = immediate ? Number(Word(b[2], b[3])) : Register(b[3]);
            cmd.pgc = Word(b[4], b[5]);
            return;
        case 3:
            cmd.kind = CommandKind::SetGPRMMD;
            cmd.counterMode = (b[5] & 0x80) != 0;
            cmd.destination = Lo(b[5]);
            cmd.source = immediate ? Number(Word(b[2], b[3])) : GprmField(Lo(b[3]));
            return;
        case 4:
            cmd.kind = CommandKind::SetAMXMD;
            // Immediate: one karaoke mixing byte per channel, channel 0 in byte 4.
            cmd.source = immediate ? Number(Word(b[4], b[5])) : GprmField(b[5]);
            return;
        case 6:
            cmd.kind = CommandKind::SetHL_BTNN;
            // The button number sits in the upper six bits of the 16-bit value.
            cmd.source =
                immediate ? Number(DivideRoundHalfEven(Word(b[4], b[5]), 1024)) : Register(b[5]);
            return;
        default:
            cmd.kind = CommandKind::Unknown;
    }
}

void DecodeSetGeneral(CommandBytes b, NavCommand& cmd) {
    const std::uint8_t group = Hi(b[0]);
    // Groups 6 to 0xD come in pairs, and the odd member of each pair is the immediate form.
    const bool immediate = (group & 1) != 0;
    cmd.kind = CommandKind::SetGPRM;
    cmd.setOp = Lo(b[0]);
    switch (group) {
        case 6:
        case 7:
            cmd.layout = CommandLayout::SetThenLink;
            // Groups 6 and 7 return early with the link selector from byte 1. The other groups
            // fall through to the shared tail, which fixes the selector at 1.
            cmd.condition = DecodeCondition(b, 3);
            cmd.destination = b[3];
            cmd.source = immediate ? Number(Word(b[4], b[5])) : Register(b[5]);
            cmd.link = DecodeLinkPart(Lo(b[1]), b[6], b[7]);
            return;
        case 8:
        case 9:
            cmd.layout = CommandLayout::SetCompareLink;
            cmd.condition = DecodeCondition(b, 4);
            cmd.source = immediate ? Number(Word(b[2], b[3])) : Register(b[3]);
            break;
        default:  // 0xA to 0xD
            cmd.layout =
                group <= 0xB ? CommandLayout::CompareSetLink : CommandLayout::CompareSetJump;
            cmd.condition = DecodeCondition(b, 5);
            // The source register is byte 2, while its immediate form spans bytes 2 and 3. That
            // overlap is why version 5 of DecodeCondition checks bit 4 of byte 0.
            cmd.source = immediate ? Number(Word(b[2], b[3])) : Register(b[2]);
            break;
    }
    // In these groups the low half of byte 1 is the destination register, so the link
    // is always a link-subset instruction.
    cmd.destination = Lo(b[1]);
    cmd.link = DecodeLinkPart(1, b[6], b[7]);
}

}  // namespace

CommandCondition DecodeCondition(CommandBytes b, int version) {
    CommandCondition c;
    // Bits 6..4 of byte 1 give the operation, and bit 7 marks an immediate second operand. The
    // versions differ only in which bytes hold the register and that operand.
    c.op = static_cast<std::uint8_t>((b[1] >> 4) & 0x07);
    const bool immediate = (b[1] & 0x80) != 0;
    switch (version) {
        case 1:
            c.reg = b[3];
            c.second = immediate ? Number(Word(b[4], b[5])) : Register(b[5]);
            break;
        case 2:
            c.reg = b[6];
            // Version 2 has no immediate form, so byte 7 is always read as a register.
            c.second = Register(b[7]);
            break;
        case 3:
            c.reg = b[2];
            c.second = immediate ? Number(Word(b[6], b[7])) : Register(b[7]);
            break;
        case 4:
            c.reg = Lo(b[1]);
            c.second = immediate ? Number(Word(b[4], b[5])) : Register(b[5]);
            break;
        case 5:
            // An immediate set source takes bytes 2 and 3, which pushes the comparison
            // to bytes 4 and 5 and leaves it no room for an immediate value.
            if ((b[0] & 0x10) != 0) {
                c.reg = b[4];
                c.second = Register(b[5]);
            } else {
                c.reg = b[3];
                c.second = immediate ? Number(Word(b[4], b[5])) : Register(b[5]);
            }
            break;
        default:
            // A default condition has op 0, so an unknown version reads as unconditional.
            return {};
    }
    return c;
}

CommandLink DecodeLinkPart(std::uint8_t selector, std::uint8_t byte6, std::uint8_t byte7) {
    switch (selector) {
        case 1:
            return {LinkKind::Subset, byte7, byte6};
        case 4:
            // PGCN uses the full 16 bits of bytes 6 and 7 and carries no button.
            return {LinkKind::PGCN, Word(byte6, byte7), 0};
        case 5:
            // PTTN takes ten bits: the low two bits of byte 6 above byte 7, so 0x01 and 0x2C give
            // 300. Byte 6 is also kept whole as the button byte.
            return {LinkKind::PTTN, static_cast<std::uint16_t>((byte6 & 0x03) << 8 | byte7), byte6};
        case 6:
            return {LinkKind::PGN, byte7, byte6};
        case 7:
            return {LinkKind::CN, byte7, byte6};
        default:
            // Any other selector gives LinkKind::None, meaning no link part.
            return {};
    }
}

NavCommand DecodeNavCommand(CommandBytes b) {
    NavCommand cmd;
    const std::uint8_t b0 = b[0];
    // Exact codes 0x00, 0x20 and 0x30 are the special, link and jump groups. 0x41 to 0x46 and 0x51
    // to 0x56 are set-system. High halves 6 to 0xD are set-general, which decodes its own
    // condition.
    if (b0 == 0x00) {
        cmd.condition = DecodeCondition(b, 1);
        DecodeSpecial(b, cmd);
    } else if (b0 == 0x20) {
        cmd.condition = DecodeCondition(b, 1);
        DecodeLinkGroup(b, cmd);
    } else if (b0 == 0x30) {
        cmd.condition = DecodeCondition(b, 2);
        DecodeJumpGroup(b, cmd);
    } else if ((Hi(b0) == 4 || Hi(b0) == 5) && Lo(b0) >= 1 && Lo(b0) <= 6) {
        cmd.condition = DecodeCondition(b, 2);
        DecodeSetSystem(b, cmd);
    } else if (Hi(b0) >= 6 && Hi(b0) <= 0xD) {
        DecodeSetGeneral(b, cmd);
    }
    // Returning a default record keeps fields filled before a decoder failed out of an Unknown
    // result.
    if (cmd.kind == CommandKind::Unknown) {
        return NavCommand{};
    }
    return cmd;
}

}  // namespace velundra

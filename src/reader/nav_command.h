#pragma once

#include <cstdint>
#include <span>

namespace velundra {

// A navigation command taken apart into its fields. All knowledge of where a field sits in
// the eight bytes lives in DecodeNavCommand; the text form is made from this record by
// RenderNavCommand (command_text.h).

// The second operand of a comparison, or the source of a set.
struct CommandOperand {
    enum class Kind : std::uint8_t {
        Register,   // a register byte, written by its register name
        Number,     // an immediate value, written in decimal
        GprmField,  // a general-register field, written "GPRM" and its value as coded
    };
    Kind kind{Kind::Number};
    std::uint16_t value{0};
};

struct CommandCondition {
    std::uint8_t op{0};   // compare operation, bits 6..4 of byte 1; 0 means unconditional
    std::uint8_t reg{0};  // the compared register byte
    CommandOperand second;
};

enum class LinkKind : std::uint8_t { None, Subset, PGCN, PTTN, PGN, CN };

struct CommandLink {
    LinkKind kind{LinkKind::None};
    std::uint16_t target{0};  // Subset: the whole link-code byte; otherwise the number
    std::uint8_t button{0};   // byte 6 as coded: the button number sits in its upper six bits
};

enum class CommandKind : std::uint8_t {
    Unknown,
    Nop,
    GoTo,
    Break,
    SetTmpPML,
    Link,  // the link group: the link says which one
    Exit,
    JumpTT,
    JumpVTS_TT,
    JumpVTS_PTT,
    JumpSS_FP,
    JumpSS_TitleMenu,
    JumpSS_VtsMenu,
    JumpSS_Pgc,
    CallSS_FP,
    CallSS_TitleMenu,
    CallSS_Menu,
    CallSS_Pgc,
    SetSTN,
    SetNVTMR,
    SetGPRMMD,
    SetAMXMD,
    SetHL_BTNN,
    SetGPRM,  // a set of a general register, with an operation
};

// How the condition, the instruction and the link part are put together in the text.
enum class CommandLayout : std::uint8_t {
    Single,          // condition, then the instruction
    SetThenLink,     // set system or general register: plain, or "{ set ; link }"
    SetCompareLink,  // "{ set ; condition link }"
    CompareSetLink,  // "condition{ set ; link }"
    CompareSetJump,  // "condition{ set ; }link"
};

struct StreamSelection {
    bool immediate{false};
    bool audioSet{false};
    bool subpictureSet{false};
    bool angleSet{false};
    std::uint8_t audio{0};       // register number, or stream number from 0
    std::uint8_t subpicture{0};  // register number, or display flag (bit 6) and stream
    std::uint8_t angle{0};       // register number, or angle as coded
};

struct NavCommand {
    CommandKind kind{CommandKind::Unknown};
    CommandLayout layout{CommandLayout::Single};
    CommandCondition condition;
    CommandLink link;  // the link group's link, or the link part of a set

    std::uint8_t line{0};          // GoTo, SetTmpPML
    std::uint8_t parental{0};      // SetTmpPML
    std::uint16_t title{0};        // JumpTT, JumpVTS_TT, JumpVTS_PTT, JumpSS_VtsMenu
    std::uint16_t chapter{0};      // JumpVTS_PTT
    std::uint8_t titleSet{0};      // JumpSS_VtsMenu
    std::uint8_t menu{0};          // JumpSS_VtsMenu, CallSS_Menu
    std::uint8_t resumeCell{0};    // CallSS_*
    std::uint16_t pgc{0};          // JumpSS_Pgc, CallSS_Pgc, SetNVTMR
    std::uint8_t setOp{0};         // SetGPRM
    std::uint16_t destination{0};  // SetGPRM, SetGPRMMD: general register number
    bool counterMode{false};       // SetGPRMMD
    CommandOperand source;         // SetNVTMR, SetGPRMMD, SetAMXMD, SetHL_BTNN, SetGPRM
    StreamSelection streams;       // SetSTN
};

using CommandBytes = std::span<const std::uint8_t, 8>;

NavCommand DecodeNavCommand(CommandBytes bytes);

// The condition in one of the five operand layouts of the command set (version 1 to 5);
// any other version gives an unconditional command.
CommandCondition DecodeCondition(CommandBytes bytes, int version);

// The link part of a set command: the selector chooses the link form, bytes 6 and 7 hold
// its operands.
CommandLink DecodeLinkPart(std::uint8_t selector, std::uint8_t byte6, std::uint8_t byte7);

}  // namespace velundra

/*
 * Turns navigation commands given as hexadecimal text into command text, and command bytes back
 * into hexadecimal text. Each public operation parses its text arguments here and hands the bytes
 * or fields to the decoder and the renderers of command_text.h. Each runs inside OnErrorEnd with a
 * Proc that names the module and the procedure. A bad argument is raised as a VError of type
 * mismatch or subscript out of range within that call.
 */
#include "reader/commands.h"

#include <charconv>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "reader/command_text.h"
#include "reader/nav_command.h"

namespace velundra {
namespace {

constexpr long kErrSubscript = 9;

// One byte from one or two hexadecimal digits.
std::uint8_t ParseHexByte(std::string_view text) {
    // Digits add up high first: "1F" gives 1*16+15 = 31, and "7" gives 7. A non-hex digit sets -1
    // and stops the loop. The empty text and texts of three or more digits are rejected after the
    // loop, so "G1", "" and "100" all raise a type mismatch.
    int value = 0;
    for (char c : text) {
        const int digit = platform::HexDigitValue(c);
        if (digit < 0) {
            value = -1;
            break;
        }
        value = value * 16 + digit;
    }
    if (text.empty() || text.size() > 2 || value < 0) {
        throw VError(kErrTypeMismatch,
                     "Type mismatch: \"" + std::string(text) + "\" is no hexadecimal byte");
    }
    return static_cast<std::uint8_t>(value);
}

std::array<std::uint8_t, 8> ParseCommandBytes(std::span<const std::string> hex) {
    // Only the first eight texts are parsed and any after them are ignored. Fewer than eight raise
    // before any digit is read.
    if (hex.size() < 8) {
        throw VError(kErrSubscript, "Subscript out of range: a command has eight bytes, got " +
                                        std::to_string(hex.size()));
    }
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = ParseHexByte(hex[k]);
    }
    return bytes;
}

unsigned ParseMenuNumber(std::string_view text) {
    unsigned value = 0;
    // from_chars must use up the whole text: "12" gives 12, while "12a", "-1" and the empty text
    // are rejected.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw VError(kErrTypeMismatch,
                     "Type mismatch: \"" + std::string(text) + "\" is no menu number");
    }
    return value;
}

}  // namespace

std::array<std::string, 8> HexTexts(std::span<const std::uint8_t, 8> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::string, 8> texts;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // High nibble then low nibble, in upper case: 0x3A becomes "3A" and 0x05 becomes "05".
        texts[k] = {kDigits[bytes[k] >> 4], kDigits[bytes[k] & 0x0F]};
    }
    return texts;
}

std::string Hex2Command(std::span<const std::string> hex) {
    return OnErrorEnd(Proc{"Commands", "Hex2Command"}, [&] {
        const std::array<std::uint8_t, 8> bytes = ParseCommandBytes(hex);
        const Settings_Properties& options = Options();
        // Both options are read on every call, so a change to the options record takes effect from
        // the next command.
        const bool singleMuxmanProject = options.Muxman == 1 && options.SingleMXP == 1;
        return RenderNavCommand(DecodeNavCommand(bytes), singleMuxmanProject);
    });
}

std::string Compare_Codes(std::span<const std::string> hex, std::int16_t version) {
    return OnErrorEnd(Proc{"Commands", "Compare_Codes"}, [&] {
        const std::array<std::uint8_t, 8> bytes = ParseCommandBytes(hex);
        return ConditionText(DecodeCondition(bytes, version));
    });
}

std::string Compare_Registers(std::string_view hex) {
    return OnErrorEnd(Proc{"Commands", "Compare_Registers"},
                      [&] { return RegisterName(ParseHexByte(hex)); });
}

std::string Math_Function(std::string_view byte1) {
    return OnErrorEnd(Proc{"Commands", "Math_Function"}, [&] {
        // The compare operator sits in bits 4 to 6 of byte 1: "B5" gives 0xB5 >> 4 = 0xB, and
        // masking with 7 gives 3.
        return CompareOperatorText(static_cast<std::uint8_t>(ParseHexByte(byte1) >> 4 & 0x07));
    });
}

std::string Compare_Set_Type(std::string_view byte0) {
    return OnErrorEnd(Proc{"Commands", "Compare_Set_Type"}, [&] {
        // Only the low nibble of byte 0 selects the set operation: "4C" gives 12.
        return SetOperationText(static_cast<std::uint8_t>(ParseHexByte(byte0) & 0x0F));
    });
}

std::string Compare_Link_Command(std::string_view selector, std::string_view byte7,
                                 std::string_view byte6) {
    return OnErrorEnd(Proc{"Commands", "Compare_Link_Command"}, [&] {
        // byte6 goes to DecodeLinkPart before byte7, the reverse of this function's parameter
        // order.
        return LinkPartText(
            DecodeLinkPart(ParseHexByte(selector), ParseHexByte(byte6), ParseHexByte(byte7)));
    });
}

std::string Compare_Menu_Type(std::string_view menu) {
    return OnErrorEnd(Proc{"Commands", "Compare_Menu_Type"},
                      [&] { return MenuName(ParseMenuNumber(menu)); });
}

std::string SpecialCompare_Menu_Type(std::string_view menu) {
    return OnErrorEnd(Proc{"Commands", "SpecialCompare_Menu_Type"},
                      [&] { return SpecialMenuName(ParseMenuNumber(menu)); });
}

std::string GetKaraoke(std::string_view byte, std::int16_t channel) {
    return OnErrorEnd(Proc{"Commands", "GetKaraoke"},
                      [&] { return KaraokeText(ParseHexByte(byte), channel); });
}

}  // namespace velundra

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velundra {

// Navigation commands as the reader hands them on: each byte as two upper-case
// hexadecimal digits, and the command as one line of command text (command_text.h).

// The eight bytes of a command as the hexadecimal texts the decoder takes.
std::array<std::string, 8> HexTexts(std::span<const std::uint8_t, 8> bytes);

// The command text of a command given as eight hexadecimal texts; the empty text for a
// command the decoder does not know. Reads Muxman and SingleMXP of the options record.
std::string Hex2Command(std::span<const std::string> hex);

// The field operations of the decoder, on hexadecimal (or, for the menus, decimal) texts.
std::string Compare_Codes(std::span<const std::string> hex, std::int16_t version);
std::string Compare_Registers(std::string_view hex);
std::string Math_Function(std::string_view byte1);
std::string Compare_Set_Type(std::string_view byte0);
std::string Compare_Link_Command(std::string_view selector, std::string_view byte7,
                                 std::string_view byte6);
std::string Compare_Menu_Type(std::string_view menu);
std::string SpecialCompare_Menu_Type(std::string_view menu);
std::string GetKaraoke(std::string_view byte, std::int16_t channel);

}  // namespace velundra

#pragma once

#include <cstdint>
#include <span>

namespace velundra {

// The position (from 1) in PaletteList of the palette whose 16 colours have the Y, Cr and
// Cb of the 64 bytes of a PGC's colour table read from PGC byte 0xA5 (Y, Cr, Cb and an
// unused byte per colour). A palette met for the first time is appended.
std::int16_t NewCheckPalette(std::span<const std::uint8_t> colours);

}  // namespace velundra

/*
 * Keeps PaletteList free of duplicate palettes. NewCheckPalette compares a 64-byte colour table
 * with each known palette through SameColours and returns the first match's position. When none
 * matches, it appends a palette built from the table and returns the new position.
 */
#include "reader/palette_list.h"

#include <limits>
#include <string>

#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::size_t kColours = 16;
constexpr std::size_t kBytesPerColour = 4;

bool SameColours(Palette& palette, std::span<const std::uint8_t> colours) {
    // A palette of any other size never matches.
    if (palette.Count() != static_cast<std::int64_t>(kColours)) {
        return false;
    }
    std::size_t at = 0;
    for (const Palette_Properties& c : palette) {
        // Only Y, Cr and Cb are compared. The fourth byte of each colour is passed over by
        // stepping four.
        if (c.Y != colours[at] || c.Cr != colours[at + 1] || c.Cb != colours[at + 2]) {
            return false;
        }
        at += kBytesPerColour;
    }
    return true;
}

}  // namespace

std::int16_t NewCheckPalette(std::span<const std::uint8_t> colours) {
    return OnErrorEnd(Proc{"NewCells", "NewCheckPalette"}, [&] {
        if (colours.size() < kColours * kBytesPerColour) {
            throw VError(kErrOutsideData, "Subscript out of range: a colour table of " +
                                              std::to_string(colours.size()) + " bytes");
        }
        Palette_Number& list = PaletteList();
        std::int16_t position = 0;
        for (PALETTE_NUMBER_Properties& known : list) {
            ++position;
            if (SameColours(known.Palette(), colours)) {
                return position;
            }
        }
        // Positions are returned as int16, so a list that already holds 32767 palettes cannot take
        // another.
        if (list.Count() >= std::numeric_limits<std::int16_t>::max()) {
            throw VError(kErrOverflow, "Overflow: more than 32767 distinct palettes");
        }
        Palette& added = list.Add()->Palette();
        for (std::size_t at = 0; at < kColours * kBytesPerColour; at += kBytesPerColour) {
            // The table's Y, Cr and Cb go to the first, fourth and fifth arguments of Add, with
            // zeros in the second and third.
            added.Add(colours[at], 0, 0, colours[at + 1], colours[at + 2]);
        }
        return static_cast<std::int16_t>(list.Count());
    });
}

}  // namespace velundra

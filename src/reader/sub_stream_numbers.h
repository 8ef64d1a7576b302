#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "reader/menu_attributes.h"

namespace velundra {

// The sub-picture stream numbers (decimal texts) of a PGC's first sub-picture stream for
// the 4:3, wide, letterbox and pan-scan display modes, in that order.
using SubStreamNumbers = std::array<std::string, 4>;

// Keeps in the title set at position the highest stream number used for each display mode
// that its menu video allows (Normal, Wide, Letter, Pan).
void GetSubStream(const SubStreamNumbers& numbers, std::int16_t position,
                  const VideoAttributeList& video);

}  // namespace velundra

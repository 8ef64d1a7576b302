#pragma once

// The preview's table of drawn menu buttons and their edited states. Edits stay here until
// the window closes; then they go into the model's buttons, where the authoring writers
// read them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velundra {
struct BMP_Properties;
}

namespace velundra::ui {

// Overlay colours as 0xRRGGBB. The hit test reads them back from the overlay's pixels, so
// they are exact; blue is the key cut out of the overlay and no drawn element uses it.
inline constexpr std::uint32_t kNormalButtonColour = 0xFF0000;
inline constexpr std::uint32_t kAutoButtonColour = 0xFF00FF;
inline constexpr std::uint32_t kRemovedButtonColour = 0x00FF00;
inline constexpr std::uint32_t kUpLinkColour = 0x808080;
inline constexpr std::uint32_t kDownLinkColour = 0xFFFF00;
inline constexpr std::uint32_t kLeftLinkColour = 0x00FFFF;
inline constexpr std::uint32_t kRightLinkColour = 0xC000C0;
inline constexpr std::uint32_t kOverlayKeyColour = 0x0000FF;

// One drawn button of one sub-picture.
struct ButtonState {
    std::int16_t VtsIndex{0};
    std::int16_t VobIndex{0};
    std::int16_t CellIndex{0};
    std::int16_t BmpIndex{0};
    std::int16_t StreamIndex{0};
    std::int16_t WinX1{0};
    std::int16_t WinX2{0};
    std::int16_t WinY1{0};
    std::int16_t WinY2{0};
    std::int16_t MarkX{0};
    std::int16_t MarkY{0};
    bool IsAuto{false};
    bool IsRemoved{false};
    // Position in its highlight's BUTTON_DETAILS, from 1.
    std::int16_t ButtonNo{0};
    std::uint32_t DrawColour{0};
    // The highlight area in source pixels.
    std::int16_t SrcX1{0};
    std::int16_t SrcX2{0};
    std::int16_t SrcY1{0};
    std::int16_t SrcY2{0};
    // Restored away: no lookup, hit test or write-back counts it any more.
    bool IsDiscarded{false};
    std::string CommandText;
    // The model's auto action when the record was built.
    bool WasAuto{false};
};

// Index 0 is an all-zero placeholder that matches no sub-picture; records are only appended,
// each sub-picture's together in button order.
using ButtonStates = std::vector<ButtonState>;

ButtonStates NewButtonStates();

// The model's sub-picture at these positions (from 1), or nullptr when one is missing.
BMP_Properties* FindSubPicture(std::int16_t vts, std::int16_t vob, std::int16_t stream,
                               std::int16_t cell, std::int32_t bmp);

// The first live record of the sub-picture, if any.
std::optional<std::size_t> FindButtonRecords(const ButtonStates& states, std::int16_t vts,
                                             std::int16_t vob, std::int16_t cell,
                                             std::int16_t stream, std::int32_t bmp);

// Writes each live record's states into its model button (Auto_Action, Dummy); a later
// record of the same button wins, and one that names no model button changes nothing.
void ApplyButtonStates(const ButtonStates& states);

}  // namespace velundra::ui

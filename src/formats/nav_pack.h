#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velundra::navpack {

// The navigation pack that opens every VOBU: its presentation control information (PCI)
// and data search information (DSI), as far as the sub-picture scan, the highlight reader
// and the splice of the second authoring tool's output touch them. Offsets count from the
// pack's first byte (pack header included); numbers are big-endian and unsigned. Reads
// and writes outside the pack throw VError (core/byte_reader.h).

inline constexpr std::size_t kPackSize = 2048;

inline constexpr std::size_t kPciStartCode = 0x026;      // 00 00 01 BF
inline constexpr std::size_t kPciLbn = 0x02D;            // NV_PCK_LBN in the PCI
inline constexpr std::size_t kUopControl = 0x035;        // VOBU_UOP_CTL
inline constexpr std::size_t kVobuStartPtm = 0x039;      // VOBU_S_PTM, 90 kHz
inline constexpr std::size_t kVobuEndPtm = 0x03D;        // VOBU_E_PTM, 90 kHz
inline constexpr std::size_t kHighlightStatus = 0x08E;   // HLI_SS, low byte
inline constexpr std::size_t kButtonMode = 0x09B;        // BTN_MD, two bytes
inline constexpr std::size_t kButtonOffset = 0x09D;      // BTN_OFN
inline constexpr std::size_t kButtonCount = 0x09E;       // BTN_Ns
inline constexpr std::size_t kNumericalButtons = 0x09F;  // NSL_BTN_Ns
inline constexpr std::size_t kForcedSelect = 0x0A1;      // FOSL_BTNN
inline constexpr std::size_t kForcedAction = 0x0A2;      // FOAC_BTNN
inline constexpr std::size_t kColourTable = 0x0A3;       // BTN_COLIT: 3 groups of 8 bytes
inline constexpr std::size_t kButtonTable = 0x0BB;       // BTNI: 36 entries of 18 bytes
inline constexpr std::size_t kDsiLbn = 0x40B;            // NV_PCK_LBN in the DSI
inline constexpr std::size_t kVobId = 0x41F;             // VOBU_VOB_IDN, two bytes
inline constexpr std::size_t kCellId = 0x422;            // VOBU_C_IDN

inline constexpr std::size_t kColourGroupSize = 8;
inline constexpr std::size_t kButtonEntrySize = 18;
inline constexpr int kButtonEntries = 36;
inline constexpr std::size_t kCommandInEntry = 10;  // BTN_CMD, 8 bytes
inline constexpr std::size_t kCommandSize = 8;

using Pack = std::span<const std::uint8_t>;
using WritablePack = std::span<std::uint8_t>;

// The navigation-pack test: the four bytes at 0x26 are 00 00 01 BF. Nothing else is looked
// at; a pack too short to hold them is none.
bool IsNavPack(Pack pack);

std::uint16_t VobId(Pack pack);
std::uint8_t CellId(Pack pack);
std::uint32_t NavPackLbn(Pack pack);  // the PCI's copy
std::uint32_t UopControl(Pack pack);  // bit n set: user operation n prohibited
std::uint32_t VobuStartPtm(Pack pack);
std::uint32_t VobuEndPtm(Pack pack);
// 0 no highlight information, 1 new, 2 and 3 an earlier VOBU's goes on.
int HighlightStatus(Pack pack);

// BTN_MD: the number of button groups (bits 5-4 of the first byte) and the display type of
// each group (bit 0 wide, bit 1 letterbox, bit 2 pan-scan; 0 the normal 4:3 display),
// all three as the pack holds them whatever the count.
struct ButtonMode {
    int groups{0};
    std::array<int, 3> displayTypes{};
};
ButtonMode ReadButtonMode(Pack pack);

int ButtonOffsetNumber(Pack pack);
int ButtonCount(Pack pack);
int NumericalButtonCount(Pack pack);
int ForcedSelectedButton(Pack pack);   // 0 none
int ForcedActivatedButton(Pack pack);  // 0 none

// Colour group g (1 to 3): eight nibbles each for selection and action, high nibble first:
// E2, E1, P and Bg colours (palette indexes), then E2, E1, P and Bg contrasts.
struct ColourGroup {
    std::array<int, 8> selection{};
    std::array<int, 8> action{};
};
ColourGroup ReadColourGroup(Pack pack, int group);

// One entry of the button table (e from 0 to 35). Coordinates are 10-bit pixel positions.
struct ButtonEntry {
    int colourGroup{0};  // BTN_COLN, 0 to 3
    int startX{0}, endX{0};
    int autoActionMode{0};  // 1 auto action; 2 and 3 reserved
    int startY{0}, endY{0};
    int up{0}, down{0}, left{0}, right{0};
    std::array<std::uint8_t, kCommandSize> command{};
};
ButtonEntry ReadButtonEntry(Pack pack, int entry);

// The entry of button b (from 0) of group g (1 to 3) when the table is shared by `groups`
// groups: one group has all 36 entries, two have 18 each, three 12 each (a count of 0 is
// taken as one group). Its command lies at ButtonCommandOffset.
int ButtonEntryIndex(int groups, int group, int button);
std::size_t ButtonEntryOffset(int entry);
std::size_t ButtonCommandOffset(int groups, int group, int button);

// The splice's writes: the pack's logical block number into both the PCI and the DSI, the
// VOB id, and a button's command.
void SetNavPackLbn(WritablePack pack, std::uint32_t lbn);
void SetVobId(WritablePack pack, std::uint16_t vobId);
void SetButtonCommand(WritablePack pack, int groups, int group, int button,
                      const std::array<std::uint8_t, kCommandSize>& command);

}  // namespace velundra::navpack

/*
 * Reads and writes fields of a navigation pack at the fixed offsets declared in nav_pack.h. Reads
 * go through the range-checked helpers of core/byte_reader.h, and writes test their range with
 * CheckRange before changing any byte. A button is found by passing its group and number through
 * ButtonEntryIndex, then ButtonEntryOffset, then the command's place in the entry.
 * SetButtonCommand therefore writes exactly the bytes that ReadButtonEntry returns as that entry's
 * command.
 */
#include "formats/nav_pack.h"

#include <string>

#include "core/byte_reader.h"
#include "platform/tracer.h"

namespace velundra::navpack {
namespace {

// The private stream 2 start code, which opens the PCI packet at kPciStartCode.
constexpr std::uint8_t kPrivateStream2[] = {0x00, 0x00, 0x01, 0xBF};

void WriteU32BE(WritablePack pack, std::size_t offset, std::uint32_t value) {
    // The whole four-byte range is tested before the first write, so a span too short to hold it
    // is left unchanged. Bytes are stored most significant first: 0x12345678 becomes 12 34 56 78.
    CheckRange(pack, static_cast<std::int64_t>(offset), 4);
    for (int k = 0; k < 4; ++k) {
        pack[offset + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(value >> (24 - 8 * k));
    }
}

int Nibble(std::uint8_t byte, bool high) {
    // For 0xA7 the high nibble is 10 and the low nibble is 7.
    return high ? byte >> 4 : byte & 0x0F;
}

// Eight nibbles of four bytes, high nibble first.
std::array<int, 8> Nibbles(Pack pack, std::size_t offset) {
    const Pack bytes = ReadSpan(pack, static_cast<std::int64_t>(offset), 4);
    std::array<int, 8> out{};
    // k / 2 picks the byte, and an even k takes its high nibble, so the bytes AB CD give A, B, C,
    // D.
    for (std::size_t k = 0; k < 8; ++k) {
        out[k] = Nibble(bytes[k / 2], k % 2 == 0);
    }
    return out;
}

}  // namespace

bool IsNavPack(Pack pack) {
    // The pack needs at least 0x26 + 4 = 42 bytes to hold the start code.
    if (pack.size() < kPciStartCode + 4) {
        return false;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        if (pack[kPciStartCode + k] != kPrivateStream2[k]) {
            return false;
        }
    }
    return true;
}

std::uint16_t VobId(Pack pack) {
    return ReadU16BE(pack, kVobId);
}
std::uint8_t CellId(Pack pack) {
    return ReadU8(pack, kCellId);
}
std::uint32_t NavPackLbn(Pack pack) {
    return ReadU32BE(pack, kPciLbn);
}
std::uint32_t UopControl(Pack pack) {
    return ReadU32BE(pack, kUopControl);
}
std::uint32_t VobuStartPtm(Pack pack) {
    return ReadU32BE(pack, kVobuStartPtm);
}
std::uint32_t VobuEndPtm(Pack pack) {
    return ReadU32BE(pack, kVobuEndPtm);
}
int HighlightStatus(Pack pack) {
    // Only the two low bits of the byte carry the status; the other bits are masked off.
    return ReadU8(pack, kHighlightStatus) & 0x03;
}

ButtonMode ReadButtonMode(Pack pack) {
    const std::uint8_t first = ReadU8(pack, kButtonMode);
    const std::uint8_t second = ReadU8(pack, kButtonMode + 1);
    ButtonMode mode;
    // Example: a first byte of 0x21 gives two groups, and group 1 gets display type 1. The second
    // byte carries group 2's type in bits 6-4 and group 3's in bits 2-0.
    mode.groups = (first >> 4) & 0x03;
    mode.displayTypes = {first & 0x07, (second >> 4) & 0x07, second & 0x07};
    return mode;
}

int ButtonOffsetNumber(Pack pack) {
    return ReadU8(pack, kButtonOffset);
}
int ButtonCount(Pack pack) {
    return ReadU8(pack, kButtonCount);
}
int NumericalButtonCount(Pack pack) {
    return ReadU8(pack, kNumericalButtons);
}
int ForcedSelectedButton(Pack pack) {
    return ReadU8(pack, kForcedSelect);
}
int ForcedActivatedButton(Pack pack) {
    return ReadU8(pack, kForcedAction);
}

ColourGroup ReadColourGroup(Pack pack, int group) {
    // Groups are numbered from 1. Group 2 starts at 0xA3 + 8 = 0xAB, with its selection nibbles
    // there and its action nibbles at 0xAF.
    if (group < 1 || group > 3) {
        throw VError(kErrOutsideData,
                     "Subscript out of range: colour group " + std::to_string(group));
    }
    const std::size_t at = kColourTable + kColourGroupSize * static_cast<std::size_t>(group - 1);
    return ColourGroup{Nibbles(pack, at), Nibbles(pack, at + 4)};
}

std::size_t ButtonEntryOffset(int entry) {
    if (entry < 0 || entry >= kButtonEntries) {
        throw VError(kErrOutsideData,
                     "Subscript out of range: button entry " + std::to_string(entry));
    }
    // The last entry, 35, starts at 0xBB + 630 = 0x331 and ends before 0x343.
    return kButtonTable + kButtonEntrySize * static_cast<std::size_t>(entry);
}

ButtonEntry ReadButtonEntry(Pack pack, int entry) {
    const Pack b = ReadSpan(pack, static_cast<std::int64_t>(ButtonEntryOffset(entry)),
                            static_cast<std::int64_t>(kButtonEntrySize));
    ButtonEntry e;
    // Bits 3-2 of b[1] and of b[4] fall between the start and end coordinates and are not read.
    // Example: b[0] 0x45, b[1] 0x61, b[2] 0x20 give colour group 1, startX (5 << 4) | 6 = 86 and
    // endX (1 << 8) | 0x20 = 288.
    e.colourGroup = b[0] >> 6;
    e.startX = ((b[0] & 0x3F) << 4) | (b[1] >> 4);
    e.endX = ((b[1] & 0x03) << 8) | b[2];
    e.autoActionMode = b[3] >> 6;
    e.startY = ((b[3] & 0x3F) << 4) | (b[4] >> 4);
    e.endY = ((b[4] & 0x03) << 8) | b[5];
    // A neighbour byte can be read two ways: the whole byte as the button number, or bits
    // 5-0 with two reserved bits above them. The two agree on every disc that leaves the
    // reserved bits 0; on one that sets them the whole byte would name a neighbour of 64 or
    // more, a button no menu has. The six bits are kept, as the pack's layout defines the
    // field and as libdvdread reads it.
    e.up = b[6] & 0x3F;
    e.down = b[7] & 0x3F;
    e.left = b[8] & 0x3F;
    e.right = b[9] & 0x3F;
    // The command occupies bytes 10 to 17 of the 18-byte entry.
    for (std::size_t k = 0; k < kCommandSize; ++k) {
        e.command[k] = b[kCommandInEntry + k];
    }
    return e;
}

int ButtonEntryIndex(int groups, int group, int button) {
    // Example: with three groups each has 12 entries, so button 5 of group 2 is entry 12 + 5 = 17.
    const int count = groups < 1 ? 1 : groups;
    const int share = kButtonEntries / count;
    if (group < 1 || group > count || button < 0 || button >= share) {
        throw VError(kErrOutsideData, "Subscript out of range: button " + std::to_string(button) +
                                          " of group " + std::to_string(group) + " of " +
                                          std::to_string(count));
    }
    return share * (group - 1) + button;
}

std::size_t ButtonCommandOffset(int groups, int group, int button) {
    // ButtonEntryOffset tests the range again, although any index from ButtonEntryIndex already
    // lies within 0 to 35.
    return ButtonEntryOffset(ButtonEntryIndex(groups, group, button)) + kCommandInEntry;
}

void SetNavPackLbn(WritablePack pack, std::uint32_t lbn) {
    // Both copies are written, so the PCI and the DSI name the same block.
    WriteU32BE(pack, kPciLbn, lbn);
    WriteU32BE(pack, kDsiLbn, lbn);
}

void SetVobId(WritablePack pack, std::uint16_t vobId) {
    CheckRange(pack, kVobId, 2);
    pack[kVobId] = static_cast<std::uint8_t>(vobId >> 8);
    pack[kVobId + 1] = static_cast<std::uint8_t>(vobId & 0xFF);
}

void SetButtonCommand(WritablePack pack, int groups, int group, int button,
                      const std::array<std::uint8_t, kCommandSize>& command) {
    const std::size_t at = ButtonCommandOffset(groups, group, button);
    // The eight bytes are tested together before any is written, so a short pack is never half
    // changed.
    CheckRange(pack, static_cast<std::int64_t>(at), kCommandSize);
    for (std::size_t k = 0; k < kCommandSize; ++k) {
        pack[at + k] = command[k];
    }
}

}  // namespace velundra::navpack

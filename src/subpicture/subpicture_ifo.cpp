/*
 * Builds the bytes of a title-set IFO whose program-chain table presents groups of cells as title
 * program chains. SubpictureChains first splits the rows into chains made of whole VOBs.
 * SubpictureIfoImage sizes a zeroed image from the chain count and writes the header fields. It
 * then writes, for each chain, a search pointer and the chain itself, reading the rows through one
 * cursor shared by all chains. Every multi-byte field goes through Put16 and Put32, which write
 * big-endian.
 */
#include "subpicture/subpicture_ifo.h"

#include <cstring>

#include "core/timecode.h"
#include "formats/nav_pack.h"

namespace velundra {
namespace {

constexpr std::size_t kSector = navpack::kPackSize;
constexpr std::size_t kTable = 0x0800;  // the program-chain table: sector 1
constexpr std::size_t kSearchPointer = 8;
constexpr std::size_t kPlaybackEntry = 24;
constexpr std::size_t kPositionEntry = 4;
constexpr std::size_t kProgramMap = 0xEC;
constexpr std::size_t kPlaybackTable = 0xED;
constexpr std::uint8_t kPal43 = 0x53;    // MPEG-2, PAL, 4:3, automatic pan-scan and letterbox
constexpr std::uint8_t kNtsc169 = 0x4F;  // MPEG-2, NTSC, 16:9, the same bits

// Writes the low 16 bits of value, high byte first; any higher bits are dropped, so 0x12345 is
// written as 23 45.
void Put16(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
    image[at] = static_cast<std::uint8_t>(value >> 8);
    image[at + 1] = static_cast<std::uint8_t>(value);
}

// Writes 32 bits big-endian as two 16-bit halves: a value of 1 becomes 00 00 00 01.
void Put32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
    Put16(image, at, value >> 16);
    Put16(image, at + 2, value & 0xFFFF);
}

}  // namespace

std::vector<int> SubpictureChains(const std::vector<SubpictureCellRow>& rows) {
    std::vector<int> chains{0};
    std::size_t r = 0;
    while (r < rows.size()) {
        // One VOB's cells, which are never split.
        std::size_t end = r;
        while (end < rows.size() && rows[end].vob == rows[r].vob) {
            ++end;
        }
        const int cells = static_cast<int>(end - r);
        // A VOB whose cells would push the current chain past kMaxChainCells opens a new chain.
        // VOBs of 200 and 100 cells give {200, 100}, two of 100 cells give {200}, and no rows at
        // all give {0}.
        if (chains.back() + cells > kMaxChainCells) {
            chains.push_back(0);
        }
        chains.back() += cells;
        r = end;
    }
    return chains;
}

std::vector<std::uint8_t> SubpictureIfoImage(const std::vector<SubpictureCellRow>& rows,
                                             std::int16_t frameRate) {
    const std::vector<int> chains = SubpictureChains(rows);
    const std::size_t n = chains.size();
    // Each chain is allotted kChainAllotment bytes plus its 8-byte search pointer, and the table
    // has an 8-byte header. The file gets one header sector plus the table's size rounded up to
    // whole sectors.
    const std::size_t tableSize = (kChainAllotment + kSearchPointer) * n + 8;
    const std::size_t tableSectors = (tableSize + kSector - 1) / kSector;
    std::size_t fileSize = (tableSectors + 1) * kSector;
    // The last chain of 255 cells ends 5 bytes past its allotment, which at 109 chains lies
    // past the sectors the table is given: the file then gets one sector more.
    const std::size_t lastChainEnd =
        kTable + kSearchPointer * n + 12 + kChainAllotment * (n - 1) + kPlaybackTable +
        (kPlaybackEntry + kPositionEntry) * static_cast<std::size_t>(chains.back());
    if (lastChainEnd > fileSize) {
        fileSize = (lastChainEnd + kSector - 1) / kSector * kSector;
    }
    std::vector<std::uint8_t> image(fileSize, 0);

    std::memcpy(image.data(), "DVDVIDEO-VTS", 12);
    Put32(image, 0x00CC, 1);
    Put16(image, kTable, static_cast<std::uint32_t>(n));
    Put32(image, kTable + 4, static_cast<std::uint32_t>(kChainAllotment * n));

    std::size_t row = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Chain offsets count from the table's start, past its 8-byte header, the n search
        // pointers and 4 more bytes. With n = 2 the chains begin at 28 and at 28 + 7376 = 7404.
        const std::uint32_t offset =
            static_cast<std::uint32_t>(kSearchPointer * n + 12 + kChainAllotment * k);
        const std::size_t pointer = kTable + kSearchPointer + kSearchPointer * k;
        // The entry byte holds the title number in 7 bits: past 127 chains it wraps.
        image[pointer] = static_cast<std::uint8_t>(0x81 + k);
        Put32(image, pointer + 4, offset);

        const std::size_t chain = kTable + offset;
        const auto cells = static_cast<std::size_t>(chains[k]);
        // Byte 2 gives the chain one program; byte 3 holds its cell count.
        image[chain + 0x02] = 1;
        image[chain + 0x03] = static_cast<std::uint8_t>(cells);
        // These are the offsets, counted from the chain's start, of the program map, the playback
        // table and the position table. The position table follows the playback entries, so 3
        // cells put it at 0xED + 72 = 0x135.
        Put16(image, chain + 0xE6, kProgramMap);
        Put16(image, chain + 0xE8, kPlaybackTable);
        Put16(image, chain + 0xEA,
              static_cast<std::uint32_t>(kPlaybackTable + kPlaybackEntry * cells));
        // The program map's only entry: the program begins at cell 1.
        image[chain + kProgramMap] = 1;
        std::int64_t frames = 0;
        // row is not reset for each chain. The chain counts sum to rows.size(), so each chain
        // reads the next rows in table order.
        for (std::size_t i = 0; i < cells; ++i, ++row) {
            const SubpictureCellRow& cell = rows[row];
            const std::size_t playback = chain + kPlaybackTable + kPlaybackEntry * i;
            image[playback] = static_cast<std::uint8_t>(cell.angle);
            Put32(image, playback + 4, static_cast<std::uint32_t>(cell.playbackTime));
            Put32(image, playback + 8, static_cast<std::uint32_t>(cell.startSector));
            Put32(image, playback + 20, static_cast<std::uint32_t>(cell.endSector));
            const std::size_t position =
                chain + kPlaybackTable + kPlaybackEntry * cells + kPositionEntry * i;
            Put16(image, position, static_cast<std::uint16_t>(cell.vob));
            image[position + 3] = static_cast<std::uint8_t>(cell.cell);
            frames += cell.frames;
        }
        // The chain's playing time, stored at byte 4, is converted from the frames summed over its
        // cells.
        Put32(image, chain + 0x04,
              static_cast<std::uint32_t>(
                  Frames_To_DVD_TimeCode(static_cast<std::int32_t>(frames), 0)));
    }
    // Any frame rate other than 25 is written as NTSC 16:9.
    image[0x0200] = frameRate == 25 ? kPal43 : kNtsc169;
    return image;
}

}  // namespace velundra

/*
 * Gathers the sub-picture units of one domain's menu VOBs by parsing the MPEG-2 packs of each
 * block directly. ReadMenuSubpictureUnits tracks the current VOB and cell from each navigation
 * pack and collects private stream 1 sub-picture packets into one unit per stream. Once a unit
 * reaches its stated size, Decode reads its control sequences. Each unit also records its
 * presentation time and how far it lies from its VOB's first VOBU start.
 */
#include "support/disc_subpictures.h"

#include <dvdread/dvd_reader.h>

#include <cstdarg>
#include <map>
#include <memory>
#include <stdexcept>

namespace velundra::testing {
namespace {

constexpr int kSectorSize = 2048;

struct ReaderClose {
    void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
struct FileClose {
    void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
};
void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}

// Big-endian readers; U16 and Byte go through at(), so an offset past a unit's bytes throws
// std::out_of_range.
std::uint32_t U32(const unsigned char* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}
unsigned U16(const std::string& s, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(s.at(at)) << 8 |
                                 static_cast<unsigned char>(s.at(at + 1)));
}
unsigned Byte(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s.at(at));
}

// The control sequences of a whole unit: display start and stop, colours, contrasts, area.
void Decode(DiscSubpictureUnit& u) {
    const std::string& d = u.bytes;
    // A unit begins with its total size and the offset of its first control sequence, both 16-bit.
    const std::size_t size = U16(d, 0);
    std::size_t at = U16(d, 2);
    // Each sequence holds a delay, the offset of the next one and commands up to 0xFF; at most 16
    // are read, and each must fit its 4-byte header before the size.
    for (int sequences = 0; sequences < 16 && at + 4 <= size; ++sequences) {
        // The delay counts units of 1024 ticks of 90 kHz, so a stored 2 becomes 2048.
        const std::uint32_t delay = U16(d, at) * 1024u;
        const std::size_t next = U16(d, at + 2);
        for (std::size_t k = at + 4; k < size;) {
            const unsigned command = Byte(d, k++);
            // 0x00 is forced start of display, 0x01 plain start; a later sequence's values
            // overwrite an earlier one's here and in the commands below.
            if (command == 0x00 || command == 0x01) {
                u.forced = command == 0x00;
                u.startDelay = delay;
            } else if (command == 0x02) {
                u.stopDelay = delay;
            } else if (command == 0x03 || command == 0x04) {
                std::array<int, 4>& values = command == 0x03 ? u.colours : u.contrasts;
                values = {static_cast<int>(Byte(d, k) >> 4), static_cast<int>(Byte(d, k) & 15),
                          static_cast<int>(Byte(d, k + 1) >> 4),
                          static_cast<int>(Byte(d, k + 1) & 15)};
                k += 2;
            } else if (command == 0x05) {
                // Six bytes pack four 12-bit values, x1, x2, y1, y2, two of them split across a
                // byte.
                u.x1 = static_cast<int>(Byte(d, k) << 4 | Byte(d, k + 1) >> 4);
                u.x2 = static_cast<int>((Byte(d, k + 1) & 15) << 8 | Byte(d, k + 2));
                u.y1 = static_cast<int>(Byte(d, k + 3) << 4 | Byte(d, k + 4) >> 4);
                u.y2 = static_cast<int>((Byte(d, k + 4) & 15) << 8 | Byte(d, k + 5));
                k += 6;
            } else if (command == 0x06) {
                // Two 16-bit pixel data offsets, skipped.
                k += 4;
            } else if (command == 0xFF) {
                break;
            } else {
                // An unknown command has no known length, so the rest of the sequence cannot be
                // read.
                throw std::runtime_error("sub-picture unit with control command " +
                                         std::to_string(command));
            }
        }
        // The last sequence names itself as next, which ends the walk.
        if (next == at) {
            break;
        }
        at = next;
    }
}

}  // namespace

std::vector<DiscSubpictureUnit> ReadMenuSubpictureUnits(const std::filesystem::path& disc,
                                                        std::int16_t v) {
    static const dvd_logger_cb logger{Quiet};
    std::unique_ptr<dvd_reader_t, ReaderClose> dvd(DVDOpen2(nullptr, &logger, disc.c_str()));
    if (!dvd) {
        throw std::runtime_error("libdvdread cannot open " + disc.string());
    }
    // As in libdvdread, 0 opens the video manager's menus and n title set n's; a domain with no
    // menu VOBs gives no units.
    std::unique_ptr<dvd_file_t, FileClose> vobs(DVDOpenFile(dvd.get(), v - 1, DVD_READ_MENU_VOBS));
    std::vector<DiscSubpictureUnit> units;
    if (!vobs) {
        return units;
    }
    std::map<int, std::uint32_t> vobStarts;  // VOB ID -> its first VOBU's start
    std::map<int, std::size_t> open;         // stream -> the unit still being gathered
    int vobId = 0, cellId = 0;
    const ssize_t sectors = DVDFileSize(vobs.get());
    std::vector<unsigned char> b(kSectorSize);
    for (ssize_t s = 0; s < sectors; ++s) {
        if (DVDReadBlocks(vobs.get(), static_cast<int>(s), 1, b.data()) != 1) {
            throw std::runtime_error("libdvdread cannot read sector " + std::to_string(s));
        }
        // A navigation pack, found by the private stream 2 start code where its first packet
        // begins; it gives the VOB and cell IDs of the data packs that follow and its VOBU's start
        // time.
        if (b[0x26] == 0 && b[0x27] == 0 && b[0x28] == 1 && b[0x29] == 0xBF) {
            vobId = b[0x41F] << 8 | b[0x420];
            cellId = b[0x422];
            // emplace keeps the first start seen for a VOB ID, so later VOBUs of the same VOB
            // leave it unchanged.
            vobStarts.emplace(vobId, U32(b.data() + 0x39));
            continue;
        }
        // Packets begin after the 14-byte pack header and its stuffing, whose length is the low
        // three bits of byte 13.
        std::size_t at = 14 + (b[13] & 7);
        while (at + 9 < b.size() && b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 1) {
            const std::size_t length = static_cast<std::size_t>(b[at + 4] << 8 | b[at + 5]);
            // The payload follows the 9 fixed header bytes and the header data whose length is at
            // +8; its first byte is the substream, 0x20 to 0x3F for sub-picture streams 0 to 31.
            const std::size_t payload = at + 9 + b[at + 8];
            // Clamped to the block, so a length that runs past it takes only the bytes there.
            const std::size_t end = std::min(b.size(), at + 6 + length);
            if (b[at + 3] == 0xBD && payload < end && b[payload] >= 0x20 && b[payload] <= 0x3F) {
                const int stream = b[payload] - 0x20;
                const std::string data(b.begin() + static_cast<std::ptrdiff_t>(payload + 1),
                                       b.begin() + static_cast<std::ptrdiff_t>(end));
                const auto gathering = open.find(stream);
                // A stream with no open unit starts one, taking its IDs and PTS from this packet;
                // later packets of the stream only append data.
                if (gathering == open.end()) {
                    DiscSubpictureUnit u;
                    u.vobId = vobId;
                    u.cellId = cellId;
                    u.stream = stream;
                    if (b[at + 7] & 0x80) {
                        // The 33-bit PTS, present when the PTS flag is set, is spread over five
                        // bytes whose marker bits the shifts drop.
                        u.pts = ((b[at + 9] >> 1) & 7u) << 30 | b[at + 10] << 22 |
                                (b[at + 11] >> 1) << 15 | b[at + 12] << 7 | b[at + 13] >> 1;
                    }
                    // Signed, so a unit earlier than its VOB's start gives a negative offset; a
                    // VOB ID not yet in vobStarts counts from 0.
                    u.intoVob = static_cast<std::int64_t>(u.pts) - vobStarts[vobId];
                    u.bytes = data;
                    units.push_back(std::move(u));
                    open[stream] = units.size() - 1;
                } else {
                    units[gathering->second].bytes += data;
                }
                DiscSubpictureUnit& u = units[open[stream]];
                // A unit is whole once its bytes reach the size in its first two bytes; anything
                // past that is cut before decoding, and the stream is then free for its next unit.
                if (u.bytes.size() >= 2 && u.bytes.size() >= U16(u.bytes, 0)) {
                    u.bytes.resize(U16(u.bytes, 0));
                    Decode(u);
                    open.erase(stream);
                }
            }
            at += 6 + length;
        }
    }
    return units;
}

}  // namespace velundra::testing

#pragma once

#include <cstdint>
#include <vector>

namespace velundra {

// The title-set IFO that presents the cells of a title set's joined menu VOB to the ripper
// as title program chains (SUBTITLES/VTS_01_0.IFO).

// One cell of the IFO's cell table.
struct SubpictureCellRow {
    std::int16_t vob{0};
    std::int16_t cell{0};
    std::int32_t startSector{0};   // first sector in the joined VOB
    std::int32_t endSector{0};     // last sector
    std::int32_t playbackTime{0};  // the cell's BCD playback time
    std::int16_t angle{0};         // its first byte in the IFO (the cell category byte)
    std::int32_t frames{0};        // the cell's length in frames, as the IFO's chain time sums it
    // The frames of the cell's own playback time, whatever its VOB's type: the length the
    // ripper's time line gives the cell (not Frames, which counts a still's 12 or 15 frames
    // as one).
    std::int32_t playbackFrames{0};
    // A cell of no frames in the source IFO, measured (the IFO image does not use it).
    bool dummy{false};
};

// The number of cells of each program chain: the cells of one VOB stay together, and a
// chain takes the next VOB's cells while its total stays below 256. There is always a chain,
// also without cells.
inline constexpr int kMaxChainCells = 255;
std::vector<int> SubpictureChains(const std::vector<SubpictureCellRow>& rows);

// Every chain is given room for 255 cells.
inline constexpr std::uint32_t kChainAllotment = 0xEC + kMaxChainCells * 24 + kMaxChainCells * 4;

// The IFO's bytes for the rows in table order: the header sector ("DVDVIDEO-VTS", the
// program-chain table at sector 1, one byte of video attributes: MPEG-2 PAL 4:3 at a frame
// rate of 25, MPEG-2 NTSC 16:9 otherwise), then the program-chain table with one title
// program chain per chain of SubpictureChains: one program, its cells' playback entries
// (category byte, playback time, first and last sector) and position entries (VOB and cell
// id), and its playing time (Frames_To_DVD_TimeCode of its cells' frames, in VideoStandard).
// The file is a whole number of sectors, one for the header and enough for the table as
// allotted.
std::vector<std::uint8_t> SubpictureIfoImage(const std::vector<SubpictureCellRow>& rows,
                                             std::int16_t frameRate);

}  // namespace velundra

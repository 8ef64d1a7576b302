#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"
#include "reader/ifo_image.h"
#include "reader/menu_attributes.h"
#include "reader/sub_stream_numbers.h"

namespace velundra {

// How many more cells, commands and empty visit records of cells one IFO may still give.
// Language units may share one PGC table and PGCs one cell or command table, so that a
// small file can name the same cells and commands again and again; these limits keep the
// work and the model in proportion to the file. A disc made by any authoring tool stays
// below them: a unit of 250 PGCs that each play two cells of their own needs visit records
// for three quarters of its file's bytes, and only eight units sharing PGCs made of
// nothing but commands would reach the command limit.
struct ReadBudget {
    explicit ReadBudget(std::int64_t fileSize)
        : cells(fileSize / 4), commands(fileSize), visitSlots(fileSize) {}
    std::int64_t cells;       // a cell's position entry takes 4 bytes
    std::int64_t commands;    // each takes 8 bytes, read again for every PGC that shares it
    std::int64_t visitSlots;  // records a cell's visit list is filled with, up to a PGC
};

// What the stages of reading one menu PGC hand on to each other. The first three groups
// are set by the IFO reader, the rest by the stages in turn.
struct PgcReading {
    const IfoImage& image;
    const VideoAttributeList& video;
    // The title set: its position in DiscVTS (1 the video manager) and its item.
    std::int16_t position;
    VTS_Properties& titleSet;
    // The language unit being read.
    Language_Properties& unit;
    // The PGC: its absolute offset in the image and its category byte.
    std::int64_t pgc;
    std::uint8_t category;
    // Whether the main log takes lines (MainLogOn), asked once per IFO: the many lines of a
    // PGC are only built when they will be written.
    bool logging;
    ReadBudget& budget;

    // Set by the header.
    std::int16_t pgcPosition{0};
    PGC_Number_Properties* item{nullptr};
    std::uint8_t programCount{0};
    std::uint8_t cellCount{0};
    std::uint16_t commandTable{0};  // offset from the PGC; 0: none

    // Set by the attributes.
    std::uint16_t programMap{0};
    SubStreamNumbers streams{"0", "0", "0", "0"};
    bool noSubPicture{true};
};

// The PGC's item under the unit, its counts, links, still time, user operations and
// command table.
void ReadPgcHeader(PgcReading& r);
// The dummy mark, first audio and sub-picture streams, display modes and palette.
void ReadPgcAttributes(PgcReading& r);
// The cells into the menu VOB/cell trees, the VOBs' sub-picture streams and the programs.
void ReadPgcCells(PgcReading& r);

}  // namespace velundra

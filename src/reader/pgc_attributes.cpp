/*
 * Reads one PGC's stream and colour attributes from the IFO image into the model and into the
 * shared PgcReading. ReadPgcAttributes marks a PGC without a command table as a possible dummy
 * when the option asks for it, and stops there for a PGC without cells. Otherwise it stores the
 * program map offset, the first audio stream, the sub-picture stream numbers, the display modes
 * and the colour table. The table becomes both the PGC's own palette and its PaletteList number.
 * ReadPgcCells later relies on the program map offset, the stream texts and noSubPicture left in
 * the reading.
 */
#include "core/log_writers.h"
#include "core/settings.h"
#include "reader/display_mode.h"
#include "reader/palette_list.h"
#include "reader/pgc_reading.h"

namespace velundra {
namespace {

constexpr std::int64_t kFirstAudioAt = 0x0C;
constexpr std::int64_t kFirstSubPictureAt = 0x1C;
constexpr std::int64_t kColourTableAt = 0xA5;
constexpr std::int64_t kColourTableSize = 64;
constexpr std::int64_t kProgramMapAt = 0xE6;

void RecordFolder(SubStreamModeRecord& modes, int stream, const std::string& folder) {
    // Only the first folder recorded for a stream is kept. Later PGCs that use the same stream
    // leave it as it is.
    std::string& recorded = modes.StreamInfo[kSubStreamModeOffset + stream].Folder;
    if (recorded.empty()) {
        recorded = folder;
    }
}

// Which sub-picture stream each display mode of the title set uses; when two modes share
// one stream the later assignment wins.
void RecordDisplayModes(const PgcReading& r, const std::array<int, 4>& n) {
    // n holds the stream numbers in 4:3, wide, letterbox, pan-scan order, as ReadPgcAttributes
    // reads them.
    const int normal = n[0], wide = n[1], letter = n[2], pan = n[3];
    SubStreamModeRecord& modes = SubStreamModeTable.at(static_cast<std::size_t>(r.position));
    auto mode = [&](int stream) -> std::string& {
        return modes.Mode[kSubStreamModeOffset + stream];
    };
    auto shareWide = [&] { modes.StreamInfo[kSubStreamModeOffset + wide].Shared = true; };
    const std::string& folder = r.unit.Language_Folder;
    const std::string aspect = GetAspect(r.position);
    if (aspect == "4:3") {
        mode(normal) = "Normal";
        RecordFolder(modes, normal, folder);
    } else if (aspect == "Only Letterbox") {
        mode(wide) = "Wide";
        mode(letter) = "Letter";
        RecordFolder(modes, wide, folder);
        RecordFolder(modes, letter, folder);
        // The wide stream is marked shared only when letterbox uses the very same stream number.
        if (wide == letter) {
            shareWide();
        }
    } else if (aspect == "Only Panscan") {
        mode(wide) = "Wide";
        mode(pan) = "Pan";
        RecordFolder(modes, wide, folder);
        RecordFolder(modes, pan, folder);
        if (wide == pan) {
            shareWide();
        }
    } else {
        // Any other aspect writes all three modes, and marks the wide stream shared only when all
        // three numbers are equal.
        mode(wide) = "Wide";
        mode(pan) = "Pan";
        mode(letter) = "Letter";
        RecordFolder(modes, wide, folder);
        RecordFolder(modes, letter, folder);
        RecordFolder(modes, pan, folder);
        if (letter == pan && wide == letter) {
            shareWide();
        }
    }
}

}  // namespace

void ReadPgcAttributes(PgcReading& r) {
    const IfoImage& image = r.image;
    const std::int64_t p = r.pgc;
    PGC_Number_Properties& pgc = *r.item;
    // This runs before the cell check, so a PGC without cells can still be marked.
    if (r.commandTable == 0 && Options().DummyPGC == 1) {
        pgc.Possible_Dummy = true;
    }
    if (r.cellCount < 1) {
        return;
    }
    if (r.logging) {
        WLOG("\tPGC " + std::to_string(r.pgcPosition) + " has cells");
    }
    r.programMap = image.U16(p + kProgramMapAt);
    pgc.AudioStream1 = image.U8(p + kFirstAudioAt) & 0x0F;

    // Four zero bytes mean an empty first sub-picture entry. Otherwise its two words are kept as
    // SubStringA and SubStringB.
    if (image.U32(p + kFirstSubPictureAt) == 0) {
        r.noSubPicture = true;
    } else {
        pgc.SubStringA = image.U16(p + kFirstSubPictureAt);
        pgc.SubStringB = image.U16(p + kFirstSubPictureAt + 2);
        r.noSubPicture = false;
        pgc.SubsPresent = true;
        r.titleSet.SubsPresent = true;
    }
    // Stream numbers of the 4:3, wide, letterbox and pan-scan forms, in bits 4-0.
    std::array<int, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Only bits 4-0 are kept, so a byte 0x82 gives stream 2. Any number above 1 sets
        // UpdateIfoForSubs.
        numbers[i] = image.U8(p + kFirstSubPictureAt + static_cast<std::int64_t>(i)) & 0x1F;
        r.streams[i] = std::to_string(numbers[i]);
        if (numbers[i] > 1) {
            r.titleSet.UpdateIfoForSubs = true;
        }
    }
    pgc.Stream1_Normal_Uses_ID = static_cast<std::int16_t>(numbers[0]);
    pgc.Stream1_Wide_Uses_ID = static_cast<std::int16_t>(numbers[1]);
    pgc.Stream1_Letter_Uses_ID = static_cast<std::int16_t>(numbers[2]);
    pgc.Stream1_Pan_Uses_ID = static_cast<std::int16_t>(numbers[3]);
    // Display modes are recorded only for a non-empty entry, though the numbers above are stored
    // either way.
    if (!r.noSubPicture) {
        RecordDisplayModes(r, numbers);
    }

    // Y, Cr, Cb and an unused byte per colour (the table's first byte is skipped).
    const auto colours = image.Bytes(p + kColourTableAt, kColourTableSize);
    Palette& palette = pgc.Palette();
    // Each step of four reads one colour's Y, Cr and Cb and passes over its unused byte.
    for (std::int64_t k = 0; k < kColourTableSize; k += 4) {
        palette.Add(colours[k], colours[k + 1], colours[k + 2], 0, 0);
    }
    pgc.Palette_Number = NewCheckPalette(colours);
}

}  // namespace velundra

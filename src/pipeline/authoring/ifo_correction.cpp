/*
 * Repairs the video manager's or a title set's IFO after its menus were authored again, joining
 * the source IFO with the authored one sector by sector. Correct finds the files, and Join reads
 * both into Ifo values. PlanSource and PlanAuthored then fill one Plan with sector counts and
 * check the table order, Assemble copies the parts in order, and RewritePointers points the header
 * at their new places. The palette, menu audio and video standard patches follow, all before
 * anything is written. The result goes to the output VIDEO_TS as both IFO and BUP, and the
 * authored menu VOB is moved beside them.
 */
#include "pipeline/authoring/ifo_correction.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "formats/disc_file_names.h"
#include "job/source_guard.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/authoring/damaged_ifo.h"
#include "pipeline/authoring/palette_replacement.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/tracer.h"
#include "reader/ifo_image.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIfoCorrectionModule = "ExecuteProgram";
// Every table pointer counts 2048-byte sectors from the start of the file.
constexpr std::int64_t kSector = 2048;

// VMGI_MAT and VTSI_MAT fields. Table pointers from 0xC8 on; the two kinds name the same
// offsets differently.
constexpr std::int64_t kIfoLastSector = 0x1C;
constexpr std::int64_t kVmgTitleSearch = 0xC4;         // TT_SRPT
constexpr std::int64_t kVmgMenuPgcs = 0xC8;            // VMGM_PGCI_UT
constexpr std::int64_t kVmgParental = 0xCC;            // VMG_PTL_MAIT
constexpr std::int64_t kVmgTitleSetAttributes = 0xD0;  // VMG_VTS_ATRT
constexpr std::int64_t kVmgText = 0xD4;                // VMG_TXTDT_MG
constexpr std::int64_t kVtsChapters = 0xC8;            // VTS_PTT_SRPT
constexpr std::int64_t kVtsTitlePgcs = 0xCC;           // VTS_PGCIT
constexpr std::int64_t kVtsMenuPgcs = 0xD0;            // VTSM_PGCI_UT
constexpr std::int64_t kVtsTimeMaps = 0xD4;            // VTS_TMAPTI
constexpr std::int64_t kMenuCells = 0xD8;              // VMGM_C_ADT / VTSM_C_ADT
constexpr std::int64_t kMenuVobus = 0xDC;              // VMGM_VOBU_ADMAP / VTSM_VOBU_ADMAP
constexpr std::int64_t kVtsTitleCells = 0xE0;          // VTS_C_ADT
constexpr std::int64_t kVtsTitleVobus = 0xE4;          // VTS_VOBU_ADMAP
constexpr std::int64_t kMenuVideoAttributes = 0x100;   // two bytes
constexpr std::int64_t kMenuAudioAttributes = 0x104;   // first two bytes of eight

// Table pointers are taken as 16-bit numbers: tables start below sector 32768.
constexpr std::int64_t kHighestPointer = 32767;

// A whole IFO in memory, with the path that every error message names.
struct Ifo {
    std::string path;
    IfoBytes bytes;

    std::int64_t Pointer(std::int64_t offset) const {
        // Pointers are read as big-endian 32-bit values. Any value above kHighestPointer raises an
        // overflow error, which Join turns into DamagedIfo.
        const std::uint32_t value = ReadU32BE(bytes, offset);
        if (value > kHighestPointer) {
            throw VError(kErrOverflow, "Overflow: table pointer " + std::to_string(value) +
                                           " at offset " + std::to_string(offset) + " of " + path);
        }
        return value;
    }
};

Ifo ReadIfo(const std::string& path) {
    const FileBytes file = LoadIfoFile(path);
    // An empty file cannot hold a header, so it is refused here rather than on a later range
    // check.
    if (file.size == 0) {
        throw DamagedIfo(path + " is empty");
    }
    return {path, IfoBytes(file.data.get(), file.data.get() + file.size)};
}

// A table that is absent has pointer 0, so the first non-zero pointer among the tables that can
// follow a part marks where that part ends. {0, 0, 37} gives 37, and all zeros give 0.
std::int64_t FirstNonZero(std::initializer_list<std::int64_t> values) {
    for (std::int64_t v : values) {
        if (v != 0) {
            return v;
        }
    }
    return 0;
}

// The repaired IFO in sectors: the source's head (everything before its menu program
// chains), the authored menu program chains, the source's tables that stand between the
// menu program chains and the menu cell tables (the moved group), the authored menu cell
// tables, and for a title set the source's title cell tables.
struct Plan {
    // True for title set number 0, whose header places its tables differently.
    bool videoManager{false};
    std::int64_t menuPgcs{0};    // MP: 0xC8 in the video manager, 0xD0 in a title set
    std::int64_t head{0};        // H
    std::int64_t group{0};       // G: start of the moved group in the source
    std::int64_t groupEnd{0};    // E
    std::int64_t menus{0};       // N: authored menu program chains
    std::int64_t moved{0};       // T: the moved group
    std::int64_t menuCells{0};   // M: authored menu cell tables, in bytes
    std::int64_t titleCells{0};  // R: the source's title cell tables, in bytes
};

// Raised as an invalid-call error, which Join reports as DamagedIfo.
[[noreturn]] void NotStandardOrder(const Ifo& ifo, std::string_view what) {
    throw VError(kErrInvalidCall, "The tables of " + ifo.path +
                                      " are not in the standard order: " + std::string(what));
}

void RequireSectors(const Ifo& ifo, std::int64_t start, std::int64_t count, std::string_view what) {
    // Rejects negative starts and counts, and any span past the end of the file. Start 10 with
    // count 3 needs 26624 bytes, so it fails in a 24576-byte file.
    if (start < 0 || count < 0 ||
        (start + count) * kSector > static_cast<std::int64_t>(ifo.bytes.size())) {
        throw VError(kErrOutsideData, std::string(what) + " of " + ifo.path + " at offset " +
                                          std::to_string(start * kSector) + " (" +
                                          std::to_string(count) +
                                          " sectors) lies beyond the end of the file");
    }
}

// The source's side of the join, checked against the standard order so that no two parts
// overlap and none reaches past the file.
void PlanSource(const Ifo& s, Plan& j) {
    // The head is every sector before the menu program chains. A pointer of 0 means there are
    // none, and then there is nothing to join.
    j.head = s.Pointer(j.menuPgcs);
    if (j.head < 1) {
        NotStandardOrder(s, "it has no menu program chains");
    }
    if (j.videoManager) {
        // The title search table must lie inside the head, because only the head copy carries it.
        const std::int64_t titles = s.Pointer(kVmgTitleSearch);
        if (titles < 1 || titles >= j.head) {
            NotStandardOrder(s, "the title search table is not before the menu program chains");
        }
        // In the video manager, the moved group starts at the first present one of the parental,
        // attribute and text tables. It ends at the menu cell tables, or at the VOBU map if those
        // are absent.
        j.group = FirstNonZero(
            {s.Pointer(kVmgParental), s.Pointer(kVmgTitleSetAttributes), s.Pointer(kVmgText)});
        if (j.group == 0) {
            NotStandardOrder(s, "it has no title-set attribute table");
        }
        j.groupEnd = FirstNonZero({s.Pointer(kMenuCells), s.Pointer(kMenuVobus)});
    } else {
        // In a title set, the chapter table and the title program chain table must also lie inside
        // the head.
        for (std::int64_t table : {kVtsChapters, kVtsTitlePgcs}) {
            const std::int64_t at = s.Pointer(table);
            if (at < 1 || at >= j.head) {
                NotStandardOrder(s, "a title table is not before the menu program chains");
            }
        }
        // The group is the time map table. A pointer of 0 leaves no group, and nothing is moved.
        j.group = s.Pointer(kVtsTimeMaps);
        j.groupEnd =
            FirstNonZero({s.Pointer(kMenuCells), s.Pointer(kMenuVobus), s.Pointer(kVtsTitleCells)});
    }
    if (j.group != 0) {
        // The sectors from head up to group are the source's own menu program chains, which the
        // join leaves out. With head 10, group 12 and end 15, three sectors are moved.
        if (j.group <= j.head || j.groupEnd <= j.group) {
            NotStandardOrder(s, "the tables after the menu program chains");
        }
        j.moved = j.groupEnd - j.group;
        RequireSectors(s, j.group, j.moved, "The tables after the menu program chains");
        if (j.videoManager) {
            // Every present table of the group must lie inside it, or the pointer rewrite would
            // send it to the wrong place.
            for (std::int64_t table : {kVmgParental, kVmgTitleSetAttributes, kVmgText}) {
                const std::int64_t at = s.Pointer(table);
                if (at != 0 && (at < j.group || at >= j.groupEnd)) {
                    NotStandardOrder(s, "the tables after the menu program chains");
                }
            }
        }
    }
    RequireSectors(s, 0, j.head, "The head");
    if (!j.videoManager) {
        const std::int64_t cells = s.Pointer(kVtsTitleCells);
        const std::int64_t vobus = s.Pointer(kVtsTitleVobus);
        // The title cell tables must come after the head and the group, with the VOBU map after
        // the cell table. Everything from there to the end of the file is copied as one block.
        if (cells <= j.head || cells < j.groupEnd || vobus < cells) {
            NotStandardOrder(s, "the title cell tables are not last");
        }
        RequireSectors(s, cells, 1, "The title cell table");
        // Counted in bytes, so a file whose last sector is short is copied exactly.
        j.titleCells = static_cast<std::int64_t>(s.bytes.size()) - cells * kSector;
    }
}

void PlanAuthored(const Ifo& a, Plan& j) {
    // In the authored IFO, the menu program chains run from their pointer up to the first present
    // table after them.
    const std::int64_t start = a.Pointer(j.menuPgcs);
    if (start < 1) {
        NotStandardOrder(a, "it has no menu program chains");
    }
    const std::int64_t end =
        j.videoManager
            ? FirstNonZero({a.Pointer(kVmgParental), a.Pointer(kVmgTitleSetAttributes),
                            a.Pointer(kVmgText), a.Pointer(kMenuCells), a.Pointer(kMenuVobus)})
            : FirstNonZero({a.Pointer(kVtsTimeMaps), a.Pointer(kMenuCells)});
    // Start 8 with a menu cell table at 11, and no table in between, gives 3 sectors.
    j.menus = end - start;
    const std::int64_t cells = a.Pointer(kMenuCells);
    const std::int64_t vobus = a.Pointer(kMenuVobus);
    // Also catches a file with no table after its menu program chains, where end is 0 and menus is
    // negative.
    if (j.menus < 1 || cells < end || vobus < cells) {
        NotStandardOrder(a, "the menu cell tables are not after the menu program chains");
    }
    RequireSectors(a, start, j.menus, "The menu program chains");
    RequireSectors(a, cells, 1, "The menu cell address table");
    if (j.videoManager) {
        // The video manager's menu cell tables run to the end of the authored file.
        j.menuCells = static_cast<std::int64_t>(a.bytes.size()) - cells * kSector;
    } else {
        const std::int64_t titleCells = a.Pointer(kVtsTitleCells);
        if (titleCells <= vobus) {
            NotStandardOrder(a, "the menu cell tables are not before the title cell tables");
        }
        RequireSectors(a, cells, titleCells - cells, "The menu cell tables");
        // A title set's menu cell tables run up to its title cell table, in whole sectors.
        j.menuCells = (titleCells - cells) * kSector;
    }
}

void Append(IfoBytes& image, const IfoBytes& from, std::int64_t offset, std::int64_t count) {
    const auto part = ReadSpan(from, offset, count);
    image.insert(image.end(), part.begin(), part.end());
}

IfoBytes Assemble(const Ifo& s, const Ifo& a, const Plan& j) {
    IfoBytes image;
    // Reserved once, at the sum of all the parts.
    image.reserve(static_cast<std::size_t>((j.head + j.menus + j.moved) * kSector + j.menuCells +
                                           j.titleCells));
    Append(image, s.bytes, 0, j.head * kSector);
    Append(image, a.bytes, a.Pointer(j.menuPgcs) * kSector, j.menus * kSector);
    // Skipped when the plan has no moved group, as in a title set without time maps.
    if (j.moved > 0) {
        Append(image, s.bytes, j.group * kSector, j.moved * kSector);
    }
    // Copied in bytes, so a short last sector in the video manager stays short.
    Append(image, a.bytes, a.Pointer(kMenuCells) * kSector, j.menuCells);
    if (!j.videoManager) {
        Append(image, s.bytes, s.Pointer(kVtsTitleCells) * kSector, j.titleCells);
    }
    return image;
}

// Every table keeps its distance from the start of its part; the menu program chains stay
// where the source's stood, right after the head.
void RewritePointers(IfoBytes& image, const Ifo& s, const Ifo& a, const Plan& j) {
    // With head 10, menus 5 and moved 3, the group starts at sector 15 and the menu cell tables at
    // 18.
    const std::int64_t groupStart = j.head + j.menus;  // new start of the moved group
    const std::int64_t menuCells = groupStart + j.moved;
    // A table keeps its offset within the group: 13 in a group at 12 becomes 13 - 12 + 15 = 16.
    auto moved = [&](std::int64_t table) { return s.Pointer(table) - j.group + groupStart; };
    if (j.videoManager) {
        UpdateByte(image, s.Pointer(kVmgParental) != 0 ? moved(kVmgParental) : 0, kVmgParental, 4);
        // An absent attribute table keeps the pointer the head copy brought along, which is 0.
        if (s.Pointer(kVmgTitleSetAttributes) != 0) {
            UpdateByte(image, moved(kVmgTitleSetAttributes), kVmgTitleSetAttributes, 4);
        }
        UpdateByte(image, s.Pointer(kVmgText) != 0 ? moved(kVmgText) : 0, kVmgText, 4);
    } else {
        UpdateByte(image, j.moved > 0 ? moved(kVtsTimeMaps) : 0, kVtsTimeMaps, 4);
    }
    UpdateByte(image, menuCells, kMenuCells, 4);
    // The VOBU map keeps its distance from the menu cell table that it had in the authored file.
    UpdateByte(image, a.Pointer(kMenuVobus) - a.Pointer(kMenuCells) + menuCells, kMenuVobus, 4);
    if (!j.videoManager) {
        // In a title set, menuCells is always whole sectors, so 4096 bytes at 18 put the title
        // cell tables at 20.
        const std::int64_t titleCells = menuCells + j.menuCells / kSector;
        UpdateByte(image, titleCells, kVtsTitleCells, 4);
        UpdateByte(image, s.Pointer(kVtsTitleVobus) - s.Pointer(kVtsTitleCells) + titleCells,
                   kVtsTitleVobus, 4);
    }
    // The last-sector field gets the sector count minus one, with a short final sector rounded up.
    // 45057 bytes are 23 sectors, stored as 22.
    const auto sectors = (static_cast<std::int64_t>(image.size()) + kSector - 1) / kSector;
    UpdateByte(image, sectors - 1, kIfoLastSector, 4);
}

// Transcoded menu audio is AC-3, 48 kHz, two channels; the other bits are the source's.
void PatchAudio(IfoBytes& image, const Ifo& s) {
    // Both bytes are read from the source IFO, not from the image. Only the first two bytes of the
    // first menu audio entry change.
    const std::uint8_t coding = ReadU8(s.bytes, kMenuAudioAttributes);
    const std::uint8_t sampling = ReadU8(s.bytes, kMenuAudioAttributes + 1);
    UpdateByte(image, coding & 0x1F, kMenuAudioAttributes, 1);
    UpdateByte(image, (sampling & 0xC8) | 0x01, kMenuAudioAttributes + 1, 1);
}

std::string AsText(const IfoBytes& image) {
    // The same bytes as a string for the writer, with no conversion.
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

// Removes the files of the folder whose names equal name but for case: the repaired files
// carry the names in capitals, and a lower-case twin would be a second copy on the disc.
void RemoveOtherCases(const fs::path& folder, const std::string& name) {
    // Folders and the exact spelling of name are kept; the write that follows replaces the exact
    // one.
    for (const platform::FolderEntry& e : platform::ListFolder(folder, name)) {
        if (!e.isFolder && e.name != name) {
            fs::remove(folder / e.name);
        }
    }
}

void MoveMenuVob(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A rename cannot cross file systems. Across devices, the VOB is copied over any file at the
    // target and the original is removed.
    fs::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::remove(from);
    } else if (ec) {
        throw fs::filesystem_error("cannot move the menu VOB", from, to, ec);
    }
}

// The repaired IFO, read and joined from the source and the authored one. Whatever is wrong
// in either raises DamagedIfo, naming the file and the offset; nothing is written yet.
IfoBytes Join(const std::string& sourceIfo, const fs::path& authoredIfo, int titleSetNumber) {
    try {
        const Ifo source = ReadIfo(sourceIfo);
        const Ifo authored = ReadIfo(authoredIfo.string());
        Plan join;
        // Title set number 0 is the video manager. Its menu program chain pointer is at 0xC8, a
        // title set's at 0xD0.
        join.videoManager = titleSetNumber == 0;
        join.menuPgcs = join.videoManager ? kVmgMenuPgcs : kVtsMenuPgcs;
        PlanSource(source, join);
        PlanAuthored(authored, join);
        IfoBytes image = Assemble(source, authored, join);
        RewritePointers(image, source, authored, join);

        // The item number is the title set number plus one, so the video manager reads item 1.
        VTS_Properties& titleSet = DiscVTS().Item(titleSetNumber + 1);
        if (titleSet.VTS_Type == "Default") {
            WLOG("Correcting Palette");
            // The image is handed over and replaced by what ReplacePalette returns.
            image = ReplacePalette(sourceIfo, std::move(image));
        }
        if (AnyAudioTranscoded(titleSet)) {
            WLOG("Correcting Audio Attributes");
            PatchAudio(image, source);
        }
        // Under a standard conversion, the two menu video attribute bytes come from the authored
        // IFO. All other header bytes stay the source's.
        if (ConvertsStandard()) {
            WLOG("Correcting Format - Conversion has taken place");
            UpdateByte(image, ReadU8(authored.bytes, kMenuVideoAttributes), kMenuVideoAttributes,
                       1);
            UpdateByte(image, ReadU8(authored.bytes, kMenuVideoAttributes + 1),
                       kMenuVideoAttributes + 1, 1);
        }
        return image;
    } catch (const VError& e) {
        // Missing or unreadable files stay file errors. Every other VError, such as an overflow, a
        // bad table order or a span past the end, becomes DamagedIfo with the same message.
        if (e.Number() == kErrFileNotFound || e.Number() == kErrFileAccess) {
            throw;
        }
        throw DamagedIfo(e.what());
    }
}

void Correct(const std::string& sourceIfo, std::int16_t batch) {
    // The title set number gives the disc standard's names for the IFO, the BUP and the menu VOB.
    const int titleSetNumber = IfoTitleSet(sourceIfo);
    const DiscFileName ifoName{titleSetNumber, DiscFileKind::Ifo, 0};
    const std::string name = DiscFileNameText(ifoName);
    const std::string backupName = DiscFileNameText({titleSetNumber, DiscFileKind::Bup, 0});
    const std::string vobName = DiscFileNameText({titleSetNumber, DiscFileKind::Vob, 0});

    const std::string& root = DiscVTS().Item(1).Root;
    const fs::path authoredFolder = workdir::AuthoredVideoTs(root, batch);
    const fs::path outputFolder = workdir::InWorkingDirectory(root, workdir::kVideoTs);
    // The authored IFO is found whatever its case. Without it, nothing is written.
    const std::optional<fs::path> authoredIfo = platform::FindIgnoringCase(authoredFolder, name);
    if (!authoredIfo) {
        throw VError(kErrFileNotFound, "File not found: " + (authoredFolder / name).string());
    }
    fs::create_directories(outputFolder);
    // The output folder is checked before the join, so a refusal writes nothing.
    RefuseSourceDiscFolder(outputFolder.string(), "Writing the repaired " + name);

    // Join raises before the first write, so a damaged IFO leaves the output folder as it was.
    const IfoBytes image = Join(sourceIfo, *authoredIfo, titleSetNumber);
    const std::string bytes = AsText(image);
    // Each write waits for the disk: the window's events run meanwhile.
    RemoveOtherCases(outputFolder, name);
    WriteFileLettingEventsRun(outputFolder / name, bytes, platform::Flush::ToDisk);
    RemoveOtherCases(outputFolder, backupName);
    // The BUP gets exactly the bytes of the IFO.
    WriteFileLettingEventsRun(outputFolder / backupName, bytes, platform::Flush::ToDisk);

    // Only when the authoring made a menu VOB. Every file of that name in any case, the exact one
    // included, is removed first, so the move lands on a free name.
    if (const std::optional<fs::path> menuVob =
            platform::FindIgnoringCase(authoredFolder, vobName)) {
        for (const platform::FolderEntry& e : platform::ListFolder(outputFolder, vobName)) {
            if (!e.isFolder) {
                fs::remove(outputFolder / e.name);
            }
        }
        WLOG("Moving new VOB file");
        MoveMenuVob(*menuVob, outputFolder / vobName);
    }
}

}  // namespace

// Writes value big-endian over length bytes at offset, so 0x1234 with length 4 becomes 00 00 12
// 34. CheckRange checks each byte before it is written. The shift < 64 guard writes zeros for the
// high bytes when length is over eight.
void UpdateByte(IfoBytes& image, std::int64_t value, std::int64_t offset, std::int16_t length) {
    OnErrorLeave(Proc{kIfoCorrectionModule, "UpdateByte"}, [&] {
        const auto bits = static_cast<std::uint64_t>(value);
        for (std::int64_t i = 0; i < length; ++i) {
            const std::int64_t at = offset + i;
            CheckRange(image, at, 1);
            const std::int64_t shift = 8 * (length - 1 - i);
            image[static_cast<std::size_t>(at)] =
                shift < 64 ? static_cast<std::uint8_t>(bits >> shift) : std::uint8_t{0};
        }
    });
}

// True as soon as one VOB of the title set has transcoded audio. No VOBs gives false.
bool AnyAudioTranscoded(VTS_Properties& titleSet) {
    for (const VOB_ID_Properties& vob : titleSet.Vob_Id()) {
        if (vob.Audio_Transcoded) {
            return true;
        }
    }
    return false;
}

// Only DamagedIfo is caught here: it is written to the log window and the log, and gives false.
// Other errors, such as a missing authored IFO, go on to OnErrorEnd.
bool CorrectIfos(const std::string& sourceIfo, std::int16_t batch) {
    return OnErrorEnd(Proc{kIfoCorrectionModule, "CorrectIfos"}, [&] {
        try {
            Correct(sourceIfo, batch);
            return true;
        } catch (const DamagedIfo& e) {
            const std::string why = std::string("IFO correction stopped: ") + e.what();
            LogWindow(why, false);
            WLOG(why);
            return false;
        }
    });
}

}  // namespace velundra

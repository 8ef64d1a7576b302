/*
 * Recomputes the sector fields of a VIDEO_TS folder's IFOs from the sizes of the folder's files.
 * MeasureFiles turns a file list into sector counts for each title set. Plan then reads every IFO
 * up to the highest present set and builds its rewritten bytes (Prepare, with UpdateTitleStarts
 * for VIDEO_TS.IFO); nothing is written until every IFO has been prepared. Update writes each IFO
 * and its backup to the disk, while PlanSectorUpdate returns the bytes for a folder that does not
 * exist yet. A damaged IFO or a non-disc file stops with a log line and an empty result; any other
 * error propagates.
 */
#include "pipeline/authoring/sector_update.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "formats/disc_file_names.h"
#include "job/source_guard.h"
#include "pipeline/authoring/damaged_ifo.h"
#include "pipeline/authoring/ifo_correction.h"
#include "platform/file_search.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "reader/ifo_image.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// One DVD sector is 2048 bytes; every size and sector field is counted in these units.
constexpr std::int64_t kSector = 2048;

// These are byte offsets of 4-byte big-endian fields in the IFO head.
constexpr std::int64_t kSetLastSector = 0x0C;
constexpr std::int64_t kIfoLastSector = 0x1C;
constexpr std::int64_t kMenuVobStart = 0xC0;
constexpr std::int64_t kVmgTitleSearch = 0xC4;  // TT_SRPT
// This is the same offset as kVmgTitleSearch; VIDEO_TS.IFO keeps its title table pointer there
// instead.
constexpr std::int64_t kVtsTitleVobStart = 0xC4;
constexpr std::int64_t kTitleEntriesAt = 8;
constexpr std::int64_t kTitleEntrySize = 12;
constexpr std::int64_t kTitleSetNumberAt = 6;
constexpr std::int64_t kTitleSetStartAt = 8;
// The set number is the array index: 0 is VIDEO_TS, 1 to 99 are the title sets.
constexpr int kTitleSets = 100;  // VIDEO_TS and VTS_01 to VTS_99

// Sector counts for one title set. present records that any file of the set was seen, even one of
// size 0.
struct SetSectors {
    std::int64_t ifo{0};
    std::int64_t menuVob{0};
    std::int64_t titleVobs{0};
    bool present{false};
    // Every file of the set; the backup is rewritten as a copy of the IFO.
    std::int64_t Total() const { return 2 * ifo + menuVob + titleVobs; }
};

// Rounds up: 2049 bytes give 2 sectors, 2048 give 1, and 0 give 0.
std::int64_t SectorsOf(std::uint64_t bytes) {
    return static_cast<std::int64_t>((bytes + kSector - 1) / kSector);
}

void Stop(const std::string& why) {
    LogWindow("Sector update stopped: " + why, false);
    WLOG("Sector update stopped: " + why);
}

// The files of the folder with their sizes; a size that cannot be read is reported.
std::vector<FolderFile> ListFolderFiles(const std::string& folder) {
    std::vector<FolderFile> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // The error_code form stops the loop at the first error without throwing; the error is then
    // thrown after the loop.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // typeError is not checked, so an entry whose type cannot be read is treated as a file and
        // its size is read.
        if (it->is_directory(typeError)) {
            continue;
        }
        std::error_code sizeError;
        const std::uintmax_t size = it->file_size(sizeError);
        if (sizeError) {
            throw VError(kErrFileAccess, "Path/File access error: " + it->path().string() + ": " +
                                             sizeError.message());
        }
        files.push_back({it->path().filename().string(), size});
    }
    if (ec) {
        throw VError(kErrFileAccess, "Path/File access error: " + folder + ": " + ec.message());
    }
    return files;
}

// The sets of the folder as its files make them, or nothing (after telling why) when the
// folder holds a file that is no DVD-Video file.
std::optional<std::array<SetSectors, kTitleSets>> MeasureFiles(
    const std::string& folder, const std::vector<FolderFile>& files) {
    // Value-initialised, so absent sets count zero sectors and are not present.
    std::array<SetSectors, kTitleSets> sets{};
    std::vector<std::string> seen;
    for (const FolderFile& entry : files) {
        const std::string& name = entry.name;
        const std::optional<DiscFileName> file = ParseDiscFileName(name);
        if (!file) {
            Stop(name + " in " + folder + " is not a DVD-Video file");
            return std::nullopt;
        }
        const std::string upper = platform::UpperCase(name);
        if (std::find(seen.begin(), seen.end(), upper) != seen.end()) {
            Stop(folder + " holds " + upper + " twice, in names that differ in case");
            return std::nullopt;
        }
        seen.push_back(upper);
        // Any file kind that is neither an IFO nor a VOB (the backup) only marks the set present;
        // its size is not counted, because Total counts a second IFO in its place.
        SetSectors& set = sets[static_cast<std::size_t>(file->titleSet)];
        const std::int64_t sectors = SectorsOf(entry.bytes);
        set.present = true;
        if (file->kind == DiscFileKind::Ifo) {
            set.ifo = sectors;
        } else if (file->kind == DiscFileKind::Vob && file->vob == 0) {
            set.menuVob = sectors;
        } else if (file->kind == DiscFileKind::Vob) {
            // Title VOBs are summed: VTS_01_1 and VTS_01_2 of 500 sectors each give 1000.
            set.titleVobs += sectors;
        }
    }
    return sets;
}

void CheckFits(std::int64_t sectors, const std::string& what) {
    // Each field is 4 bytes wide, so sums are capped at the largest int32.
    if (sectors > std::numeric_limits<std::int32_t>::max()) {
        throw VError(kErrOverflow,
                     "Overflow: " + what + " of " + std::to_string(sectors) + " sectors");
    }
}

struct Rewrite {
    fs::path ifo;
    fs::path backup;
    IfoBytes bytes;
};

// The backup beside an IFO: the one there, whatever its case, else the IFO's name with the
// extension in the case of the IFO's.
fs::path BackupOf(const fs::path& ifo) {
    const std::string name = ifo.filename().string();
    // Drops the three-letter extension and keeps the dot: "VTS_01_0.IFO" becomes "VTS_01_0.".
    const std::string stem = name.substr(0, name.size() - 3);
    if (std::optional<fs::path> found =
            platform::FindIgnoringCase(ifo.parent_path(), stem + "BUP")) {
        return *found;
    }
    return ifo.parent_path() / (stem + (name.ends_with("IFO") ? "BUP" : "bup"));
}

void UpdateTitleStarts(IfoBytes& image, const std::array<SetSectors, kTitleSets>& sets, int highest,
                       const std::string& path) {
    // The table pointer counts sectors; multiplying by 2048 gives the byte offset in the file.
    const std::int64_t table = std::int64_t{ReadU32BE(image, kVmgTitleSearch)} * kSector;
    std::int64_t titles = 0;
    try {
        titles = ReadU16BE(image, table);
        // All entries are range-checked before the loop, so no entry is read past the file's end.
        CheckRange(image, table + kTitleEntriesAt, kTitleEntrySize * titles);
    } catch (const VError& e) {
        throw DamagedIfo("the title table of " + path + " at offset " + std::to_string(table) +
                         " lies beyond the end of the file: " + e.what());
    }
    for (std::int64_t t = 0; t < titles; ++t) {
        const std::int64_t entry = table + kTitleEntriesAt + kTitleEntrySize * t;
        const int titleSet = ReadU8(image, entry + kTitleSetNumberAt);
        if (titleSet < 1 || titleSet > highest) {
            throw DamagedIfo("title " + std::to_string(t + 1) + " of " + path + " (offset " +
                             std::to_string(entry + kTitleSetNumberAt) + ") belongs to title set " +
                             std::to_string(titleSet) + ", which the folder does not hold");
        }
        std::int64_t start = 0;
        // A set starts after every lower set, absent ones counting 0. With VIDEO_TS at 50 sectors
        // and VTS_01 at 1110, a title of VTS_02 starts at 1160 and one of VTS_01 at 50.
        for (int v = 0; v < titleSet; ++v) {
            start += sets[static_cast<std::size_t>(v)].Total();
        }
        CheckFits(start, "a title set start");
        UpdateByte(image, start, entry + kTitleSetStartAt, 4);
    }
}

Rewrite Prepare(const IfoPathOf& ifoPath, const std::array<SetSectors, kTitleSets>& sets, int v,
                int highest) {
    // With v 0 this is VIDEO_TS.IFO.
    const std::string name = DiscFileNameText({v, DiscFileKind::Ifo, 0});
    const std::optional<fs::path> ifo = ifoPath(name);
    if (!ifo) {
        throw VError(kErrFileNotFound, "File not found: " + name);
    }
    const FileBytes file = LoadIfoFile(ifo->string());
    Rewrite rewrite{*ifo, BackupOf(*ifo), IfoBytes(file.data.get(), file.data.get() + file.size)};
    IfoBytes& image = rewrite.bytes;
    // Every field written below lies in the head; a file too short for it is damaged, and
    // a field written past its end would be reported and skipped, leaving a half-updated IFO.
    try {
        CheckRange(image, 0, kVtsTitleVobStart + 4);
    } catch (const VError&) {
        throw DamagedIfo(ifo->string() + " is too short to be an IFO (" +
                         std::to_string(image.size()) + " bytes)");
    }
    const SetSectors& set = sets[static_cast<std::size_t>(v)];
    CheckFits(set.Total(), "a title set");
    // The last sector is Total minus 1, clamped to 0: a set of 1110 sectors gets 1109.
    UpdateByte(image, std::max<std::int64_t>(set.Total() - 1, 0), kSetLastSector, 4);
    UpdateByte(image, std::max<std::int64_t>(set.ifo - 1, 0), kIfoLastSector, 4);
    // A set without menus keeps no menu VOB start, as the disc format asks.
    UpdateByte(image, set.menuVob > 0 ? set.ifo : 0, kMenuVobStart, 4);
    if (v == 0) {
        // VIDEO_TS.IFO must not get the title VOB start, because that offset holds its title table
        // pointer.
        UpdateTitleStarts(image, sets, highest, ifo->string());
    } else {
        // Title VOBs follow the IFO and the menu VOB: 5 + 100 gives sector 105.
        UpdateByte(image, set.ifo + set.menuVob, kVtsTitleVobStart, 4);
    }
    return rewrite;
}

// Every IFO is read and checked before the first is written, so that a damaged one
// leaves the folder as it was.
std::optional<std::vector<Rewrite>> Plan(const std::string& folder,
                                         const std::vector<FolderFile>& files,
                                         const IfoPathOf& ifoPath) {
    LogWindow(" *Updating Sector Information", false);
    const std::optional<std::array<SetSectors, kTitleSets>> sets = MeasureFiles(folder, files);
    if (!sets) {
        return std::nullopt;
    }
    int highest = 0;
    // highest is the last present set; every set from 0 up to it is prepared, so an absent IFO in
    // a gap throws.
    for (int v = 0; v < kTitleSets; ++v) {
        if ((*sets)[static_cast<std::size_t>(v)].present) {
            highest = v;
        }
    }
    std::vector<Rewrite> rewrites;
    try {
        for (int v = 0; v <= highest; ++v) {
            rewrites.push_back(Prepare(ifoPath, *sets, v, highest));
        }
    } catch (const DamagedIfo& e) {
        Stop(e.what());
        return std::nullopt;
    }
    return rewrites;
}

bool Update(const std::string& folder) {
    // The source disc's folder is refused before anything is listed or read.
    RefuseSourceDiscFolder(folder, "The sector update");
    const std::optional<std::vector<Rewrite>> rewrites =
        Plan(folder, ListFolderFiles(folder), [&](const std::string& name) {
            const std::optional<fs::path> found = platform::FindIgnoringCase(folder, name);
            if (!found) {
                throw VError(kErrFileNotFound,
                             "File not found: " + (fs::path(folder) / name).string());
            }
            return found;
        });
    if (!rewrites) {
        return false;
    }
    // Writes start only once every IFO is planned; each set's IFO is written before its backup,
    // both with the same bytes.
    for (const Rewrite& r : *rewrites) {
        const std::string_view bytes(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
        // Each write waits for the disk, which may still be taking the title copy's pages:
        // the window's events run meanwhile.
        WriteFileLettingEventsRun(r.ifo, bytes, platform::Flush::ToDisk);
        WriteFileLettingEventsRun(r.backup, bytes, platform::Flush::ToDisk);
    }
    return true;
}

}  // namespace

bool GetVTSSectors(const std::string& folder) {
    return OnErrorEnd(Proc{"ExecuteProgram", "GetVTSSectors"}, [&] { return Update(folder); });
}

std::optional<std::vector<IfoSectors>> PlanSectorUpdate(const std::string& folder,
                                                        const std::vector<FolderFile>& files,
                                                        const IfoPathOf& ifoPath) {
    std::optional<std::vector<Rewrite>> rewrites = Plan(folder, files, ifoPath);
    if (!rewrites) {
        return std::nullopt;
    }
    std::vector<IfoSectors> planned;
    for (Rewrite& r : *rewrites) {
        // The name is put in capitals, whatever the case on disk, and the bytes are copied into a
        // string.
        planned.push_back({platform::UpperCase(r.ifo.filename().string()), r.ifo,
                           std::string(r.bytes.begin(), r.bytes.end())});
    }
    return planned;
}

}  // namespace velundra

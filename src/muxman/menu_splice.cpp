#include "muxman/menu_splice.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "formats/nav_pack.h"
#include "formats/pack_file.h"
#include "job/muxman_state.h"
#include "job/working_folders.h"
#include "muxman/ifo_correction.h"
#include "muxman/muxman_common.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra::muxman {
namespace {

namespace fs = std::filesystem;
constexpr Proc kMenuSpliceProc{"Muxman", "NewUpdateVOBs"};
constexpr std::size_t kPack = navpack::kPackSize;

struct SpliceFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct Aborted {};

std::string MenuVobName(std::int16_t i) {
    if (i == 1) {
        return "VIDEO_TS.VOB";
    }
    char name[32];
    std::snprintf(name, sizeof name, "VTS_%02d_0.VOB", i - 1);
    return name;
}

// The splice's state for one DiscVTS item.
struct ItemSplice {
    std::int16_t item{0};
    std::int32_t sector{0};
    FinishedNavs navs{0};
    NavArray cells{NavRow{}};
    std::ofstream out;
    std::string outPath;
};

struct VobState {
    std::int16_t vob{0};
    int cell{0};
    int highlights{0};  // packs of the cell that announce new highlight information
    bool told{false};   // the cell's surplus announcements have been explained
    // The highlight whose buttons the VOB id's last restored pack took.
    HIGHLIGHT_STREAM_Properties* inForce{nullptr};
    // The VOBU start of the VOB id's first navigation pack: where its time line begins.
    std::optional<std::uint32_t> firstVobuStart;
};

// Whether any sub-picture stream of the VOB id holds a bitmap in the cell.
bool CellHasBitmaps(VOB_ID_Properties& vob, int cell) {
    for (SUB_STREAM_Properties& stream : vob.SUB_STREAM()) {
        const auto details = stream.CELL_DETAILS().Find(cell);
        if (details && details->bmp().Count() > 0) {
            return true;
        }
    }
    return false;
}

// Where a bitmap's play starts on its VOB id's time line, in 90 kHz units, as the project
// gives it; none when its start is no time.
std::optional<std::int64_t> PlayStart(const VOB_ID_Properties& vob, const BMP_Properties& bitmap) {
    if (vob.Vob_Type == "StillMenu") {
        return 0;  // the project starts a still menu's plays at 0
    }
    const std::int16_t rate = TargetRate();
    const std::optional<std::int32_t> frames = FramesOf(bitmap.Track_Start_Time_To_Video, rate);
    if (!frames) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*frames) * (rate == 25 ? 3600 : 3003);
}

// The bitmap whose buttons are in force in a pack whose VOBU ends at `packEnd` (on the VOB
// id's time line): of the cell's bitmaps with a highlight, the last whose play starts before
// that, or the first when none has started yet (highlight information ahead of its picture).
// 0 when a bitmap with a highlight has no start that is a time.
int InForceAt(const VOB_ID_Properties& vob, bmp& bitmaps, std::int64_t packEnd) {
    int inForce = 0;
    int first = 0;
    for (int b = 1; b <= static_cast<int>(bitmaps.Count()); ++b) {
        if (bitmaps.Item(b).HIGHLIGHT_STREAM().Count() != 1) {
            continue;
        }
        const std::optional<std::int64_t> start = PlayStart(vob, bitmaps.Item(b));
        if (!start) {
            return 0;
        }
        if (first == 0) {
            first = b;
        }
        if (*start < packEnd) {
            inForce = b;
        }
    }
    return inForce != 0 ? inForce : first;
}

// The cell's `v.highlights`-th new highlight as the packs count them: bitmap number
// (highlight count), or the next one with a highlight; 0 when none.
int CountedBitmap(bmp& bitmaps, int cell, VobState& v) {
    int& count = v.highlights;
    const auto count_ = static_cast<int>(bitmaps.Count());
    if (count > count_) {
        WLOG("\tERROR - TOO MANY SUBS WRITTEN - RESETTING THIS BMP COUNT TO MAXIMUM");
        if (!v.told && count_ > 0) {
            // Authoring tools may announce the same highlight again in every pack (a
            // dvdauthor disc does): the reader gave such packs no bitmap of their own.
            v.told = true;
            WLOG("\t(Cell " + std::to_string(cell) +
                 " announces new highlight information in more packs than it has "
                 "sub-picture bitmaps: those packs get the buttons of its last bitmap, " +
                 std::to_string(count_) +
                 ". Expected where the authoring tool repeats the highlight in every pack, "
                 "as dvdauthor does.)");
        }
        count = count_;
    }
    if (count_ == 0 || count == 0) {
        WLOG("\tERROR - SUBS HAVE BEEN WRITTEN INTO AN INCORRECT CELL - ABORTING THIS PK UPDATE");
        return 0;
    }
    for (int b = count; b <= count_; ++b) {
        if (bitmaps.Item(b).HIGHLIGHT_STREAM().Count() == 1) {
            if (b != count) {
                WLOG("\t\tResetting BMP# -> subs with no highlights exist");
                count = b;
            }
            return b;
        }
    }
    return 0;
}

// The highlight whose buttons go into the pack, from the first sub-picture stream whose
// bitmaps of the cell have one: the buttons on screen at the pack's time, as the project's
// plays give them; for a pack that tells no time (`packEnd` 0), or a still menu (whose plays
// all start at 0), the cell's `v.highlights`-th new highlight. nullptr when none (the pack
// keeps Muxman's commands).
HIGHLIGHT_STREAM_Properties* BitmapInUse(VOB_ID_Properties& vob, int cell, VobState& v,
                                         std::int64_t packIndex,
                                         std::int64_t packEnd) {
    const bool timed = packEnd > 0 && vob.Vob_Type != "StillMenu";
    for (std::int64_t k = 1; k <= vob.SUB_STREAM().Count(); ++k) {
        CELL_DETAILS& details = vob.SUB_STREAM().Item(k).CELL_DETAILS();
        if (cell > details.Count()) {
            WLOG("\tCell " + std::to_string(cell) + " has no sub-picture details in stream " +
                 std::to_string(k) + "; stream passed over");
            continue;
        }
        bmp& bitmaps = details.Item(cell).bmp();
        WLOG("\tUpdating NAV PK with LBA (of original) =" + std::to_string(packIndex) +
             ", Bitmap Count of this CELL=" + std::to_string(bitmaps.Count()) +
             ", Bitmap being processed=" + std::to_string(v.highlights));
        int b = timed ? InForceAt(vob, bitmaps, packEnd) : 0;
        if (b != 0) {
            WLOG("\t\tBMP# " + std::to_string(b) + " is on screen at this pack");
        } else {
            b = CountedBitmap(bitmaps, cell, v);
        }
        if (b != 0) {
            return &bitmaps.Item(b).HIGHLIGHT_STREAM().Item(1);
        }
    }
    return nullptr;
}

// Puts the source disc's command of every real button into the pack at `p`, into each of
// its groups' entries.
void RestoreCommands(std::span<std::uint8_t> block, std::size_t p,
                     HIGHLIGHT_STREAM_Properties& highlight) {
    BUTTON_DETAILS& buttons = highlight.BUTTON_DETAILS();
    for (std::int64_t n = 1; n <= buttons.Count(); ++n) {
        BUTTON_DETAILS_Properties& button = buttons.Item(n);
        if (button.Dummy) {
            continue;
        }
        // No area is one group, as the reader reads a pack of 0 groups.
        const int groups = std::clamp(static_cast<int>(button.HIGH_LIGHT_AREA().Count()), 1, 3);
        const int capacity = navpack::kButtonEntries / groups;
        if (n > capacity) {
            WLOG("\t\tButton " + std::to_string(n) + " is beyond the " + std::to_string(capacity) +
                 " buttons a group of " + std::to_string(groups) +
                 " can hold; its command is not written");
            continue;
        }
        for (int g = 1; g <= groups; ++g) {
            WRITESTRINGDATA(block, button.Button_Action_String,
                            static_cast<std::int64_t>(
                                p + navpack::ButtonCommandOffset(groups, g, static_cast<int>(n - 1))));
        }
        WLOG("\t\tButton Action being written=" + button.Button_Action + ", MuxmanString=" +
             button.Button_Action_String);
    }
}

void PatchNavPack(std::span<std::uint8_t> block, std::size_t p, ItemSplice& item, VobState& v,
                  VOB_ID_Properties& vob) {
    const navpack::WritablePack pack = block.subspan(p, kPack);
    const int cell = navpack::CellId(pack);
    const std::int32_t s = item.sector;
    if (cell != v.cell) {
        v.cell = cell;
        WLOG("\tNew Cell Found: CELLID=" + std::to_string(cell));
        platform::View().SetText(platform::ViewText::Cell, CreateVOBName(static_cast<std::int16_t>(cell)));
        v.highlights = 0;
        v.told = false;
        item.cells.push_back(NavRow{item.item, v.vob, cell, s, 0, 0});
        if (item.cells.size() > 2) {
            item.cells[item.cells.size() - 2][kNavLast] = s - 1;
        }
    }
    item.cells.back()[kNavLastVobu] = s;
    item.navs.back() = s;
    item.navs.push_back(0);
    navpack::SetVobId(pack, static_cast<std::uint16_t>(v.vob));
    navpack::SetNavPackLbn(pack, static_cast<std::uint32_t>(s));
    if (!v.firstVobuStart) {
        v.firstVobuStart = navpack::VobuStartPtm(pack);
    }
    // Where the pack's VOBU ends on the VOB id's time line; 0 for a pack without VOBU times,
    // which tells no time.
    const std::uint32_t end = navpack::VobuEndPtm(pack);
    const std::int64_t packEnd =
        end > *v.firstVobuStart ? static_cast<std::int64_t>(end - *v.firstVobuStart) : 0;

    const int status = navpack::HighlightStatus(pack);
    if (status == 0) {
        return;
    }
    const auto index = static_cast<std::int64_t>(p / kPack);
    WLOG("\tHighlight Status=" + std::to_string(status));
    if (status == 1) {
        ++v.highlights;
        WLOG("\t*****New Highlight Found*****, Highlights BMP count=" +
             std::to_string(v.highlights) + ", LBA (of original) =" + std::to_string(index));
    }
    HIGHLIGHT_STREAM_Properties* h = BitmapInUse(vob, cell, v, index, packEnd);
    if (h != nullptr) {
        v.inForce = h;
    } else if (v.inForce != nullptr && !CellHasBitmaps(vob, cell)) {
        // Highlight information that goes on into a cell without a sub-picture of its own
        // (the source's highlight outlasting its unit) keeps the buttons in force.
        WLOG("\t\tCell " + std::to_string(cell) +
             " has no sub-picture of its own: the buttons of the highlight in force are written");
        h = v.inForce;
    }
    if (h != nullptr) {
        RestoreCommands(block, p, *h);
    }
}

void SpliceVob(ItemSplice& item, std::int16_t j, VOB_ID_Properties& vob, const std::string& dir) {
    const std::string number = CreateVOBName(j);
    const fs::path folder = fs::path(workdir::InTitleFolder(dir, workdir::TitleSub::Muxman)) / number;
    if (!fs::is_directory(folder)) {
        throw SpliceFailure("no Muxman output folder " + folder.string());
    }
    const fs::path file = folder / "VTS_01_1.VOB";
    VobState v;
    v.vob = j;
    // A missing file in an existing folder is an empty one: nothing to splice.
    const navpack::PackFileRead read = navpack::ReadPackChunks(
        file, [] { return LoopAbortFlag; },
        [&](std::span<std::uint8_t> block, std::int64_t) {
            for (std::size_t p = 0; p < block.size(); p += kPack) {
                if (navpack::IsNavPack(std::span<const std::uint8_t>(block).subspan(p, kPack))) {
                    PatchNavPack(block, p, item, v, vob);
                }
                ++item.sector;
            }
            if (!item.out.is_open()) {
                // Made anew: a longer menu VOB of an earlier job must leave no stale packs.
                item.out.open(item.outPath, std::ios::binary | std::ios::trunc);
            }
            item.out.write(reinterpret_cast<const char*>(block.data()),
                           static_cast<std::streamsize>(block.size()));
            if (!item.out) {
                throw SpliceFailure("cannot write " + item.outPath);
            }
            WLOG("VOBID " + number + " has been appended to : " + item.outPath);
        });
    if (read.end == navpack::PackFileEnd::Stopped) {
        throw Aborted{};
    }
    if (read.end == navpack::PackFileEnd::Unreadable) {
        throw SpliceFailure("cannot read " + file.string());
    }
}

void MuxmanFailedMessage() {
    const std::string text = Run().AlternateGUI
                                 ? LanguageMessages[21]
                                 : "Error - Muxman has failed, Please supply me with the relevant mxp files";
    platform::View().ShowMessage({text, "", platform::MessageButtons::Ok,
                                  platform::MessageIcon::Critical});
}

}  // namespace

void WRITESTRINGDATA(std::span<std::uint8_t> bytes, std::string_view hex, std::int64_t start) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < 8; ++i) {
        const std::int64_t at = start + static_cast<std::int64_t>(i);
        const int high = 2 * i + 1 < hex.size() ? digit(hex[2 * i]) : -1;
        const int low = 2 * i + 1 < hex.size() ? digit(hex[2 * i + 1]) : -1;
        if (high < 0 || low < 0 || at < 0 || at >= static_cast<std::int64_t>(bytes.size())) {
            WLOG("WRITESTRINGDATA ERROR!!: cHexData=" + std::string(hex) + ", StartPosition=" +
                 std::to_string(start) + ", UBound cArray()=" +
                 std::to_string(static_cast<std::int64_t>(bytes.size()) - 1));
            return;
        }
        bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(high * 16 + low);
    }
}

SpliceResult NewUpdateVOBs(const IfoCorrection& correct) {
    TraceScope scope(kMenuSpliceProc);
    try {
        std::int64_t total = 0;
        for (VTS_Properties& item : DiscVTS()) {
            total += item.Vob_Id().Count();
        }
        ProgressBar1.Max(static_cast<double>(total + 1));
        platform::View().SetText(platform::ViewText::Status, "Updating Navs");
        WLF("UpdateVOBS");
        LogWindow("Adjusting LBA sectors and replacing actual Button Commands", false);
        const std::string videoTs = DiscVTS().Item(1).Root + "/VIDEO_TS";
        std::int64_t progress = 0;
        for (std::int16_t i = 1; i <= DiscVTS().Count(); ++i) {
            VTS_Properties& vts = DiscVTS().Item(i);
            ItemSplice item;
            item.item = i;
            item.outPath = videoTs + "/" + MenuVobName(i);
            for (std::int16_t j = 1; j <= vts.Vob_Id().Count(); ++j) {
                WLOG("VTS=" + std::to_string(i) + ", VOB=" + std::to_string(j));
                platform::View().SetText(platform::ViewText::TitleSet,
                                         i == 1 ? std::string("VIDEO_TS")
                                                : "VTS_" + CreateVOBName(static_cast<std::int16_t>(i - 1)));
                platform::View().SetText(platform::ViewText::Vob, CreateVOBName(j));
                platform::View().ProcessPendingEvents();
                ++progress;
                SpliceVob(item, j, vts.Vob_Id().Item(j), vts.OutputDir);
                if (ProgressBar1.Max() >= static_cast<double>(progress)) {
                    ProgressBar1.Value(static_cast<double>(progress));
                }
                platform::View().ProcessPendingEvents();
            }
            item.out.close();
            if (Options().SingleMXP != 0 || !vts.Authored) {
                continue;
            }
            if (item.cells.size() == 1) {
                WLOG("MUXMAN ERROR - no navigation pack in the Muxman output of DiscVTS item " +
                     std::to_string(i));
                MuxmanFailedMessage();
                MuxSpliceFailed = true;
                return SpliceResult::Failed;
            }
            item.cells.back()[kNavLast] = item.sector - 1;
            WriteSpliceRecords(vts.OutputDir, item.navs, item.cells);
            if (!correct(i, item.navs, item.cells)) {
                MuxSpliceFailed = true;
                return SpliceResult::Failed;
            }
        }
        LogWindow("", false);
        return SpliceResult::Done;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const Aborted&) {
        WLOG("Splice stopped by the user");
        return SpliceResult::Stopped;
    } catch (const std::exception& error) {
        WLOG(std::string("MUXMAN ERROR - splice failed: ") + error.what());
        Report(kMenuSpliceProc);
        MuxRunFailed = true;
        return SpliceResult::Failed;
    }
}

void SpliceMuxmanOutput() {
    NewUpdateVOBs(CorrectMuxmanIfo);
}

}  // namespace velundra::muxman

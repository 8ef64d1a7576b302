/*
 * Reads a BOV file of navigation packs for the current title set and turns each pack's highlight
 * information into button records on the sub-picture bitmaps that take it. VobParse feeds the file
 * in chunks to ExaminePack, which skips other packs, logs the VOBU times, checks the VOB id and
 * cell, and asks MatchHighlightBmp which bitmaps take the highlight. For each chosen bitmap,
 * ReadHighlight fills the fresh highlight record with colour groups, button modes, areas, links
 * and decoded commands. One ParseState is shared by every pack of a read: the previous ids decide
 * when a cell starts, and the first VOBU start of each VOB id fixes its time line.
 */
#include "subpicture/highlight_reader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "formats/pack_file.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "reader/commands.h"
#include "reader/title_jumps.h"
#include "reader/user_operations.h"
#include "subpicture/highlight_match.h"

namespace velundra {
namespace {

// Trace name opened by VobParse's TraceScope.
constexpr Proc kHighlightReaderProc{"NewSUBS", "VobParse"};

// Thrown at a navigation pack when the user asked to stop; ends the read without its end steps.
struct StopRequested {};

// Two uppercase hex digits, high nibble first: 0x3C gives "3C".
std::string Hex2(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// Eight characters, most significant bit first: 0x05 gives "00000101".
std::string Bits8(std::uint8_t byte) {
    std::string bits(8, '0');
    for (int i = 0; i < 8; ++i) {
        if (byte & (0x80 >> i)) {
            bits[static_cast<std::size_t>(i)] = '1';
        }
    }
    return bits;
}

// The pointer table lists the selection fields, then the action fields, each in E2, E1, P, Bg
// order with colours before contrasts. Entry i of the group's selection array lands in fields[i],
// and entry i of its action array in fields[8 + i].
void SetColourGroup(COLOR_GROUP_Properties& g, const navpack::ColourGroup& c) {
    std::int16_t* fields[16] = {
        &g.Selection_Color_E2,    &g.Selection_Color_E1,    &g.Selection_Color_P,
        &g.Selection_Color_Bg,    &g.Selection_Contrast_E2, &g.Selection_Contrast_E1,
        &g.Selection_Contrast_P,  &g.Selection_Contrast_Bg, &g.Action_Color_E2,
        &g.Action_Color_E1,       &g.Action_Color_P,        &g.Action_Color_Bg,
        &g.Action_Contrast_E2,    &g.Action_Contrast_E1,    &g.Action_Contrast_P,
        &g.Action_Contrast_Bg};
    for (std::size_t i = 0; i < 8; ++i) {
        *fields[i] = static_cast<std::int16_t>(c.selection[i]);
        *fields[8 + i] = static_cast<std::int16_t>(c.action[i]);
    }
}

// Carries what one read of the BOV file needs from pack to pack; it lives for one VobParse call.
struct ParseState {
    std::string file;
    std::int64_t navPacks{0};
    std::int64_t totalCells{0};
    // Zero before the first navigation pack, so the first pack with nonzero ids counts as a new
    // cell.
    int previousVob{0};
    int previousCell{0};
    // The VOBU start of each VOB id's first navigation pack: where its time line begins.
    std::map<int, std::uint32_t> firstVobuStart;
};

// The end of the pack's VOBU on its VOB id's time line; none for a pack without VOBU times.
std::optional<std::int64_t> ShownBy(navpack::Pack pack, int vobId, ParseState& state) {
    // try_emplace keeps the value it stored first, so only the first pack seen for a VOB id fixes
    // that id's origin; later packs only read it.
    const std::uint32_t first =
        state.firstVobuStart.try_emplace(vobId, navpack::VobuStartPtm(pack)).first->second;
    const std::uint32_t end = navpack::VobuEndPtm(pack);
    // An end at or before the origin answers none, which also keeps the unsigned subtraction from
    // wrapping. With an origin of 1000 and an end of 46000 the answer is 45000.
    if (end <= first) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(end - first);
}

// Notes the cell's user-operation mask; the prohibited operations only at a cell's first pack.
void RecordUops(navpack::Pack pack, CELL_ID_Properties& cell, bool newCell) {
    // The four control bytes from kUopControl become eight hex digits. UOPStringForMuxman is
    // rewritten at every matched pack, so the cell keeps the mask of its last one.
    const std::size_t at = navpack::kUopControl;
    cell.UOPStringForMuxman =
        Hex2(pack[at]) + Hex2(pack[at + 1]) + Hex2(pack[at + 2]) + Hex2(pack[at + 3]);
    const std::vector<std::string> texts = GETUOP(Bits8(pack[at]), Bits8(pack[at + 1]),
                                                  Bits8(pack[at + 2]), Bits8(pack[at + 3]));
    // The text list grows only at a cell's first pack and only when UopsFound is set. Empty texts
    // from GETUOP are skipped.
    if (UopsFound && newCell) {
        for (const std::string& text : texts) {
            if (!text.empty()) {
                cell.UOPs().Add(text);
            }
        }
    }
}

void ExaminePack(navpack::Pack pack, std::int64_t offset, ParseState& state) {
    // Packs that are not navigation packs return before the stop check, so a stop is seen only at
    // a navigation pack.
    if (!navpack::IsNavPack(pack)) {
        return;
    }
    if (StopFlag) {
        throw StopRequested{};
    }
    ++state.navPacks;
    const int vobId = navpack::VobId(pack);
    const int cellId = navpack::CellId(pack);
    const bool newCell = vobId != state.previousVob || cellId != state.previousCell;
    state.previousVob = vobId;
    state.previousCell = cellId;
    // The model keeps times as signed 32-bit numbers.
    const auto start = static_cast<std::int32_t>(navpack::VobuStartPtm(pack));
    const auto end = static_cast<std::int32_t>(navpack::VobuEndPtm(pack));
    WLOG("Vobid=" + std::to_string(vobId) + " ,Cellid=" + std::to_string(cellId) +
         " ,VOBUStartPTS=" + std::to_string(start) + " ,VOBUEndPTS =" + std::to_string(end));

    // `where` names the file and byte offset in every warning about this pack.
    const std::string where = state.file + " at byte " + std::to_string(offset);
    // ShownBy runs before the VOB lookup, so even a pack that is passed over fixes its VOB id's
    // time origin.
    const std::optional<std::int64_t> shownBy = ShownBy(pack, vobId, state);
    VTS_Properties& titleSet = CurrentTitleSet();
    VOB_ID_Properties* vob = titleSet.Vob_Id().Find(vobId).get();
    // Cells are numbered from 1 up to the VOB's CELL_ID count. Any other cell id, or a VOB id the
    // title set lacks, is logged and skipped.
    if (vob == nullptr || cellId < 1 || cellId > vob->CELL_ID().Count()) {
        WLOG("\tNavigation pack names VOB id " + std::to_string(vobId) + ", cell " +
             std::to_string(cellId) + " that the title set does not hold (" + where +
             "); passed over");
        return;
    }
    // Dummy VOBs get no highlight data.
    if (vob->Dummy) {
        return;
    }
    // Authoring tools that write highlight information only where buttons show leave the
    // other packs without: such a pack has no buttons to give any bitmap.
    if (navpack::HighlightStatus(pack) == 0) {
        WLOG("\tNo highlight information in this pack");
        return;
    }
    const std::vector<HighlightBitmap> bitmaps =
        MatchHighlightBmp(static_cast<std::int16_t>(vobId), static_cast<std::int16_t>(cellId),
                          start, end, shownBy);
    // The log shows kNoHighlightBitmap when nothing matched, and otherwise the first chosen
    // bitmap's number.
    WLOG("\tNot a dummy VOB so highlight may be written (if not already), thisBMP returns: " +
         std::to_string(bitmaps.empty() ? kNoHighlightBitmap : bitmaps.front().bitmap));
    if (bitmaps.empty()) {
        return;
    }

    // The view shows the cell and VOB being read, and it handles pending events before the pack's
    // buttons are read.
    platform::View().SetText(platform::ViewText::Cell, CreateVOBName(static_cast<std::int16_t>(cellId)));
    platform::View().SetText(platform::ViewText::Vob, CreateVOBName(static_cast<std::int16_t>(vobId)));
    platform::View().ProcessPendingEvents();

    // User operations are recorded only for packs whose highlight some bitmap took.
    RecordUops(pack, vob->CELL_ID().Item(cellId), newCell);
    for (const HighlightBitmap& chosen : bitmaps) {
        // Item 1 exists because MatchHighlightBmp leaves each chosen bitmap with exactly one fresh
        // highlight record.
        HIGHLIGHT_STREAM_Properties& highlight = vob->SUB_STREAM()
                                                     .Item(chosen.stream)
                                                     .CELL_DETAILS()
                                                     .Item(cellId)
                                                     .bmp()
                                                     .Item(chosen.bitmap)
                                                     .HIGHLIGHT_STREAM()
                                                     .Item(1);
        WLOG("\tHighlight found for cellid " + std::to_string(cellId) + ", and for BMP number " +
             std::to_string(chosen.bitmap) + " of stream " + std::to_string(chosen.stream));
        WLOG("\t\tNumber of buttons for this highlight=" +
             std::to_string(navpack::ButtonCount(pack)));
        // ReadHighlight gets the title set as CurrentTitleSetIndex minus one, which it passes on
        // to GetTitleCommands.
        ReadHighlight(pack, highlight, static_cast<std::int16_t>(CurrentTitleSetIndex - 1),
                      where);
    }
    // Progress is the navigation packs read times 100, divided by the title set's cell count. With
    // no cells the bars are left untouched.
    if (state.totalCells > 0) {
        UpdateProgressBars(static_cast<std::int32_t>(state.navPacks * 100 / state.totalCells),
                           100, "Analysing BOV file", false, false);
    }
}

}  // namespace

// Groups 1 and 3 read the low three bits and group 2 reads bits 4 to 6, which then index kTexts;
// any other group gives "Normal". A byte of 0x25 gives "Letter" for group 2 and "Wide, Pan" for
// groups 1 and 3.
std::string ButtonGroupDisplay(std::uint8_t byte, int group) {
    static constexpr std::array<const char*, 8> kTexts = {
        "Normal", "Wide", "Letter", "Wide, Letter", "Pan", "Wide, Pan", "Letter, Pan",
        "Wide, Letter, Pan"};
    int value = 0;
    if (group == 1 || group == 3) {
        value = byte & 0x07;
    } else if (group == 2) {
        value = (byte >> 4) & 0x07;
    }
    return kTexts[static_cast<std::size_t>(value)];
}

// Unpacks a 10-bit coordinate from two bytes. X1 and Y1 join the low six bits of `first` with the
// high nibble of `second`: 0x05, 0xA3 gives 5*16 + 10 = 90. X2 and Y2 join the low two bits of
// `first` with all of `second`: 0xA3, 0x20 gives 3*256 + 32 = 800. Other names give 0.
int GetCoordinate(std::uint8_t first, std::uint8_t second, const std::string& name) {
    if (name == "X1" || name == "Y1") {
        return (first & 0x3F) * 16 + (second >> 4);
    }
    if (name == "X2" || name == "Y2") {
        return (first & 0x03) * 256 + second;
    }
    return 0;
}

// The button entries are shared among the groups. One group, or none, gets all kButtonEntries, and
// more groups split them with integer division.
int ButtonCapacity(int groups) {
    return groups <= 1 ? navpack::kButtonEntries : navpack::kButtonEntries / groups;
}

void ReadHighlight(navpack::Pack pack, HIGHLIGHT_STREAM_Properties& h, std::int16_t titleSet,
                   const std::string& where) {
    // `groups` comes from the pack's button mode and sets both the capacity check and how many
    // areas each button gets.
    const navpack::ButtonMode mode = navpack::ReadButtonMode(pack);
    const int groups = mode.groups;
    int buttons = navpack::ButtonCount(pack);
    // A count above the capacity is logged and cut, and the cut value is the one stored in
    // Number_Of_Buttons and used by the loop below.
    if (buttons > ButtonCapacity(groups)) {
        WLOG("\t\tButton count " + std::to_string(buttons) + " exceeds the " +
             std::to_string(ButtonCapacity(groups)) + " buttons a group of " +
             std::to_string(groups) + " can hold (" + where + "); cut to that");
        buttons = ButtonCapacity(groups);
    }
    h.Button_Offset = static_cast<std::int16_t>(navpack::ButtonOffsetNumber(pack));
    h.Forced_Selected_Button = static_cast<std::int16_t>(navpack::ForcedSelectedButton(pack));
    h.Forced_Activated_Button = static_cast<std::int16_t>(navpack::ForcedActivatedButton(pack));
    // Missing colour groups are added up to three; any that exist are kept and overwritten.
    while (h.COLOR_GROUP().Count() < 3) {
        h.COLOR_GROUP().Add();
    }
    for (int g = 1; g <= 3; ++g) {
        SetColourGroup(h.COLOR_GROUP().Item(g), navpack::ReadColourGroup(pack, g));
    }
    // Group 1's mode comes from the byte at kButtonMode, and groups 2 and 3 both come from the
    // next byte, told apart by the bits ButtonGroupDisplay picks.
    h.ButtonMode_1 = ButtonGroupDisplay(pack[navpack::kButtonMode], 1);
    h.ButtonMode_2 = ButtonGroupDisplay(pack[navpack::kButtonMode + 1], 2);
    h.ButtonMode_3 = ButtonGroupDisplay(pack[navpack::kButtonMode + 1], 3);
    h.Number_Of_Buttons = static_cast<std::int16_t>(buttons);
    h.Numerical = static_cast<std::int16_t>(navpack::NumericalButtonCount(pack));

    for (int b = 0; b < buttons; ++b) {
        BUTTON_DETAILS_Properties& button = *h.BUTTON_DETAILS().Add();
        // The button's number is the list count after adding, so buttons count from 1 in a fresh
        // highlight record.
        const std::int64_t number = h.BUTTON_DETAILS().Count();
        // Each button gets one area per group, read from six bytes at its own entry. X2 shares
        // byte e+1 with X1, and Y2 shares byte e+4 with Y1.
        for (int k = 1; k <= groups; ++k) {
            const std::size_t e =
                navpack::ButtonEntryOffset(navpack::ButtonEntryIndex(groups, k, b));
            HIGH_LIGHT_AREA_Properties& area = *button.HIGH_LIGHT_AREA().Add();
            area.X1 = static_cast<std::int16_t>(GetCoordinate(pack[e], pack[e + 1], "X1"));
            area.X2 = static_cast<std::int16_t>(GetCoordinate(pack[e + 1], pack[e + 2], "X2"));
            area.Y1 = static_cast<std::int16_t>(GetCoordinate(pack[e + 3], pack[e + 4], "Y1"));
            area.Y2 = static_cast<std::int16_t>(GetCoordinate(pack[e + 4], pack[e + 5], "Y2"));
        }
        const navpack::ButtonEntry entry = navpack::ReadButtonEntry(pack, b);
        button.Up = static_cast<std::int16_t>(entry.up);
        button.Down = static_cast<std::int16_t>(entry.down);
        button.Left = static_cast<std::int16_t>(entry.left);
        button.Right = static_cast<std::int16_t>(entry.right);
        button.Color_Index = static_cast<std::int16_t>(entry.colourGroup);
        // Auto_Action is only ever set here, never cleared.
        if (entry.autoActionMode == 1) {
            button.Auto_Action = true;
        }
        // The command bytes are kept twice: as raw hex digits for the Muxman string, and as
        // decoded command text, which GetTitleCommands then reads.
        std::string digits;
        for (const std::uint8_t byte : entry.command) {
            digits += Hex2(byte);
        }
        button.Button_Action_String = digits;
        const std::array<std::string, 8> hex = HexTexts(entry.command);
        button.Button_Action = Hex2Command(hex);
        WLOG("\t\tButton" + std::to_string(number) + " Command=" + button.Button_Action +
             ", MuxmanString=" + button.Button_Action_String);
        GetTitleCommands(button.Button_Action, titleSet);
    }
}

void VobParse(const std::string& bovPath) {
    TraceScope scope(kHighlightReaderProc);
    WLF("vobparse");
    LogWindow("Retrieving Button details from VOB's", false);
    // The Muxman folder under the title folder is made first if it is missing.
    const std::string muxman = workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Muxman);
    if (!FileExists(muxman)) {
        std::filesystem::create_directories(muxman);
    }
    ParseState state;
    state.file = bovPath;
    // totalCells counts the cells of every VOB id, dummy ones included, and serves as the progress
    // divisor.
    for (VOB_ID_Properties& vob : CurrentTitleSet().Vob_Id()) {
        state.totalCells += vob.CELL_ID().Count();
    }

    // A file that cannot be read records nothing, as a missing one.
    try {
        const navpack::PackFileRead read = navpack::ReadPackChunks(
            bovPath, [] { return LoopAbortFlag; },
            [&](std::span<std::uint8_t> chunk, std::int64_t first) {
                // Each chunk is cut into kPackSize packs. A pack's offset is the chunk's first
                // pack index times kPackSize plus its place in the chunk, so index 10 with `at` at
                // twice kPackSize gives byte 12 times kPackSize.
                for (std::size_t at = 0; at < chunk.size(); at += navpack::kPackSize) {
                    ExaminePack(chunk.subspan(at, navpack::kPackSize),
                                (first * static_cast<std::int64_t>(navpack::kPackSize)) +
                                    static_cast<std::int64_t>(at),
                                state);
                }
            });
        // A stop through LoopAbortFlag, or through StopRequested below, returns before the
        // progress reset and the closing log line.
        if (read.end == navpack::PackFileEnd::Stopped) {
            return;
        }
    } catch (const StopRequested&) {
        return;
    }
    SetProgress(false);
    LogWindow("", false);
}

}  // namespace velundra

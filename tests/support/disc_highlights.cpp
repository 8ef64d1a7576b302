/*
 * Reads the menu navigation packs of a test disc with libdvdread and turns their highlight
 * information into plain structures, text lines and model records. ForEachMenuPack opens one
 * domain's menu VOBs, walks them block by block and hands each navigation pack's decoded PCI and
 * DSI to a callback. ReadMenuPacks keeps every pack and ReadMenuHighlights only the packs that
 * bring a new highlight, and both convert through FromPack. MenuPackLines runs ReadMenuPacks over
 * the video manager and every title set counted by TitleSets, while FillHighlightRecord copies a
 * DiscHighlight into the model's record, splitting each colour word with Nibble.
 */
#include "support/disc_highlights.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "reader/commands.h"
#include "support/dvdread_handles.h"
#include "support/nav_pack_test.h"

namespace velundra::testing {
namespace {

// libdvdread reads in logical blocks of this size, and one pack fills one block, so each
// navigation pack is read as a single block.
constexpr int kSectorSize = 2048;

// Deleter that lets unique_ptr close the reader however the function is left, a throw included.
struct ReaderClose {
    void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};

// Gathers the pack's place and times, the highlight's general information, the three colour groups
// and one DiscButton per button; both callers here call it only for a non-zero highlight status.
DiscHighlight FromPack(const pci_t& pci, const dsi_t& dsi) {
    const hl_gi_t& gi = pci.hli.hl_gi;
    DiscHighlight h;
    h.vobId = dsi.dsi_gi.vobu_vob_idn;
    h.cellId = dsi.dsi_gi.vobu_c_idn;
    h.vobuStart = pci.pci_gi.vobu_s_ptm;
    h.vobuEnd = pci.pci_gi.vobu_e_ptm;
    h.start = gi.hli_s_ptm;
    h.groups = gi.btngr_ns;
    h.displayTypes = {static_cast<int>(gi.btngr1_dsp_ty), static_cast<int>(gi.btngr2_dsp_ty),
                      static_cast<int>(gi.btngr3_dsp_ty)};
    h.buttonOffset = gi.btn_ofn;
    h.buttonCount = gi.btn_ns;
    h.numerical = gi.nsl_btn_ns;
    h.forcedSelect = gi.fosl_btnn;
    h.forcedAction = gi.foac_btnn;
    // Colour group g + 1 (BTN_COLN counts from 1, 0 being none) is held at index g as its
    // selection word, then its action word.
    for (int g = 0; g < 3; ++g) {
        h.colours[g] = {pci.hli.btn_colit.btn_coli[g][0], pci.hli.btn_colit.btn_coli[g][1]};
    }
    // The 36 entries are shared out evenly between the groups; with no group the count
    // still names the buttons, which then have no area.
    const int perGroup = 36 / (h.groups > 0 ? h.groups : 1);
    // Both bounds are needed: a count above one group's share would read into the next group's
    // entries, so only the first perGroup buttons are kept.
    for (int b = 0; b < h.buttonCount && b < perGroup; ++b) {
        const btni_t& first = pci.hli.btnit[b];
        DiscButton button;
        button.colourGroup = first.btn_coln;
        button.up = first.up;
        button.down = first.down;
        button.left = first.left;
        button.right = first.right;
        // Only mode 1 counts as auto action; any other value reads as false.
        button.autoAction = first.auto_action_mode == 1;
        for (int i = 0; i < 8; ++i) {
            button.command[static_cast<std::size_t>(i)] = first.cmd.bytes[i];
        }
        // Button b's entry in group g sits at g * perGroup + b: with 2 groups perGroup is 18, so
        // button 3 takes entries 3 and 21. With no group this loop never runs and the button gets
        // no area.
        for (int g = 0; g < h.groups; ++g) {
            const btni_t& entry = pci.hli.btnit[g * perGroup + b];
            button.areas.push_back({static_cast<int>(entry.x_start),
                                    static_cast<int>(entry.y_start), static_cast<int>(entry.x_end),
                                    static_cast<int>(entry.y_end)});
        }
        h.buttons.push_back(std::move(button));
    }
    return h;
}

// Nibble n counted from the high end: for 0x12345678, n 0 gives 1 and n 7 gives 8, always in 0 to
// 15.
std::int16_t Nibble(std::uint32_t word, int n) {
    return static_cast<std::int16_t>((word >> (28 - 4 * n)) & 0xF);
}

// Calls `each` with the PCI and DSI of every navigation pack of the menus of DiscVTS
// position v, in file order.
template <typename Each>
void ForEachMenuPack(const std::filesystem::path& disc, std::int16_t v, Each each) {
    // Static, so the callback structure outlives every reader opened with it on each call.
    static const dvd_logger_cb logger{QuietDvdLog};
    std::unique_ptr<dvd_reader_t, ReaderClose> dvd(DVDOpen2(nullptr, &logger, disc.c_str()));
    if (!dvd) {
        throw std::runtime_error("libdvdread cannot open " + disc.string());
    }
    // DVDOpenFile takes 0 for the video manager and n for title set n, hence v - 1. A domain
    // without menu VOBs gives no file and so no packs, not an error.
    std::unique_ptr<dvd_file_t, FileClose> vobs(DVDOpenFile(dvd.get(), v - 1, DVD_READ_MENU_VOBS));
    if (!vobs) {
        return;
    }
    // The size comes in blocks of kSectorSize bytes, so s numbers blocks from the start of the
    // menu VOBs.
    const ssize_t sectors = DVDFileSize(vobs.get());
    std::vector<unsigned char> block(kSectorSize);
    for (ssize_t s = 0; s < sectors; ++s) {
        // One block per read, so a failure names the sector it happened on; any count other than 1
        // is an error.
        if (DVDReadBlocks(vobs.get(), static_cast<int>(s), 1, block.data()) != 1) {
            throw std::runtime_error("libdvdread cannot read sector " + std::to_string(s) +
                                     " of the menus of " + disc.string());
        }
        if (!testing::IsNavPack(block.data())) {
            continue;
        }
        pci_t pci{};
        dsi_t dsi{};
        // The PCI and DSI packets lie at fixed offsets in a navigation pack, after the headers in
        // front of each; navRead_PCI and navRead_DSI turn their big-endian fields into the
        // structs.
        navRead_PCI(&pci, block.data() + 0x2D);
        navRead_DSI(&dsi, block.data() + 0x407);
        each(pci, dsi);
    }
}

// The title sets of the disc, by its video manager's IFO.
int TitleSets(const std::filesystem::path& disc) {
    static const dvd_logger_cb logger{QuietDvdLog};
    std::unique_ptr<dvd_reader_t, ReaderClose> dvd(DVDOpen2(nullptr, &logger, disc.c_str()));
    // IFO 0 is the video manager; if the disc does not open, vmg stays null and one error covers
    // both failures.
    std::unique_ptr<ifo_handle_t, IfoClose> vmg(dvd ? ifoOpen(dvd.get(), 0) : nullptr);
    if (!vmg || vmg->vmgi_mat == nullptr) {
        throw std::runtime_error("libdvdread cannot read the video manager of " + disc.string());
    }
    return vmg->vmgi_mat->vmg_nr_of_title_sets;
}

// Eight upper-case hex pairs with single spaces make 23 characters, which with the terminator fit
// the 32-byte buffer.
std::string Hex(const std::array<std::uint8_t, 8>& bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X %02X %02X", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    return text;
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup when it prints a DiscHighlight in a failed
// assertion.
void PrintTo(const DiscHighlight& h, std::ostream* out) {
    *out << "VOB " << h.vobId << " cell " << h.cellId << " VOBU " << h.vobuStart << "-" << h.vobuEnd
         << ", start " << h.start << ", groups " << h.groups << " (" << h.displayTypes[0] << " "
         << h.displayTypes[1] << " " << h.displayTypes[2] << "), " << h.buttonCount << " buttons:";
    for (const DiscButton& b : h.buttons) {
        *out << " [";
        for (const DiscButton::Area& a : b.areas) {
            *out << a.x1 << "," << a.y1 << "-" << a.x2 << "," << a.y2 << " ";
        }
        *out << Hex(b.command) << "]";
    }
}

std::vector<DiscMenuPack> ReadMenuPacks(const std::filesystem::path& disc, std::int16_t v) {
    std::vector<DiscMenuPack> packs;
    ForEachMenuPack(disc, v, [&](const pci_t& pci, const dsi_t& dsi) {
        DiscMenuPack pack;
        pack.vobId = dsi.dsi_gi.vobu_vob_idn;
        pack.cellId = dsi.dsi_gi.vobu_c_idn;
        pack.vobuStart = pci.pci_gi.vobu_s_ptm;
        pack.vobuEnd = pci.pci_gi.vobu_e_ptm;
        // Only the low two bits of HLI_SS are kept, giving 0 to 3; with status 0 the pack has no
        // highlight and highlight stays empty.
        pack.status = pci.hli.hl_gi.hli_ss & 3;
        if (pack.status != 0) {
            pack.highlight = FromPack(pci, dsi);
        }
        packs.push_back(std::move(pack));
    });
    return packs;
}

std::vector<std::string> MenuPackLines(const std::filesystem::path& disc) {
    std::vector<std::string> lines;
    const int titleSets = TitleSets(disc);
    // v runs from 1, the video manager, to titleSets + 1: with 2 title sets, v 1, 2 and 3 give
    // VMG, VTS 1 and VTS 2, matching the v - 1 of ForEachMenuPack.
    for (std::int16_t v = 1; v <= titleSets + 1; ++v) {
        const std::string domain = v == 1 ? std::string("VMG") : "VTS " + std::to_string(v - 1);
        int vob = 0;
        int cell = 0;
        int n = 0;
        for (const DiscMenuPack& pack : ReadMenuPacks(disc, v)) {
            // n counts consecutive packs of one VOB and cell: packs in cells (1,1), (1,1), (1,2),
            // (1,1) are numbered 1, 2, 1, 1, since a return to a cell starts again at 1. Starting
            // from VOB and cell 0 makes the first pack number 1.
            n = pack.vobId == vob && pack.cellId == cell ? n + 1 : 1;
            vob = pack.vobId;
            cell = pack.cellId;
            std::string line = domain + " menu VOB " + std::to_string(vob) + " cell " +
                               std::to_string(cell) + " pack " + std::to_string(n) + ": status " +
                               std::to_string(pack.status);
            if (pack.highlight) {
                const DiscHighlight& h = *pack.highlight;
                line += ", " + std::to_string(h.buttonCount) + " buttons in " +
                        std::to_string(h.groups) + (h.groups == 1 ? " group" : " groups");
                std::string separator = ": ";
                for (const DiscButton& b : h.buttons) {
                    line += separator + Hex(b.command);
                    separator = ", ";
                }
            }
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<DiscHighlight> ReadMenuHighlights(const std::filesystem::path& disc, std::int16_t v) {
    std::vector<DiscHighlight> highlights;
    ForEachMenuPack(disc, v, [&](const pci_t& pci, const dsi_t& dsi) {
        // dvdauthor marks every VOBU of a menu cell as bringing new highlight information,
        // repeating the one highlight: a highlight is new when its start time or its cell is.
        if (pci.hli.hl_gi.hli_ss != 1) {
            // Statuses 0, 2 and 3 add nothing here; the test is on the whole HLI_SS, not on its
            // low two bits as in ReadMenuPacks.
            return;
        }
        DiscHighlight highlight = FromPack(pci, dsi);
        // Compared only with the last highlight kept, so the same highlight coming back after a
        // different one in the same cell is kept again.
        const bool repeated = !highlights.empty() && highlights.back().vobId == highlight.vobId &&
                              highlights.back().cellId == highlight.cellId &&
                              highlights.back().start == highlight.start;
        if (!repeated) {
            highlights.push_back(std::move(highlight));
        }
    });
    return highlights;
}

std::string DisplayModeText(int displayType) {
    static const char* const kTexts[] = {"Normal", "Wide",      "Letter",      "Wide, Letter",
                                         "Pan",    "Wide, Pan", "Letter, Pan", "Wide, Letter, Pan"};
    // Masking with 7 keeps the index inside the table: bit 0 adds Wide, bit 1 Letter, bit 2 Pan,
    // so 5 gives "Wide, Pan".
    return kTexts[displayType & 7];
}

// Each count, offset and button number is cast to std::int16_t on its way into the record.
void FillHighlightRecord(HIGHLIGHT_STREAM_Properties& record, const DiscHighlight& h) {
    record.ButtonMode_1 = DisplayModeText(h.displayTypes[0]);
    record.ButtonMode_2 = DisplayModeText(h.displayTypes[1]);
    record.ButtonMode_3 = DisplayModeText(h.displayTypes[2]);
    record.Button_Offset = static_cast<std::int16_t>(h.buttonOffset);
    record.Number_Of_Buttons = static_cast<std::int16_t>(h.buttonCount);
    record.Numerical = static_cast<std::int16_t>(h.numerical);
    record.Forced_Selected_Button = static_cast<std::int16_t>(h.forcedSelect);
    record.Forced_Activated_Button = static_cast<std::int16_t>(h.forcedAction);
    // One colour group record per entry of colours, so three, in group order; each takes the
    // selection word's nibbles and then the action word's, E2 first as the word holds them.
    for (const auto& [selection, action] : h.colours) {
        COLOR_GROUP_Properties& g = *record.COLOR_GROUP().Add();
        g.Selection_Color_E2 = Nibble(selection, 0);
        g.Selection_Color_E1 = Nibble(selection, 1);
        g.Selection_Color_P = Nibble(selection, 2);
        g.Selection_Color_Bg = Nibble(selection, 3);
        g.Selection_Contrast_E2 = Nibble(selection, 4);
        g.Selection_Contrast_E1 = Nibble(selection, 5);
        g.Selection_Contrast_P = Nibble(selection, 6);
        g.Selection_Contrast_Bg = Nibble(selection, 7);
        g.Action_Color_E2 = Nibble(action, 0);
        g.Action_Color_E1 = Nibble(action, 1);
        g.Action_Color_P = Nibble(action, 2);
        g.Action_Color_Bg = Nibble(action, 3);
        g.Action_Contrast_E2 = Nibble(action, 4);
        g.Action_Contrast_E1 = Nibble(action, 5);
        g.Action_Contrast_P = Nibble(action, 6);
        g.Action_Contrast_Bg = Nibble(action, 7);
    }
    for (const DiscButton& b : h.buttons) {
        BUTTON_DETAILS_Properties& button = *record.BUTTON_DETAILS().Add();
        button.Color_Index = static_cast<std::int16_t>(b.colourGroup);
        button.Up = static_cast<std::int16_t>(b.up);
        button.Down = static_cast<std::int16_t>(b.down);
        button.Left = static_cast<std::int16_t>(b.left);
        button.Right = static_cast<std::int16_t>(b.right);
        button.Auto_Action = b.autoAction;
        // The command's eight byte texts are joined without separators into Button_Action_String,
        // and the same texts go to Hex2Command for Button_Action.
        const std::array<std::string, 8> hex = HexTexts(b.command);
        for (const std::string& pair : hex) {
            button.Button_Action_String += pair;
        }
        button.Button_Action = Hex2Command(hex);
        // One area record per button group, so none when the highlight has no group.
        for (const DiscButton::Area& a : b.areas) {
            HIGH_LIGHT_AREA_Properties& area = *button.HIGH_LIGHT_AREA().Add();
            area.X1 = static_cast<std::int16_t>(a.x1);
            area.Y1 = static_cast<std::int16_t>(a.y1);
            area.X2 = static_cast<std::int16_t>(a.x2);
            area.Y2 = static_cast<std::int16_t>(a.y2);
        }
    }
}

}  // namespace velundra::testing

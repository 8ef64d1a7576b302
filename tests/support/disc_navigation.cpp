#include "support/disc_navigation.h"

#include <dvdnav/dvdnav.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace velundra::testing {
namespace {

void QuietNavLog(void*, dvdnav_logger_level_t, const char*, va_list) {}

struct NavClose {
    void operator()(dvdnav_t* nav) const { dvdnav_close(nav); }
};

// Bounds that only a disc whose navigation loops reaches: a run stops there.
constexpr int kBlocksPerRun = 50000;
// Presses on the way to a cell; the menus of the test discs are a few presses deep.
constexpr std::size_t kDeepestWay = 6;

// A press on the way to a cell: in that cell's highlight (1 its first), that button.
struct Press {
    std::string cell;
    int highlight{0};
    int button{0};
};

// A highlight of a cell that shows buttons, and how many.
struct ButtonCell {
    std::string cell;
    int highlight{0};
    int buttons{0};
    std::string Key() const { return cell + " highlight " + std::to_string(highlight); }
};

// What tells a cell's highlights apart: the button count and every button's command.
std::vector<std::uint8_t> Signature(const pci_t& pci) {
    const int count = pci.hli.hl_gi.btn_ns;
    std::vector<std::uint8_t> signature{static_cast<std::uint8_t>(count)};
    for (int b = 0; b < count && b < 36; ++b) {
        const vm_cmd_t& cmd = pci.hli.btnit[b].cmd;
        signature.insert(signature.end(), cmd.bytes, cmd.bytes + 8);
    }
    return signature;
}

// What one run saw: where its last press led, and the cells with buttons it reached after
// that (after the first play, for a run without presses), in order.
struct RunSeen {
    std::string led;
    std::vector<ButtonCell> reached;
};

std::unique_ptr<dvdnav_t, NavClose> Open(const std::filesystem::path& disc) {
    static const dvdnav_logger_cb logger{QuietNavLog};
    dvdnav_t* nav = nullptr;
    if (dvdnav_open2(&nav, nullptr, &logger, disc.c_str()) != DVDNAV_STATUS_OK) {
        throw std::runtime_error("libdvdnav cannot open " + disc.string());
    }
    std::unique_ptr<dvdnav_t, NavClose> owned(nav);
    dvdnav_set_PGC_positioning_flag(nav, 1);
    return owned;
}

// The cell being played, by the ids that stay the same on a rebuilt disc: a menu cell by its
// navigation packs' VOB and cell ids, a title's cell by its title, part and place in its
// program chain.
std::string CellName(dvdnav_t* nav, int vts, int cellN) {
    const dsi_t* dsi = dvdnav_get_current_nav_dsi(nav);
    // The title set stays the machine's last one in the video manager's domains.
    const bool vmg = dvdnav_is_domain_vmgm(nav) || dvdnav_is_domain_fp(nav);
    const std::string set = vmg ? std::string("VMG") : "VTS " + std::to_string(vts);
    if (dvdnav_is_domain_vts(nav)) {
        int32_t title = 0;
        int32_t part = 0;
        dvdnav_current_title_info(nav, &title, &part);
        return set + " title " + std::to_string(title) + " part " + std::to_string(part) +
               " cell " + std::to_string(cellN);
    }
    const std::string domain = dvdnav_is_domain_fp(nav) ? " first play" : " menu";
    return set + domain + " VOB " + std::to_string(dsi->dsi_gi.vobu_vob_idn) + " cell " +
           std::to_string(dsi->dsi_gi.vobu_c_idn);
}

// Plays the disc from its first play, making the presses of `way` as their cells come, and
// passing over the packs that `shownFrom` names.
RunSeen Play(const std::filesystem::path& disc, const std::vector<Press>& way,
             const std::map<std::string, std::uint32_t>& shownFrom) {
    const std::unique_ptr<dvdnav_t, NavClose> owned = Open(disc);
    dvdnav_t* nav = owned.get();
    std::array<std::uint8_t, 2048> block{};
    RunSeen seen;
    std::size_t pressed = 0;
    bool landing = false;             // the last press was made: the next cell is where it led
    bool newCell = false;             // no navigation pack of the cell has been looked at yet
    int highlight = 0;                // the cell's highlights so far
    std::vector<std::uint8_t> shown;  // the last of them
    int vts = 0;
    int cellN = 0;
    std::set<std::string> passed;
    std::string cell;
    for (int n = 0; n < kBlocksPerRun; ++n) {
        int32_t event = 0;
        int32_t length = 0;
        if (dvdnav_get_next_block(nav, block.data(), &event, &length) != DVDNAV_STATUS_OK) {
            throw std::runtime_error("libdvdnav stopped on " + disc.string() + ": " +
                                     dvdnav_err_to_string(nav));
        }
        switch (event) {
            case DVDNAV_VTS_CHANGE:
                vts = reinterpret_cast<const dvdnav_vts_change_event_t*>(block.data())->new_vtsN;
                break;
            case DVDNAV_CELL_CHANGE:
                cellN = reinterpret_cast<const dvdnav_cell_change_event_t*>(block.data())->cellN;
                newCell = true;
                highlight = 0;
                shown.clear();
                break;
            case DVDNAV_BLOCK_OK:
                if (landing) {
                    // The machine played on where it was: the button did nothing.
                    seen.led = "nothing";
                    landing = false;
                }
                break;
            case DVDNAV_NAV_PACKET: {
                pci_t* pci = dvdnav_get_current_nav_pci(nav);
                if (newCell) {
                    newCell = false;
                    cell = CellName(nav, vts, cellN);
                    if (landing) {
                        seen.led = cell;
                        landing = false;
                    }
                }
                const auto from = shownFrom.find(cell);
                if (from != shownFrom.end() && pci->pci_gi.vobu_e_ptm <= from->second) {
                    break;  // a pack passed over
                }
                const bool buttons = pci->hli.hl_gi.hli_ss != 0 && pci->hli.hl_gi.btn_ns > 0;
                if (!buttons || Signature(*pci) == shown) {
                    break;  // no buttons, or the highlight of the pack before
                }
                shown = Signature(*pci);
                ++highlight;
                if (pressed < way.size()) {
                    if (way[pressed].cell == cell && way[pressed].highlight == highlight) {
                        dvdnav_button_select_and_activate(nav, pci, way[pressed].button);
                        landing = ++pressed == way.size();
                    }
                    break;
                }
                const ButtonCell reached{cell, highlight, pci->hli.hl_gi.btn_ns};
                if (!passed.insert(reached.Key()).second) {
                    return seen;  // the menus play round in a loop
                }
                seen.reached.push_back(reached);
                break;
            }
            case DVDNAV_STILL_FRAME:
                if (reinterpret_cast<const dvdnav_still_event_t*>(block.data())->length == 0xFF) {
                    return seen;  // a menu held for ever waits for its user
                }
                dvdnav_still_skip(nav);
                break;
            case DVDNAV_WAIT:
                dvdnav_wait_skip(nav);
                break;
            case DVDNAV_STOP:
                return seen;
            default:
                break;
        }
    }
    return seen;
}

}  // namespace

std::vector<std::string> NavigationLines(const std::filesystem::path& disc) {
    return NavigationLines(disc, {});
}

std::vector<std::string> NavigationLines(const std::filesystem::path& disc,
                                         const std::map<std::string, std::uint32_t>& shownFrom) {
    struct Visit {
        ButtonCell at;
        std::vector<Press> way;
    };
    std::deque<Visit> visits;
    std::set<std::string> known;
    std::map<std::string, int> highlights;  // the most of any run, by cell
    const auto note = [&](const RunSeen& seen, const std::vector<Press>& way) {
        for (const ButtonCell& reached : seen.reached) {
            highlights[reached.cell] = std::max(highlights[reached.cell], reached.highlight);
            if (known.insert(reached.Key()).second && way.size() < kDeepestWay) {
                visits.push_back({reached, way});
            }
        }
    };
    note(Play(disc, {}, shownFrom), {});
    struct Pressed {
        ButtonCell at;
        int button{0};
        std::string led;
    };
    std::vector<Pressed> presses;
    while (!visits.empty()) {
        const Visit visit = visits.front();
        visits.pop_front();
        for (int b = 1; b <= visit.at.buttons; ++b) {
            std::vector<Press> way = visit.way;
            way.push_back({visit.at.cell, visit.at.highlight, b});
            const RunSeen seen = Play(disc, way, shownFrom);
            presses.push_back({visit.at, b, seen.led.empty() ? "not reached" : seen.led});
            note(seen, way);
        }
    }
    // A cell of one highlight is named by itself alone.
    std::vector<std::string> lines;
    for (const Pressed& p : presses) {
        const std::string where = highlights[p.at.cell] > 1 ? p.at.Key() : p.at.cell;
        lines.push_back(where + ": button " + std::to_string(p.button) + " -> " + p.led);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace velundra::testing

/*
 * Helpers that hold rebuilt menu projects and scripts against the source disc in the test driver.
 * A fixed table maps each command's bytes to its Muxman and Scenarist text, and MuxmanForm and
 * ScenaristForm build ScriptForms from it. ProjectItems parses tab-indented Muxman projects, and
 * ReadScenaristMenus pulls plays and menus from a checked Scenarist script. SourceCells lays out
 * the source's menu cells from the test disc's manifest, then adds the unit starts and highlight
 * commands that libdvdread reads. Uncovered and CellMenuFaults then compare the two sides cell by
 * cell and return readable fault lines, empty when they agree.
 */
#include "pipeline/driver/menu_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "oracle/key_values.h"
#include "scenarist/contrast.h"
#include "scenarist/palette_section.h"
#include "support/disc_highlights.h"
#include "support/disc_subpictures.h"
#include "support/processes.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

std::string RgbText(int y, int cr, int cb) {
    // PaletteRgb takes 16-bit values, so the Y, Cr and Cb ints are narrowed before the conversion.
    const Rgb rgb = PaletteRgb(static_cast<std::int16_t>(y), static_cast<std::int16_t>(cr),
                               static_cast<std::int16_t>(cb));
    return std::to_string(rgb.red) + ", " + std::to_string(rgb.green) + ", " +
           std::to_string(rgb.blue);
}

// Every node under `n` with this key and value, depth first.
void All(const ScriptNode& n, const std::string& key, const std::string& value,
         std::vector<const ScriptNode*>& out) {
    // The search goes on below a matching node too, so an item nested inside another item of the
    // same kind is collected as well, after its parent.
    for (const auto& child : n.children) {
        if (child->key == key && child->value == value) {
            out.push_back(child.get());
        }
        All(*child, key, value, out);
    }
}

std::vector<const ScriptNode*> Under(const ScriptNode* n, const std::string& key,
                                     const std::string& value) {
    std::vector<const ScriptNode*> out;
    // A null node, such as a section the script lacks, gives an empty list, so callers can loop
    // over it without checking.
    if (n != nullptr) {
        All(*n, key, value, out);
    }
    return out;
}

// "VID_002_t" is the video manager's VOB 2, "VTS_1_002_t" title set 1's.
std::string VobOfTrack(const std::string& track) {
    // Searching back from three before the end skips the trailing "_t". "VID_002_t" finds the '_'
    // at 3, giving "002" and so VOB 2; "VTS_1_002_t" finds the one at 5. Any track not starting
    // "VID_" is taken as title set 1.
    const std::size_t digits = track.rfind('_', track.size() - 3);
    const std::string vob = "VOB " + std::to_string(std::stoi(track.substr(digits + 1, 3)));
    return (track.starts_with("VID_") ? "vmg " : "vts 1 ") + vob;
}

}  // namespace

const std::vector<MenuCommand>& MenuCommands() {
    // Each entry holds a command's bytes and its text in each authoring script. The table is built
    // once and shared by both forms.
    static const std::vector<MenuCommand> kCommands = {
        {"30 06 00 01 01 83 00 00", "JumpSS vts_1, vts_ttn_1 : RootMenu",
         "JumpSS vts_1, vts_ttn_1 : RootMenu"},
        // "g3 = 5; jump vmgm menu 3;": dvdauthor sets a register and links to the chain's tail,
        // whose commands do the rest.
        {"71 01 00 0F 00 02 00 0D", "{ Mov GPRM15, 2 ; LinkTailPGC, button=0 }",
         "{ Mov GPRM15, 2 ; LinkTailPGC, button=0 }"},
        {"30 02 00 00 00 01 00 00", "JumpTT VTS1T1", "JumpTT 1"},
        {"30 06 00 02 00 C0 00 00", "JumpSS VMGEnglishPGC2", "JumpSS pgc_2"},
        {"30 03 00 00 00 01 00 00", "JumpVTS_TT VTS1T1", "JumpVTS_TT 1"},
        {"30 06 00 01 00 C0 00 00", "JumpSS EnglishTitleMenu", "JumpSS pgc_1"},
        // "jump menu 2;" in a title set's menus.
        {"20 04 00 00 00 00 00 02", "LinkPGCN VTS001EnglishPGC2", "LinkPGCN 2"},
    };
    return kCommands;
}

ScriptForm MuxmanForm() {
    ScriptForm form;
    for (const MenuCommand& c : MenuCommands()) {
        form.commands[c.bytes] = c.muxman;
    }
    // Muxman writes a contrast as the bare number. The other ScriptForm fields keep their
    // defaults: areas one per group, and open units as "cell end".
    form.contrast = [](int contrast) { return std::to_string(contrast); };
    form.colour = RgbText;
    // Muxman's time rules end a stopped unit one frame before its stop.
    form.endsEarly = 1;
    return form;
}

ScriptForm ScenaristForm() {
    ScriptForm form;
    for (const MenuCommand& c : MenuCommands()) {
        form.commands[c.bytes] = c.scenarist;
    }
    form.contrast = [](int contrast) {
        std::int16_t value = static_cast<std::int16_t>(contrast);
        // Scenarist writes a contrast as the percentage ConvertContrast gives, followed by " %".
        return std::to_string(ConvertContrast(value, 1)) + " %";
    };
    form.colour = RgbText;
    form.threeAreas = true;
    form.openEndsTimed = true;
    return form;
}

std::string CommandInForm(const std::array<std::uint8_t, 8>& command, const ScriptForm& form) {
    std::string bytes;
    for (const std::uint8_t byte : command) {
        char hex[4];
        // Each byte becomes a blank and two upper-case hex digits; the buffer of four holds those
        // three and the terminating NUL.
        std::snprintf(hex, sizeof hex, " %02X", byte);
        bytes += hex;
    }
    // Dropping the leading blank matches the table's keys, e.g. 30 02 00 00 00 01 00 00. A command
    // missing from the table comes back as its bytes in parentheses, so a mismatch still shows
    // what it was.
    const auto known = form.commands.find(bytes.substr(1));
    return known == form.commands.end() ? "(" + bytes.substr(1) + ")" : known->second;
}

std::vector<std::map<std::string, std::string>> ProjectItems(const fs::path& project,
                                                             const std::string& kind) {
    struct Line {
        std::size_t depth;
        std::string text;
    };
    std::vector<Line> lines;
    for (std::string line : ReadLines(project)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Depth is the count of leading tabs. An empty or all-tab line gives npos, which is
        // clamped to the line's length.
        const std::size_t depth = std::min(line.find_first_not_of('\t'), line.size());
        lines.push_back({depth, line.substr(depth)});
    }
    std::vector<std::map<std::string, std::string>> found;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].text != "Item=" + kind) {
            continue;
        }
        // Keys repeated among an item's leaves keep the last value, including "Item", which ends
        // up naming the item's last child item.
        std::map<std::string, std::string>& leaves = found.emplace_back();
        int buttons = 0;
        bool inButton = false;  // the lines stand inside the item's last "Item=Button"
        // The item's "{" follows its line; its leaves stand one deeper, up to its "}".
        for (std::size_t l = k + 2; l < lines.size() && lines[l].depth > lines[k].depth; ++l) {
            const std::size_t equals = lines[l].text.find('=');
            const std::string key =
                equals == std::string::npos ? std::string() : lines[l].text.substr(0, equals);
            // Only key=value lines one level below the item are leaves. Any such line ends an
            // earlier button, except another "Item=Button", which starts the next.
            if (lines[l].depth == lines[k].depth + 1 && equals != std::string::npos) {
                leaves[key] = lines[l].text.substr(equals + 1);
                inButton = lines[l].text == "Item=Button";
            }
            // Areas are numbered by the buttons already counted, and the count rises on the
            // button's own line first. The first button's areas therefore read "Button 1 Area …".
            if (inButton && lines[l].depth == lines[k].depth + 2 && key.starts_with("Area ")) {
                leaves["Button " + std::to_string(buttons) + " " + key] =
                    lines[l].text.substr(equals + 1);
            }
            // Buttons are counted at any depth inside the item, not only as direct children.
            buttons += lines[l].text == "Item=Button" ? 1 : 0;
        }
        leaves["Buttons"] = std::to_string(buttons);
    }
    return found;
}

int PalFrames(const std::string& t) {
    // For example, "00:00:02:24" gives 2 × 25 + 24 = 74 frames.
    return Frames(t, 25);
}

int Frames(const std::string& t, int rate) {
    // The time must be "HH:MM:SS:FF" at fixed places. "00:01:02:10" at 25 a second gives (1 × 60 +
    // 2) × 25 + 10 = 1560.
    return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 +
            std::stoi(t.substr(6, 2))) *
               rate +
           std::stoi(t.substr(9, 2));
}

std::vector<SourceCell> SourceCells(const std::string& discName, const fs::path& disc,
                                    const ScriptForm& form) {
    const KeyValues manifest = TestDisc(discName).Manifest();
    std::vector<SourceCell> cells;
    for (const auto& [domain, ifo] : {std::pair<std::int16_t, std::string>{1, "vmg"},
                                      std::pair<std::int16_t, std::string>{2, "vts[1]"}}) {
        const std::string name = domain == 1 ? "vmg" : "vts 1";
        const auto vobKey = [&](int v) { return ifo + ".menu.vobid[" + std::to_string(v) + "]"; };
        // VOB IDs are taken in order from 1 until the first one the manifest has no cell count
        // for. Cells run back to back, each from the frame where the last ended.
        for (int v = 1; manifest.Has(vobKey(v) + ".cells"); ++v) {
            const std::string vob = vobKey(v);
            int from = 0;
            for (int c = 1; c <= manifest.Number(vob + ".cells"); ++c) {
                const int frames = static_cast<int>(
                    manifest.Number(vob + ".cell[" + std::to_string(c) + "].frames"));
                cells.push_back(
                    {name + " VOB " + std::to_string(v), c, from, from + frames, {}, {}});
                from += frames;
            }
        }
        for (const DiscSubpictureUnit& u : ReadMenuSubpictureUnits(disc, domain)) {
            // Times are in 90 kHz ticks, turned into 25-a-second frames. 45000 ticks is 12.5,
            // rounded to frame 13, and the start is kept in the cell whose span holds it.
            const int at = static_cast<int>(std::lround((u.intoVob + u.startDelay) * 25 / 90000.0));
            for (SourceCell& c : cells) {
                // The cells list holds both domains, but the name prefix keeps a unit from landing
                // in the other domain's cells.
                if (c.vob == name + " VOB " + std::to_string(u.vobId) && at >= c.from &&
                    at < c.to) {
                    c.unitStarts.push_back(at);
                }
            }
        }
        for (const DiscHighlight& h : ReadMenuHighlights(disc, domain)) {
            for (SourceCell& c : cells) {
                if (c.vob == name + " VOB " + std::to_string(h.vobId) && c.cell == h.cellId) {
                    // A later highlight for the same cell replaces the commands of an earlier one,
                    // so a cell keeps its last highlight's buttons.
                    c.commands.clear();
                    for (const DiscButton& b : h.buttons) {
                        c.commands.push_back(CommandInForm(b.command, form));
                    }
                }
            }
        }
    }
    return cells;
}

std::string ScenaristTrackOfVob(const std::string& vob) {
    // This is the inverse of VobOfTrack without the "_t". "vts 1 VOB 2" becomes "VTS_1_002", and
    // numbers of more than three digits are left unpadded.
    const std::string number = vob.substr(vob.rfind(' ') + 1);
    const std::string padded =
        std::string(3 - std::min<std::size_t>(number.size(), 3), '0') + number;
    return (vob.starts_with("vmg") ? "VID_" : "VTS_1_") + padded;
}

std::vector<std::string> Uncovered(const std::vector<SourceCell>& cells,
                                   const std::vector<Play>& plays, int endsEarly, int lateStart) {
    std::vector<std::string> lines;
    for (const SourceCell& c : cells) {
        int gap = -1;
        for (int f = c.from; f <= c.to; ++f) {
            // Frame c.to, one past the cell, counts as shown, so a gap running to the cell's end
            // is closed and reported.
            bool shown = f == c.to;
            for (const Play& p : plays) {
                // A play covers [from, to + endsEarly). With endsEarly 1, a play from 0 to 99 also
                // covers frame 99.
                shown = shown || (p.vob == c.vob && f >= p.from && f < p.to + endsEarly);
            }
            std::vector<int> starts = c.unitStarts;
            starts.push_back(c.from);
            for (int s : starts) {
                // Each unit start and the cell's start excuse lateStart frames after them. With 12
                // and a cell from 24, frames 24 to 35 need no play; with 0, nothing is excused.
                shown = shown || (f >= s && f < s + lateStart);
            }
            if (!shown && gap < 0) {
                gap = f;
            } else if (shown && gap >= 0) {
                lines.push_back(c.vob + " cell " + std::to_string(c.cell) + ": frames " +
                                std::to_string(gap) + " to " + std::to_string(f - 1) +
                                " have no highlight play");
                gap = -1;
            }
        }
    }
    return lines;
}

ScenaristMenus ReadScenaristMenus(const ScriptCheck& check, int rate) {
    ScenaristMenus found;
    for (const ScriptNode* track : Under(check.Section("Track Folder"), "Item", "Video Track")) {
        const std::string vob = VobOfTrack(track->Get("Name"));
        for (const ScriptNode* play : Under(track, "Item", "Sub-Picture Play")) {
            const int from = Frames(play->Get("Start Time To Video"), rate);
            found.subpictures.push_back({vob, from, from + Frames(play->Get("Duration"), rate), 0});
        }
        for (const ScriptNode* play : Under(track, "Item", "Highlight Play")) {
            const int from = Frames(play->Get("Start Time To Video"), rate);
            // Buttons nested at any depth under the play are counted. highlightAreas gains one
            // entry per play, in step with highlights.
            const std::vector<const ScriptNode*> buttons = Under(play, "Item", "Button");
            found.highlights.push_back({vob, from, from + Frames(play->Get("Duration"), rate),
                                        static_cast<int>(buttons.size())});
            std::vector<std::string>& areasOfPlay = found.highlightAreas.emplace_back();
            for (const ScriptNode* button : buttons) {
                std::string areas;
                for (int r = 1; r <= 3; ++r) {
                    const ScriptNode* area =
                        button->Child("Highlight Area No." + std::to_string(r));
                    if (area != nullptr) {
                        // Up to three areas per button, each "X1,Y1,X2,Y2", blank-separated. Area
                        // numbers the button lacks are skipped.
                        areas += (areas.empty() ? "" : " ") + area->Get("X1") + "," +
                                 area->Get("Y1") + "," + area->Get("X2") + "," + area->Get("Y2");
                    }
                }
                areasOfPlay.push_back(areas);
            }
        }
    }
    for (const ScriptNode* cell : Under(check.Section("Scenario"), "Item", "Cell")) {
        for (const ScriptNode* menu : Under(cell, "Item", "Menu")) {
            // Each Menu item adds one command list under its cell's linked scene. Several cells or
            // menus on one scene therefore gather several lists there.
            std::vector<std::string>& commands =
                found.menus[cell->Get("Linked Scene")].emplace_back();
            for (const ScriptNode* command : Under(menu, "Item", "Command")) {
                commands.push_back(command->Get("Command"));
            }
        }
    }
    return found;
}

std::vector<std::string> CellMenuFaults(const ScenaristMenus& menus, const std::string& vob,
                                        int cell,
                                        const std::vector<std::vector<std::string>>& lists) {
    // An empty command list is written " (none)" so the fault line still shows it.
    const auto listText = [](const std::vector<std::string>& commands) {
        std::string text;
        for (const std::string& command : commands) {
            text += " [" + command + "]";
        }
        return text.empty() ? std::string(" (none)") : text;
    };
    const std::string where = vob + " cell " + std::to_string(cell);
    const auto found =
        menus.menus.find(ScenaristTrackOfVob(vob) + "_t_scn_" + std::to_string(cell));
    const std::vector<std::vector<std::string>> none;
    // A cell with no linked scene has no menus, so every expected list becomes a fault.
    const auto& cellMenus = found == menus.menus.end() ? none : found->second;
    std::vector<std::string> faults;
    // The check goes both ways: every expected list must appear among the cell's menus, and every
    // menu must be expected. Only membership counts, so order and repeats are ignored.
    for (const std::vector<std::string>& list : lists) {
        if (std::find(cellMenus.begin(), cellMenus.end(), list) == cellMenus.end()) {
            faults.push_back(where + ": no menu of the commands" + listText(list));
        }
    }
    for (const std::vector<std::string>& commands : cellMenus) {
        if (std::find(lists.begin(), lists.end(), commands) == lists.end()) {
            faults.push_back(where + ": a menu of the commands" + listText(commands));
        }
    }
    return faults;
}

}  // namespace velundra::testing

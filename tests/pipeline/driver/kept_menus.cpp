/*
 * Turns the menus of a disc, a Muxman project or a Scenarist script into text lines of shared
 * forms, so that a test can compare them as vectors. On the disc side, a libdvdread dump is parsed
 * into a key/value map and read alongside the highlight and sub-picture readers. The Disc*
 * functions keep raw values so that two discs can be compared. The Source* functions put a source
 * disc into a ScriptForm's wording of contrasts, colours and commands. The Muxman* and Scenarist*
 * functions parse a tab-indented script into a Node tree and write the same heads, colour groups,
 * buttons, units and chains through the shared line builders. Every public function reads its disc
 * or script afresh and keeps no state between calls.
 */
#include "pipeline/driver/kept_menus.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "oracle/dump/dvd_dump.h"
#include "support/disc_highlights.h"
#include "support/disc_subpictures.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using Dump = std::map<std::string, std::string>;

// NTSC and PAL: the frames of a second and the time rules' start threshold.
struct Standard {
    // The start threshold is 16 frames for PAL and 20 for NTSC; SourceSubpictureLines snaps a unit
    // of a VOB ID's first cell that starts below it to frame 0.
    bool pal{false};
    int threshold() const { return pal ? 16 : 20; }
    int Frames(double seconds) const {
        // Rounds to the nearest frame by adding 0.5 and truncating. For example, 0.6 s in PAL
        // gives 15.0 + 0.5, which is 15 frames, and 1 s in NTSC gives 29.97 + 0.5, which is 30
        // frames.
        return static_cast<int>(seconds * (pal ? 25.0 : 30000.0 / 1001.0) + 0.5);
    }
};

// Captures the whole dump as text, then keeps every line holding " = " as key and value split at
// the first such separator. Other lines are dropped, and a repeated key keeps its last value. A
// failing dump throws, so the calling test fails with libdvdread's message.
Dump ReadDump(const fs::path& disc) {
    std::ostringstream out;
    std::string error;
    if (!oracle::DumpDisc(disc, out, error)) {
        throw std::runtime_error("libdvdread cannot read " + disc.string() + ": " + error);
    }
    Dump dump;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        const std::size_t sep = line.find(" = ");
        if (sep != std::string::npos) {
            dump[line.substr(0, sep)] = line.substr(sep + 3);
        }
    }
    return dump;
}

std::string Value(const Dump& dump, const std::string& key) {
    const auto found = dump.find(key);
    // A missing key gives the empty string, which callers cannot tell from a key whose value is
    // empty.
    return found == dump.end() ? std::string() : found->second;
}
int Number(const Dump& dump, const std::string& key) {
    const std::string v = Value(dump, key);
    // Empty or missing maps to 0, so a count that is absent ends its loop at once; a non-numeric
    // value makes std::stoi throw.
    return v.empty() ? 0 : std::stoi(v);
}

// "vmg" or "vts[N]" of DiscVTS position v, and the name a line gives it.
std::string Ifo(std::int16_t v) { return v == 1 ? "vmg" : "vts[" + std::to_string(v - 1) + "]"; }
// For position 3 the three helpers give "vts[2]", "VTS2" and "VTS_02_0.VOB"; position 1 is always
// the video manager.
std::string Domain(std::int16_t v) { return v == 1 ? "VMG" : "VTS" + std::to_string(v - 1); }
std::string Place(std::int16_t v) {
    return v == 1 ? "VIDEO_TS.VOB" : "VTS_0" + std::to_string(v - 1) + "_0.VOB";
}
std::int16_t Domains(const Dump& dump) {
    // The number of positions, the video manager included, so loops from 1 to this visit the vmg
    // and then each title set; with no "title_sets" key only the vmg is visited.
    return static_cast<std::int16_t>(Number(dump, "title_sets") + 1);
}

// The frames of a cell playback time (four BCD bytes, the rate in the top bits of the last).
int PlaybackFrames(const std::string& bytes) {
    // Bytes the text does not hold stay 0, so unreadable text gives 0 frames.
    unsigned b[4] = {0, 0, 0, 0};
    std::sscanf(bytes.c_str(), "%x %x %x %x", &b[0], &b[1], &b[2], &b[3]);
    auto bcd = [](unsigned x) { return static_cast<int>((x >> 4) * 10 + (x & 15)); };
    // Only the top-bit code 01 counts as 25 frames a second; every other code is counted at 30.
    const int rate = (b[3] >> 6) == 1 ? 25 : 30;
    // Worked example: "00 00 02 52" has rate bits 01, so 25 frames a second, and frames 0x12,
    // which is 12 in BCD. That gives 2 s × 25 + 12 = 62 frames.
    return ((bcd(b[0]) * 60 + bcd(b[1])) * 60 + bcd(b[2])) * rate + bcd(b[3] & 0x3F);
}

// Each menu cell's length in frames, by (DiscVTS position, VOB ID, cell ID).
std::map<std::tuple<int, int, int>, int> CellFrames(const Dump& dump) {
    std::map<std::tuple<int, int, int>, int> cells;
    // Matches keys such as "vts[0].menu.lu[1].pgc[2].cell[3].vob_id". Group 1 is the cell's key
    // prefix and group 3 is the title set index. The vmg has no index and maps to position 1.
    static const std::regex kCell(
        R"(^((vmg|vts\[(\d+)\])\.menu\.lu\[\d+\]\.pgc\[\d+\]\.cell\[\d+\])\.vob_id$)");
    for (const auto& [key, value] : dump) {
        std::smatch m;
        if (std::regex_match(key, m, kCell)) {
            // Adding 1 to the index lines the key up with DiscVTS positions, so "vts[0]" becomes
            // position 2.
            const int v = m[3].matched ? std::stoi(m[3]) + 1 : 1;
            const std::string cell = m[1];
            // Several chains can hold the same VOB ID and cell ID; they share one entry, and the
            // last in the dump's key order wins.
            cells[{v, std::stoi(value), Number(dump, cell + ".cell_id")}] =
                PlaybackFrames(Value(dump, cell + ".playback_time"));
        }
    }
    return cells;
}

std::string Hex8(const std::array<std::uint8_t, 8>& bytes) {
    // Eight bytes as two upper-case hex digits each, separated by single spaces, which is 23
    // characters. The same text is the key into a form's command table.
    char text[32];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X %02X %02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    return text;
}

// Time code HH:MM:SS?FF in frames at `rate`.
int TimeFrames(const std::string& t, int rate) {
    // Shorter text, missing text included, gives -1. Callers treat a duration of -1 as no
    // duration.
    if (t.size() < 11) {
        return -1;
    }
    // The separators at offsets 2, 5 and 8 are not checked. For example, "00:00:01:05" at 25 gives
    // 1 × 25 + 5 = 30 frames.
    return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 +
            std::stoi(t.substr(6, 2))) * rate + std::stoi(t.substr(9, 2));
}

// The lines of the shared forms.
std::string HighlightHead(const std::string& where, int k, const std::array<std::string, 3>& modes,
                          int offset, int numerical, int forcedSelect, int forcedAction) {
    // Source, Muxman and Scenarist heads all come from here, so a difference in any field shows as
    // one differing line rather than a format mismatch.
    return where + " highlight " + std::to_string(k) + ": modes " + modes[0] + "/" + modes[1] +
           "/" + modes[2] + " offset " + std::to_string(offset) + " numerical " +
           std::to_string(numerical) + " forced " + std::to_string(forcedSelect) + "/" +
           std::to_string(forcedAction);
}
std::string Four(const std::array<std::string, 4>& values) {
    // The four values in their given order, colour E2, E1, P and background, joined by spaces.
    return values[0] + " " + values[1] + " " + values[2] + " " + values[3];
}
std::string ColourGroupLine(const std::string& where, int k, int g,
                            const std::array<std::string, 4>& selection,
                            const std::array<std::string, 4>& selectionContrast,
                            const std::array<std::string, 4>& action,
                            const std::array<std::string, 4>& actionContrast) {
    // One line per colour group, holding selection colours and contrasts, then action colours and
    // contrasts.
    return where + " highlight " + std::to_string(k) + " colour group " + std::to_string(g) +
           ": selection " + Four(selection) + " / " + Four(selectionContrast) + ", action " +
           Four(action) + " / " + Four(actionContrast);
}
std::string ButtonLine(const std::string& where, int k, int b,
                       const std::vector<std::string>& areas, int colourGroup, bool autoAction,
                       const std::array<int, 4>& neighbours, const std::string& command) {
    std::string line =
        where + " highlight " + std::to_string(k) + " button " + std::to_string(b) + ":";
    for (const std::string& area : areas) {
        line += " area " + area;
    }
    return line + " colour group " + std::to_string(colourGroup) + " auto " +
           (autoAction ? "Yes" : "No") + " left " + std::to_string(neighbours[0]) + " right " +
           std::to_string(neighbours[1]) + " up " + std::to_string(neighbours[2]) + " down " +
           std::to_string(neighbours[3]) + " command " + command;
}
std::string UnitLine(const std::string& where, int stream, int k, int from, const std::string& to,
                     const std::array<std::string, 4>& colours,
                     const std::array<std::string, 4>& contrasts) {
    // `to` is text, so that a frame number, "cell end" or "?" can all stand in the same place.
    return where + " stream " + std::to_string(stream) + " unit " + std::to_string(k) + ": from " +
           std::to_string(from) + " to " + to + " colours " + Four(colours) + " contrasts " +
           Four(contrasts);
}

// A script's lines as a tree: a line followed by "{" holds the lines up to its "}".
struct Node {
    // Leading tabs are stripped, but the rest of the line is kept as written, so Muxman menus can
    // hand their command lines over whole.
    std::string text;  // the line without its indent
    std::string key;   // before the first "="
    std::string value;
    // Each child is owned by its parent, so the whole tree is freed with the root that ParseScript
    // returns.
    std::vector<std::unique_ptr<Node>> children;

    // Only the first child with the key is returned; later children with the same key are reached
    // through All.
    const Node* Child(const std::string& k) const {
        for (const auto& c : children) {
            if (c->key == k) {
                return c.get();
            }
        }
        return nullptr;
    }
    std::string Get(const std::string& k) const {
        const Node* c = Child(k);
        // An absent child and an empty value both give the empty string.
        return c ? c->value : std::string();
    }
    // The children with this key, and this value unless it is empty.
    std::vector<const Node*> All(const std::string& k, const std::string& v = "") const {
        std::vector<const Node*> found;
        for (const auto& c : children) {
            if (c->key == k && (v.empty() || c->value == v)) {
                found.push_back(c.get());
            }
        }
        return found;
    }
    // Every node below with this key and value, in file order.
    void Find(const std::string& k, const std::string& v, std::vector<const Node*>& found) const {
        for (const auto& c : children) {
            if (c->key == k && c->value == v) {
                found.push_back(c.get());
            }
            c->Find(k, v, found);
        }
    }
    std::vector<const Node*> FindAll(const std::string& k, const std::string& v) const {
        std::vector<const Node*> found;
        Find(k, v, found);
        return found;
    }
};

Node ParseScript(const fs::path& file) {
    // Reads in binary mode and strips a trailing CR by hand, so files with CRLF and with LF line
    // endings parse alike.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    Node root;
    // A stack of open blocks, with the root at the bottom. A "{" opens the last line read and a
    // "}" closes the innermost block. Blocks still open at the end of the file are kept as they
    // stand.
    std::vector<Node*> open{&root};
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A line that is all tabs makes find_first_not_of return npos; taking the minimum with
        // size turns that into an empty text instead of an out-of-range substr.
        const std::string text = line.substr(std::min(line.find_first_not_of('\t'), line.size()));
        if (text == "{") {
            // A "{" must follow a line in the current block, since that line becomes the block's
            // owner; otherwise the script cannot be placed in the tree, and parsing throws.
            if (open.back()->children.empty()) {
                throw std::runtime_error(file.string() + ": a block without its line");
            }
            open.push_back(open.back()->children.back().get());
        } else if (text == "}") {
            // The root can never be popped, so an extra "}" throws rather than emptying the stack.
            if (open.size() < 2) {
                throw std::runtime_error(file.string() + ": a closing brace too many");
            }
            open.pop_back();
        } else {
            auto node = std::make_unique<Node>();
            node->text = text;
            // A line without "=" keeps its whole text as key with an empty value. Otherwise the
            // split is at the first "=", so the value may itself contain "=".
            const std::size_t equals = text.find('=');
            node->key = text.substr(0, equals);
            node->value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
            open.back()->children.push_back(std::move(node));
        }
    }
    return root;
}

// Empty or non-numeric text gives -1 instead of throwing. Text starting with digits gives those
// digits, so "12 px" gives 12.
int Int(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return -1;
    }
}

// "Nonexistent", or a button's name ending in its number.
int NamedButton(const std::string& name) {
    // Takes the last run of digits, so "Button 3" gives 3, while "Nonexistent" or empty text gives
    // 0.
    static const std::regex kNumber(R"((\d+)$)");
    std::smatch m;
    return std::regex_search(name, m, kNumber) ? std::stoi(m[1]) : 0;
}

// "VMG_VOBID2" / "VTS1_VOBID1" (Muxman segments), "VID_002_t" / "VTS_1_001_t" (Scenarist
// tracks): the line's name of the VOB ID, or nothing for a dummy.
std::optional<std::string> MuxmanSegment(const std::string& name) {
    // For example, "VTS1_VOBID1" gives "VTS1 VOB ID 1". The VOB ID digits are kept as written.
    static const std::regex kSegment(R"(^(VMG|VTS\d+)_VOBID(\d+)$)");
    std::smatch m;
    if (!std::regex_match(name, m, kSegment)) {
        return std::nullopt;
    }
    return m[1].str() + " VOB ID " + m[2].str();
}
std::optional<std::string> ScenaristTrack(const std::string& name) {
    // For example, "VID_002_t" gives "VMG VOB ID 2" and "VTS_1_001_t" gives "VTS1 VOB ID 1".
    // std::stoi drops leading zeros from the VOB ID but not from the title set number.
    static const std::regex kTrack(R"(^(VID|VTS_(\d+))_(\d+)_t$)");
    std::smatch m;
    if (!std::regex_match(name, m, kTrack)) {
        return std::nullopt;
    }
    const std::string domain = m[2].matched ? "VTS" + m[2].str() : "VMG";
    return domain + " VOB ID " + std::to_string(std::stoi(m[3]));
}

std::array<std::string, 4> Numbers(int e2, int e1, int p, int bg) {
    // The arguments come in E2, E1, P and background order, which is the order every four-value
    // field of the line forms uses.
    return {std::to_string(e2), std::to_string(e1), std::to_string(p), std::to_string(bg)};
}

}  // namespace

std::vector<std::string> DiscHighlightLines(const fs::path& disc) {
    // Disc-to-disc form: commands stay raw hex and colour words stay whole. Highlights are
    // numbered across the whole domain, not per VOB ID, so a highlight that is lost or added
    // shifts the numbers of every later line.
    std::vector<std::string> lines;
    for (std::int16_t v = 1; v <= Domains(ReadDump(disc)); ++v) {
        int k = 0;
        for (const DiscHighlight& h : ReadMenuHighlights(disc, v)) {
            char head[256];
            std::snprintf(head, sizeof head,
                          "%s VOB ID %d cell %d highlight %d: groups %d (%d %d %d) offset %d "
                          "buttons %d numerical %d forced %d/%d colours %08X %08X %08X %08X "
                          "%08X %08X",
                          Place(v).c_str(), h.vobId, h.cellId, ++k, h.groups, h.displayTypes[0],
                          h.displayTypes[1], h.displayTypes[2], h.buttonOffset, h.buttonCount,
                          h.numerical, h.forcedSelect, h.forcedAction, h.colours[0][0],
                          h.colours[0][1], h.colours[1][0], h.colours[1][1], h.colours[2][0],
                          h.colours[2][1]);
            lines.emplace_back(head);
            // The prefix every button line of this highlight shares: file, VOB ID and cell.
            const std::string where = Place(v) + " VOB ID " + std::to_string(h.vobId) + " cell " +
                                      std::to_string(h.cellId);
            int b = 0;
            for (const DiscButton& button : h.buttons) {
                std::vector<std::string> areas;
                for (const DiscButton::Area& a : button.areas) {
                    areas.push_back(std::to_string(a.x1) + "," + std::to_string(a.y1) + "," +
                                    std::to_string(a.x2) + "," + std::to_string(a.y2));
                }
                lines.push_back(ButtonLine(where, k, ++b, areas, button.colourGroup,
                                           button.autoAction,
                                           {button.left, button.right, button.up, button.down},
                                           Hex8(button.command)));
            }
        }
    }
    return lines;
}

std::vector<std::string> DiscSubpictureLines(const fs::path& disc) {
    // Each unit's start is shown in seconds to three decimals from its offset into the VOB plus
    // its start delay. For example, 4500 ticks gives 0.050 s. The stop delay stays in raw ticks,
    // or "none".
    std::vector<std::string> lines;
    for (std::int16_t v = 1; v <= Domains(ReadDump(disc)); ++v) {
        int k = 0;
        for (const DiscSubpictureUnit& u : ReadMenuSubpictureUnits(disc, v)) {
            char line[320];
            std::snprintf(line, sizeof line,
                          "%s VOB ID %d cell %d unit %d: stream %d at %.3f s %s, stop %s, colours "
                          "%d %d %d %d contrasts %d %d %d %d area %d,%d-%d,%d, %zu bytes",
                          Place(v).c_str(), u.vobId, u.cellId, ++k, u.stream,
                          static_cast<double>(u.intoVob + u.startDelay) / 90000.0,
                          u.forced ? "forced" : "shown",
                          u.stopDelay ? std::to_string(*u.stopDelay).c_str() : "none",
                          u.colours[0], u.colours[1], u.colours[2], u.colours[3], u.contrasts[0],
                          u.contrasts[1], u.contrasts[2], u.contrasts[3], u.x1, u.y1, u.x2, u.y2,
                          u.bytes.size());
            // The unit's bytes themselves: any change shows as a line of its own.
            std::string bytes = line;
            bytes += ":";
            for (const char c : u.bytes) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
                bytes += hex;
            }
            lines.push_back(bytes);
        }
    }
    return lines;
}

std::vector<std::string> DiscChainLines(const fs::path& disc) {
    std::vector<std::string> lines;
    // Iterates the dump's map, so lines come in key order. Only palette and still-time keys inside
    // menu language units are kept.
    for (const auto& [key, value] : ReadDump(disc)) {
        const bool menu = key.find(".menu.lu[") != std::string::npos;
        if (menu && (key.ends_with(".palette") || key.ends_with(".still_time"))) {
            lines.push_back(key + " = " + value);
        }
    }
    return lines;
}

std::vector<std::string> SourceHighlightLines(const fs::path& disc, const ScriptForm& form) {
    // Puts a source disc into a script form. Unlike DiscHighlightLines, highlights are counted per
    // VOB ID, matching how the Muxman and Scenarist readers number plays within a segment or
    // track.
    std::vector<std::string> lines;
    for (std::int16_t v = 1; v <= Domains(ReadDump(disc)); ++v) {
        std::map<int, int> counts;  // highlights so far in each VOB ID
        for (const DiscHighlight& h : ReadMenuHighlights(disc, v)) {
            const std::string where = Domain(v) + " VOB ID " + std::to_string(h.vobId);
            const int k = ++counts[h.vobId];
            lines.push_back(HighlightHead(where, k,
                                          {DisplayModeText(h.displayTypes[0]),
                                           DisplayModeText(h.displayTypes[1]),
                                           DisplayModeText(h.displayTypes[2])},
                                          h.buttonOffset, h.numerical, h.forcedSelect,
                                          h.forcedAction));
            for (int g = 0; g < 3; ++g) {
                // Nibble n counts from the top of the 32-bit word: a shift of 28 − 4n. Nibbles 0
                // to 3 are the colours and 4 to 7 the contrasts. For example, word 0x12345678 has
                // nibble 0 = 1 and nibble 7 = 8.
                auto nibble = [&](int word, int n) {
                    return static_cast<int>((h.colours[g][word] >> (28 - 4 * n)) & 15);
                };
                auto colours = [&](int word) {
                    // Each colour nibble is written plus one, so nibble values 1, 2, 3 and 4 read
                    // "2 3 4 5".
                    return Numbers(nibble(word, 0) + 1, nibble(word, 1) + 1, nibble(word, 2) + 1,
                                   nibble(word, 3) + 1);
                };
                auto contrasts = [&](int word) {
                    return std::array<std::string, 4>{
                        form.contrast(nibble(word, 4)), form.contrast(nibble(word, 5)),
                        form.contrast(nibble(word, 6)), form.contrast(nibble(word, 7))};
                };
                lines.push_back(ColourGroupLine(where, k, g + 1, colours(0), contrasts(0),
                                                colours(1), contrasts(1)));
            }
            int b = 0;
            for (const DiscButton& button : h.buttons) {
                std::vector<std::string> areas;
                for (const DiscButton::Area& a : button.areas) {
                    areas.push_back(std::to_string(a.x1) + "," + std::to_string(a.y1) + "," +
                                    std::to_string(a.x2) + "," + std::to_string(a.y2));
                }
                // In a three-area form, the last area is repeated until there are three, so one
                // area "0,0,9,9" becomes three identical ones. A button without areas stays
                // without.
                while (form.threeAreas && !areas.empty() && areas.size() < 3) {
                    areas.push_back(areas.back());
                }
                // A command the form has no wording for is written as its hex in parentheses, so
                // it still compares and shows which command was not matched.
                const auto command = form.commands.find(Hex8(button.command));
                lines.push_back(ButtonLine(
                    where, k, ++b, areas, button.colourGroup, button.autoAction,
                    {button.left, button.right, button.up, button.down},
                    command == form.commands.end() ? "(" + Hex8(button.command) + ")"
                                                   : command->second));
            }
        }
    }
    return lines;
}

std::vector<std::string> SourceSubpictureLines(const fs::path& disc, const ScriptForm& form) {
    // Reads the dump once and reuses it both for the standard and the cell lengths and for the
    // domain count.
    const Dump dump = ReadDump(disc);
    // The video attributes' standard bits (bits 5-4 of the first byte): 01 is PAL.
    const Standard standard{(std::stoul(Value(dump, "vmg.menu.video.raw").substr(0, 2), nullptr, 16) >>
                             4 & 3) == 1};
    const auto cells = CellFrames(dump);
    std::vector<std::string> lines;
    for (std::int16_t v = 1; v <= Domains(dump); ++v) {
        std::map<std::pair<int, int>, int> counts;  // units so far of a VOB ID's stream
        for (const DiscSubpictureUnit& u : ReadMenuSubpictureUnits(disc, v)) {
            const std::string where = Domain(v) + " VOB ID " + std::to_string(u.vobId);
            // The start is the unit's offset into its VOB plus its start delay, converted from 90
            // kHz ticks. In PAL, 54000 ticks gives 0.6 s, which is 15 frames; in cell 1 that is
            // below 16, so it becomes 0.
            int from = standard.Frames(static_cast<double>(u.intoVob + u.startDelay) / 90000.0);
            if (u.cellId == 1 && from < standard.threshold()) {
                from = 0;
            }
            std::string to;
            if (u.stopDelay) {
                // Worked example: a stop 180000 ticks into the VOB is 2 s, or 50 PAL frames. With
                // a form whose endsEarly is 1, that gives 49.
                to = std::to_string(
                    standard.Frames(static_cast<double>(u.intoVob + *u.stopDelay) / 90000.0) -
                    form.endsEarly);
            } else if (form.openEndsTimed) {
                // A unit without a stop runs to its cell's end, written as the cell's length in
                // frames when the form times open ends. If the cell is not in the dump, "?" is
                // written.
                const auto cell = cells.find({v, u.vobId, u.cellId});
                to = cell == cells.end() ? "?" : std::to_string(cell->second);
            } else {
                to = "cell end";
            }
            lines.push_back(UnitLine(
                where, u.stream + 1, ++counts[{u.vobId, u.stream}], from, to,
                Numbers(u.colours[0], u.colours[1], u.colours[2], u.colours[3]),
                {form.contrast(u.contrasts[0]), form.contrast(u.contrasts[1]),
                 form.contrast(u.contrasts[2]), form.contrast(u.contrasts[3])}));
        }
    }
    // Sorting lets units read in a different order still compare equal, since the numbers were
    // already given.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> SourceChainLines(const fs::path& disc, const ScriptForm& form) {
    const Dump dump = ReadDump(disc);
    std::vector<std::string> lines;
    for (std::int16_t v = 1; v <= Domains(dump); ++v) {
        // Language units and chains are numbered from 1 as in the dump's keys.
        for (int l = 1; l <= Number(dump, Ifo(v) + ".menu.lu_count"); ++l) {
            const std::string unit = Ifo(v) + ".menu.lu[" + std::to_string(l) + "]";
            for (int p = 1; p <= Number(dump, unit + ".pgc_count"); ++p) {
                const std::string pgc = unit + ".pgc[" + std::to_string(p) + "]";
                const int cells = Number(dump, pgc + ".cells");
                // A chain without cells is skipped, but its number is still used up.
                // MuxmanChainLines and ScenaristChainLines count the same way, so chain numbers
                // line up across all three.
                if (cells == 0) {
                    continue;
                }
                std::string line = Domain(v) + " language " + std::to_string(l) + " chain " +
                                   std::to_string(p) + ": still " +
                                   Value(dump, pgc + ".still_time") + ", cells";
                for (int c = 1; c <= cells; ++c) {
                    line += " " + Value(dump, pgc + ".cell[" + std::to_string(c) + "].still_time");
                }
                line += ", palette";
                std::istringstream words(Value(dump, pgc + ".palette"));
                for (std::string word; words >> word;) {
                    // Each palette word is hex, and its three low bytes go to form.colour, highest
                    // first. For example, "108080" gives (16, 128, 128).
                    const unsigned long e = std::stoul(word, nullptr, 16);
                    line += " (" +
                            form.colour(static_cast<int>(e >> 16 & 255),
                                        static_cast<int>(e >> 8 & 255), static_cast<int>(e & 255)) +
                            ")";
                }
                lines.push_back(line);
            }
        }
    }
    return lines;
}

std::vector<std::string> MuxmanHighlightLines(const fs::path& project) {
    // Two passes over one tree. The first collects the command lines of the menus on each VOB ID's
    // first scene. The second writes each named segment's highlight plays, pairing the k-th play
    // with the k-th menu.
    const Node root = ParseScript(project);
    // The button commands of each VOB ID's cell 1, menu by menu, from the navigation.
    std::map<std::string, std::vector<std::vector<std::string>>> commands;
    for (const Node* cell : root.FindAll("Item", "Cell")) {
        // The regex is static, so it is built once however many cells there are.
        static const std::regex kScene(R"(^(VMG|VTS\d+)_(\d+)_Scene_001$)");
        std::smatch m;
        const std::string scene = cell->Get("Linked Scene");
        if (!std::regex_match(scene, m, kScene)) {
            continue;
        }
        for (const Node* menu : cell->All("Item", "Menu")) {
            std::vector<std::string> lines;
            for (const auto& line : menu->children) {
                lines.push_back(line->text);
            }
            // std::stoi drops leading zeros, so scene "VMG_002_Scene_001" files its menus under
            // "VMG VOB ID 2", the name segment "VMG_VOBID2" gets.
            commands[m[1].str() + " VOB ID " + std::to_string(std::stoi(m[2]))].push_back(lines);
        }
    }
    std::vector<std::string> lines;
    for (const Node* segment : root.FindAll("Item", "Segment")) {
        const std::optional<std::string> where = MuxmanSegment(segment->Get("Name"));
        if (!where) {
            continue;
        }
        int k = 0;
        // k runs over every highlight stream of the segment, not per stream, so plays of a second
        // stream follow on from the first.
        for (const Node* highlights : segment->All("Item", "Highlight Stream")) {
            for (const Node* play : highlights->All("Item", "Highlight Play")) {
                ++k;
                lines.push_back(HighlightHead(
                    *where, k,
                    {play->Get("Button Mode 1"), play->Get("Button Mode 2"),
                     play->Get("Button Mode 3")},
                    Int(play->Get("Offset")), Int(play->Get("Numeric Selected Buttons")),
                    NamedButton(play->Get("Forced Selected Button")),
                    NamedButton(play->Get("Forced Activated Button"))));
                for (int g = 1; g <= 3; ++g) {
                    const std::vector<const Node*> group =
                        play->All("Item", "Button Color " + std::to_string(g));
                    // A colour group the play does not hold writes no line, and only the first
                    // item with that name is read.
                    if (group.empty()) {
                        continue;
                    }
                    // Reads four whitespace-separated words; any that are missing stay empty.
                    auto split = [](const std::string& text) {
                        std::array<std::string, 4> four;
                        std::istringstream in(text);
                        for (std::string& x : four) {
                            in >> x;
                        }
                        return four;
                    };
                    lines.push_back(ColourGroupLine(
                        *where, k, g, split(group[0]->Get("Selection Color")),
                        split(group[0]->Get("Selection Contr")),
                        split(group[0]->Get("Action Color")), split(group[0]->Get("Action Contr"))));
                }
                // A segment with no menus gets an empty list through operator[], so each of its
                // buttons writes "(none)".
                const auto& menus = commands[*where];
                const std::vector<std::string> none;
                const std::vector<std::string>& menu =
                    k <= static_cast<int>(menus.size()) ? menus[static_cast<std::size_t>(k - 1)]
                                                        : none;
                int written = 0;
                for (const Node* button : play->All("Item", "Button")) {
                    std::vector<std::string> areas;
                    for (int a = 1; a <= 3; ++a) {
                        const std::string area = button->Get("Area " + std::to_string(a));
                        if (!area.empty()) {
                            areas.push_back(area);
                        }
                    }
                    // Commands are handed to buttons in the order the buttons appear, not by their
                    // numbers. A play with more buttons than its menu has commands gets "(none)"
                    // for the rest.
                    const std::string command =
                        written < static_cast<int>(menu.size())
                            ? menu[static_cast<std::size_t>(written)]
                            : "(none)";
                    ++written;
                    lines.push_back(ButtonLine(
                        *where, k, NamedButton(button->Get("Name")), areas,
                        Int(button->Get("Color Index")), button->Get("Auto Action Mode") == "Yes",
                        {NamedButton(button->Get("Left Button")),
                         NamedButton(button->Get("Right Button")),
                         NamedButton(button->Get("Up Button")),
                         NamedButton(button->Get("Down Button"))},
                        command));
                }
            }
        }
    }
    return lines;
}

std::vector<std::string> MuxmanSubpictureLines(const fs::path& project) {
    const Node root = ParseScript(project);
    std::vector<std::string> lines;
    for (const Node* segment : root.FindAll("Item", "Segment")) {
        const std::optional<std::string> where = MuxmanSegment(segment->Get("Name"));
        if (!where) {
            continue;
        }
        for (const Node* stream : segment->All("Item", "Sub-Picture Stream")) {
            int k = 0;
            for (const Node* play : stream->All("Item", "Sub-Picture Play")) {
                // Any Time Code other than "PAL" is counted at 30 frames a second.
                const int rate = play->Get("Time Code") == "PAL" ? 25 : 30;
                const int from = TimeFrames(play->Get("Start"), rate);
                const int duration = TimeFrames(play->Get("Duration"), rate);
                std::array<std::string, 4> colours, contrasts;
                std::istringstream c(play->Get("Color")), t(play->Get("Contr"));
                for (int i = 0; i < 4; ++i) {
                    c >> colours[static_cast<std::size_t>(i)];
                    t >> contrasts[static_cast<std::size_t>(i)];
                }
                lines.push_back(UnitLine(*where, Int(stream->Get("Stream Number")), ++k, from,
                                         duration > 0 ? std::to_string(from + duration) : "cell end",
                                         colours, contrasts));
            }
        }
    }
    // Sorted like SourceSubpictureLines, so the two lists compare line for line regardless of
    // stream order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> MuxmanChainLines(const fs::path& project) {
    const Node root = ParseScript(project);
    // Each palette holds entries "Color 0" to "Color 15" in parentheses as written. A missing
    // entry gives "()".
    std::map<std::string, std::string> palettes;  // name -> its entries
    for (const Node* palette : root.FindAll("Item", "Palette")) {
        std::string entries;
        for (int i = 0; i < 16; ++i) {
            entries += " (" + palette->Get("Color " + std::to_string(i)) + ")";
        }
        palettes[palette->Get("Name")] = entries;
    }
    std::vector<std::string> lines;
    static const std::regex kDomain(R"(^(VMG|VTS(\d+))$)");
    // Domain sets are looked for only among the root's grandchildren; a set nested deeper is not
    // read.
    for (const auto& domain : root.children) {
        for (const auto& set : domain->children) {
            std::smatch m;
            if (set->key != "Item" || !std::regex_match(set->value, m, kDomain)) {
                continue;
            }
            // Leading zeros of the title set number are dropped, so "VTS01" is written as "VTS1",
            // matching Domain.
            const std::string name = m[2].matched ? "VTS" + std::to_string(std::stoi(m[2])) : "VMG";
            int l = 0;
            for (const Node* language : set->All("Item", "Language")) {
                ++l;
                int p = 0;
                for (const Node* pgc : language->All("Item", "PGC")) {
                    ++p;
                    // Cells are searched at every depth below the chain, in file order.
                    std::vector<const Node*> cells = pgc->FindAll("Item", "Cell");
                    if (cells.empty()) {
                        continue;
                    }
                    std::string line = name + " language " + std::to_string(l) + " chain " +
                                       std::to_string(p) + ": still " +
                                       pgc->Get("PGC Still Time") + ", cells";
                    for (const Node* cell : cells) {
                        line += " " + cell->Get("Cell Still Time");
                    }
                    // A chain naming no known palette gets an empty palette through operator[].
                    lines.push_back(line + ", palette" + palettes[pgc->Get("Palette")]);
                }
            }
        }
    }
    return lines;
}

std::vector<std::string> ScenaristHighlightLines(const fs::path& script) {
    // Two passes like MuxmanHighlightLines. Here each track's k-th play is paired with the k-th
    // menu of its first scene, and buttons take commands by button number.
    const Node root = ParseScript(script);
    // The menus of each VOB ID's cell 1 in the scenario: their commands, menu by menu.
    std::map<std::string, std::vector<std::vector<std::string>>> commands;
    for (const Node* cell : root.FindAll("Item", "Cell")) {
        static const std::regex kScene(R"(^(VID|VTS_\d+)_(\d+)_t_scn_1$)");
        std::smatch m;
        const std::string scene = cell->Get("Linked Scene");
        if (!std::regex_match(scene, m, kScene)) {
            continue;
        }
        // The track name is rebuilt from the scene, for example "VID_002_t_scn_1" into
        // "VID_002_t". The scene regex has already checked that form, so ScenaristTrack accepts it
        // and `where` is set.
        const std::optional<std::string> where =
            ScenaristTrack(m[1].str() + "_" + m[2].str() + "_t");
        const Node* menus = cell->Child("Menu List");
        for (const Node* menu : menus ? menus->All("Item", "Menu") : std::vector<const Node*>{}) {
            std::vector<std::string> lines;
            const Node* list = menu->Child("Command List");
            for (const Node* command :
                 list ? list->All("Item", "Command") : std::vector<const Node*>{}) {
                lines.push_back(command->Get("Command"));
            }
            commands[*where].push_back(lines);
        }
    }
    std::vector<std::string> lines;
    for (const Node* track : root.FindAll("Item", "Video Track")) {
        const std::optional<std::string> where = ScenaristTrack(track->Get("Name"));
        const Node* stream = track->Child("Highlight Stream");
        if (!where || stream == nullptr) {
            continue;
        }
        int k = 0;
        // Skipped plays are not counted, so k numbers only highlights with buttons, as the source
        // disc's highlights are numbered.
        for (const Node* play : stream->All("Item", "Highlight Play")) {
            // A sub-picture without buttons has a highlight of one button that never shows,
            // whose button modes are empty.
            if (play->Get("Button Mode 1").empty()) {
                continue;
            }
            ++k;
            lines.push_back(HighlightHead(
                *where, k,
                {play->Get("Button Mode 1"), play->Get("Button Mode 2"), play->Get("Button Mode 3")},
                Int(play->Get("Offset Number")), Int(play->Get("# of Numerical Select Buttons")),
                NamedButton(play->Get("Forced Selected Button #")),
                NamedButton(play->Get("Forced Activated Button #"))));
            for (int g = 1; g <= 3; ++g) {
                const Node* group = play->Child("Button Color " + std::to_string(g));
                if (group == nullptr) {
                    continue;
                }
                // A missing colour or contrast node leaves four empty strings.
                auto four = [&](const char* name) {
                    const Node* n = group->Child(name);
                    std::array<std::string, 4> values;
                    if (n != nullptr) {
                        values = {n->Get("Color 1(E2)"), n->Get("Color 2(E1)"),
                                  n->Get("Color 3(P)"), n->Get("Color 4(Bg)")};
                    }
                    return values;
                };
                lines.push_back(ColourGroupLine(*where, k, g, four("Selection Color"),
                                                four("Selection Contrast"), four("Action Color"),
                                                four("Action Contrast")));
            }
            const auto& menus = commands[*where];
            const Node* buttons = play->Child("Buttons");
            for (const Node* button :
                 buttons ? buttons->All("Item", "Button") : std::vector<const Node*>{}) {
                std::vector<std::string> areas;
                for (int a = 1; a <= 3; ++a) {
                    const Node* r = button->Child("Highlight Area No." + std::to_string(a));
                    if (r != nullptr) {
                        areas.push_back(r->Get("X1") + "," + r->Get("Y1") + "," + r->Get("X2") +
                                        "," + r->Get("Y2"));
                    }
                }
                // Button numbers count from 1. A command is taken only when the number falls
                // within the menu's list, otherwise "(none)" is written; a missing or unreadable
                // number is -1 and always gives "(none)".
                const int b = Int(button->Get("Button Number"));
                const std::vector<std::string> none;
                const std::vector<std::string>& menu =
                    k <= static_cast<int>(menus.size()) ? menus[static_cast<std::size_t>(k - 1)]
                                                        : none;
                lines.push_back(ButtonLine(
                    *where, k, b, areas, Int(button->Get("Color Index")),
                    button->Get("Auto Action Mode") == "Yes",
                    {NamedButton(button->Get("Left Button")), NamedButton(button->Get("Right Button")),
                     NamedButton(button->Get("Up Button")), NamedButton(button->Get("Down Button"))},
                    b >= 1 && b <= static_cast<int>(menu.size())
                        ? menu[static_cast<std::size_t>(b - 1)]
                        : "(none)"));
            }
        }
    }
    return lines;
}

std::vector<std::string> ScenaristSubpictureLines(const fs::path& script) {
    // Sub-picture data items are looked up by name, and each play's colours and contrasts come
    // from the first item of its data's Data Stream.
    const Node root = ParseScript(script);
    std::map<std::string, const Node*> data;  // sub-picture data items by name
    for (const Node* item : root.FindAll("Item", "Sub-Picture")) {
        data[item->Get("Name")] = item;
    }
    std::vector<std::string> lines;
    for (const Node* track : root.FindAll("Item", "Video Track")) {
        const std::optional<std::string> where = ScenaristTrack(track->Get("Name"));
        const Node* streams = track->Child("Sub-Picture Streams");
        if (!where || streams == nullptr) {
            continue;
        }
        for (const Node* stream : streams->All("Item", "Sub-Picture Stream")) {
            int k = 0;
            for (const Node* play : stream->All("Item", "Sub-Picture Play")) {
                const int rate = play->Get("Resolution") == "PAL" ? 25 : 30;
                const int from = TimeFrames(play->Get("Start Time To Video"), rate);
                const int duration = TimeFrames(play->Get("Duration"), rate);
                std::array<std::string, 4> colours, contrasts;
                const auto item = data.find(play->Get("Data"));
                const Node* start = nullptr;
                if (item != data.end()) {
                    const Node* dcs = item->second->Child("Data Stream");
                    start = dcs ? dcs->Child("Item") : nullptr;
                }
                if (start != nullptr) {
                    for (const char* part : {"Color", "Contrast"}) {
                        const Node* n = start->Child(part);
                        // Picks which array this part fills. A part that is missing leaves its
                        // four values empty.
                        std::array<std::string, 4>& values =
                            std::string(part) == "Color" ? colours : contrasts;
                        if (n != nullptr) {
                            values = {n->Get("Color 1(E2)"), n->Get("Color 2(E1)"),
                                      n->Get("Color 3(P)"), n->Get("Color 4(Bg)")};
                        }
                    }
                }
                // `to` is always from + duration. A missing duration is -1, which makes `to` one
                // frame before `from`.
                lines.push_back(UnitLine(*where, Int(stream->Get("Stream Number")), ++k, from,
                                         std::to_string(from + duration), colours, contrasts));
            }
        }
    }
    // Sorted so the order matches the other sub-picture line lists.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> ScenaristChainLines(const fs::path& script) {
    const Node root = ParseScript(script);
    std::map<std::string, std::string> palettes;  // name -> its entries
    // Colours without a node are written as "()", so every palette holds 16 entries.
    for (const Node* palette : root.FindAll("Item", "Color Palette")) {
        std::string entries;
        for (int i = 0; i < 16; ++i) {
            const Node* rgb = palette->Child("Color " + std::to_string(i));
            entries += rgb ? " (" + rgb->Get("Red") + ", " + rgb->Get("Green") + ", " +
                                 rgb->Get("Blue") + ")"
                           : " ()";
        }
        palettes[palette->Get("Name")] = entries;
    }
    std::map<std::string, std::string> scenePalettes;  // scene -> its palette's name
    for (const Node* scene : root.FindAll("Item", "Scene")) {
        scenePalettes[scene->Get("Name")] = scene->Get("Color Palette");
    }
    std::vector<std::string> lines;
    // Writes one line per chain with cells in one video manager or title set, numbering languages
    // and chains from 1, skipped chains included.
    auto chains = [&](const Node& set, const std::string& name) {
        const Node* languages = set.Child("Language List");
        int l = 0;
        for (const Node* language :
             languages ? languages->All("Item", "Language") : std::vector<const Node*>{}) {
            ++l;
            const Node* list = language->Child("PGC List");
            int p = 0;
            for (const Node* pgc : list ? list->All("Item", "PGC") : std::vector<const Node*>{}) {
                ++p;
                const std::vector<const Node*> cells = pgc->FindAll("Item", "Cell");
                if (cells.empty()) {
                    continue;
                }
                std::string line = name + " language " + std::to_string(l) + " chain " +
                                   std::to_string(p) + ": still " + pgc->Get("PGC Still Time") +
                                   ", cells";
                for (const Node* cell : cells) {
                    line += " " + cell->Get("Cell Still Time");
                }
                // The palette is the one named by the scene that the chain's first cell links to.
                // A missing scene or palette gives no entries.
                lines.push_back(line + ", palette" +
                                palettes[scenePalettes[cells.front()->Get("Linked Scene")]]);
            }
        }
    };
    // The video manager is found by a node whose key and value are both "Video Manager".
    for (const Node* manager : root.FindAll("Video Manager", "Video Manager")) {
        chains(*manager, "VMG");
    }
    for (const Node* vts : root.FindAll("Item", "VTS")) {
        static const std::regex kName(R"(^VTS_(\d+)$)");
        std::smatch m;
        const std::string vtsName = vts->Get("Name");
        // Only title sets named "VTS_" followed by digits are read, and the digits are kept as
        // written.
        if (std::regex_match(vtsName, m, kName)) {
            chains(*vts, "VTS" + m[1].str());
        }
    }
    return lines;
}

}  // namespace velundra::testing

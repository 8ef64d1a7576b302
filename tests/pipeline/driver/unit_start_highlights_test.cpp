// Whole jobs on the discs whose held menu cells show a sub-picture unit of their own a little
// after their start, after a unit carried in from the cell before, its packs other buttons
// from the own unit's VOBU on (tests/fixtures/unit_start_discs.sh), started as the main window
// starts them, every outside program a stand-in. A unit that starts under the time rules'
// threshold into its cell is moved onto the cell's start, so its picture shows from there: the
// rebuilt cell may carry its buttons from the cell's start, and must carry them, as the source
// does, from the unit's own start on. Every other stretch keeps the source's buttons.
//
// The VOB-by-VOB Muxman road: Muxman's stand-in copies the source's packs and the splice
// writes the commands back, so each rebuilt pack is held to its source pack, every button is
// pressed in libdvdnav from the own units' starts on, and each highlight play of the projects
// is held to the places of the buttons the source shows from its unit's start. The Scenarist
// stand-in hands back a disc of its own: there the script's menus and highlight plays are
// held to the source cell by cell.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "job/working_folders.h"
#include "pipeline/driver/kept_menus.h"
#include "pipeline/driver/menu_cells.h"
#include "pipeline/driver/whole_job_support.h"
#include "support/disc_highlights.h"
#include "support/disc_navigation.h"
#include "support/disc_subpictures.h"
#include "support/script_checker.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// A menu cell of the source, on its VOB id's time line in 90 kHz ticks, with the start of the
// unit of its own that starts after the cell does, if one does.
struct SourceCell {
    std::string vob;  // "vmg VOB 1", "vts 1 VOB 2"
    std::string nav;  // as the navigation lines name it: "VMG menu VOB 1 cell 2"
    int cell{0};
    std::int64_t from{0}, to{0};
    std::optional<std::int64_t> own;
    bool moved{false};        // the own unit starts under the threshold into the cell
    std::uint32_t origin{0};  // the VOB id's first VOBU start, where its time line begins
};

// A navigation pack of the source, its VOBU on its VOB id's time line.
struct SourcePack {
    std::string vob;
    std::int64_t from{0}, to{0};
    testing::DiscMenuPack pack;
};

std::string Hex(const std::array<std::uint8_t, 8>& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        text += (text.empty() ? "" : " ") + std::string{kDigits[b >> 4], kDigits[b & 0x0F]};
    }
    return text;
}

// A pack's highlight status and its buttons' commands.
std::string Commands(const testing::DiscMenuPack& pack) {
    std::string text = "status " + std::to_string(pack.status) + ", commands";
    for (const testing::DiscButton& b :
         pack.highlight ? pack.highlight->buttons : std::vector<testing::DiscButton>{}) {
        text += " [" + Hex(b.command) + "]";
    }
    return text;
}

// A highlight's button places: "x1,y1,x2,y2" per button group, and with `three` always three,
// the last repeated, as Scenarist takes them.
std::string Places(const std::optional<testing::DiscHighlight>& highlight, bool three) {
    std::string text;
    for (const testing::DiscButton& b :
         highlight ? highlight->buttons : std::vector<testing::DiscButton>{}) {
        std::vector<testing::DiscButton::Area> areas = b.areas;
        while (three && !areas.empty() && areas.size() < 3) {
            areas.push_back(areas.back());
        }
        std::string button;
        for (const testing::DiscButton::Area& a : areas) {
            button += (button.empty() ? "" : " ") + std::to_string(a.x1) + "," +
                      std::to_string(a.y1) + "," + std::to_string(a.x2) + "," +
                      std::to_string(a.y2);
        }
        text += (text.empty() ? "" : "; ") + button;
    }
    return text;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

class OwnUnitHighlightsKept : public testing::WholeJobTest,
                              public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WholeJobTest::SetUp();
        source = CopyDisc(GetParam(), dir / "source disc");
        disc = source.parent_path();
        const testing::KeyValues manifest = testing::TestDisc(GetParam()).Manifest();
        // The frame, the time rules' threshold and Scenarist's delay after a short cell with
        // pictures, by the standard.
        const bool pal = manifest.Get("standard") == "PAL";
        frame = pal ? 3600 : 3003;
        rate = pal ? 25 : 30;
        threshold = pal ? 16 : 20;
        late = pal ? 12 : 15;
        for (const std::int16_t domain : {1, 2}) {
            ReadDomain(manifest, domain);
        }
    }

    void RunRoad(bool muxman) { RunMenuRoad(source, work, "Unit Starts", muxman); }

    // The cells and packs of the video manager's menus (domain 1) or title set 1's (2).
    void ReadDomain(const testing::KeyValues& manifest, std::int16_t domain) {
        const std::string ifo = domain == 1 ? "vmg" : "vts[1]";
        const std::string name = domain == 1 ? "vmg VOB " : "vts 1 VOB ";
        const std::string nav = domain == 1 ? "VMG menu VOB " : "VTS 1 menu VOB ";
        std::map<int, std::uint32_t> origins;
        for (const testing::DiscMenuPack& p : testing::ReadMenuPacks(disc, domain)) {
            const std::uint32_t origin = origins.emplace(p.vobId, p.vobuStart).first->second;
            packs[domain].push_back({name + std::to_string(p.vobId),
                                     std::int64_t{p.vobuStart} - origin,
                                     std::int64_t{p.vobuEnd} - origin, p});
        }
        const auto vobKey = [&](int v) { return ifo + ".menu.vobid[" + std::to_string(v) + "]"; };
        for (int v = 1; manifest.Has(vobKey(v) + ".cells"); ++v) {
            std::int64_t from = 0;
            for (int c = 1; c <= manifest.Number(vobKey(v) + ".cells"); ++c) {
                const std::int64_t to =
                    from +
                    manifest.Number(vobKey(v) + ".cell[" + std::to_string(c) + "].frames") * frame;
                cells.push_back({name + std::to_string(v),
                                 nav + std::to_string(v) + " cell " + std::to_string(c), c, from,
                                 to, std::nullopt, false, origins[v]});
                from = to;
            }
        }
        for (const testing::DiscSubpictureUnit& u :
             testing::ReadMenuSubpictureUnits(disc, domain)) {
            const std::int64_t start = u.intoVob + u.startDelay;
            for (SourceCell& c : cells) {
                if (c.vob == name + std::to_string(u.vobId) && start > c.from && start < c.to &&
                    (!c.own || start < *c.own)) {
                    c.own = start;
                    c.moved = start - c.from < threshold * frame;
                }
            }
        }
    }

    const SourceCell* CellOf(const SourcePack& p) const {
        for (const SourceCell& c : cells) {
            if (c.vob == p.vob && c.cell == p.pack.cellId) {
                return &c;
            }
        }
        return nullptr;
    }

    // A pack whose VOBU ends before its cell's moved unit starts, that unit not on screen in
    // it: the rebuilt pack may carry that unit's buttons.
    bool BeforeMovedUnit(const SourcePack& p) const {
        const SourceCell* c = CellOf(p);
        return c != nullptr && c->moved && p.to <= *c->own;
    }

    // The source's pack at time t of a VOB id, a time before a moved unit's own start in its
    // cell taken at that start; none past the VOB id's end.
    const SourcePack* SourceAt(const std::string& vob, std::int64_t t) const {
        for (const SourceCell& c : cells) {
            if (c.vob == vob && c.moved && t >= c.from && t < *c.own) {
                t = *c.own;
            }
        }
        for (const auto& [domain, list] : packs) {
            for (const SourcePack& p : list) {
                if (p.vob == vob && t >= p.from && t < p.to) {
                    return &p;
                }
            }
        }
        return nullptr;
    }

    // The places of the buttons the source shows at time t of a VOB id, as SourceAt takes it.
    std::string PlacesAt(const std::string& vob, std::int64_t t, bool three) const {
        const SourcePack* shown = SourceAt(vob, t);
        return shown != nullptr ? Places(shown->pack.highlight, three) : "(past the end)";
    }

    std::string Frame(std::int64_t t) const { return "frame " + std::to_string(t / frame); }

    fs::path source;
    fs::path disc;
    fs::path work{dir / "work folder"};
    std::int64_t frame{0};
    int rate{0}, threshold{0}, late{0};
    std::vector<SourceCell> cells;
    std::map<std::int16_t, std::vector<SourcePack>> packs;  // by domain
};

TEST_P(OwnUnitHighlightsKept, OnTheVobByVobMuxmanRoadThePacksFromEachOwnUnitOnCarryItsButtons) {
    RunRoad(true);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path rebuilt = work / "FULLDVD";

    // Every pack: its commands, and its buttons' places. Before a moved unit's own start in
    // its cell either may be the unit's own.
    std::vector<std::string> got, expected;
    for (const auto& [domain, list] : packs) {
        const std::vector<testing::DiscMenuPack> out = testing::ReadMenuPacks(rebuilt, domain);
        ASSERT_EQ(out.size(), list.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
            const SourcePack& p = list[k];
            const testing::DiscMenuPack& r = out[k];
            const std::string where = p.vob + " cell " + std::to_string(p.pack.cellId) +
                                      ", the VOBU from " + Frame(p.from) + ": ";
            const std::string whereGot =
                std::string(p.vob, 0, p.vob.rfind(' ') + 1) + std::to_string(r.vobId) + " cell " +
                std::to_string(r.cellId) + ", the VOBU from " + Frame(p.from) + ": ";
            const SourcePack* own = BeforeMovedUnit(p) ? SourceAt(p.vob, p.from) : nullptr;
            const std::string commands = whereGot + Commands(r);
            got.push_back(commands);
            expected.push_back(own != nullptr && commands == where + Commands(own->pack)
                                   ? commands
                                   : where + Commands(p.pack));
            const std::string places = whereGot + "places " + Places(r.highlight, false);
            got.push_back(places);
            expected.push_back(own != nullptr && places == where + "places " +
                                                               Places(own->pack.highlight, false)
                                   ? places
                                   : where + "places " + Places(p.pack.highlight, false));
        }
    }
    EXPECT_EQ(got, expected);

    // Every button, pressed in libdvdnav from each moved unit's own start on, leads where the
    // source's does.
    std::map<std::string, std::uint32_t> shownFrom;
    for (const SourceCell& c : cells) {
        if (c.moved) {
            shownFrom[c.nav] = static_cast<std::uint32_t>(c.origin + *c.own);
        }
    }
    EXPECT_FALSE(shownFrom.empty()) << "the disc has no moved unit";
    EXPECT_EQ(testing::NavigationLines(rebuilt, shownFrom),
              testing::NavigationLines(disc, shownFrom));
    EXPECT_EQ(testing::DiscSubpictureLines(rebuilt), testing::DiscSubpictureLines(disc));
    EXPECT_EQ(testing::DiscChainLines(rebuilt), testing::DiscChainLines(disc));

    // Each highlight play hands Muxman the places of the buttons the source shows where it
    // starts, or from its moved unit's own start on.
    std::vector<std::string> plays, wanted;
    for (const auto& [folder, name] :
         {std::pair{"D_VIDEO_TS", "vmg"}, std::pair{"D_VTS_01_0", "vts 1"}}) {
        for (int v = 1;; ++v) {
            const fs::path project =
                work / folder / "MUXMAN" / ("Muxman00" + std::to_string(v) + ".MXP");
            if (!fs::exists(project)) {
                break;
            }
            const std::string vob = std::string(name) + " VOB " + std::to_string(v);
            for (const auto& play : testing::ProjectItems(project, "Highlight Play")) {
                const std::int64_t from = testing::Frames(play.at("Start"), rate) * frame;
                std::vector<std::string> buttons;
                for (int b = 1; b <= std::stoi(play.at("Buttons")); ++b) {
                    std::vector<std::string> areas;
                    for (int a = 1; a <= 3; ++a) {
                        const auto area =
                            play.find("Button " + std::to_string(b) + " Area " + std::to_string(a));
                        if (area != play.end() && !area->second.empty()) {
                            areas.push_back(area->second);
                        }
                    }
                    buttons.push_back(Joined(areas, " "));
                }
                const std::string where = vob + ", the highlight play from " + Frame(from) + ": ";
                plays.push_back(where + Joined(buttons, "; "));
                wanted.push_back(where + PlacesAt(vob, from, false));
            }
        }
    }
    EXPECT_FALSE(plays.empty());
    EXPECT_EQ(plays, wanted);
}

// Cell by cell: each command list the source's packs show in the cell, but before a moved
// unit's own start, has a menu of those commands, and no menu has others; each highlight play
// starting in the cell hands over the places of the buttons the source shows at its start (or
// 12 or 15 frames before, Scenarist's delay after a short cell with pictures), a moved unit's
// from its own start; and a cell's own unit has a play of the places shown from its start.
TEST_P(OwnUnitHighlightsKept, TheScenaristScriptGivesEachCellTheButtonsShownFromEachOwnUnitOn) {
    RunRoad(false);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path script = workdir::ScenaristScript(work.string(), 1, "3.0");
    const testing::ScriptCheck check = testing::CheckScriptFile(script);
    ASSERT_TRUE(check.Ok()) << check.Report();
    const testing::ScenaristMenus menus = testing::ReadScenaristMenus(check, rate);
    const testing::ScriptForm form = testing::ScenaristForm();

    std::vector<std::string> faults;
    for (const SourceCell& c : cells) {
        const std::string where = c.vob + " cell " + std::to_string(c.cell);
        std::vector<std::vector<std::string>> lists;  // the cell's command lists, in order
        for (const auto& [domain, list] : packs) {
            for (const SourcePack& p : list) {
                if (CellOf(p) != &c || !p.pack.highlight || p.pack.highlight->buttonCount == 0 ||
                    BeforeMovedUnit(p)) {
                    continue;
                }
                std::vector<std::string> commands;
                for (const testing::DiscButton& b : p.pack.highlight->buttons) {
                    commands.push_back(testing::CommandInForm(b.command, form));
                }
                if (std::find(lists.begin(), lists.end(), commands) == lists.end()) {
                    lists.push_back(commands);
                }
            }
        }
        for (const std::string& fault : testing::CellMenuFaults(menus, c.vob, c.cell, lists)) {
            faults.push_back(fault);
        }

        bool ownPlayed = false;
        for (std::size_t k = 0; k < menus.highlights.size(); ++k) {
            const testing::Play& p = menus.highlights[k];
            const std::int64_t t = p.from * frame;
            if (p.vob != c.vob || t < c.from || t >= c.to) {
                continue;
            }
            const std::string places = Joined(menus.highlightAreas[k], "; ");
            const std::int64_t before = std::max(c.from, t - late * frame);
            if (places != PlacesAt(c.vob, t, true) && places != PlacesAt(c.vob, before, true)) {
                faults.push_back(where + ": the highlight play from " + Frame(t) +
                                 " hands over the places " + places + ", the source shows " +
                                 PlacesAt(c.vob, t, true));
            }
            ownPlayed = ownPlayed || (c.own && places == PlacesAt(c.vob, *c.own, true));
        }
        if (c.own && !ownPlayed) {
            faults.push_back(where + ": no highlight play of the places " +
                             PlacesAt(c.vob, *c.own, true) + " shown from " + Frame(*c.own));
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Discs, OwnUnitHighlightsKept,
                         ::testing::Values("unit_starts_pal", "unit_starts_ntsc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace velundra

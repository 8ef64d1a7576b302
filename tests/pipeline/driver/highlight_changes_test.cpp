// Whole jobs on the discs whose menu highlights change within a VOB id
// (tests/fixtures/highlight_discs.sh), started as the main window starts them, every outside
// program a stand-in: highlight_changes, with cells whose first packs have no highlight before
// their own unit starts and cells whose commands change where a unit of their own starts, and
// wide_button_groups, a 16:9 menu with a button group per display cut into three cells.
//
// The VOB-by-VOB Muxman road: Muxman's stand-in copies the source's packs, and the splice
// writes the commands back, so every rebuilt menu pack is held to its source pack (its
// buttons and commands), every button is pressed in libdvdnav, and the projects' highlight
// plays are held to the frames where the source shows buttons. The Scenarist stand-in hands
// back a disc of its own: there the script is held to the source cell by cell.
#include <algorithm>
#include <cmath>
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

// 90 kHz ticks of a PAL frame.
constexpr std::int64_t kFrameTicks = 3600;

// A navigation pack of the source on its VOB id's time line, in frames: the buttons it shows
// (none with no highlight), their commands in a script's form, and whether a sub-picture unit
// shows in its VOBU (a highlight without one shows nothing).
struct SourcePack {
    std::string vob;  // "vmg VOB 2", "vts 1 VOB 1"
    int cell{0};
    int from{0}, to{0};
    int buttons{0};
    std::vector<std::string> commands;
    bool unitShown{false};
};

// A stretch of a VOB id's time line where a sub-picture unit shows.
struct Shown {
    std::string vob;
    int from{0};
    std::optional<int> to;
};

class MenuHighlightsKept : public testing::WholeJobTest,
                           public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WholeJobTest::SetUp();
        source = CopyDisc(GetParam(), dir / "source disc");
        disc = source.parent_path();
    }

    void RunRoad(bool muxman) { RunMenuRoad(source, work, "Highlight Changes", muxman); }

    // The video manager's menu packs and title set 1's.
    std::vector<SourcePack> SourcePacks(const testing::ScriptForm& form) const {
        const std::vector<Shown> units = SourceUnits();
        std::vector<SourcePack> packs;
        for (std::int16_t domain = 1; domain <= 2; ++domain) {
            std::map<int, std::int64_t> origins;  // each VOB id's first VOBU start
            for (const testing::DiscMenuPack& p : testing::ReadMenuPacks(disc, domain)) {
                const std::int64_t origin = origins.emplace(p.vobId, p.vobuStart).first->second;
                SourcePack pack{Vob(domain, p.vobId),
                                p.cellId,
                                static_cast<int>((p.vobuStart - origin) / kFrameTicks),
                                static_cast<int>((p.vobuEnd - origin) / kFrameTicks),
                                0,
                                {},
                                false};
                for (const Shown& u : units) {
                    pack.unitShown = pack.unitShown || (u.vob == pack.vob && u.from < pack.to &&
                                                        (!u.to || *u.to > pack.from));
                }
                if (p.highlight) {
                    pack.buttons = p.highlight->buttonCount;
                    for (const testing::DiscButton& b : p.highlight->buttons) {
                        pack.commands.push_back(testing::CommandInForm(b.command, form));
                    }
                }
                packs.push_back(std::move(pack));
            }
        }
        return packs;
    }

    // Where the source's sub-picture units show.
    std::vector<Shown> SourceUnits() const {
        std::vector<Shown> units;
        for (std::int16_t domain = 1; domain <= 2; ++domain) {
            for (const testing::DiscSubpictureUnit& u :
                 testing::ReadMenuSubpictureUnits(disc, domain)) {
                const auto frame = [&](std::uint32_t delay) {
                    return static_cast<int>(std::lround(static_cast<double>(u.intoVob + delay) /
                                                        static_cast<double>(kFrameTicks)));
                };
                Shown shown{Vob(domain, u.vobId), frame(u.startDelay), {}};
                if (u.stopDelay) {
                    shown.to = frame(*u.stopDelay);
                }
                units.push_back(shown);
            }
        }
        return units;
    }

    static std::string Vob(std::int16_t domain, int vob) {
        return (domain == 1 ? "vmg VOB " : "vts 1 VOB ") + std::to_string(vob);
    }

    // The buttons the source shows at frame f of a VOB id: its pack's, 0 with no highlight.
    static int ButtonsAt(const std::vector<SourcePack>& packs, const std::string& vob, int f) {
        for (const SourcePack& p : packs) {
            if (p.vob == vob && f >= p.from && f < p.to) {
                return p.buttons;
            }
        }
        return 0;
    }

    // The stretches of each cell where the source shows buttons, a unit on screen, that no
    // highlight play of as many buttons covers, one line each. A road's time rules may end a
    // play `endsEarly` frames before the next begins, and start one up to `lateStart` frames
    // after its cell or a unit does.
    std::vector<std::string> Uncovered(const std::vector<SourcePack>& packs,
                                       const std::vector<testing::SourceCell>& cells,
                                       const std::vector<testing::Play>& plays, int endsEarly,
                                       int lateStart) const {
        const std::vector<Shown> units = SourceUnits();
        std::vector<std::string> lines;
        for (const testing::SourceCell& c : cells) {
            int gap = -1;  // the first frame of a stretch not covered
            int gapButtons = 0;
            for (int f = c.from; f <= c.to; ++f) {
                const int buttons = f < c.to ? ButtonsAt(packs, c.vob, f) : 0;
                bool onScreen = false;
                std::vector<int> starts{c.from};
                for (const Shown& u : units) {
                    if (u.vob == c.vob) {
                        onScreen = onScreen || (f >= u.from && (!u.to || f < *u.to));
                        starts.push_back(u.from);
                    }
                }
                bool covered = buttons == 0 || !onScreen;
                for (const int s : starts) {
                    covered = covered || (f >= s && f < s + lateStart);
                }
                for (const testing::Play& p : plays) {
                    covered = covered || (p.vob == c.vob && p.buttons == buttons && f >= p.from &&
                                          f < p.to + endsEarly);
                }
                if (gap >= 0 && (covered || buttons != gapButtons)) {
                    lines.push_back(c.vob + " cell " + std::to_string(c.cell) + ": frames " +
                                    std::to_string(gap) + " to " + std::to_string(f - 1) +
                                    " show " + std::to_string(gapButtons) +
                                    " buttons, no highlight play of as many covers them");
                    gap = -1;
                }
                if (!covered && gap < 0) {
                    gap = f;
                    gapButtons = buttons;
                }
            }
        }
        return lines;
    }

    fs::path source;
    fs::path disc;
    fs::path work{dir / "work folder"};
};

TEST_P(MenuHighlightsKept, OnTheVobByVobMuxmanRoadEveryMenuPackKeepsItsSourcesButtons) {
    RunRoad(true);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path rebuilt = work / "FULLDVD";
    // Every pack: its highlight status, buttons and commands.
    EXPECT_EQ(testing::MenuPackLines(rebuilt), testing::MenuPackLines(disc));
    EXPECT_EQ(testing::DiscHighlightLines(rebuilt), testing::DiscHighlightLines(disc));
    EXPECT_EQ(testing::DiscSubpictureLines(rebuilt), testing::DiscSubpictureLines(disc));
    EXPECT_EQ(testing::DiscChainLines(rebuilt), testing::DiscChainLines(disc));
    // Every button of every highlight of every menu cell, pressed in libdvdnav, leads where
    // the source's does.
    EXPECT_EQ(testing::NavigationLines(rebuilt), testing::NavigationLines(disc));

    // Muxman makes buttons only where the projects give highlight plays: each hands over the
    // buttons the source shows at its start, and they cover every frame where the source
    // shows buttons, but for the frame Muxman's time rules take off a play's end.
    const std::vector<SourcePack> packs = SourcePacks(testing::MuxmanForm());
    std::vector<testing::Play> plays;
    std::vector<std::string> faults;
    for (const auto& [folder, name] :
         {std::pair{"D_VIDEO_TS", "vmg"}, std::pair{"D_VTS_01_0", "vts 1"}}) {
        for (int v = 1;
             fs::exists(work / folder / "MUXMAN" / ("Muxman00" + std::to_string(v) + ".MXP"));
             ++v) {
            const fs::path project =
                work / folder / "MUXMAN" / ("Muxman00" + std::to_string(v) + ".MXP");
            const std::string vob = std::string(name) + " VOB " + std::to_string(v);
            for (const auto& play : testing::ProjectItems(project, "Highlight Play")) {
                const int from = testing::PalFrames(play.at("Start"));
                plays.push_back({vob, from, from + testing::PalFrames(play.at("Duration")),
                                 std::stoi(play.at("Buttons"))});
                const int shown = ButtonsAt(packs, vob, from);
                if (plays.back().buttons != shown) {
                    faults.push_back(vob + ": the highlight play from frame " +
                                     std::to_string(from) + " hands over " + play.at("Buttons") +
                                     " buttons, the source shows " + std::to_string(shown));
                }
            }
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    const std::vector<testing::SourceCell> cells =
        testing::SourceCells(GetParam(), disc, testing::MuxmanForm());
    EXPECT_EQ(Uncovered(packs, cells, plays, 1, 0), std::vector<std::string>{});
}

// Cell by cell: each command list the source's packs show in the cell (a unit on screen) has
// a menu of those commands, and no menu has others; each highlight play starting in the cell
// hands over the buttons the source shows at its start, and they cover every frame where the
// source shows buttons, but for Scenarist's delay after a short cell with pictures (12 frames
// late).
TEST_P(MenuHighlightsKept, TheScenaristScriptGivesEachCellItsSourcesCommandsAndButtons) {
    RunRoad(false);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path script = workdir::ScenaristScript(work.string(), 1, "3.0");
    const testing::ScriptCheck check = testing::CheckScriptFile(script);
    ASSERT_TRUE(check.Ok()) << check.Report();
    const testing::ScenaristMenus menus = testing::ReadScenaristMenus(check);
    const testing::ScriptForm form = testing::ScenaristForm();
    const std::vector<SourcePack> packs = SourcePacks(form);
    const std::vector<testing::SourceCell> cells = testing::SourceCells(GetParam(), disc, form);

    std::vector<std::string> faults;
    for (const testing::SourceCell& c : cells) {
        const std::string where = c.vob + " cell " + std::to_string(c.cell);
        std::vector<std::vector<std::string>> lists;  // the cell's command lists, in order
        for (const SourcePack& p : packs) {
            if (p.vob == c.vob && p.cell == c.cell && p.buttons > 0 && p.unitShown &&
                std::find(lists.begin(), lists.end(), p.commands) == lists.end()) {
                lists.push_back(p.commands);
            }
        }
        for (const std::string& fault : testing::CellMenuFaults(menus, c.vob, c.cell, lists)) {
            faults.push_back(fault);
        }
        for (const testing::Play& p : menus.highlights) {
            if (p.vob != c.vob || p.from < c.from || p.from >= c.to) {
                continue;
            }
            // A play 12 frames late hands over what the source shows 12 frames before.
            const int shown = ButtonsAt(packs, c.vob, p.from);
            const int before = p.from - 12 >= c.from ? ButtonsAt(packs, c.vob, p.from - 12) : shown;
            if (p.buttons != shown && p.buttons != before) {
                faults.push_back(where + ": the highlight play from frame " +
                                 std::to_string(p.from) + " hands over " +
                                 std::to_string(p.buttons) + " buttons, the source shows " +
                                 std::to_string(shown));
            }
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(Uncovered(packs, cells, menus.highlights, 0, 12), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Discs, MenuHighlightsKept,
                         ::testing::Values("highlight_changes", "wide_button_groups"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace velundra

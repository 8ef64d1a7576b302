// Whole jobs on the buttons disc (tests/fixtures/button_discs.sh), started as the main window
// starts them, every outside program a stand-in, on each authoring road: every menu keeps
// its buttons (groups, areas, colours, neighbours, auto action, commands), its highlights and
// sub-picture units, its palette and still times, as libdvdread reads the source.
//
// The VOB-by-VOB Muxman road splices its menus back into the rebuilt disc, which is read
// back whole. The whole-disc Muxman stand-in authors no buttons, commands or sub-pictures,
// and the Scenarist stand-in hands back a ready disc: on those roads the project script is
// held to the source instead, in the script's own form.
//
// Then the cell_buttons disc (tests/fixtures/cell_button_discs.sh), on the VOB-by-VOB Muxman
// road: menus cut into cells under one button set keep it in every cell, and navigate as the
// source in libdvdnav. Last the cell_button_times disc of the same script, on the VOB-by-VOB
// Muxman road and in the Scenarist script: sets that start after their cell does keep their
// buttons live in every cell, whatever cell their packets lie in.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "job/working_folders.h"
#include "pipeline/driver/kept_menus.h"
#include "pipeline/driver/menu_cells.h"
#include "pipeline/driver/whole_job_support.h"
#include "support/disc_navigation.h"
#include "support/disc_highlights.h"
#include "support/disc_subpictures.h"
#include "support/script_checker.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadLines;
using testing::TestDisc;

using testing::MuxmanForm;
using testing::ScenaristForm;

// The frames of "HH:MM:SS:FF" at 30 a second.
int Frames(const std::string& t) {
    return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 +
            std::stoi(t.substr(6, 2))) * 30 + std::stoi(t.substr(9, 2));
}

class ButtonsKept : public testing::WholeJobTest {
protected:
    void SetUp() override {
        WholeJobTest::SetUp();
        source = CopyDisc("buttons", dir / "source disc");
        job = Job(source, work);
        job.discName = "Buttons";
        // The assets are kept as they are: the buttons do not depend on the encoder.
        job.options["No_ReEncode"] = 1;
    }

    // The job on one road, which must end complete and lose nothing.
    void RunRoad(bool muxman, bool wholeDisc) {
        job.options["Muxman"] = muxman;
        job.options["SingleMXP"] = wholeDisc;
        const JobOutcome outcome = Run(job);
        ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
        EXPECT_EQ(JobLosses, std::vector<std::string>{});
    }

    // The rebuilt disc's menus as libdvdread reads them, against the source's.
    void ExpectMenusAsTheSourceHasThem(const fs::path& rebuilt) {
        const fs::path disc = source.parent_path();
        EXPECT_EQ(testing::DiscHighlightLines(rebuilt), testing::DiscHighlightLines(disc));
        EXPECT_EQ(testing::DiscSubpictureLines(rebuilt), testing::DiscSubpictureLines(disc));
        EXPECT_EQ(testing::DiscChainLines(rebuilt), testing::DiscChainLines(disc));
    }

    // The second VOB ID of the video manager's menus: its captions at 0.5 and 1.6 seconds,
    // then the button overlay at 2.8, the VOB ID coming two seconds into the ripper's
    // chain. The overlay's highlight starts with it and lasts to its cell's end.
    void ExpectOverlayOnItsOwnTimeLine(const fs::path& project) {
        const std::vector<std::string> lines = ReadLines(project);
        const auto segment = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Name=VMG_VOBID2") != std::string::npos;
        });
        ASSERT_NE(segment, lines.end()) << project;
        const auto play = std::find_if(segment, lines.end(), [](const std::string& l) {
            return l.find("Item=Highlight Play") != std::string::npos;
        });
        ASSERT_NE(play, lines.end()) << "no highlight for the overlay";
        std::map<std::string, std::string> keys;
        for (auto l = play; l != lines.end() && l->find("Item=Button") == std::string::npos; ++l) {
            const std::size_t equals = l->find('=');
            if (equals != std::string::npos) {
                keys[l->substr(l->find_first_not_of('\t'), equals - l->find_first_not_of('\t'))] =
                    l->substr(equals + 1, l->find('\r') - equals - 1);
            }
        }
        // 2.8 seconds: frame 84 at 30000/1001; the cell is four seconds, 120 frames.
        EXPECT_EQ(keys["Start"], "00:00:02:24");
        EXPECT_EQ(Frames(keys["Start"]) + Frames(keys["Duration"]), 120) << keys["Duration"];
        EXPECT_EQ(keys["Select End Time"], keys["Duration"]);
    }

    fs::path source;
    fs::path work{dir / "work folder"};
    testing::JobFile job;
    // The Scenarist stand-in hands back this disc as what it compiled.
    testing::ScopedEnv authoredButtons{"STANDIN_AUTHORED_DISC",
                                       TestDisc("buttons").folder.string()};
};

TEST_F(ButtonsKept, TheVobByVobMuxmanRoadBringsEveryMenuBackAsTheSourceHasIt) {
    RunRoad(true, false);
    ExpectMenusAsTheSourceHasThem(work / "FULLDVD");
    ExpectOverlayOnItsOwnTimeLine(work / "D_VIDEO_TS" / "MUXMAN" / "Muxman002.MXP");
}

TEST_F(ButtonsKept, TheWholeDiscMuxmanProjectSaysEveryButtonAndSubpictureOfTheSource) {
    RunRoad(true, true);
    const fs::path project = work / "Muxman.MXP";
    const fs::path disc = source.parent_path();
    const testing::ScriptForm form = MuxmanForm();
    EXPECT_EQ(testing::MuxmanHighlightLines(project), testing::SourceHighlightLines(disc, form));
    EXPECT_EQ(testing::MuxmanSubpictureLines(project), testing::SourceSubpictureLines(disc, form));
    EXPECT_EQ(testing::MuxmanChainLines(project), testing::SourceChainLines(disc, form));
    ExpectOverlayOnItsOwnTimeLine(project);
}

TEST_F(ButtonsKept, TheScenaristScriptSaysEveryButtonAndSubpictureOfTheSource) {
    RunRoad(false, false);
    const fs::path script = workdir::ScenaristScript(work.string(), 1, "3.0");
    const fs::path disc = source.parent_path();
    const testing::ScriptForm form = ScenaristForm();
    EXPECT_EQ(testing::ScenaristHighlightLines(script), testing::SourceHighlightLines(disc, form));
    EXPECT_EQ(testing::ScenaristSubpictureLines(script),
              testing::SourceSubpictureLines(disc, form));
    EXPECT_EQ(testing::ScenaristChainLines(script), testing::SourceChainLines(disc, form));
}

// A copy of the disc whose file names are lower case, as some copying tools leave them: the
// rebuilt disc bears the DVD names in capitals, which the image maker requires, and its
// image holds them.
TEST_F(ButtonsKept, ALowerCaseCopyIsRebuiltAndImagedUnderItsDvdNames) {
    for (const auto& e : fs::directory_iterator(source)) {
        std::string lower = e.path().filename().string();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        fs::rename(e.path(), source / lower);
    }
    RunRoad(true, false);
    const fs::path image = work / "Velundra.iso";
    ASSERT_TRUE(fs::exists(image)) << "no image was made" << Story(work);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(work / "FULLDVD" / "VIDEO_TS")) {
        files.push_back(e.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"VIDEO_TS.BUP", "VIDEO_TS.IFO", "VIDEO_TS.VOB",
                                               "VTS_01_0.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB",
                                               "VTS_01_1.VOB"}));
    std::vector<oracle::ImageFile> inImage;
    for (const std::string& name : files) {
        inImage.push_back({"/VIDEO_TS/" + name, 0, 0});
    }
    std::string error;
    ASSERT_TRUE(oracle::ImageFiles(image, inImage, error)) << error;
    for (const oracle::ImageFile& f : inImage) {
        EXPECT_NE(f.sector, 0u) << f.name << " is not in the image";
    }
    ExpectMenusAsTheSourceHasThem(work / "FULLDVD");
}

// Without the ripper the job goes on, but the rebuilt menus' buttons do nothing (the
// authoring tool's empty commands stay), and the job's end names every menu that lost them.
TEST_F(ButtonsKept, WithoutTheRipperEveryMenuLosesItsButtonsAndTheJobSaysWhich) {
    fs::remove(install / "vsrip.exe");
    job.options["Muxman"] = 1;
    job.options["SingleMXP"] = 0;
    const JobOutcome outcome = Run(job);
    ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
    EXPECT_NE(testing::DiscHighlightLines(work / "FULLDVD"),
              testing::DiscHighlightLines(source.parent_path()));
    const std::string why = "loses its sub-pictures and buttons: the ripper " +
                            (install / "vsrip.exe").string() + " is missing";
    EXPECT_EQ(JobLosses,
              (std::vector<std::string>{"Video manager menu 2 (en) " + why,
                                        "Video manager menu 3 (en) " + why,
                                        "Title set 1 menu 1 (en) " + why}));
}

// The cell_buttons disc (tests/fixtures/cell_button_discs.sh): menus cut into cells under one
// button set that runs on from the first cell into the later ones, and one whose set stops at
// the first cell's end. The VOB-by-VOB Muxman road brings every cell's buttons back with the
// source's commands, and hands Muxman a highlight and a menu for each cell the set shows in,
// and the stop of the set that stops.
class CellButtonsKept : public testing::WholeJobTest {
protected:
    fs::path work{dir / "work folder"};
};

TEST_F(CellButtonsKept, EveryCellOfAMenuCutIntoCellsKeepsTheButtonsItShowsAndItsStop) {
    const fs::path source = CopyDisc("cell_buttons", dir / "source disc");
    const fs::path disc = source.parent_path();
    // The video manager's two sets as libdvdread reads them: each one unit in its VOB ID's
    // first cell, the first without a stop, the second stopping 24 frames in.
    const std::vector<testing::DiscSubpictureUnit> units =
        testing::ReadMenuSubpictureUnits(disc, 1);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].cellId, 1);
    EXPECT_FALSE(units[0].stopDelay);
    EXPECT_EQ(units[1].cellId, 1);
    ASSERT_TRUE(units[1].stopDelay);
    EXPECT_EQ(std::lround(*units[1].stopDelay * 25 / 90000.0), 24);

    RunMenuRoad(source, work, "Cell Buttons", true);
    ASSERT_FALSE(HasFatalFailure());

    const fs::path rebuilt = work / "FULLDVD";
    EXPECT_EQ(testing::DiscHighlightLines(rebuilt), testing::DiscHighlightLines(disc));
    EXPECT_EQ(testing::DiscSubpictureLines(rebuilt), testing::DiscSubpictureLines(disc));
    EXPECT_EQ(testing::DiscChainLines(rebuilt), testing::DiscChainLines(disc));
    // Every button of every menu cell, pressed in libdvdnav, leads where the source's does.
    const std::vector<std::string> navigation = testing::NavigationLines(disc);
    EXPECT_EQ(navigation.size(), 14u) << "two buttons in each of the seven menu cells";
    EXPECT_EQ(testing::NavigationLines(rebuilt), navigation);

    // The sets that run on: a highlight play and a menu for each cell.
    for (const auto& [project, cells] :
         {std::pair{work / "D_VIDEO_TS" / "MUXMAN" / "Muxman001.MXP", 2u},
          std::pair{work / "D_VTS_01_0" / "MUXMAN" / "Muxman001.MXP", 3u}}) {
        SCOPED_TRACE(project.string());
        EXPECT_EQ(testing::ProjectItems(project, "Highlight Play").size(), cells);
        EXPECT_EQ(testing::ProjectItems(project, "Menu").size(), cells);
    }
    // The set that stops at the first cell's end, 24 frames in, keeps that stop and shows in
    // the first cell only.
    const fs::path stopped = work / "D_VIDEO_TS" / "MUXMAN" / "Muxman002.MXP";
    const auto plays = testing::ProjectItems(stopped, "Sub-Picture Play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].at("Start"), "00:00:00:00");
    EXPECT_EQ(plays[0].at("Duration"), "00:00:00:24");
    EXPECT_EQ(testing::ProjectItems(stopped, "Highlight Play").size(), 1u);
}

// The cell_button_times disc (tests/fixtures/cell_button_discs.sh): a set starting 0.50 s into
// a first cell of 0.96 s whose packets lie in cell 2 (in a video manager menu and in the
// second language's chapter menu), and a cell 2 whose own set starts a second into it while
// the set before shows on into it. dvdauthor keeps a VOB id's buttons live from its start to
// its end: every frame of every cell shows buttons, each cell's own highlight.
class LateButtonsKept : public CellButtonsKept {
protected:
    void SetUp() override {
        CellButtonsKept::SetUp();
        source = CopyDisc("cell_button_times", dir / "source disc");
    }

    void RunRoad(bool muxman) { RunMenuRoad(source, work, "Cell Button Times", muxman); }

    // The source's menu cells, their commands in a script's form.
    std::vector<testing::SourceCell> SourceCells(const testing::ScriptForm& form) const {
        return testing::SourceCells("cell_button_times", source.parent_path(), form);
    }

    fs::path source;
};

TEST_F(LateButtonsKept, OnTheVobByVobMuxmanRoadEveryMenuCellKeepsTheButtonsItShows) {
    RunRoad(true);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path disc = source.parent_path();
    const fs::path rebuilt = work / "FULLDVD";
    EXPECT_EQ(testing::DiscHighlightLines(rebuilt), testing::DiscHighlightLines(disc));
    EXPECT_EQ(testing::DiscSubpictureLines(rebuilt), testing::DiscSubpictureLines(disc));
    EXPECT_EQ(testing::DiscChainLines(rebuilt), testing::DiscChainLines(disc));
    // Every button of every menu cell, pressed in libdvdnav, leads where the source's does.
    EXPECT_EQ(testing::NavigationLines(rebuilt), testing::NavigationLines(disc));

    // Muxman makes buttons only where the projects give highlight plays: they cover every
    // frame of every cell, the frame Muxman's time rules take off a play's end apart.
    std::vector<testing::Play> plays;
    for (const auto& [folder, name] :
         {std::pair{"D_VIDEO_TS", "vmg"}, std::pair{"D_VTS_01_0", "vts 1"}}) {
        for (int v = 1; v <= 2; ++v) {
            const fs::path project =
                work / folder / "MUXMAN" / ("Muxman00" + std::to_string(v) + ".MXP");
            for (const auto& play : testing::ProjectItems(project, "Highlight Play")) {
                const int from = testing::PalFrames(play.at("Start"));
                plays.push_back({std::string(name) + " VOB " + std::to_string(v), from,
                                 from + testing::PalFrames(play.at("Duration")), 0});
            }
        }
    }
    EXPECT_EQ(testing::Uncovered(SourceCells(MuxmanForm()), plays, 1, 0),
              std::vector<std::string>{});
}

// The Scenarist stand-in hands back a disc of its own, so the script is held to the source
// cell by cell: each cell has a sub-picture play and a highlight play of the source's buttons
// starting in it and a menu of the source's commands, and its highlight plays cover it but
// for Scenarist's delay after a short cell with pictures (12 frames late, the plays of the
// first cell's set carried into cell 2 and of cell 2's own set alike).
TEST_F(LateButtonsKept, TheScenaristScriptGivesEveryMenuCellItsPicturesButtonsAndCommands) {
    RunRoad(false);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path script = workdir::ScenaristScript(work.string(), 1, "3.0");
    const testing::ScriptCheck check = testing::CheckScriptFile(script);
    ASSERT_TRUE(check.Ok()) << check.Report();

    const testing::ScenaristMenus menus = testing::ReadScenaristMenus(check);

    const std::vector<testing::SourceCell> cells = SourceCells(ScenaristForm());
    std::vector<std::string> faults;
    for (const testing::SourceCell& c : cells) {
        const std::string where = c.vob + " cell " + std::to_string(c.cell);
        const auto startsIn = [&](const std::vector<testing::Play>& plays) {
            return std::count_if(plays.begin(), plays.end(), [&](const testing::Play& p) {
                return p.vob == c.vob && p.from >= c.from && p.from < c.to;
            });
        };
        if (startsIn(menus.subpictures) == 0) {
            faults.push_back(where + ": no sub-picture play");
        }
        if (startsIn(menus.highlights) == 0) {
            faults.push_back(where + ": no highlight play");
        }
        for (const testing::Play& p : menus.highlights) {
            if (p.vob == c.vob && p.from >= c.from && p.from < c.to &&
                p.buttons != static_cast<int>(c.commands.size())) {
                faults.push_back(where + ": a highlight play of " + std::to_string(p.buttons) +
                                 " buttons, not " + std::to_string(c.commands.size()));
            }
        }
        const auto found = menus.menus.find(testing::ScenaristTrackOfVob(c.vob) + "_t_scn_" +
                                             std::to_string(c.cell));
        if (found == menus.menus.end() || found->second.empty()) {
            faults.push_back(where + ": no menu");
            continue;
        }
        for (const std::vector<std::string>& commands : found->second) {
            if (commands != c.commands) {
                std::string text;
                for (const std::string& command : commands) {
                    text += " [" + command + "]";
                }
                faults.push_back(where + ": a menu of the commands" + text);
            }
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    // Scenarist's time rules start a picture after a short cell with pictures 12 frames late.
    EXPECT_EQ(testing::Uncovered(cells, menus.highlights, 0, 12), std::vector<std::string>{});
}

}  // namespace
}  // namespace velundra

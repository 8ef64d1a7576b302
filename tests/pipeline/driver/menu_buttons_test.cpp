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
// source in libdvdnav.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "job/working_folders.h"
#include "pipeline/driver/kept_menus.h"
#include "pipeline/driver/whole_job_support.h"
#include "scenarist/contrast.h"
#include "scenarist/palette_section.h"
#include "support/disc_navigation.h"
#include "support/disc_subpictures.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadLines;
using testing::TestDisc;

// The disc's button commands, by their bytes, as each road's script writes them.
struct Command {
    const char* bytes;
    const char* muxman;
    const char* scenarist;
};
const Command kCommands[] = {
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
};

std::string RgbText(int y, int cr, int cb) {
    const Rgb rgb = PaletteRgb(static_cast<std::int16_t>(y), static_cast<std::int16_t>(cr),
                               static_cast<std::int16_t>(cb));
    return std::to_string(rgb.red) + ", " + std::to_string(rgb.green) + ", " +
           std::to_string(rgb.blue);
}

testing::ScriptForm MuxmanForm() {
    testing::ScriptForm form;
    for (const Command& c : kCommands) {
        form.commands[c.bytes] = c.muxman;
    }
    form.contrast = [](int contrast) { return std::to_string(contrast); };
    form.colour = RgbText;
    // Muxman's time rules end a stopped unit one frame before its stop.
    form.endsEarly = 1;
    return form;
}

testing::ScriptForm ScenaristForm() {
    testing::ScriptForm form;
    for (const Command& c : kCommands) {
        form.commands[c.bytes] = c.scenarist;
    }
    form.contrast = [](int contrast) {
        std::int16_t value = static_cast<std::int16_t>(contrast);
        return std::to_string(ConvertContrast(value, 1)) + " %";
    };
    form.colour = RgbText;
    form.threeAreas = true;
    form.openEndsTimed = true;
    return form;
}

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
    // The leaves of each item of this kind in a project, in file order.
    static std::vector<std::map<std::string, std::string>> Items(const fs::path& project,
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
            const std::size_t depth = std::min(line.find_first_not_of('\t'), line.size());
            lines.push_back({depth, line.substr(depth)});
        }
        std::vector<std::map<std::string, std::string>> found;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (lines[k].text != "Item=" + kind) {
                continue;
            }
            std::map<std::string, std::string>& leaves = found.emplace_back();
            // The item's "{" follows its line; its leaves stand one deeper, up to its "}".
            for (std::size_t l = k + 2; l < lines.size() && lines[l].depth > lines[k].depth; ++l) {
                const std::size_t equals = lines[l].text.find('=');
                if (lines[l].depth == lines[k].depth + 1 && equals != std::string::npos) {
                    leaves[lines[l].text.substr(0, equals)] = lines[l].text.substr(equals + 1);
                }
            }
        }
        return found;
    }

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

    testing::JobFile job = Job(source, work);
    job.discName = "Cell Buttons";
    job.options["No_ReEncode"] = 1;
    job.options["Muxman"] = 1;
    job.options["SingleMXP"] = 0;
    const JobOutcome outcome = Run(job);
    ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
    EXPECT_EQ(JobLosses, std::vector<std::string>{});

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
        EXPECT_EQ(Items(project, "Highlight Play").size(), cells);
        EXPECT_EQ(Items(project, "Menu").size(), cells);
    }
    // The set that stops at the first cell's end, 24 frames in, keeps that stop and shows in
    // the first cell only.
    const fs::path stopped = work / "D_VIDEO_TS" / "MUXMAN" / "Muxman002.MXP";
    const auto plays = Items(stopped, "Sub-Picture Play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].at("Start"), "00:00:00:00");
    EXPECT_EQ(plays[0].at("Duration"), "00:00:00:24");
    EXPECT_EQ(Items(stopped, "Highlight Play").size(), 1u);
}

}  // namespace
}  // namespace velundra

// The scenes of a track: one per cell of a "Video" track, one for any other; their names,
// palettes, start times and prohibited user operations.
#include <gtest/gtest.h>

#include "track_test_support.h"

namespace velundra::testing {
namespace {

class TrackScenesTest : public TrackFolderTest {
protected:
    // The scenes of the named track.
    std::vector<const ScriptNode*> Scenes(const ScriptCheck& check, const std::string& track) {
        const ScriptNode* node = Track(check, track);
        return node == nullptr ? std::vector<const ScriptNode*>{}
                               : node->Child("Scenes")->Children("Item", "Scene");
    }
};

TEST_F(TrackScenesTest, TheFirstSceneOfTheVideoManagerIsWrittenLineForLine) {
    CellTimes(AddTitleSet({{"Video", 1}}));
    const ScriptCheck check = Checked(WriteTracks());
    const std::vector<const ScriptNode*> scenes = Scenes(check, "VID_001_t");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(check.NodeBytes(*scenes[0]), Block({{6, "Item=Scene"},
                                                  {6, "{"},
                                                  {7, "Name=VID_001_t_scn_1"},
                                                  {7, "Color Palette=DefaultPalette"},
                                                  {7, "Angle Type=Seamless"},
                                                  {7, "Scene Time=00:00:00;00"},
                                                  {6, "}"}}));
}

TEST_F(TrackScenesTest, AVideoTrackHasASceneForEachCellFromItsStartOnTheTrack) {
    VTS_Properties& vmg = AddTitleSet({{"Video", 3}});
    CellTimes(vmg);
    // The first scene starts the track, whatever the cell's own start time says.
    CellOf(1, 1, 1).Track_Scene_StartTime = Time(9);
    const ScriptCheck check = Checked(WriteTracks());
    std::vector<std::string> names;
    std::vector<std::string> times;
    for (const ScriptNode* scene : Scenes(check, "VID_001_t")) {
        names.push_back(scene->Get("Name"));
        times.push_back(scene->Get("Scene Time"));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"VID_001_t_scn_1", "VID_001_t_scn_2", "VID_001_t_scn_3"}));
    EXPECT_EQ(times, (std::vector<std::string>{"00:00:00;00", "00:00:01;00", "00:00:03;00"}));
}

TEST_F(TrackScenesTest, ASceneTakesThePaletteOfTheLastProgramChainPlayingItsCell) {
    AddTitleSet({});
    VTS_Properties& titleSet = AddTitleSet({{"StillMenu", 3}, {"Video", 2}});
    CellTimes(titleSet);
    // Cell 3 of the still menu VOB ID is played by chains of palettes 2 and then 5, and by a
    // chain of the second unit that plays another cell; the Video VOB ID's cell 2 by none.
    Language_Properties& en = AddUnit(titleSet, "en", {0, 0});
    en.PGC_Number().Item(1).Palette_Number = 2;
    AddProgram(en.PGC_Number().Item(1), {{1, 3}, {2, 1}});
    en.PGC_Number().Item(2).Palette_Number = 5;
    AddProgram(en.PGC_Number().Item(2), {{1, 1}});
    AddProgram(en.PGC_Number().Item(2), {{1, 3}});
    Language_Properties& fr = AddUnit(titleSet, "fr", {0});
    fr.PGC_Number().Item(1).Palette_Number = 7;
    AddProgram(fr.PGC_Number().Item(1), {{1, 2}});
    // The palette preparation leaves them be: the second chain plays sub-pictures, and the
    // IFO lists one chain for each cell.
    CellOf(2, 1, 1).Cell_Sub_Present = true;
    for (VobID_Properties& vob : titleSet.Video().Item(1).VobId()) {
        for (CellID_Properties& cell : vob.CellId()) {
            cell.PGC_Number().Add(0);
        }
    }

    const ScriptCheck check = Checked(WriteTracks());
    struct Expected {
        std::string track;
        std::vector<std::string> palettes;
    };
    for (const Expected& e : std::vector<Expected>{
             {"VTS_1_001_001_t", {"Palette_5"}},
             {"VTS_1_001_002_t", {"Palette_7"}},
             {"VTS_1_001_003_t", {"Palette_5"}},
             {"VTS_1_002_t", {"Palette_2", "DefaultPalette"}},
         }) {
        SCOPED_TRACE(e.track);
        std::vector<std::string> palettes;
        for (const ScriptNode* scene : Scenes(check, e.track)) {
            palettes.push_back(scene->Get("Color Palette"));
        }
        EXPECT_EQ(palettes, e.palettes);
    }
    const std::string log = LogLines();
    EXPECT_NE(log.find("Palette=5\n"), std::string::npos);
    EXPECT_NE(log.find("Palette=Default\n"), std::string::npos);
}

TEST_F(TrackScenesTest, UserOperationsAreListedUnlessTheOptionStripsThem) {
    VTS_Properties& vmg = AddTitleSet({{"StillMenu", 2}});
    CellTimes(vmg);
    CellOf(1, 1, 1).UOPs().Add("UOP3  Stop()=Prohibited");
    CellOf(1, 1, 1).UOPs().Add("UOP24  Video_Presentation()=Prohibited");
    for (const int strip : {0, 1}) {
        SCOPED_TRACE(strip);
        Options().Strip_UOP = static_cast<std::int16_t>(strip);
        const ScriptCheck check = Checked(WriteTracks());
        const std::vector<const ScriptNode*> first = Scenes(check, "VID_001_001_t");
        ASSERT_EQ(first.size(), 1u);
        const ScriptNode* uop = first[0]->Child("UOP");
        if (strip != 0) {
            EXPECT_EQ(uop, nullptr);
        } else {
            ASSERT_NE(uop, nullptr);
            EXPECT_EQ(check.NodeBytes(*uop), Block({{7, "UOP="},
                                                    {7, "{"},
                                                    {8, "UOP3  Stop()=Prohibited"},
                                                    {8, "UOP24  Video_Presentation()=Prohibited"},
                                                    {7, "}"}}));
        }
        // A cell without prohibited operations gets no empty block.
        EXPECT_EQ(Scenes(check, "VID_001_002_t")[0]->Child("UOP"), nullptr);
    }
}

}  // namespace
}  // namespace velundra::testing

// The track folder of the test discs' scripts, on the model a whole job leaves: every stream
// and scene names what the script declares, and every track and scene the scenario looks up
// is there under the name it looks for.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "scenario_test_support.h"
#include "scenarist/title_array.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

// The tracks (with their scenes) the scenario refers to, by the naming contract between the
// two sections, worked out here from the model without the program's name builders.
std::map<std::string, std::vector<std::string>> ExpectedTracks() {
    std::map<std::string, std::vector<std::string>> tracks;
    const std::int64_t domains = DiscVTS().Count();
    for (std::int64_t v = 1; v <= domains; ++v) {
        VTS_Properties& item = DiscVTS().Item(v);
        const std::string menu = v == 1 ? "VID_" : "VTS_" + std::to_string(v - 1) + "_";
        for (std::int64_t o = 1; o <= item.Vob_Id().Count(); ++o) {
            VOB_ID_Properties& vob = item.Vob_Id().Item(o);
            if (vob.Dummy) {
                continue;
            }
            const std::int64_t cells = vob.CELL_ID().Count();
            if (vob.Vob_Type == "Video") {
                const std::string track = menu + Three(o) + "_t";
                for (std::int64_t c = 1; c <= cells; ++c) {
                    tracks[track].push_back(track + "_scn_" + std::to_string(c));
                }
                continue;
            }
            for (std::int64_t c = 1; c <= cells; ++c) {
                if (!item.Video().Item(1).VobId().Item(o).CellId().Item(c).DummyCell) {
                    const std::string track = menu + Three(o) + "_" + Three(c) + "_t";
                    tracks[track] = {track + "_scn_1"};
                }
            }
        }
        const std::string dummy = v == 1 ? std::string("VID_Dummy_Menu_t")
                                         : "VTS" + std::to_string(v - 1) + "_Dummy_Menu_t";
        tracks[dummy] = {dummy + "_scn"};
    }
    for (const TitleArrayRow& row : TitleArray) {
        if (row.VTS == 0) {
            continue;
        }
        TITLES_Properties& title = TitleVTS().Item(row.VTS).TITLES().Item(row.TTN);
        for (std::int64_t p = 1; p <= title.PGC_Number().Count(); ++p) {
            for (std::int64_t g = 1; g <= title.PGC_Number().Item(p).PG().Count(); ++g) {
                if (p <= row.MaxPGC && g <= row.MaxPG) {
                    const std::string track = "Dummy_VTS_" + std::to_string(row.VTS) + "_T_" +
                                              std::to_string(row.TTN) + "_P_" + std::to_string(p) +
                                              "_G_" + std::to_string(g);
                    tracks[track] = {track + "_scn"};
                }
            }
        }
    }
    return tracks;
}

void CountPlays(const ScriptNode& node, std::map<std::string, int>& plays) {
    if (node.key == "Item" && node.value.ends_with(" Play")) {
        ++plays[node.value];
    }
    for (const auto& child : node.children) {
        CountPlays(*child, plays);
    }
}

class DiscTracksTest : public ScenarioTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ModelBuilder model(GetParam(), work);
        model.Everything();
        // The menus' chapter jumps, as the highlight stage records them from the buttons:
        // the dummy title tracks then reach beyond a title's first program.
        AddButtonChapterJumps(TestDisc(GetParam()).Manifest());
        Options().ScenaristVersion = "3.0";
        ASSERT_EQ(CreateSCP(), 0);
    }
};

TEST_P(DiscTracksTest, EveryStreamSceneAndDummyNamesWhatTheScriptDeclares) {
    const ScriptCheck check = CheckScriptFile(Script(1));
    ASSERT_TRUE(check.Ok()) << check.Report();
    // Every kind of stream is met, so that the check above saw each kind of reference.
    std::map<std::string, int> plays;
    CountPlays(*check.Section("Track Folder"), plays);
    std::vector<std::string> kinds = {"Main Video Play", "Still Menu Play"};
    // The partial disc's menus have neither sound nor sub-pictures.
    if (GetParam() != "partial") {
        kinds.insert(kinds.end(), {"Sub-Picture Play", "Audio Play"});
    }
    for (const std::string& kind : kinds) {
        EXPECT_GE(plays[kind], 1) << kind;
    }
    const std::vector<std::string>& palettes = check.names.at("palette");
    EXPECT_GE(palettes.size(), 2u);  // the default palette and the disc's
}

TEST_P(DiscTracksTest, TheTracksAndScenesTheScenarioLooksUpAreThereOnceEach) {
    const ScriptCheck check = CheckScriptFile(Script(1));
    const std::vector<std::string>& tracks = check.names.at("track");
    const std::vector<std::string>& scenes = check.names.at("scene");
    const std::set<std::string> trackSet(tracks.begin(), tracks.end());
    const std::set<std::string> sceneSet(scenes.begin(), scenes.end());
    EXPECT_EQ(trackSet.size(), tracks.size());
    EXPECT_EQ(sceneSet.size(), scenes.size());

    const std::map<std::string, std::vector<std::string>> expected = ExpectedTracks();
    std::size_t expectedScenes = 0;
    bool beyondFirstProgram = false;
    for (const auto& [track, trackScenes] : expected) {
        EXPECT_EQ(trackSet.count(track), 1u) << track;
        for (const std::string& scene : trackScenes) {
            EXPECT_EQ(sceneSet.count(scene), 1u) << scene;
        }
        expectedScenes += trackScenes.size();
        beyondFirstProgram = beyondFirstProgram || track.ends_with("_G_2");
    }
    // Nothing beyond what the scenario can name.
    EXPECT_EQ(tracks.size(), expected.size());
    EXPECT_EQ(scenes.size(), expectedScenes);
    EXPECT_EQ(beyondFirstProgram, GetParam() != "partial");
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, DiscTracksTest, ::testing::Values("ntsc", "pal", "partial"));

}  // namespace
}  // namespace velundra::testing

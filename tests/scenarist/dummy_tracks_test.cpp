// The dummy tracks: a still track for each program of each title as far as the title table
// reaches, and each domain's dummy menu track.
#include <gtest/gtest.h>

#include "scenarist/title_array.h"
#include "track_test_support.h"

namespace velundra::testing {
namespace {

// Fixture that adds, over TrackFolderTest, a reader for the names of the dummy tracks in a written
// script.
class DummyTracksTest : public TrackFolderTest {
protected:
    // Takes the last "Item" named "Track Folder" under the Track Folder section's Tracks list,
    // expects it to be "Dummy Tracks", and returns its tracks' names in written order. Callers
    // compare whole vectors, so both order and count matter.
    static std::vector<std::string> DummyNames(const ScriptCheck& check) {
        std::vector<std::string> names;
        const ScriptNode* folder =
            check.Section("Track Folder")->Child("Tracks")->Children("Item", "Track Folder").back();
        EXPECT_EQ(folder->Get("Name"), "Dummy Tracks");
        for (const auto& track : folder->Child("Tracks")->children) {
            names.push_back(track->Get("Name"));
        }
        return names;
    }
};

// Title 1's dummy tracks run only as far as the highest chapter any jump reaches. A title in an
// absent title set adds none, and the two menu dummies always follow.
TEST_F(DummyTracksTest, TitleTracksReachAsFarAsTheTitlesHighestChapter) {
    // One run per highest chapter, with the title tracks that run should write, in order.
    struct Case {
        int chapter;  // the highest chapter a command jumps to
        std::vector<std::string> titleTracks;
    };
    // Three program chains of two programs each, chapters 1 to 6 in order.
    const std::vector<Case> cases = {
        {0, {"Dummy_VTS_1_T_1_P_1_G_1"}},
        {3, {"Dummy_VTS_1_T_1_P_1_G_1", "Dummy_VTS_1_T_1_P_2_G_1"}},
        {6,
         {"Dummy_VTS_1_T_1_P_1_G_1", "Dummy_VTS_1_T_1_P_1_G_2", "Dummy_VTS_1_T_1_P_2_G_1",
          "Dummy_VTS_1_T_1_P_2_G_2", "Dummy_VTS_1_T_1_P_3_G_1", "Dummy_VTS_1_T_1_P_3_G_2"}},
    };
    // Chapter 0 adds no jump yet still expects the first program of the first chain. Chapter 3
    // lies in the second chain {3, 4} and expects the first program of chains 1 and 2 only.
    // Chapter 6 expects all six programs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        // Each case starts its own job model, so title sets, titles and jumps from the case before
        // are not counted again.
        StartJobModel();
        // The first title set is the video manager's domain (VID) and the second is VTS1, which
        // gives the two menu dummies in the expected list.
        AddTitleSet({});
        AddTitleSet({});
        // Title 1 of title set 1, with three program chains holding chapters 1 to 6 in order.
        AddTitle(1, 1, {{1, 2}, {3, 4}, {5, 6}});
        // A title of a title set the disc model does not hold writes nothing.
        AddTitle(2, 2, {{1}});
        // A case with chapter 0 adds no jump at all.
        if (c.chapter > 0) {
            AddJump(1, 1, c.chapter);
        }
        const ScriptCheck check = Checked(WriteTracks());
        std::vector<std::string> expected = c.titleTracks;
        // The menu dummies come after the title tracks: the video manager's first, then VTS1's.
        expected.insert(expected.end(), {"VID_Dummy_Menu_t", "VTS1_Dummy_Menu_t"});
        EXPECT_EQ(DummyNames(check), expected);
        // The last scene name written is the VTS1 menu dummy's scene, so no scene follows it.
        EXPECT_EQ(check.names.at("scene").back(), "VTS1_Dummy_Menu_t_scn");
        // The scenario reads the table as the dummy tracks left it.
        ASSERT_EQ(TitleArray.size(), 3u);
        EXPECT_EQ(TitleArray[1].VTS, 1);
    }
    // Only the chapter 6 case reaches chain 3 program 2, and it runs last, so this log line comes
    // from it.
    EXPECT_NE(LogLines().find("Writing DummyTrack for VTS# 1 ; Title# 1 ; PGC# 3 ; PG# 2\n"),
              std::string::npos);
}

// Every domain gets one still menu track with a one-frame scene and play. Its display mode follows
// the domain's menu video attributes, and its times use the target's frame separator.
TEST_F(DummyTracksTest, EveryDomainHasItsDummyMenuTrackWrittenLineForLine) {
    // The first title set is the video manager. The loop adds VTS1 to VTS12.
    AddTitleSet({});
    for (int n = 1; n <= 12; ++n) {
        // Only the twelfth gets "16 : 9" and a true third argument, and it is the one expected to
        // be written as "Only Panscan".
        AddTitleSet({}, n == 12 ? "16 : 9" : "4 : 3", n == 12);
    }
    // A title set read without its menus has no menu video attributes.
    DiscVTS().Add(0, "", "", "");
    // The same disc is written once per target standard.
    for (const std::string standard : {"PAL", "NTSC"}) {
        SCOPED_TRACE(standard);
        Target(standard);
        const bool pal = standard == "PAL";
        // PAL times use ';' before the frame field and NTSC times use ':', in the scene, in the
        // play and in its one-frame duration.
        const std::string start = pal ? "00:00:00;00" : "00:00:00:00";
        const ScriptCheck check = Checked(WriteTracks());
        const std::vector<std::string> names = DummyNames(check);
        // Fourteen names: the video manager's, then VTS1 to VTS13, the last being the title set
        // added through DiscVTS.
        ASSERT_EQ(names.size(), 14u);
        EXPECT_EQ(names[0], "VID_Dummy_Menu_t");
        EXPECT_EQ(names[1], "VTS1_Dummy_Menu_t");
        // The 16:9 domain's track is checked in full.
        const ScriptNode* twelve = Track(check, "VTS12_Dummy_Menu_t");
        ASSERT_NE(twelve, nullptr);
        // The check compares every line and its depth. The data name is the domain's prefix with
        // "_Dummy", the audio and sub-picture lists stay empty, and the play lasts one frame.
        EXPECT_EQ(check.NodeBytes(*twelve),
                  Block({{4, "Item=Still Menu Track"},
                         {4, "{"},
                         {5, "Name=VTS12_Dummy_Menu_t"},
                         {5, "Display Mode=Only Panscan"},
                         {5, "Audio Streams=List"},
                         {5, "{"},
                         {5, "}"},
                         {5, "Sub-Picture Streams=List"},
                         {5, "{"},
                         {5, "}"},
                         {5, "Scenes=List"},
                         {5, "{"},
                         {6, "Item=Scene"},
                         {6, "{"},
                         {7, "Name=VTS12_Dummy_Menu_t_scn"},
                         {7, "Color Palette=DefaultPalette"},
                         {7, "Angle Type=Seamless"},
                         {7, "Scene Time=" + start},
                         {6, "}"},
                         {5, "}"},
                         {5, "Still Stream=Slide Menu Stream"},
                         {5, "{"},
                         {6, "Item=Still Menu Play"},
                         {6, "{"},
                         {7, "Data=VTS12_Dummy"},
                         {7, "Start Time To Video=" + start},
                         {7, pal ? "Resolution=PAL" : "Resolution=NTSC"},
                         {7, "Drop Type=Non-drop frame"},
                         {7, "Start Time=" + start},
                         {7, pal ? "Duration=00:00:00;01" : "Duration=00:00:00:01"},
                         {6, "}"},
                         {6, "Stream Number=0"},
                         {5, "}"},
                         {4, "}"}}));
        // A 4:3 title set without the third flag is written as "Not Specified".
        EXPECT_EQ(Track(check, "VTS1_Dummy_Menu_t")->Get("Display Mode"), "Not Specified");
        // VTS13 has no menu video attributes, yet it gets "Only Panscan" like the 16:9 domain.
        EXPECT_EQ(Track(check, "VTS13_Dummy_Menu_t")->Get("Display Mode"), "Only Panscan");
    }
}

// A disc whose model holds only the video manager writes a single dummy menu track.
TEST_F(DummyTracksTest, ADiscWithoutTitleSetsHasOnlyTheVideoManagersDummyMenu) {
    // The only title set is the video manager, with one still-menu VOB ID.
    AddTitleSet({{"StillMenu", 1}});
    // Gives the video manager's cells their times before writing.
    CellTimes(DiscVTS().Item(1));
    const ScriptCheck check = Checked(WriteTracks());
    EXPECT_EQ(DummyNames(check), std::vector<std::string>{"VID_Dummy_Menu_t"});
    // The dummy's still play reads the data "VID_Dummy".
    EXPECT_EQ(Track(check, "VID_Dummy_Menu_t")->Child("Still Stream")->children[0]->Get("Data"),
              "VID_Dummy");
}

}  // namespace
}  // namespace velundra::testing

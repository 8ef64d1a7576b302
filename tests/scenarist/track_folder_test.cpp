// The track folder's frame: folders per title set of the batch, one track per "Video" VOB ID
// or per cell, their heads, names and display modes, and their main streams.
#include <gtest/gtest.h>

#include "scenarist/track_parts.h"
#include "track_test_support.h"

namespace velundra::testing {
namespace {

// One track as Seen reads it: the value of its Item line, its Name, and the Drop Type of the first
// block in its main stream.
struct TrackSeen {
    std::string item;  // the track's item value
    std::string name;
    std::string dropType;  // of its main stream
    bool operator==(const TrackSeen&) const = default;
};

// Lets gtest print a TrackSeen when a comparison of vectors fails.
std::ostream& operator<<(std::ostream& out, const TrackSeen& t) {
    return out << t.item << " " << t.name << " (" << t.dropType << ")";
}

// Walks the tracks in script order. The Video Stream is taken if present, otherwise the Still
// Stream. With neither, the drop type is left empty.
std::vector<TrackSeen> Seen(const ScriptCheck& check) {
    std::vector<TrackSeen> seen;
    for (const ScriptNode* track : TrackFolderTest::Tracks(check)) {
        const ScriptNode* stream = track->Child("Video Stream");
        if (stream == nullptr) {
            stream = track->Child("Still Stream");
        }
        const ScriptNode* play = stream == nullptr ? nullptr : stream->children.front().get();
        seen.push_back({track->value, track->Get("Name"), play ? play->Get("Drop Type") : ""});
    }
    return seen;
}

// Names of the Track Folder items directly under the section's Tracks list, in order.
std::vector<std::string> FolderNames(const ScriptCheck& check) {
    std::vector<std::string> names;
    for (const ScriptNode* folder :
         check.Section("Track Folder")->Child("Tracks")->Children("Item", "Track Folder")) {
        names.push_back(folder->Get("Name"));
    }
    return names;
}

// DiscVTS item 1 is the video manager, so its folder is "VMG Tracks", and its VOB IDs are named
// VID_NNN.
TEST_F(TrackFolderTest, EveryTitleSetOfTheBatchGetsItsFolderAndTracksNamedForTheScenario) {
    // The video manager: a moving menu of two cells, a still menu whose second cell is a
    // dummy cell, a dummy VOB ID. Title set 1: a combo VOB ID with a cell of each kind.
    // Title sets 2 to 9 have no menus; title set 10 one still menu.
    VTS_Properties& vmg = AddTitleSet({{"Video", 2}, {"StillMenu", 3}, {"Video", 1, true}});
    // This marks cell 2 of the video manager's second VOB ID as a dummy cell. The expected tracks
    // go from VID_002_001_t straight to VID_002_003_t.
    DiscVTS().Item(1).Video().Item(1).VobId().Item(2).CellId().Item(2).DummyCell = true;
    VTS_Properties& combo = AddTitleSet({{"Combo", 3}});
    const std::vector<std::string> kinds = {"Video", "StillMenu", "SlideShow"};
    for (int c = 1; c <= 3; ++c) {
        // CellOf(2, 1, c) is cell c of VOB ID 1 of item 2, VTS_1. Giving each cell a kind yields a
        // video, a still menu and a slide show track from the one combo VOB ID.
        CellOf(2, 1, c).VobType = kinds[static_cast<std::size_t>(c - 1)];
    }
    for (int n = 2; n <= 9; ++n) {
        AddTitleSet({});
    }
    VTS_Properties& ten = AddTitleSet({{"StillMenu", 1}});
    for (VTS_Properties* titleSet : {&vmg, &combo, &ten}) {
        // Only the title sets with cells are timed. Title sets 2 to 9 have none.
        CellTimes(*titleSet);
    }

    for (const std::string standard : {"PAL", "NTSC"}) {
        SCOPED_TRACE(standard);
        Target(standard);
        const std::string motion =
            standard == "NTSC" ? "Drop Type=Drop frame" : "Drop Type=Non-drop frame";
        const std::string still = "Drop Type=Non-drop frame";
        const ScriptCheck check = Checked(WriteTracks());
        // Title sets without menus get no folder, so VTS_2 to VTS_9 are absent. "Dummy Tracks"
        // always comes last.
        EXPECT_EQ(FolderNames(check), (std::vector<std::string>{"VMG Tracks", "VTS_1 Tracks",
                                                                "VTS_10 Tracks", "Dummy Tracks"}));
        const std::vector<TrackSeen> expected = {
            {"Video Track", "VID_001_t", motion.substr(10)},
            {"Still Menu Track", "VID_002_001_t", still.substr(10)},
            {"Still Menu Track", "VID_002_003_t", still.substr(10)},
            {"Video Track", "VTS_1_001_001_t", motion.substr(10)},
            {"Still Menu Track", "VTS_1_001_002_t", still.substr(10)},
            {"Slide Show Track", "VTS_1_001_003_t", still.substr(10)},
            {"Still Menu Track", "VTS_10_001_001_t", still.substr(10)},
        };
        // The dummy menu tracks follow the seven expected ones. After the size check, resize only
        // trims them off.
        std::vector<TrackSeen> menus = Seen(check);
        ASSERT_GE(menus.size(), expected.size());
        menus.resize(expected.size());
        EXPECT_EQ(menus, expected);
        // The video track has one scene per cell (_scn_1, _scn_2). Each still track has one scene.
        const std::vector<std::string> scenes(check.names.at("scene").begin(),
                                              check.names.at("scene").begin() + 8);
        EXPECT_EQ(scenes,
                  (std::vector<std::string>{"VID_001_t_scn_1", "VID_001_t_scn_2",
                                            "VID_002_001_t_scn_1", "VID_002_003_t_scn_1",
                                            "VTS_1_001_001_t_scn_1", "VTS_1_001_002_t_scn_1",
                                            "VTS_1_001_003_t_scn_1", "VTS_10_001_001_t_scn_1"}));
    }
    // The window shows the last track worked on; the log has each VOB ID but the dummy one.
    EXPECT_EQ(view.Text(platform::ViewText::Vob), "001");
    // The log names each VOB ID by its DiscVTS item: the video manager is 1 and VTS_10 is 11.
    // Vob=3 of item 1 is the dummy VOB ID and is not logged.
    EXPECT_EQ(view.Text(platform::ViewText::Cell), "001");
    const std::string log = LogLines();
    EXPECT_NE(log.find("Generating TrackData\n"), std::string::npos);
    EXPECT_NE(log.find("\tVTS=1, Vob=2\n"), std::string::npos);
    EXPECT_EQ(log.find("\tVTS=1, Vob=3\n"), std::string::npos);
    EXPECT_NE(log.find("\tVTS=11, Vob=1\n"), std::string::npos);
}

TEST_F(TrackFolderTest, OnlyTheBatchsTitleSetsGetFoldersAndAnEmptyDiscOnlyTheFrame) {
    AddTitleSet({{"StillMenu", 1}});
    AddTitleSet({{"StillMenu", 1}});
    AddTitleSet({{"StillMenu", 1}});
    for (VTS_Properties& titleSet : DiscVTS()) {
        CellTimes(titleSet);
    }
    // A batch of item 2 alone gives only VTS_1's folder, besides "Dummy Tracks".
    ScriptCheck check = Checked(WriteTracks(2, 2));
    EXPECT_EQ(FolderNames(check), (std::vector<std::string>{"VTS_1 Tracks", "Dummy Tracks"}));
    // The dummy menu tracks of the whole disc, whatever the batch.
    EXPECT_EQ(Tracks(check).back()->Get("Name"), "VTS2_Dummy_Menu_t");

    // This empties the disc. Only the frame and an empty "Dummy Tracks" folder are written.
    StartJobModel();
    EXPECT_EQ(WriteTracks(), Block({{0, "Object=Track Folder"},
                                    {0, "{"},
                                    {1, "Name=Tracks"},
                                    {1, "Tracks=List"},
                                    {1, "{"},
                                    {2, "Item=Track Folder"},
                                    {2, "{"},
                                    {3, "Name=Dummy Tracks"},
                                    {3, "Tracks=List"},
                                    {3, "{"},
                                    {3, "}"},
                                    {2, "}"},
                                    {1, "}"},
                                    {0, "}"}}));
}

TEST_F(TrackFolderTest, TheDisplayModeFollowsTheMenuVideoAttributes) {
    struct Case {
        bool panScan, letterbox;
        std::string aspect, line;
    };
    // Pan scan wins over the aspect. Letterbox alone gives "Only Letterbox", and so does 16:9 with
    // neither flag. Only 4:3 with neither flag gives "Not Specified".
    const std::vector<Case> cases = {
        {true, true, "4 : 3", "Display Mode=Both Panscan and Letterbox"},
        {true, false, "16 : 9", "Display Mode=Only Panscan"},
        {false, true, "4 : 3", "Display Mode=Only Letterbox"},
        {false, false, "16 : 9", "Display Mode=Only Letterbox"},
        {false, false, "4 : 3", "Display Mode=Not Specified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " " + c.aspect);
        Video_Properties video;
        video.Display_Pan_Scan = c.panScan;
        video.Display_LetterBoxed = c.letterbox;
        video.Aspect_Ratio = c.aspect;
        EXPECT_EQ(DisplayModeLine(video), c.line);
    }
    // The written track is expected to carry the line the table gives for pan scan without
    // letterbox at 16:9.
    VTS_Properties& titleSet = AddTitleSet({{"StillMenu", 1}}, "16 : 9", true);
    CellTimes(titleSet);
    const ScriptCheck check = Checked(WriteTracks());
    EXPECT_EQ(Track(check, "VID_001_001_t")->Get("Display Mode"), "Only Panscan");
}

TEST_F(TrackFolderTest, TheMainStreamPlaysTheTracksAssetForItsOwnLength) {
    struct Case {
        std::string vobKind, cellKind;
        std::string track;  // name of the track for cell 2 (or the whole VOB ID)
        std::string stream, play;
        std::string duration;
    };
    // Cell c lasts c seconds; the VOB ID has three cells.
    const std::vector<Case> cases = {
        {"Video", "Video", "VID_001_t", "Video Stream=Main Video Stream", "Main Video Play",
         "00:00:03;00"},
        {"StillMenu", "StillMenu", "VID_001_002_t", "Still Stream=Slide Menu Stream",
         "Still Menu Play", "00:00:00;01"},
        {"SlideShow", "SlideShow", "VID_001_002_t", "Still Stream=Slide Show Stream",
         "Slide Show Play", "00:00:02;00"},
        {"Combo", "Video", "VID_001_002_t", "Video Stream=Main Video Stream", "Main Video Play",
         "00:00:02;00"},
        // A still cell of a combo VOB ID plays for its own length, not one frame.
        {"Combo", "StillMenu", "VID_001_002_t", "Still Stream=Slide Menu Stream", "Still Menu Play",
         "00:00:02;00"},
        {"Combo", "SlideShow", "VID_001_002_t", "Still Stream=Slide Show Stream", "Slide Show Play",
         "00:00:02;00"},
        // Kinds the analysis did not name: the stream matches the still menu track's head.
        {"Combo", "STILL", "VID_001_002_t", "Still Stream=Slide Menu Stream", "Still Menu Play",
         "00:00:02;00"},
        {"", "", "VID_001_002_t", "Still Stream=Slide Menu Stream", "Still Menu Play",
         "00:00:02;00"},
    };
    // Each case starts from an empty job with a video manager of one VOB ID of three cells. Every
    // cell is given the case's cell kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vobKind + "/" + c.cellKind);
        StartJobModel();
        VTS_Properties& vmg = AddTitleSet({{c.vobKind, 3}});
        CellTimes(vmg);
        for (CELL_ID_Properties& cell : vmg.Vob_Id().Item(1).CELL_ID()) {
            cell.VobType = c.cellKind;
        }
        // Only log lines written by this case's WriteTracks are searched for the unknown-kind
        // message.
        const std::size_t logBefore = LogLines().size();
        const ScriptCheck check = Checked(WriteTracks());
        const ScriptNode* track = Track(check, c.track);
        ASSERT_NE(track, nullptr);
        // head is the text before '=', e.g. "Video Stream".
        const std::string head = c.stream.substr(0, c.stream.find('='));
        const ScriptNode* stream = track->Child(head);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(head + "=" + stream->value, c.stream);
        // The two children are the play block and the Stream Number line, as the line-by-line test
        // below shows.
        ASSERT_EQ(stream->children.size(), 2u);
        const ScriptNode& play = *stream->children[0];
        EXPECT_EQ(play.value, c.play);
        // A Video VOB ID's track plays the whole VOB ID's asset. Other kinds play the asset of
        // cell 2.
        const std::string asset = c.vobKind == "Video" ? "VID_001" : "VID_001_002";
        EXPECT_EQ(play.Get("Data"), asset);
        EXPECT_EQ(play.Get("Duration"), c.duration);
        // The stream is the track's last block.
        EXPECT_EQ(track->children.back().get(), stream);
        // The still menu fallback is logged only for kinds left unnamed: "STILL" and the empty
        // kind.
        const bool unknown = c.cellKind == "STILL" || c.vobKind.empty();
        EXPECT_EQ(LogLines().find("unknown: written as Still Stream=Slide Menu Stream",
                                  logBefore) != std::string::npos,
                  unknown);
    }
}

TEST_F(TrackFolderTest, AMainVideoStreamIsWrittenLineForLine) {
    AddTitleSet({});
    AddTitleSet({});
    // The third title set is VTS_2, with two one-cell still menus and a two-cell video VOB ID. Its
    // video track is VTS_2_003_t.
    VTS_Properties& titleSet = AddTitleSet({{"StillMenu", 1}, {"StillMenu", 1}, {"Video", 2}});
    CellTimes(titleSet);
    for (const std::string standard : {"PAL", "NTSC"}) {
        SCOPED_TRACE(standard);
        Target(standard);
        // CellTimes runs again after Target, so the cell times are set under the standard just
        // chosen.
        CellTimes(titleSet);
        const bool pal = standard == "PAL";
        const ScriptCheck check = Checked(WriteTracks());
        const ScriptNode* track = Track(check, "VTS_2_003_t");
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(
            check.NodeBytes(*track->Child("Video Stream")),
            Block({{5, "Video Stream=Main Video Stream"},
                   {5, "{"},
                   {6, "Item=Main Video Play"},
                   {6, "{"},
                   {7, "Data=VTS_2_003"},
                   {7, pal ? "Start Time To Video=00:00:00;00" : "Start Time To Video=00:00:00:00"},
                   {7, pal ? "Resolution=PAL" : "Resolution=NTSC"},
                   {7, pal ? "Drop Type=Non-drop frame" : "Drop Type=Drop frame"},
                   {7, pal ? "Start Time=00:00:00;00" : "Start Time=00:00:00:00"},
                   {7, pal ? "Duration=00:00:02;00" : "Duration=00:00:02:00"},
                   {6, "}"},
                   {6, "Stream Number=0"},
                   {5, "}"}}));
        const ScriptNode* still = Track(check, "VTS_2_001_001_t");
        ASSERT_NE(still, nullptr);
        // A still menu track plays for a single frame.
        EXPECT_EQ(still->Child("Still Stream")->children[0]->Get("Duration"),
                  pal ? "00:00:00;01" : "00:00:00:01");
    }
}

}  // namespace
}  // namespace velundra::testing

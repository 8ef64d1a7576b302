// The audio and sub-picture streams of a track: which demuxed files and bitmaps a track
// plays, under which asset names, numbers, languages and times.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/model_builder.h"
#include "track_test_support.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class TrackStreamsTest : public TrackFolderTest {
protected:
    // A title set whose folder holds the demux stages' subfolders, its cells timed.
    VTS_Properties& AddTitleSetWithFolder(const std::vector<VobSpec>& vobs) {
        VTS_Properties& titleSet = AddTitleSet(vobs);
        titleSet.OutputDir = (work / ("D_" + std::to_string(DiscVTS().Count()))).string();
        fs::create_directories(fs::path(titleSet.OutputDir) / "DEMUXED");
        fs::create_directories(fs::path(titleSet.OutputDir) / "DEMUXED_CELLID");
        CellTimes(titleSet);
        return titleSet;
    }

    // A demuxed AC3 file of the title set, as the demux stage names it.
    static void Put(VTS_Properties& titleSet, Ac3 kind, const std::string& name) {
        const fs::path file = fs::path(titleSet.OutputDir) / name;
        fs::copy_file(Ac3File(kind), file, fs::copy_options::overwrite_existing);
    }

    static std::vector<const ScriptNode*> AudioItems(const ScriptNode& track) {
        return track.Child("Audio Streams")->Children("Item", "Audio Stream");
    }

    static std::vector<const ScriptNode*> SubPictureItems(const ScriptNode& track) {
        return track.Child("Sub-Picture Streams")->Children("Item", "Sub-Picture Stream");
    }

    // The names of the bitmaps a stream item plays, in order.
    static std::vector<std::string> Plays(const ScriptNode& stream) {
        std::vector<std::string> names;
        for (const ScriptNode* play : stream.Children("Item", "Sub-Picture Play")) {
            names.push_back(play->Get("Data"));
        }
        return names;
    }

    // A named bitmap of stream s in cell c, with its display mode and language.
    static BMP_Properties& Bitmap(VTS_Properties& titleSet, int o, int s, int c,
                                  const std::string& name, const std::string& mode = "Normal",
                                  const std::string& language = "en") {
        BMP_Properties& bitmap = AddBitmapRecord(
            titleSet.Vob_Id().Item(o), static_cast<std::int16_t>(s), static_cast<std::int16_t>(c));
        bitmap.Cell_FileName = name;
        bitmap.Display_Mode = mode;
        bitmap.Language = language;
        bitmap.Track_Start_Time_To_Video = Time(c);
        bitmap.Track_Duration = Time(c + 1);
        titleSet.Vob_Id().Item(o).CELL_ID().Item(c).Cell_Sub_Present = true;
        return bitmap;
    }
};

TEST_F(TrackStreamsTest, AStreamIsListedWhenItsFileWasDemuxedAndKeepsItsNumber) {
    AddTitleSetWithFolder({});
    VTS_Properties& titleSet = AddTitleSetWithFolder({{"Video", 1}, {"Video", 1}});
    titleSet.Audio().Add("AC3", "French");
    titleSet.Audio().Add("AC3", "German");
    titleSet.Vob_Id().Item(1).Audio_Stream_Quantity = 3;
    Put(titleSet, Ac3::Stereo192, "DEMUXED/1-001.ac3");
    Put(titleSet, Ac3::Surround448, "DEMUXED/3-001.ac3");

    const ScriptCheck check = Checked(WriteTracks());
    const std::vector<const ScriptNode*> items = AudioItems(*Track(check, "VTS_1_001_t"));
    ASSERT_EQ(items.size(), 2u);
    std::vector<std::string> data;
    for (const ScriptNode* item : items) {
        data.push_back(item->Child("Item")->Get("Data") + " " + item->Get("Stream Number") + " " +
                       item->Get("Language"));
    }
    // Every stream has the language of the title set's first menu audio attribute.
    EXPECT_EQ(data,
              (std::vector<std::string>{"VTS_1_1_001_80 1 French", "VTS_1_3_001_82 3 French"}));
    // A VOB ID without audio has an empty list.
    EXPECT_EQ(check.NodeBytes(*Track(check, "VTS_1_002_t")->Child("Audio Streams")),
              Block({{5, "Audio Streams=List"}, {5, "{"}, {5, "}"}}));
}

TEST_F(TrackStreamsTest, AStreamLastsAsLongAsFfprobeHearsItsFile) {
    const KeyValues probe = Ac3Probe();
    for (const std::string standard : {"PAL", "NTSC"}) {
        SCOPED_TRACE(standard);
        StartJobModel();
        Target(standard);
        VTS_Properties& vmg = AddTitleSetWithFolder({{"Video", 1}});
        vmg.Audio().Add("AC3", "English");
        vmg.Vob_Id().Item(1).Audio_Stream_Quantity = 2;
        Put(vmg, Ac3::Surround448, "DEMUXED/1-001.ac3");
        Put(vmg, Ac3::Stereo192, "DEMUXED/2-001.ac3");
        const ScriptCheck check = Checked(WriteTracks());
        const std::vector<const ScriptNode*> items = AudioItems(*Track(check, "VID_001_t"));
        ASSERT_EQ(items.size(), 2u);
        const double rate = standard == "PAL" ? 25.0 : 30000.0 / 1001.0;
        const int nominal = standard == "PAL" ? 25 : 30;
        std::size_t i = 0;
        for (Ac3 kind : {Ac3::Surround448, Ac3::Stereo192}) {
            const std::string name = Ac3ProbeName(kind);
            SCOPED_TRACE(name);
            // 1536 samples to an AC3 frame; the streams are shorter than a minute, so the
            // drop-frame labels of NTSC do not come in.
            const double seconds = static_cast<double>(probe.Number(name + ".frames")) * 1536.0 /
                                   static_cast<double>(probe.Number(name + ".sample_rate"));
            const long frames = std::lround(seconds * rate);
            char expected[32];
            std::snprintf(expected, sizeof expected, "00:00:%02ld%s%02ld", frames / nominal,
                          FrameSeparator.c_str(), frames % nominal);
            const ScriptNode& play = *items[i++]->Child("Item");
            EXPECT_EQ(play.Get("Duration"), expected);
            EXPECT_EQ(
                check.NodeBytes(play),
                Block({{7, "Item=Audio Play"},
                       {7, "{"},
                       {8, "Data=VID_" + std::to_string(i) + "_001_" + std::to_string(i + 79)},
                       {8, "Start Time To Video=00:00:00" + FrameSeparator + "00"},
                       {8, "Resolution=" + standard},
                       {8, "Start Time=00:00:00" + FrameSeparator + "00"},
                       {8, standard == "PAL" ? "Drop Type=Non-drop frame" : "Drop Type=Drop frame"},
                       {8, "Duration=" + std::string(expected)},
                       {7, "}"}}));
        }
    }
}

TEST_F(TrackStreamsTest, ACellsStreamIsFoundByItsCellWhateverTheCaseOfItsName) {
    AddTitleSetWithFolder({});
    VTS_Properties& titleSet =
        AddTitleSetWithFolder({{"StillMenu", 1}, {"Combo", 4}, {"SlideShow", 1}});
    titleSet.Audio().Add("AC3", "English");
    titleSet.Vob_Id().Item(2).Audio_Stream_Quantity = 1;
    titleSet.Vob_Id().Item(3).Audio_Stream_Quantity = 1;
    for (CELL_ID_Properties& cell : titleSet.Vob_Id().Item(2).CELL_ID()) {
        cell.VobType = "SlideShow";
    }
    Put(titleSet, Ac3::Stereo192, "DEMUXED_CELLID/1-002_004.AC3");
    Put(titleSet, Ac3::Stereo192, "DEMUXED_CELLID/1-003_001.ac3");
    // A whole-VOB file is not a cell's.
    Put(titleSet, Ac3::Stereo192, "DEMUXED/1-002.ac3");
    for (const std::string standard : {"PAL", "NTSC"}) {
        SCOPED_TRACE(standard);
        Target(standard);
        const ScriptCheck check = Checked(WriteTracks());
        for (int c = 1; c <= 3; ++c) {
            EXPECT_TRUE(
                AudioItems(*Track(check, "VTS_1_002_00" + std::to_string(c) + "_t")).empty());
        }
        const ScriptNode* combo = Track(check, "VTS_1_002_004_t");
        ASSERT_EQ(AudioItems(*combo).size(), 1u);
        const ScriptNode& comboPlay = *AudioItems(*combo)[0]->Child("Item");
        EXPECT_EQ(comboPlay.Get("Data"), "VTS_1_1_002_004_80");
        EXPECT_EQ(comboPlay.Get("Drop Type"), "Non-drop frame");
        // A slide show's sound keeps the drop-frame clock of an NTSC disc, though the
        // track's still stream does not.
        const ScriptNode* slides = Track(check, "VTS_1_003_001_t");
        ASSERT_EQ(AudioItems(*slides).size(), 1u);
        const ScriptNode& slidesPlay = *AudioItems(*slides)[0]->Child("Item");
        EXPECT_EQ(slidesPlay.Get("Data"), "VTS_1_1_003_001_80");
        EXPECT_EQ(slidesPlay.Get("Drop Type"),
                  standard == "NTSC" ? "Drop frame" : "Non-drop frame");
        EXPECT_EQ(slides->Child("Still Stream")->children[0]->Get("Drop Type"), "Non-drop frame");
    }
}

// The IFO of a title set may declare no menu audio while a menu VOB still carries sound.
TEST_F(TrackStreamsTest, ATitleSetWithoutMenuAudioAttributesNamesItsStreamsInTheDefaultLanguage) {
    VTS_Properties& vmg = AddTitleSetWithFolder({{"Video", 1}});
    vmg.Vob_Id().Item(1).Audio_Stream_Quantity = 1;
    Put(vmg, Ac3::Stereo192, "DEMUXED/1-001.ac3");
    const ScriptCheck check = Checked(WriteTracks());
    const std::vector<const ScriptNode*> items = AudioItems(*Track(check, "VID_001_t"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Get("Language"), "English");
    EXPECT_NE(LogLines().find("No menu audio declared in the IFO: audio language English"),
              std::string::npos);
}

TEST_F(TrackStreamsTest, SubPictureStreamsPlayTheNamedBitmapsOfTheTracksCells) {
    VTS_Properties& vmg = AddTitleSetWithFolder({{"Video", 3}, {"StillMenu", 2}, {"Video", 1}});
    // VOB ID 1: stream 1 has no named bitmap; stream 2 has bitmaps in cells 1 and 3, and one
    // in cell 2, which is a dummy cell.
    Bitmap(vmg, 1, 1, 1, "");
    Bitmap(vmg, 1, 2, 1, "VMG_a", "Wide");
    Bitmap(vmg, 1, 2, 1, "VMG_b", "Wide");
    Bitmap(vmg, 1, 2, 2, "VMG_dummy");
    vmg.Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    Bitmap(vmg, 1, 2, 3, "VMG_c", "Letter", "fr");
    // VOB ID 2: cell 1 has a bitmap but is not marked as carrying sub-pictures; cell 2 a
    // bitmap of a language the table does not know.
    AddBitmapRecord(vmg.Vob_Id().Item(2), 1, 1).Cell_FileName = "VMG_unmarked";
    Bitmap(vmg, 2, 1, 2, "VMG_d", "Normal", "zz");

    const ScriptCheck check = Checked(WriteTracks());
    const std::vector<const ScriptNode*> video = SubPictureItems(*Track(check, "VID_001_t"));
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(Plays(*video[0]), (std::vector<std::string>{"VMG_a", "VMG_b", "VMG_c"}));
    // Numbered by the streams written; the closing lines are the last bitmap's.
    EXPECT_EQ(video[0]->Get("Stream Number"), "1");
    EXPECT_EQ(video[0]->Get("Display Mode"), "Letter");
    EXPECT_EQ(video[0]->Get("Language"), "French");

    EXPECT_TRUE(SubPictureItems(*Track(check, "VID_002_001_t")).empty());
    const std::vector<const ScriptNode*> still = SubPictureItems(*Track(check, "VID_002_002_t"));
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(Plays(*still[0]), std::vector<std::string>{"VMG_d"});
    EXPECT_EQ(still[0]->Get("Language"), "English");
    EXPECT_EQ(check.NodeBytes(*Track(check, "VID_003_t")->Child("Sub-Picture Streams")),
              Block({{5, "Sub-Picture Streams=List"}, {5, "{"}, {5, "}"}}));
}

TEST_F(TrackStreamsTest, AStillShowsItsBitmapForOneFrameFromWhereTheTrackSays) {
    struct Case {
        std::string vobKind, cellKind;
        std::string start, duration;  // in seconds of the test's times, or "frame"
    };
    // The bitmap of cell 2 starts at 2 s and lasts 3 s.
    const std::vector<Case> cases = {
        {"Video", "Video", "00:00:02;00", "00:00:03;00"},
        {"StillMenu", "StillMenu", "00:00:00;00", "00:00:00;01"},
        {"Combo", "StillMenu", "00:00:02;00", "00:00:00;01"},
        {"Combo", "Video", "00:00:02;00", "00:00:03;00"},
        {"SlideShow", "SlideShow", "00:00:02;00", "00:00:03;00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vobKind + "/" + c.cellKind);
        StartJobModel();
        VTS_Properties& vmg = AddTitleSetWithFolder({{c.vobKind, 2}});
        for (CELL_ID_Properties& cell : vmg.Vob_Id().Item(1).CELL_ID()) {
            cell.VobType = c.cellKind;
        }
        Bitmap(vmg, 1, 1, 2, "VMG_s");
        const ScriptCheck check = Checked(WriteTracks());
        const std::string track = c.vobKind == "Video" ? "VID_001_t" : "VID_001_002_t";
        const std::vector<const ScriptNode*> items = SubPictureItems(*Track(check, track));
        ASSERT_EQ(items.size(), 1u);
        const ScriptNode& play = *items[0]->Child("Item");
        EXPECT_EQ(check.NodeBytes(play), Block({{7, "Item=Sub-Picture Play"},
                                                {7, "{"},
                                                {8, "Data=VMG_s"},
                                                {8, "Start Time To Video=" + c.start},
                                                {8, "Resolution=PAL"},
                                                {8, "Drop Type=Non-drop frame"},
                                                {8, "Duration=" + c.duration},
                                                {8, "Start Time=00:00:00;00"},
                                                {8, "Subpicture Repeat=No"},
                                                {8, "Repeat Interval=2"},
                                                {7, "}"}}));
    }
}

}  // namespace
}  // namespace velundra::testing

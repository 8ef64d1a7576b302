// The content section: the segments of the menu VOB IDs with their files, durations, audio
// and scenes, the dummy segments of both modes, a missing asset failing the road, and the
// stand-in refusing a project spoilt in its form or its names.
#include <gtest/gtest.h>

#include <fstream>

#include "muxman/content_section.h"
#include "muxman/muxman_layout.h"
#include "muxman_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using muxman::GenerateContent;

// Fixture for the content-section tests. It adds helpers that build the same item folders and
// tool-side paths the generator writes, so expected lines can be compared text for text.
class ContentSectionTest : public MuxmanTest {
protected:
    // The folder is built from the OutputDir of DiscVTS item v, which is 1-based. The first
    // AddItem is item 1 and its segments are named VMG_…; the next one's are named VTS1_….
    fs::path Folder(std::int16_t v, const std::string& sub) const {
        return fs::path(DiscVTS().Item(v).OutputDir) / sub;
    }
    // Expected File= lines go through platform::ToolPath as well, so they match the generator's
    // form of the path whatever the host path looks like.
    std::string Tool(const fs::path& file) const { return platform::ToolPath(file.string()); }

    // The whole-disc content of the model as written.
    std::string WholeDiscContent() {
        // SingleMXP = 1 selects the whole-disc road, and the per-VOB fixture sets it to 0. The
        // callback list given to GenerateContent holds one lambda that does nothing.
        Options().SingleMXP = 1;
        return Written([](ScriptFile& s) { GenerateContent({[] {}}, &s); });
    }
};

// One VOB ID with three cells, chosen to exercise a timed end, an empty end on a still menu, and
// an end written with ';'.
TEST_F(ContentSectionTest, ASegmentPlaysItsCellsFilesWithTheirAudioAndScenes) {
    Options().m = 3;
    Options().N = 12;
    VTS_Properties& vmg = AddItem({{"Combo", 3}});
    VOB_ID_Properties& vob = vmg.Vob_Id().Item(1);
    // The empty end of cell 2 comes out as Duration=Default. Cell 3's 00:00:01;12 comes out as
    // 00:00:01:12, so the ';' separator is normalised to ':'.
    const char* ends[] = {"00:00:02:00", "", "00:00:01;12"};
    const char* types[] = {"Video", "StillMenu", "Video"};
    const std::int32_t frames[] = {50, 12, 37};
    for (int c = 1; c <= 3; ++c) {
        CELL_ID_Properties& cell = vob.CELL_ID().Item(c);
        cell.Data_End_Time = ends[c - 1];
        cell.VobType = types[c - 1];
        cell.EndFrame = frames[c - 1];
        // Each cell's UOP string reappears as the Uop= line of its own scene, so a mix-up between
        // scenes would show.
        cell.UOPStringForMuxman = "0000000" + std::to_string(c);
        // The files are 1000, 2000 and 3000 bytes, giving the 6000 bytes of video in the size
        // check at the end.
        MakeFile(Folder(1, "NEW_M2V") / ("001_00" + std::to_string(c) + ".m2v"), 1000 * c);
    }
    vob.Audio_Present = true;
    vob.Audio_Stream_Quantity = 2;
    vob.TotalSubs = 2;
    // Audio file names have the form stream-VOB_cell. Stream 1 has cells 1 and 3 and stream 2 has
    // cell 2, so the audio totals 500 + 500 + 100 = 1100 bytes.
    MakeFile(Folder(1, "DEMUXED_CELLID") / "1-001_001.ac3", 500);
    MakeFile(Folder(1, "DEMUXED_CELLID") / "1-001_003.ac3", 500);
    MakeFile(Folder(1, "DEMUXED_CELLID") / "2-001_002.ac3", 100);
    // The dummy menu segments written after the real ones play this clip, so it must exist for the
    // whole disc to be written.
    MakeFile(Folder(1, "NEW_M2V") / "Dummy.M2V", 10);

    const std::string content = WholeDiscContent();
    auto videoPlay = [&](int c, const std::string& duration) {
        return std::vector<std::string>{
            L(3, "Item=Video Play"), L(3, "{"),
            L(4, "File=" + Tool(Folder(1, "NEW_M2V") / ("001_00" + std::to_string(c) + ".m2v"))),
            L(4, "Duration=" + duration), L(3, "}")};
    };
    auto audioPlay = [&](const std::string& name) {
        return std::vector<std::string>{L(3, "Item=Audio Play"), L(3, "{"),
                                        L(4, "File=" + Tool(Folder(1, "DEMUXED_CELLID") / name)),
                                        L(3, "}")};
    };
    auto scene = [&](int c, const std::string& time) {
        return std::vector<std::string>{L(3, "Item=Scene"),
                                        L(3, "{"),
                                        L(4, "Name=VMG_001_Scene_00" + std::to_string(c)),
                                        L(4, "Scene Time=" + time),
                                        L(4, "Uop=0000000" + std::to_string(c)),
                                        L(3, "}")};
    };
    // L(n, text) indents the text by n tabs. The expected lines run from the section head through
    // the fixed Video Stream attributes.
    std::vector<std::string> want = {"Section=Content",
                                     "{",
                                     L(1, "Item=Segment"),
                                     L(1, "{"),
                                     L(2, "Name=VMG_VOBID1"),
                                     L(2, "Display Mode=4:3"),
                                     L(2, "Item=Video Stream"),
                                     L(2, "{"),
                                     L(3, "Coding Mode=Mpeg - 2"),
                                     L(3, "Standard=PAL"),
                                     L(3, "CC Field 1=No"),
                                     L(3, "CC Field 2=No")};
    for (const auto& lines :
         {videoPlay(1, "00:00:02:00"), videoPlay(2, "Default"), videoPlay(3, "00:00:01:12")}) {
        want.insert(want.end(), lines.begin(), lines.end());
    }
    want.push_back(L(2, "}"));
    // Each of the Audio_Stream_Quantity streams gets its own block. Stream s plays only the files
    // whose names begin with "s-", in cell order.
    for (int s = 1; s <= 2; ++s) {
        for (const std::string& line :
             {L(2, "Item=Audio Stream"), L(2, "{"), L(3, "Stream Number=" + std::to_string(s)),
              L(3, "Language=en"), L(3, "Language Extension=1"), L(3, "Delay=0")}) {
            want.push_back(line);
        }
        for (const auto& lines :
             s == 1 ? std::vector<std::vector<std::string>>{audioPlay("1-001_001.ac3"),
                                                            audioPlay("1-001_003.ac3")}
                    : std::vector<std::vector<std::string>>{audioPlay("2-001_002.ac3")}) {
            want.insert(want.end(), lines.begin(), lines.end());
        }
        want.push_back(L(2, "}"));
    }
    want.push_back(L(2, "Item=Scene List"));
    want.push_back(L(2, "{"));
    // Each scene starts where the cells before it end.
    for (const auto& lines :
         {scene(1, "00:00:00:00"), scene(2, "00:00:02:00"), scene(3, "00:00:02:12")}) {
        want.insert(want.end(), lines.begin(), lines.end());
    }
    want.push_back(L(2, "}"));
    want.push_back(L(1, "}"));
    // Only the prefix is compared, because the dummy menu segments follow the real segment in the
    // content.
    EXPECT_EQ(content.substr(0, Text(want).size()), Text(want));
    // 6000 bytes of video, 1100 of audio and two sub-pictures: 8 sectors; 99 frames in
    // groups of 36: 3 navigation sectors.
    EXPECT_EQ(vmg.Size, Currency::FromInteger(11 * 2048));
}

// The second item has three VOB IDs, and its middle one is stripped by the third field of its
// spec. The expected names skip VTS1_VOBID2 but keep VTS1_VOBID3, then give one dummy menu per
// item.
TEST_F(ContentSectionTest, AStrippedVobHasNoSegmentButKeepsItsNumberAndEveryItemItsDummyMenu) {
    AddItem({{"Video", 1}});
    AddItem({{"Video", 1}, {"Video", 1, true}, {"Video", 1}});
    for (std::int16_t v = 1; v <= 2; ++v) {
        // Only files 001 and 003 are made, because the stripped VOB 2 needs no video file.
        MakeFile(Folder(v, "NEW_M2V") / "001.m2v", 10);
        MakeFile(Folder(v, "NEW_M2V") / "003.m2v", 10);
        MakeFile(Folder(v, "NEW_M2V") / "Dummy.M2V", 10);
    }
    std::vector<std::string> names;
    for (const std::string& line : LinesOf(WholeDiscContent())) {
        if (line.starts_with(L(2, "Name="))) {
            // substr(7) drops the two tabs and "Name=" (2 + 5 characters), leaving just the
            // segment name.
            names.push_back(line.substr(7));
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"VMG_VOBID1", "VTS1_VOBID1", "VTS1_VOBID3",
                                               "DummyVIDEOMenu", "DummyVTS1Menu"}));
}

// No video file is made at all. GenerateMUXMANLayout still returns true, and the failure shows
// only as the error line in the main log.
TEST_F(ContentSectionTest, AMissingAssetFailsTheRoadWithoutEndingTheProgram) {
    AddItem({{"Video", 1}});
    Options().SingleMXP = 1;
    EXPECT_TRUE(muxman::GenerateMUXMANLayout());
    EXPECT_NE(MainLogText().find("MUXMAN ERROR - The asset " +
                                 (Folder(1, "NEW_M2V") / "001.m2v").string() + " is missing"),
              std::string::npos);
}

TEST_F(ContentSectionTest, AVideoVobsScenesStartWhereTheSourceCellsStartInTheTargetStandard) {
    struct Row {
        const char* source;
        std::int16_t conversion;
        bool convertAudio;
        const char* start;
        const char* scene;
    } rows[] = {
        {"PAL", 0, false, "00:00:10;20", "00:00:10:20"},
        {"PAL", 0, false, "00:00:00:01", "00:00:00:00"},
        {"NTSC", 1, true, "00:00:10:15", "00:00:12:15"},   // 315 frames at 25
        {"NTSC", 1, false, "00:00:10:15", "00:00:10:13"},  // 15 x 0.8341675 = 12.51
        {"NTSC", 1, false, "00:00:10:29", "00:00:10:24"},  // 24.19, at most 24
        {"PAL", 1, false, "00:00:10:20", "00:00:10:24"},   // 20 x 1.1988 = 23.98
    };
    AddItem({{"Video", 1}});
    MakeFile(Folder(1, "NEW_M2V") / "001.m2v", 10);
    MakeFile(Folder(1, "NEW_M2V") / "Dummy.M2V", 10);
    // Each row overwrites the shared VideoStandard, Conversion and ConvertAudio settings and cell
    // 1's start time. Any setting a row leaves out therefore carries over from the row before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        VideoStandard = row.source;
        Options().Conversion = row.conversion;
        velundra::Run().ConvertAudio = row.convertAudio;
        DiscVTS().Item(1).Vob_Id().Item(1).CELL_ID().Item(1).Track_Scene_StartTime = row.start;
        const std::string content = WholeDiscContent();
        // The text is cut at the first dummy menu, so only the video segment's scene lines are
        // counted. Exactly one of them must carry the converted time.
        const std::string segment = content.substr(0, content.find("DummyVIDEOMenu"));
        EXPECT_EQ(CountLines(segment, L(4, std::string("Scene Time=") + row.scene)), 1);
    }
}

// Fixture for per-VOB mode, where each VOB ID gets its own project file.
class PerVobContentTest : public ContentSectionTest {
protected:
    // The per-VOB-ID road up to the first run, which fails: no Muxman is installed.
    std::string FirstProject() {
        Options().SingleMXP = 0;
        // The callback fails the test if it ever runs, so the road must stop at the failed run,
        // before the splice. The project read back is the one written for VOB 1 of item 1.
        EXPECT_TRUE(muxman::GenerateMUXMANLayout({[] { ADD_FAILURE() << "spliced"; }}));
        EXPECT_TRUE(MuxRunFailed);
        return ReadFile(Folder(1, "MUXMAN") / "Muxman001.MXP");
    }
};

// A stripped VOB ID with three cells, all linked into one program, so each cell gets a dummy
// scene.
TEST_F(PerVobContentTest, AStrippedVobPlaysTheDummyClipOncePerCellAtDummySceneTimes) {
    VTS_Properties& vmg = AddItem({{"Video", 3, true}});
    AddUnit(vmg, "en", {0});
    AddProgram(1, 1, 1, {{1, 1}, {1, 2}, {1, 3}});
    MakeFile(Folder(1, "NEW_M2V") / "Dummy.M2V", 10);
    const std::string project = FirstProject();
    const std::string dummy = Tool(Folder(1, "NEW_M2V") / "Dummy.M2V");
    // The dummy clip is played once per cell. The scene times step by 12 frames: 00:00:00:00,
    // 00:00:00:12 and 00:00:00:24.
    EXPECT_EQ(CountLines(project, L(4, "File=" + dummy)), 3);
    for (const char* time : {"00:00:00:00", "00:00:00:12", "00:00:00:24"}) {
        EXPECT_EQ(CountLines(project, L(4, std::string("Scene Time=") + time)), 1) << time;
    }
    // The first cut keeps the text before Section=Navigation, so the offset of Section=Content
    // found in the full project is still valid inside it.
    const std::string content = project.substr(0, project.find("Section=Navigation"))
                                    .substr(project.find("Section=Content"));
    for (const char* absent : {"Uop=", "Item=Audio Stream", "Item=Sub-Picture Stream",
                               "Item=Highlight Stream", "Coding Mode"}) {
        EXPECT_EQ(content.find(absent), std::string::npos) << absent;
    }
    EXPECT_EQ(CountLines(project, L(4, "Name=VMGEnglishDummyPGC")), 1);
    // An empty string from ProjectFaults means the checker found no fault in the per-VOB project.
    EXPECT_EQ(ProjectFaults(Folder(1, "MUXMAN") / "Muxman001.MXP", "--per-vob"), "");
}

// Cell 2 is a dummy cell, so its program cell links the DummyVIDEOScene scene at depth 7. That
// scene belongs to the dummy menu segment, which is declared exactly once.
TEST_F(PerVobContentTest, AProjectWhoseCellsPlayTheDummySceneDeclaresIt) {
    VTS_Properties& vmg = AddItem({{"Video", 2}});
    vmg.Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    AddUnit(vmg, "en", {0});
    AddProgram(1, 1, 1, {{1, 1}, {1, 2}});
    MakeFile(Folder(1, "NEW_M2V") / "001.m2v", 10);
    MakeFile(Folder(1, "NEW_M2V") / "Dummy.M2V", 10);
    const std::string project = FirstProject();
    EXPECT_EQ(CountLines(project, L(7, "Linked Scene=DummyVIDEOScene")), 1);
    EXPECT_EQ(CountLines(project, L(2, "Name=DummyVIDEOMenu")), 1);
    EXPECT_EQ(ProjectFaults(Folder(1, "MUXMAN") / "Muxman001.MXP", "--per-vob"), "");
}

// The stand-in stands for the real tool only if it refuses what that tool refuses: each row
// spoils a project the road wrote in one way and the checker names the fault; a run of the
// stand-in on a row's project (the rows marked) fails with the fault in its log and no output.
TEST_F(PerVobContentTest, TheStandInRefusesAProjectWithAFaultInItsFormOrANameItDoesNotDeclare) {
    VTS_Properties& vmg = AddItem({{"Video", 2}});
    vmg.Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    AddUnit(vmg, "en", {0});
    AddProgram(1, 1, 1, {{1, 1}, {1, 2}});
    MakeFile(Folder(1, "NEW_M2V") / "001.m2v", 10);
    MakeFile(Folder(1, "NEW_M2V") / "Dummy.M2V", 10);
    // The unspoilt project is first checked clean, so any fault found for a row can come only from
    // that row's single edit.
    const std::string good = FirstProject();
    ASSERT_EQ(ProjectFaults(Folder(1, "MUXMAN") / "Muxman001.MXP", "--per-vob"), "");

    struct Row {
        const char* from;
        const char* to;
        const char* fault;
        bool run;
    };
    // Each row replaces the first occurrence of from with to, names the fault text the checker
    // must report, and says whether the tool is also run on the result.
    const Row rows[] = {
        {"\r\n\t\tName=", "\r\n  \tName=", "indented with blanks", true},
        {"\r\n\t\t{\r\n", "\r\n\t\t\t{\r\n", "\"{\" follows no head of its depth", false},
        {"\r\n}\r\nSection=Content", "\r\nSection=Content", "sections", false},
        {"{\r\n", "{\n", "a line end other than CR LF", false},
        {"Linked Scene=DummyVIDEOScene", "Linked Scene=NoSuchScene",
         "Linked Scene=NoSuchScene is no scene", true},
        {"Palette=DefaultPalette", "Palette=Palette7", "palette Palette7 is not declared", false},
        {"Dummy.M2V", "Gone.M2V", "Gone.M2V does not exist", false},
        {"Section=Settings\r\n{\r\n", "Section=Settings\r\n{\r\n\tDestination Folder=Z:\\x\r\n",
         "a destination folder where the run names its own", true},
    };
    const fs::path project = Folder(1, "MUXMAN") / "Muxman001.MXP";
    const fs::path out = Folder(1, "MUXMAN") / "001";
    // The tool is linked into the install folder and the launcher variable is set for the scope of
    // the loop, so RunMuxman reaches this tool instead of failing to find one.
    fs::create_symlink(Standin("Muxman.exe"), install / "Muxman.exe");
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::string spoiled = good;
        const std::size_t at = spoiled.find(row.from);
        // If the text to replace were absent, the row would check an unspoilt project, so the test
        // stops here instead.
        ASSERT_NE(at, std::string::npos);
        spoiled.replace(at, std::string(row.from).size(), row.to);
        // Binary mode writes the bytes exactly, so the row that swaps CR LF for a bare LF reaches
        // the checker unchanged.
        std::ofstream(project, std::ios::binary | std::ios::trunc) << spoiled;
        const std::string faults = ProjectFaults(project, "--per-vob");
        EXPECT_NE(faults.find(row.fault), std::string::npos) << faults;
        if (!row.run) {
            continue;
        }
        // RunMuxman returns true even though the tool refuses the project. The refusal shows as
        // the fault text in Muxman.log and the absence of VIDEO_TS.IFO.
        EXPECT_TRUE(muxman::RunMuxman(project.string(), 1, 1));
        EXPECT_NE(ReadFile(out / "Muxman.log").find(row.fault), std::string::npos);
        EXPECT_FALSE(fs::exists(out / "VIDEO_TS.IFO"));
    }
}

}  // namespace
}  // namespace velundra::testing

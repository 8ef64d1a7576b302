// The encoder runs over a small hand-made job: their command lines, control files and lists
// as the encoder stand-ins receive them, the trim of a split VOB id's script, the join, and
// what happens when an encode leaves nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "job/encoder_choice.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/demux/demux_test_support.h"
#include "pipeline/video/encode_assets.h"
#include "pipeline/video/encoder_cce.h"
#include "pipeline/video/encoder_dispatch.h"
#include "pipeline/video/encoder_hc.h"
#include "pipeline/video/encoder_quenc.h"
#include "pipeline/video/encoder_rejig.h"
#include "platform/process_runner.h"
#include "support/model_builder.h"
#include "support/stream_probe.h"

namespace velundra {
namespace {

using testing::ProbeStream;
using testing::ReadFile;
using testing::ReadLines;
using testing::WriteFile;
using testing::ScopedEnv;
using Lines = std::vector<std::string>;

// A job of one title set at DiscVTS position 1 whose streams are one second of PAL black
// (25 frames), with the encoder stand-ins noting their arguments.
class EncoderRunsTest : public testing::DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        UseLauncher();
        Options().QuencPath = testing::Standin("QuEnc.exe");
        Options().HCPath = testing::Standin("HCenc.exe");
        Options().CCEPath = testing::Standin("CCE.exe");
        velundra::Run().CCEPath = testing::Standin("CCE.exe");
    }
    void TearDown() override {
        // The dispatch test sets the job-wide encoder, so it is cleared before the base TearDown.
        JobEncoder = VideoEncoder::None;
        DemuxTest::TearDown();
    }

    VTS_Properties& TitleSet(int vobs, int cells) {
        VTS_Properties& titleSet = MadeTitleSet(vobs, cells, "");
        titleSet.Root = work.string();
        titleSet.OutputDir = TitleFolder;
        // Unlike the shared fixture, the display mode is fixed at plain 4 : 3; the tests change it
        // on Video().Item(1) where they need to.
        titleSet.Video().Add()->Display_Mode = "4 : 3";
        return titleSet;
    }
    std::string Frameserving() const {
        return workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Frameserving);
    }
    // A stream of 25 frames under this name in the folder, and a script NAME.avs reading it.
    std::string Stream(const std::filesystem::path& folder, const std::string& name) const {
        // copy_file without overwrite throws when the target exists, so each name can be made only
        // once per folder; the split test empties Frameserving before each pass for this reason.
        const std::filesystem::path stream = folder / name;
        std::filesystem::copy_file(testing::MediaFolder() / "video" / "dummy_pal.m2v", stream);
        return stream.string();
    }
    std::string Script(const std::string& name, const std::string& stream,
                       const std::string& suffix = "") const {
        // The blank line after the source is where TrimAvsScript puts its Trim, as the first trim
        // case shows.
        const std::string script = Frameserving() + "/" + name + suffix + ".avs";
        WriteFile(script, "MPEG2Source(\"" + platform::ToolPath(stream) + "\")\r\n\r\nAddAudio()\r\n");
        // Returns the path without the suffix even when one is given. SplitVideoVob stores this
        // path as the asset's script, while its list names the suffixed one.
        return Frameserving() + "/" + name + ".avs";
    }
    // VOB id 1 of the title set as a "Video" VOB id of two cells (10 and 15 frames) marked
    // for encoding, its script reading a stream of 25 frames, and its per-asset list.
    VOB_ID_Properties& SplitVideoVob(VTS_Properties& titleSet, const std::string& sfx = "") {
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(1);
        vob.Vob_Type = "Video";
        vob.CCE_Encoded = true;
        vob.QuencAVS = Script("001", Stream(Frameserving(), "src.m2v"), sfx);
        // The chapter points end the cells. Cell 1 covers frames 0 to 9 (10 frames) and cell 2
        // covers 10 to 24 (15 frames), as CellFrames traces below.
        vob.CELL_ID().Item(1).ChapterPoint = 10;
        vob.CELL_ID().Item(2).ChapterPoint = 25;
        std::filesystem::create_directories(work / "ECLs");
        // The per-asset list: one [item] with title= naming the script and vid_file0= naming the
        // .mpv output, in CRLF lines.
        WriteFile(List(), "[item]\r\ntitle=" +
                              platform::ToolPath(Frameserving() + "/001" + sfx + ".avs") +
                              "\r\nvid_file0=" +
                              platform::ToolPath(Frameserving() + "/001" + sfx + ".mpv") + "\r\n");
        return vob;
    }
    std::filesystem::path List() const { return work / "ECLs" / "CCE.(VTS000)001.ecl"; }
    // The runs the stand-ins noted: program name and arguments.
    Lines Runs() const { return ReadLines(dir / "encode_args.txt"); }
    static std::string Tabbed(const Lines& words) {
        std::string line;
        for (const std::string& w : words) {
            line += (line.empty() ? "" : "\t") + w;
        }
        return line;
    }
    long FramesOf(const std::string& file) const { return ProbeStream(file, dir.path()).frames; }
    // The texts of the log list's lines, each without its leading time and blank.
    Lines LogTexts() const {
        Lines texts;
        for (const std::string& line : view.logLines) {
            texts.push_back(line.substr(line.find(' ') + 1));
        }
        return texts;
    }
    // Runs a tool and waits for it; its exit code.
    static int RunTool(const Lines& args) {
        std::unique_ptr<platform::Process> p = platform::StartProgram(args);
        p->Wait(std::chrono::milliseconds(-1));
        return p->Status().code;
    }

    ScopedEnv args{"STANDIN_ENCODE_ARGS", (dir / "encode_args.txt").string()};
};

TEST_F(EncoderRunsTest, TrimAvsScriptPutsOneTrimBeforeEachAudioLine) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    // Four cases. The blank line gives way to the trim. An earlier Trim is replaced, not doubled.
    // Each audio line, whether AddAudio or AudioDub, gets its own Trim. A script with no audio
    // line only loses its old Trim. Bare LF input comes back with CRLF line ends.
    const Case cases[] = {
        {"first trim", "Source()\r\n\r\nAddAudio()\r\nConvertToYUY2()\r\n",
         "Source()\r\nTrim(100,249)\r\nAddAudio()\r\nConvertToYUY2()\r\n"},
        {"earlier trim replaced", "Source()\r\nTrim(0,99)\r\nAddAudio()\r\n",
         "Source()\r\nTrim(100,249)\r\nAddAudio()\r\n"},
        {"two audio lines", "A\nAddAudio()\nAudioDub()\n",
         "A\r\nTrim(100,249)\r\nAddAudio()\r\nTrim(100,249)\r\nAudioDub()\r\n"},
        {"no audio line: the old trim goes", "Source()\r\nTrim(0,99)\r\n", "Source()\r\n"},
    };
    const std::string script = (dir / "x.avs").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(script, c.before);
        TrimAvsScript(script, 100, 249);
        EXPECT_EQ(ReadFile(script), c.after);
    }
    // A missing script is logged and not created.
    TrimAvsScript((dir / "missing.avs").string(), 0, 1);
    EXPECT_TRUE(MainLogHas("\tERROR WITH TRIM AVS FILE, AVS=: " + (dir / "missing.avs").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.avs"));
}

TEST_F(EncoderRunsTest, CellFramesRunFromChapterToChapter) {
    VTS_Properties& titleSet = TitleSet(1, 4);
    CELL_ID& cells = titleSet.Vob_Id().Item(1).CELL_ID();
    // Cell c runs from the previous cell's chapter point to its own point minus one: 100 gives {0,
    // 99} and 250 gives {100, 249}. A zero point gives a last frame of 0, not -1, so cell 3 is
    // {250, 0} and cell 4 starts again at 0, giving {0, 399}.
    const std::int32_t chapters[] = {100, 250, 0, 400};
    for (int c = 1; c <= 4; ++c) {
        cells.Item(c).ChapterPoint = chapters[c - 1];
    }
    const std::pair<std::int32_t, std::int32_t> expected[] = {{0, 99}, {100, 249}, {250, 0}, {0, 399}};
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(CellFrames(cells, c).first, expected[c - 1].first) << c;
        EXPECT_EQ(CellFrames(cells, c).last, expected[c - 1].second) << c;
    }
}

TEST_F(EncoderRunsTest, CceRunsEachSharedListThatExists) {
    TitleSet(1, 1);
    std::filesystem::create_directories(work / "ECLs");
    // Lists 1 and 3 exist and list 2 does not. With CCEInstance 3, lists 1 to 3 are looked at and
    // only the two existing ones run.
    WriteFile(work / "ECLs" / "CCE1.ecl", "");
    WriteFile(work / "ECLs" / "CCE3.ecl", "");
    velundra::Run().CCEInstance = 3;
    std::filesystem::create_symlink(testing::Standin("EclCCE.exe"), install / "EclCCE.exe");
    const std::string l1 = platform::ToolPath((work / "ECLs" / "CCE1.ecl").string());
    const std::string l3 = platform::ToolPath((work / "ECLs" / "CCE3.ecl").string());

    // Version 2.67 runs EclCCE.exe from the install folder with -nocancel -hideshutdown. Version
    // 2.70 runs CCE.exe itself with only -ecl and -batch. The expected lines follow that order.
    velundra::Run().CCEVersion = "2.67";
    EnableCCEProcess();
    velundra::Run().CCEVersion = "2.70";
    EnableCCEProcess();
    EXPECT_EQ(Runs(), (Lines{Tabbed({"EclCCE.exe", "-ecl", l1, "-batch", "-nocancel", "-hideshutdown"}),
                             Tabbed({"EclCCE.exe", "-ecl", l3, "-batch", "-nocancel", "-hideshutdown"}),
                             Tabbed({"CCE.exe", "-ecl", l1, "-batch"}),
                             Tabbed({"CCE.exe", "-ecl", l3, "-batch"})}));
    // The Encoding flag is back to false once the runs end.
    EXPECT_FALSE(velundra::Run().Encoding);
}

// A split "Video" VOB id through the per-asset encoder: one run per cell on the trimmed
// script, the parts joined by JoinM2V.bat into one stream of all the frames.
TEST_F(EncoderRunsTest, ASplitVideoVobIsEncodedCellByCellAndJoined) {
    for (const bool conversion : {false, true}) {
        SCOPED_TRACE(conversion);
        // Each pass starts from an empty Frameserving folder, an empty argument file and a fresh
        // DiscVTS. Otherwise Stream's copy would throw and the runs of the first pass would be
        // counted again.
        std::filesystem::remove_all(Frameserving());
        std::filesystem::create_directories(Frameserving());
        std::filesystem::remove(dir / "encode_args.txt");
        ReleaseDiscVTS();
        Options().Conversion = conversion;
        const std::string sfx = conversion ? ".Conversion" : "";
        SplitVideoVob(TitleSet(1, 2), sfx);
        const std::filesystem::path list = List();

        EnableEncodingProcess(Options().CCEPath);

        // The same command runs once per cell; the parts differ only by the .pt.NNN names.
        const std::string run = Tabbed({"CCE.exe", "-ecl", platform::ToolPath(list.string()), "-batch"});
        EXPECT_EQ(Runs(), (Lines{run, run}));
        EXPECT_EQ(FramesOf(Frameserving() + "/001" + sfx + ".pt.001.mpv"), 10);
        EXPECT_EQ(FramesOf(Frameserving() + "/001" + sfx + ".pt.002.mpv"), 15);
        // Part 1 has 10 frames and part 2 has 15; the join gives 25.
        EXPECT_EQ(FramesOf(Frameserving() + "/001" + sfx + ".mpv"), 25);
        // After the run the script holds the last cell's range: frames 10 to 24.
        EXPECT_NE(ReadFile(Frameserving() + "/001" + sfx + ".avs").find("Trim(10,24)\r\nAddAudio()"),
                  std::string::npos);
        const std::filesystem::path join = Frameserving() + "/JoinM2V.bat";
        // CheckBatchFile returns the problems it finds, so an empty list means the join script
        // passed.
        EXPECT_EQ(CheckBatchFile(join), Lines{});
        // The join picks up the parts by wildcard.
        EXPECT_NE(ReadFile(join).find("*001" + sfx + ".pt.*.mpv"), std::string::npos);
    }
}

// An encode that leaves nothing for one cell is told and ends nothing: the VOB id is left
// without a joined stream (a short one would pass for whole), the other assets are encoded.
TEST_F(EncoderRunsTest, AFailedCellEncodeIsLoggedAndTheJobGoesOn) {
    VTS_Properties& titleSet = TitleSet(2, 2);
    SplitVideoVob(titleSet);
    // VOB id 2 is a still menu whose two cells are encoded one by one. VOB id 1 is the split
    // video, for four runs in all.
    VOB_ID_Properties& stills = titleSet.Vob_Id().Item(2);
    stills.Vob_Type = "StillMenu";
    for (int c = 1; c <= 2; ++c) {
        CELL_ID_Properties& cell = stills.CELL_ID().Item(c);
        cell.CCE_Encoded = true;
        cell.QuencAVS = Script("002_00" + std::to_string(c), Stream(Frameserving(), "s" + std::to_string(c) + ".m2v"));
    }
    ScopedEnv skip{"STANDIN_ENCODE_SKIP", "001.pt.002.m2v,002_001.m2v"};

    EnableQuenc();

    // Every run is still made, two for the split video and two for the stills, although two of
    // them fail.
    EXPECT_EQ(Runs().size(), 4u);
    EXPECT_EQ(FramesOf(Frameserving() + "/001.pt.001.m2v"), 10);
    // With a part missing there is no joined stream and no join script, so a 10-frame stream
    // cannot stand for the whole VOB id.
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/001.mpv"));
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/JoinM2V.bat"));
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/002_001.mpv"));
    // QuEnc's .m2v under the name the plan expects.
    EXPECT_EQ(FramesOf(Frameserving() + "/002_002.mpv"), 25);
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/002_002.m2v"));
    EXPECT_TRUE(MainLogHas("\tEncoding failed, no output for cell 2: " + Frameserving() + "/001.pt.002.m2v"));
    EXPECT_TRUE(MainLogHas("\tEncoding failed, no output: " + Frameserving() + "/002_001.m2v"));
    EXPECT_FALSE(velundra::Run().Encoding);
}

// The per-asset encoder leaving nothing for a cell once ended the program at the rename.
TEST_F(EncoderRunsTest, AListEncoderThatLeavesNoPartEndsNothing) {
    SplitVideoVob(TitleSet(1, 2));
    // Output from an earlier run under the joined name. It must not survive as if this run had
    // made it.
    WriteFile(Frameserving() + "/001.mpv", "left by an earlier run");
    // Both cells' list output is 001.mpv, so both encodes leave nothing.
    ScopedEnv skip{"STANDIN_ENCODE_SKIP", "001.mpv"};

    EnableEncodingProcess(Options().CCEPath);

    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/001.mpv"));
    // Neither part exists and the stale 001.mpv is gone. The log line checked names cell 2.
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/001.pt.001.mpv"));
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/JoinM2V.bat"));
    EXPECT_TRUE(MainLogHas("\tEncoding failed, no output for cell 2: " + Frameserving() + "/001.mpv"));
    EXPECT_FALSE(velundra::Run().Encoding);
}

// After the user's stop nothing more is encoded, and the encodes the stop cut off are the
// stop's, not failures: no line says an encode failed.
TEST_F(EncoderRunsTest, AStoppedJobEncodesNothingMoreAndLogsNoFailure) {
    SplitVideoVob(TitleSet(1, 2));
    // Set before both encoders run and cleared after. Neither makes a run, and the log holds no
    // failure line.
    StopFlag = true;
    EnableQuenc();
    EnableEncodingProcess(Options().CCEPath);
    StopFlag = false;

    EXPECT_EQ(Runs().size(), 0u);
    EXPECT_EQ(ReadFile(dir / "Velundra.LOG").find("Encoding failed"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Frameserving() + "/JoinM2V.bat"));
    EXPECT_FALSE(velundra::Run().Encoding);
}

TEST_F(EncoderRunsTest, QuencCommandLineCarriesTheJobsSwitches) {
    Settings_Properties& o = Options();
    o.CCE_Average_Bitrate = 6000;
    o.CCE_Method = 1;
    o.Trellis = 1;
    o.Close_Gops = 1;
    o.Intra = 9;
    o.m = 3;
    o.N = 4;
    VTS_Properties& titleSet = TitleSet(2, 1);
    titleSet.Video().Item(1).Display_Mode = "4 : 3 (Pan-scan)";
    VOB_ID_Properties& combo = titleSet.Vob_Id().Item(1);
    combo.Vob_Type = "Combo";
    // The combo's field order is left at its default and gives -tff. The still's Field_Order of 1
    // gives -bff. Each QuencProg reappears as its own switch.
    combo.QuencProg = " -interlaced";
    combo.Audio().Add("", "")->Bitrate = 448;
    combo.CELL_ID().Item(1).CCE_Encoded = true;
    combo.CELL_ID().Item(1).QuencAVS = Script("001_001", Stream(Frameserving(), "a.m2v"));
    VOB_ID_Properties& still = titleSet.Vob_Id().Item(2);
    still.Vob_Type = "StillMenu";
    still.Field_Order = 1;
    still.QuencProg = " -nointerlaced";
    still.CELL_ID().Item(1).CCE_Encoded = true;
    still.CELL_ID().Item(1).QuencAVS = Script("002_001", Stream(Frameserving(), "b.m2v"));
    // Every encode fails, so only the command lines are checked.
    ScopedEnv fail{"STANDIN_ENCODE_FAIL", "all"};

    EnableQuenc();

    const auto line = [&](const std::string& name, const std::string& field, const std::string& max,
                          const std::string& prog, const std::string& bitrate) {
        return Tabbed({"QuEnc.exe", "-i", platform::ToolPath(Frameserving() + "/" + name + ".avs"), "-o",
                       platform::ToolPath(Frameserving() + "/" + name + ".m2v"), field, "-maxbitrate",
                       max, prog, "-b", bitrate, "-1", "-cgop", "-aspectratio", "4:3", field, "-dc",
                       "9", "-gopsize", "12", "-noextreme", "-trell", "-mpeg2mux", "nomux",
                       "-maxbframes", "2", "-vbr", "-mpeg2", "-hq", "-scene", "-auto", "-close"});
    };
    // The combo's maximum of 9352 is 9800 less its 448 kbps audio track. The still, with no audio,
    // gets 9800 and a bitrate of 7500 instead of the average 6000. The aspect stays 4:3 despite
    // the pan-scan mode.
    EXPECT_EQ(Runs(), (Lines{line("001_001", "-tff", "9352", "-interlaced", "6000"),
                             line("002_001", "-bff", "9800", "-nointerlaced", "7500")}));
}

TEST_F(EncoderRunsTest, RejigListsEveryMarkedStreamAndRunsOnce) {
    std::filesystem::create_symlink(testing::Standin("Rejig.exe"), install / "Rejig.exe");
    Options().Rejig_Quality = 2;
    VTS_Properties& titleSet = TitleSet(3, 3);
    VOB_ID_Properties& video = titleSet.Vob_Id().Item(1);
    video.Vob_Type = "Video";
    video.Rejig_Encoded = true;
    const std::string vstream = Stream(Demuxed(), "001.M2V");
    video.Rejig_File_Path = Demuxed().string() + "/001";
    VOB_ID_Properties& combo = titleSet.Vob_Id().Item(2);
    combo.Vob_Type = "Combo";
    // The Combo's own flag is ignored; only its cells' flags decide what is listed.
    combo.Rejig_Encoded = true;  // not looked at: the cells are
    combo.CELL_ID().Item(2).Rejig_Encoded = true;
    combo.CELL_ID().Item(2).Rejig_File_Path = Stream(DemuxedCells(), "002_002.M2V");
    VOB_ID_Properties& still = titleSet.Vob_Id().Item(3);
    still.Vob_Type = "StillMenu";
    still.CELL_ID().Item(1).Rejig_Encoded = true;
    still.CELL_ID().Item(1).Rejig_File_Path = Stream(DemuxedCells(), "003_001.M2V");
    still.CELL_ID().Item(3).Rejig_Encoded = true;
    // A path with no file behind it.
    still.CELL_ID().Item(3).Rejig_File_Path = DemuxedCells().string() + "/003_003.M2V";  // missing
    // An aborted title set added after the first.
    DiscVTS().Add(0, "", "", "")->Abort = true;

    EnableRejigProcess();

    const std::string list = (work / "ECLs" / "Rejig.txt").string();
    // Each list line is -level (the Rejig quality 2) and -i with the quoted path; an empty path
    // leaves the quotes empty.
    const auto entry = [](const std::string& path) {
        return "-level 2 -i\"" + (path.empty() ? "" : platform::ToolPath(path)) + "\"";
    };
    // Four lines: the video stream, the combo's cell 2 and the first still cell, in that order,
    // then one line with an empty path.
    EXPECT_EQ(ReadFile(list), entry(vstream) + "\r\n" +
                                  entry(DemuxedCells().string() + "/002_002.M2V") + "\r\n" +
                                  entry(DemuxedCells().string() + "/003_001.M2V") + "\r\n" +
                                  entry("") + "\r\n");
    // One run of Rejig over the whole list.
    EXPECT_EQ(Runs(), Lines{Tabbed({"Rejig.exe", "-i", platform::ToolPath(list), "-auto", "-close",
                                    "-quiet"})});
    // Each output lands beside its source as .mpv. The video VOB id's Rejig_File_Path has no
    // extension, and ".mpv" is added to it.
    EXPECT_EQ(FramesOf(Demuxed().string() + "/001.mpv"), 25);
    EXPECT_EQ(FramesOf(DemuxedCells().string() + "/002_002.mpv"), 25);
    EXPECT_EQ(FramesOf(DemuxedCells().string() + "/003_001.mpv"), 25);
}

class HcTest : public EncoderRunsTest {
protected:
    // Options shared by the HC tests: closed GOPs, DC precision 9, matrix 3 and profile 2, which
    // show up in the .ini as QLB and Best.
    void SetUp() override {
        EncoderRunsTest::SetUp();
        Settings_Properties& o = Options();
        o.CCE_Average_Bitrate = 6000;
        o.Close_Gops = 1;
        o.Intra = 9;
        o.HCMatrix = 3;
        o.HCProfile = 2;
    }
    std::string Ini(const std::string& name) const { return ReadFile(work / "ECLs" / (name + ".ini")); }
    // The *CLOSEDGOPS line appears only when closed GOPs are on; *DC_PREC 9 always follows.
    std::string Head(bool closed = true) const {
        return closed ? "*CLOSEDGOPS\r\n*DC_PREC 9\r\n" : "*DC_PREC 9\r\n";
    }
    std::string Tail() const {
        return "*BIAS 30\r\n*LASTIFRAME\r\n*LOGFILE " +
               platform::ToolPath((work / "ECLs" / "HCEncoder.log").string()) + "\r\n";
    }
    std::string Files(const std::string& name) const {
        return "*INFILE " + platform::ToolPath(Frameserving() + "/" + name + ".avs") + "\r\n";
    }
    std::string Out(const std::string& name) const {
        return "*OUTFILE " + platform::ToolPath(Frameserving() + "/" + name + ".mpv") + "\r\n";
    }
};

TEST_F(HcTest, ControlFilesOfAVobIdAndOfAStillCell) {
    VTS_Properties& titleSet = TitleSet(2, 4);
    titleSet.Video().Item(1).Display_Mode = "16 : 9";
    VOB_ID_Properties& video = titleSet.Vob_Id().Item(1);
    video.Vob_Type = "Video";
    video.CCE_Encoded = true;
    video.Frames = 25;
    video.Audio().Add("", "")->Bitrate = 448;
    video.QuencAVS = Script("001", Stream(Frameserving(), "v.m2v"));
    // Only the nonzero chapter points reach the .ini, each one higher: 150 becomes 151 and 300
    // becomes 301.
    const std::int32_t chapters[] = {0, 150, 0, 300};
    for (int c = 1; c <= 4; ++c) {
        video.CELL_ID().Item(c).ChapterPoint = chapters[c - 1];
    }
    VOB_ID_Properties& still = titleSet.Vob_Id().Item(2);
    still.Vob_Type = "StillMenu";
    still.QuencProg = " -interlaced";
    // Field_Order 1 gives *BFF, and the still's " -interlaced" gives *INTERLACED.
    still.Field_Order = 1;
    still.Audio().Add("", "")->Bitrate = 192;
    CELL_ID_Properties& cell = still.CELL_ID().Item(3);
    cell.CCE_Encoded = true;
    cell.Frames = 1;
    cell.QuencAVS = Script("002_003", Stream(Frameserving(), "s.m2v"));
    // The script was never written, so no .ini is made and no run happens for this cell.
    still.CELL_ID().Item(4).CCE_Encoded = true;  // its script is missing: no run
    still.CELL_ID().Item(4).QuencAVS = Frameserving() + "/002_004.avs";

    RunHcEncoder();

    EXPECT_EQ(Ini("001"), "*ASPECT 16:9\r\n*BITRATE 6000\r\n" + Head() + Files("001") +
                              "*MAXBITRATE 9352\r\n" + Out("001") + Tail() +
                              "*MATRIX QLB\r\n*PROFILE Best\r\n*WAIT 0\r\n*CHAPTER 3\r\n151\r\n301\r\n");
    // The still cell gets bitrate 7500 and maximum 8000, against 6000 and 9352 for the video VOB
    // id.
    EXPECT_EQ(Ini("002_003"), "*ASPECT 16:9\r\n*INTERLACED\r\n*BFF\r\n*BITRATE 7500\r\n" + Head() +
                                  Files("002_003") + "*MAXBITRATE 8000\r\n" + Out("002_003") + Tail() +
                                  "*MATRIX QLB\r\n*PROFILE Best\r\n*WAIT 0\r\n");
    EXPECT_FALSE(std::filesystem::exists(work / "ECLs" / "002_004.ini"));
    const std::string ecls = platform::ToolPath((work / "ECLs").string());
    EXPECT_EQ(Runs(), (Lines{Tabbed({"HCenc.exe", "-ini", ecls + "\\001.ini"}),
                             Tabbed({"HCenc.exe", "-ini", ecls + "\\002_003.ini"})}));
    EXPECT_EQ(FramesOf(Frameserving() + "/001.mpv"), 25);
    EXPECT_EQ(FramesOf(Frameserving() + "/002_003.mpv"), 25);
    // One log line per asset encoded; the cell number appears only for a cell-level asset.
    EXPECT_EQ(LogTexts(), (Lines{" *Encoding: VTS# 0, VOB# 1", " *Encoding: VTS# 0, VOB# 2, CELL# 3"}));
}

// The matrices: the user's own from the install folder, the source's through QuantDump (a
// stream made with a matrix of its own, and one with the default matrices).
TEST_F(HcTest, MatrixSections) {
    std::string rows;
    std::string intraFile;
    std::string nonIntraFile;
    for (int r = 0; r < 8; ++r) {
        std::string row;
        for (int k = 0; k < 8; ++k) {
            // Row r holds 8 + r + k for k = 0 to 7; row 0 is "8 9 10 11 12 13 14 15".
            row += (k ? " " : "") + std::to_string(8 + r + k);
        }
        intraFile += row + "\r\n";
        // A character-reversed copy of each row, so the non-intra file differs from the intra one.
        nonIntraFile += std::string(row.rbegin(), row.rend()) + "\r\n";
    }
    WriteFile(install / "Intra.mtx", intraFile);
    WriteFile(install / "NonIntra.mtx", nonIntraFile);
    VTS_Properties& titleSet = TitleSet(1, 1);
    VOB_ID_Properties& video = titleSet.Vob_Id().Item(1);
    video.Vob_Type = "Video";
    video.CCE_Encoded = true;
    video.Frames = 25;
    video.QuencAVS = Script("001", Stream(Frameserving(), "v.m2v"));
    const auto matrixOf = [&] {
        const std::string ini = Ini("001");
        // 15 is the length of "HCEncoder.log\r\n"; the section runs from there up to *PROFILE.
        const std::size_t from = ini.find("HCEncoder.log\r\n") + 15;
        return ini.substr(from, ini.find("*PROFILE") - from);
    };

    // Matrix 10 copies the two install-folder files into *CUSTOMMATRIX, with a " \r\n" line
    // between them.
    Options().HCMatrix = 10;
    WriteHcIni(titleSet, video, 1, 0, nullptr, 0);
    EXPECT_EQ(matrixOf(), "*CUSTOMMATRIX\r\n" + intraFile + " \r\n" + nonIntraFile);

    // Matrix from the source: QuantDump reads the demuxed stream and writes the .mtx for VTS 0,
    // VOB 1.
    Options().HCOriginal = 1;
    std::filesystem::create_symlink(testing::Standin("QuantDump.exe"), install / "QuantDump.exe");
    Stream(Demuxed(), "001.m2v");  // default matrices
    WriteHcIni(titleSet, video, 1, 0, nullptr, 0);
    // A source with the default matrices gives the plain MPEG matrix line.
    EXPECT_EQ(matrixOf(), "*MATRIX MPEG\r\n");
    EXPECT_TRUE(std::filesystem::exists(work / "ECLs" / "000_001.mtx"));
    EXPECT_EQ(LogTexts(), Lines{"Getting Matrix for VTS# 0, VOB# 1"});

    // A source whose intra matrix is all 20 and non-intra all 30.
    std::string intra, nonIntra;
    // 64 comma-separated values in the form ffmpeg's -intra_matrix and -inter_matrix take.
    for (int k = 0; k < 64; ++k) {
        intra += (k ? "," : "") + std::string("20");
        nonIntra += (k ? "," : "") + std::string("30");
    }
    // The default-matrix stream goes first, since ffmpeg runs without -y and must not meet an
    // existing file.
    std::filesystem::remove(Demuxed() / "001.m2v");
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                   "testsrc=size=720x576:rate=25", "-frames:v", "5", "-c:v",
                                   "mpeg2video", "-intra_matrix", intra, "-inter_matrix", nonIntra,
                                   "-f", "mpeg2video", (Demuxed() / "001.m2v").string()}),
              0);
    WriteHcIni(titleSet, video, 1, 0, nullptr, 0);
    const std::string row20 = "20 20 20 20 20 20 20 20\r\n";
    const std::string row30 = "30 30 30 30 30 30 30 30\r\n";
    std::string expected = "*CUSTOMMATRIX\r\n";
    for (int r = 0; r < 8; ++r) expected += row20;
    expected += " \r\n";
    for (int r = 0; r < 8; ++r) expected += row30;
    EXPECT_EQ(matrixOf(), expected);
}

TEST_F(EncoderRunsTest, DispatchSkipsOrRunsTheJobsEncoder) {
    TitleSet(1, 1);
    struct Case {
        std::int16_t noReEncode;
        bool temporaryOriginal;
        VideoEncoder encoder;
        Lines log;
    };
    // Either No_ReEncode or TemporaryOriginal skips with one line. With no encoder nothing is
    // logged. Otherwise the encoder's start and end lines appear.
    const Case cases[] = {
        {1, false, VideoEncoder::HC, {"ReEncoding Skipped", " "}},
        {0, true, VideoEncoder::HC, {"ReEncoding Skipped", " "}},
        {0, false, VideoEncoder::None, {}},
        {0, false, VideoEncoder::HC, {"Starting HC Encoder", "Encoding Complete", " "}},
        {0, false, VideoEncoder::Quenc, {"Starting Quenc", "Encoding Complete", " "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // Cleared per case so LogTexts shows only that case's lines.
        view.logLines.clear();
        Options().No_ReEncode = c.noReEncode;
        velundra::Run().TemporaryOriginal = c.temporaryOriginal;
        JobEncoder = c.encoder;
        EnableVideoEncoding();
        EXPECT_EQ(LogTexts(), c.log);
    }
    EXPECT_TRUE(MainLogHas("Encoding skipped"));
    EXPECT_FALSE(std::filesystem::exists(dir / "encode_args.txt"));
}

}  // namespace
}  // namespace velundra

// The audio decisions and the batch lines they queue: delays and lengths in milliseconds,
// BeSweet's options, the delaycut, BeSweet and SoftEncode lines with SoftEncode's set-up, and
// the scan's model and names for VOB ids and cells, a resumed job's included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "job/recovery_log.h"
#include "model/model.h"
#include "pipeline/audio/audio_batches.h"
#include "pipeline/audio/audio_run.h"
#include "pipeline/audio/audio_scan.h"
#include "pipeline/audio/audio_test_support.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;
using testing::ReadFile;
using testing::WriteFile;

// Fixture helpers: LinesOf cuts one batch file out of the combined text AudioWorkFiles returns,
// Tool writes a path the way that text writes it, and PutAc3 copies the stereo 192 kbit/s AC3
// sample into a folder under a given name.
class AudioBatchesTest : public testing::AudioStageTest {
protected:
    // The lines of a file of FRAMESERVING, the test's folder written <DIR>.
    std::vector<std::string> LinesOf(std::string_view name) const {
        // Each file sits in the AudioWorkFiles text under a "== name ==" header line. The lines
        // after it are collected up to the next header or the end. A name with no header gives an
        // empty vector, which the SoftEncode checks rely on.
        std::vector<std::string> lines;
        const std::string text = AudioWorkFiles();
        const std::string head = "== " + std::string(name) + " ==\n";
        std::size_t at = text.find(head);
        if (at == std::string::npos) {
            return lines;
        }
        at += head.size();
        // The "== " check runs only at the start of a line, because at always moves from one line
        // start to the next.
        while (at < text.size() && text.compare(at, 3, "== ") != 0) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    // Expected lines are built here in the same "<DIR>" form. The path must lie under dir: the
    // length of the folder's own ToolPath form is cut off its front. For example, with dir at /t,
    // the path /t/AC3/delaycut.exe becomes "<DIR>" followed by the rest in ToolPath's form.
    std::string Tool(const fs::path& path) const {
        std::string text = platform::ToolPath(path.string());
        return "<DIR>" + text.substr(platform::ToolPath(dir.path().string()).size());
    }
    // std::filesystem::copy_file throws if the target already exists, so each name can be put only
    // once per folder.
    void PutAc3(const std::string& name, const fs::path& folder) const {
        fs::copy_file(testing::Ac3File(testing::Ac3::Stereo192), folder / name);
    }
};

// One row of EndOptionsInMilliseconds: the video standard, the two frame counts given to AppendMS
// and AlterMS, the delay text, the Audio_Correct_AC3_Delay setting and both expected results.
struct MsCase {
    const char* standard;
    std::int32_t cellFrames;
    std::int32_t audioFrames;
    const char* delay;
    std::int16_t correctDelay;
    const char* appendMs;  // with Audio_Pad 1
    std::int32_t alterMs;
};

// Read from the rows: a delay of -24 takes 24 off AlterMS (6000 to 5976) but leaves AppendMS at
// -7000, unless Audio_Correct_AC3_Delay is 1, which moves it to -6976. NTSC turns the same
// 100-frame gap into 5005 instead of 6000, and a 1000-frame gap is held to 32000.
TEST_F(AudioBatchesTest, EndOptionsInMilliseconds) {
    const MsCase cases[] = {
        {"PAL", 1100, 1000, "0", 0, " -end -7000", 6000},
        {"PAL", 1100, 1000, "-24", 0, " -end -7000", 5976},
        // The delay the start option takes off comes back at the end.
        {"PAL", 1100, 1000, "-24", 1, " -end -6976", 5976},
        {"NTSC", 1100, 1000, "0", 0, " -end -5839", 5005},
        // No video beyond the audio: the value stays in frames.
        {"PAL", 1000, 1010, "0", 0, " -end -18", -15},
        // BeSweet takes no more than 32000.
        {"PAL", 2000, 1000, "0", 0, " -end -70000", 32000},
    };
    Options().Audio_Pad = 1;
    for (const MsCase& c : cases) {
        VideoStandard = c.standard;
        Options().Audio_Correct_AC3_Delay = c.correctDelay;
        EXPECT_EQ(AppendMS(c.cellFrames, c.audioFrames, c.delay), c.appendMs) << c.cellFrames;
        EXPECT_EQ(AlterMS(c.cellFrames, c.audioFrames, c.delay), c.alterMs) << c.cellFrames;
    }
    Options().Audio_Pad = 0;
    EXPECT_EQ(AppendMS(1100, 1000, "0"), "");
}

// Going by the three calls: the first argument becomes -d, the second -e, and either is left out
// when it is 0. A rate of 25 adds "-r 25000 29970", 30 adds the reverse, and 50 adds no -r.
TEST_F(AudioBatchesTest, BeSweetProfiles) {
    EXPECT_EQ(GetBeSweetProfile(120, 0, 25),
              " -2ch ) -azid( -s dplii -d 2/0 -L 0db -f1 ) -ota( -r 25000 29970 -d 120 )");
    // MultiChannel swaps -2ch for -6chwav; the rest of the profile is unchanged.
    velundra::Run().MultiChannel = true;
    EXPECT_EQ(GetBeSweetProfile(0, 5976, 30),
              " -6chwav ) -azid( -s dplii -d 2/0 -L 0db -f1 ) -ota( -r 29970 25000 -e 5976 )");
    EXPECT_EQ(GetBeSweetProfile(0, 0, 50), " -6chwav ) -azid( -s dplii -d 2/0 -L 0db -f1 ) -ota( )");
}

// Only the minus inside the file name's DELAY[...] is dropped, whatever its case. A "[-1]" in a
// folder, "-80-" and a positive delay are left as they are.
TEST_F(AudioBatchesTest, OnlyTheSignOfTheFileNamesDelayIsDropped) {
    const std::pair<std::string, std::string> cases[] = {
        {"/w/DVD-OUT/D_VTS_01_0/DEMUXED/003DELAY[-24].WAV",
         "/w/DVD-OUT/D_VTS_01_0/DEMUXED/003DELAY[24].WAV"},
        {"/w/a-b/Converted.003_002delay[-5].WAV", "/w/a-b/Converted.003_002delay[5].WAV"},
        {"/w/x DELAY[-1]/003DELAY[0].WAV", "/w/x DELAY[-1]/003DELAY[0].WAV"},
        {"/w/003-80-DELAY[32].AC3", "/w/003-80-DELAY[32].AC3"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(WithoutDelaySign(path), expected);
    }
    // DelayText reads the bracket of the file name with its sign and skips the "[1]" of the
    // folder.
    EXPECT_EQ(DelayText("/w/x[1]/001-80-DELAY[-24].AC3"), "-24");
    // A file name without a delay bracket throws, even when a folder holds "[0]".
    EXPECT_THROW(DelayText("/w/[0]/001.AC3"), std::runtime_error);
}

// With Audio_CorrectCRC 0, only the streams with a delay that needs correcting get a delaycut
// line; -start carries the delay with its sign reversed. The 5 ms stream is renamed straight to
// its final name.
TEST_F(AudioBatchesTest, DelaycutLinesForWhatNeedsCorrecting) {
    MadeTitleSet(4, 1, "AC3");
    Options().Audio_CorrectCRC = 0;
    const struct {
        const char* name;
        const char* options;  // empty: no line, the file renamed
    } cases[] = {
        {"001-80-DELAY[-24].AC3", " -start 24 "},
        {"002-80-DELAY[32].AC3", " -start -32 "},
        {"003-80-DELAY[5].AC3", ""},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        PutAc3(c.name, Demuxed());
        // The first three characters of the stream's name are its VOB id, used for the target
        // "1-vvv.ac3".
        const std::string vvv = std::string(c.name).substr(0, 3);
        CorrectAC3Delay(vvv, (Demuxed() / ("1-" + vvv + ".ac3")).string(),
                        (Demuxed() / c.name).string(), 0);
        if (*c.options != '\0') {
            expected.push_back("\"" + Tool(install / "AC3" / "delaycut.exe") + "\"" + c.options +
                               "\"" + Tool(Demuxed() / c.name) + "\"");
        }
    }
    EXPECT_EQ(LinesOf(kDelayCorrectorBat), expected);
    // The two queued streams keep their delay names until delaycut runs. Only the one left alone
    // already has its final name.
    EXPECT_EQ(testing::FilesIn(Demuxed()),
              (Names{"001-80-DELAY[-24].AC3", "002-80-DELAY[32].AC3", "1-003.ac3"}));

    // CRC repair puts every stream through delaycut.
    Options().Audio_CorrectCRC = 1;
    // With CRC repair on, a stream with delay 0 also gets a line; it carries "-fixcrc silence" and
    // no -start.
    PutAc3("004-80-DELAY[0].AC3", Demuxed());
    CorrectAC3Delay("004", (Demuxed() / "1-004.ac3").string(),
                    (Demuxed() / "004-80-DELAY[0].AC3").string(), 0);
    EXPECT_EQ(LinesOf(kDelayCorrectorBat).back(),
              "\"" + Tool(install / "AC3" / "delaycut.exe") + "\" -fixcrc silence \"" +
                  Tool(Demuxed() / "004-80-DELAY[0].AC3") + "\"");
}

// With Audio_Bitrate 0, the set-up writes DataRate=224. Each job is a "Call" of Soft.bat with the
// WAV and the target AC3, and Soft.bat passes them on as %1 and %2.
TEST_F(AudioBatchesTest, SoftEncodeJobsAndItsSetUpWrittenOnce) {
    MadeTitleSet(3, 1, "LPCM");
    Options().Audio_Bitrate = 0;
    // The file is written with its signed name, but afterwards only the unsigned one is in the
    // folder, so SoftEncoder renames it before queueing.
    WriteFile(Demuxed() / "003DELAY[-24].WAV", "wav");
    SoftEncoder((Demuxed() / "003DELAY[-24].WAV").string(), (Demuxed() / "003.ac3").string(),
                false, false, false);
    // The WAV lost its sign, and the job names it so; the folder's "-" stays.
    EXPECT_EQ(testing::FilesIn(Demuxed()), Names{"003DELAY[24].WAV"});
    const std::string soft = "\"" + Tool(Frameserving() / "Soft.bat") + "\"";
    EXPECT_EQ(LinesOf(kSoftEncodeBat),
              std::vector<std::string>{"Call " + soft + " \"" +
                                       Tool(Demuxed() / "003DELAY[24].WAV") + "\" \"" +
                                       Tool(Demuxed() / "003.ac3") + "\""});
    const std::string ini = "\"" + Tool(Frameserving() / "SoftEncodeDVD.ini") + "\"";
    const std::vector<std::string> softLines = {
        "\"" + Tool(dir / "SoftEncode" / "Sftencdd.exe") + "\" -A -P " + ini +
        " -o %2 -L %1 -R %1 -N "};
    EXPECT_EQ(LinesOf(kSoftBat), softLines);
    EXPECT_EQ(LinesOf(kSoftEncodeIni)[1], "DataRate=224");

    // The next job and the closing set-up call leave the set-up as it is.
    velundra::Run().MultiChannel = true;
    // A second job, this time with MultiChannel set, followed by the closing call (empty paths,
    // first flag true). Neither rewrites Soft.bat or the ini; they only add the second Call line.
    SoftEncoder((Demuxed() / "002DELAY[0].WAV").string(), (Demuxed() / "002.ac3").string(),
                false, false, false);
    SoftEncoder("", "", true, false, true);
    EXPECT_EQ(LinesOf(kSoftBat), softLines);
    EXPECT_EQ(LinesOf(kSoftEncodeBat).size(), 2u);
    EXPECT_EQ(LinesOf(kSoftEncodeIni)[1], "DataRate=224");

    // The set-up from a 5.1 source, once the first is gone.
    DeleteAudioBatchFiles();
    velundra::Run().AudioBitrate = 448;
    SoftEncoder("", "", true, false, true);
    // Only the tail of the 5.1 line is checked: its channel options replace the stereo -L/-R ones.
    EXPECT_EQ(LinesOf(kSoftBat).at(0).substr(softLines[0].size() - 4),
              " -C%1 -l%1 -r%1 -e%1 -N ");
    const std::vector<std::string> iniLines = LinesOf(kSoftEncodeIni);
    // The 5.1 ini has 15 lines: DataRate follows AudioBitrate, and the LFE and the coding mode are
    // switched for six channels.
    ASSERT_EQ(iniLines.size(), 15u);
    EXPECT_EQ(iniLines[1], "DataRate=448");
    EXPECT_EQ(iniLines[3], "UseLFE=On");
    EXPECT_EQ(iniLines[4], "CodeMode=7");
    // The closing call writes the set-up alone and queues no job line.
    EXPECT_TRUE(LinesOf(kSoftEncodeBat).empty());
}

TEST_F(AudioBatchesTest, WithoutSoftEncodeNoSoftBatIsWrittenAndTheJobOnlyFailsInTheLog) {
    MadeTitleSet(1, 1, "LPCM");
    // An empty SoftEncode path leaves the job unqueued without throwing. The only trace is the
    // line in the main log.
    Options().Audio_SoftEncode_Path.clear();
    WriteFile(Demuxed() / "001DELAY[0].WAV", "wav");
    SoftEncoder((Demuxed() / "001DELAY[0].WAV").string(), (Demuxed() / "001.ac3").string(), false,
                false, false);
    EXPECT_FALSE(fs::exists(Frameserving() / "Soft.bat"));
    EXPECT_TRUE(MainLogHas("\tSoftEncode is not set: no Soft.bat is written"));
}

// With Conversion on, ConvertWav returns the WAV name: "Converted." kept, the delay sign dropped,
// and the extension WAV.
TEST_F(AudioBatchesTest, ConvertWavNamesTheWavItWrites) {
    MadeTitleSet(1, 1, "Mpeg2");
    Options().Conversion = 1;
    velundra::Run().ConvertAudio = true;
    const std::string wav = ConvertWav((Demuxed() / "001DELAY[-24].MP2").string(),
                                       (Demuxed() / "Converted.001DELAY[-24].MP2").string(), 30);
    EXPECT_EQ(wav, (Demuxed() / "Converted.001DELAY[24].WAV").string());
    // A rate without a stretch is only decoded.
    ConvertWav((Demuxed() / "001DELAY[0].MP2").string(),
               (Demuxed() / "Converted.001DELAY[0].MP2").string(), 50);
    // Rate 30 gives a BeSweet line that stretches ("-r 29970 25000") with the default profile;
    // rate 50 gives a bare decode ending in "-2ch )".
    const std::string besweet = "\"" + Tool(install / "AC3" / "BeSweet.exe") + "\" -core( -input \"";
    EXPECT_EQ(LinesOf(kBeSweetConversionBat),
              (std::vector<std::string>{
                  besweet + Tool(Demuxed() / "001DELAY[-24].MP2") + "\" -output \"" +
                      Tool(Demuxed() / "Converted.001DELAY[24].WAV") +
                      "\" -2ch ) -ota ( -r 29970 25000 ) -profile( ~~~~~ Default Profile ~~~~~ )",
                  besweet + Tool(Demuxed() / "001DELAY[0].MP2") + "\" -output \"" +
                      Tool(Demuxed() / "Converted.001DELAY[0].WAV") + "\" -2ch )"}));
}

// Streams 80 and 81 of VOB id 001 are numbered 1- and 2- in that order. The model takes the
// sample's 192 bitrate, the stream count and AudioSet, and Run's AudioCount becomes 2.
TEST_F(AudioBatchesTest, TwoAc3StreamsOfAVobIdAreNumberedAndRecordedOnce) {
    Options().Audio_Correct_AC3_Delay = 0;
    MadeTitleSet(1, 1, "AC3");
    PutAc3("001-80-DELAY[0].AC3", Demuxed());
    PutAc3("001-81-DELAY[0].AC3", Demuxed());
    PrepareAudio();
    EXPECT_EQ(testing::FilesIn(Demuxed()), (Names{"1-001.ac3", "2-001.ac3"}));
    VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(1);
    EXPECT_EQ(vob.Audio_Stream_Quantity, 2);
    EXPECT_EQ(vob.Audio().Count(), 2);
    EXPECT_EQ(vob.Audio().Item(1).Bitrate, 192);
    EXPECT_TRUE(vob.AudioSet);
    EXPECT_EQ(velundra::Run().AudioCount, 2);

    // A second scan adds no stream to the model.
    PrepareAudio();
    // The second scan finds only the renamed files, yet the counts stay at 2 rather than doubling.
    EXPECT_EQ(vob.Audio().Count(), 2);
    EXPECT_EQ(vob.Audio_Stream_Quantity, 2);
}

// ScanAudioArray with cell 2 takes only the streams whose names start with 001_002. The AC3 and
// WAV of cells 1 and 3 queue nothing.
TEST_F(AudioBatchesTest, ACellScanTakesOnlyItsCellsStreams) {
    MadeTitleSet(1, 3, "LPCM");
    CurrentTitleSet().Vob_Id().Item(1).CELL_ID().Item(2).Fps = 25;
    PutAc3("001_001-80-DELAY[-24].AC3", DemuxedCells());
    PutAc3("001_002-80-DELAY[-24].AC3", DemuxedCells());
    WriteFile(DemuxedCells() / "001_002DELAY[0].WAV", "wav");
    WriteFile(DemuxedCells() / "001_003DELAY[0].WAV", "wav");
    AudioCheck();
    ScanAudioArray(DemuxedCells().string(), "001", 2);
    EXPECT_EQ(LinesOf(kDelayCorrectorBat),
              std::vector<std::string>{"\"" + Tool(install / "AC3" / "delaycut.exe") +
                                       "\" -start 24 \"" +
                                       Tool(DemuxedCells() / "001_002-80-DELAY[-24].AC3") + "\""});
    // The cell's WAV, found by its seven characters 001_002.
    const std::vector<std::string> jobs = LinesOf(kSoftEncodeBat);
    ASSERT_EQ(jobs.size(), 1u);
    // The job names the cell's WAV and a target built from the same seven characters.
    EXPECT_NE(jobs[0].find("001_002DELAY[0].WAV\" \"" + Tool(DemuxedCells() / "001_002.ac3")),
              std::string::npos)
        << jobs[0];
    VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(1);
    // Queueing a WAV for SoftEncode sets both flags on the VOB id.
    EXPECT_TRUE(vob.WAV);
    EXPECT_TRUE(vob.Audio_Transcoded);
}

// With Audio_Correct_AC3_Delay 0, the delay-0 AC3 is renamed straight to 1-001.ac3 and the WAV
// waits for SoftEncode. prepared is the batch text the resumed scan must leave untouched.
TEST_F(AudioBatchesTest, AResumedJobQueuesNothingAndStillKnowsEveryStream) {
    Options().Audio_Correct_AC3_Delay = 0;
    MadeTitleSet(2, 1, "AC3");
    PutAc3("001-80-DELAY[0].AC3", Demuxed());
    WriteFile(Demuxed() / "002DELAY[0].WAV", "wav");
    PrepareAudio(2);
    ASSERT_EQ(testing::FilesIn(Demuxed()), (Names{"1-001.ac3", "002DELAY[0].WAV"}));
    const std::string prepared = AudioWorkFiles();

    // A fresh model with the recovery fields set to this title set's kStageProcessAssets, so
    // StageAlreadyDone reports the preparation as done.
    ReleaseModelAtProgramEnd();
    StartJobModel();
    MadeTitleSet(2, 1, "AC3");
    velundra::Run().Recover = true;
    velundra::Run().RecoveryVTS = CurrentTitleSetIndex;
    velundra::Run().RecoveryModule = kStageProcessAssets;
    ASSERT_TRUE(StageAlreadyDone(kStageProcessAssets));
    AudioCheck();
    ScanAudioArray(Demuxed().string(), "001", 0);
    ScanAudioArray(Demuxed().string(), "002", 0);
    // Nothing is queued a second time: the batch text is still the first job's.
    EXPECT_EQ(AudioWorkFiles(), prepared);
    // The AC3 stream already has its final name, its source is gone: it is still counted.
    for (int v = 1; v <= 2; ++v) {
        const VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(v);
        EXPECT_EQ(vob.Audio_Stream_Quantity, 1) << v;
        EXPECT_TRUE(vob.Audio_Present) << v;
    }
    EXPECT_EQ(CurrentTitleSet().Vob_Id().Item(1).Audio().Count(), 1);
}

// A title set with no audio type: the stale SoftEncode.bat and an AudioCount of 3 are left in
// place to show that EnableAudioProcess only logs and resets the count to 0.
TEST_F(AudioBatchesTest, ATitleSetWithoutAudioRunsNothing) {
    MadeTitleSet(1, 1, "");
    WriteFile(Frameserving() / "SoftEncode.bat", "not a batch line\r\n");
    velundra::Run().AudioCount = 3;
    EnableAudioProcess();
    EXPECT_TRUE(MainLogHas("No audio to process"));
    EXPECT_EQ(velundra::Run().AudioCount, 0);
}

// The whole run with the batch interpreter: the delayed AC3 goes through delaycut and the LPCM WAV
// through SoftEncode. Both end as real AC3 files over 1000 bytes, and neither is converted.
TEST_F(AudioBatchesTest, ATitleSetWithLpcmAndDelayedAc3KeepsBothWithoutConversion) {
    MadeTitleSet(2, 1, "AC3");
    PutAc3("001-80-DELAY[-24].AC3", Demuxed());
    fs::copy_file(testing::LpcmFile(), Demuxed() / "002DELAY[0].WAV");
    PrepareAudio(2);
    AudioWorkFiles();  // every batch file checked
    EnableAudioProcess();
    EXPECT_EQ(FinalAudio(Demuxed()), (Names{"1-001.ac3", "1-002.ac3"}));
    for (const char* name : {"1-001.ac3", "1-002.ac3"}) {
        EXPECT_GT(fs::file_size(Demuxed() / name), 1000u) << name;
    }
}

TEST_F(AudioBatchesTest, AToolThatFailsLeavesNoFinalAudioAndTheRunGoesOn) {
    testing::ScopedEnv fail("STANDIN_AUDIO_FAIL", "delaycut");
    MadeTitleSet(2, 1, "AC3");
    PutAc3("001-80-DELAY[-24].AC3", Demuxed());
    fs::copy_file(testing::LpcmFile(), Demuxed() / "002DELAY[0].WAV");
    PrepareAudio(2);
    AudioWorkFiles();  // every batch file checked
    EnableAudioProcess();
    // The failed AC3 leaves no final file, while the LPCM stream still ends as 1-002.ac3.
    EXPECT_EQ(FinalAudio(Demuxed()), Names{"1-002.ac3"});
    EXPECT_TRUE(MainLogHas("Batch line 1 of DelayCorrector.bat exit code 1"));
}

// Each pass rebuilds the folders and the model, so the pass with conversion starts with no files
// or batch lines left from the one without.
TEST_F(AudioBatchesTest, ACellsAc3EndsAsItsCellsStreamWithOrWithoutConversion) {
    for (const bool conversion : {false, true}) {
        SCOPED_TRACE(conversion ? "conversion" : "no conversion");
        fs::remove_all(TitleFolder);
        workdir::CreateTitleFolders(TitleFolder);
        ReleaseModelAtProgramEnd();
        StartJobModel();
        Options().Conversion = conversion ? 1 : 0;
        velundra::Run().ConvertAudio = conversion;
        // AudioChannels is cleared so that this pass's scan alone decides whether the SoftEncode
        // set-up is needed (the "YES" check on 349).
        velundra::Run().AudioChannels.clear();
        MadeTitleSet(1, 2, "AC3");
        CELL_ID_Properties& cell = CurrentTitleSet().Vob_Id().Item(1).CELL_ID().Item(2);
        cell.Fps = 25;
        // Cell 2's data end is set to the end time of the AC3 sample itself, so the video ends
        // where its audio does.
        cell.Data_End_Time = CheckAudioSource(testing::Ac3File(testing::Ac3::Stereo192).string(),
                                              false)
                                 .endTime;
        PutAc3("001_002-80-DELAY[-24].AC3", DemuxedCells());
        DeleteAudioBatchFiles();
        AudioCheck();
        ScanAudioArray(DemuxedCells().string(), "001", 2);
        if (velundra::Run().AudioChannels == "YES") {
            SoftEncoder("", "", true, false, true);
        }
        AudioWorkFiles();  // every batch file checked
        EnableAudioProcess();
        // With or without conversion, the cell's stream ends as 1-001_002.ac3 and is counted once
        // on its VOB id.
        EXPECT_EQ(FinalAudio(DemuxedCells()), Names{"1-001_002.ac3"});
        EXPECT_GT(fs::file_size(DemuxedCells() / "1-001_002.ac3"), 1000u);
        EXPECT_EQ(CurrentTitleSet().Vob_Id().Item(1).Audio_Stream_Quantity, 1);
    }
}

}  // namespace
}  // namespace velundra

// The pulldown update: the frame rate read from an encoded stream, the options revpulldown
// gets for each stream and for each title set's dummy title, what becomes of the encode
// when revpulldown fails, and the pass of one kept source stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/video/encode_finish_support.h"
#include "pipeline/video/pulldown_update.h"
#include "platform/process_runner.h"

namespace velundra {
namespace {

using testing::ScopedEnv;
using Words = std::vector<std::string>;
namespace fs = std::filesystem;

// EncodedVob and DummyRun build the title set input and the expected command lines. Tests remove
// rev_args.txt before a further UpdateMPV call, and RevRuns then lists only the later runs.
class PulldownUpdateTest : public testing::EncodeFinishTest {
protected:
    // VOB id 1 of the title set as an encoded "Video" VOB id whose encode is the media stream.
    std::string EncodedVob(VTS_Properties& titleSet, const std::string& media,
                           const std::string& pulldownType = "") {
        // Only VOB id 1 is set up. It is typed "Video" and marked CCE_Encoded, and its CCE_AVS is
        // a copy of the media at 001.mpv in the frame-serving folder; that path is returned for
        // the checks.
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(1);
        vob.Vob_Type = "Video";
        vob.CCE_Encoded = true;
        vob.CCE_AVS = CopyMedia(media, Frameserving() + "/001.mpv");
        vob.PulldownType = pulldownType;
        return vob.CCE_AVS;
    }
    std::string Tool(const std::string& path) const { return platform::ToolPath(path); }
    // The expected dummy-title run: the stock stream from the install folder, Dummy.M2V in the
    // title set's NEW_M2V folder as output, then the options, all joined by Tabbed as RevRuns
    // reports them.
    std::string DummyRun(const std::string& stock, const Words& options) const {
        Words words{Tool((install / stock).string()), Tool(NewM2v() + "/Dummy.M2V")};
        words.insert(words.end(), options.begin(), options.end());
        return Tabbed(words);
    }
};

// GetEncodedFrameRate returns true only for a 23.976 stream and logs the rate it finds. An empty
// path logs that the VOB was not re-encoded. A missing file, or a header outside the bytes it
// scans, logs nothing and returns false.
TEST_F(PulldownUpdateTest, FrameRateComesFromTheFirstSequenceHeader) {
    const std::string film = CopyMedia("dummy_ntsc.m2v", (dir / "film.m2v").string());
    SetRateCode(film, 1);
    const std::string late = (dir / "late.m2v").string();
    // 2044 filler bytes come before the same eight header bytes as in the next file, and this
    // header is not found.
    testing::WriteFile(late, std::string(2044, 'x') + std::string("\0\0\1\xB3\x2D\x02\x40\x21", 8));
    // The last start looked at: its rate code lies past the first 2049 bytes.
    const std::string last = (dir / "last.m2v").string();
    // One filler byte fewer moves the header one byte earlier, and the stream is read as film.
    testing::WriteFile(last, std::string(2043, 'x') + std::string("\0\0\1\xB3\x2D\x02\x40\x21", 8));
    struct Case {
        std::string path;
        bool film;
        std::string logged;
    };
    for (const Case& c : std::vector<Case>{
             {film, true, "\tFrameRate is 23.976"},
             {CopyMedia("dummy_pal.m2v", (dir / "pal.m2v").string()), false, "\tFrameRate is 25"},
             {CopyMedia("dummy_ntsc.m2v", (dir / "ntsc.m2v").string()), false, "\tFrameRate is 29.97"},
             {"", false, "\tVobid not re-encoded - file does not exist"},
             {late, false, ""},
             {last, true, "\tFrameRate is 23.976"},
             {(dir / "missing.mpv").string(), false, ""}}) {
        // Each case starts with no log file, so an empty expectation means the call wrote no line
        // at all.
        fs::remove(dir / "Velundra.LOG");
        EXPECT_EQ(GetEncodedFrameRate(c.path), c.film) << c.path;
        const std::vector<std::string> lines = MainLogLines();
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << c.path;
        } else {
            EXPECT_TRUE(MainLogHas(c.logged)) << c.path;
        }
    }
}

// The stream options by encoder: the film encoders keep 23.976 for revpulldown's 3:2 flags,
// the others have the stream played at the target rate without pulldown.
TEST_F(PulldownUpdateTest, FilmStreamsGetPulldownOnlyFromTheFilmEncoders) {
    // The NTSC target makes the dummy title use NTSC.mpv at 29.97.
    VideoStandard = "NTSC";
    struct Case {
        VideoEncoder encoder;
        std::string cceVersion;
        Words streamOptions;
    };
    for (const Case& c : std::vector<Case>{
             {VideoEncoder::CCE, "2.67", {"-3_2", "-drop_frame", "true", "-ignoresequenceendcode"}},
             {VideoEncoder::HC, "", {"-3_2", "-drop_frame", "true", "-ignoresequenceendcode"}},
             {VideoEncoder::CCE, "2.70", {"-nopulldown", "-drop_frame", "true", "-framerate", "29.97", "-ignoresequenceendcode"}},
             {VideoEncoder::Quenc, "", {"-nopulldown", "-drop_frame", "true", "-framerate", "29.97", "-ignoresequenceendcode"}}}) {
        // Each case gets a fresh job model and starts with no runs recorded.
        StartJobModel();
        fs::remove(dir / "rev_args.txt");
        JobEncoder = c.encoder;
        velundra::Run().CCEVersion = c.cceVersion;
        VTS_Properties& titleSet = TitleSet(1, 1, "16 : 9");
        const std::string x = EncodedVob(titleSet, "dummy_ntsc.m2v", " -3_2");
        // Rate code 1 makes the stream read as 23.976, the film case of the first test.
        SetRateCode(x, 1);

        // An empty source and target with 0 select the pass over each title set's encoded streams,
        // not the pass over one kept stream.
        UpdateMPV("", "", "", 0);

        Words stream{Tool(x), Tool(x + ".m2v")};
        stream.insert(stream.end(), c.streamOptions.begin(), c.streamOptions.end());
        // Two runs are expected, in order. The first takes the encoded stream to x.m2v with the
        // encoder's options. The second makes the dummy title, whose aspect_ratio 16:9 comes from
        // the "16 : 9" display mode.
        EXPECT_EQ(RevRuns(), (Words{Tabbed(stream),
                                    DummyRun("NTSC.mpv", {"-nopulldown", "-drop_frame", "true", "-framerate",
                                                          "29.97", "-aspect_ratio", "16:9",
                                                          "-ignoresequenceendcode"})}))
            << c.cceVersion;
        // After a run that succeeds, the encode is gone and only x.m2v remains. It reads back at
        // 30000/1001 in every case, whether the encoder is a film encoder or not.
        EXPECT_FALSE(fs::exists(x));
        EXPECT_EQ(ProbeOf(x + ".m2v").frameRate, "30000/1001");
        EXPECT_EQ(ProbeOf(NewM2v() + "/Dummy.M2V").aspect, "16:9");
        // The dummy title is also copied as Title_Dummy.M2V into both the title folder and the
        // work folder.
        EXPECT_TRUE(fs::exists(TitleFolder + "/Title_Dummy.M2V"));
        EXPECT_TRUE(fs::exists(work / "Title_Dummy.M2V"));
    }
}

TEST_F(PulldownUpdateTest, PalStreamsPassWithoutARunUnlessPanScanIsAdded) {
    JobEncoder = VideoEncoder::CCE;
    VTS_Properties& plain = TitleSet(1, 1, "4 : 3");
    const std::string x = EncodedVob(plain, "dummy_pal.m2v");

    UpdateMPV("", "", "", 0);

    EXPECT_TRUE(MainLogHas("File is PAL and P-S not needed"));
    EXPECT_FALSE(fs::exists(x));
    EXPECT_EQ(ProbeOf(x + ".m2v").frames, 25);
    EXPECT_EQ(RevRuns(), (Words{DummyRun("PAL.mpv", {"-nopulldown", "-drop_frame", "false", "-framerate", "25",
                                                     "-ps_remove", "-aspect_ratio", "4:3",
                                                     "-ignoresequenceendcode"})}));
    EXPECT_EQ(ProbeOf(NewM2v() + "/Dummy.M2V").aspect, "4:3");
    EXPECT_EQ(ProbeOf(NewM2v() + "/Dummy.M2V").frameRate, "25/1");

    StartJobModel();
    fs::remove(dir / "rev_args.txt");
    // The pan-scan display mode makes the same PAL stream run first, with -ps_add and no aspect
    // ratio option.
    const std::string y = EncodedVob(TitleSet(1, 1, "4 : 3 (Pan-scan)"), "dummy_pal.m2v");
    UpdateMPV("", "", "", 0);
    EXPECT_EQ(RevRuns().at(0), Tabbed({Tool(y), Tool(y + ".m2v"), "-nopulldown", "-drop_frame", "false",
                                       "-framerate", "25", "-ps_add", "-ignoresequenceendcode"}));
}

// revpulldown's failure once cost the asset its video: the encode was deleted all the same.
TEST_F(PulldownUpdateTest, AFailedUpdateKeepsTheEncode) {
    VideoStandard = "NTSC";
    JobEncoder = VideoEncoder::Quenc;
    // Two VOB ids are set up; VOB id 2 holds the still cell below.
    VTS_Properties& titleSet = TitleSet(2, 1, "16 : 9");
    const std::string x = EncodedVob(titleSet, "dummy_ntsc.m2v");
    // A cell whose planned encode never came: nothing is run and no empty stream is made.
    VOB_ID_Properties& stills = titleSet.Vob_Id().Item(2);
    stills.Vob_Type = "StillMenu";
    stills.CELL_ID().Item(1).VobType = "StillMenu";
    stills.CELL_ID().Item(1).CCE_AVS = Frameserving() + "/002_001.mpv";
    // For this scope, the run whose output ends in 001.mpv.m2v fails.
    ScopedEnv fail{"STANDIN_REVPULLDOWN_FAIL", "001.mpv.m2v"};

    UpdateMPV("", "", "", 0);

    // The encode keeps its 30 frames at x instead of being removed, and no partial .m2v is left
    // behind.
    EXPECT_EQ(ProbeOf(x).frames, 30);
    EXPECT_FALSE(fs::exists(x + ".m2v"));
    EXPECT_TRUE(MainLogHas("\tREVPULLDOWN failed - encoded stream kept without its flags: " + x));
    // The still cell's stream was never made, so it is logged and skipped without a run.
    EXPECT_TRUE(MainLogHas("\tEncoded stream missing - nothing to update: " + Frameserving() + "/002_001.mpv"));
    EXPECT_FALSE(fs::exists(Frameserving() + "/002_001.mpv.m2v"));
    EXPECT_EQ(RevRuns().size(), 2u);  // the failed stream and the dummy title
    // The dummy title is still made even though the stream's run failed.
    EXPECT_TRUE(fs::exists(NewM2v() + "/Dummy.M2V"));
}

TEST_F(PulldownUpdateTest, WhatIsLeftAloneAndWhatStillGetsItsDummyTitle) {
    JobEncoder = VideoEncoder::CCE;
    // With No_ReEncode on, the encode at x is left as it is and gets no run.
    Options().No_ReEncode = 1;
    const std::string x = EncodedVob(TitleSet(1, 1, "4 : 3"), "dummy_pal.m2v");
    // UseTitleFolder switches the folder where the next title set is built. The checks below look
    // for those title sets' dummy titles under D_VTS_02_0 and D_VTS_03_0.
    UseTitleFolder("VTS_02_0.VOB");
    VTS_Properties& given = TitleSet(1, 1, "4 : 3");
    // An aborted title set gets no dummy title.
    given.Abort = true;
    UseTitleFolder("VTS_03_0.VOB");
    MadeTitleSet(1, 1, "").OutputDir = TitleFolder;  // no video item

    UpdateMPV("", "", "", 0);

    EXPECT_TRUE(fs::exists(x));
    // The single run is the first title set's dummy title. Neither the aborted set nor the set
    // without a video item gets one.
    EXPECT_EQ(RevRuns().size(), 1u);
    EXPECT_TRUE(fs::exists(work / "D_VTS_01_0" / "NEW_M2V" / "Dummy.M2V"));
    EXPECT_FALSE(fs::exists(work / "D_VTS_02_0" / "NEW_M2V" / "Dummy.M2V"));
    EXPECT_FALSE(fs::exists(work / "D_VTS_03_0" / "NEW_M2V" / "Dummy.M2V"));
}

// A kept source with a pan-scan 16:9 display mode takes two passes. The first goes into target +
// "temp.m2v" with -ps_remove and -novif, and the second goes from that file to the target with
// -ps_add. Here the aspect ratio comes first, and the options follow in a different order from the
// encoded-stream pass.
TEST_F(PulldownUpdateTest, OneKeptStreamPassesThroughRevPulldown) {
    VTS_Properties& titleSet = TitleSet(1, 1, "16 : 9 (Pan-scan)");
    const std::string source = CopyMedia("dummy_pal.m2v", Folder(workdir::TitleSub::Demuxed) + "/001.M2V");
    const std::string target = NewM2v() + "/001.m2v";

    UpdateMPV(source, target, "001.m2v", 1);

    const Words common{"-nopulldown", "-ignoresequenceendcode", "-drop_frame", "false", "-framerate", "25"};
    Words first{Tool(source), Tool(target + "temp.m2v"), "-aspect_ratio", "16:9"};
    first.insert(first.end(), common.begin(), common.end());
    first.insert(first.end(), {"-ps_remove", "-novif"});
    Words second{Tool(target + "temp.m2v"), Tool(target), "-aspect_ratio", "16:9"};
    second.insert(second.end(), common.begin(), common.end());
    second.push_back("-ps_add");
    EXPECT_EQ(RevRuns(), (Words{Tabbed(first), Tabbed(second)}));
    // The temporary stream and its .vif are deleted after the second pass.
    EXPECT_FALSE(fs::exists(target + "temp.m2v"));
    EXPECT_FALSE(fs::exists(target + "temp.m2v.vif"));
    EXPECT_EQ(ProbeOf(target).aspect, "16:9");
    // The last log text names the file being processed.
    EXPECT_NE(LogTexts().back().find("*Processing 001.m2v with RevPulldown"), std::string::npos);

    // Without pan-scan, a single pass with -ps_remove writes straight to the target.
    titleSet.Video().Item(1).Display_Mode = "4 : 3";
    fs::remove(dir / "rev_args.txt");
    // Removing the target makes the checks that follow rest on this call's output alone.
    fs::remove(target);
    UpdateMPV(source, target, "001.m2v", 1);
    Words one{Tool(source), Tool(target), "-aspect_ratio", "4:3"};
    one.insert(one.end(), common.begin(), common.end());
    one.push_back("-ps_remove");
    EXPECT_EQ(RevRuns(), (Words{Tabbed(one)}));
    EXPECT_EQ(ProbeOf(target).aspect, "4:3");

    // A failed pass leaves the kept stream as it came rather than no stream at all.
    fs::remove(target);
    // The run that writes 001.m2v now fails.
    ScopedEnv fail{"STANDIN_REVPULLDOWN_FAIL", "001.m2v"};
    UpdateMPV(source, target, "001.m2v", 1);
    // The target then holds the source's 25 frames, copied without new flags.
    EXPECT_EQ(ProbeOf(target).frames, 25);
    EXPECT_TRUE(MainLogHas("\tREVPULLDOWN failed - source copied without new flags: " + source));
}

}  // namespace
}  // namespace velundra

// The AC3 header reader against what ffprobe reads of the same files, on the streams the
// build makes with ffmpeg and on copies with a damaged first frame.
#include "formats/ac3_header.h"

#include <gtest/gtest.h>

#include <fstream>

#include "pipeline/pipeline_fixture.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

class Ac3HeaderTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        VideoStandard = "PAL";
    }
};

// ffprobe's channel layouts as the script names them.
struct Layout {
    std::string channels;
    bool lfe;
};
Layout FromProbe(const std::string& layout) {
    if (layout == "5.1(side)" || layout == "5.1") {
        return {"3 : 2", true};
    }
    if (layout == "stereo") {
        return {"2 : 0", false};
    }
    return {"unknown layout " + layout, false};
}

TEST_F(Ac3HeaderTest, TheHeaderGivesWhatFfprobeReadsOfTheSameFile) {
    const KeyValues probe = Ac3Probe();
    for (Ac3 kind : {Ac3::Surround448, Ac3::Stereo192}) {
        const std::string name = Ac3ProbeName(kind);
        SCOPED_TRACE(name);
        const AudioSourceCheck check = CheckAudioSource(Ac3File(kind).string(), false);
        EXPECT_EQ(check.sampleRate, probe.Get(name + ".sample_rate") == "48000" ? "48" : "?");
        EXPECT_EQ(std::int64_t{check.bitRate} * 1000, probe.Number(name + ".bit_rate"));
        const Layout layout = FromProbe(probe.Get(name + ".channel_layout"));
        EXPECT_EQ(check.channels, layout.channels);
        EXPECT_EQ(check.lfe, layout.lfe);
        EXPECT_FALSE(IsCorruptAc3(check));
    }
}

// The end time counts the file's sync frames (its length over the frame length) in video
// frames of VideoStandard; ffprobe's packet count is the same number of frames.
TEST_F(Ac3HeaderTest, TheEndTimeCountsTheFramesInVideoFrames) {
    struct Case {
        Ac3 kind;
        std::string standard;
        bool fullLength;
        std::string time;
    };
    // 938 frames: 750.4 PAL and 899.58 NTSC video frames; 94 frames: 75.2 and 90.15.
    const std::vector<Case> cases = {
        {Ac3::Surround448, "PAL", true, "00:00:30;00"},
        {Ac3::Surround448, "PAL", false, "00:00:29;24"},
        {Ac3::Surround448, "NTSC", true, "00:00:30:00"},
        {Ac3::Surround448, "NTSC", false, "00:00:29:29"},
        {Ac3::Stereo192, "PAL", false, "00:00:02;24"},
        {Ac3::Stereo192, "NTSC", false, "00:00:02:29"},
    };
    const KeyValues probe = Ac3Probe();
    ASSERT_EQ(probe.Number("surround_448.frames"), 938);
    ASSERT_EQ(probe.Number("stereo_192.frames"), 94);
    for (const Case& c : cases) {
        SCOPED_TRACE(Ac3ProbeName(c.kind) + " " + c.standard + (c.fullLength ? " full" : ""));
        VideoStandard = c.standard;
        EXPECT_EQ(CheckAudioSource(Ac3File(c.kind).string(), c.fullLength).endTime, c.time);
    }
}

TEST_F(Ac3HeaderTest, ADamagedFirstFrameReadsAsACorruptStream) {
    const AudioSourceCheck reserved = CheckAudioSource(Ac3File(Ac3::ReservedRate).string(), false);
    EXPECT_EQ(reserved.sampleRate, "reserved");
    EXPECT_EQ(reserved.bitRate, 192);  // the frame-size code is intact
    EXPECT_EQ(reserved.channels, "2 : 0");
    EXPECT_EQ(reserved.endTime, "1");  // no frame length without a sample rate
    EXPECT_TRUE(IsCorruptAc3(reserved));

    const AudioSourceCheck zero = CheckAudioSource(Ac3File(Ac3::ZeroFrameSize).string(), false);
    EXPECT_EQ(zero.sampleRate, "48");
    EXPECT_EQ(zero.bitRate, 0);
    EXPECT_EQ(zero.channels, "3 : 2");
    EXPECT_TRUE(zero.lfe);
    EXPECT_EQ(zero.endTime, "1");
    EXPECT_TRUE(IsCorruptAc3(zero));
}

TEST_F(Ac3HeaderTest, AMissingOrCutOffFileIsACorruptStreamNotAnEnd) {
    const std::string whole = ReadFile(Ac3File(Ac3::Stereo192));
    for (std::size_t length : {0, 1, 5, 8}) {
        SCOPED_TRACE(length);
        const auto file = dir / ("cut" + std::to_string(length) + ".ac3");
        std::ofstream(file, std::ios::binary) << whole.substr(0, length);
        const AudioSourceCheck check = CheckAudioSource(file.string(), false);
        EXPECT_EQ(check.sampleRate, "reserved");
        EXPECT_EQ(check.bitRate, 0);
        EXPECT_EQ(check.channels, "");
        EXPECT_EQ(check.endTime, "1");
        EXPECT_TRUE(IsCorruptAc3(check));
    }
    const AudioSourceCheck missing = CheckAudioSource((dir / "none.ac3").string(), false);
    EXPECT_TRUE(IsCorruptAc3(missing));
    EXPECT_EQ(missing.endTime, "1");
    EXPECT_TRUE(view.errors.empty());
    EXPECT_NE(MainLogText().find("too short for an AC3 header : "), std::string::npos);

    // Nine bytes hold every field read: a header without a whole frame behind it.
    const auto header = dir / "header.ac3";
    std::ofstream(header, std::ios::binary) << whole.substr(0, 9);
    const AudioSourceCheck check = CheckAudioSource(header.string(), true);
    EXPECT_EQ(check.bitRate, 192);
    EXPECT_EQ(check.endTime, "00:00:00;00");
}

TEST_F(Ac3HeaderTest, FrameLengthsFollowTheFrameSizeTable) {
    struct Case {
        std::string fscod, frmsizecod;
        std::int32_t bytes;
    };
    const std::vector<Case> cases = {
        {"00", "011110", 1792},                          // 48 kHz, 448 kbit/s
        {"00", "010100", 768},                           // 48 kHz, 192 kbit/s
        {"01", "000000", 138},                           // 44.1 kHz pads odd codes by one word
        {"01", "000001", 140},  {"10", "100101", 3840},  // 32 kHz, 640 kbit/s, the last code
        {"11", "011110", 0},                             // reserved rate
        {"00", "100110", 0},                             // code 38
        {"00", "111111", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fscod + " " + c.frmsizecod);
        EXPECT_EQ(GetFrameLength(c.fscod, c.frmsizecod), c.bytes);
    }
}

TEST_F(Ac3HeaderTest, TheLfeBitFollowsTheFieldsTheChannelModeBrings) {
    struct Case {
        std::string acmod;
        std::size_t lfeAt;  // from 1, in the bits of bytes 5 to 8
        std::string channels;
    };
    const std::vector<Case> cases = {
        {"000", 12, "1 : 1"}, {"001", 12, "1 : 0"}, {"010", 14, "2 : 0"}, {"011", 14, "3 : 0"},
        {"100", 14, "2 : 1"}, {"101", 16, "3 : 1"}, {"110", 14, "2 : 2"}, {"111", 16, "3 : 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acmod);
        // bsid 8, bsmod 0, the mode, then ones except at the LFE bit, and the other way round.
        std::string on(32, '0');
        std::string off(32, '1');
        on.replace(0, 11, "01000000" + c.acmod);
        off.replace(0, 11, "01000000" + c.acmod);
        on[c.lfeAt - 1] = '1';
        off[c.lfeAt - 1] = '0';
        const ChannelLayout withLfe = GetCHLFE(on);
        EXPECT_EQ(withLfe.channels, c.channels);
        EXPECT_TRUE(withLfe.lfe);
        EXPECT_FALSE(GetCHLFE(off).lfe);
    }
}

TEST_F(Ac3HeaderTest, AudioFramesBecomeVideoFramesOfTheStandard) {
    VideoStandard = "PAL";
    EXPECT_EQ(NewAudio2time(1250, false), "00:00:39;24");  // 1000 video frames, the last one
    EXPECT_EQ(NewAudio2time(1250, true), "00:00:40;00");
    VideoStandard = "NTSC";
    EXPECT_EQ(NewAudio2time(1043, true), "00:00:33:10");  // 1000.28 video frames
    // An NTSC time is worked out as if nothing were converted; the option is back after.
    Options().Conversion = 1;
    EXPECT_EQ(NewAudio2time(1043, true), "00:00:33:10");
    EXPECT_EQ(Options().Conversion, 1);
}

}  // namespace
}  // namespace velundra::testing

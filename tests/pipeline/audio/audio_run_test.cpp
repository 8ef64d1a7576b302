// The audio stage of a title set from its demuxed streams to its final AC3 files: the scan's
// batch files against golden files, then the run through the batch interpreter with the
// stand-ins of BeSweet, delaycut and SoftEncode, whose AC3 ffprobe reads; the same after a
// job interrupted between two batch files and resumed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "job/recovery_log.h"
#include "model/model.h"
#include "pipeline/audio/audio_batches.h"
#include "pipeline/audio/audio_run.h"
#include "pipeline/audio/audio_scan.h"
#include "pipeline/audio/audio_test_support.h"
#include "support/stream_probe.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

enum class Media { Stereo, Surround, Lpcm, Mpeg };

struct AudioCase {
    const char* label;      // also the golden file's name
    const char* audioType;  // of the title set's first menu audio stream
    const char* demuxName;  // the stream in DEMUXED
    Media media;
    bool conversion;        // to the other standard with the audio stretched
    const char* standard;   // of the source disc
    bool besweet;           // BeSweet encodes the AC3, not SoftEncode
    double seconds;         // the final AC3's length
    int channels;
};

void PrintTo(const AudioCase& c, std::ostream* os) {
    *os << c.label;
}

constexpr double kStretch = 25.0 / 29.97;
// The stereo AC3 of the media: 94 frames of 32 ms.
constexpr double kStereoSeconds = 94 * 0.032;

const AudioCase kCases[] = {
    // delaycut drops the 24 ms the audio starts early.
    {"ac3_plain", "AC3", "001-80-DELAY[-24].AC3", Media::Stereo, false, "PAL", false,
     kStereoSeconds - 0.024, 2},
    // BeSweet cuts them and stretches the rest; SoftEncode encodes its WAV.
    {"ac3_conversion", "AC3", "001-80-DELAY[-24].AC3", Media::Stereo, true, "PAL", false,
     (kStereoSeconds - 0.024) * kStretch, 2},
    {"ac3_conversion_besweet", "AC3", "001-80-DELAY[-24].AC3", Media::Stereo, true, "PAL", true,
     (kStereoSeconds - 0.024) * kStretch, 2},
    {"ac3_ntsc_conversion", "AC3", "001-80-DELAY[-24].AC3", Media::Stereo, true, "NTSC", false,
     (kStereoSeconds - 0.024) / kStretch, 2},
    // 5.1 stays 5.1 through the WAV and SoftEncode's set-up from the source.
    {"ac3_surround_conversion", "AC3", "001-80-DELAY[0].AC3", Media::Surround, true, "PAL", false,
     938 * 0.032 * kStretch, 6},
    {"lpcm_plain", "LPCM", "001DELAY[-24].WAV", Media::Lpcm, false, "PAL", false, 3.0, 2},
    {"lpcm_plain_besweet", "LPCM", "001DELAY[-24].WAV", Media::Lpcm, false, "PAL", true, 3.0, 2},
    {"lpcm_conversion", "LPCM", "001DELAY[-24].WAV", Media::Lpcm, true, "PAL", false,
     3.0 * kStretch, 2},
    {"lpcm_conversion_besweet", "LPCM", "001DELAY[-24].WAV", Media::Lpcm, true, "PAL", true,
     3.0 * kStretch, 2},
    {"lpcm_ntsc_conversion", "LPCM", "001DELAY[0].WAV", Media::Lpcm, true, "NTSC", false,
     3.0 / kStretch, 2},
    // MPEG-1 audio is decoded by BeSweet first, with or without a conversion.
    {"mpeg1_plain", "Mpeg1", "001DELAY[-24].MP2", Media::Mpeg, false, "PAL", false, 3.0, 2},
    {"mpeg1_conversion", "Mpeg1", "001DELAY[-24].MP2", Media::Mpeg, true, "PAL", false,
     3.0 * kStretch, 2},
    // MPEG-2 audio under conversion: SoftEncode reads the WAV BeSweet wrote.
    {"mpeg2_conversion", "Mpeg2", "001DELAY[-24].MP2", Media::Mpeg, true, "PAL", false,
     3.0 * kStretch, 2},
};

class AudioRunTest : public testing::AudioStageTest,
                     public ::testing::WithParamInterface<AudioCase> {
protected:
    static fs::path MediaOf(Media media) {
        switch (media) {
            case Media::Stereo:
                return testing::Ac3File(testing::Ac3::Stereo192);
            case Media::Surround:
                return testing::Ac3File(testing::Ac3::Surround448);
            case Media::Lpcm:
                return testing::LpcmFile();
            case Media::Mpeg:
                return testing::MpegAudioFile();
        }
        return {};
    }

    // The job's title set as the reader and the analysis leave it; the video ends with the
    // AC3 source's audio.
    void MakeTitleSet() {
        const AudioCase& c = GetParam();
        VideoStandard = c.standard;
        const fs::path media = MediaOf(c.media);
        const std::string end = c.media == Media::Stereo || c.media == Media::Surround
                                    ? CheckAudioSource(media.string(), false).endTime
                                    : "00:00:02:24";
        VTS_Properties& titleSet = AudioTitleSet(c.audioType, end);
        if (VideoStandard == "NTSC") {
            titleSet.Vob_Id().Item(1).Fps = 29.97;
        }
    }

    void StartJob() {
        const AudioCase& c = GetParam();
        Options().Conversion = c.conversion ? 1 : 0;
        velundra::Run().ConvertAudio = c.conversion;
        Options().Audio_Besweet = c.besweet ? 1 : 0;
        MakeTitleSet();
        fs::copy_file(MediaOf(c.media), Demuxed() / c.demuxName);
    }

    // A restarted job: a new model, the options kept; with stageDone the recovery gate
    // reports the preparation stage of this title set as done.
    void RestartJob(bool stageDone) {
        ReleaseModelAtProgramEnd();
        StartJobModel();
        velundra::Run().AudioChannels.clear();
        velundra::Run().MultiChannel = false;
        velundra::Run().AudioBitrate = 0;
        MakeTitleSet();
        velundra::Run().Recover = stageDone;
        velundra::Run().RecoveryVTS = CurrentTitleSetIndex;
        velundra::Run().RecoveryModule = kStageProcessAssets;
    }

    // The run stopped after the first of its batch files: that one ran and its outputs
    // were renamed; the others are kept back meanwhile.
    void RunFirstBatchOnly() {
        const bool conversionOrder =
            std::string(GetParam().audioType) == "Mpeg1" || GetParam().conversion;
        const std::vector<std::string_view> order =
            conversionOrder ? std::vector<std::string_view>{kBeSweetConversionBat,
                                                            kBeSweetEncoderBat, kSoftEncodeBat}
                            : std::vector<std::string_view>{kDelayCorrectorBat, kSoftEncodeBat,
                                                            kBeSweetEncoderBat};
        const fs::path held = dir / "held";
        fs::create_directories(held);
        bool first = true;
        std::vector<std::string> kept;
        for (std::string_view name : order) {
            const fs::path file = Frameserving() / name;
            if (!fs::exists(file)) {
                continue;
            }
            if (!first) {
                fs::rename(file, held / name);
                kept.emplace_back(name);
            }
            first = false;
        }
        EnableAudioProcess();
        for (const std::string& name : kept) {
            fs::rename(held / name, Frameserving() / name);
        }
    }

    // A job stopped after the first of its batch files and restarted, the preparation done
    // again as the recovery gate says: its audio is what an uninterrupted job leaves.
    void StopAfterTheFirstBatchFileAndResume(bool stageDone) {
        StartJob();
        PrepareAudio();
        const std::string prepared = AudioWorkFiles();
        RunFirstBatchOnly();
        RestartJob(stageDone);
        PrepareAudio();
        EXPECT_EQ(AudioWorkFiles(), prepared);
        EnableAudioProcess();
        ExpectFinalAudio();
    }

    void ExpectFinalAudio() {
        const AudioCase& c = GetParam();
        EXPECT_EQ(FinalAudio(Demuxed()), Names{"1-001.ac3"});
        const testing::Probe probe = testing::ProbeStream(Demuxed() / "1-001.ac3", dir.path());
        EXPECT_EQ(probe.codec, "ac3");
        EXPECT_EQ(probe.channels, c.channels);
        EXPECT_EQ(probe.sampleRate, 48000);
        // Whole AC3 frames of 32 ms: two frames either way for the tools' rounding.
        EXPECT_NEAR(probe.frames * 0.032, c.seconds, 0.065) << probe.frames << " frames";
        VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(1);
        EXPECT_EQ(vob.Audio_Stream_Quantity, 1);
        EXPECT_TRUE(vob.Audio_Present);
    }
};

TEST_P(AudioRunTest, ScanWritesTheGoldenBatchFilesAndTheRunLeavesTheFinalAc3) {
    StartJob();
    PrepareAudio();
    EXPECT_EQ(AudioWorkFiles(), testing::ReadFile(testing::AudioGolden(GetParam().label)));
    EnableAudioProcess();
    ExpectFinalAudio();
    EXPECT_EQ(velundra::Run().AudioCount, 0);
}

TEST_P(AudioRunTest, AJobStoppedBetweenTwoBatchFilesEndsWithTheSameAudioWhenResumed) {
    // The preparation stage was recorded as done: nothing is queued again, and the batch
    // files left behind run again.
    StopAfterTheFirstBatchFileAndResume(true);
}

TEST_P(AudioRunTest, AJobResumedBeforeItsPreparationWasRecordedPreparesTheSameBatchFiles) {
    // Every batch file of the stopped job goes first: no job is queued twice.
    StopAfterTheFirstBatchFileAndResume(false);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AudioCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
}  // namespace velundra

// A PAL menu disc demuxed by the PgcDemux stand-in and analysed with the stream tester's
// stand-in, its assets prepared for the job's encoder (NewDVD2AVIProc with the job's own
// stages: indexer, frame-server scripts, control lists, audio), then encoded by the encoder
// stand-ins: every planned asset gets its output under the name the plan expects, with the
// frames of its source; a VOB id mixing moving video and stills is encoded cell by cell;
// and the user's options leave the job unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/encoder_choice.h"
#include "job/job_reset.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/analysis/scene_times.h"
#include "pipeline/analysis/vob_analysis.h"
#include "pipeline/audio/audio_run.h"
#include "pipeline/demux/demux_pgcdemux.h"
#include "pipeline/demux/demux_test_support.h"
#include "pipeline/video/asset_preparation.h"
#include "pipeline/video/encoded_video.h"
#include "pipeline/video/encoder_dispatch.h"
#include "pipeline/video/encoding_confirmation.h"
#include "pipeline/video/pulldown_update.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "scenarist/create_scp.h"
#include "support/model_builder.h"
#include "support/script_checker.h"
#include "support/stream_probe.h"

namespace velundra {
namespace {

using testing::KeyValues;
using testing::ProbeStream;
using testing::TestDisc;
using testing::WriteFile;

enum class Saved { CCE, CCE27, CCEBasic, Procoder, Quenc, Rejig, HC };

struct Combination {
    const char* name;
    Saved saved;
    bool automationRejig;  // the automation start asked for Rejig
    bool rejigInstalled;
    Saved previousJob;
    VideoEncoder runs;
};

void PrintTo(const Combination& c, std::ostream* out) { *out << c.name; }

class EncoderRunsDiscTest : public testing::DemuxTest,
                            public ::testing::WithParamInterface<Combination> {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        UseLauncher();
        MountAsD(disc);
        InstallPgcDemux();
        InstallIndexers();
        InstallStreamTester();
        for (const char* name : {"EclCCE.exe", "QuantDump.exe"}) {
            std::filesystem::create_symlink(testing::Standin(name), install / name);
        }
        if (GetParam().rejigInstalled) {
            std::filesystem::create_symlink(testing::Standin("Rejig.exe"), install / "Rejig.exe");
        }
        velundra::Run().Pgcdemux = true;
    }
    void TearDown() override {
        JobEncoder = VideoEncoder::None;
        RejigFellBack = false;
        RejigFlag = false;
        DemuxTest::TearDown();
    }

    // The options of a user whose saved encoder is this one; every path is filled in.
    static void Save(Saved saved) {
        Settings_Properties& o = Options();
        o.CCEPath = testing::Standin("CCE.exe");
        o.ProcoderPath = testing::Standin("ProCoder.exe");
        o.QuencPath = testing::Standin("QuEnc.exe");
        o.RejigPath = testing::Standin("Rejig.exe");
        o.HCPath = testing::Standin("HCenc.exe");
        const bool cce = saved == Saved::CCE || saved == Saved::CCE27 || saved == Saved::CCEBasic;
        o.UseCCE = cce;
        o.UseProcoder = saved == Saved::Procoder;
        o.UseQuenc = saved == Saved::Quenc;
        o.UseRejig = saved == Saved::Rejig;
        o.UseHC = saved == Saved::HC;
        o.CCE_Average_Bitrate = 6000;
        o.Rejig_Quality = 2;
        o.Default_Encode = 0;  // every moving asset is re-encoded
        o.EncodeStills = 1;
        o.Intra = 9;
        o.m = 3;
        o.N = 4;
        Temp_Settings_Properties& run = velundra::Run();
        run.CCEVersion = saved == Saved::CCE27 ? "2.70" : "2.67";
        run.CCEBasic = saved == Saved::CCEBasic;
        run.CCEPath = testing::Standin("CCE.exe");
    }

    // The demux by VOB id of one title set, the VOB analysis that indexes and types its VOB
    // ids (the stream tester's list), then the demux by cell when a VOB id is not "Video".
    void Demux(long position) {
        CurrentTitleSetIndex = static_cast<std::int16_t>(position);
        const std::string vobName = MenuVobName(position);
        UseTitleFolder(vobName);
        VTS_Properties& titleSet = DiscVTS().Item(position);
        titleSet.OutputDir = TitleFolder;
        const std::string source = (disc.VideoTs() / vobName).string();
        workdir::RecreateEmptyFolder(Demuxed().string());
        ASSERT_FALSE(EnablePGCDemuxing(source, vobName, false));
        VobAnalysis(UnbuiltSubpictureStages());
        bool cells = false;
        for (const VOB_ID_Properties& vob : titleSet.Vob_Id()) {
            cells = cells || vob.Vob_Type != "Video";
        }
        if (cells) {
            workdir::RecreateEmptyFolder(DemuxedCells().string());
            ASSERT_FALSE(EnablePGCDemuxing(source, vobName, true));
        }
    }
    static std::string Key(long position, std::int64_t v) {
        return (position == 1 ? std::string("vmg") : "vts[" + std::to_string(position - 1) + "]") +
               ".menu.vobid[" + std::to_string(v) + "]";
    }

    // The job's own stages; a kept stream would need the pulldown pass, which no asset here
    // takes (every moving asset is re-encoded).
    static AssetStages Stages() {
        AssetStages stages = JobAssetStages();
        stages.updateMpv = [](const std::string&, const std::string&, const std::string&,
                              std::int16_t) { ADD_FAILURE() << "nothing is kept"; };
        return stages;
    }
    long Frames(long position, std::int64_t v, std::int64_t c) const {
        return manifest.Number(Key(position, v) +
                               (c > 0 ? ".cell[" + std::to_string(c) + "].frames" : ".frames"));
    }

    // The output the plan of each asset names, with the frames of its source; the type the
    // analysis gave each VOB id is the one it was made as, and the frames the frame server
    // counted through each asset's script are its source's.
    void Expect(long position) {
        for (std::int64_t v = 1; v <= DiscVTS().Item(position).Vob_Id().Count(); ++v) {
            SCOPED_TRACE(Key(position, v));
            VOB_ID_Properties& vob = DiscVTS().Item(position).Vob_Id().Item(v);
            EXPECT_EQ(vob.Vob_Type, MadeType(position, v));
            if (vob.Vob_Type == "Video") {
                Planned(vob.CCE_Encoded, vob.CCE_AVS, vob.Rejig_Encoded,
                        vob.Rejig_File_Path + ".mpv", vob.Frames, Frames(position, v, 0));
                continue;
            }
            for (std::int64_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
                CELL_ID_Properties& cell = vob.CELL_ID().Item(c);
                Planned(cell.CCE_Encoded, cell.CCE_AVS, cell.Rejig_Encoded,
                        StripExtension(cell.Rejig_File_Path) + ".mpv", cell.Frames,
                        Frames(position, v, c));
            }
        }
    }
    std::string MadeType(long position, std::int64_t v) const {
        return testing::MadeVobType(manifest, Key(position, v));
    }
    void Planned(bool cce, const std::string& cceOutput, bool rejig, const std::string& rejigOutput,
                 std::int32_t counted, long frames) {
        EXPECT_NE(cce, rejig);
        EXPECT_EQ(rejig, RejigFlag);
        EXPECT_EQ(counted, frames);
        expected.push_back({rejig ? rejigOutput : cceOutput, frames});
    }

    // The disc read, then each title set demuxed, analysed and its assets prepared (scripts
    // and control lists by the job's own stages), in the run driver's order; the frame
    // server's counts come from our reader of the scripts, no helper being beside the tests.
    // With wholeJob the scene times come before and the audio run after each preparation.
    void PrepareDisc(bool wholeJob = false) {
        ReadDisc(disc);
        for (long position = 1; position <= DiscVTS().Count(); ++position) {
            DiscVTS().Item(position).Root = work.string();
            Demux(position);
            EnableRejig();
            if (wholeJob) {
                EnableScenes();
            }
            NewDVD2AVIProc(Stages());
            Expect(position);
            if (wholeJob) {
                EnableAudioProcess();
            }
        }
        EXPECT_FALSE(MainLogHas("\t*****ERROR IN AVS FILE RETURN*****"));
    }

    static std::string FindDemux(const std::filesystem::path& folder, const std::string& name) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string found = entry.path().filename().string();
            if (platform::EqualsIgnoreCase(found, name)) {
                return entry.path().string();
            }
        }
        ADD_FAILURE() << "no " << name << " in " << folder;
        return (folder / name).string();
    }

    struct Output {
        std::string path;
        long frames;
    };

    TestDisc disc{"menus_pal"};
    KeyValues manifest = disc.Manifest();
    std::vector<Output> expected;
};

TEST_P(EncoderRunsDiscTest, EveryPlannedAssetIsEncodedWithItsFrames) {
    const Combination& c = GetParam();
    Save(c.previousJob);
    velundra::Run().Rejig = c.previousJob == Saved::Rejig;
    ResetJobState();

    Save(c.saved);
    velundra::Run().Rejig = c.automationRejig;
    const Settings_Properties saved = Options();
    ResetJobState();
    ASSERT_EQ(JobEncoder, c.runs);

    PrepareDisc();

    EnableVideoEncoding();

    ASSERT_FALSE(expected.empty());
    for (const Output& o : expected) {
        SCOPED_TRACE(o.path);
        const testing::Probe probe = ProbeStream(o.path, dir.path());
        EXPECT_EQ(probe.codec, "mpeg2video");
        EXPECT_EQ(probe.frames, o.frames);
    }
    for (long position = 1; position <= DiscVTS().Count(); ++position) {
        const std::filesystem::path join =
            workdir::InTitleFolder(DiscVTS().Item(position).OutputDir,
                                   workdir::TitleSub::Frameserving) + "/JoinM2V.bat";
        if (std::filesystem::exists(join)) {
            EXPECT_EQ(CheckBatchFile(join), std::vector<std::string>{});
        }
    }
    const Settings_Properties& after = Options();
    EXPECT_EQ(after.UseCCE, saved.UseCCE);
    EXPECT_EQ(after.UseProcoder, saved.UseProcoder);
    EXPECT_EQ(after.UseQuenc, saved.UseQuenc);
    EXPECT_EQ(after.UseRejig, saved.UseRejig);
    EXPECT_EQ(after.UseHC, saved.UseHC);
    EXPECT_FALSE(velundra::Run().Encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, EncoderRunsDiscTest,
    ::testing::Values(
        Combination{"EclCCE", Saved::CCE, false, true, Saved::Rejig, VideoEncoder::CCE},
        Combination{"CCE27", Saved::CCE27, false, false, Saved::HC, VideoEncoder::CCE},
        Combination{"CCEBasic", Saved::CCEBasic, false, true, Saved::Quenc, VideoEncoder::CCE},
        Combination{"ProCoder", Saved::Procoder, false, true, Saved::CCE, VideoEncoder::Procoder},
        Combination{"QuEnc", Saved::Quenc, false, false, Saved::Rejig, VideoEncoder::Quenc},
        Combination{"HC", Saved::HC, false, true, Saved::Rejig, VideoEncoder::HC},
        Combination{"Rejig", Saved::Rejig, false, true, Saved::CCE, VideoEncoder::Rejig},
        Combination{"RejigMissing", Saved::Rejig, false, false, Saved::Rejig, VideoEncoder::CCE},
        Combination{"AutomationRejigOverSavedCCE", Saved::CCE, true, true, Saved::HC,
                    VideoEncoder::Rejig},
        Combination{"AutomationRejigMissing", Saved::Quenc, true, false, Saved::Rejig,
                    VideoEncoder::CCE}),
    [](const ::testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

// The whole job without the authoring application, in the run driver's order: demux, scene
// times, asset preparation, audio run, encoder, the confirmation with its repair runs and
// fall-back, the pulldown update, the hand-back and the authoring script. One cell's encode fails once (repaired), one
// every time (its source stream stands in), and the pulldown update of one pan-scan stream
// fails (the encode goes in as it is). Every planned asset ends in its title set's NEW_M2V
// at the disc's rate with its frames, beside the title set's dummy title, and the script is
// sound with every file it names in place.
class AfterEncoderDiscTest : public EncoderRunsDiscTest {
protected:
    // Every "File=" value below the node.
    static void CollectFiles(const testing::ScriptNode& node, std::vector<std::string>& files) {
        if (node.key == "File") {
            files.push_back(node.value);
        }
        for (const auto& child : node.children) {
            CollectFiles(*child, files);
        }
    }
};

TEST_P(AfterEncoderDiscTest, EveryPlannedAssetReachesNewM2v) {
    Save(GetParam().saved);
    ResetJobState();
    namespace fs = std::filesystem;
    fs::create_symlink(testing::Standin("revpulldown.exe"), install / "revpulldown.exe");
    fs::copy_file(testing::MediaFolder() / "video" / "stock" / "PAL.mpv", install / "PAL.mpv");
    fs::create_directories(install / "AC3");
    fs::create_symlink(testing::Standin("BeSweet.exe"), install / "AC3" / "BeSweet.exe");
    fs::create_symlink(testing::Standin("delaycut.exe"), install / "AC3" / "delaycut.exe");
    fs::create_directories(dir / "SoftEncode");
    fs::create_symlink(testing::Standin("Sftencdd.exe"), dir / "SoftEncode" / "Sftencdd.exe");
    Options().Audio_SoftEncode_Path = (dir / "SoftEncode" / "Sftencdd.exe").string();
    Options().Audio_Bitrate = 192;
    PrepareDisc(true);
    // Title set 2's streams get pan-scan information, so revpulldown runs over them.
    DiscVTS().Item(3).Video().Item(1).Display_Mode = "4 : 3 (Pan-scan)";
    const std::string set2 = DiscVTS().Item(3).OutputDir;
    WriteFile(dir / "once.txt", "002_001.m2v\n");
    testing::ScopedEnv once{"STANDIN_ENCODE_SKIP_ONCE", (dir / "once.txt").string()};
    testing::ScopedEnv always{"STANDIN_ENCODE_SKIP", "001_004.m2v"};
    testing::ScopedEnv revFails{"STANDIN_REVPULLDOWN_FAIL", "001_003.mpv.m2v"};

    EnableVideoEncoding();
    bool missing = true;
    int attempts = 0;
    for (std::int16_t attempt = 1; attempt <= 4 && missing; ++attempt, ++attempts) {
        missing = ConfirmAssetEncoding(attempt);
    }
    EXPECT_EQ(attempts, 4);
    if (missing) {
        ConfirmEncoding();
    }
    UpdateMPV("", "", "", 0);
    GetEncodedVideo();

    ASSERT_FALSE(expected.empty());
    for (const Output& o : expected) {
        const std::string name = std::filesystem::path(o.path).filename().string();
        const std::string titleFolder =
            std::filesystem::path(o.path).parent_path().parent_path().string();
        const std::string handed = workdir::InTitleFolder(titleFolder, workdir::TitleSub::NewM2v) +
                                   "/" + name.substr(0, name.find('.')) + ".m2v";
        SCOPED_TRACE(handed);
        const testing::Probe probe = ProbeStream(handed, dir.path());
        EXPECT_EQ(probe.codec, "mpeg2video");
        EXPECT_EQ(probe.frames, o.frames);
        EXPECT_EQ(probe.frameRate, "25/1");
        EXPECT_FALSE(std::filesystem::exists(o.path));
    }
    const std::string fallBack = workdir::InTitleFolder(set2, workdir::TitleSub::NewM2v) + "/001_004.m2v";
    EXPECT_EQ(testing::ReadFile(fallBack), testing::ReadFile(FindDemux(workdir::InTitleFolder(set2, workdir::TitleSub::DemuxedCellId), "001_004.m2v")));
    EXPECT_TRUE(MainLogHas("CCE ERROR - FILE 001_004 NOT ENCODED - USING ORIGINAL"));
    EXPECT_FALSE(MainLogHas("CCE ERROR - FILE 002_001 NOT ENCODED - USING ORIGINAL"));
    EXPECT_TRUE(MainLogHas("\tREVPULLDOWN failed - encoded stream kept without its flags: " +
                           workdir::InTitleFolder(set2, workdir::TitleSub::Frameserving) + "/001_003.mpv"));
    for (long position = 1; position <= DiscVTS().Count(); ++position) {
        const std::string dummy = workdir::DummyStream(DiscVTS().Item(position).OutputDir);
        SCOPED_TRACE(dummy);
        const testing::Probe probe = ProbeStream(dummy, dir.path());
        EXPECT_EQ(probe.frameRate, "25/1");
        EXPECT_EQ(probe.aspect, "4:3");
    }
    EXPECT_FALSE(velundra::Run().Encoding);

    // The authoring script of the job, with every file it names in place.
    Options().ScenaristVersion = "3.0";
    DiscFrameRate = 25;
    for (long position = 1; position <= DiscVTS().Count(); ++position) {
        DiscVTS().Item(position).Authored = true;  // as the run driver marks what it processed
    }
    ASSERT_EQ(CreateSCP(), 0);
    const testing::ScriptCheck check =
        testing::CheckScriptFile(workdir::ScenaristScript(work.string(), 1, "3.0"));
    EXPECT_TRUE(check.Ok()) << check.Report();
    std::vector<std::string> files;
    for (const auto& section : check.sections) {
        CollectFiles(*section, files);
    }
    EXPECT_FALSE(files.empty());
    for (const std::string& file : files) {
        EXPECT_TRUE(testing::ToolFileExists(file)) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheEncoder, AfterEncoderDiscTest,
    ::testing::Values(Combination{"QuEnc", Saved::Quenc, false, false, Saved::Rejig,
                                  VideoEncoder::Quenc}),
    [](const ::testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velundra

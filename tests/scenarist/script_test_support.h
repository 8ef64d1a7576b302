#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "oracle/key_values.h"
#include "reader/ifo_reader.h"
#include "scenarist/create_scp.h"
#include "scenarist/script_run_values.h"
#include "scenarist/title_array.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/script_checker.h"
#include "support/test_env.h"

namespace velundra::testing {

// One menu VOB of a hand-made title set.
struct VobSpec {
    std::string type;  // Vob_Type
    int cells{1};
    bool dummy{false};
};

// Every test starts from an empty job model with the options and run state in place, the
// main log on into the test's folder, a working directory DiscVTS item 1 can name, Windows
// paths as wine shows them, and the program's end turned into an exception.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartJobModel();
        VideoStandard.clear();
        DiscFrameRate = 0;
        CurrentTitleSetIndex = 0;
        FreshSettingsWithMainLog(dir / "Velundra.LOG");
        RecoveryLog.Active(false);
        TargetStandard.clear();
        FrameSeparator.clear();
        ScriptBatches.clear();
        LastScriptBatch = 0;
        BatchFirstTitleSet = 0;
        BatchLastTitleSet = 0;
        ScriptBatchNumber = 0;
        TitleArray.clear();
        std::filesystem::create_directories(work);
    }
    void TearDown() override {
        ReleaseModelAtProgramEnd();
        VideoStandard.clear();
        CurrentTitleSetIndex = 0;
        AppSettings.Clear();
        RunState.Clear();
        MainLog.Active(false);
    }

    // The run values CreateSCP sets for a script of that target standard, every title set
    // of DiscVTS in the batch.
    static void Target(const std::string& standard) {
        TargetStandard = standard;
        FrameSeparator = standard == "PAL" ? ";" : ":";
        VideoStandard = standard;
        BatchFirstTitleSet = 1;
        BatchLastTitleSet = static_cast<std::int16_t>(DiscVTS().Count());
    }

    std::string MainLogText() const { return ReadFile(dir / "Velundra.LOG"); }

    // A title set (the video manager first) with its menu video attributes and VOBs, every
    // cell with one frame (which ends at its first frame, and starts its track's scene at
    // the track's start) on both the run's and the IFO's side;
    // marked authored, the first one holding the working directory.
    VTS_Properties& AddTitleSet(const std::vector<VobSpec>& vobs,
                                const std::string& aspect = "4 : 3", bool panScan = false) {
        const bool first = DiscVTS().Count() == 0;
        VTS_Properties& titleSet = *DiscVTS().Add(0, "", first ? work.string() : "", "");
        titleSet.Authored = true;
        Video_Properties& video = *titleSet.Video().Add();
        video.Aspect_Ratio = aspect;
        video.Display_Pan_Scan = panScan;
        for (const VobSpec& spec : vobs) {
            VOB_ID_Properties& vob = *titleSet.Vob_Id().Add();
            VobID_Properties& ifoVob = *video.VobId().Add();
            vob.Vob_Type = spec.type;
            vob.Dummy = spec.dummy;
            for (int c = 0; c < spec.cells; ++c) {
                CELL_ID_Properties& cell = *vob.CELL_ID().Add();
                cell.Frames = 1;
                cell.Data_End_Time = "00:00:00:00";
                cell.Track_Duration = "00:00:00:01";
                cell.Track_Scene_StartTime = "00:00:00:00";
                ifoVob.CellId().Add()->Frames = 1;
            }
        }
        return titleSet;
    }

    // Title 1 of title set 1, of one chain of one program: the title the first-play chain
    // jumps to, which every disc has. A model of the video manager alone gets title set 1.
    void AddFirstTitle() {
        if (DiscVTS().Count() < 2) {
            AddTitleSet({});
        }
        if (TitleVTS().Count() < 1) {
            TitleVTS().Add(0, "", "", "");
        }
        TITLES_Properties& title = *TitleVTS().Item(1).TITLES().Add();
        title.TitleNumber = 1;
        title.VTS = 1;
        title.VTS_TTN = 1;
        title.PGC_Number().Add(0)->PG().Add()->Chapter = 1;
    }

    // A test disc read by the IFO reader as a job reads it, every title set authored, and
    // the run driver's title-set index left at the last one.
    void ReadTestDisc(const std::string& name) {
        const TestDisc disc(name);
        const long sets = disc.Manifest().Number("title_sets");
        for (long position = 1; position <= sets + 1; ++position) {
            char ifo[32];
            if (position == 1) {
                std::snprintf(ifo, sizeof ifo, "VIDEO_TS.IFO");
            } else {
                std::snprintf(ifo, sizeof ifo, "VTS_%02ld_0.IFO", position - 1);
            }
            GetIFOParams((disc.VideoTs() / ifo).string(), true, "ALL", position == 1);
        }
        for (VTS_Properties& titleSet : DiscVTS()) {
            titleSet.Authored = true;
        }
        DiscVTS().Item(1).Root = work.string();
        CurrentTitleSetIndex = static_cast<std::int16_t>(DiscVTS().Count());
    }

    // The script of batch n (from 1) for the version setting of the test.
    std::filesystem::path Script(int n) const {
        return work / ("Batch_" + std::to_string(n)) /
               ScriptFileName(Options().ScenaristVersion, static_cast<std::int16_t>(n));
    }

    TempDir dir;
    std::filesystem::path work = dir / "work";
    FakeView view;
    CatchProgramEnd ends;
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", "wine"};
};

// A VOB ID or cell ID as the names of tracks and buttons write it: three digits.
inline std::string Three(std::int64_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(n % 1000));
    return text;
}

// The golden files beside the tests.
inline std::filesystem::path GoldenFile(const std::string& name) {
    const char* data = std::getenv("VELUNDRA_TEST_DATA");
    return std::filesystem::path(data != nullptr ? data : "tests") / "scenarist" / "golden" / name;
}

}  // namespace velundra::testing

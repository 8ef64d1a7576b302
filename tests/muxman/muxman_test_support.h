#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/job_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/muxman_state.h"
#include "job/working_folders.h"
#include "model/dense_fill.h"
#include "model/model.h"
#include "muxman/command_translation.h"
#include "scenarist/script_file.h"
#include "scenarist/script_run_values.h"
#include "scenarist/title_array.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::testing {

// The lines as a project holds them: each ended by CR LF.
inline std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// The lines of a text of CR LF lines.
inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// How many lines of the text are exactly this line (with its tabs).
inline int CountLines(const std::string& text, const std::string& line) {
    int count = 0;
    for (const std::string& l : LinesOf(text)) {
        count += l == line ? 1 : 0;
    }
    return count;
}

// A menu VOB of a hand-made DiscVTS item.
struct VobSpec {
    std::string type{"Video"};
    int cells{1};
    bool dummy{false};
};

// Every test starts from an empty job model with the options and run state in place
// (a PAL source, not converted), the main log on into the test's folder, an install folder
// of its own, Windows paths as wine shows them and the program's end turned into an
// exception.
class MuxmanTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartJobModel();
        FreshSettingsWithMainLog(dir / "Velundra.LOG");
        RecoveryLog.Active(false);
        VideoStandard = "PAL";
        DiscFrameRate = 25;
        TitleArray.clear();
        ScriptBatches.clear();
        MuxRunFailed = false;
        MuxSpliceFailed = false;
        muxman::LinkRemovedFlag = false;
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(install);
        WorkingDirectory = work.string();
    }
    void TearDown() override {
        ReleaseModelAtProgramEnd();
        VideoStandard.clear();
        DiscFrameRate = 0;
        WorkingDirectory.clear();
        TitleArray.clear();
        ScriptBatches.clear();
        MuxRunFailed = false;
        MuxSpliceFailed = false;
        AppSettings.Clear();
        RunState.Clear();
        MainLog.Active(false);
    }

    std::string MainLogText() const { return ReadFile(dir / "Velundra.LOG"); }

    // What a writer appends to a project, as the bytes it leaves.
    template <class F>
    std::string Written(F&& write) {
        const std::filesystem::path file = dir / "part.MXP";
        {
            ScriptFile script(file);
            write(script);
            script.Finish();
        }
        return ReadFile(file);
    }

    // A DiscVTS item (the video manager first) with its menu video and VOBs, every cell one
    // frame long on both the run's and the IFO's side, a working folder of its own with the
    // stages' subfolders (the working directory holds the video manager's and the others'),
    // marked authored.
    VTS_Properties& AddItem(const std::vector<VobSpec>& vobs, const std::string& aspect = "4 : 3") {
        const bool first = DiscVTS().Count() == 0;
        const auto v = DiscVTS().Count() + 1;
        const std::string folder = workdir::TitleFolderOf(
            work.string(),
            v == 1 ? std::string("VIDEO_TS.VOB") : "VTS_0" + std::to_string(v - 1) + "_0.VOB");
        workdir::CreateTitleFolders(folder);
        VTS_Properties& item = *DiscVTS().Add(0, folder, first ? work.string() : "", "");
        item.Authored = true;
        Video_Properties& video = *item.Video().Add();
        video.Aspect_Ratio = aspect;
        video.Display_Mode = aspect;
        for (const VobSpec& spec : vobs) {
            VOB_ID_Properties& vob = *item.Vob_Id().Add();
            VobID_Properties& ifoVob = *video.VobId().Add();
            vob.Vob_Type = spec.type;
            vob.Dummy = spec.dummy;
            for (int c = 0; c < spec.cells; ++c) {
                CELL_ID_Properties& cell = *vob.CELL_ID().Add();
                cell.Frames = 1;
                cell.Data_End_Time = "00:00:00:00";
                cell.Track_Duration = "00:00:00:01";
                cell.Track_Scene_StartTime = "00:00:00:00";
                cell.ActualSceneEndTimeWithOutDrop = "00:00:00:00";
                ifoVob.CellId().Add()->Frames = 1;
            }
        }
        return item;
    }

    // A language unit of the code whose chains have these menu types (PGC_Type).
    static Language_Properties& AddUnit(VTS_Properties& item, const std::string& code,
                                        const std::vector<int>& types) {
        Language_Properties& unit = *item.Language().Add(0, code);
        for (int type : types) {
            unit.PGC_Number().Add(static_cast<std::int16_t>(type));
        }
        unit.PGC_Quantity = static_cast<std::int16_t>(types.size());
        return unit;
    }

    static PGC_Number_Properties& Chain(std::int64_t v, std::int64_t j, std::int64_t k) {
        return DiscVTS().Item(v).Language().Item(j).PGC_Number().Item(k);
    }

    // A program of chain k of unit j of item v playing these (VOB ID, cell ID) cells; each
    // cell gets an occurrence for the chain's position as the reader records it, with its
    // still time and cell command.
    struct PlayedCell {
        int vob;
        int cell;
        int pause{0};
        int command{0};
    };
    static PG_Properties& AddProgram(std::int64_t v, std::int64_t j, std::int64_t k,
                                     const std::vector<PlayedCell>& cells) {
        PG_Properties& program = *Chain(v, j, k).PG().Add();
        for (const PlayedCell& c : cells) {
            program.cell_ref().Add(static_cast<std::int16_t>(c.vob),
                                   static_cast<std::int16_t>(c.cell));
            const auto video = DiscVTS().Item(v).Video().Find(1);
            const auto ifoVob = video == nullptr ? nullptr : video->VobId().Find(c.vob);
            const auto ifoCell = ifoVob == nullptr ? nullptr : ifoVob->CellId().Find(c.cell);
            if (ifoCell != nullptr) {
                PGC_Number_Properties& visits = DenseItem(ifoCell->PGC_Number(), k);
                visits.NewCellPause.push_back(static_cast<std::int16_t>(c.pause));
                visits.NewCellCommand.push_back(static_cast<std::int16_t>(c.command));
                visits.Read.push_back(false);
            }
        }
        return program;
    }

    // A bitmap in stream s (from 1) of cell c of the VOB ID with one highlight of the given
    // button commands (each button's neighbours: up and left the one before, down and right
    // the one after, wrapping).
    static HIGHLIGHT_STREAM_Properties& AddHighlight(std::int64_t v, std::int64_t vobId,
                                                     std::int64_t s, std::int64_t c,
                                                     const std::vector<std::string>& commands) {
        VOB_ID_Properties& vob = DiscVTS().Item(v).Vob_Id().Item(vobId);
        BMP_Properties& bitmap =
            *DenseItem(DenseItem(vob.SUB_STREAM(), s).CELL_DETAILS(), c).bmp().Add();
        bitmap.Cell_FileName = "cell" + std::to_string(c) + ".bmp";
        bitmap.Track_Start_Time_To_Video = "00:00:00:00";
        bitmap.Track_Duration = "00:00:01:00";
        HIGHLIGHT_STREAM_Properties& highlight = *bitmap.HIGHLIGHT_STREAM().Add();
        const auto n = static_cast<std::int16_t>(commands.size());
        for (std::int16_t b = 1; b <= n; ++b) {
            BUTTON_DETAILS_Properties& button = *highlight.BUTTON_DETAILS().Add();
            button.Button_Action = commands[static_cast<std::size_t>(b - 1)];
            button.Up = button.Left = static_cast<std::int16_t>(b == 1 ? n : b - 1);
            button.Down = button.Right = static_cast<std::int16_t>(b == n ? 1 : b + 1);
            button.HIGH_LIGHT_AREA().Add()->X2 = 10;
        }
        vob.SubStreamUsed = static_cast<std::int16_t>(s);
        vob.IsMenu = true;
        return highlight;
    }

    TempDir dir;
    std::filesystem::path work{dir / "work"};
    std::filesystem::path install{dir / "install"};
    ScopedEnv home{"VELUNDRA_HOME", install.string()};
    FakeView view;
    CatchProgramEnd ends;
};

// The checker of Muxman projects (tests/standins/muxman_project.py): nothing when the
// project passes, else its faults, one a line.
inline std::string ProjectFaults(const std::filesystem::path& project, const std::string& mode) {
    const std::string output = (project.parent_path() / "checker.txt").string();
    const std::string command = Standin("muxman_project.py") + " '" + project.string() + "' " +
                                mode + " > '" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string text = ReadFile(output);
    std::filesystem::remove(output);
    return status == 0 ? "" : text.empty() ? "checker failed" : text;
}

// A line of a project at this depth of tabs.
inline std::string L(int depth, const std::string& text) {
    return std::string(static_cast<std::size_t>(depth), '\t') + text;
}

// A file of `size` bytes whose contents do not matter, with its folders.
inline void MakeFile(const std::filesystem::path& file, std::size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(size, 'x');
}

}  // namespace velundra::testing

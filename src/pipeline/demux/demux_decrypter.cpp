#include "pipeline/demux/demux_decrypter.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "platform/wine_paths.h"

namespace velundra {
namespace {

constexpr const char* kDecrypterKey = "Software\\DVD Decrypter";
constexpr const char* kDecrypterProgram = "DVDDecrypter.exe";
constexpr std::int32_t kMinimisedWithFocus = 2;

// The streams to demux, fixed by the type of the title set's first audio stream (compared
// exactly): E0 is the video, the rest the private-stream or MPEG audio ids of that type.
std::vector<std::string> DemuxList(VTS_Properties& titleSet) {
    std::vector<std::string> ids = {"E0"};
    auto add = [&ids](int first, int count) {
        for (int id = first; id < first + count; ++id) {
            char text[8];
            std::snprintf(text, sizeof text, "%02X", id);
            ids.emplace_back(text);
        }
    };
    if (titleSet.Audio().Count() < 1) {
        return ids;
    }
    const std::string& type = titleSet.Audio().Item(1).Audio_Type;
    if (type == "AC3") {
        add(0x80, 8);
    } else if (type == "LPCM") {
        add(0xA0, 16);
    } else {
        add(0xC0, 16);
    }
    return ids;
}

// The folder path a Windows tool is given, joined the way its folder value is written.
std::string JoinToolFolder(const std::string& folder, const std::string& name) {
    const bool windows = folder.empty() || folder.find('\\') != std::string::npos ||
                         (folder.size() >= 2 && folder[1] == ':');
    return folder + (windows ? "\\" : "/") + name;
}

// The program in the install folder, found whatever the case of its name.
std::string NativeProgram(const std::string& install) {
    const std::string folder = platform::WineNativePath(install);
    if (std::optional<std::filesystem::path> found =
            platform::FindIgnoringCase(folder, kDecrypterProgram)) {
        return found->string();
    }
    return folder + "/" + kDecrypterProgram;
}

// The drive DVD Decrypter reads the VOB from. Under wine a disc is a drive when a drive
// letter leads to the folder holding its VIDEO_TS (winecfg maps an optical drive's mount
// point so); otherwise the drive of the path as the tool sees it, as on Windows.
std::string SourceDrive(const std::string& sourcePath) {
    const std::filesystem::path discRoot =
        std::filesystem::path(sourcePath).parent_path().parent_path();
    std::string drive = platform::WineDriveOf(discRoot);
    if (drive.empty()) {
        drive = platform::ToolPath(sourcePath).substr(0, 2);
    }
    return drive;
}

}  // namespace

bool EnableDemuxing(const std::string& sourcePath, const std::string& vobFile, bool byCellId) {
    return OnErrorEnd(Proc{"ExecuteProgram", "EnableDemuxing"}, [&] {
        Temp_Settings_Properties& run = Run();
        run.Demuxing = true;
        WLF("Decrypting VOB file");
        const char* task = byCellId ? "Demuxing by CELL ID" : "Demuxing by VOB ID";
        LogWindow(task, false);
        WLOG(task);

        const std::string install = getstring(HKEY_CURRENT_USER, kDecrypterKey, "InstallDirectory");
        const std::string demuxer = JoinToolFolder(install, kDecrypterProgram);
        WLOG("DvdDecrypter path : " + demuxer);
        LastLogTask = "Decrypting";
        if (install.empty()) {
            LogWindow("DVD Decrypter not found - Aborting", false);
            run.Demuxing = false;
            return true;
        }

        const std::string target = byCellId ? DemuxedCellFolder() : DemuxedFolder();
        // Every path is an argument of its own, so a folder with a blank stays whole.
        std::vector<std::string> args = {GetShortPath(NativeProgram(install)),
                                         "/MODE",
                                         "FILE",
                                         "/SRC",
                                         SourceDrive(sourcePath),
                                         "/FILES",
                                         vobFile,
                                         "/DEST",
                                         platform::ToolPath(target),
                                         "/START",
                                         "/CLOSE",
                                         "/SPLIT",
                                         byCellId ? "CELLID" : "VOBID",
                                         "/DEMUX"};
        for (std::string& id : DemuxList(CurrentTitleSet())) {
            args.push_back(std::move(id));
        }
        if (!byCellId) {
            args.insert(args.end(), {"/DIRECT", "2?", "3?", "/CCVOB"});
        }
        ShellAndWait(args, kMinimisedWithFocus);

        run.Demuxing = false;
        SetProgress(false);
        LogWindow("", false);
        return false;
    });
}

void ResetProgress() {
    OnErrorEnd(Proc{"ReplacementFile", "ResetProgress"}, [] {
        ProgressBar1.Value(0);
        ProgressBar1.Max(100);
    });
}

}  // namespace velundra

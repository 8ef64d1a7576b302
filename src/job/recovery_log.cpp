#include "job/recovery_log.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/job_state.h"
#include "core/log.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "job/working_folders.h"
#include "platform/durable.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::array<std::string_view, kLastStage + 1> kTags = {
    "DEMUXED VOB ID",  "VOBSUB",        "VSCONV",     "DVD2AVI",
    "DEMUXED CELL ID", "PROCESSASSETS", "MPV ENCODED", "WRITTEN BACK"};

namespace fs = std::filesystem;

// The folders whose file systems hold what a job makes: the working folder, the rebuilt
// disc's VIDEO_TS in it (which may be another file system mounted there) and the recovery
// log's own folder; those that are there.
std::vector<fs::path> JobFolders() {
    std::vector<fs::path> folders;
    const auto add = [&](const fs::path& folder) {
        std::error_code ec;
        if (!folder.empty() && fs::is_directory(folder, ec)) {
            folders.push_back(folder);
        }
    };
    if (!WorkingDirectory.empty()) {
        add(WorkingDirectory);
        add(workdir::InWorkingDirectory(WorkingDirectory, workdir::kVideoTs));
    }
    add(fs::path(RecoveryLog.File()).parent_path());
    return folders;
}

}  // namespace

std::string_view StageTag(std::int16_t stage) {
    return stage >= 0 && stage <= kLastStage ? kTags[static_cast<std::size_t>(stage)]
                                             : std::string_view();
}

std::optional<std::int16_t> StageOfTag(std::string_view tag) {
    for (std::size_t s = 0; s < kTags.size(); ++s) {
        if (kTags[s] == tag) {
            return static_cast<std::int16_t>(s);
        }
    }
    return std::nullopt;
}

void WriteRecoveryHeader(const RecoveryHeader& header) {
    RLOG("#LANGUAGE: " + header.language);
    RLOG("#ROOT FOLDER: " + header.rootFolder);
    RLOG("#VOLUME NAME: " + header.volumeName);
    if (header.conversion) {
        RLOG("#CONVERSION");
    }
    RLOG(header.muxman ? "#MUXMAN" : "#SCENARIST");
    RLOG("#FOLDER: " + header.folder);
}

std::string TitleMarker(std::int16_t titleSetIndex) {
    return titleSetIndex == 1 ? "VID" : "VTS" + std::to_string(titleSetIndex - 1);
}

void WriteTitleStart(std::int16_t titleSetIndex) {
    RLOG("-----");
    RLOG(TitleMarker(titleSetIndex));
}

void WriteStageTag(std::int16_t stage) {
    if (!RecoveryLog.Active() || !RecoveryLogTakesLines()) {
        return;
    }
    // A resumed job skips what the line says was done and trusts every file made before it
    // (the outside programs' outputs, the scripts and lists written for them, the copies):
    // all of it is on the disk before the line is, and the line before the next stage
    // starts. One sync of each file system costs less than one of each file, which the
    // outside programs' outputs would not allow anyway. The syncs wait for the disk: the
    // window's events run meanwhile.
    OnErrorEnd(Proc{"GlobalFunctions", "RLOG"}, [] {
        const std::vector<fs::path> folders = JobFolders();
        DoLettingEventsRun([&] { platform::SyncFileSystems(folders); });
    });
    // A stop confirmed while the disk took the files leaves the line out all the same.
    if (!RLOG(StageTag(stage))) {
        return;
    }
    OnErrorEnd(Proc{"GlobalFunctions", "RLOG"}, [] {
        const fs::path log = RecoveryLog.File();
        DoLettingEventsRun([&] { platform::SyncFileData(log); });
    });
}

bool StageAlreadyDone(std::int16_t stage) {
    const Temp_Settings_Properties& run = Run();
    if (!run.Recover) {
        return false;
    }
    const std::int16_t index = CurrentTitleSetIndex;
    return index < run.RecoveryVTS || (index == run.RecoveryVTS && stage <= run.RecoveryModule);
}

}  // namespace velundra

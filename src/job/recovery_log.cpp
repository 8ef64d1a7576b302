#include "job/recovery_log.h"

#include <array>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"

namespace velundra {
namespace {

constexpr std::array<std::string_view, kLastStage + 1> kTags = {
    "DEMUXED VOB ID",  "VOBSUB",        "VSCONV",     "DVD2AVI",
    "DEMUXED CELL ID", "PROCESSASSETS", "MPV ENCODED"};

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
    RLOG(StageTag(stage));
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

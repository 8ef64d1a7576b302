#include "pipeline/demux/demux_naming.h"

#include <filesystem>
#include <string_view>

#include "core/bits.h"
#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kDemuxNamingModule = "ReplacementFile";

// The text between the first `open` and the next `close` after it; empty when either is
// missing.
std::string Between(const std::string& text, std::string_view open, std::string_view close) {
    const std::size_t start = text.find(open);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t from = start + open.size();
    const std::size_t end = text.find(close, from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The demux folder a procedure writes into: DEMUXED_CELLID when the folder it was given
// names it, else DEMUXED; with a closing separator.
std::string DemuxTarget(const std::string& folder) {
    return (platform::ContainsIgnoreCase(folder, workdir::Name(workdir::TitleSub::DemuxedCellId))
                ? DemuxedCellFolder()
                : DemuxedFolder()) +
           "/";
}

void ResetFileList() {
    FileList.assign(2, std::string());
}

}  // namespace

std::optional<DecrypterRename> DecrypterDemuxName(const std::string& rawName) {
    const std::size_t vobAt = rawName.find("VOBID_");
    if (vobAt == std::string::npos || rawName.size() < 4) {
        return std::nullopt;
    }
    const std::string vvv = rawName.substr(vobAt + 6, 3);
    if (vvv.size() != 3 || !AllDigits(vvv)) {
        return std::nullopt;
    }
    std::string cell;
    if (platform::ContainsIgnoreCase(rawName, "CELLID_")) {
        const std::size_t cellAt = rawName.find("CELLID_", vobAt);
        if (cellAt != std::string::npos) {
            cell = "_" + rawName.substr(cellAt + 7, 3);
        }
    }
    const std::string kind = platform::UpperAscii(rawName.substr(rawName.size() - 3));
    const bool delayed = platform::ContainsIgnoreCase(rawName, "DELAY");
    const std::string delay = delayed ? Between(rawName, "DELAY ", "ms") : "0";
    DecrypterRename rename{"", static_cast<std::int16_t>(std::stoi(vvv)), true};
    if (kind == "VOB" || kind == "M2V") {
        rename.name = vvv + cell + rawName.substr(rawName.size() - 4);
        rename.audio = false;
    } else if (kind == "WAV" || kind == "MP2") {
        rename.name = vvv + cell + "DELAY[" + delay + "]." + kind;
    } else if (kind == "AC3" && delayed) {
        rename.name = vvv + cell + "-" + Between(rawName, "0x", " ") + "-DELAY[" + delay + "].AC3";
    } else {
        return std::nullopt;
    }
    return rename;
}

void EnableFileRename(const std::string& folder) {
    const Proc proc{kDemuxNamingModule, "EnableFileRename"};
    TraceScope scope(proc);
    std::string handling;  // the file in hand, for the error entry
    try {
        ResetFileList();
        const std::string d = DemuxTarget(folder);
        GetFileCount(folder, "RENAME");
        const std::int32_t last = static_cast<std::int32_t>(FileList.size()) - 1;
        Vob_Id& vobs = CurrentTitleSet().Vob_Id();
        for (std::int32_t i = 0; i <= last; ++i) {
            const std::string& entry = FileList[static_cast<std::size_t>(i)];
            if (!entry.empty()) {
                handling = d + entry;
                if (std::filesystem::file_size(handling) < 1) {
                    // An empty stream would pass for a demuxed one in every later stage.
                    std::filesystem::remove(handling);
                } else if (std::optional<DecrypterRename> rename = DecrypterDemuxName(entry)) {
                    WLOG("\t" + handling + " Renamed to = " + d + rename->name);
                    RenameDemuxFile(handling, d + rename->name);
                    if (rename->audio && rename->vobId >= 1 && rename->vobId <= vobs.Count()) {
                        vobs.Item(rename->vobId).Audio_Present = true;
                    }
                }
            }
            UpdateProgressBars(i, last, "ReNaming", false, false);
        }
        SetProgress(false);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        const ErrorInfo error = CurrentError();
        WLF("error : " + std::to_string(error.number) + error.description +
            " FileProcess = " + handling);
        Report(proc);
        EndProgram();
    }
}

void AudioRename(const std::string& folder, bool afterDelayFix) {
    OnErrorEnd(Proc{kDemuxNamingModule, "AudioRename"}, [&] {
        const bool cellForm =
            platform::ContainsIgnoreCase(folder, workdir::Name(workdir::TitleSub::DemuxedCellId));
        const std::string d = DemuxTarget(folder);
        ResetFileList();
        GetFileCount(folder, "AUDIORENAME");
        const Settings_Properties& options = Options();
        const bool plain = !ConvertsStandard(options.Conversion) || !Run().ConvertAudio;
        for (std::size_t i = 1; i < FileList.size(); ++i) {
            const std::string name = FileList[i];
            if (name.empty()) {
                continue;
            }
            std::string target;
            if (afterDelayFix) {
                if (!platform::ContainsIgnoreCase(name, "fixed")) {
                    continue;
                }
                // Only the first two AC3 streams of a VOB id or cell are provided for.
                const char* k = name.find("-80-") != std::string::npos   ? "1"
                                : name.find("-81-") != std::string::npos ? "2"
                                                                         : nullptr;
                if (k == nullptr) {
                    continue;
                }
                target = std::string(k) + "-" + name.substr(0, cellForm ? 7 : 3) + ".ac3";
            } else if (name.size() >= 2 && name[1] == '-') {
                // Already in its final form: a resumed run repeating the step must not make
                // "1-1-001.ac3" of it.
                continue;
            } else if (plain) {
                target = "1-" + name;
            } else if (platform::ContainsIgnoreCase(name, "DELAY")) {
                continue;
            } else if (name.size() >= 2 && name[1] == '_') {
                target = name.substr(0, 1) + "-" + name.substr(2);
            } else {
                target = "1-" + name;
            }
            DeleteDemuxFile(d, target);
            RenameDemuxFile(d + name, d + target);
        }
    });
}

void RenameDummy() {
    OnErrorEnd(Proc{kDemuxNamingModule, "RenameDummy"}, [] {
        WLF("Checking for Dummy VOBs");
        const std::string folder = DemuxedFolder();
        std::int16_t j = 0;
        for (VOB_ID_Properties& vob : CurrentTitleSet().Vob_Id()) {
            ++j;
            if (!vob.Dummy) {
                continue;
            }
            const std::string vvv = CreateVOBName(j);
            std::string source = FindDemuxFile(folder, "nocce-" + vvv + ".M2V");
            if (source.empty()) {
                source = FindDemuxFile(folder, vvv + ".M2V");
            }
            if (!source.empty()) {
                RenameDemuxFile(source, folder + "/Dummy-" + vvv + ".M2V");
            }
        }
    });
}

}  // namespace velundra

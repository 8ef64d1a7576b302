#include "pipeline/authoring/iso_image.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/target_standard.h"
#include "job/job_input_checks.h"
#include "job/job_messages.h"
#include "job/output_folder_checks.h"
#include "job/pipeline_state.h"
#include "job/working_folders.h"
#include "pipeline/authoring/copy_remaining.h"
#include "pipeline/authoring/hand_over.h"
#include "pipeline/authoring/sector_update.h"
#include "platform/compiler_warnings.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/temp_file.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIsoImageModule = "ExecuteProgram";
constexpr const char* kDefaultName = "Velundra";
constexpr const char* kDefaultVolumeId = "VELUNDRA";
constexpr std::size_t kMaxVolumeId = 32;
constexpr std::size_t kMaxFileName = 200;
// How much of the tool's output the main log gets when the image failed.
constexpr std::size_t kToolOutputTail = 2000;

// The sum of the lengths of the files directly in the folder (sub-folders are not entered).
std::int64_t FolderTotal(const std::string& folder) {
    std::int64_t total = 0;
    for (const platform::FolderEntry& entry : platform::ListFolder(folder, "*.*")) {
        if (!entry.isFolder) {
            total += SafeFileLen((fs::path(folder) / entry.name).string());
        }
    }
    return total;
}

// The label the image is named after: the source's volume name, unless there is none or
// PgcDemux demuxed the job.
std::string ImageLabel() {
    const std::string label = platform::View().Text(platform::ViewText::DiscName);
    return label.empty() || Run().Pgcdemux ? std::string(kDefaultName) : label;
}

std::string ReadTail(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.size() > kToolOutputTail ? text.substr(text.size() - kToolOutputTail) : text;
}

// Runs the tool and waits, letting window events run; its output goes to the main log when
// it fails. True when it ended with code 0.
bool RunImageTool(const std::vector<std::string>& args) {
    WLOG("ShellandWait commandline: " + platform::JoinWindowsCommandLine(args));
    std::optional<platform::TempFile> log{std::in_place, "velundra-genisoimage-"};
    const fs::path output = log->Path();
    platform::StartOptions options;
    options.output = output;
    options.errors = output;
    std::unique_ptr<platform::Process> process = platform::StartProgram(args, options);
    MsgWaitObj(-1, process.get(), 1);
    const bool ended = process->Ended();
    const platform::ExitStatus status = process->Status();
    process.reset();
    const bool ok = ended && !status.signalled && status.code == 0;
    if (!ok) {
        WLOG(std::string(kImageTool) + (status.signalled ? " ended by signal " : " exit code ") +
             std::to_string(status.code));
        if (!output.empty()) {
            WLOG(ReadTail(output));
        }
    }
    // The image's pages are still going out to the disk: a removal can wait on it.
    DoLettingEventsRun([&] { log.reset(); });
    return ok;
}

ImageOutcome ImageFailed(const std::string& why) {
    LogWindow("No ISO image made: " + why, false);
    WLOG("No ISO image made: " + why);
    return {false, why};
}

// Why the tool failed: a disk too full for the image (its size about the folder's) is named.
std::string ToolFailure(const std::string& root, std::int64_t total) {
    const std::optional<std::uint64_t> free = FreeBytesAt(root);
    if (free && *free < static_cast<std::uint64_t>(total)) {
        return "there is no space left on the disk of " + root + " for the image (about " +
               std::to_string(total / (1024 * 1024)) + " MB; " +
               std::to_string(*free / (1024 * 1024)) + " MB are free)";
    }
    VELUNDRA_GCC12_STRING_WARNINGS_OFF
    return std::string(kImageTool) + " failed";
    VELUNDRA_GCC12_STRING_WARNINGS_ON
}

bool NonEmptyFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0 && !ec;
}

}  // namespace

ImageOutcome GenerateImage(const std::string& folder, bool complete) {
    const Proc p{kIsoImageModule, "GenerateImage"};
    TraceScope scope(p);
    bool made = false;
    try {
        const Settings_Properties& options = Options();
        Temp_Settings_Properties& run = Run();
        if (ConvertsStandard(options.Conversion) || options.ScenaidMode == 1 ||
            options.MakeISO == 0) {
            return {};
        }
        const std::string prefix =
            run.AlternateGUI ? MessageText(msg::kIsoWritten) + " "
                             : std::string("Target DVD size reached. ISO image written to: ");
        const std::string root = WorkingDirectory;
        const std::string videoTs = workdir::InWorkingDirectory(root, workdir::kVideoTs);
        const std::string fullDvd = workdir::InWorkingDirectory(root, workdir::kFullDvd);
        const std::string moved = fullDvd + "/" + std::string(workdir::kVideoTs);

        // The folder that is imaged is the one measured.
        std::int64_t total = FolderTotal(videoTs);
        if (!complete) {
            total += run.RemainingFiles.Round();
        }
        if (total >= kSingleLayerLimit) {
            WLOG("The disc (" + std::to_string(total) + " bytes) does not fit a single layer DVD");
            return {};
        }
        const std::optional<fs::path> tool = platform::FindOnPath(kImageTool);
        if (!tool) {
            VELUNDRA_GCC12_STRING_WARNINGS_OFF
            return ImageFailed(std::string(kImageTool) + " is not installed");
            VELUNDRA_GCC12_STRING_WARNINGS_ON
        }
        if (!complete) {
            const std::string problem = CopyRemainingFiles(true);
            if (StopFlag) {
                // Stopped during the copy: the folder is not the whole disc.
                return ImageFailed("the copy of the remaining files was stopped");
            }
            if (!problem.empty()) {
                return ImageFailed("the disc could not be completed: " + problem);
            }
            if (!GetVTSSectors(folder)) {
                return ImageFailed("the sector fields of " + folder +
                                   " could not be brought up to date");
            }
        }

        if (!FileExists(fullDvd)) {
            fs::create_directory(fullDvd);
        }
        if (FileExists(moved) && !DeleteFolder(moved)) {
            return ImageFailed("the old " + moved + " could not be deleted");
        }
        fs::rename(videoTs, moved);

        LogWindow("Making Image file", false);
        const std::string name = ImageFileName(ImageLabel());
        const fs::path image = fs::path(root) / (name + ".iso");
        // Written aside and renamed once whole: a failed run leaves no half image, and an
        // image of an earlier job neither passes for this one's nor goes.
        const fs::path partial = image.string() + ".partial";
        const bool ran = RunImageTool({tool->string(), "-dvd-video", "-volid",
                                       IsoVolumeId(ImageLabel()), "-o", partial.string(), fullDvd});
        bool imaged = false;
        // As the tool's log's removal: the rename can wait on the image's pages going out.
        DoLettingEventsRun([&] {
            imaged = ran && NonEmptyFile(partial);
            if (imaged) {
                fs::rename(partial, image);
            }
        });
        if (!imaged) {
            std::error_code ec;
            fs::remove(partial, ec);
            fs::rename(moved, videoTs);
            return ImageFailed(ran ? std::string(kImageTool) + " wrote no image"
                                   : ToolFailure(root, total));
        }
        LogWindow("", false);
        made = true;

        platform::View().ShowMessage({prefix + image.string(), "DVD Target Reached",
                                      platform::MessageButtons::Ok, platform::MessageIcon::None});
        // Only the front end waits on the window it runs in; a job started by the command
        // line alone has no such window to close.
        if (run.Control && FrontEndStart) {
            CloseFrontEndWindow();
        }
        return {true, {}};
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        const std::string why = CurrentError().description;
        Report(p);
        return made ? ImageOutcome{true, {}} : ImageFailed(why);
    }
}

std::int64_t SafeFileLen(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t length = fs::file_size(path, ec);
    if (ec) {
        return kUnreadableLength;
    }
    return static_cast<std::int64_t>(length);
}

std::string IsoVolumeId(const std::string& label) {
    std::string id;
    for (std::size_t k = 0; k < label.size() && id.size() < kMaxVolumeId; ++k) {
        const auto c = static_cast<unsigned char>(label[k]);
        if ((c & 0xC0) == 0x80) {
            continue;  // the rest of a character already made "_"
        }
        if (c >= 'a' && c <= 'z') {
            id += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            id += static_cast<char>(c);
        } else {
            id += '_';
        }
    }
    return label.empty() ? std::string(kDefaultVolumeId) : id;
}

std::string ImageFileName(const std::string& label) {
    std::string name;
    for (char c : label) {
        const auto u = static_cast<unsigned char>(c);
        const bool refused = u < 0x20 || u == 0x7F ||
                             std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos;
        name += refused ? '_' : c;
    }
    std::size_t first = name.find_first_not_of(".- ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    name = platform::CutToBytes(name, kMaxFileName);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();
    }
    return name.empty() ? std::string(kDefaultName) : name;
}

}  // namespace velundra

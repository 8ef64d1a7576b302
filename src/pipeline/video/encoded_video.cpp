/*
 * Moves each title set's encoded streams into its NEW_M2V folder after encoding. GetEncodedVideo
 * walks the title sets. CollectFrom refills the global FileList from one subfolder, and MoveVideo
 * then walks that list and renames the entries. Because FileList is shared, it must be refilled
 * before each MoveVideo. RejigFlag changes the source folders, limits the moves to mpv entries and
 * leaves the .vif files alone.
 */
#include "pipeline/video/encoded_video.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/file_helpers.h"
#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// The VOB id (from 1) that the entry's first three characters name; 0 when they name none.
std::int64_t VobNumber(const std::string& entry) {
    // For example, "012_003.mpv" gives 12, and "abc.mpv" gives 0.
    if (entry.size() < 3 || !std::all_of(entry.begin(), entry.begin() + 3,
                                         [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return 0;
    }
    return std::stoi(entry.substr(0, 3));
}

void ReplaceWith(const std::string& source, const std::string& target) {
    // The old target, found in any case, is removed first so that the rename replaces it.
    if (const std::optional<std::filesystem::path> old = platform::FindIgnoringCase(target)) {
        std::filesystem::remove(*old);
    }
    std::filesystem::rename(platform::ActualPath(source), target);
}

void CollectFrom(const std::string& titleFolder, workdir::TitleSub sub, std::int16_t vtsIndex) {
    // The list is reset to two empty entries, which MoveVideo skips because it starts at index 1
    // and passes over empty names.
    FileList.assign(2, std::string());
    GetFileCount(workdir::InTitleFolder(titleFolder, sub), "ENCODED");
    MoveVideo("/" + std::string(workdir::Name(sub)) + "/", vtsIndex);
}

}  // namespace

void MoveVideo(const std::string& subfolder, std::int16_t vtsIndex) {
    OnErrorEnd(Proc{"ReplacementFile", "MoveVideo"}, [&] {
        VTS_Properties& titleSet = DiscVTS().Item(vtsIndex);
        const std::string folder = titleSet.OutputDir;
        // A copy is walked, so the loop does not depend on later changes to FileList.
        const std::vector<std::string> entries = FileList;
        for (std::size_t k = 1; k < entries.size(); ++k) {
            const std::string& entry = entries[k];
            // ".pt." is matched in any case, but "Dummy" only as an exact prefix.
            if (entry.empty() || platform::LowerAscii(entry).find(".pt.") != std::string::npos ||
                entry.rfind("Dummy", 0) == 0) {
                continue;
            }
            const std::int64_t vob = VobNumber(entry);
            if (vob == 0) {
                WLOG("\tNot a VOB id's stream, left in place: " + folder + subfolder + entry);
                continue;
            }
            // A number beyond the VOB id count is not checked for Dummy and is still moved.
            if (vob <= titleSet.Vob_Id().Count() && titleSet.Vob_Id().Item(vob).Dummy) {
                continue;
            }
            // Under Rejig, only names containing "mpv" in any case are moved.
            if (RejigFlag && platform::LowerAscii(entry).find("mpv") == std::string::npos) {
                continue;
            }
            const std::string source = folder + subfolder + entry;
            // Everything from the first dot onwards is replaced. For example, "003_002.mpv" and
            // "003.Conversion.mpv" become "003_002.m2v" and "003.m2v".
            const std::string target = workdir::InTitleFolder(folder, workdir::TitleSub::NewM2v) +
                                       "/" + entry.substr(0, entry.find('.')) + ".m2v";
            ReplaceWith(source, target);
            if (!RejigFlag) {
                // An old .vif is removed even when the source has none, so a stale side file never
                // stays beside the new stream.
                if (const std::optional<std::filesystem::path> old =
                        platform::FindIgnoringCase(target + ".vif")) {
                    std::filesystem::remove(*old);
                }
                if (FileExists(source + ".vif")) {
                    ReplaceWith(source + ".vif", target + ".vif");
                }
            }
            WLOG(source + " renamed to : " + target);
        }
    });
}

void GetEncodedVideo() {
    OnErrorEnd(Proc{"ReplacementFile", "GetEncodedVideo"}, [] {
        LogWindow("Preparing Video Assets for Scenarist", false);
        VTS& titleSets = DiscVTS();
        for (std::int64_t i = 1; i <= titleSets.Count(); ++i) {
            VTS_Properties& titleSet = titleSets.Item(i);
            FileList.assign(2, std::string());
            // Skipped title sets keep FileList at the empty reset.
            if (NoReEncoding() || titleSet.Vob_Id().Count() == 0 || titleSet.Abort ||
                Run().TemporaryOriginal) {
                continue;
            }
            const auto index = static_cast<std::int16_t>(i);
            if (RejigFlag) {
                // Both demux folders are collected. A stream name found in the second replaces the
                // one moved from the first.
                CollectFrom(titleSet.OutputDir, workdir::TitleSub::Demuxed, index);
                CollectFrom(titleSet.OutputDir, workdir::TitleSub::DemuxedCellId, index);
            } else {
                CollectFrom(titleSet.OutputDir, workdir::TitleSub::Frameserving, index);
            }
        }
        LogWindow("", false);
    });
}

}  // namespace velundra

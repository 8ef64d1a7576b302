/*
 * Lists the IFO files of a source folder and hands each one to the IFO reader in turn. Each is
 * passed with the flag and language of its selection entry and with the job's dummy-cell stages.
 * The count of IFOs read drives the progress bar. A folder holding fewer IFOs than there are
 * selected entries ends the work with an error.
 */
#include "pipeline/analysis/ifo_details.h"

#include "core/error_numbers.h"
#include "core/file_lists.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "job/pipeline_state.h"
#include "pipeline/analysis/dummy_cells.h"
#include "platform/file_search.h"
#include "platform/tracer.h"
#include "reader/ifo_reader.h"

namespace velundra {
namespace {

// The video manager is told by its file name: a folder named after a title set (a copy
// kept in ".../VTS_backup/") must not turn VIDEO_TS.IFO into a title set.
bool IsVideoManagerIfo(const std::string& path) {
    // A path without a slash gives npos from rfind, and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    return platform::MatchesPattern(name, "VIDEO_TS.IFO");
}

}  // namespace

void GetIFODetails(const std::string& folder) {
    OnErrorEnd(Proc{"ReplacementFile", "GetIFODetails"}, [&] {
        // FileList is reset before GetFileCount fills it, and names are read from index 1, so
        // entry i takes ifos[i + 1].
        FileList = {"", ""};
        GetFileCount(folder, "COPY");
        const std::vector<std::string> ifos = FileList;

        LogWindow(" ", false);
        LogWindow("Analysing IFOs", false);
        const std::string base = QualifyPath(folder);
        const DummyCellStages dummyCells = JobDummyCellStages();
        std::int32_t count = 0;
        for (std::size_t i = 0; i < SelectedIfoFlags.size(); ++i) {
            // Example: three selected entries with two IFOs listed (ifos of size 3) fail at i = 2,
            // reporting count 2.
            if (i + 1 >= ifos.size() || ifos[i + 1].empty()) {
                throw VError(kErrInvalidCall, "The source folder " + folder + " holds " +
                                                  std::to_string(count) + " IFO files, not " +
                                                  std::to_string(SelectedIfoFlags.size()));
            }
            const std::string path = base + ifos[i + 1];
            // A language list shorter than the flags gives the remaining entries an empty
            // language.
            const std::string language =
                i < SelectedIfoLanguages.size() ? SelectedIfoLanguages[i] : std::string();
            GetIFOParams(path, SelectedIfoFlags[i], language, IsVideoManagerIfo(path),
                         dummyCells);
            ++count;
            UpdateProgressBars(count, Run().TotalMenus, "IfoScan", false, false);
        }
        LogWindow("Analysing IFOs Complete", false);
        LogWindow(" ", false);
        SetProgress(false);
    });
}

}  // namespace velundra

/*
 * Runs the automatic search, sorts the executables it finds by file version, and writes them to
 * the registry only when at least one could be sorted.
 */
#include "locator/locator_run.h"

#include "locator/version_sort.h"

namespace velundra::locator {

LocatorOutcome LocateAndRecord(const std::filesystem::path& startFolder,
                               const FolderEntered& entering) {
    const std::vector<std::string> hits = FindScenaristFiles(startFolder, entering);
    VersionPaths paths;
    if (!SortHits(hits, paths)) {
        return LocatorOutcome::ManualEntry;
    }
    // The write's result is dropped: Recorded means that a hit was sorted, not that every value
    // was stored.
    WriteAutomateKey(paths);
    return LocatorOutcome::Recorded;
}

}  // namespace velundra::locator

#pragma once

#include <filesystem>

#include "locator/locator_search.h"

namespace velundra::locator {

enum class LocatorOutcome {
    Recorded,     // the versions found were written to the registry
    ManualEntry,  // nothing sortable was found: the user is to name the executables
};

// The locator's automatic path: searches startFolder (wine's "C:\Program Files\") for the
// authoring application, sorts the copies found by their file versions and records them.
// When no copy can be sorted nothing is written, so that paths the user registered before
// stay, and the manual entry takes over.
LocatorOutcome LocateAndRecord(const std::filesystem::path& startFolder,
                               const FolderEntered& entering = {});

}  // namespace velundra::locator

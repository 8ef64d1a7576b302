// An arbitrary file as an executable the locator found: its version strings read from the
// file and from the same bytes taken as a version block, each FileVersion entry matched
// against the versions the main program knows.
#include <optional>
#include <string_view>

#include "fuzz_frame.h"
#include "locator/version_sort.h"

namespace velundra::fuzz {
namespace {

void MatchAll(const locator::VersionList& list) {
    for (const std::string_view version : locator::kVersions) {
        (void)locator::VersionMatches(list[locator::kFileVersionEntry], version);
    }
}

}  // namespace

void OneInput(Bytes input) {
    if (const std::optional<locator::VersionList> list =
            locator::ReadVersionStrings(WriteInput("Scenarist.exe", input))) {
        MatchAll(*list);
    }
    MatchAll(locator::VersionStringsOf(input));
}

}  // namespace velundra::fuzz

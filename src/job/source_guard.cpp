/*
 * Recognises the source disc's folder by comparing a folder with the main window's source folder
 * and with the folder of each source IFO, so writers can refuse it with an error.
 */
#include "job/source_guard.h"

#include <filesystem>
#include <system_error>

#include "core/error_numbers.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// equivalent compares file system entries, so two spellings of one folder match; an empty path, a
// missing folder or an error gives false.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

bool IsSourceDiscFolder(const std::string& folder) {
    const fs::path target(folder);
    if (SameFolder(target, platform::View().Text(platform::ViewText::SourceFolder))) {
        return true;
    }
    for (const VTS_Properties& titleSet : DiscVTS()) {
        // Title sets with no original IFO path are skipped.
        if (!titleSet.OriginalIfo.empty() &&
            SameFolder(target, fs::path(titleSet.OriginalIfo).parent_path())) {
            return true;
        }
    }
    return false;
}

void RefuseSourceDiscFolder(const std::string& folder, const std::string& what) {
    if (IsSourceDiscFolder(folder)) {
        throw VError(kErrInvalidCall,
                     what + " refused: " + folder + " is the source disc's folder");
    }
}

}  // namespace velundra

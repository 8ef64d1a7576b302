/*
 * Creates the file with mkstemp in $TMPDIR, or /tmp when that is unset or empty, and keeps only
 * its path, which the destructor removes; a failed create leaves the path empty.
 */
#include "platform/temp_file.h"

#include <cstdio>
#include <cstdlib>

#include "platform/unique_fd.h"

namespace velundra::platform {

TempFile::TempFile(const std::string& prefix) {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + prefix +
            "-XXXXXX";
    // mkstemp overwrites the trailing XXXXXX inside path_ itself, so on success path_ names the
    // file just created.
    UniqueFd fd(mkstemp(path_.data()));
    if (!fd.Valid()) {
        path_.clear();
    }
}

TempFile::~TempFile() {
    if (!path_.empty()) {
        std::remove(path_.c_str());
    }
}

}  // namespace velundra::platform

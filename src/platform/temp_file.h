#pragma once

#include <string>

namespace velundra::platform {

// A new empty temporary file ($TMPDIR, else /tmp), named after prefix, removed when its owner
// goes; for the answers outside tools write. Path() is empty when none could be made.
class TempFile {
public:
    explicit TempFile(const std::string& prefix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace velundra::platform

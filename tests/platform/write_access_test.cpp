// On a file system without unnamed files (FAT, exFAT, NFS, CIFS: where users keep discs) the
// write check makes a file of its own and removes it again; it must refuse what the folder
// refuses, in the system's words, and leave nothing behind. Run here on whatever file system
// the temporary folder is on.
#include "platform/write_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "support/loop_mount.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(WriteAccess, TheProbeByAFileMadeAndRemovedRefusesWhatTheFolderRefuses) {
    testing::TempDir dir;
    struct Case {
        const char* name;
        bool made;
        bool readOnlyMount;
        std::string why;  // empty: the folder takes files
    } cases[] = {
        {"a folder that takes files", true, false, ""},
        {"a folder that is not there", false, false, "No such file or directory"},
        {"a read-only mount", true, true, "Read-only file system"},
    };
    std::string skipped;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(++n);
        if (c.made) {
            fs::create_directories(folder);
            std::ofstream(folder / "VIDEO_TS.IFO") << "the user's";
        }
        std::optional<testing::ReadOnlyBind> readOnly;
        if (c.readOnlyMount) {
            readOnly.emplace(folder, dir / "mount.log");
            if (!readOnly->Problem().empty()) {
                skipped = readOnly->Problem();
                continue;
            }
        }
        const std::set<std::string> before = c.made ? Names(folder) : std::set<std::string>{};
        EXPECT_EQ(WhyFolderTakesNoNamedFile(folder), c.why);
        if (c.made) {
            EXPECT_EQ(Names(folder), before) << "the check left a file in the folder";
        }
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << "a row could not be set up: " << skipped;
    }
}

}  // namespace
}  // namespace velundra::platform

#include "platform/wine_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/test_env.h"

namespace velundra::platform {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// A wine prefix whose drive D: is a disc folder; the names on the disc are in lower case, as
// Linux shows an ISO 9660 disc.
class WinePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "wine" / "dosdevices");
        std::filesystem::create_directories(disc / "video_ts");
        std::ofstream(disc / "video_ts" / "vts_01_0.vob") << "vob";
        std::filesystem::create_directory_symlink(disc, dir / "wine" / "dosdevices" / "d:");
    }
    TempDir dir;
    std::filesystem::path disc = dir / "my disc";
    ScopedEnv prefix{"WINEPREFIX", (dir / "wine").string()};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", "wine"};
};

TEST_F(WinePathsTest, WindowsPathsLeadWhereWinesDrivesLead) {
    std::string onZ = "Z:" + dir.path().string() + "/My Disc/VIDEO_TS";
    std::replace(onZ.begin(), onZ.end(), '/', '\\');
    struct Case {
        std::string toolPath;
        std::string native;
    } cases[] = {
        {"D:\\VIDEO_TS\\VTS_01_0.VOB", (disc / "video_ts" / "vts_01_0.vob").string()},
        {"d:/Video_TS", (disc / "video_ts").string()},
        {"D:\\", disc.string()},
        // Names not found stay as written.
        {"D:\\VIDEO_TS\\NEW.VOB", (disc / "video_ts" / "NEW.VOB").string()},
        // Z: without a link of its own is the root, as wine sets it up.
        {onZ, (disc / "video_ts").string()},
        // A drive wine does not have leads nowhere; native paths come back unchanged.
        {"Q:\\x", ""},
        {"/opt/DVD Decrypter", "/opt/DVD Decrypter"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WineNativePath(c.toolPath), c.native) << c.toolPath;
    }
}

TEST_F(WinePathsTest, AFolderIsADriveOnlyWhenADriveLeadsToItExactly) {
    EXPECT_EQ(WineDriveOf(disc), "D:");
    EXPECT_EQ(WineDriveOf(disc / "video_ts"), "");
    EXPECT_EQ(WineDriveOf(dir / "nowhere"), "");
}

}  // namespace
}  // namespace velundra::platform

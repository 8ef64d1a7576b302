// The test discs read by the reader, every later stage's fields set with real files behind
// them, then the whole script: it passes the checker, its asset names are unique, and every
// file its data folder names exists where the authoring application will look.
#include <gtest/gtest.h>

#include "scenarist/asset_files.h"
#include "script_test_support.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// Every "File=" line under the node.
void CollectFiles(const ScriptNode& node, std::vector<std::string>& files) {
    for (const auto& child : node.children) {
        if (child->key == "File") {
            files.push_back(child->value);
        }
        CollectFiles(*child, files);
    }
}

class DataFolderOnDiscs : public ScriptTest,
                          public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(DataFolderOnDiscs, TheScriptPassesAndEveryFileItNamesExists) {
    const auto& [disc, conversion] = GetParam();
    Options().ScenaristVersion = "3.0";
    Options().Conversion = static_cast<std::int16_t>(conversion);
    ModelBuilder model(disc, work);
    model.Everything();
    DiscFrameRate = model.Standard() == "PAL" ? 25 : 30;

    ASSERT_EQ(CreateSCP(), 0);
    ASSERT_TRUE(ScriptIsValid(Script(1)));
    const ScriptCheck check = CheckScriptFile(Script(1));
    EXPECT_EQ(check.names.at("asset folder"),
              (std::vector<std::string>{"Video Assets", "Audio Assets", "SubPicture Assets"}));
    for (const char* kind : {"video asset", "still asset", "audio asset", "sub-picture asset"}) {
        EXPECT_TRUE(check.names.contains(kind)) << kind;
    }

    std::vector<std::string> files;
    CollectFiles(*check.Section("Data Folder"), files);
    std::size_t assets = 0;
    for (const auto& [kind, names] : check.names) {
        assets += kind.ends_with("asset") ? names.size() : 0;
    }
    EXPECT_EQ(files.size(), assets);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(file.starts_with("Z:\\"));  // the form the Windows side sees
        // Windows finds a name whatever its case; the dummy streams' names differ in it.
        EXPECT_TRUE(ToolFileExists(file));
    }
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, DataFolderOnDiscs,
                         ::testing::Combine(::testing::Values("ntsc", "pal"),
                                            ::testing::Values(0, 1)));

// The files behind the assets, in a title set's folder.
TEST(AssetFiles, FollowTheNamingRules) {
    EXPECT_EQ(AudioCellStreamStem("/w", 2, 1, 3), fs::path("/w/DEMUXED_CELLID/2-001_003"));
    EXPECT_EQ(AudioStreamStem("/w", 1, 12), fs::path("/w/DEMUXED/1-012"));
    EXPECT_EQ(CellStreamFile("/w", 3, 2), fs::path("/w/NEW_M2V/003_002.m2v"));
}

}  // namespace
}  // namespace velundra::testing

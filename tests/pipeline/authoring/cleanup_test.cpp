/*
 * Tests of DeleteTemporaryFiles. The fixture fills a working folder with the folders and files a
 * three-batch job leaves. It also registers title-set output folders, one of them a sentinel
 * outside that working folder. One test turns DeleteTempFiles on and checks what survives, the log
 * lines and that the sentinel is refused. The other checks that nothing changes when the option is
 * off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "pipeline/authoring/copy_cleanup.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// A working folder as a job of three script batches leaves it, beside a sentinel folder that
// a title set's folder wrongly points at.
class CleanUpTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        WorkingDirectory = root.string();
        // Temporary folders (the D_ folders and Batch_1 to Batch_3) sit beside ones that must
        // survive: Batch_notes, VIDEO_TS and FULLDVD.
        for (const char* folder : {"D_VIDEO_TS/DEMUXED", "D_VTS_01_0/NEW_M2V", "Batch_1/0/VIDEO_TS",
                                   "Batch_2/0/VIDEO_TS", "Batch_3/mux_data", "Batch_notes",
                                   "VIDEO_TS", "FULLDVD/VIDEO_TS"}) {
            fs::create_directories(root / folder);
        }
        for (const char* file :
             {"Muxman.log", "muxman.MXP", "Velundra_Recovery.LOG", "Title_Dummy.M2V",
              "Update_Menu_Ifo.bat", "Velundra.LOG", "Scenarist.bat", "My Disc.iso",
              "VIDEO_TS/VTS_01_0.IFO", "D_VTS_01_0/NEW_M2V/001.m2v"}) {
            // Each file holds one byte, since the tests judge only names and existence.
            std::ofstream(root / file) << "x";
        }
        fs::create_directories(sentinel);
        std::ofstream(sentinel / "keep.txt") << "keep";
        // There are four entries: two existing title set folders, D_VTS_02_0 that was never
        // created (so no log line is expected for it), and the sentinel outside root.
        for (const fs::path& output :
             {root / "D_VIDEO_TS", root / "D_VTS_01_0", root / "D_VTS_02_0", sentinel}) {
            DiscVTS().Add(0, "", "", "")->OutputDir = output.string();
        }
    }

    // Only top-level names are listed, so files inside surviving folders are checked separately
    // below.
    std::set<std::string> Left() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path root{dir / "work folder"};
    fs::path sentinel{dir / "sentinel"};
};

TEST_F(CleanUpTest, EveryTemporaryFolderAndFileGoesAndTheResultStays) {
    Options().DeleteTempFiles = 1;
    DeleteTemporaryFiles();
    // Batch_notes is expected to stay while Batch_1 to Batch_3 go, so a "Batch_" prefix alone does
    // not select a folder.
    EXPECT_EQ(Left(), (std::set<std::string>{"Batch_notes", "FULLDVD", "My Disc.iso",
                                             "Scenarist.bat", "VIDEO_TS", "Velundra.LOG"}));
    EXPECT_TRUE(fs::exists(root / "VIDEO_TS" / "VTS_01_0.IFO"));
    EXPECT_EQ(testing::ReadFile(sentinel / "keep.txt"), "keep");

    // One line per title set folder that was there; the sentinel's is refused, not deleted.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "Deleting Temporary Files",
                              "     *Deleting " + (root / "D_VIDEO_TS").string(),
                              "     *Deleting " + (root / "D_VTS_01_0").string(),
                              "     *Deleting " + sentinel.string(),
                          }));
    EXPECT_NE(MainLogText().find("Delete of " + sentinel.string() + " refused"), std::string::npos);
}

TEST_F(CleanUpTest, NothingGoesUnlessAsked) {
    Options().DeleteTempFiles = 0;
    const std::set<std::string> before = Left();
    DeleteTemporaryFiles();
    EXPECT_EQ(Left(), before);
    // With the option off, not even the "Deleting Temporary Files" heading is logged.
    EXPECT_TRUE(view.logLines.empty());
}

}  // namespace
}  // namespace velundra

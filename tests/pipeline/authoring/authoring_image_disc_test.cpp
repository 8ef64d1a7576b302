// The end of a job on a real disc, in the run driver's order: the ntsc test disc's model
// with every stage's fields, its project script, the authoring automation (a stand-in that
// leaves the dvdauthor disc made of the same title sets with other menus where the script
// tells it to), the IFO update, the copy of the remaining files, and the image, which
// completes the folder and brings its sectors up to date. libdvdread then opens the image
// as a DVD-Video disc with the source's titles and the authored menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/timecode.h"
#include "oracle/dump/dvd_dump.h"
#include "oracle/key_values.h"
#include "pipeline/authoring/copy_cleanup.h"
#include "pipeline/authoring/ifo_update.h"
#include "pipeline/authoring/iso_image.h"
#include "pipeline/authoring/scenarist_authoring.h"
#include "pipeline/pipeline_fixture.h"
#include "scenarist/create_scp.h"
#include "scenarist/script_run_values.h"
#include "support/model_builder.h"
#include "support/processes.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::KeyValues;
using testing::Standin;
using testing::TestDisc;

class AuthoringImageDiscTest : public testing::PipelineTest {
protected:
    void TearDown() override {
        ScriptBatches.clear();
        PipelineTest::TearDown();
    }

    fs::path work{dir / "work folder"};
    testing::ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    testing::ScopedEnv authored{"STANDIN_AUTHORED_DISC", TestDisc("authored").folder.string()};
};

TEST_F(AuthoringImageDiscTest, TheImageIsTheSourcesTitlesWithTheAuthoredMenus) {
    const fs::path source = TestDisc("ntsc").VideoTs();
    fs::create_symlink(Standin("Automate_Scenarist.exe"), install / "Automate_Scenarist.exe");
    Options().ScenaristVersion = "3.0";
    Options().Sce_Compile_Option = 3;
    Options().MakeISO = 1;
    testing::ModelBuilder model("ntsc", work);
    model.Everything();
    DiscFrameRate = 30;
    view.SetText(platform::ViewText::SourceFolder, source.string());
    view.SetText(platform::ViewText::DiscName, "NTSC Test Disc");
    SelectedMenuList = {"", (source / "VIDEO_TS.VOB").string(), (source / "VTS_01_0.VOB").string(),
                        (source / "VTS_02_0.VOB").string()};
    velundra::Run().Files_Encoded = true;

    const std::int16_t lastBatch = CreateSCP();
    ASSERT_EQ(lastBatch, 0);
    DeleteAuthoringReports(lastBatch);
    StartAuthoring(lastBatch);
    ASSERT_TRUE(AuthoringSucceeded(lastBatch));
    ASSERT_TRUE(fs::exists(work / "Batch_1" / "0" / "VIDEO_TS" / "VTS_02_0.IFO"));
    EnableUpdateIFO(lastBatch, false);
    ASSERT_EQ(CopyRemainingIfEnabled(), "");
    ASSERT_TRUE(GenerateImage((work / "VIDEO_TS").string(), false).made);

    const fs::path image = work / "NTSC Test Disc.iso";
    std::ostringstream text;
    std::string error;
    std::string warnings;
    ASSERT_TRUE(oracle::DumpDisc(image, text, error, warnings)) << error;
    EXPECT_EQ(warnings, "") << "libdvdread's checks of the IFOs";
    std::ofstream(dir / "image.txt") << text.str();
    const KeyValues read = KeyValues::Load(dir / "image.txt");
    const KeyValues src = TestDisc("ntsc").Oracle();
    const KeyValues auth = TestDisc("authored").Oracle();

    EXPECT_EQ(read.Get("title_sets"), src.Get("title_sets"));
    EXPECT_EQ(read.Under("vmg.tt_srpt.", ".vts_sector"),
              src.Under("vmg.tt_srpt.", ".vts_sector"));
    for (const std::string ifo : {"vmg", "vts[1]", "vts[2]"}) {
        SCOPED_TRACE(ifo);
        // The menus as authored (their colours apart: the source's come back where known).
        EXPECT_EQ(read.Under(ifo + ".menu.lu", ".palette"),
                  auth.Under(ifo + ".menu.lu", ".palette"));
        EXPECT_FALSE(read.Under(ifo + ".menu.lu").empty());
    }
    for (const std::string vts : {"vts[1]", "vts[2]"}) {
        SCOPED_TRACE(vts);
        EXPECT_EQ(read.Under(vts + ".ptt."), src.Under(vts + ".ptt."));
        EXPECT_EQ(read.Under(vts + ".title."), src.Under(vts + ".title."));
    }

    // Where libdvdread finds each file in the image, the IFOs say it is.
    std::vector<oracle::ImageFile> files;
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_0.VOB",
                             "VTS_01_1.VOB", "VTS_02_0.IFO", "VTS_02_0.VOB", "VTS_02_1.VOB"}) {
        files.push_back({std::string("/VIDEO_TS/") + name});
    }
    ASSERT_TRUE(oracle::ImageFiles(image, files, error)) << error;
    for (const oracle::ImageFile& file : files) {
        EXPECT_NE(file.sector, 0u) << file.name;
        EXPECT_EQ(file.size, fs::file_size(work / "FULLDVD" / fs::path(file.name).relative_path()))
            << file.name;
    }
    const std::uint32_t vmgStart = files[0].sector;
    EXPECT_EQ(std::to_string(files[1].sector - vmgStart), read.Get("vmg.sectors.menu_vobs"));
    EXPECT_EQ(std::to_string(files[4].sector - files[2].sector),
              read.Get("vts[1].sectors.title_vobs"));
}

}  // namespace
}  // namespace velundra

// The whole surgery on real discs: the ntsc test disc as the source, the dvdauthor disc made
// of its title sets with other menus as what the authoring application left in each
// Batch_n/0/VIDEO_TS. The IFO update repairs every IFO, the title VOBs are copied as the
// copy step would, the sector update finishes the folder. libdvdread then reads the result
// (its consistency checks included) and genisoimage makes a DVD-Video image of it, in which
// libdvdread finds every file where the IFOs say it is.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "formats/disc_file_names.h"
#include "model/model.h"
#include "oracle/dump/dvd_dump.h"
#include "oracle/key_values.h"
#include "pipeline/analysis/ifo_details.h"
#include "pipeline/authoring/ifo_test_images.h"
#include "pipeline/authoring/ifo_update.h"
#include "pipeline/authoring/sector_update.h"
#include "pipeline/pipeline_fixture.h"
#include "scenarist/script_run_values.h"
#include "support/iso_image.h"
#include "support/vobu_chains_whole.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::KeyValues;
using testing::LoadBytes;
using testing::PipelineTest;
using testing::TestDisc;

// What libdvdread reads from a disc folder or image, with its warnings.
struct Read {
    KeyValues dump;
    std::string text;
    std::string warnings;
};

Read ReadDisc(const fs::path& disc, const fs::path& scratch) {
    std::ostringstream out;
    std::string error;
    Read read;
    EXPECT_TRUE(oracle::DumpDisc(disc, out, error, read.warnings)) << error;
    read.text = out.str();
    std::ofstream(scratch) << read.text;
    read.dump = KeyValues::Load(scratch);
    return read;
}

// The keys under prefix hold the same values in both, leaving out those that `skip` names.
void ExpectSame(const KeyValues& got, const KeyValues& want, const std::string& prefix,
                const std::string& skipSuffix = "") {
    auto a = got.Under(prefix);
    auto b = want.Under(prefix);
    ASSERT_FALSE(b.empty()) << prefix;
    if (!skipSuffix.empty()) {
        std::erase_if(a, [&](const auto& kv) { return kv.first.ends_with(skipSuffix); });
        std::erase_if(b, [&](const auto& kv) { return kv.first.ends_with(skipSuffix); });
    }
    EXPECT_EQ(a, b) << prefix;
}

std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        files[e.path().filename()] = testing::ReadFile(e.path());
    }
    return files;
}

class IfoSurgeryDiscTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(work);
    }
    void TearDown() override {
        ScriptBatches.clear();
        PipelineTest::TearDown();
    }

    // A job from the IFOs read to the sector update, on the source folder given.
    void RunJob(const fs::path& source) {
        SelectedIfoFlags = {true, true, true};
        SelectedIfoLanguages = {"ALL", "ALL", "ALL"};
        GetIFODetails(source.string() + "/");
        ASSERT_EQ(DiscVTS().Count(), 3);
        for (VTS_Properties& titleSet : DiscVTS()) {
            titleSet.Authored = true;
            // The track folder gave every menu the default palette.
            titleSet.VTS_Type = "Default";
        }
        DiscVTS().Item(1).Root = work.string();
        ScriptBatches = {{1, 2}, {3, 3}};
        Options().Sce_Compile_Option = 3;
        for (const char* batch : {"Batch_1", "Batch_2"}) {
            fs::create_directories(work / batch / "0");
            fs::copy(TestDisc("authored").VideoTs(), work / batch / "0" / "VIDEO_TS");
        }

        EnableUpdateIFO(1, false);

        for (const auto& e : fs::directory_iterator(source)) {
            const auto file = ParseDiscFileName(e.path().filename().string());
            if (file && file->kind == DiscFileKind::Vob && file->vob > 0) {
                fs::copy_file(e.path(), output / e.path().filename());
            }
        }
        ASSERT_TRUE(GetVTSSectors(output.string()));
        testing::ExpectVobuChainsWhole(output);
    }

    fs::path work{dir / "work"};
    fs::path output{work / "VIDEO_TS"};
};

TEST_F(IfoSurgeryDiscTest, TheRepairedDiscJoinsTheSourceTitlesWithTheAuthoredMenus) {
    const fs::path source = TestDisc("ntsc").VideoTs();
    const auto sourceFiles = Snapshot(source);
    RunJob(source);

    const Read out = ReadDisc(work, dir / "out.txt");
    EXPECT_EQ(out.warnings, "") << "libdvdread's checks of the IFOs";
    const KeyValues src = TestDisc("ntsc").Oracle();
    const KeyValues auth = TestDisc("authored").Oracle();

    for (const std::string ifo : {"vmg", "vts[1]", "vts[2]"}) {
        SCOPED_TRACE(ifo);
        // The menus as authored, their colours apart; the menu attributes the source's.
        ExpectSame(out.dump, auth, ifo + ".menu.lu", ".palette");
        ExpectSame(out.dump, auth, ifo + ".menu.c_adt.");
        ExpectSame(out.dump, auth, ifo + ".menu.vobu_admap");
        for (const char* attributes : {".menu.video.", ".menu.audio", ".menu.subp"}) {
            ExpectSame(out.dump, src, ifo + attributes);
        }
    }
    for (const std::string vts : {"vts[1]", "vts[2]"}) {
        SCOPED_TRACE(vts);
        for (const char* titles :
             {".ptt.", ".title.", ".title_c_adt.", ".title_vobu_admap", ".tmapt."}) {
            ExpectSame(out.dump, src, vts + titles);
        }
    }
    ExpectSame(out.dump, src, "vmg.tt_srpt.", ".vts_sector");
    ExpectSame(out.dump, src, "vmg.vts_atrt.");
    ExpectSame(out.dump, src, "title_sets");

    // The menu VOBs are the authored ones, the title VOBs the source's.
    for (const char* vob : {"VIDEO_TS.VOB", "VTS_01_0.VOB", "VTS_02_0.VOB"}) {
        EXPECT_EQ(LoadBytes(output / vob), LoadBytes(TestDisc("authored").VideoTs() / vob)) << vob;
    }
    for (const char* vob : {"VTS_01_1.VOB", "VTS_02_1.VOB"}) {
        EXPECT_EQ(LoadBytes(output / vob), LoadBytes(source / vob)) << vob;
    }
    EXPECT_EQ(Snapshot(source), sourceFiles) << "the source disc is never written";
}

// Every menu was given the default palette, so each program chain with cells takes its
// source colours back where the model has them: language units pair up in order, the third
// unit of title set 1 with the source's second language, and program chains the source had
// without cells (vts[1] en 3, vts[2] en 2) or did not have keep the authored colours.
TEST_F(IfoSurgeryDiscTest, MenusTakeBackTheSourcePalettesTheModelHolds) {
    RunJob(TestDisc("ntsc").VideoTs());
    const Read out = ReadDisc(work, dir / "out.txt");
    const KeyValues src = TestDisc("ntsc").Oracle();
    const KeyValues auth = TestDisc("authored").Oracle();

    std::map<std::string, std::string> fromSource = {
        {"vmg.menu.lu[1].pgc[1]", "vmg.menu.lu[1].pgc[1]"},
        {"vmg.menu.lu[1].pgc[2]", "vmg.menu.lu[1].pgc[2]"},
        {"vmg.menu.lu[1].pgc[3]", "vmg.menu.lu[1].pgc[3]"},
        {"vts[1].menu.lu[1].pgc[1]", "vts[1].menu.lu[1].pgc[1]"},
        {"vts[1].menu.lu[1].pgc[2]", "vts[1].menu.lu[1].pgc[2]"},
        {"vts[1].menu.lu[2].pgc[1]", "vts[1].menu.lu[2].pgc[1]"},
        {"vts[1].menu.lu[2].pgc[2]", "vts[1].menu.lu[2].pgc[2]"},
        {"vts[1].menu.lu[3].pgc[1]", "vts[1].menu.lu[2].pgc[1]"},
        {"vts[2].menu.lu[1].pgc[1]", "vts[2].menu.lu[1].pgc[1]"},
    };
    ASSERT_EQ(src.Get("vts[1].menu.lu[1].pgc[3].cells"), "0");
    ASSERT_EQ(src.Get("vts[2].menu.lu[1].pgc[2].cells"), "0");
    int kept = 0;
    for (const std::string& key : out.dump.KeysStartingWith("")) {
        if (!key.ends_with(".palette") || key.find(".menu.") == std::string::npos)
            continue;
        const std::string pgc = key.substr(0, key.size() - std::string(".palette").size());
        const auto it = fromSource.find(pgc);
        if (it != fromSource.end()) {
            EXPECT_EQ(out.dump.Get(key), src.Get(it->second + ".palette")) << pgc;
            EXPECT_NE(out.dump.Get(key), auth.Get(key)) << pgc << " (the discs' colours differ)";
        } else {
            EXPECT_EQ(out.dump.Get(key), auth.Get(key)) << pgc;
            ++kept;
        }
    }
    // vmg 4; vts[1] en 3 to 12 and de 2; vts[2] 2 to 4. The last program chains of de and
    // of vts[2] are chapter menus dvdauthor added, without cells.
    EXPECT_EQ(kept, 1 + 10 + 1 + 3);
}

// genisoimage lays the files out from the IFOs' sector fields and stops when they do not
// add up; in the image every file must follow the one before without a gap, and libdvdread
// must find each set's VOBs and each title's title set at the sectors the IFOs give.
TEST_F(IfoSurgeryDiscTest, TheImageHoldsEveryFileWhereTheIfosSay) {
    const std::string genisoimage = testing::FindGenisoimage();
    if (genisoimage.empty()) {
        GTEST_SKIP() << "genisoimage is not installed (scripts/setup.sh installs it)";
    }
    RunJob(TestDisc("ntsc").VideoTs());
    const fs::path image = dir / "disc.iso";
    fs::create_directories(dir / "image");
    fs::copy(output, dir / "image" / "VIDEO_TS");
    const std::string command =
        "timeout 120 " + genisoimage + " -quiet -dvd-video -V SURGERY -o '" + image.string() +
        "' '" + (dir / "image").string() + "' 2>'" + (dir / "genisoimage.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << testing::ReadFile(dir / "genisoimage.txt");
    EXPECT_EQ(testing::ReadFile(dir / "genisoimage.txt"), "");

    const Read folder = ReadDisc(work, dir / "folder.txt");
    const Read iso = ReadDisc(image, dir / "iso.txt");
    EXPECT_EQ(iso.warnings, "");
    EXPECT_EQ(iso.text, folder.text) << "the image reads as the folder does";

    const std::vector<std::string> order = {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP",
                                            "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB",
                                            "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_0.VOB",
                                            "VTS_02_1.VOB", "VTS_02_0.BUP"};
    std::vector<oracle::ImageFile> files;
    for (const std::string& name : order)
        files.push_back({"/VIDEO_TS/" + name});
    std::string error;
    ASSERT_TRUE(oracle::ImageFiles(image, files, error)) << error;
    std::map<std::string, oracle::ImageFile> at;
    for (std::size_t i = 0; i < files.size(); ++i) {
        ASSERT_NE(files[i].sector, 0u) << files[i].name;
        EXPECT_EQ(files[i].size, fs::file_size(output / order[i])) << order[i];
        if (i > 0) {
            EXPECT_EQ(files[i].sector, files[i - 1].sector + (files[i - 1].size + 2047) / 2048)
                << order[i] << " follows " << order[i - 1];
        }
        at[order[i]] = files[i];
    }

    const KeyValues& dump = folder.dump;
    auto sectors = [](const oracle::ImageFile& f) { return (f.size + 2047) / 2048; };
    auto set = [&](const std::string& prefix, const std::string& ifo, const std::string& menu,
                   const std::string& backup) {
        const std::uint32_t start = at[ifo].sector;
        EXPECT_EQ(dump.Number(prefix + ".sectors.ifo_last"), sectors(at[ifo]) - 1) << prefix;
        EXPECT_EQ(dump.Number(prefix + ".sectors.menu_vobs"), at[menu].sector - start) << prefix;
        EXPECT_EQ(dump.Number(prefix + ".sectors.last"),
                  at[backup].sector + sectors(at[backup]) - 1 - start)
            << prefix;
    };
    set("vmg", "VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP");
    set("vts[1]", "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_0.BUP");
    set("vts[2]", "VTS_02_0.IFO", "VTS_02_0.VOB", "VTS_02_0.BUP");
    EXPECT_EQ(dump.Number("vts[1].sectors.title_vobs"),
              at["VTS_01_1.VOB"].sector - at["VTS_01_0.IFO"].sector);
    EXPECT_EQ(dump.Number("vts[2].sectors.title_vobs"),
              at["VTS_02_1.VOB"].sector - at["VTS_02_0.IFO"].sector);
    for (long t = 1; t <= dump.Number("vmg.tt_srpt.titles"); ++t) {
        const std::string title = "vmg.tt_srpt.title[" + std::to_string(t) + "]";
        const std::string ifo =
            DiscFileNameText({static_cast<int>(dump.Number(title + ".vts")), DiscFileKind::Ifo, 0});
        EXPECT_EQ(dump.Number(title + ".vts_sector"), at[ifo].sector - at["VIDEO_TS.IFO"].sector)
            << title;
    }
}

TEST_F(IfoSurgeryDiscTest, ALowerCaseCopyOfTheSourceGivesTheSameIfos) {
    RunJob(TestDisc("ntsc").VideoTs());
    std::map<std::string, std::string> upper;
    for (const auto& [name, bytes] : Snapshot(output)) {
        if (!name.ends_with(".VOB"))
            upper[name] = bytes;
    }
    fs::remove_all(work);
    fs::create_directories(work);
    ReleaseDiscVTS();

    const fs::path lower = dir / "copy" / "video_ts";
    fs::create_directories(lower);
    for (const auto& e : fs::directory_iterator(TestDisc("ntsc").VideoTs())) {
        std::string name = e.path().filename();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::copy_file(e.path(), lower / name);
    }
    RunJob(lower);

    for (const auto& [name, bytes] : upper) {
        EXPECT_EQ(testing::ReadFile(output / name), bytes) << name;
    }
}

}  // namespace
}  // namespace velundra

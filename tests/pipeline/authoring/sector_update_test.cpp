// The sector update measures a VIDEO_TS folder and rewrites the sector fields of its IFOs.
// Folders of sized files against hand-counted values, and the test discs against what
// dvdauthor wrote into the same fields for the same files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "model/model.h"
#include "oracle/key_values.h"
#include "pipeline/authoring/ifo_test_images.h"
#include "pipeline/authoring/sector_update.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::GetU32;
using testing::LoadBytes;
using testing::PipelineTest;
using testing::PutU16;
using testing::PutU32;
using testing::SaveBytes;
using testing::SizedFile;
using testing::TestDisc;

// An IFO of `sectors` sectors; a video manager gets a title search table at sector 1 with
// one title per entry of `titleSets` (the title's title-set number).
Bytes SizedIfo(std::size_t sectors, const std::vector<int>& titleSets = {}) {
    Bytes b(sectors * testing::kSectorBytes, 0);
    if (!titleSets.empty()) {
        PutU32(b, 0xC4, 1);
        const std::size_t table = testing::kSectorBytes;
        PutU16(b, table, static_cast<std::uint16_t>(titleSets.size()));
        for (std::size_t t = 0; t < titleSets.size(); ++t) {
            b[table + 8 + 12 * t + 6] = static_cast<std::uint8_t>(titleSets[t]);
            PutU32(b, table + 8 + 12 * t + 8, 0xDEAD);
        }
    }
    return b;
}

std::uint32_t TitleStart(const Bytes& vmg, std::size_t title) {
    return GetU32(vmg, testing::kSectorBytes + 8 + 12 * (title - 1) + 8);
}

// The bytes of every file of a folder, by name.
std::map<std::string, Bytes> Snapshot(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        files[e.path().filename()] = LoadBytes(e.path());
    }
    return files;
}

class SectorUpdateTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(sentinel);
        std::ofstream(sentinel / "keep") << "x";
        fs::create_directories(folder);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::exists(sentinel / "keep")) << "a file beside the job's folders was deleted";
        PipelineTest::TearDown();
    }

    // The worked example: VIDEO_TS of 12 + 12 + 500 sectors with three titles, title set 1
    // of 20 + 20 + 1000 + 3000 sectors, title set 2 of 10 + 10 + 100 without menus.
    void ExampleFolder(const std::string& vmg = "VIDEO_TS", const std::string& vts1 = "VTS_01",
                       const std::string& vts2 = "VTS_02") {
        const Bytes video = SizedIfo(12, {1, 1, 2});
        SaveBytes(folder / (vmg + ".IFO"), video);
        SaveBytes(folder / (vmg + ".BUP"), video);
        SizedFile(folder / (vmg + ".VOB"), 500);
        SaveBytes(folder / (vts1 + "_0.IFO"), SizedIfo(20));
        SaveBytes(folder / (vts1 + "_0.BUP"), SizedIfo(20));
        SizedFile(folder / (vts1 + "_0.VOB"), 1000);
        SizedFile(folder / (vts1 + "_1.VOB"), 3000);
        SaveBytes(folder / (vts2 + "_0.IFO"), SizedIfo(10));
        SaveBytes(folder / (vts2 + "_0.BUP"), SizedIfo(10));
        SizedFile(folder / (vts2 + "_1.VOB"), 60);
        SizedFile(folder / (vts2 + "_2.VOB"), 40);
    }

    fs::path folder{dir / "work" / "VIDEO_TS"};
    fs::path sentinel{dir / "work" / "sentinel"};
};

TEST_F(SectorUpdateTest, EveryIfoGetsTheSectorsOfItsSetAndEveryTitleItsTitleSetsStart) {
    ExampleFolder();
    ASSERT_TRUE(GetVTSSectors(folder.string()));

    const Bytes vmg = LoadBytes(folder / "VIDEO_TS.IFO");
    EXPECT_EQ(GetU32(vmg, 0x0C), 523u);
    EXPECT_EQ(GetU32(vmg, 0x1C), 11u);
    EXPECT_EQ(GetU32(vmg, 0xC0), 12u);
    EXPECT_EQ(GetU32(vmg, 0xC4), 1u) << "the title search table pointer is only read";
    EXPECT_EQ(TitleStart(vmg, 1), 524u);
    EXPECT_EQ(TitleStart(vmg, 2), 524u) << "titles of one title set share its start";
    EXPECT_EQ(TitleStart(vmg, 3), 524u + 4040u);

    const Bytes vts1 = LoadBytes(folder / "VTS_01_0.IFO");
    EXPECT_EQ(GetU32(vts1, 0x0C), 4039u);
    EXPECT_EQ(GetU32(vts1, 0x1C), 19u);
    EXPECT_EQ(GetU32(vts1, 0xC0), 20u);
    EXPECT_EQ(GetU32(vts1, 0xC4), 1020u);

    // No menus: the menu VOB start stays 0, as the disc format has it for a set without
    // menus (and as dvdauthor writes it); the title VOBs follow the IFO.
    const Bytes vts2 = LoadBytes(folder / "VTS_02_0.IFO");
    EXPECT_EQ(GetU32(vts2, 0x0C), 119u);
    EXPECT_EQ(GetU32(vts2, 0x1C), 9u);
    EXPECT_EQ(GetU32(vts2, 0xC0), 0u);
    EXPECT_EQ(GetU32(vts2, 0xC4), 10u);

    for (const char* name : {"VIDEO_TS", "VTS_01_0", "VTS_02_0"}) {
        EXPECT_EQ(LoadBytes(folder / (std::string(name) + ".BUP")),
                  LoadBytes(folder / (std::string(name) + ".IFO")))
            << name;
    }
}

// A lower-case copy once had its IFOs and menu VOBs counted as other files and got zeros in
// its sector fields.
TEST_F(SectorUpdateTest, LowerCaseNamesAreTheSameFiles) {
    ExampleFolder();
    ASSERT_TRUE(GetVTSSectors(folder.string()));
    const auto upper = Snapshot(folder);
    fs::remove_all(folder);
    fs::create_directories(folder);
    ExampleFolder("video_ts", "vts_01", "Vts_02");

    ASSERT_TRUE(GetVTSSectors(folder.string()));

    EXPECT_EQ(LoadBytes(folder / "video_ts.IFO"), upper.at("VIDEO_TS.IFO"));
    EXPECT_EQ(LoadBytes(folder / "vts_01_0.IFO"), upper.at("VTS_01_0.IFO"));
    EXPECT_EQ(LoadBytes(folder / "Vts_02_0.IFO"), upper.at("VTS_02_0.IFO"));
    EXPECT_EQ(LoadBytes(folder / "vts_01_0.BUP"), upper.at("VTS_01_0.IFO"));
}

// Counted as part of a title set, such a file used to shift every later start sector; now
// nothing is written and the caller is told.
TEST_F(SectorUpdateTest, AFolderWithAForeignFileOrTwoCasesOfANameIsLeftAsItWas) {
    for (const char* extra : {"desktop.ini", "VTS_01_0.txt", "VTS_01_0.IFO.tmp-1x2y3z",
                              "VIDEO_TS.ifo", "vts_02_1.vob", "VTS_00_0.IFO", "VTS_01_1.IFO"}) {
        SCOPED_TRACE(extra);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ExampleFolder();
        std::ofstream(folder / extra) << "x";
        const auto before = Snapshot(folder);
        view.logLines.clear();

        EXPECT_FALSE(GetVTSSectors(folder.string()));

        EXPECT_EQ(Snapshot(folder), before);
        ASSERT_FALSE(view.logLines.empty());
        EXPECT_NE(view.logLines.back().find("Sector update stopped"), std::string::npos);
    }
    EXPECT_NE(MainLogText().find("Sector update stopped"), std::string::npos);
}

TEST_F(SectorUpdateTest, AMissingBackupIsWrittenAndCounted) {
    ExampleFolder();
    fs::remove(folder / "VTS_01_0.BUP");
    SizedFile(folder / "VIDEO_TS.BUP", 3);  // a stale backup of another size

    ASSERT_TRUE(GetVTSSectors(folder.string()));

    EXPECT_EQ(LoadBytes(folder / "VTS_01_0.BUP"), LoadBytes(folder / "VTS_01_0.IFO"));
    EXPECT_EQ(GetU32(LoadBytes(folder / "VTS_01_0.IFO"), 0x0C), 4039u);
    EXPECT_EQ(GetU32(LoadBytes(folder / "VIDEO_TS.IFO"), 0x0C), 523u);
    EXPECT_EQ(TitleStart(LoadBytes(folder / "VIDEO_TS.IFO"), 3), 524u + 4040u);
}

// A file that is not a whole number of sectors still takes whole sectors on the disc.
TEST_F(SectorUpdateTest, APartSectorCountsAsAWholeOne) {
    ExampleFolder();
    fs::resize_file(folder / "VTS_01_1.VOB", 3000 * testing::kSectorBytes + 1);
    ASSERT_TRUE(GetVTSSectors(folder.string()));
    EXPECT_EQ(GetU32(LoadBytes(folder / "VTS_01_0.IFO"), 0x0C), 4040u);
    EXPECT_EQ(TitleStart(LoadBytes(folder / "VIDEO_TS.IFO"), 3), 524u + 4041u);
}

TEST_F(SectorUpdateTest, AMissingIfoOrAnUnreadableSizeEndsTheProgramBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"no VTS_01_0.IFO", [&] { fs::remove(folder / "VTS_01_0.IFO"); }},
        {"no VIDEO_TS.IFO", [&] { fs::remove(folder / "VIDEO_TS.IFO"); }},
        // Its size once counted as 4 GiB and went into the sector fields.
        {"a title VOB whose size cannot be read",
         [&] {
             fs::remove(folder / "VTS_02_2.VOB");
             fs::create_symlink(dir / "gone.VOB", folder / "VTS_02_2.VOB");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ExampleFolder();
        c.damage();
        const auto before = Snapshot(folder);
        EXPECT_THROW(GetVTSSectors(folder.string()), ProgramEnded);
        EXPECT_EQ(Snapshot(folder), before);
    }
}

// A damaged IFO is the disc's fault, not the program's: the update fails, naming the file
// and where in it, and the folder is left as it was. A short IFO once had each field written
// past its end reported and skipped, and the half-updated file written.
TEST_F(SectorUpdateTest, ADamagedIfoFailsTheUpdateNamingTheFileAndLeavesTheFolder) {
    struct Case {
        const char* what;
        const char* file;
        std::function<Bytes()> ifo;
        const char* named;  // what the log line names besides the file
    };
    const std::vector<Case> cases = {
        {"a title of a title set the folder lacks", "VIDEO_TS.IFO",
         [&] {
             return SizedIfo(12, {1, 3});
         },
         "offset 2074"},
        {"a title table beyond the IFO", "VIDEO_TS.IFO",
         [&] {
             Bytes b = SizedIfo(12, {1});
             PutU16(b, testing::kSectorBytes, 2000);
             return b;
         },
         "offset 2048"},
        {"a VIDEO_TS.IFO shorter than its head", "VIDEO_TS.IFO", [&] { return Bytes(0x40, 0); },
         "64 bytes"},
        {"an empty VTS_01_0.IFO", "VTS_01_0.IFO", [&] { return Bytes(); }, "0 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ExampleFolder();
        SaveBytes(folder / c.file, c.ifo());
        const auto before = Snapshot(folder);
        view.logLines.clear();
        view.errors.clear();

        EXPECT_FALSE(GetVTSSectors(folder.string()));

        EXPECT_EQ(Snapshot(folder), before);
        EXPECT_TRUE(view.errors.empty()) << "a damaged IFO is a failed update, not a fault";
        ASSERT_FALSE(view.logLines.empty());
        const std::string& line = view.logLines.back();
        EXPECT_NE(line.find("Sector update stopped"), std::string::npos) << line;
        EXPECT_NE(line.find((folder / c.file).string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.named), std::string::npos) << line;
    }
}

TEST_F(SectorUpdateTest, TheSourceDiscsFolderIsNeverWritten) {
    ExampleFolder();
    DiscVTS().Add(0, "", "", (folder / "VIDEO_TS.IFO").string());
    const auto before = Snapshot(folder);
    EXPECT_THROW(GetVTSSectors(folder.string()), ProgramEnded);
    EXPECT_EQ(Snapshot(folder), before);
}

// Every test disc with its sector fields zeroed (IFO and backup) gets back exactly what
// dvdauthor wrote for the same files; title set 1 of "partial" has no menus.
TEST_F(SectorUpdateTest, TheTestDiscsGetBackWhatDvdauthorWrote) {
    for (const char* name : {"ntsc", "pal", "partial", "authored"}) {
        SCOPED_TRACE(name);
        fs::remove_all(folder);
        fs::copy(TestDisc(name).VideoTs(), folder);
        const auto original = Snapshot(folder);
        for (auto& [file, bytes] : Snapshot(folder)) {
            if (file.ends_with(".VOB"))
                continue;
            for (std::size_t offset : {0x0C, 0x1C, 0xC0})
                PutU32(bytes, offset, 0);
            if (file.starts_with("VTS")) {
                PutU32(bytes, 0xC4, 0);
            } else {
                const std::size_t table = GetU32(bytes, 0xC4) * testing::kSectorBytes;
                const std::size_t titles = std::size_t{bytes[table]} << 8 | bytes[table + 1];
                for (std::size_t t = 0; t < titles; ++t) {
                    PutU32(bytes, table + 8 + 12 * t + 8, 0);
                }
            }
            SaveBytes(folder / file, bytes);
        }
        ASSERT_NE(Snapshot(folder), original);

        ASSERT_TRUE(GetVTSSectors(folder.string()));

        EXPECT_EQ(Snapshot(folder), original);
    }
}

}  // namespace
}  // namespace velundra

// The IFO correction joins the source disc's IFO with the authored one: the source's head,
// title tables and the tables between the menu program chains and the menu cell tables, the
// authored menu program chains and menu cell tables. Real discs (the ntsc test disc and the
// dvdauthor disc that stands in for the authoring application's output of it) and small
// tagged images whose every sector tells where it came from.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "model/model.h"
#include "oracle/key_values.h"
#include "pipeline/authoring/ifo_correction.h"
#include "pipeline/authoring/ifo_test_images.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::GetU32;
using testing::LoadBytes;
using testing::PipelineTest;
using testing::PutU32;
using testing::SaveBytes;
using testing::SectorOf;
using testing::TaggedIfo;
using testing::TestDisc;

class IfoCorrectionTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(sentinel);
        std::ofstream(sentinel / "keep") << "x";
        fs::create_directories(authored);
        fs::create_directories(source);
        fs::create_directories(output);
        for (int i = 0; i < 3; ++i) {
            DiscVTS().Add(0, "", "", "");
        }
        DiscVTS().Item(1).Root = work.string();
    }
    void TearDown() override {
        EXPECT_TRUE(fs::exists(sentinel / "keep")) << "a file beside the job's folders was deleted";
        PipelineTest::TearDown();
    }

    // The source and authored IFO of one set, copied from the test discs.
    void CopyDiscFiles(const std::string& ifo, const std::string& vob) {
        fs::copy_file(TestDisc("ntsc").VideoTs() / ifo, source / ifo);
        fs::copy_file(TestDisc("authored").VideoTs() / ifo, authored / ifo);
        fs::copy_file(TestDisc("authored").VideoTs() / vob, authored / vob);
    }

    Bytes Output(const std::string& name) const { return LoadBytes(output / name); }

    fs::path work{dir / "work"};
    fs::path sentinel{work / "sentinel"};
    fs::path source{dir / "disc" / "VIDEO_TS"};
    fs::path authored{work / "Batch_1" / "0" / "VIDEO_TS"};
    fs::path output{work / "VIDEO_TS"};
};

TEST_F(IfoCorrectionTest, ATitleSetKeepsItsTitleTablesAndTakesTheLongerAuthoredMenuTables) {
    CopyDiscFiles("VTS_01_0.IFO", "VTS_01_0.VOB");
    // The two discs as dvdauthor laid them out: the authored menu program chains take three
    // sectors where the source's take one.
    const testing::KeyValues s = TestDisc("ntsc").Oracle();
    const testing::KeyValues a = TestDisc("authored").Oracle();
    ASSERT_EQ(s.Get("vts[1].tables.menu_pgci_ut"), "3");
    ASSERT_EQ(s.Get("vts[1].tables.tmapt"), "4");
    ASSERT_EQ(s.Get("vts[1].tables.c_adt"), "7");
    ASSERT_EQ(a.Get("vts[1].tables.menu_pgci_ut"), "3");
    ASSERT_EQ(a.Get("vts[1].tables.tmapt"), "6");
    ASSERT_EQ(a.Get("vts[1].tables.menu_c_adt"), "7");
    ASSERT_EQ(a.Get("vts[1].tables.c_adt"), "9");
    const Bytes src = LoadBytes(source / "VTS_01_0.IFO");
    const Bytes auth = LoadBytes(authored / "VTS_01_0.IFO");
    const Bytes vob = LoadBytes(authored / "VTS_01_0.VOB");

    CorrectIfos((source / "VTS_01_0.IFO").string(), 1);

    const Bytes out = Output("VTS_01_0.IFO");
    ASSERT_EQ(out.size(), 11 * testing::kSectorBytes);
    // Head (header, chapters, title program chains), authored menus, the source's time
    // maps, authored menu cell tables, the source's title cell tables.
    const std::vector<std::pair<const Bytes*, std::size_t>> from = {
        {&src, 0}, {&src, 1},  {&src, 2},  {&auth, 3}, {&auth, 4}, {&auth, 5},
        {&src, 4}, {&auth, 7}, {&auth, 8}, {&src, 7},  {&src, 8}};
    for (std::size_t k = 1; k < from.size(); ++k) {
        EXPECT_EQ(SectorOf(out, k), SectorOf(*from[k].first, from[k].second)) << "sector " << k;
    }
    const std::vector<std::pair<std::size_t, std::uint32_t>> pointers = {
        {0x1C, 10}, {0xC8, 1}, {0xCC, 2}, {0xD0, 3}, {0xD4, 6},
        {0xD8, 7},  {0xDC, 8}, {0xE0, 9}, {0xE4, 10}};
    Bytes header = SectorOf(src, 0);
    for (const auto& [offset, value] : pointers) {
        EXPECT_EQ(GetU32(out, offset), value) << std::hex << offset;
        PutU32(header, offset, value);
    }
    EXPECT_EQ(SectorOf(out, 0), header) << "only the pointers change in the header";

    EXPECT_EQ(Output("VTS_01_0.BUP"), out);
    EXPECT_EQ(Output("VTS_01_0.VOB"), vob);
    EXPECT_FALSE(fs::exists(authored / "VTS_01_0.VOB"));
    EXPECT_NE(MainLogText().find("Moving new VOB file"), std::string::npos);
    EXPECT_EQ(LoadBytes(source / "VTS_01_0.IFO"), src) << "the source is never written";
}

TEST_F(IfoCorrectionTest, AVideoManagerWithoutParentalOrTextTablesKeepsThemAbsent) {
    CopyDiscFiles("VIDEO_TS.IFO", "VIDEO_TS.VOB");
    const Bytes src = LoadBytes(source / "VIDEO_TS.IFO");
    ASSERT_EQ(GetU32(src, 0xCC), 0u);
    ASSERT_EQ(GetU32(src, 0xD4), 0u);
    const std::uint32_t head = GetU32(src, 0xC8);
    const Bytes auth = LoadBytes(authored / "VIDEO_TS.IFO");
    const std::uint32_t menus = GetU32(auth, 0xD0) - GetU32(auth, 0xC8);

    CorrectIfos((source / "VIDEO_TS.IFO").string(), 1);

    const Bytes out = Output("VIDEO_TS.IFO");
    EXPECT_EQ(GetU32(out, 0xCC), 0u);
    EXPECT_EQ(GetU32(out, 0xD4), 0u);
    EXPECT_EQ(GetU32(out, 0xD0), head + menus);
    EXPECT_EQ(SectorOf(out, 1), SectorOf(src, 1)) << "the title search table stays the source's";
    EXPECT_EQ(Output("VIDEO_TS.BUP"), out);
}

TEST_F(IfoCorrectionTest, AVideoManagersParentalAttributeAndTextTablesMoveTogether) {
    SaveBytes(
        source / "VIDEO_TS.IFO",
        TaggedIfo(10, 0x10,
                  {{0xC4, 1}, {0xC8, 2}, {0xCC, 3}, {0xD0, 5}, {0xD4, 6}, {0xD8, 8}, {0xDC, 9}}));
    SaveBytes(
        authored / "VIDEO_TS.IFO",
        TaggedIfo(8, 0x80,
                  {{0xC4, 1}, {0xC8, 2}, {0xCC, 0}, {0xD0, 4}, {0xD4, 0}, {0xD8, 5}, {0xDC, 7}}));

    CorrectIfos((source / "VIDEO_TS.IFO").string(), 1);

    const Bytes out = Output("VIDEO_TS.IFO");
    ASSERT_EQ(out.size(), 12 * testing::kSectorBytes);
    const std::vector<std::uint8_t> tags = {0x11, 0x82, 0x83, 0x13, 0x14, 0x15,
                                            0x16, 0x17, 0x85, 0x86, 0x87};
    for (std::size_t k = 1; k < 12; ++k) {
        EXPECT_EQ(out[k * testing::kSectorBytes], tags[k - 1]) << "sector " << k;
    }
    // The three tables keep their distances (3, 5, 6 from the source's 3, 5, 6 less 3, plus 4).
    EXPECT_EQ(GetU32(out, 0xCC), 4u);
    EXPECT_EQ(GetU32(out, 0xD0), 6u);
    EXPECT_EQ(GetU32(out, 0xD4), 7u);
    EXPECT_EQ(GetU32(out, 0xD8), 9u);
    EXPECT_EQ(GetU32(out, 0xDC), 11u);
    EXPECT_EQ(GetU32(out, 0x1C), 11u);
    EXPECT_EQ(GetU32(out, 0xC8), 2u);
    EXPECT_EQ(GetU32(out, 0xC4), 1u);
}

TEST_F(IfoCorrectionTest, TitleSetsWithoutTimeMapTables) {
    struct Case {
        const char* what;
        std::uint32_t sourceTimeMaps;  // 0: none
        std::uint32_t authoredTimeMaps;
        std::vector<std::uint8_t> tags;  // of sectors 1 on
        std::vector<std::pair<std::size_t, std::uint32_t>> pointers;
    };
    const std::vector<Case> cases = {
        {"neither has one",
         0,
         0,
         {0x11, 0x12, 0x83, 0x84, 0x85, 0x86, 0x16, 0x17},
         {{0xD4, 0}, {0xD8, 5}, {0xDC, 6}, {0xE0, 7}, {0xE4, 8}, {0x1C, 8}}},
        {"only the source has one",
         4,
         0,
         {0x11, 0x12, 0x83, 0x84, 0x14, 0x85, 0x86, 0x16, 0x17},
         {{0xD4, 5}, {0xD8, 6}, {0xDC, 7}, {0xE0, 8}, {0xE4, 9}, {0x1C, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(output);
        // Source: head 0-2, menu program chains 3 (time maps 4 when there), menu cell tables
        // 4-5 or 5, title cell tables 6-7.
        const std::uint32_t menuCells = c.sourceTimeMaps ? 5 : 4;
        SaveBytes(source / "VTS_01_0.IFO", TaggedIfo(8, 0x10,
                                                     {{0xC8, 1},
                                                      {0xCC, 2},
                                                      {0xD0, 3},
                                                      {0xD4, c.sourceTimeMaps},
                                                      {0xD8, menuCells},
                                                      {0xDC, menuCells},
                                                      {0xE0, 6},
                                                      {0xE4, 7}}));
        // Authored: menu program chains 3-4, menu cell tables 5-6, title cell tables 7-8.
        SaveBytes(authored / "VTS_01_0.IFO", TaggedIfo(9, 0x80,
                                                       {{0xC8, 1},
                                                        {0xCC, 2},
                                                        {0xD0, 3},
                                                        {0xD4, c.authoredTimeMaps},
                                                        {0xD8, 5},
                                                        {0xDC, 6},
                                                        {0xE0, 7},
                                                        {0xE4, 8}}));

        CorrectIfos((source / "VTS_01_0.IFO").string(), 1);

        const Bytes out = Output("VTS_01_0.IFO");
        ASSERT_EQ(out.size(), (c.tags.size() + 1) * testing::kSectorBytes);
        for (std::size_t k = 1; k <= c.tags.size(); ++k) {
            EXPECT_EQ(out[k * testing::kSectorBytes], c.tags[k - 1]) << "sector " << k;
        }
        for (const auto& [offset, value] : c.pointers) {
            EXPECT_EQ(GetU32(out, offset), value) << std::hex << offset;
        }
    }
}

TEST_F(IfoCorrectionTest, MenuAttributesArePatchedOnlyWhereTheJobChangedThem) {
    // Head 0-2, menu program chains 3, time maps 4, menu cell tables 5, title cell tables 6-7.
    const testing::Pointers layout = {{0xC8, 1}, {0xCC, 2}, {0xD0, 3}, {0xD4, 4},
                                      {0xD8, 5}, {0xDC, 5}, {0xE0, 6}, {0xE4, 7}};
    auto write = [&] {
        Bytes s = TaggedIfo(8, 0x10, layout);
        s[0x100] = 0x40, s[0x101] = 0x01;  // NTSC 4:3
        s[0x104] = 0x62, s[0x105] = 0x15;  // DTS, 96 kHz, six channels
        Bytes a = TaggedIfo(8, 0x80, layout);
        a[0x100] = 0x5C, a[0x101] = 0x00;  // PAL 16:9
        a[0x104] = 0x40, a[0x105] = 0x00;
        SaveBytes(source / "VTS_01_0.IFO", s);
        SaveBytes(authored / "VTS_01_0.IFO", a);
    };
    struct Case {
        std::int16_t conversion;
        int transcodedVobs;
        std::uint8_t b100, b101, b104, b105;
    };
    for (const Case& c : {Case{0, 0, 0x40, 0x01, 0x62, 0x15}, Case{1, 0, 0x5C, 0x00, 0x62, 0x15},
                          Case{0, 2, 0x40, 0x01, 0x02, 0x01}}) {
        SCOPED_TRACE(::testing::Message()
                     << "conversion " << c.conversion << ", transcoded " << c.transcodedVobs);
        write();
        Options().Conversion = c.conversion;
        DiscVTS().Item(2).Vob_Id().Clear();
        for (int v = 0; v < 3; ++v) {
            DiscVTS().Item(2).Vob_Id().Add()->Audio_Transcoded = v < c.transcodedVobs;
        }
        CorrectIfos((source / "VTS_01_0.IFO").string(), 1);
        const Bytes out = Output("VTS_01_0.IFO");
        EXPECT_EQ(out[0x100], c.b100);
        EXPECT_EQ(out[0x101], c.b101);
        EXPECT_EQ(out[0x104], c.b104);
        EXPECT_EQ(out[0x105], c.b105);
    }
}

TEST_F(IfoCorrectionTest, WithoutAnAuthoredMenuVobTheOutputMenuVobStays) {
    CopyDiscFiles("VTS_02_0.IFO", "VTS_02_0.VOB");
    fs::remove(authored / "VTS_02_0.VOB");
    std::ofstream(output / "VTS_02_0.VOB") << "earlier";

    CorrectIfos((source / "VTS_02_0.IFO").string(), 1);

    EXPECT_EQ(testing::ReadFile(output / "VTS_02_0.VOB"), "earlier");
    EXPECT_EQ(MainLogText().find("Moving new VOB file"), std::string::npos);
    EXPECT_TRUE(fs::exists(output / "VTS_02_0.IFO"));
}

// A lower-case copy of a disc is the same disc: the kind is told from the name in any case
// (a lower-case video manager once went through as a title set), and the repaired files
// carry the names in capitals, with no lower-case twin left beside them.
TEST_F(IfoCorrectionTest, ALowerCaseDiscGivesTheSameFilesInCapitals) {
    CopyDiscFiles("VIDEO_TS.IFO", "VIDEO_TS.VOB");
    CorrectIfos((source / "VIDEO_TS.IFO").string(), 1);
    const Bytes upper = Output("VIDEO_TS.IFO");
    const Bytes vob = Output("VIDEO_TS.VOB");
    fs::remove_all(output);
    fs::create_directories(output);

    fs::rename(source / "VIDEO_TS.IFO", source / "video_ts.ifo");
    fs::remove_all(authored);
    fs::create_directories(authored);
    fs::copy_file(TestDisc("authored").VideoTs() / "VIDEO_TS.IFO", authored / "video_ts.ifo");
    fs::copy_file(TestDisc("authored").VideoTs() / "VIDEO_TS.VOB", authored / "video_ts.vob");
    std::ofstream(output / "video_ts.bup") << "stale";

    CorrectIfos((source / "video_ts.ifo").string(), 1);

    EXPECT_EQ(Output("VIDEO_TS.IFO"), upper);
    EXPECT_EQ(Output("VIDEO_TS.BUP"), upper);
    EXPECT_EQ(Output("VIDEO_TS.VOB"), vob);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(output))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"VIDEO_TS.BUP", "VIDEO_TS.IFO", "VIDEO_TS.VOB"}));
}

// A pair of IFOs that cannot be joined is the files' fault: the repair fails with a line
// that names the file (and the offset where there is one), and writes nothing.
TEST_F(IfoCorrectionTest, AnIfoThatCannotBeJoinedFailsTheRepairBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* file;   // "source" or "authored"
        const char* named;  // what the line names besides the file
    };
    // Table pointers of a copied IFO set to other values.
    auto patch = [](const fs::path& ifo,
                    std::vector<std::pair<std::size_t, std::uint32_t>> pointers) {
        return [=] {
            Bytes b = LoadBytes(ifo);
            for (const auto& [offset, value] : pointers)
                PutU32(b, offset, value);
            SaveBytes(ifo, b);
        };
    };
    const fs::path src = source / "VTS_01_0.IFO";
    const fs::path auth = authored / "VTS_01_0.IFO";
    const std::vector<Case> cases = {
        {"a pointer beyond sector 32767", patch(src, {{0xE0, 40000}}), "source", "offset 224"},
        {"menu program chains after the time maps", patch(src, {{0xD0, 5}}), "source",
         "standard order"},
        {"an authored IFO without menus", patch(auth, {{0xD0, 0}}), "authored", "standard order"},
        {"an authored menu cell table beyond the file", patch(auth, {{0xE0, 30}, {0xE4, 31}}),
         "authored", "offset"},
        {"an empty source IFO", [&] { SaveBytes(src, {}); }, "source", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(source);
        fs::remove_all(authored);
        fs::remove_all(output);
        fs::create_directories(source);
        fs::create_directories(authored);
        CopyDiscFiles("VTS_01_0.IFO", "VTS_01_0.VOB");
        c.damage();
        const Bytes before = LoadBytes(std::string(c.file) == "source" ? src : auth);
        view.logLines.clear();

        EXPECT_FALSE(CorrectIfos(src.string(), 1));

        EXPECT_FALSE(fs::exists(output / "VTS_01_0.IFO"));
        EXPECT_FALSE(fs::exists(output / "VTS_01_0.BUP"));
        EXPECT_TRUE(fs::exists(authored / "VTS_01_0.VOB")) << "the menu VOB stays where it was";
        EXPECT_EQ(LoadBytes(std::string(c.file) == "source" ? src : auth), before);
        ASSERT_FALSE(view.logLines.empty());
        const std::string& line = view.logLines.back();
        EXPECT_NE(line.find("IFO correction stopped"), std::string::npos) << line;
        EXPECT_NE(line.find((std::string(c.file) == "source" ? src : auth).string()),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find(c.named), std::string::npos) << line;
    }
    EXPECT_TRUE(view.errors.empty()) << "a damaged IFO is a failed repair, not a fault";

    // Without the authored IFO there is nothing to join: that is the program's own fault.
    fs::remove(auth);
    EXPECT_THROW(CorrectIfos(src.string(), 1), ProgramEnded);
    EXPECT_EQ(view.errors.size(), 1u);
}

// A working directory whose VIDEO_TS is the source's own folder (a disc copied into the
// output folder): the source's IFO would be overwritten by its repair.
TEST_F(IfoCorrectionTest, TheSourceDiscsFolderIsNeverWritten) {
    const fs::path disc = work / "VIDEO_TS";
    fs::copy_file(TestDisc("ntsc").VideoTs() / "VTS_01_0.IFO", disc / "VTS_01_0.IFO");
    fs::copy_file(TestDisc("authored").VideoTs() / "VTS_01_0.IFO", authored / "VTS_01_0.IFO");
    const Bytes before = LoadBytes(disc / "VTS_01_0.IFO");
    DiscVTS().Item(2).OriginalIfo = (disc / "VTS_01_0.IFO").string();

    EXPECT_THROW(CorrectIfos((disc / "VTS_01_0.IFO").string(), 1), ProgramEnded);

    EXPECT_EQ(LoadBytes(disc / "VTS_01_0.IFO"), before);
    EXPECT_FALSE(fs::exists(disc / "VTS_01_0.BUP"));
}

TEST_F(IfoCorrectionTest, UpdateByteWritesTheLowBytesOfTheValueMostSignificantFirst) {
    struct Case {
        std::int64_t value;
        std::int64_t offset;
        std::int16_t length;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {300, 0, 4, {0x00, 0x00, 0x01, 0x2C, 0xEE, 0xEE}},
        {300, 2, 4, {0xEE, 0xEE, 0x00, 0x00, 0x01, 0x2C}},
        {0x123456, 1, 2, {0xEE, 0x34, 0x56, 0xEE, 0xEE, 0xEE}},  // higher digits dropped
        {0x7F, 5, 1, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x7F}},
        {0, 0, 6, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes image(6, 0xEE);
        UpdateByte(image, c.value, c.offset, c.length);
        EXPECT_EQ(image, c.expected) << c.value << " at " << c.offset;
    }
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(IfoCorrectionTest, UpdateByteBeyondTheImageReportsAndKeepsWhatItWrote) {
    Bytes image(6, 0xEE);
    UpdateByte(image, 0x01020304, 4, 4);  // no end of the program: the caller goes on
    EXPECT_EQ(image, (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 0x01, 0x02}));
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("ExecuteProgram.UpdateByte"), std::string::npos);
}

}  // namespace
}  // namespace velundra

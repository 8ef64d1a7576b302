// The IFO correction after the splice, on hand-made IFO images: the regions laid out anew on
// sector boundaries, the header pointers, the kept menu language units, the cells' sectors
// and times, the new C_ADT and VOBU_ADMAP, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/timecode.h"
#include "muxman/ifo_correction.h"
#include "muxman_test_support.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using muxman::FinishedNavs;
using muxman::NavArray;
using muxman::NavRow;
using testing::ReadFile;
constexpr std::size_t kSector = 2048;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// A menu language unit: its code and its program chains, each a list of (VOB ID, cell ID).
struct Unit {
    std::string code;
    std::vector<std::vector<std::pair<int, int>>> chains;
};

Bytes Chain(const std::vector<std::pair<int, int>>& cells) {
    const std::size_t n = cells.size();
    Bytes pgc(0xEC + 24 * n + 4 * n, 0);
    pgc[3] = static_cast<std::uint8_t>(n);
    Put32(pgc, 4, 0xDEADBEEF);
    Put16(pgc, 0xE8, 0xEC);
    Put16(pgc, 0xEA, static_cast<std::uint32_t>(0xEC + 24 * n));
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t entry = 0xEC + 24 * c;
        pgc[entry + 2] = 9;  // still time
        pgc[entry + 3] = 7;  // cell command
        Put32(pgc, entry + 0x08, 0xAAAAAAAA);
        Put32(pgc, entry + 0x0C, 0x12345678);  // first ILVU end: kept
        const std::size_t pos = 0xEC + 24 * n + 4 * c;
        Put16(pgc, pos, static_cast<std::uint32_t>(cells[c].first));
        pgc[pos + 3] = static_cast<std::uint8_t>(cells[c].second);
    }
    return pgc;
}

Bytes PgciUt(const std::vector<Unit>& units) {
    Bytes table(8 + 8 * units.size(), 0);
    Put16(table, 0, static_cast<std::uint32_t>(units.size()));
    for (std::size_t u = 0; u < units.size(); ++u) {
        const std::size_t start = table.size();
        table[8 + 8 * u] = static_cast<std::uint8_t>(units[u].code[0]);
        table[8 + 8 * u + 1] = static_cast<std::uint8_t>(units[u].code[1]);
        table[8 + 8 * u + 3] = 0x80;
        Put32(table, 8 + 8 * u + 4, static_cast<std::uint32_t>(start));
        Bytes lu(8 + 8 * units[u].chains.size(), 0);
        Put16(lu, 0, static_cast<std::uint32_t>(units[u].chains.size()));
        for (std::size_t p = 0; p < units[u].chains.size(); ++p) {
            lu[8 + 8 * p] = 0x80;
            lu[8 + 8 * p + 3] = static_cast<std::uint8_t>(p + 2);
            Put32(lu, 8 + 8 * p + 4, static_cast<std::uint32_t>(lu.size()));
            const Bytes pgc = Chain(units[u].chains[p]);
            lu.insert(lu.end(), pgc.begin(), pgc.end());
        }
        Put32(lu, 4, static_cast<std::uint32_t>(lu.size() - 1));
        table.insert(table.end(), lu.begin(), lu.end());
    }
    Put32(table, 4, static_cast<std::uint32_t>(table.size() - 1));
    return table;
}

// The bytes of sector-aligned tables at the given sectors, filled with their marks.
struct Piece {
    std::size_t sector;
    Bytes bytes;
};
Bytes Image(std::size_t sectors, const std::vector<Piece>& pieces) {
    Bytes image(sectors * kSector, 0);
    for (const Piece& p : pieces) {
        std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(p.sector * kSector));
    }
    return image;
}
Bytes Filled(std::size_t sectors, std::uint8_t mark) { return Bytes(sectors * kSector, mark); }

class IfoCorrectionTest : public testing::MuxmanTest {
protected:
    void SetUp() override {
        MuxmanTest::SetUp();
        fs::create_directories(work / "VIDEO_TS");
        fs::create_directories(dir / "source");
    }
    void WriteSource(VTS_Properties& item, const std::string& name, const Bytes& image) {
        item.OriginalIfo = (dir / "source" / name).string();
        std::ofstream(item.OriginalIfo, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    Bytes Output(const std::string& name) const {
        const std::string text = ReadFile(work / "VIDEO_TS" / name);
        return Bytes(text.begin(), text.end());
    }
    // A video manager with one VOB ID of two cells, and title set 1 with VOB IDs of 1 and 2
    // cells; frames 50 per cell.
    void Model() {
        AddItem({{"Video", 2}});
        AddItem({{"Video", 1}, {"Video", 2}});
        for (VTS_Properties& item : DiscVTS()) {
            for (VOB_ID_Properties& vob : item.Vob_Id()) {
                for (CELL_ID_Properties& cell : vob.CELL_ID()) {
                    cell.Frames = 50;
                }
            }
        }
    }
    static std::uint32_t U32(const Bytes& b, std::size_t at) { return ReadU32BE(b, static_cast<std::int64_t>(at)); }

    // Title set 1's source: header, PTT/PGCIT filler in sector 1, PGCI_UT at 2, time map at 3,
    // menu C_ADT 4, menu VOBU_ADMAP 5, VTS_C_ADT 6, VTS_VOBU_ADMAP 7-8.
    Bytes TitleSetSource(const std::vector<Unit>& units, bool timeMap = true) {
        Bytes header(kSector, 0);
        header[0x100] = 0x4D;  // menu video attributes: PAL (01) in bits 5-4, ...
        header[0x101] = 0x18;
        header[0x104] = 0xE5;
        header[0x105] = 0xFE;
        Put32(header, 0xD0, 2);
        Put32(header, 0xD4, timeMap ? 3 : 0);
        Put32(header, 0xD8, 4);
        Put32(header, 0xDC, 5);
        Put32(header, 0xE0, 6);
        Put32(header, 0xE4, 7);
        return Image(9, {{0, header}, {1, Filled(1, 0x11)}, {2, PgciUt(units)},
                         {3, Filled(1, 0x33)}, {4, Filled(1, 0x44)}, {5, Filled(1, 0x55)},
                         {6, Filled(1, 0x66)}, {7, Filled(2, 0x77)}});
    }
    // The splice's tables for title set 1 (DiscVTS 2): VOB 1 cell 1 at 0-9, VOB 2 cells 1
    // and 2 at 10-19 and 20-29; a VOBU every 5 sectors.
    static NavArray Cells() {
        return {NavRow{}, {2, 1, 1, 0, 9, 5}, {2, 2, 1, 10, 19, 15}, {2, 2, 2, 20, 29, 25}};
    }
    static FinishedNavs Navs() { return {0, 5, 10, 15, 20, 25, 0}; }
};

// Where program chain p of a one-chain-per-unit table lies, and its cell playback entry c.
std::size_t CellEntry(const Bytes& ifo, std::size_t table, std::size_t unit, std::size_t c) {
    const std::size_t lu = table + ReadU32BE(ifo, static_cast<std::int64_t>(table + 8 + 8 * unit + 4));
    const std::size_t pgc = lu + ReadU32BE(ifo, static_cast<std::int64_t>(lu + 12));
    return pgc + 0xEC + 24 * c;
}

TEST_F(IfoCorrectionTest, ATitleSetIsLaidOutAnewWithItsCellsAndTablesFromTheSplice) {
    Model();
    Options().Conversion = 0;
    VTS_Properties& vts = DiscVTS().Item(2);
    AddUnit(vts, "en", {3});
    WriteSource(vts, "VTS_01_0.IFO", TitleSetSource({{"en", {{{1, 1}, {2, 1}, {2, 2}}}}}));
    // An older, longer output must leave nothing behind.
    std::ofstream(work / "VIDEO_TS" / "VTS_01_0.IFO") << std::string(40 * kSector, 'x');

    ASSERT_TRUE(muxman::CorrectMuxmanIfo(2, Navs(), Cells()));
    const Bytes out = Output("VTS_01_0.IFO");
    // Header 0, filler 1, PGCI_UT 2, time map 3, C_ADT 4, VOBU_ADMAP 5, VTS_C_ADT 6, 7-8.
    ASSERT_EQ(out.size(), 9 * kSector);
    EXPECT_EQ(U32(out, 0x1C), 8u);
    EXPECT_EQ(U32(out, 0xC0), 9u);
    EXPECT_EQ((std::vector<std::uint32_t>{U32(out, 0xD0), U32(out, 0xD4), U32(out, 0xD8),
                                          U32(out, 0xDC), U32(out, 0xE0), U32(out, 0xE4)}),
              (std::vector<std::uint32_t>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(out[1 * kSector], 0x11);
    EXPECT_EQ(out[3 * kSector], 0x33);
    EXPECT_EQ(out[6 * kSector], 0x66);
    EXPECT_EQ(out[8 * kSector + 2047], 0x77);

    // Cells: sectors from the splice, times from the model (50 frames at 25 a second).
    const std::size_t table = 2 * kSector;
    const std::uint32_t firsts[] = {0, 10, 20}, lasts[] = {9, 19, 29}, lastVobus[] = {5, 15, 25};
    for (std::size_t c = 0; c < 3; ++c) {
        const std::size_t e = CellEntry(out, table, 0, c);
        EXPECT_EQ(U32(out, e + 4), static_cast<std::uint32_t>(Frames_To_DVD_TimeCode(50, 0)));
        EXPECT_EQ(U32(out, e + 0x08), firsts[c]);
        EXPECT_EQ(U32(out, e + 0x0C), 0x12345678u);
        EXPECT_EQ(U32(out, e + 0x10), lastVobus[c]);
        EXPECT_EQ(U32(out, e + 0x14), lasts[c]);
        EXPECT_EQ(out[e + 3], 7);
    }
    EXPECT_EQ(U32(out, CellEntry(out, table, 0, 0) - 0xEC + 4),
              static_cast<std::uint32_t>(Frames_To_DVD_TimeCode(150, 0)));

    // C_ADT: the model's VOB IDs and cells; VOBU_ADMAP: the splice's packs.
    const std::size_t cadt = 4 * kSector;
    EXPECT_EQ(ReadU16BE(out, cadt), 2);
    EXPECT_EQ(U32(out, cadt + 4), 8u + 12 * 3 - 1);
    EXPECT_EQ(ReadU16BE(out, cadt + 8 + 24), 2);
    EXPECT_EQ(out[cadt + 8 + 24 + 2], 2);
    EXPECT_EQ(U32(out, cadt + 8 + 24 + 4), 20u);
    EXPECT_EQ(U32(out, cadt + 8 + 24 + 8), 29u);
    const std::size_t admap = 5 * kSector;
    EXPECT_EQ(U32(out, admap), 4u * 6 + 3);
    EXPECT_EQ(U32(out, admap + 4 + 4 * 5), 25u);
    EXPECT_EQ(Output("VTS_01_0.BUP"), out);
}

// A disc copied with lower-case names: the image maker takes a VIDEO_TS folder only with the
// DVD names in capitals, so the corrected IFO and its backup bear those, not the source's.
TEST_F(IfoCorrectionTest, ALowerCaseSourceIfoIsWrittenUnderItsDvdNameInCapitals) {
    Model();
    VTS_Properties& vts = DiscVTS().Item(2);
    AddUnit(vts, "en", {3});
    WriteSource(vts, "vts_01_0.ifo", TitleSetSource({{"en", {{{1, 1}, {2, 1}, {2, 2}}}}}));
    ASSERT_TRUE(muxman::CorrectMuxmanIfo(2, Navs(), Cells()));
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(work / "VIDEO_TS")) {
        written.push_back(e.path().filename().string());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"VTS_01_0.BUP", "VTS_01_0.IFO"}));
}

TEST_F(IfoCorrectionTest, PointersFollowTablesThatGrowOrVanish) {
    Model();
    VTS_Properties& vts = DiscVTS().Item(2);
    AddUnit(vts, "en", {3});
    // 200 navigation packs: the VOBU_ADMAP needs one sector (4 + 800 bytes); 600 need two.
    FinishedNavs navs(601, 0);
    for (std::size_t i = 0; i < 600; ++i) navs[i] = static_cast<std::int32_t>(i);
    WriteSource(vts, "VTS_01_0.IFO", TitleSetSource({{"en", {{{1, 1}, {2, 1}, {2, 2}}}}}, false));
    ASSERT_TRUE(muxman::CorrectMuxmanIfo(2, navs, Cells()));
    const Bytes out = Output("VTS_01_0.IFO");
    // No time map: C_ADT right after the menu table; the title tables one sector later.
    EXPECT_EQ(U32(out, 0xD4), 0u);
    EXPECT_EQ(U32(out, 0xD8), 3u);
    EXPECT_EQ(U32(out, 0xDC), 4u);
    EXPECT_EQ(U32(out, 0xE0), 6u);
    EXPECT_EQ(U32(out, 0xE4), 7u);
    EXPECT_EQ(out[6 * kSector], 0x66);
    EXPECT_EQ(out.size(), 9 * kSector);
    EXPECT_EQ(U32(out, 0x1C), 8u);
}

TEST_F(IfoCorrectionTest, TheVideoManagersTablesMoveBehindTheMenuTable) {
    Model();
    VTS_Properties& vmg = DiscVTS().Item(1);
    AddUnit(vmg, "en", {2});
    // Header, TT_SRPT 1, PGCI_UT 2 (given three sectors, using two), no PTL_MAIT, VTS_ATRT 5,
    // TXTDT 6, C_ADT 7, VOBU_ADMAP 8.
    Bytes header(kSector, 0);
    Put32(header, 0xC8, 2);
    Put32(header, 0xCC, 0);
    Put32(header, 0xD0, 5);
    Put32(header, 0xD4, 6);
    Put32(header, 0xD8, 7);
    Put32(header, 0xDC, 8);
    std::vector<std::pair<int, int>> cells(80, {1, 1});
    cells[1] = {1, 2};
    WriteSource(vmg, "VIDEO_TS.IFO",
                Image(9, {{0, header}, {1, Filled(1, 0x11)}, {2, PgciUt({{"en", {cells}}})},
                          {5, Filled(1, 0x33)}, {6, Filled(1, 0x44)}}));
    const NavArray rows{NavRow{}, {1, 1, 1, 0, 4, 0}, {1, 1, 2, 5, 9, 5}};
    ASSERT_TRUE(muxman::CorrectMuxmanIfo(1, {0, 5, 0}, rows));
    const Bytes out = Output("VIDEO_TS.IFO");
    EXPECT_EQ(U32(out, 0xC8), 2u);
    EXPECT_EQ(U32(out, 0xCC), 0u);
    EXPECT_EQ(U32(out, 0xD0), 4u);
    EXPECT_EQ(U32(out, 0xD4), 5u);
    EXPECT_EQ(U32(out, 0xD8), 6u);
    EXPECT_EQ(U32(out, 0xDC), 7u);
    EXPECT_EQ(out[4 * kSector], 0x33);
    EXPECT_EQ(out[5 * kSector], 0x44);
    EXPECT_EQ(out.size(), 8 * kSector);
    EXPECT_EQ(U32(out, 0xC0), 8u);
}

TEST_F(IfoCorrectionTest, KeptLanguageUnitsSurviveWholeWithTheirOffsetsRecomputed) {
    const std::vector<Unit> units = {{"en", {{{1, 1}}}}, {"fr", {{{2, 1}, {2, 2}}}}, {"de", {{{2, 2}}}}};
    struct Case {
        std::vector<std::string> kept;
        std::vector<std::size_t> units;  // source units expected in the new table, in order
    } const cases[] = {{{"en"}, {0}}, {{"fr"}, {1}}, {{"de"}, {2}}, {{"en", "de"}, {0, 2}},
                       {{"en", "fr", "de"}, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.size() == 1 ? c.kept[0] : std::to_string(c.kept.size()));
        ReleaseModelAtProgramEnd();
        StartJobModel();
        Model();
        VTS_Properties& vts = DiscVTS().Item(2);
        for (const std::string& code : c.kept) AddUnit(vts, code, {3});
        const Bytes source = TitleSetSource(units);
        WriteSource(vts, "VTS_01_0.IFO", source);
        ASSERT_TRUE(muxman::CorrectMuxmanIfo(2, Navs(), Cells()));
        const Bytes out = Output("VTS_01_0.IFO");
        const std::size_t table = 2 * kSector, src = 2 * kSector;
        ASSERT_EQ(ReadU16BE(out, table), c.units.size());
        std::size_t next = 8 + 8 * c.units.size();
        for (std::size_t k = 0; k < c.units.size(); ++k) {
            const std::size_t u = c.units[k];
            EXPECT_EQ(out[table + 8 + 8 * k], units[u].code[0]);
            EXPECT_EQ(out[table + 8 + 8 * k + 3], 0x80);
            EXPECT_EQ(U32(out, table + 8 + 8 * k + 4), next);
            const std::size_t from = src + U32(source, src + 8 + 8 * u + 4);
            const std::size_t length = U32(source, from + 4) + 1;
            // The unit's header and its chain's header are the source's; its cells are patched.
            EXPECT_TRUE(std::equal(source.begin() + from, source.begin() + from + 0x10,
                                   out.begin() + table + next));
            const std::size_t e = CellEntry(out, table, k, 0);
            const int vob = units[u].chains[0][0].first, cell = units[u].chains[0][0].second;
            const NavRow row = Cells()[vob == 1 ? 1 : cell == 1 ? 2 : 3];
            EXPECT_EQ(U32(out, e + 0x08), static_cast<std::uint32_t>(row[muxman::kNavFirst]));
            EXPECT_EQ(U32(out, e + 0x14), static_cast<std::uint32_t>(row[muxman::kNavLast]));
            next += length;
        }
        EXPECT_EQ(U32(out, table + 4), next - 1);
        // Nothing of the next table leaks in: the time map follows on a sector boundary.
        EXPECT_EQ(out[3 * kSector], 0x33);
    }
}

TEST_F(IfoCorrectionTest, ACellWithoutARowOrABadSourceFailsAndWritesNothing) {
    Model();
    VTS_Properties& vts = DiscVTS().Item(2);
    AddUnit(vts, "en", {3});
    WriteSource(vts, "VTS_01_0.IFO", TitleSetSource({{"en", {{{1, 1}, {2, 1}, {2, 2}}}}}));
    NavArray rows = Cells();
    rows.pop_back();
    EXPECT_FALSE(muxman::CorrectMuxmanIfo(2, Navs(), rows));
    EXPECT_NE(MainLogText().find("no cell 2 of VOB ID 2"), std::string::npos);
    EXPECT_FALSE(fs::exists(work / "VIDEO_TS" / "VTS_01_0.IFO"));

    // A time map pointer past the end of the file.
    Bytes source = TitleSetSource({{"en", {{{1, 1}}}}});
    Put32(source, 0xD4, 90);
    WriteSource(vts, "VTS_01_0.IFO", source);
    EXPECT_FALSE(muxman::CorrectMuxmanIfo(2, Navs(), Cells()));
    EXPECT_FALSE(fs::exists(work / "VIDEO_TS" / "VTS_01_0.IFO"));
    EXPECT_NE(MainLogText().find("(" + vts.OriginalIfo + ") cannot be corrected: the time map "
                                 "runs from byte 184320"),
              std::string::npos);

    // No unit of the kept language.
    vts.Language().Item(1).Language_Folder = "it";
    WriteSource(vts, "VTS_01_0.IFO", TitleSetSource({{"en", {{{1, 1}}}}, {"fr", {{{1, 1}}}}}));
    EXPECT_FALSE(muxman::CorrectMuxmanIfo(2, Navs(), Cells()));
}

TEST_F(IfoCorrectionTest, AttributesAfterATranscodeOrAConversionAndDummyCells) {
    Model();
    Options().Conversion = 1;  // PAL source made NTSC
    VTS_Properties& vts = DiscVTS().Item(2);
    vts.Vob_Id().Item(1).Audio_Transcoded = true;
    vts.Vob_Id().Item(2).Dummy = true;
    vts.Vob_Id().Item(1).CELL_ID().Item(1).Frames = 1;  // a still
    AddUnit(vts, "en", {3});
    WriteSource(vts, "VTS_01_0.IFO", TitleSetSource({{"en", {{{1, 1}, {2, 1}}}}}));
    ASSERT_TRUE(muxman::CorrectMuxmanIfo(2, Navs(), Cells()));
    const Bytes out = Output("VTS_01_0.IFO");
    EXPECT_EQ(out[0x100], 0x4D & 0xCF);
    EXPECT_EQ(out[0x101], 0x00);
    EXPECT_EQ(out[0x104], 0xE5 & 0x1F);
    EXPECT_EQ(out[0x105], (0xFE & 0xC8) | 0x01);
    const std::size_t still = CellEntry(out, 2 * kSector, 0, 0);
    EXPECT_EQ(U32(out, still + 4), static_cast<std::uint32_t>(Frames_To_DVD_TimeCode(15, 1)));
    const std::size_t dummy = CellEntry(out, 2 * kSector, 0, 1);
    EXPECT_EQ(U32(out, dummy + 4), 0xE5u);
    EXPECT_EQ(out[dummy + 3], 0);
    EXPECT_EQ(out[dummy + 2], 9);
    EXPECT_EQ(U32(out, still - 0xEC + 4), static_cast<std::uint32_t>(Frames_To_DVD_TimeCode(30, 1)));
}

TEST(IfoCorrectionHelpers, WriteDataStoresBigEndianAndStopsAtTheEnd) {
    Bytes bytes(6, 0xAA);
    muxman::WRITEDATA(bytes, -2, 0);
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0xAA, 0xAA}));
    muxman::WRITEDATA(bytes, 0x01020304, 4);
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x02}));
    EXPECT_EQ(muxman::GetLBA(1234), "000004D2");
    EXPECT_EQ(muxman::GetLBA(-1), "FFFFFFFF");
}

}  // namespace
}  // namespace velundra

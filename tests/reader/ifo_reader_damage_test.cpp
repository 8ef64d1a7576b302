// Copies of the test discs' IFOs patched by hand, for what dvdauthor cannot make: a command
// table away from its usual place, cells without frames, tables beyond sector 15 or 32 KB,
// user-operation masks, and truncated or corrupt files.
#include <gtest/gtest.h>

#include <functional>

#include "core/log.h"
#include "ifo_test_support.h"
#include "reader/ifo_reader.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::GetU16;
using testing::GetU32;
using testing::KeyValues;
using testing::MenuPgcOffset;
using testing::PutU16;
using testing::PutU32;
using testing::SaveBytes;
using testing::TestDisc;

using testing::kSector;

// The dump holds libdvdread's reading of the plain ntsc disc and gives the offsets each patch aims
// at. dir, view and the model helpers come from ReaderTest.
class DamagedIfo : public testing::ReaderTest {
protected:
    DamagedIfo() : dump(TestDisc("ntsc").Oracle()) {}

    // The disc's video manager, then the IFO under test, read with its menus.
    void ReadVideoManagerThen(const std::string& ifo, const Bytes& bytes) {
        // The real video manager is read first, with its last argument true. The patched title-set
        // file is then read after it with false.
        GetIFOParams((TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO").string(), true, "ALL", true);
        SaveBytes(dir / ifo, bytes);
        GetIFOParams((dir / ifo).string(), true, "ALL", false);
    }
    void ReadVideoManager(const Bytes& bytes) {
        SaveBytes(dir / "VIDEO_TS.IFO", bytes);
        GetIFOParams((dir / "VIDEO_TS.IFO").string(), true, "ALL", true);
    }
    // A fresh copy of the disc's file on each call, so patches never build on one another.
    Bytes Original(const std::string& ifo) const {
        return testing::LoadBytes(TestDisc("ntsc").VideoTs() / ifo);
    }

    KeyValues dump;
};

TEST_F(DamagedIfo, ACommandTableAwayFromItsUsualPlaceGivesItsRealCommands) {
    Bytes bytes = Original("VIDEO_TS.IFO");
    const std::size_t pgc = MenuPgcOffset(dump, "vmg", 1, 1);
    // Offset 0xE4 in a PGC holds the command table's offset from the PGC start. On this disc the
    // table follows the 0xEC-byte header directly.
    const std::size_t table = pgc + GetU16(bytes, pgc + 0xE4);
    ASSERT_EQ(table, pgc + 0xEC);
    // The table is an 8-byte header whose first three 16-bit words are the pre, post and cell
    // counts, followed by 8 bytes per command. With, say, one pre and one post command it spans 8
    // + 16 = 24 bytes.
    const std::size_t size =
        8 + 8 * (GetU16(bytes, table) + GetU16(bytes, table + 2) + GetU16(bytes, table + 4));
    // Moved to the end of the file, the old place wiped.
    const std::size_t moved = bytes.size();
    // The copy is appended at the end of the file and the old bytes are zeroed, so the old place
    // would give no commands. The PGC's offset is then pointed at the copy.
    bytes.insert(bytes.end(), bytes.begin() + static_cast<long>(table),
                 bytes.begin() + static_cast<long>(table + size));
    std::fill(bytes.begin() + static_cast<long>(table),
              bytes.begin() + static_cast<long>(table + size), 0);
    PutU16(bytes, pgc + 0xE4, static_cast<std::uint32_t>(moved - pgc));

    ReadVideoManager(bytes);
    PGC_Number_Properties& read = DiscVTS().Item(1).Language().Item(1).PGC_Number().Item(1);
    ASSERT_EQ(read.PRE_COMMANDS().Count(), dump.Number("vmg.menu.lu[1].pgc[1].pre_count"));
    ASSERT_EQ(read.POST_COMMAND().Count(), dump.Number("vmg.menu.lu[1].pgc[1].post_count"));
    // The moved table gives the same raw bytes and decoded texts as the disc's own.
    EXPECT_EQ(read.PRE_COMMANDS().Item(1).Command, "Mov GPRM0, 5");
    EXPECT_EQ(read.PRE_COMMANDS().Item(1).Raw, (RawCommand{0x71, 0, 0, 0, 0, 5, 0, 0}));
    EXPECT_EQ(read.POST_COMMAND().Item(1).Raw, (RawCommand{0x20, 0x07, 0, 0, 0, 0, 0, 1}));
}

TEST_F(DamagedIfo, APgcWithoutCommandTableIsAPossibleDummyWhenAsked) {
    Bytes bytes = Original("VIDEO_TS.IFO");
    const std::size_t pgc = MenuPgcOffset(dump, "vmg", 1, 2);
    // A zero command-table offset leaves the PGC without any commands.
    PutU16(bytes, pgc + 0xE4, 0);
    // DummyPGC 1 marks the bare PGC as a possible dummy and 0 does not. The model is restarted on
    // each pass, so the second read starts empty. PGC 1 keeps its table and is never marked.
    for (std::int16_t option : {1, 0}) {
        StartJobModel();
        Options().DummyPGC = option;
        ReadVideoManager(bytes);
        Language_Properties& unit = DiscVTS().Item(1).Language().Item(1);
        PGC_Number_Properties& bare = unit.PGC_Number().Item(2);
        EXPECT_EQ(bare.Possible_Dummy, option == 1);
        EXPECT_EQ(
            bare.PRE_COMMANDS().Count() + bare.POST_COMMAND().Count() + bare.CELL_COMMAND().Count(),
            0);
        EXPECT_FALSE(unit.PGC_Number().Item(1).Possible_Dummy);
    }
}

TEST_F(DamagedIfo, ProhibitedUserOperationsAndTheResumeLinkAreRecorded) {
    Bytes bytes = Original("VIDEO_TS.IFO");
    const std::size_t pgc = MenuPgcOffset(dump, "vmg", 1, 1);
    // 0x08 holds the 32-bit user-operation mask. 0x01000003 sets bits 0, 1 and 24, giving three
    // UOP entries, the first for UOP0 and the third for UOP24; the mask is also kept as eight hex
    // digits.
    PutU32(bytes, pgc + 0x08, 0x01000003);
    // 0xA0 holds the go-up PGC number, and 65535 there is expected to set the run's ResumePGC
    // flag.
    PutU16(bytes, pgc + 0xA0, 65535);
    LogToFile();
    ReadVideoManager(bytes);
    PGC_Number_Properties& read = DiscVTS().Item(1).Language().Item(1).PGC_Number().Item(1);
    EXPECT_EQ(read.UOPString, "01000003");
    ASSERT_EQ(read.UOPs().Count(), 3);
    EXPECT_EQ(read.UOPs().Item(1).Command, "UOP0  Time_Play(), Time_Search()=Prohibited");
    EXPECT_EQ(read.UOPs().Item(3).Command, "UOP24  Video_Presentation()=Prohibited");
    EXPECT_EQ(read.GoUp_PGC, 65535);
    EXPECT_TRUE(velundra::Run().ResumePGC);
    const std::string log = MainLogText();
    EXPECT_NE(log.find("\t** UOPs found in this PGC **\r\n\t\tUOP= UOP0  Time_Play()"),
              std::string::npos);
    EXPECT_NE(log.find("\tNo UOPs\r\n"), std::string::npos);  // the other PGCs
}

// A VOB whose cells lost their times, beside one whose other cell did: the dummy cell scan
// over the demuxer and indexer stand-ins, in tests/pipeline/analysis/dummy_cells_test.cpp.

TEST_F(DamagedIfo, ATitleSetVobWithoutFramesIsLoggedWithItsPosition) {
    Bytes bytes = Original("VTS_02_0.IFO");
    const std::size_t pgc = MenuPgcOffset(dump, "vts[2]", 1, 1);
    // 0xE8 gives the cell playback table. Four bytes into its first entry is the first cell's
    // playback time, zeroed here so the cell has no frames.
    PutU32(bytes, pgc + GetU16(bytes, pgc + 0xE8) + 4, 0);
    LogToFile();
    const auto disc = TestDisc("ntsc").VideoTs();
    // The manager and title set 1 are read unpatched from the disc; only title set 2 is read with
    // menus, from the patched copy. It becomes the third DiscVTS entry, and the log names it
    // VTs=3.
    GetIFOParams((disc / "VIDEO_TS.IFO").string(), false, "ALL", true);
    GetIFOParams((disc / "VTS_01_0.IFO").string(), false, "ALL", false);
    SaveBytes(dir / "VTS_02_0.IFO", bytes);
    GetIFOParams((dir / "VTS_02_0.IFO").string(), true, "ALL", false);
    EXPECT_TRUE(DiscVTS().Item(3).Vob_Id().Item(1).Dummy);
    EXPECT_NE(MainLogText().find("VTs=3, Vob=1=Dummy\r\n"), std::string::npos);
}

TEST_F(DamagedIfo, TablesBeyondSectorFifteenAndChapterListsBeyond32KAreRead) {
    // The title table of the video manager moved to sector 16.
    Bytes manager = Original("VIDEO_TS.IFO");
    // 0xC4 holds the title table's sector. The file grows to 17 sectors so that sector 16 exists,
    // and the old sector is zeroed so only the new place gives the titles.
    const std::size_t titles = GetU32(manager, 0xC4) * kSector;
    manager.resize(17 * kSector, 0);
    std::copy_n(manager.begin() + static_cast<long>(titles), kSector,
                manager.begin() + static_cast<long>(16 * kSector));
    std::fill_n(manager.begin() + static_cast<long>(titles), kSector, 0);
    PutU32(manager, 0xC4, 16);

    // The part-of-title table of title set 1 moved to sector 20, with the chapter list of
    // its second title 40,000 bytes into it.
    Bytes titleSet = Original("VTS_01_0.IFO");
    // 0xC8 holds the part-of-title table's sector. The file grows to reach 40000 bytes past sector
    // 20, plus one more sector.
    const std::size_t ptt = GetU32(titleSet, 0xC8) * kSector;
    const std::size_t moved = 20 * kSector;
    const std::size_t far = 40000;
    titleSet.resize(moved + far + kSector, 0);
    std::copy_n(titleSet.begin() + static_cast<long>(ptt), kSector,
                titleSet.begin() + static_cast<long>(moved));
    std::fill_n(titleSet.begin() + static_cast<long>(ptt), kSector, 0);
    PutU32(titleSet, 0xC8, 20);
    // Each title has a 4-byte offset after the 8-byte header, so moved + 8 + 4 is the second
    // title's offset. Its two 4-byte chapter entries are copied 40000 bytes in, beyond 32768.
    const std::size_t list = moved + GetU32(titleSet, moved + 8 + 4);
    std::copy_n(titleSet.begin() + static_cast<long>(list), 8,
                titleSet.begin() + static_cast<long>(moved + far));
    PutU32(titleSet, moved + 8 + 4, far);

    SaveBytes(dir / "VIDEO_TS.IFO", manager);
    SaveBytes(dir / "VTS_01_0.IFO", titleSet);
    GetIFOParams((dir / "VIDEO_TS.IFO").string(), false, "ALL", true);
    GetIFOParams((dir / "VTS_01_0.IFO").string(), false, "ALL", false);

    EXPECT_EQ(velundra::Run().MaxTitles, dump.Number("vmg.tt_srpt.titles"));
    ASSERT_EQ(TitleVTS().Count(), 2);
    TITLES& read = TitleVTS().Item(1).TITLES();
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Item(2).TitleNumber, 2);
    // Each of title 2's two parts must land on the PGC and program the dump gives for it, and
    // carry its part number as the chapter.
    for (long part = 1; part <= 2; ++part) {
        const std::string key = "vts[1].ptt.title[2].part[" + std::to_string(part) + "]";
        EXPECT_EQ(read.Item(2)
                      .PGC_Number()
                      .Item(dump.Number(key + ".pgcn"))
                      .PG()
                      .Item(dump.Number(key + ".pgn"))
                      .Chapter,
                  part);
    }
}

TEST_F(DamagedIfo, ATitleSetThatTheVideoManagerDoesNotListGetsOneTitle) {
    // The video manager lists one title set with its two titles only.
    Bytes manager = Original("VIDEO_TS.IFO");
    // 0x3E holds the number of title sets, and 1 leaves title set 2 unlisted. The title table's
    // count of 2 keeps both listed titles.
    PutU16(manager, 0x3E, 1);
    PutU16(manager, GetU32(manager, 0xC4) * kSector, 2);
    LogToFile();
    SaveBytes(dir / "VIDEO_TS.IFO", manager);
    GetIFOParams((dir / "VIDEO_TS.IFO").string(), false, "ALL", true);
    for (const char* ifo : {"VTS_01_0.IFO", "VTS_02_0.IFO"}) {
        GetIFOParams((TestDisc("ntsc").VideoTs() / ifo).string(), false, "ALL", false);
    }
    // Title set 2 is still read and gets a title numbered 3, one past the two listed, with a
    // single chapter.
    EXPECT_EQ(velundra::Run().MaxTitles, 3);
    ASSERT_EQ(TitleVTS().Count(), 2);
    ASSERT_EQ(TitleVTS().Item(2).TITLES().Count(), 1);
    const TITLES_Properties& added = TitleVTS().Item(2).TITLES().Item(1);
    EXPECT_EQ(added.Chapter_Count, 1);
    EXPECT_EQ(added.VTS, 2);
    EXPECT_EQ(added.VTS_TTN, 1);
    EXPECT_EQ(added.TitleNumber, 3);
    // Its first chapter, read from its own part-of-title table.
    EXPECT_EQ(TitleVTS().Item(2).TITLES().Item(1).PGC_Number().Item(1).PG().Item(1).Chapter, 1);
    const std::string log = MainLogText();
    const auto first = log.find("EXTRA TITLES FOUND NOT IN VIDEO_TS.IFO");
    ASSERT_NE(first, std::string::npos);
    // A second search starting just after the first notice must find nothing, so the notice is
    // logged once.
    EXPECT_EQ(log.find("EXTRA TITLES", first + 1), std::string::npos);
}

TEST_F(DamagedIfo, ProgramMapsDecideWhichCellsEachProgramHolds) {
    // PGC 2 of the first unit: two cells, two programs starting at cells 1 and 2.
    const std::size_t pgc = MenuPgcOffset(dump, "vmg", 1, 2);
    // For a PGC with two cells: {1,1} gives an empty first program and both cells in the second;
    // {1,2} gives one cell each. In {1,3} the second entry names no cell, so one program holds
    // both.
    struct Case {
        std::uint8_t first, second;
        std::vector<long> cellsPerProgram;
    };
    // The same entry cell twice makes two programs there, the first without cells; an
    // entry that names no cell of the PGC makes no program.
    for (const Case& c : {Case{1, 1, {0, 2}}, Case{1, 2, {1, 1}}, Case{1, 3, {2}}}) {
        Bytes bytes = Original("VIDEO_TS.IFO");
        // 0xE6 gives the program map, whose first two bytes are the entry cells of programs 1 and
        // 2.
        const std::size_t map = pgc + GetU16(bytes, pgc + 0xE6);
        bytes[map] = c.first;
        bytes[map + 1] = c.second;
        // Restarted on each pass, so programs from the previous case are not counted.
        StartJobModel();
        ReadVideoManager(bytes);
        PG& programs = DiscVTS().Item(1).Language().Item(1).PGC_Number().Item(2).PG();
        std::vector<long> held;
        for (PG_Properties& program : programs) {
            held.push_back(program.cell_ref().Count());
        }
        EXPECT_EQ(held, c.cellsPerProgram) << int(c.first) << "," << int(c.second);
    }
}

// A damaged or truncated IFO ends the program after one report that names the file and
// the offset; it never reads outside the file or sizes memory from a count it cannot hold.
struct Damage {
    const char* what;
    const char* ifo;
    // patch edits the bytes and returns the offset that the single error report must name.
    std::function<std::int64_t(Bytes&, const KeyValues&)> patch;  // returns the offset named
};

// The three helpers turn a header's sector number into a byte offset: 0xC4 for the title table,
// 0xD8 for the menu cell table and 0xC8 for the unit table.
std::size_t TitleTable(const Bytes& b) {
    return GetU32(b, 0xC4) * kSector;
}
std::size_t CellTable(const Bytes& b) {
    return GetU32(b, 0xD8) * kSector;
}
std::size_t UnitTable(const Bytes& b) {
    return GetU32(b, 0xC8) * kSector;
}

const std::vector<Damage> kDamages = {
    {"menu cell table sector far past the end", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         PutU32(b, 0xD8, 0xFFFFFFFF);
         // The expected offset is computed in 64 bits, because 0xFFFFFFFF times 2048 does not fit
         // in 32. The report names four bytes into that table.
         return std::int64_t{0xFFFFFFFF} * 2048 + 4;
     }},
    {"menu cell table longer than the file", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         // The table's length field, four bytes in, is made far larger than the file; the report
         // names the table start.
         PutU32(b, CellTable(b) + 4, 0x00FFFFFF);
         return static_cast<std::int64_t>(CellTable(b));
     }},
    {"menu cell entry of VOB id 0", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         PutU16(b, CellTable(b) + 8, 0);
         return static_cast<std::int64_t>(CellTable(b) + 8);
     }},
    {"menu unit table sector past the end", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         PutU32(b, 0xC8, 0x00100000);
         return std::int64_t{0x00100000} * 2048;
     }},
    {"language unit count the file cannot hold", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         // 0x7FFF units cannot fit in the file, while 0xFFFF in the next case is the full 16-bit
         // range. Both are reported at the count.
         PutU16(b, UnitTable(b), 0x7FFF);
         return static_cast<std::int64_t>(UnitTable(b));
     }},
    {"language unit count beyond 16 bits", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         PutU16(b, UnitTable(b), 0xFFFF);
         return static_cast<std::int64_t>(UnitTable(b));
     }},
    {"language unit past the end", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         // The first unit's offset, 12 bytes into the table, is added to the table start, so the
         // named offset is their sum.
         PutU32(b, UnitTable(b) + 12, 0x7FFFFF00);
         return static_cast<std::int64_t>(UnitTable(b)) + 0x7FFFFF00;
     }},
    {"PGC count the file cannot hold", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues& d) {
         const std::size_t unit = UnitTable(b) + d.Number("vmg.menu.lu[1].start_byte");
         PutU16(b, unit, 0x7FFF);
         return static_cast<std::int64_t>(unit);
     }},
    {"PGC past the end", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues& d) {
         const std::size_t unit = UnitTable(b) + d.Number("vmg.menu.lu[1].start_byte");
         PutU32(b, unit + 12, 0xFFFFFF00);
         // The named offset is the unit start plus the PGC offset plus 2.
         return static_cast<std::int64_t>(unit) + 0xFFFFFF00 + 2;
     }},
    {"command counts the file cannot hold", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues& d) {
         const std::size_t pgc = MenuPgcOffset(d, "vmg", 1, 1);
         // Both the pre and post counts become 0x7FFF, and the report names the first of them.
         PutU16(b, pgc + 0xEC, 0x7FFF);
         PutU16(b, pgc + 0xEE, 0x7FFF);
         return static_cast<std::int64_t>(pgc + 0xEC);
     }},
    {"command table offset past the end", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues& d) {
         const std::size_t pgc = MenuPgcOffset(d, "vmg", 1, 1);
         // The report names the PGC start plus this 16-bit offset, not the offset alone.
         PutU16(b, pgc + 0xE4, 0xFFF0);
         return static_cast<std::int64_t>(pgc + 0xFFF0);
     }},
    {"cell playback table past the end", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues& d) {
         const std::size_t pgc = MenuPgcOffset(d, "vmg", 1, 1);
         PutU16(b, pgc + 0xE8, 0xFFF0);
         return static_cast<std::int64_t>(pgc + 0xFFF0);
     }},
    {"cell of a VOB the cell table does not list", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues& d) {
         const std::size_t pgc = MenuPgcOffset(d, "vmg", 1, 1);
         const std::size_t entry = pgc + GetU16(b, pgc + 0xEA);
         // 0xEA gives the cell position table, and its first entry's VOB id becomes 9.
         PutU16(b, entry, 9);
         return static_cast<std::int64_t>(entry);
     }},
    {"first cell begins no program", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues& d) {
         const std::size_t pgc = MenuPgcOffset(d, "vmg", 1, 1);
         const std::size_t map = pgc + GetU16(b, pgc + 0xE6);
         // The program map's first entry is set to cell 2, so cell 1 begins no program.
         b[map] = 2;
         return static_cast<std::int64_t>(map);
     }},
    {"title count the file cannot hold", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         PutU16(b, TitleTable(b), 0xFFFF);
         return static_cast<std::int64_t>(TitleTable(b));
     }},
    {"title of title set 0", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         // Byte 6 of the first title entry, after the 8-byte header, holds its title set, set to 0
         // here.
         b[TitleTable(b) + 8 + 6] = 0;
         return static_cast<std::int64_t>(TitleTable(b) + 8 + 6);
     }},
    {"more title sets than a disc can name", "VIDEO_TS.IFO",
     [](Bytes& b, const KeyValues&) {
         // A title-set count of 100 at 0x3E is reported at that field itself.
         PutU16(b, 0x3E, 100);
         return std::int64_t{0x3E};
     }},
    {"part-of-title table past the end", "VTS_01_0.IFO",
     [](Bytes& b, const KeyValues&) {
         PutU32(b, 0xC8, 0x00010000);
         return std::int64_t{0x00010000} * 2048 + 8;
     }},
    {"chapter list past the end", "VTS_01_0.IFO",
     [](Bytes& b, const KeyValues&) {
         const std::size_t ptt = GetU32(b, 0xC8) * kSector;
         // The first title's chapter-list offset at ptt + 8 is moved past the end of the file.
         PutU32(b, ptt + 8, 0xFFFFFF00);
         return static_cast<std::int64_t>(ptt) + 0xFFFFFF00;
     }},
    {"chapter in a PGC the file cannot hold", "VTS_01_0.IFO",
     [](Bytes& b, const KeyValues&) {
         const std::size_t ptt = GetU32(b, 0xC8) * kSector;
         const std::size_t list = ptt + GetU32(b, ptt + 8);
         // The first chapter's PGC number becomes 0xFFFF.
         PutU16(b, list, 0xFFFF);
         return static_cast<std::int64_t>(list);
     }},
    {"menu PGC table of a title set past the end", "VTS_01_0.IFO",
     [](Bytes& b, const KeyValues&) {
         PutU32(b, 0xD0, 0x0FFFFFFF);
         // Sector 0x0FFFFFFF times 2048 again needs 64 bits.
         return std::int64_t{0x0FFFFFFF} * 2048;
     }},
};

TEST_F(DamagedIfo, EachDamageIsReportedOnceWithTheFileAndTheOffset) {
    // Each case restarts the model and clears the errors. Manager patches are read on their own
    // and title-set patches after the real manager. Each must end the program with exactly one
    // report naming the copy's path and the offset.
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        StartJobModel();
        view.errors.clear();
        Bytes bytes = Original(d.ifo);
        const std::int64_t offset = d.patch(bytes, dump);
        const std::string path = (dir / d.ifo).string();
        if (std::string(d.ifo) == "VIDEO_TS.IFO") {
            EXPECT_THROW(ReadVideoManager(bytes), ProgramEnded);
        } else {
            EXPECT_THROW(ReadVideoManagerThen(d.ifo, bytes), ProgramEnded);
        }
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_NE(view.errors[0].find(path), std::string::npos) << view.errors[0];
        EXPECT_NE(view.errors[0].find("offset " + std::to_string(offset)), std::string::npos)
            << view.errors[0];
    }
}

// A playback time that is no time used to end the program from the timecode helper, with
// no word of the file or the place.
TEST_F(DamagedIfo, ACellPlaybackTimeThatIsNoBcdTimeIsReportedWithItsFileAndPlace) {
    struct Case {
        const char* what;
        std::function<std::size_t(Bytes&, std::size_t pgc)> patch;  // returns the time's offset
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"a flipped byte in the hours",
         [](Bytes& b, std::size_t pgc) {
             // Four bytes into the first cell entry is the BCD playback time. Flipping its first
             // byte, the hours, turns 00 into FF, neither nibble a decimal digit.
             const std::size_t time = pgc + GetU16(b, pgc + 0xE8) + 4;
             b[time] ^= 0xFF;
             return time;
         },
         "whose hours are no BCD digits"},
        {"the cell playback table offset pointing into the palette",
         [](Bytes& b, std::size_t pgc) {
             // 0xA4 makes the table start inside the palette, whose bytes read as a time whose
             // minutes are not BCD.
             PutU16(b, pgc + 0xE8, 0xA4);
             return pgc + 0xA4 + 4;
         },
         "whose minutes are no BCD digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartJobModel();
        view.errors.clear();
        Bytes bytes = Original("VIDEO_TS.IFO");
        const std::size_t time = c.patch(bytes, MenuPgcOffset(dump, "vmg", 1, 1));
        EXPECT_THROW(ReadVideoManager(bytes), ProgramEnded);
        ASSERT_EQ(view.errors.size(), 1u);
        const std::string& error = view.errors[0];
        EXPECT_NE(error.find("Cell playback time "), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // The trailing space keeps offset 123 from matching inside 1234.
        EXPECT_NE(error.find("offset " + std::to_string(time) + " "), std::string::npos) << error;
        EXPECT_NE(error.find((dir / "VIDEO_TS.IFO").string()), std::string::npos) << error;
        // The report names the reading routine as well as the file.
        EXPECT_NE(error.find("NewCells.GetIFOParams"), std::string::npos) << error;
    }
}

TEST_F(DamagedIfo, ATruncatedIfoEndsTheProgramWithTheFileNamedOrIsReadWhole) {
    for (const char* ifo : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        const Bytes whole = Original(ifo);
        // Every 37th length from 0 up is tried, so the empty file is tried too. Each cut either
        // reads with no error or ends with one report naming the file and an offset.
        for (std::size_t cut = 0; cut < whole.size(); cut += 37) {
            SCOPED_TRACE(std::string(ifo) + " cut at " + std::to_string(cut));
            StartJobModel();
            view.errors.clear();
            // Built from the first cut bytes only.
            const Bytes bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
            try {
                if (std::string(ifo) == "VIDEO_TS.IFO") {
                    ReadVideoManager(bytes);
                } else {
                    ReadVideoManagerThen(ifo, bytes);
                }
                EXPECT_TRUE(view.errors.empty());
            } catch (const ProgramEnded&) {
                ASSERT_EQ(view.errors.size(), 1u);
                EXPECT_NE(view.errors[0].find((dir / ifo).string()), std::string::npos)
                    << view.errors[0];
                EXPECT_NE(view.errors[0].find("offset "), std::string::npos) << view.errors[0];
            }
        }
    }
}

TEST_F(DamagedIfo, AMissingFileIsReportedWithItsName) {
    // No such file was saved in dir, so the reader must report it by its path rather than read it.
    const std::string path = (dir / "VTS_07_0.IFO").string();
    EXPECT_THROW(GetIFOParams(path, true, "ALL", false), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("File not found: " + path), std::string::npos);
    EXPECT_NE(view.errors[0].find("NewCells.GetIFOParams"), std::string::npos);
}

}  // namespace
}  // namespace velundra

/*
 * Checks how the reader builds the title model from test-disc IFO images that are patched in
 * memory. One test covers the chapters given to a title set's programs by its chapter entries.
 * Another covers the titles numbered by their place in the video manager's title table, and the
 * last covers what is left when that table's offset is zero. Each test loads the disc's bytes,
 * changes a few of them, reads the image through the reader and then inspects TitleVTS and Run.
 */
#include "reader/title_tables.h"

#include <gtest/gtest.h>

#include <functional>

#include "ifo_test_support.h"
#include "reader/ifo_reader.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::GetU32;
using testing::PutU16;
using testing::TestDisc;

class TitleTables : public testing::ReaderTest {};

// Title 1 of the NTSC disc's title set 1 has two chapters, at programs 1 and 2 of PGC 1.
TEST_F(TitleTables, ChaptersAreNumberedByTheEntriesThatNameAProgram) {
    // patch edits the bytes, given the offset of title 1's entry list; chapters is the Chapter
    // expected for each PG in order, with 0 for a program that no counted entry names.
    struct Case {
        const char* what;
        std::function<void(Bytes&, std::size_t list)> patch;
        std::vector<std::int16_t> chapters;  // Chapter of the programs of PGC 1
    };
    const std::vector<Case> cases = {
        {"as made", [](Bytes&, std::size_t) {}, {1, 2}},
        {"the same program twice keeps the later chapter",
         [](Bytes& b, std::size_t list) { PutU16(b, list + 6, 1); },
         {2}},
        {"an entry without a PGC is no chapter",
         [](Bytes& b, std::size_t list) { PutU16(b, list, 0); },
         {0, 1}},
        {"an entry without a program is no chapter",
         [](Bytes& b, std::size_t list) { PutU16(b, list + 2, 0); },
         {0, 1}},
        {"a chapter at program 5 fills programs 1 to 4",
         [](Bytes& b, std::size_t list) { PutU16(b, list + 6, 5); },
         {1, 0, 0, 0, 2}},
    };
    const auto disc = TestDisc("ntsc").VideoTs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reads into a model started afresh, so an earlier case's programs cannot carry
        // over.
        StartJobModel();
        Bytes bytes = testing::LoadBytes(disc / "VTS_01_0.IFO");
        // The 32-bit value at 0xC8 counts 2048-byte units, and the list offset stored at ptt + 8
        // is relative to it. Entries are 4 bytes, PGC then program, so list + 6 is the second
        // entry's program.
        const std::size_t ptt = GetU32(bytes, 0xC8) * 2048;
        c.patch(bytes, ptt + GetU32(bytes, ptt + 8));
        // The video manager is read unpatched from the disc before title set 1 is read from the
        // patched image.
        GetIFOParams((disc / "VIDEO_TS.IFO").string(), false, "ALL", true);
        GetVTSTitle(IfoImage(bytes, "VTS_01_0.IFO"), 1);
        PG& programs = TitleVTS().Item(1).TITLES().Item(1).PGC_Number().Item(1).PG();
        std::vector<std::int16_t> chapters;
        for (const PG_Properties& program : programs) {
            chapters.push_back(program.Chapter);
        }
        EXPECT_EQ(chapters, c.chapters);
    }
}

TEST_F(TitleTables, TitlesAreNumberedInTheOrderOfTheTitleTable) {
    // The disc lists (set 1, title 1), (set 1, title 2), (set 2, title 1); swapped to put
    // title set 2 in the middle.
    Bytes bytes = testing::LoadBytes(TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO");
    const std::size_t table = GetU32(bytes, 0xC4) * 2048;
    // Entries are 12 bytes after an 8-byte header, so this swaps the second and third: the order
    // becomes (1,1), (2,1), (1,2), and title 3 lands in set 1 as its second title.
    std::swap_ranges(bytes.begin() + static_cast<long>(table + 8 + 12),
                     bytes.begin() + static_cast<long>(table + 8 + 24),
                     bytes.begin() + static_cast<long>(table + 8 + 24));
    GetVIDEOTSTitle(IfoImage(bytes, "VIDEO_TS.IFO"));
    EXPECT_EQ(TitleVTS().Item(1).TITLES().Item(1).TitleNumber, 1);
    EXPECT_EQ(TitleVTS().Item(2).TITLES().Item(1).TitleNumber, 2);
    EXPECT_EQ(TitleVTS().Item(1).TITLES().Item(2).TitleNumber, 3);
    EXPECT_EQ(velundra::Run().MaxTitles, 3);
}

TEST_F(TitleTables, NoTitleTableLeavesEmptyTitleSetsAndNoTitles) {
    Bytes bytes = testing::LoadBytes(TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO");
    testing::PutU32(bytes, 0xC4, 0);
    // Preset to 9 so that the 0 expected below shows the count is reset, not just left alone.
    velundra::Run().MaxTitles = 9;
    GetVIDEOTSTitle(IfoImage(bytes, "VIDEO_TS.IFO"));
    // The title sets are still there without the table; only their titles are missing.
    ASSERT_EQ(TitleVTS().Count(), 2);
    EXPECT_EQ(TitleVTS().Item(1).TITLES().Count(), 0);
    EXPECT_EQ(velundra::Run().MaxTitles, 0);
}

}  // namespace
}  // namespace velundra

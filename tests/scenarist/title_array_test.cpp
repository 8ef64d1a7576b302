// The title table: each title's set, number and highest chapter jumped to, with the program
// chain and program where that chapter begins, on hand-made titles and on the test discs
// against their manifests and libdvdread's part-of-title tables.
#include <gtest/gtest.h>

#include <map>

#include "scenario_test_support.h"
#include "scenarist/title_array.h"

namespace velundra::testing {
namespace {

struct Columns {
    int vts, ttn, maxChapter, maxPgc, maxPg;
    bool operator==(const Columns&) const = default;
};

Columns Row(std::size_t t) {
    const TitleArrayRow& row = TitleArray.at(t);
    // A row no title carries stays all 0, its title column too.
    EXPECT_EQ(row.Title, row.VTS == 0 ? 0 : static_cast<std::int16_t>(t));
    return {row.VTS, row.TTN, row.MaxChapter, row.MaxPGC, row.MaxPG};
}

std::ostream& operator<<(std::ostream& out, const Columns& c) {
    return out << "VTS " << c.vts << " TTN " << c.ttn << " chapter " << c.maxChapter << " PGC "
               << c.maxPgc << " PG " << c.maxPg;
}

class TitleArrayTest : public ScenarioTest {};

TEST_F(TitleArrayTest, EachTitleFindsTheProgramChainAndProgramOfItsHighestChapter) {
    struct Jump {
        int titleSet, title, chapter;
    };
    struct Case {
        std::string name;
        std::vector<std::vector<int>> chains;  // chapter each program begins, per chain
        std::vector<Jump> jumps;
        Columns expected;
    };
    const std::vector<Case> cases = {
        {"no jump: chapter 1", {{1, 2, 3}}, {}, {1, 1, 1, 1, 1}},
        {"jumps to 3 and 7: the highest",
         {{1, 2, 3, 4, 5, 6, 7}},
         {{1, 1, 3}, {1, 1, 7}},
         {1, 1, 7, 1, 7}},
        {"a jump to another title set or title changes nothing",
         {{1, 2, 3}},
         {{2, 1, 3}, {1, 2, 3}, {0, 1, 3}},
         {1, 1, 1, 1, 1}},
        {"past the last chapter: the chain's last program",
         {{1, 2, 3}},
         {{1, 1, 9}},
         {1, 1, 9, 1, 3}},
        // A later chain too short for the chapter number must not take the chain that holds
        // the chapter: chapter 4 would never be authored.
        {"the chain that holds the chapter, not a later shorter one",
         {{1, 2, 3, 4}, {5, 6}},
         {{1, 1, 4}},
         {1, 1, 4, 1, 4}},
        {"a chapter of the second chain", {{1, 2, 3, 4}, {5, 6}}, {{1, 1, 6}}, {1, 1, 6, 2, 2}},
        {"past the end of two chains: the last chain too short",
         {{1, 2, 3, 4}, {5, 6}},
         {{1, 1, 9}},
         {1, 1, 9, 2, 2}},
        {"a program where no chapter begins", {{1, 0, 2}}, {{1, 1, 2}}, {1, 1, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        AddTitle(1, 1, c.chains);
        for (const Jump& jump : c.jumps) {
            AddJump(jump.titleSet, jump.title, jump.chapter);
        }
        GetTitleArray();
        ASSERT_EQ(TitleArray.size(), 2u);
        EXPECT_EQ(Row(1), c.expected);
        EXPECT_EQ(Row(0), (Columns{0, 0, 0, 0, 0}));
    }
}

TEST_F(TitleArrayTest, RowsFollowTheDiscNumbersOfTheTitlesAcrossTitleSets) {
    AddTitle(1, 2, {{1, 2}});
    AddTitle(1, 3, {{1}});
    AddTitle(2, 1, {{1, 2, 3}});
    AddJump(1, 1, 2);  // title set 1's first title is the disc's title 2
    AddJump(2, 1, 3);
    GetTitleArray();
    ASSERT_EQ(TitleArray.size(), 4u);
    EXPECT_EQ(Row(1), (Columns{2, 1, 3, 1, 3}));
    EXPECT_EQ(Row(2), (Columns{1, 1, 2, 1, 2}));
    EXPECT_EQ(Row(3), (Columns{1, 2, 1, 1, 1}));
    EXPECT_TRUE(TitleArray[2].Authors(1, 2));
    EXPECT_FALSE(TitleArray[2].Authors(1, 3));
    EXPECT_FALSE(TitleArray[2].Authors(2, 1));
}

TEST_F(TitleArrayTest, TheLogHoldsBothTablesAndARebuildForgetsTheLastDisc) {
    AddTitle(1, 1, {{1, 2, 3, 4}, {5, 6}});
    AddJump(1, 1, 4);
    GetTitleArray();
    const std::string log = LogLines();
    EXPECT_NE(log.find("TitleArray:\nTitle = 1 ; VTS# = 1 ; TTN# = 1 ; MaxChapter# = 4\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("TitleArray with PGC/PG\nTitle = 1 ; VTS# = 1 ; TTN# = 1 ; MaxChapter# = 4 "
                       "; MaxPGC# = 1 ; MaxPG# = 4\n"),
              std::string::npos)
        << log;

    StartJobModel();
    GetTitleArray();
    ASSERT_EQ(TitleArray.size(), 1u);
    EXPECT_EQ(Row(0), (Columns{0, 0, 0, 0, 0}));
}

TEST_F(TitleArrayTest, ATitleNumberOutsideTheTableIsLoggedAndLeftOut) {
    AddTitle(1, 1, {{1}});
    AddTitle(1, 7, {{1}});
    GetTitleArray();
    ASSERT_EQ(TitleArray.size(), 3u);
    EXPECT_EQ(Row(1), (Columns{1, 1, 1, 1, 1}));
    EXPECT_EQ(Row(2), (Columns{0, 0, 0, 0, 0}));
    EXPECT_NE(LogLines().find("Title number 7 of VTS# 1 is outside the title table"),
              std::string::npos);
}

class DiscTitleArrayTest : public ScenarioTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(DiscTitleArrayTest, EveryTitleOfTheDiscLiesWhereLibdvdreadFindsItsHighestChapter) {
    ReadTestDisc(GetParam());
    const TestDisc disc(GetParam());
    const KeyValues manifest = disc.Manifest();
    const KeyValues oracle = disc.Oracle();
    AddButtonChapterJumps(manifest);
    GetTitleArray();

    // The highest chapter of each disc title, worked out from the discs' sources: the
    // buttons' chapter jumps; no IFO command of the discs jumps to a chapter of a title.
    const std::map<std::string, std::vector<int>> chapters = {
        {"ntsc", {2, 1, 3}},
        {"pal", {2, 1}},
        {"partial", {1, 1, 1}},
    };
    const std::vector<int>& highest = chapters.at(GetParam());
    const long titles = manifest.Number("vmg.tt_srpt.titles");
    ASSERT_EQ(titles, static_cast<long>(highest.size()));
    ASSERT_EQ(static_cast<long>(TitleArray.size()), titles + 1);
    for (long t = 1; t <= titles; ++t) {
        SCOPED_TRACE(t);
        const std::string title = "vmg.tt_srpt.title[" + std::to_string(t) + "].";
        const int vts = static_cast<int>(manifest.Number(title + "vts"));
        const int ttn = static_cast<int>(manifest.Number(title + "vts_ttn"));
        const int chapter = highest[static_cast<std::size_t>(t - 1)];
        const std::string part = "vts[" + std::to_string(vts) + "].ptt.title[" +
                                 std::to_string(ttn) + "].part[" + std::to_string(chapter) + "].";
        EXPECT_EQ(Row(static_cast<std::size_t>(t)),
                  (Columns{vts, ttn, chapter, static_cast<int>(oracle.Number(part + "pgcn")),
                           static_cast<int>(oracle.Number(part + "pgn"))}));
    }
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, DiscTitleArrayTest,
                         ::testing::Values("ntsc", "pal", "partial"));

}  // namespace
}  // namespace velundra::testing

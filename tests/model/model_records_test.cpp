/*
 * Tests the child lists held by records and the helpers DenseItem and TakeVisit. A record creates
 * each child list empty on its first read and returns that same list afterward, separately for
 * each record, so a long path through the tree can be built by chaining Add calls. DenseItem
 * returns the item at a position, first appending default records until the list is that long. For
 * PGC lists, these defaults carry PGC_Type "0" and single visit placeholders. TakeVisit hands out
 * a PGC's recorded cell visits in order, marks each one read, and returns the first again once all
 * have been used.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/model.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

TEST(ModelRecord, ChildListIsCreatedOnFirstReadAndKept) {
    VTS_Properties ifo;
    Vob_Id& first = ifo.Vob_Id();
    EXPECT_EQ(first.Count(), 0);
    first.Add();
    // The second read returns the same list, so the item added through the first reference is
    // still there.
    EXPECT_EQ(&ifo.Vob_Id(), &first);
    EXPECT_EQ(ifo.Vob_Id().Count(), 1);

    VOB_ID_Properties vob;
    EXPECT_EQ(vob.SUB_STREAM().Count(), 0);
    EXPECT_EQ(&vob.CELL_ID(), &vob.CELL_ID());
    EXPECT_EQ(&vob.Audio(), &vob.Audio());
    CELL_ID_Properties cell;
    EXPECT_EQ(&cell.UOPs(), &cell.UOPs());
}

// Each record has its own children: a list read through one record is not another's.
TEST(ModelRecord, ChildrenBelongToTheirOwnRecord) {
    Vob_Id vobs;
    vobs.Add()->CELL_ID().Add();
    vobs.Add();
    EXPECT_EQ(vobs.Item(1).CELL_ID().Count(), 1);
    EXPECT_EQ(vobs.Item(2).CELL_ID().Count(), 0);
}

TEST(ModelRecord, DeepPathThroughTheTreeIsBuiltOnDemand) {
    VTS disc;
    auto ifo = disc.Add(0, "", "", "");
    // Each Add returns a shared handle whose child accessor builds the next level on demand; the
    // last handle's record is held by its list, so the reference stays valid.
    auto& button = *ifo->Vob_Id()
                        .Add()
                        ->SUB_STREAM()
                        .Add()
                        ->CELL_DETAILS()
                        .Add()
                        ->bmp()
                        .Add()
                        ->HIGHLIGHT_STREAM()
                        .Add()
                        ->BUTTON_DETAILS()
                        .Add();
    button.HIGH_LIGHT_AREA().Add()->X2 = 719;
    EXPECT_EQ(disc.Item(1)
                  .Vob_Id()
                  .Item(1)
                  .SUB_STREAM()
                  .Item(1)
                  .CELL_DETAILS()
                  .Item(1)
                  .bmp()
                  .Item(1)
                  .HIGHLIGHT_STREAM()
                  .Item(1)
                  .BUTTON_DETAILS()
                  .Item(1)
                  .HIGH_LIGHT_AREA()
                  .Item(1)
                  .X2,
              719);
}

TEST(ModelRecord, AHighlightThatNeverCameHasAnEmptyList) {
    BMP_Properties bitmap;
    EXPECT_EQ(bitmap.HIGHLIGHT_STREAM().Count(), 0);
}

TEST(DenseFill, GapsAreFilledWithDefaultRecords) {
    Vob_Id vobs;
    // Asking for position 3 of an empty list appends default records at 1 and 2 before the one at
    // 3.
    DenseItem(vobs, 3).Vob_Type = "Video";
    ASSERT_EQ(vobs.Count(), 3);
    EXPECT_EQ(vobs.Item(1).Vob_Type, "");
    EXPECT_FALSE(vobs.Item(2).Dummy);
    EXPECT_EQ(vobs.Item(2).CELL_ID().Count(), 0);
    EXPECT_EQ(vobs.Item(3).Vob_Type, "Video");

    // An existing position is only addressed, not added again.
    DenseItem(vobs, 2).Dummy = true;
    EXPECT_EQ(vobs.Count(), 3);
    EXPECT_TRUE(vobs.Item(2).Dummy);
}

TEST(DenseFill, PgcGapsAreTitlePgcsWithTheirVisitPlaceholders) {
    TITLES_Properties title;
    // Reading PG only forces position 3 into being, yet all three records, gaps included, get the
    // PGC defaults.
    DenseItem(title.PGC_Number(), 3).PG();
    ASSERT_EQ(title.PGC_Number().Count(), 3);
    for (std::int64_t p = 1; p <= 3; ++p) {
        PGC_Number_Properties& pgc = title.PGC_Number().Item(p);
        EXPECT_EQ(pgc.PGC_Type, "0") << p;
        EXPECT_EQ(pgc.Read.size(), 1u) << p;
    }
    EXPECT_EQ(title.PGC_Number().Item(1).PG().Count(), 0);
}

TEST(DenseFill, PositionZeroIsReportedByTheList) {
    testing::FakeView view;
    testing::CatchProgramEnd catchEnd;
    SUB_STREAM streams;
    // Position 0 is not filled; the list's own Item reports it and ends the program.
    EXPECT_THROW(DenseItem(streams, 0), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("SUB_STREAM.Item"), std::string::npos);
}

// Records the visits of one cell by one PGC the way the IFO reader does.
PGC_Number_Properties& RecordVisits(PGC_Number& visits,
                                    std::initializer_list<std::pair<int, int>> pauseAndCommand) {
    // Uses PGC 2, after a default at 1, and appends behind the placeholder entry, so the first
    // recorded visit is slot 1.
    PGC_Number_Properties& record = DenseItem(visits, 2);
    for (auto [pause, command] : pauseAndCommand) {
        record.NewCellPause.push_back(static_cast<std::int16_t>(pause));
        record.NewCellCommand.push_back(static_cast<std::int16_t>(command));
        record.Read.push_back(false);
    }
    return record;
}

TEST(VisitQueue, VisitsAreUsedInOrderThenTheFirstServesAgain) {
    PGC_Number visits;
    PGC_Number_Properties& record = RecordVisits(visits, {{10, 1}, {20, 2}, {255, 3}});
    struct Expected {
        std::int16_t slot, pause, command;
    } expected[] = {{1, 10, 1}, {2, 20, 2}, {3, 255, 3}, {1, 10, 1}, {1, 10, 1}};
    for (const auto& e : expected) {
        CellVisit v = TakeVisit(record);
        EXPECT_EQ(v.slot, e.slot);
        EXPECT_EQ(v.cellPause, e.pause);
        EXPECT_EQ(v.cellCommand, e.command);
    }
    // The placeholder at index 0 is never marked; slots 1 to 3 stay marked after their first read.
    EXPECT_EQ(record.Read, (std::vector<bool>{false, true, true, true}));
}

TEST(VisitQueue, ARecordWithoutVisitsIsAnError) {
    PGC_Number visits;
    PGC_Number_Properties& record = DenseItem(visits, 1);
    // With only the placeholder there is no slot 1 to take, so TakeVisit throws out_of_range and
    // marks nothing.
    EXPECT_THROW(TakeVisit(record), std::out_of_range);
    EXPECT_EQ(record.Read, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace velundra

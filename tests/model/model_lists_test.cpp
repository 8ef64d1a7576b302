/*
 * Tests the model's list classes: one-based positions in insertion order, optional keys that
 * ignore case, removal that moves later items up, records handed back as shared handles, and the
 * report made when an operation ends the program. EndingReport runs such an operation under a
 * FakeView and a CatchProgramEnd, expects ProgramEnded with exactly one error, and returns that
 * error text. Each test then searches the text for the list's trace name and the method that
 * failed. Commands flattens a command list into its strings so that a whole list can be compared
 * in one check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using testing::CatchProgramEnd;
using testing::FakeView;

// Runs an operation that must end the program and returns the one report it made.
std::string EndingReport(const std::function<void()>& operation) {
    // Both objects are local to this call, so the count of one error covers only this operation
    // and not reports from earlier calls.
    FakeView view;
    CatchProgramEnd catchEnd;
    EXPECT_THROW(operation(), ProgramEnded);
    EXPECT_EQ(view.errors.size(), 1u);
    // Gives back an empty string when no report came, so a caller's find check fails instead of
    // reading from an empty vector.
    return view.errors.empty() ? std::string() : view.errors.front();
}

// Collects each item's Command in enumeration order; an empty list gives an empty vector.
std::vector<std::string> Commands(const PRE_COMMANDS& list) {
    std::vector<std::string> out;
    for (const auto& item : list) {
        out.push_back(item.Command);
    }
    return out;
}

TEST(ModelList, NewListIsEmptyAndEnumeratesNothing) {
    Vob_Id list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.begin() == list.end());
}

TEST(ModelList, ItemsStandAtPositionsFromOneInInsertionOrder) {
    PRE_COMMANDS list;
    list.Add("first");
    list.Add("second");
    list.Add("third");
    EXPECT_EQ(list.Count(), 3);
    // Position 1 is the first item added, since positions start at one and Item(0) is out of
    // range.
    EXPECT_EQ(list.Item(1).Command, "first");
    EXPECT_EQ(list.Item(2).Command, "second");
    EXPECT_EQ(list.Item(3).Command, "third");
    EXPECT_EQ(Commands(list), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(ModelList, AddReturnsTheStoredRecordItself) {
    Vob_Id list;
    list.Add();
    // Add returns a handle to the stored record, not a copy: a write through the handle or through
    // Item(2) is seen by the other, and both give the same address.
    auto added = list.Add();
    added->Vob_Type = "StillMenu";
    list.Item(2).Dummy = true;
    EXPECT_EQ(list.Item(2).Vob_Type, "StillMenu");
    EXPECT_TRUE(added->Dummy);
    EXPECT_EQ(&list.Item(2), added.get());
}

TEST(ModelList, KeyedAddStoresTheKeyOnlyWhenItIsNotEmpty) {
    TITLES list;
    // An empty key stores no key, so this record and the third can be reached only by position.
    list.Add("");
    list.Add("Main");
    list.Add("");
    EXPECT_EQ(list.Count(), 3);
    list.Item("main").VTS_TTN = 7;  // keys ignore case
    EXPECT_EQ(list.Item(2).VTS_TTN, 7);
    // No stored key matches the empty key, so the lookup ends the program with a report naming
    // TITLES.Item.
    EXPECT_NE(EndingReport([&] { list.Item(""); }).find("TITLES.Item"), std::string::npos);
}

TEST(ModelList, RemoveMovesLaterItemsUp) {
    PRE_COMMANDS list;
    list.Add("a");
    list.Add("b");
    list.Add("c");
    // Removing position 1 of a, b, c leaves b at position 1 and c at position 2.
    list.Remove(1);
    EXPECT_EQ(Commands(list), (std::vector<std::string>{"b", "c"}));

    TITLES keyed;
    keyed.Add("");
    keyed.Add("two")->VTS = 2;
    keyed.Add("")->VTS = 3;
    // Removal by key also ignores case; the unkeyed record with VTS 3 then moves from position 3
    // to position 2.
    keyed.Remove("TWO");
    ASSERT_EQ(keyed.Count(), 2);
    EXPECT_EQ(keyed.Item(2).VTS, 3);
}

TEST(ModelList, EmptyingByRemovingItemOneLeavesNothing) {
    Language list;
    for (std::int16_t pgcs : {3, 1, 4}) {
        list.Add(pgcs, "");
    }
    // Position 1 stays valid after each removal because the later items are renumbered, until the
    // count reaches 0.
    while (list.Count() > 0) {
        list.Remove(1);
    }
    EXPECT_EQ(list.Count(), 0);
}

TEST(ModelList, BadPositionsAndKeysEndTheProgramWithOneReport) {
    // A list of one record: positions 0 and 2 are both out of range, and an unknown key gets a
    // different message than a bad position.
    VobId vobIds;
    vobIds.Add();
    struct Case {
        const char* what;
        std::function<void()> operation;
        std::string expected;
    } cases[] = {
        {"item 0", [&] { vobIds.Item(0); }, "Subscript out of range"},
        {"item Count + 1", [&] { vobIds.Item(2); }, "Subscript out of range"},
        {"unknown key", [&] { vobIds.Item("none"); }, "Invalid procedure call"},
        {"remove 0", [&] { vobIds.Remove(0); }, "VobID.Remove"},
        {"remove unknown key", [&] { vobIds.Remove("none"); }, "VobID.Remove"},
    };
    for (const auto& c : cases) {
        std::string report = EndingReport(c.operation);
        EXPECT_NE(report.find(c.expected), std::string::npos) << c.what << ": " << report;
        // Every report carries the trace name VobID, whatever the failure was.
        EXPECT_NE(report.find("VobID."), std::string::npos) << c.what << ": " << report;
    }
    // None of the failed calls changed the list, so the record added at the start is still its
    // only item.
    EXPECT_EQ(vobIds.Count(), 1);
}

TEST(ModelList, DuplicateKeyEndsTheProgramAndAddsNothing) {
    TITLES list;
    list.Add("one");
    // "ONE" matches the stored key "one" regardless of case, so the add is refused and the list
    // stays at one item.
    std::string report = EndingReport([&] { list.Add("ONE"); });
    EXPECT_NE(report.find("TITLES.Add"), std::string::npos) << report;
    EXPECT_EQ(list.Count(), 1);
}

TEST(ModelList, AnAddThatFailsWhileSettingFieldsAppendsNothing) {
    Vob_Id list;
    std::string report = EndingReport([&] {
        // The callback fills the new record before it joins the list; its throw is reported under
        // VOB_ID.Add and the record is never appended.
        list.AddWith([](VOB_ID_Properties&) { throw std::runtime_error("field refused"); });
    });
    EXPECT_NE(report.find("VOB_ID.Add"), std::string::npos) << report;
    EXPECT_EQ(list.Count(), 0);
}

// Every list reports under its own trace name, which is not always its class name.
TEST(ModelList, EachListReportsUnderItsTraceName) {
    struct Case {
        std::string module;
        std::function<void()> readItemOne;
    } cases[] = {
        {"VTS", [] { VTS().Item(1); }},
        {"Video", [] { Video().Item(1); }},
        {"Audio", [] { Audio().Item(1); }},
        {"BMP", [] { bmp().Item(1); }},
        {"Palette", [] { Palette().Item(1); }},
        {"Language", [] { Language().Item(1); }},
        {"PGC_Number", [] { PGC_Number().Item(1); }},
        {"PG", [] { PG().Item(1); }},
        {"Cell_Ref", [] { cell_ref().Item(1); }},
        {"VobID", [] { VobId().Item(1); }},
        {"CellID", [] { CellId().Item(1); }},
        {"VOB_ID", [] { Vob_Id().Item(1); }},
        {"CELL_ID", [] { CELL_ID().Item(1); }},
        {"SUB_STREAM", [] { SUB_STREAM().Item(1); }},
        {"CELL_DETAILS", [] { CELL_DETAILS().Item(1); }},
        {"HIGHLIGHT_STREAM", [] { HIGHLIGHT_STREAM().Item(1); }},
        {"BUTTON_DETAILS", [] { BUTTON_DETAILS().Item(1); }},
        {"HIGH_LIGHT_AREA", [] { HIGH_LIGHT_AREA().Item(1); }},
        {"COLOR_GROUP", [] { COLOR_GROUP().Item(1); }},
        {"PRE_COMMANDS", [] { PRE_COMMANDS().Item(1); }},
        {"POST_COMMAND", [] { POST_COMMAND().Item(1); }},
        {"CELL_COMMAND", [] { CELL_COMMAND().Item(1); }},
        {"UOPs", [] { UOPs().Item(1); }},
        {"TITLES", [] { TITLES().Item(1); }},
        {"TempCommands", [] { TempCommands().Item(1); }},
        {"PALETTE_NUMBER", [] { Palette_Number().Item(1); }},
        {"FolderLang", [] { FolderLang().Item(1); }},
    };
    for (const auto& c : cases) {
        std::string report = EndingReport(c.readItemOne);
        // The surrounding " in " and ".Item," keep short names from matching longer ones; for
        // example, " in PG.Item," is not found in a report about PGC_Number.
        EXPECT_NE(report.find(" in " + c.module + ".Item,"), std::string::npos) << report;
    }
}

TEST(ModelList, FieldShapedAddsSetTheFirstFields) {
    PGC_Number pgcs;
    // The number is stored as text, and each of the three visit vectors starts with one
    // placeholder entry.
    auto pgc = pgcs.Add(131);
    EXPECT_EQ(pgc->PGC_Type, "131");
    EXPECT_EQ(pgc->NewCellPause, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(pgc->NewCellCommand, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(pgc->Read, (std::vector<bool>{false}));
    EXPECT_EQ(pgcs.Add(0)->PGC_Type, "0");

    Palette palette;
    // The five arguments fill Y, U, V, Cr and Cb in that order.
    auto entry = palette.Add(16, 128, 128, 0, 0);
    EXPECT_EQ((std::vector<std::int16_t>{entry->Y, entry->U, entry->V, entry->Cr, entry->Cb}),
              (std::vector<std::int16_t>{16, 128, 128, 0, 0}));

    VTS vts;
    auto ifo = vts.Add(0, "/work/D_VTS_01_0", "/work", "/dvd/VIDEO_TS/VTS_01_0.IFO");
    EXPECT_EQ(ifo->OutputDir, "/work/D_VTS_01_0");
    EXPECT_EQ(ifo->Root, "/work");
    EXPECT_EQ(ifo->OriginalIfo, "/dvd/VIDEO_TS/VTS_01_0.IFO");

    Audio audio;
    auto stream = audio.Add("AC3", "English");
    EXPECT_EQ(stream->Audio_Type, "AC3");
    EXPECT_EQ(stream->Language, "English");
    // Fields that Add takes no argument for stay zero, like Bitrate here and PGC_Quantity below.
    EXPECT_EQ(stream->Bitrate, 0);

    Language units;
    auto unit = units.Add(4, "fr");
    EXPECT_EQ(unit->MenuTotal, 4);
    EXPECT_EQ(unit->Language_Folder, "fr");
    EXPECT_EQ(unit->PGC_Quantity, 0);

    cell_ref cells;
    auto cell = cells.Add(2, 5);
    EXPECT_EQ(cell->Vob_Id, 2);
    EXPECT_EQ(cell->CELL_ID, 5);

    EXPECT_EQ(POST_COMMAND().Add("Exit")->Command, "Exit");
    EXPECT_EQ(CELL_COMMAND().Add("LinkPGCN 1")->Command, "LinkPGCN 1");
    EXPECT_EQ(UOPs().Add("Title Play")->Command, "Title Play");

    COLOR_GROUP groups;
    groups.Add();
    groups.Add();
    EXPECT_EQ(groups.Count(), 2);
}

TEST(ModelList, RecordsCanBeSharedBetweenLists) {
    Palette_Number first;
    Palette_Number second;
    auto shared = first.Add();
    // Adding an existing handle stores the same record in a second list, so a child list grown
    // through one list shows through the other.
    second.Add(shared);
    second.Item(1).Palette().Add(16, 0, 0, 128, 128);
    EXPECT_EQ(first.Item(1).Palette().Count(), 1);
}

}  // namespace
}  // namespace velundra

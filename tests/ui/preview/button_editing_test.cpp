// The overlay's button records without a window: where a button lands on the video, what a
// showing draws, the hit test, the popup's edits, copying, restoring and the write-back into
// the model.
#include "ui/preview/button_editing.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/timecode.h"
#include "ui/preview/button_model.h"

namespace velundra::ui {
namespace {

using testing::ButtonSpec;

// 720 by 576, the full PAL picture size; the copy tests use it as their frame.
constexpr OverlayFrame kFullFrame{720, 576};

class ButtonRecordsTest : public testing::ButtonModelTest {
protected:
    // Every test starts from PAL at 25 frames a second, and tests needing another standard set
    // their own.
    void SetUp() override {
        ButtonModelTest::SetUp();
        VideoStandard = "PAL";
        DiscFrameRate = 25;
    }
};

TEST_F(ButtonRecordsTest, VerticalBaseFollowsStandardAndConversion) {
    const struct {
        const char* standard;
        std::int16_t conversion;
        std::int16_t rate;
        std::int16_t y;
    } cases[] = {
        {"PAL", 0, 25, 288},   // 576 lines shown as 576
        {"NTSC", 0, 30, 346},  // 480 lines: 288 x 576 / 480
        {"NTSC", 1, 30, 346},  // base 576, then moved up 1.2 as the converted buttons are
        {"PAL", 1, 25, 288},   // base 480, then down 1.2
    };
    for (const auto& c : cases) {
        VideoStandard = c.standard;
        Options().Conversion = c.conversion;
        DiscFrameRate = c.rate;
        EXPECT_EQ(ScaleToWindow(288, false, kFullFrame), c.y) << c.standard << c.conversion;
        // Horizontal positions are always scaled across 720 source pixels: 360 x 604 / 720 = 302.
        EXPECT_EQ(ScaleToWindow(360, true, OverlayFrame{604, 371}), 302) << "across 720 always";
    }
}

TEST_F(ButtonRecordsTest, AShowingBuildsRecordsOnceAndThenDrawsFromThem) {
    VOB_ID_Properties& vob = Vob(1, "Video", 1);
    Picture(vob, 1, 1, "00:00:00:00", "00:00:05:00",
            {{180, 144, 360, 288, false, "Jump Title 1", 2, 0, 0, 0},
             {0, 0, 12, 16, true, "LinkPGCN 3", 1, 0, 0, 0}, testing::At(0, 0, 1, 1)});
    // A button without an area: numbered, never drawn.
    Button(vob, 1, 1, 1, 3).HIGH_LIGHT_AREA().Clear();
    // NewButtonStates starts with one leading record at index 0, so a showing's first record is
    // index 1.
    ButtonStates states = NewButtonStates();
    // Title set 1, VOB 1, cell 1, stream 1, picture 1.
    const ShownSubPicture shown{1, 1, 1, 1, 1};
    const OverlayFrame frame{604, 371};

    // The first showing appends a record for each of the three buttons, the arealess one included,
    // but draws two and gives three link records.
    const OverlayPlan first = PlanSubPicture(states, shown, frame);
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[3].ButtonNo, 3);
    EXPECT_EQ(first.buttons.size(), 2u);
    EXPECT_EQ(first.links.size(), 3u);
    EXPECT_EQ(first.firstRecord, 1u);
    const ButtonState& big = states[1];
    // 180 x 604 / 720 = 151, 144 x 371 / 576 = 92.75, 288 x 371 / 576 = 185.5 (to even 186);
    // the marker square ends a third of the way.
    EXPECT_EQ((std::vector<int>{big.WinX1, big.WinX2, big.WinY1, big.WinY2, big.MarkX, big.MarkY}),
              (std::vector<int>{151, 302, 93, 186, 201, 124}));
    EXPECT_EQ(big.ButtonNo, 1);
    EXPECT_EQ(big.DrawColour, kNormalButtonColour);
    EXPECT_EQ(big.CommandText, "Jump Title 1");
    EXPECT_EQ((std::vector<int>{big.SrcX1, big.SrcX2, big.SrcY1, big.SrcY2}),
              (std::vector<int>{180, 360, 144, 288}));
    EXPECT_EQ(states[2].ButtonNo, 2);
    // This button was given auto action, so it starts with WasAuto and IsAuto set and takes the
    // auto colour.
    EXPECT_EQ(states[2].DrawColour, kAutoButtonColour);
    EXPECT_TRUE(states[2].WasAuto && states[2].IsAuto);
    // Nothing is altered yet beyond the leading 0.
    EXPECT_EQ(first.altered, std::vector<std::int16_t>{0});

    // Removed since: the next showing draws from the record, lists it as altered, and
    // appends nothing.
    ApplyButtonChoice(states[1], kRemoveButton);
    const OverlayPlan again = PlanSubPicture(states, shown, frame);
    EXPECT_EQ(states.size(), 4u);
    ASSERT_EQ(again.buttons.size(), 2u);
    EXPECT_EQ(again.buttons[0].colour, kRemovedButtonColour);
    EXPECT_EQ(again.buttons[1].colour, kAutoButtonColour);
    // After the leading 0, buttons 1 and 2 are now both listed.
    EXPECT_EQ(again.altered, (std::vector<std::int16_t>{0, 1, 2}));
    ASSERT_EQ(again.links.size(), 3u);
    // Link records carry each button's links from the model, and button 1 was given up 2.
    EXPECT_EQ(again.links[0].Up, 2);
}

TEST_F(ButtonRecordsTest, LinkArrowsLeaveOutSelfLinksButtonsWithoutUpAndMissingTargets) {
    // Each record holds up, down, left and right, then the button's window rectangle x1, y1, x2,
    // y2.
    const std::vector<LinkRecord> links{
        // 1: up to 2, down to itself, left to 9 (no such button), right to 2.
        {2, 1, 9, 2, 100, 100, 200, 140},
        // 2: up 0, so none of its links counts.
        {0, 1, 1, 1, 300, 20, 340, 60},
    };
    // With default flags all directions draw. Button 1 yields an up arrow and a right arrow to 2,
    // while its self-link down and its left link to the missing 9 yield none.
    const std::vector<LinkArrow> all = LinkArrows(links, LinkFlags{});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].colour, kUpLinkColour);
    // The up shaft runs from the top middle of button 1, (100+200)/2 = 150 at y 100, to the bottom
    // middle of button 2, (300+340)/2 = 320 at y 60.
    EXPECT_FLOAT_EQ(all[0].shaft.x1, 150.0f);
    EXPECT_FLOAT_EQ(all[0].shaft.y1, 100.0f);
    EXPECT_FLOAT_EQ(all[0].shaft.x2, 320.0f);
    EXPECT_FLOAT_EQ(all[0].shaft.y2, 60.0f);
    EXPECT_EQ(all[1].colour, kRightLinkColour);
    // The right shaft runs from the middle of button 1's right edge, (200, 120), to the middle of
    // button 2's left edge, (300, 40).
    EXPECT_FLOAT_EQ(all[1].shaft.x1, 200.0f);
    EXPECT_FLOAT_EQ(all[1].shaft.y1, 120.0f);
    EXPECT_FLOAT_EQ(all[1].shaft.x2, 300.0f);
    EXPECT_FLOAT_EQ(all[1].shaft.y2, 40.0f);
    // With only the fourth flag set, just the right arrow is kept.
    EXPECT_TRUE(LinkArrows(links, LinkFlags{false, false, false, false}).empty());
    const std::vector<LinkArrow> rightOnly = LinkArrows(links, LinkFlags{false, false, false, true});
    ASSERT_EQ(rightOnly.size(), 1u);
    EXPECT_EQ(rightOnly[0].colour, kRightLinkColour);
}

TEST_F(ButtonRecordsTest, AnArrowheadOpensBackAlongTheShaft) {
    // Up and to the left: both barbs lie below and to the right of the tip, size x sqrt 2 off.
    const std::array<ArrowLine, 3> lines = ArrowLines({100, 100, 40, 20}, 5);
    for (int barb : {1, 2}) {
        EXPECT_FLOAT_EQ(lines[barb].x1, 40);
        EXPECT_FLOAT_EQ(lines[barb].y1, 20);
        // x + y above 60 puts each barb's end back toward the shaft's start.
        EXPECT_GT(lines[barb].x2 + lines[barb].y2, 40 + 20);
        // Each barb is 5 x sqrt 2, about 7.07, long.
        EXPECT_NEAR(std::hypot(lines[barb].x2 - 40, lines[barb].y2 - 20), 5 * std::sqrt(2.0), 1e-4);
    }
    // The two barbs end on different sides.
    EXPECT_NE(lines[1].x2, lines[2].x2);
}

// Records of sub-picture bmp of cell 1 with a big button at x and a small one.
ButtonState Record(std::int16_t bmp, std::int16_t number, std::int16_t x1, std::int16_t y1,
                   std::int16_t x2, std::int16_t y2, std::int16_t stream = 1) {
    // A record in title set 1, VOB 1, cell 1 with the normal colour, its marker a third of the way
    // in from the top left.
    ButtonState s;
    s.VtsIndex = 1;
    s.VobIndex = 1;
    s.CellIndex = 1;
    s.StreamIndex = stream;
    s.BmpIndex = bmp;
    s.ButtonNo = number;
    s.WinX1 = x1;
    s.WinY1 = y1;
    s.WinX2 = x2;
    s.WinY2 = y2;
    // Integer thirds: 100 + 90 / 3 = 130 for the big button below.
    s.MarkX = static_cast<std::int16_t>(x1 + (x2 - x1) / 3);
    s.MarkY = static_cast<std::int16_t>(y1 + (y2 - y1) / 3);
    s.DrawColour = kNormalButtonColour;
    return s;
}

TEST_F(ButtonRecordsTest, HitTestTakesMarkersOfBigButtonsAndWholeSmallOnes) {
    ButtonStates states = NewButtonStates();
    // After the leading record: 1 is on the other picture, 2 is the big button 1, 3 the small 2, 4
    // the wide 3, and 5 is on the other stream.
    states.push_back(Record(2, 1, 0, 0, 10, 10));      // another sub-picture
    states.push_back(Record(1, 1, 100, 100, 190, 160)); // big: marker to 130, 120
    states.push_back(Record(1, 2, 10, 10, 24, 24));     // 14 by 14: small
    states.push_back(Record(1, 3, 40, 10, 80, 24));     // 40 by 14: big
    states.push_back(Record(1, 4, 300, 10, 314, 24, /*stream=*/2));
    states.back().IsDiscarded = false;
    const ShownSubPicture shown{1, 1, 1, 1, 1};
    // Big buttons answer only inside the marker square, edges included, so (130, 120) hits and
    // (131, 120) misses. Small ones answer anywhere inside, (24, 24) included. The 40 by 14
    // button's marker ends at (53, 14).
    const struct {
        int x, y;
        std::optional<std::int16_t> number;
    } cases[] = {{100, 100, 1}, {130, 120, 1}, {131, 120, std::nullopt}, {150, 150, std::nullopt},
                 {24, 24, 2},   {17, 20, 2},   {53, 14, 3},          {70, 20, std::nullopt},
                 {5, 5, std::nullopt},  // the other sub-picture's button
                 {305, 15, std::nullopt}};  // the other stream's button
    for (const auto& c : cases) {
        const std::optional<ButtonHit> hit = HitTest(states, shown, c.x, c.y);
        EXPECT_EQ(hit ? std::optional<std::int16_t>(hit->number) : std::nullopt, c.number)
            << c.x << "," << c.y;
    }
    // Discarding the big button makes the small one the shown picture's first live record. The hit
    // at (20, 20) now reports 1, since the number counts live records rather than ButtonNo.
    states[2].IsDiscarded = true;
    const std::optional<ButtonHit> afterDiscard = HitTest(states, shown, 20, 20);
    ASSERT_TRUE(afterDiscard);
    EXPECT_EQ(afterDiscard->number, 1) << "counted among the live records only";
}

TEST_F(ButtonRecordsTest, PopupChoicesSetStatesAndColours) {
    ButtonState record = Record(1, 1, 0, 0, 50, 50);
    record.WasAuto = true;
    record.IsAuto = true;
    // Removing an auto button turns auto off and returns the removed colour.
    EXPECT_EQ(ApplyButtonChoice(record, kRemoveButton), kRemovedButtonColour);
    EXPECT_TRUE(record.IsRemoved);
    EXPECT_FALSE(record.IsAuto);
    // Restore returns to the WasAuto state, which is auto for a button that was auto.
    EXPECT_EQ(ApplyButtonChoice(record, kRestoreButton), kAutoButtonColour);
    EXPECT_FALSE(record.IsRemoved);
    EXPECT_TRUE(record.IsAuto);
    record.WasAuto = false;
    ApplyButtonChoice(record, kRemoveButton);
    // Make-auto also clears the removal.
    EXPECT_EQ(ApplyButtonChoice(record, kMakeAutoAction), kAutoButtonColour);
    EXPECT_FALSE(record.IsRemoved);
    // With WasAuto false, restore gives the normal colour and clears auto.
    EXPECT_EQ(ApplyButtonChoice(record, kRestoreButton), kNormalButtonColour);
    EXPECT_FALSE(record.IsAuto);

    std::vector<std::int16_t> altered{0};
    // Repeated notes of the same button add it once, and the order of first notes is kept.
    for (int click = 0; click < 3; ++click) {
        NoteAltered(altered, 2);
    }
    NoteAltered(altered, 1);
    EXPECT_EQ(altered, (std::vector<std::int16_t>{0, 2, 1}));
}

class ButtonCopyTest : public ButtonRecordsTest {
protected:
    // Cell 1: pictures 1 and 2; cell 2: picture 1, never shown. Buttons at the same place,
    // or `offset` source pixels off in one coordinate at a time.
    void MakeMenu(std::int16_t offset) {
        // A two-cell still menu: cell 1 gets pictures 1 and 2, cell 2 gets picture 1, and each
        // holds button a above button b.
        VOB_ID_Properties& vob = Vob(1, "StillMenu", 2);
        const ButtonSpec a = testing::At(100, 100, 300, 160);
        const ButtonSpec b = testing::At(100, 200, 300, 260);
        Picture(vob, 1, 1, "00:00:00:00", "", {a, b});
        // Picture 2 moves button 1's right edge by offset.
        Picture(vob, 1, 1, "00:00:02:00", "", {testing::At(100, 100, static_cast<std::int16_t>(300 + offset), 160), b});
        // Cell 2 moves button 2's left edge by offset.
        Picture(vob, 1, 2, "00:00:04:00", "", {a, testing::At(static_cast<std::int16_t>(100 - offset), 200, 300, 260)});
    }

    std::vector<std::uint32_t> Colours(std::int16_t cell, std::int32_t bmp) const {
        // Colours of the live records for the given cell and picture of title set 1, in record
        // order.
        std::vector<std::uint32_t> colours;
        for (const ButtonState& s : states) {
            if (!s.IsDiscarded && s.VtsIndex == 1 && s.CellIndex == cell && s.BmpIndex == bmp) {
                colours.push_back(s.DrawColour);
            }
        }
        return colours;
    }

    ButtonStates states = NewButtonStates();
    ShownSubPicture shown{1, 1, 1, 1, 1};
};

TEST_F(ButtonCopyTest, CopyReachesButtonsWithinTheToleranceOnly) {
    // Offset 5 lies within the tolerance of 5 given in CopyContext and is reached; 6 is not.
    for (const std::int16_t offset : {5, 6}) {
        SCOPED_TRACE(offset);
        DiscVTS().Clear();
        MakeMenu(offset);
        states = NewButtonStates();
        // Only picture 1 of cell 1 is shown, giving records 1 and 2, and both are then removed.
        PlanSubPicture(states, shown, kFullFrame);
        ApplyButtonChoice(states[1], kRemoveButton);
        ApplyButtonChoice(states[2], kRemoveButton);
        // Button 1 to the cell: picture 2 (not yet shown) is built and reached.
        SetAllButtons(states, shown, 1, false, CopyContext{5, kFullFrame});
        const std::uint32_t reached = offset <= 5 ? kRemovedButtonColour : kNormalButtonColour;
        // Picture 2 of cell 1 now has records. Button 1 takes the removed state only within
        // tolerance, and button 2 stays normal because only button 1 was copied.
        EXPECT_EQ(Colours(1, 2), (std::vector<std::uint32_t>{reached, kNormalButtonColour}));
        EXPECT_TRUE(Colours(2, 1).empty()) << "the cell alone";
        // Every altered button to the whole VOB: the unseen cell takes button 2's state from
        // button 2, not from whichever button was clicked last.
        for (std::int16_t number : {0, 1, 2}) {
            // Passing true reaches the whole VOB and builds cell 2's records, where button 1 sits
            // exactly on a and is removed at both offsets.
            SetAllButtons(states, shown, number, true, CopyContext{5, kFullFrame});
        }
        EXPECT_EQ(Colours(2, 1), (std::vector<std::uint32_t>{kRemovedButtonColour, reached}));
        EXPECT_EQ(Colours(1, 2), (std::vector<std::uint32_t>{reached, kRemovedButtonColour}));
    }
}

TEST_F(ButtonCopyTest, RestoreScopesDiscardTheirRecordsAndTheDvdEmptiesTheTable) {
    MakeMenu(0);
    Vob(1, "StillMenu", 1);  // VOB 2
    Picture(DiscVTS().Item(1).Vob_Id().Item(2), 1, 1, "00:00:00:00", "", {testing::At(0, 0, 10, 10)});
    const ShownSubPicture pictures[] = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 2}, {1, 1, 2, 1, 1},
                                        {1, 2, 1, 1, 1}};
    // Each case holds a restore scope, the shown picture, and the live records expected. SUB
    // clears the picture's two, picture 0 matches none, CELL clears cell 1's four, VOB clears VOB
    // 1's six, VTS clears all seven, and ALL leaves all live.
    const struct {
        const char* scope;
        std::int32_t shownBmp;
        std::size_t live;  // of 7 records: 2 + 2 + 2 + 1
    } cases[] = {{"SUB", 1, 5}, {"SUB", 0, 7}, {"CELL", 1, 3}, {"VOB", 1, 1}, {"VTS", 1, 0},
                 {"ALL", 1, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        states = NewButtonStates();
        // Each case rebuilds the seven records that follow the leading one.
        for (const ShownSubPicture& p : pictures) {
            PlanSubPicture(states, p, kFullFrame);
        }
        ASSERT_EQ(states.size(), 8u);
        ShownSubPicture on{1, 1, 1, 1, c.shownBmp};
        // Every scope asks for a redraw.
        ResetButtons(states, on, c.scope);
        EXPECT_TRUE(on.RedrawRequested);
        std::size_t live = 0;
        for (const ButtonState& s : states) {
            // The leading record has VtsIndex 0 and is not counted.
            live += s.VtsIndex > 0 && !s.IsDiscarded ? 1 : 0;
        }
        EXPECT_EQ(live, c.live);
    }
    // DVD drops every record except the leading one.
    ResetButtons(states, shown, "DVD");
    EXPECT_EQ(states.size(), 1u);
    // Scope 4 is DVD, and 5 has no scope.
    EXPECT_EQ(RestoreScope(4), "DVD");
    EXPECT_FALSE(RestoreScope(5));
}

TEST_F(ButtonRecordsTest, WriteBackPutsLiveStatesIntoTheModelLaterRecordsWinning) {
    VOB_ID_Properties& vob = Vob(1, "Video", 1);
    // Three buttons, so the ninth asked for below does not exist.
    Picture(vob, 1, 1, "00:00:00:00", "00:00:05:00", {testing::At(0, 0, 50, 50), testing::At(60, 0, 90, 50), testing::At(0, 60, 9, 69)});
    ButtonStates states = NewButtonStates();
    ButtonState first = Record(1, 1, 0, 0, 1, 1);
    first.IsRemoved = true;
    // A later record for button 1 overrides the first: not removed, and auto.
    ButtonState later = first;
    later.IsRemoved = false;
    later.IsAuto = true;
    // Discarded records are skipped, so button 2 keeps Dummy false.
    ButtonState discarded = Record(1, 2, 0, 0, 1, 1);
    discarded.IsRemoved = true;
    discarded.IsDiscarded = true;
    ButtonState third = Record(1, 3, 0, 0, 1, 1);
    third.IsRemoved = true;
    ButtonState missing = Record(1, 9, 0, 0, 1, 1);  // no ninth button
    missing.IsRemoved = true;
    // Picture 7 does not exist, so this record is skipped.
    ButtonState noPicture = Record(7, 1, 0, 0, 1, 1);
    noPicture.IsRemoved = true;
    // third comes after the two records with no target, which shows that they do not stop the
    // write-back.
    for (const ButtonState& s : {first, later, discarded, missing, noPicture, third}) {
        states.push_back(s);
    }
    // IsRemoved is written to Dummy and IsAuto to Auto_Action.
    ApplyButtonStates(states);
    EXPECT_TRUE(Button(vob, 1, 1, 1, 1).Auto_Action);
    EXPECT_FALSE(Button(vob, 1, 1, 1, 1).Dummy);
    EXPECT_FALSE(Button(vob, 1, 1, 1, 2).Dummy);
    EXPECT_TRUE(Button(vob, 1, 1, 1, 3).Dummy);
}

}  // namespace
}  // namespace velundra::ui

// The menu highlight reader: the highlight record of a navigation pack (against libdvdread's
// reading of the test discs' packs and on crafted packs), the coordinate and display-mode
// helpers, and the walk over PGC_1.bov in chunks with the bitmap match, the user-operation
// masks and the packs it must pass over.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "formats/nav_pack.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "subpicture/highlight_match.h"
#include "subpicture/highlight_reader.h"
#include "subpicture/subpicture_test_support.h"
#include "oracle/key_values.h"
#include "support/disc_highlights.h"
#include "support/nav_pack_times.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(HighlightHelpers, GetCoordinateTakesTheRightBits) {
    struct Case {
        std::uint8_t first, second;
        const char* name;
        int expected;
    } const cases[] = {
        {0x00, 0x00, "X1", 0},    {0x3F, 0xF3, "X1", 1023}, {0xF3, 0xFF, "X2", 1023},
        {0x3F, 0xF3, "Y1", 1023}, {0xF3, 0xFF, "Y2", 1023},
        // Entry bytes 40 A0 3C 41 E0 64: start X 10, end X 60, start Y 30, end Y 100.
        {0x40, 0xA0, "X1", 10},   {0xA0, 0x3C, "X2", 60},   {0x41, 0xE0, "Y1", 30},
        {0xE0, 0x64, "Y2", 100},  {0xFF, 0xFF, "Z", 0},     {0xC0, 0x0F, "X1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetCoordinate(c.first, c.second, c.name), c.expected)
            << c.name << " " << int(c.first) << " " << int(c.second);
    }
}

TEST(HighlightHelpers, ButtonGroupDisplayReadsEachGroupsBits) {
    const char* texts[] = {"Normal", "Wide",      "Letter",      "Wide, Letter",
                           "Pan",    "Wide, Pan", "Letter, Pan", "Wide, Letter, Pan"};
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(ButtonGroupDisplay(static_cast<std::uint8_t>(0x80 | v), 1), texts[v]);
        EXPECT_EQ(ButtonGroupDisplay(static_cast<std::uint8_t>(0x88 | (v << 4)), 2), texts[v]);
        EXPECT_EQ(ButtonGroupDisplay(static_cast<std::uint8_t>(0x78 | v), 3), texts[v]);
    }
    EXPECT_EQ(ButtonGroupDisplay(0x21, 1), "Wide");
    EXPECT_EQ(ButtonGroupDisplay(0x42, 2), "Pan");
    EXPECT_EQ(ButtonGroupDisplay(0x42, 3), "Letter");
    EXPECT_EQ(ButtonGroupDisplay(0xFF, 4), "Normal");
}

// A navigation pack with `groups` groups and `buttons` buttons; entry e has start X = e,
// neighbours e+1.., and command bytes 0x20 0x04 00 00 00 00 00 e (a link).
Bytes HighlightPack(int groups, int buttons) {
    Bytes pack(navpack::kPackSize, 0);
    pack[0x26] = 0x00;
    pack[0x27] = 0x00;
    pack[0x28] = 0x01;
    pack[0x29] = 0xBF;
    pack[navpack::kHighlightStatus] = 1;
    pack[navpack::kButtonMode] = static_cast<std::uint8_t>((groups << 4) | 0x01);
    pack[navpack::kButtonMode + 1] = 0x42;
    pack[navpack::kButtonOffset] = 2;
    pack[navpack::kButtonCount] = static_cast<std::uint8_t>(buttons);
    pack[navpack::kNumericalButtons] = 3;
    pack[navpack::kForcedSelect] = 4;
    pack[navpack::kForcedAction] = 5;
    for (int i = 0; i < 24; ++i) {
        pack[navpack::kColourTable + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(i * 0x11 + 0x01);
    }
    for (int e = 0; e < navpack::kButtonEntries; ++e) {
        const std::size_t at = navpack::ButtonEntryOffset(e);
        pack[at] = static_cast<std::uint8_t>(0x80 | (e >> 4));  // colour group 2
        pack[at + 1] = static_cast<std::uint8_t>((e & 0x0F) << 4);
        pack[at + 3] = 0x40;  // auto action
        for (int n = 0; n < 4; ++n) {
            pack[at + 6 + static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(e + 1 + n);
        }
        pack[at + 10] = 0x20;
        pack[at + 11] = 0x04;
        pack[at + 17] = static_cast<std::uint8_t>(e);
    }
    return pack;
}

class HighlightRecordTest : public testing::SubpictureTest {};

TEST_F(HighlightRecordTest, GroupsShareTheButtonTableByTheirCount) {
    struct Case {
        int groups;
        int buttons;
        std::vector<std::vector<int>> entries;  // per button, the entry of each group's area
    } const cases[] = {
        {0, 2, {{}, {}}},
        {1, 2, {{0}, {1}}},
        {2, 2, {{0, 18}, {1, 19}}},
        {3, 2, {{0, 12, 24}, {1, 13, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        HIGHLIGHT_STREAM_Properties h;
        ReadHighlight(HighlightPack(c.groups, c.buttons), h, 0, "pack");
        EXPECT_EQ(h.ButtonMode_1, "Wide");
        EXPECT_EQ(h.ButtonMode_2, "Pan");
        EXPECT_EQ(h.ButtonMode_3, "Letter");
        EXPECT_EQ(h.Button_Offset, 2);
        EXPECT_EQ(h.Numerical, 3);
        EXPECT_EQ(h.Forced_Selected_Button, 4);
        EXPECT_EQ(h.Forced_Activated_Button, 5);
        ASSERT_EQ(h.COLOR_GROUP().Count(), 3);
        EXPECT_EQ(h.COLOR_GROUP().Item(1).Selection_Color_E2, 0);
        EXPECT_EQ(h.COLOR_GROUP().Item(1).Selection_Color_E1, 1);
        EXPECT_EQ(h.COLOR_GROUP().Item(3).Action_Contrast_Bg, 0x18 & 0x0F);
        ASSERT_EQ(h.BUTTON_DETAILS().Count(), c.buttons);
        for (int b = 0; b < c.buttons; ++b) {
            BUTTON_DETAILS_Properties& button = h.BUTTON_DETAILS().Item(b + 1);
            ASSERT_EQ(button.HIGH_LIGHT_AREA().Count(),
                      static_cast<std::int64_t>(c.entries[b].size()));
            for (std::size_t k = 0; k < c.entries[b].size(); ++k) {
                EXPECT_EQ(button.HIGH_LIGHT_AREA().Item(static_cast<std::int64_t>(k) + 1).X1,
                          c.entries[b][k]);
            }
            // Neighbours, colour, auto action and command come from the first group's entry.
            EXPECT_EQ(button.Up, b + 1);
            EXPECT_EQ(button.Right, b + 4);
            EXPECT_EQ(button.Color_Index, 2);
            EXPECT_TRUE(button.Auto_Action);
            char digits[32];
            std::snprintf(digits, sizeof digits, "20040000000000%02X", b);
            EXPECT_EQ(button.Button_Action_String, digits);
            EXPECT_FALSE(button.Button_Action.empty());
        }
    }
}

TEST_F(HighlightRecordTest, AButtonCountBeyondTheTableIsCutToTheGroupsShare) {
    for (const auto& [groups, capacity] : std::vector<std::pair<int, int>>{{1, 36}, {2, 18}, {3, 12}}) {
        SCOPED_TRACE(groups);
        HIGHLIGHT_STREAM_Properties h;
        ReadHighlight(HighlightPack(groups, 60), h, 0, "PGC_1.bov at byte 4096");
        EXPECT_EQ(h.Number_Of_Buttons, capacity);
        EXPECT_EQ(h.BUTTON_DETAILS().Count(), capacity);
        EXPECT_TRUE(MainLogHas("Button count 60 exceeds"));
        EXPECT_TRUE(MainLogHas("PGC_1.bov at byte 4096"));
    }
}

TEST_F(HighlightRecordTest, AutoActionBitsOtherThanOneLeaveTheFlag) {
    Bytes pack = HighlightPack(1, 1);
    for (const std::uint8_t bits : {0x80, 0xC0, 0x00}) {
        pack[navpack::ButtonEntryOffset(0) + 3] = bits;
        HIGHLIGHT_STREAM_Properties h;
        h.BUTTON_DETAILS();  // the record is fresh each time
        ReadHighlight(pack, h, 0, "pack");
        EXPECT_FALSE(h.BUTTON_DETAILS().Item(1).Auto_Action) << int(bits);
    }
}

// A neighbour's number is bits 5-0 of its byte; bits 7-6 are reserved. Read as whole bytes,
// a pack with them set would name buttons no menu has (65 and more), and the project written
// from the record would point a button at nothing.
TEST_F(HighlightRecordTest, NeighboursTakeTheirNumberFromBitsFiveToZero) {
    Bytes pack = HighlightPack(1, 2);
    const std::size_t entry = navpack::ButtonEntryOffset(0);
    const std::uint8_t neighbours[] = {0xC2, 0x82, 0x42, 0xFF};
    for (std::size_t n = 0; n < 4; ++n) {
        pack[entry + 6 + n] = neighbours[n];
    }
    HIGHLIGHT_STREAM_Properties h;
    ReadHighlight(pack, h, 0, "pack");
    const BUTTON_DETAILS_Properties& button = h.BUTTON_DETAILS().Item(1);
    EXPECT_EQ(button.Up, 2);
    EXPECT_EQ(button.Down, 2);
    EXPECT_EQ(button.Left, 2);
    EXPECT_EQ(button.Right, 63);
}

// Every new highlight of the test discs' menus, as libdvdread reads it, makes the record the
// reader makes of the same pack.
TEST_F(HighlightRecordTest, RecordsAgreeWithLibdvdreadOnTheTestDiscs) {
    AppSettings.Add();
    int compared = 0;
    for (const char* name : {"ntsc", "pal", "menus_pal", "menus_ntsc"}) {
        const testing::TestDisc disc(name);
        const long titleSets = disc.Manifest().Number("title_sets");
        for (std::int16_t v = 1; v <= titleSets + 1; ++v) {
            char file[32];
            std::snprintf(file, sizeof file, "VTS_%02d_0.VOB", v - 1);
            const fs::path vob = disc.VideoTs() / (v == 1 ? std::string("VIDEO_TS.VOB") : file);
            if (!fs::exists(vob)) {
                continue;
            }
            const std::string bytes = testing::ReadFile(vob);
            for (const testing::DiscHighlight& expected : testing::ReadMenuHighlights(disc.folder, v)) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(v) + " vob " +
                             std::to_string(expected.vobId) + " cell " +
                             std::to_string(expected.cellId));
                bool found = false;
                for (std::size_t p = 0; p + navpack::kPackSize <= bytes.size() && !found;
                     p += navpack::kPackSize) {
                    const navpack::Pack pack(reinterpret_cast<const std::uint8_t*>(bytes.data()) + p,
                                             navpack::kPackSize);
                    if (!navpack::IsNavPack(pack) || navpack::VobId(pack) != expected.vobId ||
                        navpack::CellId(pack) != expected.cellId ||
                        navpack::VobuStartPtm(pack) != expected.vobuStart) {
                        continue;
                    }
                    found = true;
                    HIGHLIGHT_STREAM_Properties got;
                    HIGHLIGHT_STREAM_Properties want;
                    ReadHighlight(pack, got, 0, "disc");
                    testing::FillHighlightRecord(want, expected);
                    EXPECT_EQ(got.ButtonMode_1, want.ButtonMode_1);
                    EXPECT_EQ(got.ButtonMode_2, want.ButtonMode_2);
                    EXPECT_EQ(got.ButtonMode_3, want.ButtonMode_3);
                    EXPECT_EQ(got.Button_Offset, want.Button_Offset);
                    EXPECT_EQ(got.Number_Of_Buttons, want.Number_Of_Buttons);
                    EXPECT_EQ(got.Numerical, want.Numerical);
                    EXPECT_EQ(got.Forced_Selected_Button, want.Forced_Selected_Button);
                    EXPECT_EQ(got.Forced_Activated_Button, want.Forced_Activated_Button);
                    ASSERT_EQ(got.COLOR_GROUP().Count(), want.COLOR_GROUP().Count());
                    for (std::int64_t g = 1; g <= got.COLOR_GROUP().Count(); ++g) {
                        const auto& a = got.COLOR_GROUP().Item(g);
                        const auto& b = want.COLOR_GROUP().Item(g);
                        EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "colour group " << g;
                    }
                    ASSERT_EQ(got.BUTTON_DETAILS().Count(), want.BUTTON_DETAILS().Count());
                    for (std::int64_t n = 1; n <= got.BUTTON_DETAILS().Count(); ++n) {
                        auto& a = got.BUTTON_DETAILS().Item(n);
                        auto& b = want.BUTTON_DETAILS().Item(n);
                        EXPECT_EQ(a.Button_Action_String, b.Button_Action_String) << n;
                        EXPECT_EQ(a.Button_Action, b.Button_Action) << n;
                        EXPECT_EQ(a.Up, b.Up);
                        EXPECT_EQ(a.Down, b.Down);
                        EXPECT_EQ(a.Left, b.Left);
                        EXPECT_EQ(a.Right, b.Right);
                        EXPECT_EQ(a.Color_Index, b.Color_Index);
                        EXPECT_EQ(a.Auto_Action, b.Auto_Action);
                        ASSERT_EQ(a.HIGH_LIGHT_AREA().Count(), b.HIGH_LIGHT_AREA().Count());
                        for (std::int64_t k = 1; k <= a.HIGH_LIGHT_AREA().Count(); ++k) {
                            const auto& x = a.HIGH_LIGHT_AREA().Item(k);
                            const auto& y = b.HIGH_LIGHT_AREA().Item(k);
                            const std::array<int, 4> gotArea{x.X1, x.X2, x.Y1, x.Y2};
                            const std::array<int, 4> wantArea{y.X1, y.X2, y.Y1, y.Y2};
                            EXPECT_EQ(gotArea, wantArea);
                        }
                    }
                    ++compared;
                }
                EXPECT_TRUE(found);
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// The walk over PGC_1.bov: a title set of two VOB ids (the second a dummy) of two cells each,
// whose stream 1 holds one marked highlight bitmap per cell.
class VobParseTest : public testing::SubpictureTest {
protected:
    void SetUp() override {
        SubpictureTest::SetUp();
        VTS_Properties& titleSet = MadeTitleSet({2, 2});
        for (std::int64_t v = 1; v <= 2; ++v) {
            VOB_ID_Properties& vob = titleSet.Vob_Id().Item(v);
            CELL_DETAILS& cells = vob.SUB_STREAM().Add()->CELL_DETAILS();
            for (int c = 0; c < 2; ++c) {
                cells.Add()->bmp().Add()->HighLight_Present = true;
            }
        }
        titleSet.Vob_Id().Item(2).Dummy = true;
        fs::remove_all(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Muxman));
    }
    VOB_ID_Properties& Vob(int v) { return CurrentTitleSet().Vob_Id().Item(v); }
    BMP_Properties& Bmp(int v, int cell) {
        return Vob(v).SUB_STREAM().Item(1).CELL_DETAILS().Item(cell).bmp().Item(1);
    }
    fs::path Bov() const { return Subtitles() / "PGC_1.bov"; }

    // A navigation pack of the VOB id and cell with a highlight of `buttons` buttons and the
    // user-operation mask.
    static Bytes Nav(int vob, int cell, int buttons, std::uint32_t uops = 0) {
        Bytes pack = HighlightPack(1, buttons);
        pack[navpack::kVobId] = static_cast<std::uint8_t>(vob >> 8);
        pack[navpack::kVobId + 1] = static_cast<std::uint8_t>(vob);
        pack[navpack::kCellId] = static_cast<std::uint8_t>(cell);
        for (int i = 0; i < 4; ++i) {
            pack[navpack::kUopControl + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(uops >> (24 - 8 * i));
        }
        return pack;
    }
    void WriteBov(const std::vector<Bytes>& packs, std::size_t extra = 0) const {
        std::ofstream out(Bov(), std::ios::binary | std::ios::trunc);
        for (const Bytes& p : packs) {
            out.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
        }
        const std::string tail(extra, '\0');
        out.write(tail.data(), static_cast<std::streamsize>(extra));
    }
};

TEST_F(VobParseTest, RecordsEachCellsHighlightAndMaskAndPassesDummiesOver) {
    WriteBov({testing::VideoPack(), Nav(1, 1, 2, 0x00000008), Nav(1, 1, 2, 0x00000009),
              Nav(1, 2, 3), Nav(2, 1, 4)});
    VobParse(Bov().string());

    EXPECT_TRUE(fs::is_directory(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Muxman)));
    ASSERT_EQ(Bmp(1, 1).HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(Bmp(1, 1).HIGHLIGHT_STREAM().Item(1).BUTTON_DETAILS().Count(), 2);
    ASSERT_EQ(Bmp(1, 2).HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(Bmp(1, 2).HIGHLIGHT_STREAM().Item(1).BUTTON_DETAILS().Count(), 3);
    EXPECT_EQ(Bmp(2, 1).HIGHLIGHT_STREAM().Count(), 0) << "a dummy VOB id's pack was taken";
    EXPECT_TRUE(Vob(1).IsMenu);
    EXPECT_EQ(Vob(1).SubStreamUsed, 1);

    // The second pack of cell 1 has no bitmap left: the first pack's mask stands, and only
    // the cell's first pack lists the prohibited operations.
    CELL_ID_Properties& cell1 = Vob(1).CELL_ID().Item(1);
    EXPECT_EQ(cell1.UOPStringForMuxman, "00000008");
    ASSERT_EQ(cell1.UOPs().Count(), 1);
    EXPECT_NE(cell1.UOPs().Item(1).Command.find("Stop"), std::string::npos);
    EXPECT_EQ(Vob(1).CELL_ID().Item(2).UOPStringForMuxman, "00000000");
    EXPECT_EQ(Vob(1).CELL_ID().Item(2).UOPs().Count(), 0);
    EXPECT_TRUE(MainLogHas("Vobid=1 ,Cellid=2 ,VOBUStartPTS=0 ,VOBUEndPTS =0"));
}

// A menu cut into two cells whose cell 2 shows the unit carried in from cell 1 (it started at
// 0.5 s) and from 2.5 s a unit of its own, in a wide and a letterbox stream; VOBUs of 0.48 s.
// Cell 2's first pack has no highlight information, its next two repeat one highlight, and
// from the own unit's VOBU on its highlight has other commands. Each pack's highlight goes to
// the unit on screen in its VOBU, in both streams; a pack without highlight information gives
// none, and a later pack of a unit that has its highlight gives none either.
TEST_F(VobParseTest, EachHighlightGoesToTheUnitOnScreenInEveryStreamAndAPackWithoutGivesNone) {
    constexpr std::int64_t kSecond = 90000;
    for (std::int64_t s = 1; s <= 2; ++s) {
        CELL_DETAILS& cells = s == 1 ? Vob(1).SUB_STREAM().Item(1).CELL_DETAILS()
                                     : Vob(1).SUB_STREAM().Add()->CELL_DETAILS();
        while (cells.Count() < 2) {
            cells.Add();
        }
        bmp& cell1 = cells.Item(1).bmp();
        bmp& cell2 = cells.Item(2).bmp();
        while (cell1.Count() < 1) {
            cell1.Add();
        }
        while (cell2.Count() < 2) {
            cell2.Add();
        }
        const std::int64_t starts[] = {kSecond / 2, kSecond / 2, 5 * kSecond / 2};
        BMP_Properties* records[] = {&cell1.Item(1), &cell2.Item(1), &cell2.Item(2)};
        for (int r = 0; r < 3; ++r) {
            records[r]->HighLight_Present = true;
            records[r]->SourceStart = starts[r];
        }
    }
    // A pack of cell c over [from, to) seconds with `buttons` buttons whose commands end in
    // `last`, or none at all.
    const auto pack = [](int cell, double from, double to, int buttons, std::uint8_t last) {
        Bytes p = Nav(1, cell, buttons);
        if (buttons == 0) {
            std::fill(p.begin() + navpack::kHighlightStatus, p.begin() + 0x400, 0);
        }
        for (int b = 0; b < buttons; ++b) {
            p[navpack::ButtonCommandOffset(1, 1, b) + 7] = last;
        }
        return testing::WithVobuTimes(std::move(p), from, to);
    };
    WriteBov({pack(1, 0, 0.48, 2, 0x11), pack(1, 0.48, 0.96, 2, 0x11), pack(2, 0.96, 1.44, 0, 0),
              pack(2, 1.44, 1.92, 2, 0x12), pack(2, 1.92, 2.40, 2, 0x12),
              pack(2, 2.40, 2.88, 3, 0x13), pack(2, 2.88, 3.36, 3, 0x13)});
    VobParse(Bov().string());

    for (std::int64_t s = 1; s <= 2; ++s) {
        SCOPED_TRACE("stream " + std::to_string(s));
        CELL_DETAILS& cells = Vob(1).SUB_STREAM().Item(s).CELL_DETAILS();
        struct Expected {
            int cell, bitmap, buttons;
            std::uint8_t last;
        } const expected[] = {{1, 1, 2, 0x11}, {2, 1, 2, 0x12}, {2, 2, 3, 0x13}};
        for (const Expected& e : expected) {
            BMP_Properties& bitmap = cells.Item(e.cell).bmp().Item(e.bitmap);
            ASSERT_EQ(bitmap.HIGHLIGHT_STREAM().Count(), 1)
                << "cell " << e.cell << " bitmap " << e.bitmap;
            BUTTON_DETAILS& buttons = bitmap.HIGHLIGHT_STREAM().Item(1).BUTTON_DETAILS();
            ASSERT_EQ(buttons.Count(), e.buttons) << "cell " << e.cell << " bitmap " << e.bitmap;
            for (std::int64_t b = 1; b <= buttons.Count(); ++b) {
                EXPECT_EQ(buttons.Item(b).Button_Action_String.substr(14),
                          e.last == 0x11 ? "11" : e.last == 0x12 ? "12" : "13")
                    << "cell " << e.cell << " bitmap " << e.bitmap << " button " << b;
            }
        }
    }
    EXPECT_EQ(Vob(1).SubStreamUsed, 2);
    EXPECT_TRUE(MainLogHas("No highlight information in this pack"));
}

// A byte in the two hexadecimal digits of a command string.
std::string Hex2Text(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// A navigation pack over [from, to) seconds of its VOB id's time line: `buttons` buttons whose
// commands end in `last` and whose areas start at line `top` (0 buttons: no highlight
// information).
struct TimedPack {
    double from, to;
    int buttons;
    std::uint8_t last;
    int top;
};

// What a record of cell 2 ends up with: its highlight's buttons, their commands' last byte and
// first line, and whether it came before the record's unit started.
struct TakenHighlight {
    int buttons;
    std::uint8_t last;
    int top;
    bool ahead;
};

// Cell 2 of a menu (cell 1 from 0 to 0.96 s, its unit from 0 s) in a wide and a letterbox
// stream, its records' units starting at `starts`, walked with the packs of both cells: each
// record takes the highlight its source's packs show from its unit's own start, where any does.
TEST_F(VobParseTest, EachUnitTakesTheHighlightItsPacksShowFromItsOwnStart) {
    constexpr double kS = 90000;
    struct Case {
        const char* name;
        std::vector<double> starts;  // cell 2's units, seconds on the VOB id's time line
        std::vector<TimedPack> packs;
        std::vector<TakenHighlight> expected;
    };
    // The unit shown on from cell 1: two buttons ending in 0x11 at line 16.
    const TimedPack carried1{0.96, 1.44, 2, 0x11, 16};
    const std::vector<Case> cases = {
        // Its own unit 12 frames in (1.44 s), moved onto the cell's start by the time rules:
        // the cell's first pack still shows the buttons of the unit before, with other
        // commands and places.
        {"a moved unit takes the buttons of its own time, commands and places",
         {1.44},
         {carried1, {1.44, 1.92, 3, 0x13, 80}, {1.92, 2.40, 3, 0x13, 80}},
         {{3, 0x13, 80, false}}},
        {"a moved unit keeps what a pack before it gave when none of its own time follows",
         {1.44},
         {carried1, {1.44, 1.92, 0, 0, 0}, {1.92, 2.40, 0, 0, 0}},
         {{2, 0x11, 16, true}}},
        // A unit that starts inside the last VOBU carrying its highlight: the pack counts at
        // its VOBU's end, when the unit is on screen.
        {"a unit starting inside the last VOBU with its highlight takes that VOBU's",
         {0.5, 1.6},
         {{0.96, 1.44, 2, 0x12, 16}, {1.44, 1.92, 3, 0x13, 80}, {1.92, 2.40, 0, 0, 0}},
         {{2, 0x12, 16, false}, {3, 0x13, 80, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseModelAtProgramEnd();
        StartJobModel();
        VTS_Properties& titleSet = MadeTitleSet({2});
        for (int s = 0; s < 2; ++s) {
            CELL_DETAILS& cells = titleSet.Vob_Id().Item(1).SUB_STREAM().Add()->CELL_DETAILS();
            BMP_Properties& first = *cells.Add()->bmp().Add();
            first.HighLight_Present = true;
            first.SourceStart = 0;
            bmp& cell2 = cells.Add()->bmp();
            for (const double start : c.starts) {
                BMP_Properties& record = *cell2.Add();
                record.HighLight_Present = true;
                record.SourceStart = std::llround(start * kS);
            }
        }
        const auto nav = [](int cell, const TimedPack& p) {
            Bytes pack = Nav(1, cell, p.buttons);
            if (p.buttons == 0) {
                std::fill(pack.begin() + navpack::kHighlightStatus, pack.begin() + 0x400, 0);
            }
            for (int b = 0; b < p.buttons; ++b) {
                pack[navpack::ButtonCommandOffset(1, 1, b) + 7] = p.last;
            }
            for (int e = 0; e < navpack::kButtonEntries; ++e) {
                // Line Y1 of every group's entry: bits 5-0 of byte 3 times 16.
                std::uint8_t& y = pack[navpack::ButtonEntryOffset(e) + 3];
                y = static_cast<std::uint8_t>((y & 0xC0) | (p.top / 16));
            }
            return testing::WithVobuTimes(std::move(pack), p.from, p.to);
        };
        std::vector<Bytes> packs{nav(1, {0, 0.48, 2, 0x11, 16}), nav(1, {0.48, 0.96, 2, 0x11, 16})};
        for (const TimedPack& p : c.packs) {
            packs.push_back(nav(2, p));
        }
        WriteBov(packs);
        VobParse(Bov().string());

        for (std::int64_t s = 1; s <= 2; ++s) {
            bmp& cell2 = Vob(1).SUB_STREAM().Item(s).CELL_DETAILS().Item(2).bmp();
            for (std::size_t r = 0; r < c.expected.size(); ++r) {
                SCOPED_TRACE("stream " + std::to_string(s) + " record " + std::to_string(r + 1));
                const TakenHighlight& e = c.expected[r];
                BMP_Properties& record = cell2.Item(static_cast<std::int64_t>(r + 1));
                ASSERT_EQ(record.HIGHLIGHT_STREAM().Count(), 1);
                BUTTON_DETAILS& buttons = record.HIGHLIGHT_STREAM().Item(1).BUTTON_DETAILS();
                ASSERT_EQ(buttons.Count(), e.buttons);
                for (std::int64_t b = 1; b <= buttons.Count(); ++b) {
                    EXPECT_EQ(buttons.Item(b).Button_Action_String.substr(14), Hex2Text(e.last));
                    ASSERT_EQ(buttons.Item(b).HIGH_LIGHT_AREA().Count(), 1);
                    EXPECT_EQ(buttons.Item(b).HIGH_LIGHT_AREA().Item(1).Y1, e.top);
                }
                EXPECT_EQ(record.HighlightAhead, e.ahead);
            }
        }
    }
}

// Two VOB ids of one menu domain whose time lines begin seconds apart, as menus made apart
// and joined do: each VOB id's packs count from its own first pack. VOB id 2's units start
// at 0 and 1 s on its line; its packs' times lie 7 s after VOB id 1's.
TEST_F(VobParseTest, EachVobIdsTimeLineBeginsAtItsOwnFirstPack) {
    Vob(2).Dummy = false;
    bmp& cell1 = Vob(2).SUB_STREAM().Item(1).CELL_DETAILS().Item(1).bmp();
    cell1.Item(1).SourceStart = 0;
    BMP_Properties& later = *cell1.Add();
    later.HighLight_Present = true;
    later.SourceStart = 90000;
    const auto nav = [](int vob, double from, double to, int buttons, double origin) {
        return testing::WithVobuTimes(Nav(vob, 1, buttons), from, to, origin);
    };
    WriteBov({nav(1, 0, 0.48, 1, 0.54), nav(1, 0.48, 0.96, 1, 0.54), nav(2, 0, 0.48, 2, 7.54),
              nav(2, 0.48, 0.96, 2, 7.54), nav(2, 0.96, 1.44, 3, 7.54)});
    VobParse(Bov().string());

    ASSERT_EQ(cell1.Item(1).HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(cell1.Item(1).HIGHLIGHT_STREAM().Item(1).BUTTON_DETAILS().Count(), 2);
    ASSERT_EQ(cell1.Item(2).HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(cell1.Item(2).HIGHLIGHT_STREAM().Item(1).BUTTON_DETAILS().Count(), 3);
}

TEST_F(VobParseTest, APackNamingAVobIdOrCellTheTitleSetLacksIsPassedOverWithItsOffset) {
    WriteBov({Nav(9, 1, 2), testing::VideoPack(), Nav(1, 7, 2), Nav(1, 1, 2)});
    VobParse(Bov().string());
    EXPECT_TRUE(MainLogHas("VOB id 9, cell 1 that the title set does not hold (" +
                           Bov().string() + " at byte 0)"));
    EXPECT_TRUE(MainLogHas("VOB id 1, cell 7 that the title set does not hold (" +
                           Bov().string() + " at byte 4096)"));
    EXPECT_EQ(Bmp(1, 1).HIGHLIGHT_STREAM().Count(), 1);
}

TEST_F(VobParseTest, TrailingPartsCountByHalfSectorRounding) {
    // Bytes of a navigation pack's head after `whole` video packs; a trailing part that counts
    // is read with zeros beyond the file's end, so its pack names VOB id 0.
    struct Case {
        int whole;
        std::size_t extra;
        bool examined;
    } const cases[] = {{1, 1024, true}, {1, 1025, true}, {1, 1023, false}, {2, 1024, false}};
    const Bytes nav = Nav(1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.whole) + " + " + std::to_string(c.extra));
        std::vector<Bytes> packs(static_cast<std::size_t>(c.whole), testing::VideoPack());
        packs.emplace_back(nav.begin(), nav.begin() + static_cast<std::ptrdiff_t>(c.extra));
        WriteBov(packs);
        const std::size_t before = MainLogText().size();
        VobParse(Bov().string());
        const bool examined = MainLogText().find("Vobid=0 ,Cellid=0", before) != std::string::npos;
        EXPECT_EQ(examined, c.examined);
    }
}

TEST_F(VobParseTest, PacksOnBothSidesOfAChunkBoundaryAreReadAndTheCellCarriesOver) {
    // 12,801 sectors: a full chunk, then one sector. Cell 1 opens in the first chunk's last
    // pack; the first pack of the next chunk belongs to the same cell, so it lists no
    // operations; cell 2 opens after it.
    Vob(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(1).bmp().Add()->HighLight_Present = true;
    {
        std::ofstream out(Bov(), std::ios::binary | std::ios::trunc);
        const Bytes video = testing::VideoPack();
        for (int s = 0; s < 12799; ++s) {
            out.write(reinterpret_cast<const char*>(video.data()), 2048);
        }
        const Bytes first = Nav(1, 1, 1, 0x00000008);
        const Bytes second = Nav(1, 1, 2, 0x00000010);
        out.write(reinterpret_cast<const char*>(first.data()), 2048);
        out.write(reinterpret_cast<const char*>(second.data()), 2048);
    }
    VobParse(Bov().string());
    bmp& bitmaps = Vob(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(1).bmp();
    ASSERT_EQ(bitmaps.Item(1).HIGHLIGHT_STREAM().Count(), 1);
    ASSERT_EQ(bitmaps.Item(2).HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(bitmaps.Item(2).HIGHLIGHT_STREAM().Item(1).BUTTON_DETAILS().Count(), 2);
    CELL_ID_Properties& cell = Vob(1).CELL_ID().Item(1);
    EXPECT_EQ(cell.UOPStringForMuxman, "00000010");
    EXPECT_EQ(cell.UOPs().Count(), 1);
}

TEST_F(VobParseTest, AMissingFileRecordsNothingAndStopAndAbortReturnAtOnce) {
    VobParse((Subtitles() / "missing.bov").string());
    EXPECT_EQ(Bmp(1, 1).HIGHLIGHT_STREAM().Count(), 0);
    EXPECT_TRUE(fs::is_directory(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Muxman)));

    WriteBov({Nav(1, 1, 2)});
    StopFlag = true;
    VobParse(Bov().string());
    EXPECT_EQ(Bmp(1, 1).HIGHLIGHT_STREAM().Count(), 0);
    StopFlag = false;
    LoopAbortFlag = true;
    VobParse(Bov().string());
    EXPECT_EQ(Bmp(1, 1).HIGHLIGHT_STREAM().Count(), 0);
}

}  // namespace
}  // namespace velundra

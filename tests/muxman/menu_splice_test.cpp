// The splice of the per-VOB-ID Muxman outputs into the menu VOBs: sectors, VOB ids and the
// source's button commands in the navigation packs, the cell and VOBU tables handed to the
// IFO correction, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/job_state.h"
#include "formats/nav_pack.h"
#include "muxman/menu_splice.h"
#include "muxman_test_support.h"
#include "support/nav_pack_times.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using muxman::FinishedNavs;
using muxman::NavArray;
using muxman::NavRow;
constexpr std::size_t kPack = navpack::kPackSize;
using testing::ReadFile;
using testing::VobSpec;
using testing::FreshSettingsWithMainLog;
using testing::WithVobuTimes;

// A navigation pack as Muxman writes it: VOB id 1, LBN 0, every command Nop (zeros).
Bytes Nav(int cell, int status = 0, int groups = 1) {
    Bytes pack(kPack, 0);
    pack[0] = 0x00;
    pack[2] = 0x01;
    pack[3] = 0xBA;
    pack[0x26 + 2] = 0x01;
    pack[0x26 + 3] = 0xBF;
    pack[navpack::kVobId + 1] = 1;
    pack[navpack::kCellId] = static_cast<std::uint8_t>(cell);
    pack[navpack::kHighlightStatus] = static_cast<std::uint8_t>(status);
    pack[navpack::kButtonMode] = static_cast<std::uint8_t>(groups << 4);
    return pack;
}
Bytes Video(std::uint8_t fill = 0xE0) {
    Bytes pack(kPack, fill);
    pack[0x26] = 0x00;
    pack[0x27] = 0x00;
    pack[0x28] = 0x01;
    pack[0x29] = 0xE0;
    return pack;
}

class MenuSpliceTest : public testing::MuxmanTest {
protected:
    void SetUp() override {
        MuxmanTest::SetUp();
        fs::create_directories(work / "VIDEO_TS");
    }

    // The Muxman VOB of VOB id j of item v, with these packs.
    void WriteMuxmanVob(std::int64_t v, int j, const std::vector<Bytes>& packs) {
        const fs::path folder =
            fs::path(workdir::InTitleFolder(DiscVTS().Item(v).OutputDir, workdir::TitleSub::Muxman)) /
            CreateVOBName(static_cast<std::int16_t>(j));
        fs::create_directories(folder);
        std::ofstream out(folder / "VTS_01_1.VOB", std::ios::binary | std::ios::trunc);
        for (const Bytes& p : packs) {
            out.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
        }
    }
    std::string MenuVob(const std::string& name) const { return ReadFile(work / "VIDEO_TS" / name); }
    static Bytes PackAt(const std::string& vob, std::size_t s) {
        return Bytes(vob.begin() + static_cast<std::ptrdiff_t>(s * kPack),
                     vob.begin() + static_cast<std::ptrdiff_t>((s + 1) * kPack));
    }

    // The splice with a correction that notes what it was handed.
    muxman::SpliceResult Splice(bool correctionSucceeds = true) {
        return muxman::NewUpdateVOBs(
            [this, correctionSucceeds](std::int16_t v, const FinishedNavs& navs, const NavArray& cells) {
                corrected.push_back({v, navs, cells});
                return correctionSucceeds;
            });
    }
    struct Correction {
        std::int16_t v;
        FinishedNavs navs;
        NavArray cells;
    };
    std::vector<Correction> corrected;
};

TEST_F(MenuSpliceTest, TwoVobIdsJoinWithSectorsVobIdsAndTheirTables) {
    AddItem({{"Video", 1}, {"Video", 1}});
    WriteMuxmanVob(1, 1, {Nav(1), Nav(1), Nav(1)});
    WriteMuxmanVob(1, 2, {Nav(1), Nav(1)});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    const std::string vob = MenuVob("VIDEO_TS.VOB");
    ASSERT_EQ(vob.size(), 5 * kPack);
    const int vobIds[] = {1, 1, 1, 2, 2};
    for (std::size_t s = 0; s < 5; ++s) {
        const Bytes pack = PackAt(vob, s);
        EXPECT_EQ(navpack::NavPackLbn(pack), s);
        EXPECT_EQ(pack[0x40B] << 24 | pack[0x40C] << 16 | pack[0x40D] << 8 | pack[0x40E], int(s));
        EXPECT_EQ(navpack::VobId(pack), vobIds[s]);
    }
    ASSERT_EQ(corrected.size(), 1u);
    EXPECT_EQ(corrected[0].v, 1);
    EXPECT_EQ(corrected[0].navs, (FinishedNavs{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(corrected[0].cells, (NavArray{NavRow{}, {1, 1, 1, 0, 2, 2}, {1, 2, 1, 3, 4, 4}}));
    const fs::path folder = DiscVTS().Item(1).OutputDir;
    EXPECT_EQ(ReadFile(folder / "FinishedNavs.DAT"), " 0\r\n 1\r\n 2\r\n 3\r\n 4\r\n 0\r\n");
    EXPECT_EQ(ReadFile(folder / "NavArray.DAT"),
              "0\t0\t0\t0\t0\t0\r\n1\t1\t1\t0\t2\t2\r\n1\t2\t1\t3\t4\t4\r\n");
}

TEST_F(MenuSpliceTest, NumbersTakeTheirBytesAndSectorsRunOnAcrossBlocksAndRestartPerItem) {
    // VOB id 300 of title set 1, after 299 empty ones; a Muxman VOB of 12,801 packs is read
    // in two blocks.
    AddItem({{"Video", 1}});
    std::vector<VobSpec> vobs(300, VobSpec{});
    AddItem(vobs);
    WriteMuxmanVob(1, 1, {Nav(1)});
    for (int j = 1; j < 300; ++j) {
        WriteMuxmanVob(2, j, {});
    }
    std::vector<Bytes> packs(12801, Video());
    packs[1234] = Nav(1);
    packs[12800] = Nav(2);
    WriteMuxmanVob(2, 300, packs);
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    const std::string vob = MenuVob("VTS_01_0.VOB");
    ASSERT_EQ(vob.size(), 12801 * kPack);
    const Bytes at1234 = PackAt(vob, 1234);
    EXPECT_EQ(Bytes(at1234.begin() + 0x2D, at1234.begin() + 0x31), (Bytes{0x00, 0x00, 0x04, 0xD2}));
    EXPECT_EQ(Bytes(at1234.begin() + 0x41F, at1234.begin() + 0x421), (Bytes{0x01, 0x2C}));
    EXPECT_EQ(navpack::NavPackLbn(PackAt(vob, 12800)), 12800u);
    EXPECT_EQ(PackAt(vob, 0), Video()) << "other packs are copied unchanged";
    ASSERT_EQ(corrected.size(), 2u);
    EXPECT_EQ(corrected[1].navs, (FinishedNavs{1234, 12800, 0}));
    EXPECT_EQ(corrected[1].cells,
              (NavArray{NavRow{}, {2, 300, 1, 1234, 12799, 1234}, {2, 300, 2, 12800, 12800, 12800}}));
}

TEST_F(MenuSpliceTest, HighlightPacksGetTheSourcesCommandsOfTheirBitmap) {
    AddItem({{"Video", 1}});
    HIGHLIGHT_STREAM_Properties& first = AddHighlight(1, 1, 1, 1, {"a", "b", "c"});
    HIGHLIGHT_STREAM_Properties& second = AddHighlight(1, 1, 1, 1, {"d"});
    const char* hex[] = {"2004000000000011", "2004000000000012", "2004000000000013"};
    for (int n = 0; n < 3; ++n) {
        first.BUTTON_DETAILS().Item(n + 1).Button_Action_String = hex[n];
    }
    first.BUTTON_DETAILS().Item(2).Dummy = true;
    first.BUTTON_DETAILS().Item(3).HIGH_LIGHT_AREA().Add();
    first.BUTTON_DETAILS().Item(3).HIGH_LIGHT_AREA().Add();  // three groups
    second.BUTTON_DETAILS().Item(1).Button_Action_String = "3002000000000000";
    second.BUTTON_DETAILS().Item(1).HIGH_LIGHT_AREA().Add();  // two groups
    WriteMuxmanVob(1, 1, {Nav(1, 2), Nav(1, 1), Nav(1, 3), Nav(1, 1), Nav(1, 1)});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    const std::string vob = MenuVob("VIDEO_TS.VOB");
    const auto command = [](const Bytes& pack, int groups, int group, int button) {
        const std::size_t at = navpack::ButtonCommandOffset(groups, group, button);
        return Bytes(pack.begin() + static_cast<std::ptrdiff_t>(at),
                     pack.begin() + static_cast<std::ptrdiff_t>(at + 8));
    };
    const Bytes nop(8, 0);
    const Bytes b1{0x20, 0x04, 0, 0, 0, 0, 0, 0x11};
    const Bytes b3{0x20, 0x04, 0, 0, 0, 0, 0, 0x13};
    const Bytes d{0x30, 0x02, 0, 0, 0, 0, 0, 0};
    // Status 2 before the cell's first new highlight: nothing to take, commands stay.
    EXPECT_EQ(command(PackAt(vob, 0), 1, 1, 0), nop);
    EXPECT_NE(MainLogText().find("ERROR - SUBS HAVE BEEN WRITTEN INTO AN INCORRECT CELL"),
              std::string::npos);
    // The first new highlight and the pack that carries it on: bitmap 1.
    for (std::size_t s : {1u, 2u}) {
        const Bytes pack = PackAt(vob, s);
        EXPECT_EQ(command(pack, 1, 1, 0), b1);
        EXPECT_EQ(command(pack, 1, 1, 1), nop) << "a dummy button keeps Muxman's command";
        for (int g = 1; g <= 3; ++g) {
            EXPECT_EQ(command(pack, 3, g, 2), b3) << "group " << g;
        }
    }
    // The second: bitmap 2, in entries n and 18 + n; the third is cut back to bitmap 2.
    for (std::size_t s : {3u, 4u}) {
        const Bytes pack = PackAt(vob, s);
        EXPECT_EQ(command(pack, 2, 1, 0), d);
        EXPECT_EQ(command(pack, 2, 2, 0), d);
    }
    EXPECT_NE(MainLogText().find("ERROR - TOO MANY SUBS WRITTEN"), std::string::npos);
}

// dvdauthor announces its one highlight again in every navigation pack of a menu: each
// pack counts as a new highlight, more than the cell has bitmaps. Every pack still gets the
// cell's bitmap, and the main log explains the error lines once for the cell.
TEST_F(MenuSpliceTest, PacksThatRepeatTheHighlightTakeTheLastBitmapAndTheLogSaysWhy) {
    AddItem({{"Video", 1}});
    AddHighlight(1, 1, 1, 1, {"a"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000011";
    AddHighlight(1, 1, 1, 2, {"b"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000012";
    WriteMuxmanVob(1, 1, {Nav(1, 1), Nav(1, 1), Nav(1, 1), Nav(2, 1), Nav(2, 1), Nav(2, 1)});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    const std::string vob = MenuVob("VIDEO_TS.VOB");
    for (std::size_t s = 0; s < 6; ++s) {
        const Bytes pack = PackAt(vob, s);
        const std::size_t at = navpack::ButtonCommandOffset(1, 1, 0);
        EXPECT_EQ(pack[at + 7], s < 3 ? 0x11 : 0x12) << "pack " << s;
    }
    const std::vector<std::string> lines = testing::LinesOf(MainLogText());
    const auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(start) != std::string::npos;
        });
    };
    EXPECT_EQ(count("ERROR - TOO MANY SUBS WRITTEN"), 4) << "the line stays, pack by pack";
    EXPECT_EQ(count("announces new highlight information in more packs than it has"), 2)
        << "one explanation per cell";
    EXPECT_EQ(count("(Cell 1 announces"), 1);
    EXPECT_EQ(count("(Cell 2 announces"), 1);
}

// A source whose highlight outlasts its sub-picture unit (dvdauthor keeps a button set's
// highlight on to the end of its VOB id) brings highlight packs into cells without a
// sub-picture of their own: they keep the buttons of the VOB id's highlight in force. A cell
// with a bitmap of its own takes its own (a pack before its first new highlight keeps
// Muxman's commands, as ever), and another VOB id starts with none in force.
TEST_F(MenuSpliceTest, AHighlightGoingOnIntoACellWithoutASubPictureKeepsTheButtonsInForce) {
    AddItem({{"Video", 3}, {"Video", 2}});
    AddHighlight(1, 1, 1, 1, {"a"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000011";
    AddHighlight(1, 1, 1, 3, {"b"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000013";
    DiscVTS().Item(1).Vob_Id().Item(2).SUB_STREAM().Add()->CELL_DETAILS().Add();
    WriteMuxmanVob(1, 1, {Nav(1, 1), Nav(2, 1), Nav(2, 2), Nav(3, 2), Nav(3, 1)});
    WriteMuxmanVob(1, 2, {Nav(1, 1), Nav(2, 3)});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    const std::string vob = MenuVob("VIDEO_TS.VOB");
    const std::size_t at = navpack::ButtonCommandOffset(1, 1, 0);
    const int expected[] = {0x11, 0x11, 0x11, 0x00, 0x13, 0x00, 0x00};
    for (std::size_t s = 0; s < 7; ++s) {
        EXPECT_EQ(PackAt(vob, s)[at + 7], expected[s]) << "pack " << s;
    }
    EXPECT_NE(MainLogText().find("Cell 2 has no sub-picture of its own: the buttons of the "
                                 "highlight in force are written"),
              std::string::npos);
}

// A cell that shows a unit carried in from the cell before up to the start of its own unit
// holds the carried record first. Muxman starts each highlight play with a new highlight; a
// source that repeats its highlight in every pack (dvdauthor's, which the Muxman stand-in
// copies) makes every pack a new one. Either way a pack whose VOBU ends before the cell's own
// unit starts keeps the buttons carried in, and the pack in which it starts takes its own.
TEST_F(MenuSpliceTest, APackBeforeTheCellsOwnUnitShowsKeepsTheButtonsCarriedIn) {
    struct Case {
        const char* what;
        int repeated;  // the status of a pack that goes on with the highlight in force
    };
    for (const Case& c : {Case{"a new highlight in every pack", 1},
                          Case{"a new highlight where each play starts", 2}}) {
        SCOPED_TRACE(c.what);
        StartJobModel();
        corrected.clear();
        AddItem({{"Video", 2}});
        AddHighlight(1, 1, 1, 1, {"a"}).BUTTON_DETAILS().Item(1).Button_Action_String =
            "2004000000000011";
        HIGHLIGHT_STREAM_Properties& carried = AddHighlight(1, 1, 1, 2, {"b"});
        carried.BUTTON_DETAILS().Item(1).Button_Action_String = "2004000000000012";
        HIGHLIGHT_STREAM_Properties& own = AddHighlight(1, 1, 1, 2, {"c"});
        own.BUTTON_DETAILS().Item(1).Button_Action_String = "2004000000000013";
        bmp& cell2 =
            DiscVTS().Item(1).Vob_Id().Item(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(2).bmp();
        cell2.Item(1).Track_Start_Time_To_Video = "00:00:02:00";
        cell2.Item(2).Track_Start_Time_To_Video = "00:00:03:00";
        WriteMuxmanVob(1, 1,
                       {WithVobuTimes(Nav(1, 1), 0, 1), WithVobuTimes(Nav(1, c.repeated), 1, 2),
                        WithVobuTimes(Nav(2, 1), 2, 2.48),
                        WithVobuTimes(Nav(2, c.repeated), 2.48, 2.96),
                        WithVobuTimes(Nav(2, 1), 2.96, 3.44),
                        WithVobuTimes(Nav(2, c.repeated), 3.44, 3.92)});
        EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

        const std::string vob = MenuVob("VIDEO_TS.VOB");
        const std::size_t at = navpack::ButtonCommandOffset(1, 1, 0);
        const int expected[] = {0x11, 0x11, 0x12, 0x12, 0x13, 0x13};
        for (std::size_t p = 0; p < 6; ++p) {
            EXPECT_EQ(PackAt(vob, p)[at + 7], expected[p]) << "pack " << p;
        }
    }
}

// A play that starts exactly where a pack's VOBU ends is on screen only from the next pack:
// that pack keeps the buttons before it.
TEST_F(MenuSpliceTest, APlayStartingWhereAPacksVobuEndsShowsFromTheNextPack) {
    AddItem({{"Video", 2}});
    AddHighlight(1, 1, 1, 1, {"a"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000011";
    AddHighlight(1, 1, 1, 2, {"b"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000012";
    AddHighlight(1, 1, 1, 2, {"c"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000013";
    bmp& cell2 =
        DiscVTS().Item(1).Vob_Id().Item(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(2).bmp();
    cell2.Item(1).Track_Start_Time_To_Video = "00:00:02:00";
    cell2.Item(2).Track_Start_Time_To_Video = "00:00:03:00";
    WriteMuxmanVob(1, 1,
                   {WithVobuTimes(Nav(1, 1), 0, 1), WithVobuTimes(Nav(2, 1), 2, 2.52),
                    WithVobuTimes(Nav(2, 1), 2.52, 3), WithVobuTimes(Nav(2, 1), 3, 3.48)});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    const std::string vob = MenuVob("VIDEO_TS.VOB");
    const std::size_t at = navpack::ButtonCommandOffset(1, 1, 0);
    const int expected[] = {0x11, 0x12, 0x12, 0x13};
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(PackAt(vob, p)[at + 7], expected[p]) << "pack " << p;
    }
}

// A cell with a unit carried in, then a unit of its own without buttons (a caption), then a
// later unit with buttons: the buttons carried in stay in force until the later unit shows,
// whichever highlight count a pack brings; the bitmap without a highlight takes none.
TEST_F(MenuSpliceTest, APackBeforeALaterUnitWithButtonsKeepsTheButtonsShownAtItsTime) {
    AddItem({{"Video", 2}});
    AddHighlight(1, 1, 1, 1, {"a"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000011";
    AddHighlight(1, 1, 1, 2, {"b"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000012";
    bmp& cell2 =
        DiscVTS().Item(1).Vob_Id().Item(1).SUB_STREAM().Item(1).CELL_DETAILS().Item(2).bmp();
    BMP_Properties& caption = *cell2.Add();
    caption.Cell_FileName = "caption.bmp";
    AddHighlight(1, 1, 1, 2, {"c"}).BUTTON_DETAILS().Item(1).Button_Action_String =
        "2004000000000013";
    cell2.Item(1).Track_Start_Time_To_Video = "00:00:02:00";
    caption.Track_Start_Time_To_Video = "00:00:02:12";
    cell2.Item(3).Track_Start_Time_To_Video = "00:00:03:00";
    WriteMuxmanVob(1, 1,
                   {WithVobuTimes(Nav(1, 1), 0, 1), WithVobuTimes(Nav(2, 1), 2, 2.48),
                    WithVobuTimes(Nav(2, 1), 2.48, 2.96), WithVobuTimes(Nav(2, 1), 2.96, 3.44),
                    WithVobuTimes(Nav(2, 1), 3.44, 3.92)});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    const std::string vob = MenuVob("VIDEO_TS.VOB");
    const std::size_t at = navpack::ButtonCommandOffset(1, 1, 0);
    const int expected[] = {0x11, 0x12, 0x12, 0x13, 0x13};
    for (std::size_t p = 0; p < 5; ++p) {
        EXPECT_EQ(PackAt(vob, p)[at + 7], expected[p]) << "pack " << p;
    }
}

// A button read from a pack of no button group has no area: its command goes to its own
// entry alone. The entries of groups 2 and 3 would be other buttons' (a dead one's among
// them), and past the table they would be the pack's recording and search data.
TEST_F(MenuSpliceTest, AButtonWithoutAnAreaHasItsCommandInItsOwnEntryOnly) {
    AddItem({{"Video", 1}});
    std::vector<std::string> names(36, "x");
    HIGHLIGHT_STREAM_Properties& h = AddHighlight(1, 1, 1, 1, names);
    for (std::int64_t n = 1; n <= 36; ++n) {
        BUTTON_DETAILS_Properties& button = h.BUTTON_DETAILS().Item(n);
        button.HIGH_LIGHT_AREA().Clear();
        char hex[17];
        std::snprintf(hex, sizeof hex, "30020000000000%02X", static_cast<int>(n));
        button.Button_Action_String = hex;
    }
    h.BUTTON_DETAILS().Item(13).Dummy = true;
    // Muxman's pack: one group, every byte from the button table on its own.
    Bytes muxman = Nav(1, 1, 1);
    for (std::size_t at = navpack::kButtonTable; at < kPack; ++at) {
        if (at != navpack::kVobId && at != navpack::kVobId + 1 && at != navpack::kCellId) {
            muxman[at] = 0xEE;
        }
    }
    WriteMuxmanVob(1, 1, {muxman});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);

    Bytes expected = muxman;
    std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(navpack::kDsiLbn), 4, 0);
    for (int n = 1; n <= 36; ++n) {
        if (n == 13) {
            continue;  // dead: Muxman's command stays
        }
        const std::size_t at = navpack::ButtonCommandOffset(1, 1, n - 1);
        const Bytes command{0x30, 0x02, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(n)};
        std::copy(command.begin(), command.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(at));
    }
    const Bytes got = PackAt(MenuVob("VIDEO_TS.VOB"), 0);
    for (std::size_t at = 0; at < kPack; ++at) {
        ASSERT_EQ(got[at], expected[at]) << "byte 0x" << std::hex << at;
    }
}

TEST_F(MenuSpliceTest, ButtonsBeyondTheTableAndBadCommandsAreLoggedNotWritten) {
    AddItem({{"Video", 1}});
    std::vector<std::string> names(40, "x");
    HIGHLIGHT_STREAM_Properties& h = AddHighlight(1, 1, 1, 1, names);
    for (std::int64_t n = 1; n <= 40; ++n) {
        h.BUTTON_DETAILS().Item(n).Button_Action_String = "0001000000000000";
    }
    h.BUTTON_DETAILS().Item(1).Button_Action_String = "00010000";  // too short
    WriteMuxmanVob(1, 1, {Nav(1, 1), Video(0x77)});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);
    const std::string vob = MenuVob("VIDEO_TS.VOB");
    EXPECT_EQ(PackAt(vob, 1), Video(0x77)) << "a button past the table wrote into the next pack";
    EXPECT_NE(MainLogText().find("Button 37 is beyond the 36 buttons"), std::string::npos);
    EXPECT_NE(MainLogText().find("WRITESTRINGDATA ERROR!!: cHexData=00010000"), std::string::npos);
}

TEST_F(MenuSpliceTest, WriteStringDataStopsAtTheFirstBadPairOrTheArraysEnd) {
    Bytes bytes(10, 0xAA);
    muxman::WRITESTRINGDATA(bytes, "0102030405060708", 0);
    EXPECT_EQ(bytes, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0xAA, 0xAA}));
    bytes.assign(10, 0xAA);
    muxman::WRITESTRINGDATA(bytes, "01020G0405060708", 0);
    EXPECT_EQ(bytes, (Bytes{1, 2, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    bytes.assign(10, 0xAA);
    muxman::WRITESTRINGDATA(bytes, "0102030405060708", 5);
    EXPECT_EQ(bytes, (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 1, 2, 3, 4, 5}));
    EXPECT_NE(MainLogText().find("StartPosition=5, UBound cArray()=9"), std::string::npos);
}

TEST_F(MenuSpliceTest, ASecondJobOverALongerOldMenuVobLeavesNoStalePacks) {
    AddItem({{"Video", 1}});
    {
        std::ofstream old(work / "VIDEO_TS" / "VIDEO_TS.VOB", std::ios::binary);
        const std::string stale(20 * kPack, '\x5A');
        old << stale;
    }
    WriteMuxmanVob(1, 1, {Nav(1), Video()});
    EXPECT_EQ(Splice(), muxman::SpliceResult::Done);
    EXPECT_EQ(MenuVob("VIDEO_TS.VOB").size(), 2 * kPack);
}

TEST_F(MenuSpliceTest, FailuresAndTheAbort) {
    struct Case {
        const char* name;
        bool authored;
        int singleMxp;
        bool abort;
        bool folder;
        bool correctionSucceeds;
        muxman::SpliceResult result;
        bool spliceFailed, runFailed, dat;
    } const cases[] = {
        {"empty output of an authored item", true, 0, false, true, true,
         muxman::SpliceResult::Failed, true, false, false},
        {"empty output, item not authored", false, 0, false, true, true,
         muxman::SpliceResult::Done, false, false, false},
        {"no Muxman output folder", true, 0, false, false, true, muxman::SpliceResult::Failed,
         false, true, false},
        {"abort", true, 0, true, true, true, muxman::SpliceResult::Stopped, false, false, false},
        {"the correction fails", true, 0, false, true, false, muxman::SpliceResult::Failed, true,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseModelAtProgramEnd();
        StartJobModel();
        FreshSettingsWithMainLog(dir / "Velundra.LOG");
        MuxRunFailed = MuxSpliceFailed = false;
        LoopAbortFlag = c.abort;
        view.messages.clear();
        corrected.clear();
        fs::remove_all(work);
        fs::create_directories(work / "VIDEO_TS");
        VTS_Properties& item = AddItem({{"Video", 1}});
        item.Authored = c.authored;
        Options().SingleMXP = static_cast<std::int16_t>(c.singleMxp);
        if (c.folder) {
            WriteMuxmanVob(1, 1, c.correctionSucceeds ? std::vector<Bytes>{} : std::vector<Bytes>{Nav(1)});
            if (c.abort) {
                WriteMuxmanVob(1, 1, {Nav(1)});
            }
        }
        EXPECT_EQ(Splice(c.correctionSucceeds), c.result);
        LoopAbortFlag = false;
        EXPECT_EQ(MuxSpliceFailed, c.spliceFailed);
        EXPECT_EQ(MuxRunFailed, c.runFailed);
        EXPECT_EQ(fs::exists(fs::path(item.OutputDir) / "NavArray.DAT"), c.dat);
        if (std::string(c.name) == "empty output of an authored item") {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(view.messages[0].request.text,
                      "Error - Muxman has failed, Please supply me with the relevant mxp files");
            EXPECT_TRUE(corrected.empty());
        }
    }
}

}  // namespace
}  // namespace velundra

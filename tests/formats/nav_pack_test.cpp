// The navigation-pack fields: the pack test, the ids, highlight and button fields, the
// writes of the splice, and every field held against libdvdread's reading of the test
// discs' menu packs.
#include <dvdread/dvd_reader.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/nav_pack.h"
#include "oracle/key_values.h"
#include "platform/tracer.h"
#include "support/dvdread_handles.h"

namespace velundra {
namespace {

using testing::DvdClose;
using testing::FileClose;
using testing::QuietDvdLog;

using Bytes = std::vector<std::uint8_t>;

// A pack of kPackSize zero bytes, so any field a test does not set reads as zero.
Bytes EmptyPack() {
    return Bytes(navpack::kPackSize, 0);
}

// A pack with its headers as a multiplexer writes them, the PCI's start code given.
Bytes PackWithHeaders(std::array<std::uint8_t, 4> pciStart) {
    // Only the 0xBA pack header and 0xBB system header start codes are placed; every other byte
    // stays zero, so the check can only tell packs apart by the four bytes at 0x26.
    Bytes pack = EmptyPack();
    const std::uint8_t header[] = {0x00, 0x00, 0x01, 0xBA};
    const std::uint8_t system[] = {0x00, 0x00, 0x01, 0xBB};
    std::copy(std::begin(header), std::end(header), pack.begin());
    std::copy(std::begin(system), std::end(system), pack.begin() + 0x0E);
    std::copy(pciStart.begin(), pciStart.end(), pack.begin() + 0x26);
    return pack;
}

TEST(NavPackFields, OnlyTheFourBytesAt0x26MakeANavigationPack) {
    // 0xBF is accepted, while 0xE0 and 0xBE in the same place are refused.
    EXPECT_TRUE(navpack::IsNavPack(PackWithHeaders({0x00, 0x00, 0x01, 0xBF})));
    EXPECT_FALSE(navpack::IsNavPack(PackWithHeaders({0x00, 0x00, 0x01, 0xE0})));
    EXPECT_FALSE(navpack::IsNavPack(PackWithHeaders({0x00, 0x00, 0x01, 0xBE})));
    // Every byte but the four at 0x26 is 0x77, so no other byte is needed for a match.
    Bytes noise(navpack::kPackSize, 0x77);
    noise[0x26] = 0x00;
    noise[0x27] = 0x00;
    noise[0x28] = 0x01;
    noise[0x29] = 0xBF;
    EXPECT_TRUE(navpack::IsNavPack(noise));
    // A buffer of 0x29 bytes cannot hold the byte at 0x29 and is refused rather than thrown on.
    EXPECT_FALSE(navpack::IsNavPack(Bytes(0x29, 0)));
}

TEST(NavPackFields, FieldsAreReadFromTheirOffsets) {
    Bytes pack = EmptyPack();
    // The two bytes at 0x41F form a big-endian id: 0x01, 0x02 is 0x0102, which is 258.
    pack[0x41F] = 0x01;
    pack[0x420] = 0x02;
    pack[0x422] = 0x05;
    EXPECT_EQ(navpack::VobId(pack), 258);
    EXPECT_EQ(navpack::CellId(pack), 5);

    pack[0x38] = 0x08;  // VOBU_UOP_CTL 00 00 00 08: operation 3, stop
    EXPECT_EQ(navpack::UopControl(pack), 8u);
    // Two big-endian 32-bit values: 0x00015F90 is 90000 and 0x0002BF20 is 180000.
    const std::uint8_t times[] = {0x00, 0x01, 0x5F, 0x90, 0x00, 0x02, 0xBF, 0x20};
    std::copy(std::begin(times), std::end(times), pack.begin() + 0x39);
    EXPECT_EQ(navpack::VobuStartPtm(pack), 90000u);
    EXPECT_EQ(navpack::VobuEndPtm(pack), 180000u);
    // 0xFD reads as status 1, so only the low two bits count, the same mask later held against
    // libdvdread's hli_ss & 3.
    pack[0x8E] = 0xFD;
    EXPECT_EQ(navpack::HighlightStatus(pack), 1);

    // Each case sets the two bytes at 0x9B and 0x9C. The expected results fit three-bit display
    // types: 0x21 gives 1, and 0x42 gives 4 and 2. An all-ones 0xF7, 0xFF gives 3 groups and types
    // of 7.
    const struct {
        std::uint8_t first, second;
        int groups;
        std::array<int, 3> types;
    } modes[] = {
        {0x10, 0x00, 1, {0, 0, 0}}, {0x21, 0x42, 2, {1, 4, 2}}, {0xF7, 0xFF, 3, {7, 7, 7}}};
    for (const auto& m : modes) {
        pack[0x9B] = m.first;
        pack[0x9C] = m.second;
        const navpack::ButtonMode mode = navpack::ReadButtonMode(pack);
        EXPECT_EQ(mode.groups, m.groups);
        EXPECT_EQ(mode.displayTypes, m.types);
    }

    // Button entry 1: colour group 1, x 10 to 60, auto action, y 30 to 100, neighbours with
    // their reserved bits set, a command.
    const std::uint8_t entry[] = {0x40, 0xA0, 0x3C, 0x41, 0xE0, 0x64, 0xC1, 0x02, 0x43,
                                  0x04, 0x30, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    // Entries are 18 bytes from 0xBB, so entry 1 starts at 0xBB + 18.
    std::copy(std::begin(entry), std::end(entry), pack.begin() + 0xBB + 18);
    const navpack::ButtonEntry button = navpack::ReadButtonEntry(pack, 1);
    // The first three bytes hold two-bit and ten-bit fields. 0x40 gives group 01. Its low six zero
    // bits and the high nibble of 0xA0 give startX 10. The low two bits of 0xA0 and 0x3C give endX
    // 60.
    EXPECT_EQ(button.colourGroup, 1);
    EXPECT_EQ(button.startX, 10);
    EXPECT_EQ(button.endX, 60);
    EXPECT_EQ(button.autoActionMode, 1);
    EXPECT_EQ(button.startY, 30);
    EXPECT_EQ(button.endY, 100);
    // The neighbour bytes 0xC1 and 0x43 have their top two bits set, yet read as 1 and 3, so only
    // the low six bits are kept.
    EXPECT_EQ(button.up, 1);
    EXPECT_EQ(button.down, 2);
    EXPECT_EQ(button.left, 3);
    EXPECT_EQ(button.right, 4);
    EXPECT_EQ(button.command, (std::array<std::uint8_t, 8>{0x30, 0x02, 0, 0, 0, 1, 0, 0}));

    // Colour groups are 8 bytes from 0xA3, so group 2 starts at 0xA3 + 8: four bytes of selection
    // nibbles, then four of action nibbles.
    pack[0xA3 + 8] = 0x12;
    pack[0xA3 + 9] = 0x34;
    pack[0xA3 + 10] = 0xFE;
    pack[0xA3 + 11] = 0xDC;
    pack[0xA3 + 15] = 0x9A;
    const navpack::ColourGroup group = navpack::ReadColourGroup(pack, 2);
    // The nibbles of 0x12, 0x34, 0xFE and 0xDC are read high first. Only the last action byte,
    // 0x9A, is set, giving 9 and 10.
    EXPECT_EQ(group.selection, (std::array<int, 8>{1, 2, 3, 4, 15, 14, 13, 12}));
    EXPECT_EQ(group.action, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 9, 10}));
    // Groups run 1 to 3 and entries 0 to 35; past either end is an error.
    EXPECT_THROW(navpack::ReadColourGroup(pack, 4), VError);
    EXPECT_THROW(navpack::ReadButtonEntry(pack, 36), VError);
    // VobId reads bytes 0x41F and 0x420, so a buffer of 0x420 bytes is one short.
    EXPECT_THROW(navpack::VobId(Bytes(0x420, 0)), VError);
}

// The 36 button entries are split evenly among the groups. With 2 groups each holds 18, so group 2
// starts at 0xC5 + 18 * 18 = 0x209. With 3 groups each holds 12, so group 2 is at 0x19D and group
// 3 at 0x275. 0xC5 is the command's place, 10 bytes into entry 0 at 0xBB.
TEST(NavPackFields, ButtonGroupsShareTheEntries) {
    const struct {
        int groups, group, button;
        std::size_t command;
    } cases[] = {
        {1, 1, 0, 0xC5},       {1, 1, 35, 0xC5 + 18 * 35}, {0, 1, 2, 0xC5 + 36},  {2, 2, 0, 0x209},
        {2, 2, 3, 0x209 + 54}, {3, 2, 0, 0x19D},           {3, 3, 1, 0x275 + 18},
    };
    // A group count of 0 lays out buttons as 1 group does.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.groups) + " groups, group " + std::to_string(c.group) +
                     ", button " + std::to_string(c.button));
        EXPECT_EQ(navpack::ButtonCommandOffset(c.groups, c.group, c.button), c.command);
    }
    // Each of these names a button or group past its group count's share.
    EXPECT_THROW(navpack::ButtonCommandOffset(2, 1, 18), VError);
    EXPECT_THROW(navpack::ButtonCommandOffset(2, 3, 0), VError);
    EXPECT_THROW(navpack::ButtonCommandOffset(3, 1, 12), VError);
}

TEST(NavPackFields, TheSplicesWritesLandInBothCopiesAndTheirPlaces) {
    // Every byte starts at 0xEE, and none of the written values is 0xEE, so each written byte
    // shows as changed.
    Bytes pack(navpack::kPackSize, 0xEE);
    navpack::SetNavPackLbn(pack, 0x01020304);
    navpack::SetVobId(pack, 0x0A0B);
    // With 3 groups, group 2, button 1 is entry 12 + 1 = 13, read back below.
    navpack::SetButtonCommand(pack, 3, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(navpack::NavPackLbn(pack), 0x01020304u);
    // The DSI's copy of the LBN sits at 0x40B, four bytes into the DSI that starts at 0x407.
    EXPECT_EQ((Bytes{pack.begin() + 0x40B, pack.begin() + 0x40F}), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(navpack::VobId(pack), 0x0A0B);
    EXPECT_EQ(navpack::ReadButtonEntry(pack, 13).command,
              (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Nothing else moved.
    std::size_t changed = 0;
    for (const std::uint8_t b : pack) {
        changed += b != 0xEE;
    }
    // Two LBN copies of 4 bytes, 2 bytes of VOB id and 8 bytes of command: any stray write raises
    // the count.
    EXPECT_EQ(changed, 4u + 4u + 2u + 8u);
    Bytes shortPack(0x40C, 0);
    // A pack of 0x40C bytes cannot hold the DSI copy at 0x40B to 0x40E.
    EXPECT_THROW(navpack::SetNavPackLbn(shortPack, 1), VError);
}

// Every navigation pack of the discs' menus, read by both readers.
TEST(NavPackFields, EveryFieldOfTheTestDiscsPacksIsWhatLibdvdreadReads) {
    static const dvd_logger_cb logger{QuietDvdLog};
    int packs = 0;
    int highlights = 0;
    for (const char* name : {"ntsc", "menus_pal", "menus_ntsc"}) {
        const testing::TestDisc disc(name);
        std::unique_ptr<dvd_reader_t, DvdClose> dvd(
            DVDOpen2(nullptr, &logger, disc.folder.c_str()));
        ASSERT_TRUE(dvd);
        const long titleSets = disc.Manifest().Number("title_sets");
        // Domain 0 opens VIDEO_TS and 1 to titleSets open each title set's menu VOB; a set without
        // menus is skipped.
        for (int domain = 0; domain <= titleSets; ++domain) {
            std::unique_ptr<dvd_file_t, FileClose> vob(
                DVDOpenFile(dvd.get(), domain, DVD_READ_MENU_VOBS));
            if (!vob) {
                continue;
            }
            const ssize_t sectors = DVDFileSize(vob.get());
            Bytes block(navpack::kPackSize);
            for (ssize_t s = 0; s < sectors; ++s) {
                // Sector numbers are relative to the opened menu VOB; a short read fails the test
                // at once.
                ASSERT_EQ(DVDReadBlocks(vob.get(), static_cast<int>(s), 1, block.data()), 1);
                if (!navpack::IsNavPack(block)) {
                    continue;
                }
                SCOPED_TRACE(std::string(name) + " domain " + std::to_string(domain) + " sector " +
                             std::to_string(s));
                ++packs;
                pci_t pci{};
                dsi_t dsi{};
                // libdvdread parses the PCI from 0x2D and the DSI from 0x407, past their packet
                // headers, giving the reference values.
                navRead_PCI(&pci, block.data() + 0x2D);
                navRead_DSI(&dsi, block.data() + 0x407);
                EXPECT_EQ(navpack::VobId(block), dsi.dsi_gi.vobu_vob_idn);
                EXPECT_EQ(navpack::CellId(block), dsi.dsi_gi.vobu_c_idn);
                EXPECT_EQ(navpack::NavPackLbn(block), pci.pci_gi.nv_pck_lbn);
                EXPECT_EQ(navpack::NavPackLbn(block), dsi.dsi_gi.nv_pck_lbn);
                EXPECT_EQ(navpack::VobuStartPtm(block), pci.pci_gi.vobu_s_ptm);
                EXPECT_EQ(navpack::VobuEndPtm(block), pci.pci_gi.vobu_e_ptm);
                const hl_gi_t& gi = pci.hli.hl_gi;
                EXPECT_EQ(navpack::HighlightStatus(block), gi.hli_ss & 3);
                // With highlight status 0 the highlight fields carry nothing to compare, so only
                // the general fields are checked.
                if ((gi.hli_ss & 3) == 0) {
                    continue;
                }
                ++highlights;
                const navpack::ButtonMode mode = navpack::ReadButtonMode(block);
                EXPECT_EQ(mode.groups, gi.btngr_ns);
                EXPECT_EQ(mode.displayTypes,
                          (std::array<int, 3>{static_cast<int>(gi.btngr1_dsp_ty),
                                              static_cast<int>(gi.btngr2_dsp_ty),
                                              static_cast<int>(gi.btngr3_dsp_ty)}));
                EXPECT_EQ(navpack::ButtonOffsetNumber(block), gi.btn_ofn);
                EXPECT_EQ(navpack::ButtonCount(block), gi.btn_ns);
                EXPECT_EQ(navpack::NumericalButtonCount(block), gi.nsl_btn_ns);
                EXPECT_EQ(navpack::ForcedSelectedButton(block), gi.fosl_btnn);
                EXPECT_EQ(navpack::ForcedActivatedButton(block), gi.foac_btnn);
                for (int g = 1; g <= 3; ++g) {
                    const navpack::ColourGroup group = navpack::ReadColourGroup(block, g);
                    for (int k = 0; k < 8; ++k) {
                        // libdvdread keeps each group's eight nibbles in one 32-bit word, the
                        // first nibble highest, hence the shift of 28 - 4k.
                        EXPECT_EQ(group.selection[k],
                                  (pci.hli.btn_colit.btn_coli[g - 1][0] >> (28 - 4 * k)) & 15);
                        EXPECT_EQ(group.action[k],
                                  (pci.hli.btn_colit.btn_coli[g - 1][1] >> (28 - 4 * k)) & 15);
                    }
                }
                // All 36 entries are compared whatever the group count, since the entry layout
                // does not depend on it.
                for (int e = 0; e < navpack::kButtonEntries; ++e) {
                    const navpack::ButtonEntry ours = navpack::ReadButtonEntry(block, e);
                    const btni_t& theirs = pci.hli.btnit[e];
                    EXPECT_EQ(ours.colourGroup, theirs.btn_coln);
                    EXPECT_EQ(ours.startX, theirs.x_start);
                    EXPECT_EQ(ours.endX, theirs.x_end);
                    EXPECT_EQ(ours.autoActionMode, theirs.auto_action_mode);
                    EXPECT_EQ(ours.startY, theirs.y_start);
                    EXPECT_EQ(ours.endY, theirs.y_end);
                    EXPECT_EQ(ours.up, theirs.up);
                    EXPECT_EQ(ours.down, theirs.down);
                    EXPECT_EQ(ours.left, theirs.left);
                    EXPECT_EQ(ours.right, theirs.right);
                    for (int k = 0; k < 8; ++k) {
                        EXPECT_EQ(ours.command[k], theirs.cmd.bytes[k]);
                    }
                }
            }
        }
    }
    // The floors keep the test from passing when the discs yield no packs or no highlights.
    EXPECT_GT(packs, 20);
    EXPECT_GT(highlights, 5);
}

}  // namespace
}  // namespace velundra

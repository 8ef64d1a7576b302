// Every navigation command on the test discs (pre, post and cell commands of every menu and
// title program chain, and the button commands of the menus' navigation packs), taken as the
// eight bytes libdvdread read from the disc, against the command text worked out by hand for
// those bytes. A command on a disc that has no row here fails the test, so a statement added
// to tests/fixtures/make_discs.sh needs the texts of its commands added below.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "oracle/key_values.h"
#include "reader/commands.h"
#include "reader/ifo_test_support.h"

namespace velundra {
namespace {

using testing::KeyValues;
using testing::TestDisc;

using testing::kPlainDiscs;

struct Expected {
    const char* bytes;  // as the dump writes them
    const char* text;
};

// Grouped by the dvdauthor statements that produce them; one statement may give several
// commands (a condition becomes a go-to over the command) and two may fold into one (a set
// followed by a link within the domain).
const Expected kExpected[] = {
    // Register sets: immediate source, register source, each operation.
    {"71 00 00 00 00 05 00 00", "Mov GPRM0, 5"},
    {"71 00 00 01 00 00 00 00", "Mov GPRM1, 0"},
    {"71 00 00 02 00 01 00 00", "Mov GPRM2, 1"},
    {"71 00 00 04 00 01 00 00", "Mov GPRM4, 1"},
    {"71 00 00 05 00 01 00 00", "Mov GPRM5, 1"},
    {"71 00 00 07 00 02 00 00", "Mov GPRM7, 2"},
    {"71 00 00 09 00 01 00 00", "Mov GPRM9, 1"},
    {"71 00 00 0C 00 03 00 00", "Mov GPRM12, 3"},
    {"61 00 00 04 00 03 00 00", "Mov GPRM4, GPRM3"},
    {"61 00 00 05 00 04 00 00", "Mov GPRM5, GPRM4"},
    {"61 00 00 06 00 01 00 00", "Mov GPRM6, GPRM1"},
    {"61 00 00 07 00 01 00 00", "Mov GPRM7, GPRM1"},
    {"61 00 00 08 00 01 00 00", "Mov GPRM8, GPRM1"},
    {"61 00 00 09 00 01 00 00", "Mov GPRM9, GPRM1"},
    {"61 00 00 0A 00 01 00 00", "Mov GPRM10, GPRM1"},
    {"63 00 00 01 00 00 00 00", "Add GPRM1, GPRM0"},
    {"64 00 00 05 00 03 00 00", "Sub GPRM5, GPRM3"},
    {"75 00 00 04 00 02 00 00", "Mul GPRM4, 2"},
    {"76 00 00 06 00 03 00 00", "Div GPRM6, 3"},
    {"77 00 00 07 00 04 00 00", "Mod GPRM7, 4"},
    {"78 00 00 03 00 06 00 00", "Rnd GPRM3, 6"},
    {"79 00 00 09 00 06 00 00", "And GPRM9, 6"},
    {"7A 00 00 08 00 01 00 00", "Or GPRM8, 1"},
    {"7B 00 00 0A 00 05 00 00", "Xor GPRM10, 5"},

    // Sets under a condition (compared register in byte 2, second operand in bytes 6 and 7).
    {"61 A0 01 03 00 04 00 02", "if ( GPRM1 == 2 ) Mov GPRM3, GPRM4"},
    {"71 20 01 03 00 05 00 02", "if ( GPRM1 == GPRM2 ) Mov GPRM3, 5"},
    // "if (s8 == 1024) g2 = 7;": the compared byte 0x88 is the highlighted-button register,
    // written by its own name rather than as a general register 136.
    {"71 A0 88 02 00 07 04 00", "if ( SPRM8 == 1024 ) Mov GPRM2, 7"},

    // Sets folded with the link that follows them: the link form, which has no condition.
    {"61 04 00 0B 00 87 00 01", "{ Mov GPRM11, SPRM7 ; LinkPGCN 1 }"},
    {"71 04 00 03 00 04 00 01", "{ Mov GPRM3, 4 ; LinkPGCN 1 }"},
    {"51 04 00 80 00 00 00 01", "{ SetSTN audio=1 ; LinkPGCN 1 }"},
    {"56 04 00 00 04 00 00 01", "{ SetHL_BTNN HL_BTNN=1 ; LinkPGCN 1 }"},

    // button = ...: immediate values count in units of 1024.
    {"56 00 00 00 04 00 00 00", "SetHL_BTNN HL_BTNN=1"},
    {"56 00 00 00 08 00 00 00", "SetHL_BTNN HL_BTNN=2"},
    {"46 00 00 00 00 01 00 00", "SetHL_BTNN HL_BTNN=GPRM1"},

    // audio =, subtitle =, angle =: immediate streams are written counting from 1, the
    // angle as coded; dvdauthor folds neighbouring stream sets into one command.
    {"51 00 00 81 00 00 00 00", "SetSTN audio=2"},
    {"51 00 00 00 C1 00 00 00", "SetSTN subpicture=2:ON"},
    {"51 00 00 00 83 82 00 00", "SetSTN subpicture=4:OFF, angle=2"},
    {"41 00 00 82 83 00 00 00", "SetSTN audio=GPRM2, subpicture=GPRM3"},

    // Conditions that dvdauthor turns into a go-to over the command, with the comparison
    // reversed, and the no-operation it leaves as the go-to's target at the end of a list.
    {"00 B1 00 00 00 03 00 03", "if ( GPRM0 != 3 ) GoTo 3"},
    {"00 B1 00 01 00 01 00 03", "if ( GPRM1 != 1 ) GoTo 3"},
    {"00 B1 00 02 00 01 00 05", "if ( GPRM2 != 1 ) GoTo 5"},
    {"00 B1 00 03 00 01 00 08", "if ( GPRM3 != 1 ) GoTo 8"},
    {"00 B1 00 05 00 02 00 03", "if ( GPRM5 != 2 ) GoTo 3"},
    {"00 C1 00 02 00 04 00 03", "if ( GPRM2 >= 4 ) GoTo 3"},
    {"00 C1 00 03 00 04 00 06", "if ( GPRM3 >= 4 ) GoTo 6"},
    {"00 E1 00 01 00 09 00 04", "if ( GPRM1 <= 9 ) GoTo 4"},
    {"00 F1 00 03 00 05 00 08", "if ( GPRM3 < 5 ) GoTo 8"},
    {"00 01 00 00 00 00 00 05", "GoTo 5"},
    {"00 00 00 00 00 00 00 00", "Nop"},

    // Links within the domain: jump cell/program/pgc ..., resume, jump menu N, jump chapter
    // N in a title; a condition stays inside the link command.
    {"20 07 00 00 00 00 00 01", "LinkCN 1, button=0"},
    {"20 01 00 00 00 00 00 0D", "LinkTailPGC, button=0"},
    {"20 01 00 00 00 00 00 10", "RSM, button=0"},
    {"20 04 00 00 00 00 00 01", "LinkPGCN 1"},
    {"20 04 00 00 00 00 00 02", "LinkPGCN 2"},
    {"20 A1 00 01 00 01 00 09", "if ( GPRM1 == 1 ) LinkTopPGC, button=0"},
    {"20 A1 00 01 00 02 00 0A", "if ( GPRM1 == 2 ) LinkNextPGC, button=0"},
    {"20 A1 00 01 00 03 00 0B", "if ( GPRM1 == 3 ) LinkPrevPGC, button=0"},
    {"20 A1 00 01 00 04 00 0C", "if ( GPRM1 == 4 ) LinkGoUpPGC, button=0"},
    {"20 A1 00 01 00 05 00 01", "if ( GPRM1 == 5 ) LinkTopC, button=0"},
    {"20 A6 00 01 00 06 00 01", "if ( GPRM1 == 6 ) LinkPGN 1, button=0"},
    {"20 A1 00 01 00 07 00 02", "if ( GPRM1 == 7 ) LinkNextC, button=0"},
    {"20 A1 00 01 00 08 00 07", "if ( GPRM1 == 8 ) LinkPrevPG, button=0"},
    {"20 47 00 02 00 03 00 01", "if ( GPRM2 >= GPRM3 ) LinkCN 1, button=0"},
    {"20 D1 00 02 00 07 00 06", "if ( GPRM2 > 7 ) LinkNextPG, button=0"},
    {"20 71 00 02 00 81 00 05", "if ( GPRM2 < SPRM1 ) LinkTopPG, button=0"},
    {"20 E1 00 02 00 02 00 03", "if ( GPRM2 <= 2 ) LinkPrevC, button=0"},
    {"20 B4 00 0C 00 03 00 01", "if ( GPRM12 != 3 ) LinkPGCN 1"},
    {"20 A5 00 09 00 05 00 02", "if ( GPRM9 == 5 ) LinkPTT 2, button=0"},

    // Jumps to titles and chapters: whole-disc title numbers from the manager's menus, the
    // title set's own from its menus.
    {"30 02 00 00 00 01 00 00", "JumpTT 1"},
    {"30 02 00 00 00 02 00 00", "JumpTT 2"},
    {"30 03 00 00 00 01 00 00", "JumpVTS_TT 1"},
    {"30 03 00 00 00 02 00 00", "JumpVTS_TT 2"},
    {"30 33 00 00 00 01 05 06", "if ( GPRM5 != GPRM6 ) JumpVTS_TT 1"},
    {"30 05 00 02 00 01 00 00", "JumpVTS_PTT ptt_2 @ vts_ttn_1"},
    {"30 05 00 03 00 01 00 00", "JumpVTS_PTT ptt_3 @ vts_ttn_1"},
    {"30 01 00 00 00 00 00 00", "Exit"},

    // Jumps to menus: the manager's title menu and its menus by number, a title set's menu
    // by entry.
    {"30 06 00 00 00 42 00 00", "JumpSS TitleMenu"},
    {"30 06 00 01 00 C0 00 00", "JumpSS pgc_1"},
    {"30 06 00 02 00 C0 00 00", "JumpSS pgc_2"},
    {"30 06 00 01 01 83 00 00", "JumpSS vts_1, vts_ttn_1 : RootMenu"},
    {"30 06 00 01 02 83 00 00", "JumpSS vts_2, vts_ttn_1 : RootMenu"},
    {"30 06 00 01 01 85 00 00", "JumpSS vts_1, vts_ttn_1 : AudioMenu"},
    {"30 06 00 01 01 87 00 00", "JumpSS vts_1, vts_ttn_1 : PTT_Menu"},

    // Calls from titles to menus with the cell to resume at: 1 when none is given, else the
    // one given.
    {"30 08 00 00 01 42 00 00", "CallSS RSM=1, TitleMenu"},
    {"30 08 00 00 01 83 00 00", "CallSS RSM=1, RootMenu"},
    {"30 08 00 00 02 85 00 00", "CallSS RSM=2, AudioMenu"},
    {"30 08 00 01 01 C0 00 00", "CallSS RSM=1, pgc_1"},
    {"30 08 00 01 02 C0 00 00", "CallSS RSM=2, pgc_1"},
};

std::map<std::string, std::string> ExpectedByBytes() {
    std::map<std::string, std::string> table;
    for (const Expected& row : kExpected) {
        EXPECT_TRUE(table.emplace(row.bytes, row.text).second) << "two rows for " << row.bytes;
    }
    return table;
}

// One command as the dump holds it, and where it was found.
struct DiscCommand {
    std::string place;  // "ntsc: vmg.menu.lu[1].pgc[1].pre[2]"
    std::string bytes;
};

// The commands of a disc: the pre, post and cell command lists of every program chain, and
// the commands of every button of every navigation pack the dump holds.
std::vector<DiscCommand> CommandsOf(const std::string& disc) {
    static const std::regex command(R"(.*\.(pre|post|cell_cmd)\[\d+\]|.*\.btn\[\d+\]\.cmd)");
    const KeyValues dump = TestDisc(disc).Oracle();
    std::vector<DiscCommand> found;
    for (const std::string& key : dump.KeysStartingWith("")) {
        if (std::regex_match(key, command)) found.push_back({disc + ": " + key, dump.Get(key)});
    }
    return found;
}

std::array<std::uint8_t, 8> ParseBytes(const std::string& text) {
    std::istringstream in(text);
    std::array<std::uint8_t, 8> bytes{};
    for (std::uint8_t& byte : bytes) {
        unsigned value = 256;
        in >> std::hex >> value;
        EXPECT_LT(value, 256u) << "not eight bytes: " << text;
        byte = static_cast<std::uint8_t>(value);
    }
    std::string rest;
    EXPECT_FALSE(in >> rest) << "not eight bytes: " << text;
    return bytes;
}

class CommandOracle : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only a jump to a menu of title set 0 reads these, and no disc has one.
        AppSettings.Clear();
        AppSettings.Add();
        Options().Muxman = 0;
        Options().SingleMXP = 0;
    }
    void TearDown() override { AppSettings.Clear(); }
};

TEST_F(CommandOracle, EveryCommandOnTheDiscsGivesItsText) {
    const std::map<std::string, std::string> expected = ExpectedByBytes();
    for (const std::string& disc : kPlainDiscs) {
        for (const DiscCommand& c : CommandsOf(disc)) {
            SCOPED_TRACE(c.place + " = " + c.bytes);
            const auto row = expected.find(c.bytes);
            if (row == expected.end()) {
                ADD_FAILURE() << "no expected text for this command: work it out and add it";
                continue;
            }
            EXPECT_EQ(Hex2Command(HexTexts(ParseBytes(c.bytes))), row->second);
        }
    }
}

// A row that no disc carries any more says the discs (or dvdauthor) changed under the table.
// Some rows come only from cell commands and some only from buttons, so this also keeps the
// test above from passing on a dump in which one kind of place was not found.
TEST_F(CommandOracle, EveryExpectedCommandIsOnADisc) {
    std::set<std::string> onDiscs;
    for (const std::string& disc : kPlainDiscs) {
        for (const DiscCommand& c : CommandsOf(disc)) onDiscs.insert(c.bytes);
    }
    for (const Expected& row : kExpected) {
        EXPECT_TRUE(onDiscs.count(row.bytes)) << row.bytes << " (" << row.text << ") is on no disc";
    }
}

}  // namespace
}  // namespace velundra

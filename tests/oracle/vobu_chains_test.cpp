// The VOBU chain check that every rebuilt disc of the tests passes must see what breaks a
// player's walk through a cell: the fixture discs pass it as dvdauthor wrote them, and each
// field a muxer or the sector update can get wrong, changed in a copy, is named.
#include "oracle/dump/vobu_chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "oracle/key_values.h"
#include "support/bytes.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TestDisc;

TEST(VobuChains, EveryFixtureDiscPlaysEachCellToItsEnd) {
    for (const char* name :
         {"ntsc", "pal", "partial", "shuffled", "authored", "buttons", "menus_ntsc", "menus_pal"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(oracle::VobuChainFaults(TestDisc(name).folder), std::vector<std::string>{});
    }
}

// menus_ntsc's VIDEO_TS.VOB: VOB ID 1 cell 1 is sectors 0 to 134, its VOBUs at 0, 32, 67 and
// 103; VOB ID 2 starts at 135.
TEST(VobuChains, EachFieldThatMisleadsAPlayerIsNamedWithItsPack) {
    constexpr std::size_t kSector = 2048;
    constexpr std::size_t kEndAddress = 0x40F;
    constexpr std::size_t kNext = 0x541;
    constexpr std::size_t kPrevious = 0x545;
    struct Case {
        const char* what;
        const char* file;
        std::size_t at;  // byte offset in the file
        std::uint32_t value;
        std::string fault;
    };
    const std::size_t vmgCells = [] {
        const Bytes ifo = testing::LoadBytes(TestDisc("menus_ntsc").VideoTs() / "VIDEO_TS.IFO");
        return testing::GetU32(ifo, 0xD8) * kSector + 8;
    }();
    const std::string cell = "VIDEO_TS.VOB, VOB ID 1 cell 1 (sectors 0 to 134), ";
    const std::vector<Case> cases = {
        {"an end address of the source's layout", "VIDEO_TS.VOB", 32 * kSector + kEndAddress, 40,
         cell + "navigation pack at sector 32: its VOBU ends at sector 72, the packs at 66"},
        {"a next link past the next VOBU", "VIDEO_TS.VOB", 67 * kSector + kNext, 0x80000030,
         cell + "navigation pack at sector 67: its next VOBU is +48, the packs say +36"},
        {"a last VOBU that leads on", "VIDEO_TS.VOB", 103 * kSector + kNext, 0x80000020,
         cell + "navigation pack at sector 103: its next VOBU is +32, the packs say none (the "
                "cell ends)"},
        {"a first VOBU that leads back", "VIDEO_TS.VOB", kPrevious, 0x80000004,
         cell + "navigation pack at sector 0: its previous VOBU is +4, the packs say none (the "
                "cell ends)"},
        {"a pack that names another sector", "VIDEO_TS.VOB", 32 * kSector + 0x40B, 31,
         cell + "navigation pack at sector 32: names sector 32 (PCI) and 31 (DSI)"},
        {"a cell that the address table ends too early", "VIDEO_TS.IFO", vmgCells + 8, 130,
         "VIDEO_TS.VOB, VOB ID 1 cell 1 (sectors 0 to 130), navigation pack at sector 103: its "
         "VOBU ends at sector 134, the packs at 130"},
        {"a cell that the address table ends in the next one", "VIDEO_TS.IFO", vmgCells + 8, 140,
         "VIDEO_TS.VOB, VOB ID 1 cell 1 (sectors 0 to 140): sector 135 holds the navigation "
         "pack of VOB ID 2 cell 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        fs::copy(TestDisc("menus_ntsc").VideoTs(), dir / "VIDEO_TS");
        Bytes bytes = testing::LoadBytes(dir / "VIDEO_TS" / c.file);
        testing::PutU32(bytes, c.at, c.value);
        testing::SaveBytes(dir / "VIDEO_TS" / c.file, bytes);
        const std::vector<std::string> faults = oracle::VobuChainFaults(dir.path());
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end())
            << ::testing::PrintToString(faults);
    }
}

TEST(VobuChains, AFolderThatIsNoDiscIsOneFault) {
    testing::TempDir dir;
    fs::create_directories(dir / "VIDEO_TS");
    const std::vector<std::string> faults = oracle::VobuChainFaults(dir.path());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("libdvdread cannot"), std::string::npos) << faults[0];
}

}  // namespace
}  // namespace velundra

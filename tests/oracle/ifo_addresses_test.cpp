// The IFO address check that every disc a whole job hands over passes must see an address
// that does not agree with the disc's files: the fixture discs pass it as dvdauthor wrote
// them, and each address changed in a copy, a file grown under unchanged IFOs, or a BUP
// missing, is named.
#include "oracle/dump/ifo_addresses.h"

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

TEST(IfoAddresses, EveryFixtureDiscsAddressesAgreeWithItsFiles) {
    for (const char* name : {"ntsc", "pal", "shuffled", "buttons", "menus_ntsc", "menus_pal"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(oracle::IfoAddressFaults(TestDisc(name).folder), std::vector<std::string>{});
    }
}

// The ntsc disc: the video manager with a menu, title sets 1 and 2 with menus and titles.
TEST(IfoAddresses, EachAddressThatDisagreesWithTheFilesIsNamed) {
    const fs::path disc = TestDisc("ntsc").VideoTs();
    const Bytes vmg = testing::LoadBytes(disc / "VIDEO_TS.IFO");
    const std::size_t titles = testing::GetU32(vmg, 0xC4) * 2048u;
    const unsigned lastTitle = testing::GetU16(vmg, titles);
    ASSERT_GE(lastTitle, 2u);
    const std::size_t lastEntry = titles + 8 + 12 * (lastTitle - 1);
    const unsigned lastSet = vmg.at(lastEntry + 6);
    ASSERT_EQ(lastSet, 2u) << "the last title lies in title set 2";
    const std::string lastField = "the start of title " + std::to_string(lastTitle) +
                                  "'s title set 2";
    const auto u32 = [&](const char* file, std::size_t at) {
        return testing::GetU32(testing::LoadBytes(disc / file), at);
    };
    const auto says = [&](const char* file, const std::string& field,
                          std::uint32_t value, std::uint32_t files) {
        return std::string(file) + ": " + field + " is " + std::to_string(value) +
               ", the files give " + std::to_string(files);
    };
    // A field moved by 3 sectors, in the IFO and its BUP alike.
    struct Moved {
        const char* file;
        std::size_t at;
        std::string field;
    };
    const std::vector<Moved> moved = {
        {"VIDEO_TS.IFO", 0x0C, "the last sector of the video manager"},
        {"VIDEO_TS.IFO", 0x1C, "the last sector of its IFO"},
        {"VIDEO_TS.IFO", 0xC0, "the start of its menu VOB"},
        {"VIDEO_TS.IFO", lastEntry + 8, lastField},
        {"VTS_01_0.IFO", 0x0C, "the last sector of the title set"},
        {"VTS_02_0.IFO", 0x1C, "the last sector of its IFO"},
        {"VTS_01_0.IFO", 0xC0, "the start of its menu VOB"},
        {"VTS_02_0.IFO", 0xC4, "the start of its title VOBs"},
    };
    for (const Moved& m : moved) {
        SCOPED_TRACE(std::string(m.file) + " " + m.field);
        testing::TempDir dir;
        fs::copy(disc, dir / "VIDEO_TS");
        const std::uint32_t was = u32(m.file, m.at);
        Bytes bytes = testing::LoadBytes(dir / "VIDEO_TS" / m.file);
        testing::PutU32(bytes, m.at, was + 3);
        testing::SaveBytes(dir / "VIDEO_TS" / m.file, bytes);
        testing::SaveBytes((dir / "VIDEO_TS" / m.file).replace_extension(".BUP"), bytes);
        const std::vector<std::string> faults = oracle::IfoAddressFaults(dir.path());
        EXPECT_EQ(faults, std::vector<std::string>{says(m.file, m.field, was + 3, was)});
    }

    // Title set 1's menu VOB grown by 12 sectors under unchanged IFOs, as rebuilt menus
    // larger than the source's are when the sector update missed them.
    {
        SCOPED_TRACE("a grown menu VOB");
        testing::TempDir dir;
        fs::copy(disc, dir / "VIDEO_TS");
        fs::resize_file(dir / "VIDEO_TS" / "VTS_01_0.VOB",
                        fs::file_size(disc / "VTS_01_0.VOB") + 12 * 2048);
        const std::vector<std::string> faults = oracle::IfoAddressFaults(dir.path());
        const std::uint32_t end = u32("VTS_01_0.IFO", 0x0C);
        const std::uint32_t titleVobs = u32("VTS_01_0.IFO", 0xC4);
        const std::uint32_t start = testing::GetU32(vmg, lastEntry + 8);
        EXPECT_EQ(faults, (std::vector<std::string>{
                              says("VIDEO_TS.IFO", lastField, start, start + 12),
                              says("VTS_01_0.IFO", "the last sector of the title set", end,
                                   end + 12),
                              says("VTS_01_0.IFO", "the start of its title VOBs", titleVobs,
                                   titleVobs + 12)}));
    }
    // Title set 2 without its BUP: the set ends its BUP's sectors early.
    {
        SCOPED_TRACE("a title set without its BUP");
        testing::TempDir dir;
        fs::copy(disc, dir / "VIDEO_TS");
        fs::remove(dir / "VIDEO_TS" / "VTS_02_0.BUP");
        const std::vector<std::string> faults = oracle::IfoAddressFaults(dir.path());
        const std::uint32_t end = u32("VTS_02_0.IFO", 0x0C);
        const auto bup = static_cast<std::uint32_t>(fs::file_size(disc / "VTS_02_0.BUP") / 2048);
        EXPECT_EQ(faults, (std::vector<std::string>{
                              "set 2 lacks its IFO or its BUP",
                              says("VTS_02_0.IFO", "the last sector of the title set", end,
                                   end - bup)}));
    }
    // A BUP that is not its IFO, and a file that is no disc file (a half-written copy).
    {
        SCOPED_TRACE("a stale BUP and a stray file");
        testing::TempDir dir;
        fs::copy(disc, dir / "VIDEO_TS");
        Bytes bup = testing::LoadBytes(dir / "VIDEO_TS" / "VTS_02_0.BUP");
        bup.at(0x100) ^= 1;
        testing::SaveBytes(dir / "VIDEO_TS" / "VTS_02_0.BUP", bup);
        fs::copy_file(disc / "VTS_01_0.IFO", dir / "VIDEO_TS" / "VTS_01_0.IFO.partial");
        const std::vector<std::string> faults = oracle::IfoAddressFaults(dir.path());
        EXPECT_EQ(faults, (std::vector<std::string>{"VTS_01_0.IFO.partial is no file of a disc",
                                                    "VTS_02_0.BUP is not its IFO"}));
    }
}

}  // namespace
}  // namespace velundra

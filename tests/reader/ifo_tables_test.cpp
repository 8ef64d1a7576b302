// Every table pointer of a test disc's IFOs, set beyond the end of the file one at a time:
// the check before a job refuses each, naming the table and the pointer's place.
#include "reader/ifo_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "oracle/key_values.h"
#include "platform/tracer.h"
#include "ifo_test_support.h"
#include "support/bytes.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::GetU16;
using testing::GetU32;
using testing::PutU16;
using testing::PutU32;
using testing::TestDisc;
using testing::kSector;

// Each case loads a fresh copy, so one patch never carries into the next.
Bytes DiscIfo(const std::string& disc, const std::string& ifo) {
    return testing::LoadBytes(TestDisc(disc).VideoTs() / ifo);
}

// The message of the check, or empty when it passed.
std::string PointerCheckMessage(const Bytes& bytes, const std::string& name) {
    // The image is named under a fixed path rather than the test disc's folder, so messages can be
    // checked for "/disc/VIDEO_TS/<name>" wherever the discs lie.
    try {
        CheckTablePointers(IfoImage(bytes, "/disc/VIDEO_TS/" + name));
    } catch (const VError& e) {
        return e.what();
    }
    // Returns an empty string when the check does not throw. The callers compare against that to
    // mean "passed".
    return {};
}

TEST(IfoTablePointers, TheTestDiscsIfosPass) {
    int checked = 0;
    // Only folders holding a VIDEO_TS directory count as discs. Every IFO and BUP inside is
    // checked unpatched.
    for (const auto& disc : std::filesystem::directory_iterator(testing::TestDiscsFolder())) {
        if (!std::filesystem::is_directory(disc.path() / "VIDEO_TS")) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(disc.path() / "VIDEO_TS")) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".IFO" || entry.path().extension() == ".BUP") {
                SCOPED_TRACE(disc.path().filename().string() + "/" + name);
                EXPECT_EQ(PointerCheckMessage(testing::LoadBytes(entry.path()), name), "");
                ++checked;
            }
        }
    }
    // Guards against an empty or moved disc folder letting the loop pass without checking
    // anything.
    EXPECT_GT(checked, 0);
}

// The sector pointers of the two headers, each set to a sector far past the end and to one
// whose byte offset is past the end only when counted in more than 32 bits.
TEST(IfoTablePointers, EachHeaderTablePastTheEndIsRefusedByName) {
    // One header pointer: the file, the pointer's byte offset in the header, and the table name
    // that the message must use.
    struct Pointer {
        const char* ifo;
        std::size_t at;
        const char* table;
    };
    const Pointer pointers[] = {
        {"VIDEO_TS.IFO", 0xC4, "TT_SRPT"},         {"VIDEO_TS.IFO", 0xC8, "VMGM_PGCI_UT"},
        {"VIDEO_TS.IFO", 0xCC, "VMG_PTL_MAIT"},    {"VIDEO_TS.IFO", 0xD0, "VMG_VTS_ATRT"},
        {"VIDEO_TS.IFO", 0xD4, "VMG_TXTDT_MG"},    {"VIDEO_TS.IFO", 0xD8, "VMGM_C_ADT"},
        {"VIDEO_TS.IFO", 0xDC, "VMGM_VOBU_ADMAP"}, {"VTS_01_0.IFO", 0xC8, "VTS_PTT_SRPT"},
        {"VTS_01_0.IFO", 0xCC, "VTS_PGCIT"},       {"VTS_01_0.IFO", 0xD0, "VTSM_PGCI_UT"},
        {"VTS_01_0.IFO", 0xD4, "VTS_TMAPTI"},      {"VTS_01_0.IFO", 0xD8, "VTSM_C_ADT"},
        {"VTS_01_0.IFO", 0xDC, "VTSM_VOBU_ADMAP"}, {"VTS_01_0.IFO", 0xE0, "VTS_C_ADT"},
        {"VTS_01_0.IFO", 0xE4, "VTS_VOBU_ADMAP"},
    };
    for (const Pointer& p : pointers) {
        // 0xFFFFFF00 is far past any file. 0x00200001 times 2048 is 0x100000800, above 2^32; cut
        // to 32 bits, it would be 0x800, inside the file.
        for (const std::uint32_t sector : {0xFFFFFF00u, 0x00200001u}) {
            SCOPED_TRACE(std::string(p.ifo) + " " + p.table + " at sector " + std::to_string(sector));
            Bytes bytes = DiscIfo("ntsc", p.ifo);
            PutU32(bytes, p.at, sector);
            const std::string message = PointerCheckMessage(bytes, p.ifo);
            // The message must give the table name, the file size in bytes and the sector as
            // written.
            EXPECT_NE(message.find(std::string(p.table) + " lies beyond the end of the file (" +
                                   std::to_string(bytes.size()) + " bytes), at sector " +
                                   std::to_string(sector)),
                      std::string::npos)
                << message;
            // The offset is in decimal with a trailing space, so 0xC4 (196) cannot match a longer
            // number such as 1960.
            EXPECT_NE(message.find("at offset " + std::to_string(p.at) + " "), std::string::npos)
                << message;
            EXPECT_NE(message.find("/disc/VIDEO_TS/" + std::string(p.ifo)), std::string::npos)
                << message;
        }
    }
}

// The pointers below the headers that the program follows.
TEST(IfoTablePointers, EachPointerBelowTheHeadersPastTheEndIsRefusedByName) {
    struct Case {
        const char* ifo;
        // Sets one pointer past the end; returns the pointer's offset.
        std::function<std::size_t(Bytes&)> patch;
        std::string named;
    };
    // The lambdas follow the chain: a header sector pointer leads to a table. The offset at
    // table+12 is relative to that table and gives its first unit or PGC. The offset at unit+12 is
    // relative to the unit and gives the unit's first PGC.
    const auto table = [](const Bytes& b, std::size_t at) { return GetU32(b, at) * kSector; };
    const auto firstUnit = [&](const Bytes& b, std::size_t at) {
        return table(b, at) + GetU32(b, table(b, at) + 12);
    };
    const auto firstMenuPgc = [&](const Bytes& b, std::size_t at) {
        return firstUnit(b, at) + GetU32(b, firstUnit(b, at) + 12);
    };
    const auto firstTitlePgc = [&](const Bytes& b) {
        return table(b, 0xCC) + GetU32(b, table(b, 0xCC) + 12);
    };
    const Case cases[] = {
        {"VIDEO_TS.IFO",
         [](Bytes& b) {
             // FP_PGC's pointer is a byte offset in the header, not a sector, so a large byte
             // value already lies past the end.
             PutU32(b, 0x84, 0x7FFFFF00);
             return std::size_t{0x84};
         },
         "FP_PGC lies beyond the end of the file"},
        {"VIDEO_TS.IFO",
         [&](Bytes& b) {
             PutU32(b, table(b, 0xC8) + 12, 0xFFFFFF00);
             return table(b, 0xC8) + 12;
         },
         "Language unit 1 of VMGM_PGCI_UT lies beyond the end of the file"},
        {"VTS_01_0.IFO",
         [&](Bytes& b) {
             // The same number used as a sector in the header test is here a byte offset from the
             // unit.
             PutU32(b, firstUnit(b, 0xD0) + 12, 0x00200001);
             return firstUnit(b, 0xD0) + 12;
         },
         "PGC 1 of language unit 1 of VTSM_PGCI_UT lies beyond"},
        {"VTS_01_0.IFO",
         [&](Bytes& b) {
             PutU32(b, table(b, 0xCC) + 12, 0xFFFFFF00);
             return table(b, 0xCC) + 12;
         },
         "PGC 1 of VTS_PGCIT lies beyond"},
        {"VTS_01_0.IFO",
         [&](Bytes& b) {
             const std::size_t pgc = firstTitlePgc(b);
             // PGC-internal pointers are 16-bit offsets from the PGC's start, so PutU16 is enough
             // to push them out.
             PutU16(b, pgc + 0xE8, 0xFFF0);
             return pgc + 0xE8;
         },
         "Cell playback table of PGC 1 of VTS_PGCIT lies beyond"},
        {"VIDEO_TS.IFO",
         [&](Bytes& b) {
             const std::size_t pgc = firstMenuPgc(b, 0xC8);
             PutU16(b, pgc + 0xE4, 0xFFF0);
             return pgc + 0xE4;
         },
         "Command table of PGC 1 of language unit 1 of VMGM_PGCI_UT lies beyond"},
        {"VTS_01_0.IFO",
         [&](Bytes& b) {
             // The first title's chapter-list offset sits at +8 of VTS_PTT_SRPT.
             PutU32(b, table(b, 0xC8) + 8, 0x7FFFFFF0);
             return table(b, 0xC8) + 8;
         },
         "Chapter list of title 1 of VTS_PTT_SRPT lies beyond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Bytes bytes = DiscIfo("ntsc", c.ifo);
        // The patch runs before the check and reports where it wrote, which the message must quote
        // in decimal.
        const std::size_t at = c.patch(bytes);
        const std::string message = PointerCheckMessage(bytes, c.ifo);
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_NE(message.find("at offset " + std::to_string(at) + " "), std::string::npos)
            << message;
    }
}

// The fuzz target's seeds made by hand, one pointer past the end each, do what they are for.
TEST(IfoTablePointers, TheHandMadeSeedsAreEachRefused) {
    int seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(testing::TestDiscsFolder() / "crafted")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("past_end_")) {
            continue;
        }
        SCOPED_TRACE(name);
        ++seeds;
        // The seed names end in two characters before a four-character extension;
        // "past_end_c8.IFO" gives "c8", expected as "(0xc8) of".
        const std::string at = name.substr(name.size() - 6, 2);
        const std::string message = PointerCheckMessage(testing::LoadBytes(entry.path()), name);
        // Every seed is 4096 bytes long, so the same size appears in each message.
        EXPECT_NE(message.find(" lies beyond the end of the file (4096 bytes)"), std::string::npos)
            << message;
        EXPECT_NE(message.find("(0x" + at + ") of "), std::string::npos) << message;
    }
    // An exact count catches seeds that were lost or added without updating this test.
    EXPECT_EQ(seeds, 16);
}

TEST(IfoTablePointers, AFileThatIsNoIfoIsRefusedAsSuch) {
    // 4096 bytes of 'x' lack the identifier, so the check fails before reading any pointer.
    const Bytes bytes(4096, 'x');
    EXPECT_NE(PointerCheckMessage(bytes, "VIDEO_TS.IFO").find("No DVD-Video IFO identifier"),
              std::string::npos);
    // Even a file too short for a header is refused with its path in the message.
    EXPECT_NE(PointerCheckMessage(Bytes(5, 0), "VIDEO_TS.IFO").find("/disc/VIDEO_TS/VIDEO_TS.IFO"),
              std::string::npos);
}

}  // namespace
}  // namespace velundra

// The menu test discs through the Muxman road, with the stand-in of the authoring program:
// the whole-disc project authors a disc libdvdread reads, the per-VOB-ID projects each their
// VOB ID's material; a retry after a failed whole-disc run keeps the buttons; a failed run
// stops the road; stripped menus take their buttons with them.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "core/bits.h"
#include "muxman/muxman_layout.h"
#include "muxman_test_support.h"
#include "oracle/dump/dvd_dump.h"
#include "oracle/key_values.h"
#include "platform/file_search.h"
#include "platform/process_runner.h"
#include "support/model_builder.h"
#include "support/vobu_chains_whole.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// A navigation pack's fields the runs and the splice care about.
struct NavPack {
    std::uint16_t vobId;
    std::uint8_t cellId;
    std::uint32_t pciSector;
    std::uint32_t dsiSector;
    bool highlight;
    bool commandsNop;
};

std::vector<NavPack> NavPacks(const fs::path& vob) {
    const std::string data = ReadFile(vob);
    std::vector<NavPack> packs;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(data[at]); };
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{byte(at)} << 24 | std::uint32_t{byte(at + 1)} << 16 |
               std::uint32_t{byte(at + 2)} << 8 | byte(at + 3);
    };
    for (std::size_t at = 0; at + 2048 <= data.size(); at += 2048) {
        if (be32(at + 0x26) != 0x000001BF) {
            continue;
        }
        bool nop = true;
        for (std::size_t b = 0; b < 36 * 18; b += 18) {
            for (std::size_t i = 0; i < 8; ++i) {
                nop = nop && byte(at + 0xC5 + b + i) == 0;
            }
        }
        packs.push_back({static_cast<std::uint16_t>(byte(at + 0x41F) << 8 | byte(at + 0x420)),
                         byte(at + 0x422), be32(at + 0x2D), be32(at + 0x40B), byte(at + 0x8E) != 0,
                         nop});
    }
    return packs;
}

struct DiscCase {
    const char* disc;
    std::int16_t conversion;
};

class MuxmanDiscTest : public MuxmanTest, public ::testing::WithParamInterface<DiscCase> {
protected:
    void SetUp() override {
        MuxmanTest::SetUp();
        VideoStandard.clear();
        fs::create_symlink(Standin("Muxman.exe"), install / "Muxman.exe");
        Options().Muxman = 1;
        Options().m = 3;
        Options().N = 12;
        Options().Conversion = GetParam().conversion;
        model.emplace(GetParam().disc, work);
        model->Everything().Highlights();
        // The sub-picture stage leaves each title set's menu VOBs joined in SUBTITLES.
        const TestDisc disc(GetParam().disc);
        for (std::int16_t v = 1; v <= model->TitleSetCount(); ++v) {
            fs::copy_file(disc.VideoTs() / MenuVob(v),
                          fs::path(DiscVTS().Item(v).OutputDir) / "SUBTITLES" / "VTS_01_0.VOB");
        }
    }

    static std::string MenuVob(std::int16_t v) {
        char name[16];
        std::snprintf(name, sizeof name, v == 1 ? "VIDEO_TS.VOB" : "VTS_%02d_0.VOB", v - 1);
        return name;
    }

    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(calls));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The VOB IDs of the disc as (DiscVTS position, VOB ID), in the order the road runs them.
    static std::vector<std::pair<std::int16_t, std::int16_t>> VobIds() {
        std::vector<std::pair<std::int16_t, std::int16_t>> ids;
        for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
            for (std::int16_t n = 1; n <= DiscVTS().Item(v).Vob_Id().Count(); ++n) {
                ids.emplace_back(v, n);
            }
        }
        return ids;
    }

    static fs::path Project(std::int16_t v, std::int16_t n) {
        return fs::path(DiscVTS().Item(v).OutputDir) / "MUXMAN" /
               ("Muxman" + CreateVOBName(n) + ".MXP");
    }
    static fs::path Output(std::int16_t v, std::int16_t n) {
        return fs::path(DiscVTS().Item(v).OutputDir) / "MUXMAN" / CreateVOBName(n);
    }

    static std::string Tool(const fs::path& path) { return platform::ToolPath(path.string()); }

    // The spliced menus with the source's IFO-less rest (its title VOBs), so that libdvdread
    // can open the folder.
    void AddTheSourcesTitleVobs() const {
        for (const auto& entry : fs::directory_iterator(TestDisc(GetParam().disc).VideoTs())) {
            if (!fs::exists(work / "VIDEO_TS" / entry.path().filename())) {
                fs::copy_file(entry.path(), work / "VIDEO_TS" / entry.path().filename());
            }
        }
    }

    // Menus and highlight plays of a project: each highlight that a chain's cell shows has
    // one menu of button commands.
    static std::pair<int, int> MenusAndHighlights(const std::string& project) {
        return {CountLines(project, L(7, "Item=Menu")),
                CountLines(project, L(3, "Item=Highlight Play"))};
    }

    std::optional<ModelBuilder> model;
    fs::path calls{dir / "calls.txt"};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv callsFile{"STANDIN_CALLS", calls.string()};
};

TEST_P(MuxmanDiscTest, TheWholeDiscProjectAuthorsADiscOfTheSourcesTitleSets) {
    Options().SingleMXP = 1;
    ASSERT_FALSE(muxman::GenerateMUXMANLayout());
    const fs::path project = work / "Muxman.MXP";
    EXPECT_EQ(ProjectFaults(project, "--whole"), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Muxman.exe|" + Tool(project) + "|-l|" +
                                                 Tool(work / "Muxman.log") + "|-run"}));
    const std::string text = ReadFile(project);
    const auto [menus, highlights] = MenusAndHighlights(text);
    EXPECT_GT(highlights, 0);
    EXPECT_EQ(menus, highlights);

    std::ostringstream dump;
    std::string error;
    ASSERT_TRUE(oracle::DumpDisc(work / "Batch_1" / "0", dump, error)) << error;
    std::ofstream(dir / "authored.txt") << dump.str();
    const KeyValues authored = KeyValues::Load(dir / "authored.txt");
    const KeyValues source = TestDisc(GetParam().disc).Oracle();
    EXPECT_EQ(authored.Get("title_sets"), source.Get("title_sets"));
    EXPECT_EQ(authored.Get("vmg.tt_srpt.titles"), source.Get("vmg.tt_srpt.titles"));
    EXPECT_EQ(ScriptBatches.size(), 1u);
    EXPECT_EQ(ScriptBatches[0].last, DiscVTS().Count());
    for (VTS_Properties& item : DiscVTS()) {
        EXPECT_GT(item.Size, Currency{});
    }
}

TEST_P(MuxmanDiscTest, EachVobIdIsAuthoredOnItsOwnAndTheOutputsGoToTheSplice) {
    Options().SingleMXP = 0;
    int splices = 0;
    ASSERT_FALSE(muxman::GenerateMUXMANLayout({[&] { ++splices; }}));
    EXPECT_EQ(splices, 1);
    const auto ids = VobIds();
    std::vector<std::string> expected;
    for (const auto& [v, n] : ids) {
        SCOPED_TRACE(::testing::Message() << "item " << v << " VOB ID " << n);
        const fs::path project = Project(v, n);
        EXPECT_EQ(ProjectFaults(project, "--per-vob"), "");
        expected.push_back("Muxman.exe|" + Tool(project) + "|-d|" + Tool(Output(v, n)) + "|-l|" +
                           Tool(Output(v, n) / "Muxman.log") + "|-run");
        const std::string text = ReadFile(project);
        const auto [menus, highlights] = MenusAndHighlights(text);
        EXPECT_EQ(menus, highlights);
        EXPECT_EQ(text.find("Destination Folder="), std::string::npos);
        EXPECT_EQ(CountLines(text, L(1, "Item=VMG")), 1);

        // The run's VOB holds the VOB ID's cells, in the form the real program leaves.
        EXPECT_GT(fs::file_size(Output(v, n) / "VIDEO_TS.IFO"), 0u);
        std::set<int> sourceCells;
        std::size_t sourceUnits = 0;
        for (const NavPack& pack :
             NavPacks(fs::path(DiscVTS().Item(v).OutputDir) / "SUBTITLES" / "VTS_01_0.VOB")) {
            if (pack.vobId == n) {
                sourceCells.insert(pack.cellId);
                ++sourceUnits;
            }
        }
        const std::vector<NavPack> packs = NavPacks(Output(v, n) / "VTS_01_1.VOB");
        EXPECT_EQ(packs.size(), sourceUnits);
        std::set<int> cells;
        for (const NavPack& pack : packs) {
            cells.insert(pack.cellId);
            EXPECT_EQ(pack.vobId, 1);
            EXPECT_EQ(pack.pciSector, 0u);
            EXPECT_EQ(pack.dsiSector, 0u);
            EXPECT_TRUE(pack.commandsNop);
        }
        EXPECT_EQ(cells, sourceCells);
    }
    EXPECT_EQ(Calls(), expected);
    EXPECT_FALSE(fs::exists(work / "Muxman.MXP"));
    EXPECT_FALSE(fs::exists(work / "Batch_1"));
}

TEST_P(MuxmanDiscTest, ARetryAfterAFailedWholeDiscRunStillWritesEveryMenu) {
    ScopedEnv fail{"STANDIN_MUXMAN_FAIL", "FULL"};
    Options().SingleMXP = 1;
    EXPECT_TRUE(muxman::GenerateMUXMANLayout());
    EXPECT_FALSE(fs::exists(work / "Batch_1" / "0" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    Options().SingleMXP = 0;
    ASSERT_FALSE(muxman::GenerateMUXMANLayout({[] {}}));
    int menus = 0;
    int highlights = 0;
    for (const auto& [v, n] : VobIds()) {
        const auto [m, h] = MenusAndHighlights(ReadFile(Project(v, n)));
        EXPECT_EQ(m, h) << "item " << v << " VOB ID " << n;
        menus += m;
        highlights += h;
    }
    EXPECT_GT(menus, 0);
    EXPECT_EQ(menus, highlights);
}

INSTANTIATE_TEST_SUITE_P(MenuDiscs, MuxmanDiscTest,
                         ::testing::Values(DiscCase{"menus_pal", 0}, DiscCase{"menus_ntsc", 0},
                                           DiscCase{"menus_ntsc", 1}),
                         [](const ::testing::TestParamInfo<DiscCase>& info) {
                             return std::string(info.param.disc) +
                                    (info.param.conversion == 1 ? "_converted" : "");
                         });

// The road on the PAL menu disc, whose seven VOB IDs are run in order.
class MuxmanRoadTest : public MuxmanDiscTest {};

TEST_P(MuxmanRoadTest, AFailedRunStopsTheRoadBeforeTheNextProject) {
    struct Row {
        const char* failure;
        bool ifo;
    } rows[] = {{"noifo", false}, {"emptyifo", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failure);
        fs::remove(calls);
        for (const auto& [v, n] : VobIds()) {
            fs::remove(Project(v, n));
        }
        MuxRunFailed = false;
        ScopedEnv fail{"STANDIN_MUXMAN_FAIL", "VMG_VOBID2"};
        ScopedEnv how{"STANDIN_MUXMAN_FAILURE", row.failure};
        Options().SingleMXP = 0;
        bool spliced = false;
        EXPECT_TRUE(muxman::GenerateMUXMANLayout({[&] { spliced = true; }}));
        EXPECT_TRUE(MuxRunFailed);
        EXPECT_FALSE(spliced);
        EXPECT_EQ(Calls().size(), 2u);
        EXPECT_TRUE(fs::exists(Project(1, 2)));
        EXPECT_FALSE(fs::exists(Project(2, 1)));
        EXPECT_EQ(fs::exists(Output(1, 2) / "VIDEO_TS.IFO"), row.ifo);
    }
}

TEST_P(MuxmanRoadTest, ScriptsOnDiskAreRunAgainWithoutBeingWritten) {
    Options().SingleMXP = 0;
    ASSERT_FALSE(muxman::GenerateMUXMANLayout({[] {}}));
    // A project changed on disk is run as it stands.
    std::string before = ReadFile(Project(1, 1));
    const std::string colour = "\t\tColor 0=0, 0, 255\r\n";
    ASSERT_NE(before.find(colour), std::string::npos);
    before.replace(before.find(colour), colour.size(), "\t\tColor 0=0, 0, 254\r\n");
    std::ofstream(Project(1, 1), std::ios::binary | std::ios::trunc) << before;
    fs::remove(Project(2, 1));
    velundra::Run().MuxScripts = true;
    fs::remove(calls);
    ASSERT_FALSE(muxman::GenerateMUXMANLayout({[] {}}));
    EXPECT_EQ(Calls().size(), VobIds().size());
    EXPECT_EQ(ReadFile(Project(1, 1)), before);
    EXPECT_TRUE(fs::exists(Project(2, 1)));  // written again: it was missing
    EXPECT_NE(MainLogText().find("Starting Muxman.exe, script creation disabled"),
              std::string::npos);
}

TEST_P(MuxmanRoadTest, TheStandInsOutputMovesItsSectorsOrFailsAsAskedFor) {
    Options().SingleMXP = 0;
    const auto firstRun = [&](const char* failure, const char* pad) {
        ScopedEnv fail{"STANDIN_MUXMAN_FAIL", failure[0] != 0 ? "VTS1_VOBID1" : ""};
        ScopedEnv how{"STANDIN_MUXMAN_FAILURE", failure};
        ScopedEnv padding{"STANDIN_MUXMAN_PAD", pad};
        return muxman::RunMuxman(Project(2, 1).string(), 1, 2);
    };
    ASSERT_FALSE(muxman::GenerateMUXMANLayout({[] {}}));
    // Title set 1's first VOB ID: a slide show of three cells.
    const fs::path vob = Output(2, 1) / "VTS_01_1.VOB";
    const std::uintmax_t size = fs::file_size(vob);
    const std::size_t units = NavPacks(vob).size();
    const std::set<int> cells = [&] {
        std::set<int> ids;
        for (const NavPack& pack : NavPacks(vob)) {
            ids.insert(pack.cellId);
        }
        return ids;
    }();

    EXPECT_FALSE(firstRun("", "2"));
    EXPECT_EQ(fs::file_size(vob), size + units * 2 * 2048);
    EXPECT_EQ(NavPacks(vob).size(), units);
    EXPECT_TRUE(firstRun("emptyvob", ""));  // an IFO beside an empty VOB is no output
    EXPECT_EQ(fs::file_size(vob), 0u);
    EXPECT_FALSE(firstRun("dropcell", ""));
    std::set<int> left;
    for (const NavPack& pack : NavPacks(vob)) {
        left.insert(pack.cellId);
    }
    EXPECT_EQ(left.size() + 1, cells.size());
}

INSTANTIATE_TEST_SUITE_P(PalMenus, MuxmanRoadTest, ::testing::Values(DiscCase{"menus_pal", 0}),
                         [](const ::testing::TestParamInfo<DiscCase>&) { return "menus_pal"; });

// The NTSC disc's title set 1, whose French root menu (VOB ID 3) has four buttons: the third
// links to the unit's second chain, which plays VOB ID 2. The user strips VOB ID 2.
class MuxmanStrippedMenuTest : public MuxmanDiscTest {
protected:
    // The lines of the segment of that name in the project.
    static std::string Segment(const std::string& project, const std::string& name) {
        const std::size_t at = project.find(L(2, "Name=" + name) + "\r\n");
        if (at == std::string::npos) {
            return {};
        }
        const std::size_t end = project.find(L(1, "Item=Segment") + "\r\n", at);
        return project.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // The lines of button `name` within a segment's text.
    static std::string Button(const std::string& segment, const std::string& name) {
        const std::size_t at = segment.find(L(5, "Name=" + name) + "\r\n");
        if (at == std::string::npos) {
            return {};
        }
        return segment.substr(at, segment.find(L(4, "}"), at) - at);
    }
};

TEST_P(MuxmanStrippedMenuTest, AButtonIntoAStrippedMenuIsGoneAndItsNeighboursLeadPastIt) {
    model->DummyVob(2, 2);
    DiscVTS().Item(2).Vob_Id().Item(2).IsMenu = true;  // as a VOB ID with buttons is marked
    Options().RemoveLink = 1;
    Options().RemoveButton = 1;
    Options().SingleMXP = 1;
    ASSERT_FALSE(muxman::GenerateMUXMANLayout());
    const fs::path project = work / "Muxman.MXP";
    EXPECT_EQ(ProjectFaults(project, "--whole"), "");
    const std::string text = ReadFile(project);
    EXPECT_EQ(Segment(text, "VTS1_VOBID2"), "");
    const std::string menu = Segment(text, "VTS1_VOBID3");
    ASSERT_NE(menu, "");
    EXPECT_EQ(Button(menu, "Button3"), "");
    EXPECT_NE(Button(menu, "Button1"), "");
    EXPECT_NE(Button(menu, "Button2").find(L(5, "Down Button=Button4")), std::string::npos);
    EXPECT_NE(Button(menu, "Button4").find(L(5, "Up Button=Button2")), std::string::npos);
    EXPECT_EQ(menu.find("Button3"), std::string::npos);
    EXPECT_TRUE(DiscVTS()
                    .Item(2)
                    .Vob_Id()
                    .Item(3)
                    .SUB_STREAM()
                    .Item(1)
                    .CELL_DETAILS()
                    .Item(1)
                    .bmp()
                    .Item(1)
                    .HIGHLIGHT_STREAM()
                    .Item(1)
                    .BUTTON_DETAILS()
                    .Item(3)
                    .Dummy);
    const auto [menus, highlights] = MenusAndHighlights(text);
    EXPECT_EQ(menus, highlights);

    // The per-VOB-ID projects, the stripped VOB ID's among them, pass as well.
    Options().SingleMXP = 0;
    ASSERT_FALSE(muxman::GenerateMUXMANLayout({[] {}}));
    for (const auto& [v, n] : VobIds()) {
        EXPECT_EQ(ProjectFaults(Project(v, n), "--per-vob"), "") << "item " << v << " VOB " << n;
    }
    EXPECT_NE(ReadFile(Project(2, 2)).find(L(4, "Name=VTS001EnglishDummyPGC")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(NtscDisc, MuxmanStrippedMenuTest, ::testing::Values(DiscCase{"ntsc", 0}),
                         [](const ::testing::TestParamInfo<DiscCase>&) { return "ntsc"; });


// The menu tables of an oracle dump that the splice and the IFO correction rebuild: cell
// addresses, VOBU addresses and the sectors and ids of every menu cell.
std::map<std::string, std::string> MenuTables(const std::string& dump) {
    static const std::regex kKey(
        R"(^(vmg|vts\[\d+\])\.menu\.(c_adt\.|vobu_admap|lu\[\d+\]\.pgc\[\d+\]\.cell\[\d+\]\.(first_sector|last_sector|last_vobu_start_sector|vob_id|cell_id)))");
    std::map<std::string, std::string> tables;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const auto sep = line.find(" =");
        if (sep != std::string::npos && std::regex_search(line.substr(0, sep), kKey)) {
            tables[line.substr(0, sep)] = line.substr(sep + 2);
        }
    }
    return tables;
}

// The whole per-VOB-ID road with its splice: every menu VOB comes back as the source had it,
// and the corrected IFOs address it as the source's did.
TEST_P(MuxmanDiscTest, ThePerVobRoadSplicesEachMenuVobBackAsTheSourceHadIt) {
    Options().SingleMXP = 0;
    fs::create_directories(work / "VIDEO_TS");
    ASSERT_FALSE(muxman::GenerateMUXMANLayout());
    const TestDisc disc(GetParam().disc);
    for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
        SCOPED_TRACE(MenuVob(v));
        EXPECT_TRUE(ReadFile(work / "VIDEO_TS" / MenuVob(v)) == ReadFile(disc.VideoTs() / MenuVob(v)))
            << "the spliced menu VOB differs from the source's";
        const std::string ifo = fs::path(DiscVTS().Item(v).OriginalIfo).filename().string();
        EXPECT_EQ(ReadFile(work / "VIDEO_TS" / ifo),
                  ReadFile(work / "VIDEO_TS" / (ifo.substr(0, ifo.size() - 3) + "BUP")));
    }
    AddTheSourcesTitleVobs();
    std::ostringstream dump;
    std::string error;
    ASSERT_TRUE(oracle::DumpDisc(work, dump, error)) << error;
    const std::map<std::string, std::string> rebuilt = MenuTables(dump.str());
    const std::map<std::string, std::string> source = MenuTables(ReadFile(disc.folder / "oracle.txt"));
    EXPECT_FALSE(source.empty());
    EXPECT_EQ(rebuilt, source);
}


// The packs of a pack kind the cut leaves out: audio (MPEG audio, and AC-3, DTS and LPCM in
// private stream 1).
bool AudioPack(const std::string& pack) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(pack.at(at)); };
    const std::size_t pes = 14 + (byte(13) & 7);
    const std::uint8_t stream = byte(pes + 3);
    if (stream >= 0xC0 && stream <= 0xDF) {
        return true;
    }
    if (stream != 0xBD) {
        return false;
    }
    const std::uint8_t sub = byte(pes + 9 + byte(pes + 8));
    return (sub >= 0x80 && sub <= 0x8F) || (sub >= 0xA0 && sub <= 0xAF);
}

// Each title set's sub-picture VOB cut as PgcDemux cuts a VOB ID for it (navigation, video and
// sub-picture packs, no audio): its navigation packs as the source wrote them, over fewer
// sectors. With padding on top, Muxman moves the sectors once more. Either way the menus it
// hands back, spliced into the disc, play each cell to its end: every VOBU ends where its packs
// do and leads to the next.
TEST_P(MuxmanDiscTest, SplicedMenusPlayEachCellToItsEndWhateverTheCutAndThePadding) {
    Options().SingleMXP = 0;
    fs::create_directories(work / "VIDEO_TS");
    std::size_t thinned = 0;
    for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
        const fs::path vob = fs::path(DiscVTS().Item(v).OutputDir) / "SUBTITLES" / "VTS_01_0.VOB";
        const std::string packs = ReadFile(vob);
        std::string kept;
        for (std::size_t at = 0; at + 2048 <= packs.size(); at += 2048) {
            if (!AudioPack(packs.substr(at, 2048))) {
                kept += packs.substr(at, 2048);
            }
        }
        thinned += packs.size() - kept.size();
        std::ofstream(vob, std::ios::binary | std::ios::trunc) << kept;
    }
    ASSERT_GT(thinned, 0u) << "the disc's menus carry no audio to leave out";
    for (const char* pad : {"", "2"}) {
        SCOPED_TRACE(std::string("padding ") + pad);
        ScopedEnv padding{"STANDIN_MUXMAN_PAD", pad};
        fs::remove_all(work / "VIDEO_TS");
        fs::create_directories(work / "VIDEO_TS");
        ASSERT_FALSE(muxman::GenerateMUXMANLayout());
        AddTheSourcesTitleVobs();
        ExpectVobuChainsWhole(work);
    }
}

// With padding packs the sectors move: every navigation pack still carries its own sector,
// the source's VOB id, and the source's button commands where it brings highlights.
TEST_P(MuxmanDiscTest, PaddedOutputsAreSplicedWithTheirNewSectorsAndTheSourcesNavigation) {
    Options().SingleMXP = 0;
    fs::create_directories(work / "VIDEO_TS");
    ScopedEnv padding{"STANDIN_MUXMAN_PAD", "2"};
    ASSERT_FALSE(muxman::GenerateMUXMANLayout());
    const TestDisc disc(GetParam().disc);
    for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
        SCOPED_TRACE(MenuVob(v));
        const fs::path spliced = work / "VIDEO_TS" / MenuVob(v);
        const std::vector<NavPack> got = NavPacks(spliced);
        const std::vector<NavPack> want = NavPacks(disc.VideoTs() / MenuVob(v));
        ASSERT_EQ(got.size(), want.size());
        EXPECT_GT(fs::file_size(spliced), fs::file_size(disc.VideoTs() / MenuVob(v)));
        const std::string data = ReadFile(spliced);
        const std::string source = ReadFile(disc.VideoTs() / MenuVob(v));
        std::size_t k = 0;
        std::size_t s = 0;
        for (std::size_t at = 0; at + 2048 <= data.size(); at += 2048) {
            if (data.compare(at + 0x26, 4, std::string("\x00\x00\x01\xBF", 4)) != 0) {
                continue;
            }
            const NavPack& pack = got[k];
            EXPECT_EQ(pack.pciSector, at / 2048);
            EXPECT_EQ(pack.dsiSector, at / 2048);
            EXPECT_EQ(pack.vobId, want[k].vobId);
            EXPECT_EQ(pack.cellId, want[k].cellId);
            // The source's pack of the same rank: its button table, commands included.
            while (source.compare(s + 0x26, 4, std::string("\x00\x00\x01\xBF", 4)) != 0) {
                s += 2048;
            }
            if (pack.highlight) {
                EXPECT_EQ(data.substr(at + 0xBB, 36 * 18), source.substr(s + 0xBB, 36 * 18))
                    << "pack " << k;
            }
            s += 2048;
            ++k;
        }
    }
}
}  // namespace
}  // namespace velundra::testing

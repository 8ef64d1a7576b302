// The test discs are made by tests/fixtures/make_discs.sh and read back by libdvdread
// (tests/oracle/dump). These tests prove the chain: each disc exists, libdvdread reads it,
// and what it reads is what dvdauthor was asked for. Reader tests compare against the same
// dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "oracle/key_values.h"
#include "support/disc_highlights.h"
#include "support/disc_subpictures.h"

namespace velundra {
namespace {

using testing::KeyValues;
using testing::TestDisc;

const std::vector<std::string> kDiscs = {"ntsc",         "pal",          "partial",
                                          "shuffled",     "authored",     "buttons",
                                          "cell_buttons", "cell_button_times",
                                          "highlight_changes", "wide_button_groups",
                                          "unit_starts_pal", "unit_starts_ntsc"};

// "vts[1].menu.lu[2].pgc[1].button[2].src" -> "vts[1]"
std::string IfoPrefix(const std::string& key) { return key.substr(0, key.find('.')); }

// The manifest keys that match `pattern`: per key, the whole key and then its sub-matches.
using Match = std::vector<std::string>;
std::vector<Match> Matching(const KeyValues& manifest, const std::regex& pattern) {
    std::vector<Match> found;
    for (const std::string& key : manifest.KeysStartingWith("")) {
        std::smatch m;
        if (std::regex_match(key, m, pattern)) found.emplace_back(m.begin(), m.end());
    }
    return found;
}

// The cell address table entry of a menu program chain's first cell: the navigation pack
// that opens it holds the menu's buttons.
std::string MenuCellEntry(const KeyValues& dump, const std::string& pgc) {
    const std::string table = IfoPrefix(pgc) + ".menu.c_adt";
    const std::string vob = dump.Get(pgc + ".cell[1].vob_id");
    const std::string cell = dump.Get(pgc + ".cell[1].cell_id");
    for (long k = 1; k <= dump.Number(table + ".cell_count"); ++k) {
        const std::string entry = table + ".cell[" + std::to_string(k) + "]";
        if (dump.Get(entry + ".vob_id") == vob && dump.Get(entry + ".cell_id") == cell) return entry;
    }
    throw std::out_of_range("no cell address entry for " + pgc);
}

TEST(TestDiscs, EachDiscHasItsIfoFilesManifestAndDump) {
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const TestDisc disc(name);
        const KeyValues manifest = disc.Manifest();
        const KeyValues dump = disc.Oracle();
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(manifest.Get("disc"), name);
        EXPECT_EQ(dump.Number("title_sets"), manifest.Number("title_sets"));
        EXPECT_TRUE(std::filesystem::is_regular_file(disc.VideoTs() / "VIDEO_TS.IFO"));
        for (long n = 1; n <= manifest.Number("title_sets"); ++n) {
            char file[32];
            std::snprintf(file, sizeof file, "VTS_%02ld_0.IFO", n);
            EXPECT_TRUE(std::filesystem::is_regular_file(disc.VideoTs() / file)) << file;
        }
    }
}

TEST(TestDiscs, TitleTablesHoldTheTitlesAndChaptersAsked) {
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const KeyValues manifest = TestDisc(name).Manifest();
        const KeyValues dump = TestDisc(name).Oracle();
        const long titles = manifest.Number("vmg.tt_srpt.titles");
        ASSERT_EQ(dump.Number("vmg.tt_srpt.titles"), titles);
        for (long t = 1; t <= titles; ++t) {
            const std::string title = "vmg.tt_srpt.title[" + std::to_string(t) + "]";
            for (const char* field : {".vts", ".vts_ttn", ".ptts"}) {
                EXPECT_EQ(dump.Get(title + field), manifest.Get(title + field)) << title << field;
            }
            // The title set's own part-of-title table agrees with the disc's title table.
            const std::string ptt = "vts[" + manifest.Get(title + ".vts") + "].ptt.title[" + manifest.Get(title + ".vts_ttn") + "]";
            EXPECT_EQ(dump.Get(ptt + ".parts"), manifest.Get(title + ".ptts")) << ptt;
        }
        for (const auto& m : Matching(manifest, std::regex(R"((vts\[\d+\])\.title\.pgcs_asked)"))) {
            EXPECT_EQ(dump.Get(m[1] + ".title.pgc_count"), manifest.Get(m[0])) << m[1];
        }
    }
}

TEST(TestDiscs, MenuLanguageUnitsHoldTheProgramChainsAsked) {
    // Menu type in the low bits of the category byte, entry flag in bit 7.
    const std::map<std::string, long> category = {{"title", 0x82}, {"root", 0x83}, {"audio", 0x85}, {"ptt", 0x87}};
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const KeyValues manifest = TestDisc(name).Manifest();
        const KeyValues dump = TestDisc(name).Oracle();
        std::map<std::string, long> units;  // per IFO
        for (const auto& m : Matching(manifest, std::regex(R"(((\w+(\[\d+\])?)\.menu\.lu\[\d+\])\.lang)"))) {
            const std::string lu = m[1];
            ++units[m[2]];
            EXPECT_EQ(dump.Get(lu + ".lang"), manifest.Get(lu + ".lang")) << lu;
            // dvdauthor adds a chapter menu of its own where none was asked for.
            EXPECT_GE(dump.Number(lu + ".pgc_count"), manifest.Number(lu + ".pgcs_asked")) << lu;
            for (long p = 1; p <= manifest.Number(lu + ".pgcs_asked"); ++p) {
                const std::string pgc = lu + ".pgc[" + std::to_string(p) + "]";
                const std::string entry = manifest.Get(pgc + ".entry", "");
                EXPECT_EQ(dump.Number(pgc + ".category"), entry.empty() ? 0 : category.at(entry)) << pgc;
            }
        }
        for (const auto& [ifo, count] : units) EXPECT_EQ(dump.Number(ifo + ".menu.lu_count"), count) << ifo;
    }
}

TEST(TestDiscs, MenuButtonsAreInTheNavigationPackOfTheMenuCell) {
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const KeyValues manifest = TestDisc(name).Manifest();
        const KeyValues dump = TestDisc(name).Oracle();
        for (const auto& m : Matching(manifest, std::regex(R"((.*\.menu\.lu\[\d+\]\.pgc\[\d+\])\.buttons)"))) {
            const std::string pgc = m[1];
            const long buttons = manifest.Number(m[0]);
            if (buttons == 0) continue;
            const std::string entry = MenuCellEntry(dump, pgc);
            ASSERT_EQ(dump.Get(entry + ".nav"), "pci") << entry;
            EXPECT_EQ(dump.Number(entry + ".nav.btn_ns"), buttons) << entry;
            // One button group per sub-picture stream of the menu: widescreen, letterbox, ...
            const std::string streams = manifest.Get(IfoPrefix(pgc) + ".menu.subpicture.streams");
            EXPECT_EQ(dump.Number(entry + ".nav.btngr_ns"), long(std::count(streams.begin(), streams.end(), ':'))) << entry;
        }
    }
}

// The picture size, aspect and standard asked for, against the stored bytes read in the bit
// layout the reader uses: dvdauthor puts the picture size in bits 4-3 of the second byte,
// which libdvdread's own picture_size field (bits 3-2) misreads.
TEST(TestDiscs, MenuVideoBytesHoldTheFormatAsked) {
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const KeyValues manifest = TestDisc(name).Manifest();
        const KeyValues dump = TestDisc(name).Oracle();
        const long standard = manifest.Get("standard") == "PAL" ? 1 : 0;
        for (const auto& m : Matching(manifest, std::regex(R"((\w+(\[\d+\])?)\.menu\.video\.width)"))) {
            const std::string ifo = m[1];
            const unsigned raw = std::stoul(std::regex_replace(dump.Get(ifo + ".menu.video.raw"), std::regex(" "), ""), nullptr, 16);
            const long width = manifest.Number(ifo + ".menu.video.width");
            const long height = manifest.Number(ifo + ".menu.video.height");
            const bool half_height = height == 240 || height == 288;
            const unsigned size = width == 720 ? 0 : width == 704 ? 1 : half_height ? 3 : 2;
            const unsigned aspect = manifest.Get(ifo + ".menu.video.aspect") == "16:9" ? 3 : 0;
            EXPECT_EQ((raw >> 14) & 3, 1u) << ifo << " MPEG-2";
            EXPECT_EQ((raw >> 12) & 3, unsigned(standard)) << ifo;
            EXPECT_EQ((raw >> 10) & 3, aspect) << ifo;
            EXPECT_EQ((raw >> 3) & 3, size) << ifo << " " << width << "x" << height;
            if (aspect == 3) {
                // Bit 9 forbids automatic pan-scan, bit 8 automatic letterbox.
                const std::string widescreen = manifest.Get(ifo + ".menu.video.widescreen");
                EXPECT_EQ((raw >> 9) & 1, widescreen == "nopanscan" ? 1u : 0u) << ifo;
                EXPECT_EQ((raw >> 8) & 1, widescreen == "noletterbox" ? 1u : 0u) << ifo;
            }
        }
    }
}

TEST(TestDiscs, MenuAudioIsTheOneAsked) {
    const std::map<std::string, long> coding = {{"ac3", 0}, {"mp2", 2}};
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const KeyValues manifest = TestDisc(name).Manifest();
        const KeyValues dump = TestDisc(name).Oracle();
        for (const auto& m : Matching(manifest, std::regex(R"((\w+(\[\d+\])?)\.menu\.audio\.format)"))) {
            const std::string ifo = m[1];
            const std::string format = manifest.Get(m[0]);
            if (format == "none") {
                EXPECT_EQ(dump.Number(ifo + ".menu.audio.count"), 0) << ifo;
                continue;
            }
            EXPECT_EQ(dump.Number(ifo + ".menu.audio.count"), 1) << ifo;
            EXPECT_EQ(dump.Number(ifo + ".menu.audio[1].audio_format"), coding.at(format)) << ifo;
            EXPECT_EQ(dump.Get(ifo + ".menu.audio[1].lang"), manifest.Get(ifo + ".menu.audio.lang")) << ifo;
        }
    }
}

TEST(TestDiscs, PalettesAndStillTimesAreTheOnesAsked) {
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const KeyValues manifest = TestDisc(name).Manifest();
        const KeyValues dump = TestDisc(name).Oracle();
        for (const auto& m : Matching(manifest, std::regex(R"((.*\.pgc\[\d+\])\.palette_asked)"))) {
            // The asked entries are Y Cr Cb; the table stores each after a zero byte.
            const std::string asked = std::regex_replace(" " + manifest.Get(m[0]), std::regex(" "), " 00");
            EXPECT_EQ(" " + dump.Get(m[1] + ".palette"), asked) << m[1];
        }
        auto still = [](const std::string& pause) { return pause == "inf" ? 255L : std::stol(pause); };
        for (const auto& m : Matching(manifest, std::regex(R"((.*\.pgc\[\d+\])\.pause)"))) {
            EXPECT_EQ(dump.Number(m[1] + ".still_time"), still(manifest.Get(m[0]))) << m[0];
        }
        // Every paused clip on these discs is one cell.
        for (const auto& m : Matching(manifest, std::regex(R"((.*\.pgc\[\d+\])\.vob\[1\]\.pause)"))) {
            EXPECT_EQ(dump.Number(m[1] + ".cell[1].still_time"), still(manifest.Get(m[0]))) << m[0];
        }
    }
}

// A clip made of a known number of frames plays for that many frames: its cell's playback
// time (hours, minutes, seconds, and a frame byte whose top bits give the rate) adds up.
TEST(TestDiscs, ClipsOfAKnownLengthPlayForTheirFrames) {
    int clips = 0;
    for (const std::string& name : kDiscs) {
        SCOPED_TRACE(name);
        const KeyValues manifest = TestDisc(name).Manifest();
        const KeyValues dump = TestDisc(name).Oracle();
        for (const auto& m : Matching(manifest, std::regex(R"((.*\.pgc\[\d+\])\.vob\[1\]\.frames)"))) {
            unsigned h = 0, mi = 0, se = 0, f = 0;
            ASSERT_EQ(std::sscanf(dump.Get(m[1] + ".cell[1].playback_time").c_str(), "%x %x %x %x", &h, &mi, &se, &f), 4);
            auto bcd = [](unsigned b) { return static_cast<long>((b >> 4) * 10 + (b & 15)); };
            const long rate = (f >> 6) == 3 ? 30 : 25;
            EXPECT_EQ(((bcd(h) * 60 + bcd(mi)) * 60 + bcd(se)) * rate + bcd(f & 0x3F), manifest.Number(m[0])) << m[0];
            ++clips;
        }
    }
    EXPECT_GT(clips, 0);
}

// The cell_buttons disc's menus are cut into cells of the lengths asked, and the one button
// set of each VOB id stands, with its commands, in the first navigation pack of every cell:
// the set that stops at the first cell's end too, as dvdauthor keeps a highlight on to its
// VOB id's end.
TEST(TestDiscs, ACellButtonSetStandsInEveryCellOfItsVobId) {
    const KeyValues manifest = TestDisc("cell_buttons").Manifest();
    const KeyValues dump = TestDisc("cell_buttons").Oracle();
    int cells = 0;
    for (const std::string ifo : {"vmg", "vts[1]"}) {
        const std::string table = ifo + ".menu.c_adt";
        std::map<std::string, std::string> firstCells;  // VOB id -> its cell 1's buttons
        for (long k = 1; k <= dump.Number(table + ".cell_count"); ++k) {
            const std::string entry = table + ".cell[" + std::to_string(k) + "]";
            const std::string vob = dump.Get(entry + ".vob_id");
            SCOPED_TRACE(entry);
            ASSERT_EQ(dump.Get(entry + ".nav"), "pci");
            EXPECT_EQ(dump.Number(entry + ".nav.btn_ns"), 2);
            std::string buttons;
            for (const char* b : {"1", "2"}) {
                buttons += dump.Get(entry + ".nav.group[1].btn[" + b + "].cmd") + "/";
            }
            if (dump.Get(entry + ".cell_id") == "1") {
                firstCells[vob] = buttons;
            } else {
                EXPECT_EQ(buttons, firstCells[vob]);
            }
            ++cells;
        }
        // Each chain plays its VOB id's cells for the frames asked.
        const auto bcd = [](unsigned b) { return static_cast<long>((b >> 4) * 10 + (b & 15)); };
        for (long p = 1; p <= dump.Number(ifo + ".menu.lu[1].pgc_count"); ++p) {
            const std::string pgc = ifo + ".menu.lu[1].pgc[" + std::to_string(p) + "]";
            for (long c = 1; c <= dump.Number(pgc + ".cells"); ++c) {
                const std::string cell = pgc + ".cell[" + std::to_string(c) + "]";
                const std::string asked = ifo + ".menu.vobid[" + dump.Get(cell + ".vob_id") +
                                          "].cell[" + dump.Get(cell + ".cell_id") + "].frames";
                unsigned h = 0, mi = 0, se = 0, f = 0;
                ASSERT_EQ(std::sscanf(dump.Get(cell + ".playback_time").c_str(), "%x %x %x %x",
                                      &h, &mi, &se, &f),
                          4);
                EXPECT_EQ(((bcd(h) * 60 + bcd(mi)) * 60 + bcd(se)) * 25 + bcd(f & 0x3F),
                          manifest.Number(asked))
                    << cell;
            }
        }
    }
    EXPECT_EQ(cells, 7);
}

// The cell_button_times disc's button sets start when they were asked to, each VOB id's in
// the cell of its time. A set starting 0.50 s into a first cell of 0.96 s has its packets after
// that cell's last sector, in cell 2 (where a ripper that goes by sectors puts it), and cell
// 2's own set starts a second into that cell, after the first set's packets.
TEST(TestDiscs, LateButtonSetsStartInTheirCellsWhereverTheirPacketsLie) {
    const TestDisc disc("cell_button_times");
    const KeyValues manifest = disc.Manifest();
    struct Case {
        const char* ifo;
        std::int16_t domain;  // DiscVTS position: 1 the video manager's menus
        int vob;
        std::vector<int> packetCells;  // the cell of each set's first packet
        std::vector<int> timeCells;    // the cell of each set's time
    };
    const Case cases[] = {
        {"vmg", 1, 1, {2}, {1}},
        {"vmg", 1, 2, {1, 2}, {1, 2}},
        {"vts[1]", 2, 2, {2}, {1}},  // the second language's chapter menu
    };
    for (const Case& c : cases) {
        const std::string vob = std::string(c.ifo) + ".menu.vobid[" + std::to_string(c.vob) + "]";
        SCOPED_TRACE(vob);
        std::vector<int> starts;  // hundredths of a second into the VOB id
        for (std::istringstream in(manifest.Get(vob + ".set_starts")); !in.eof();) {
            double seconds = 0;
            in >> seconds;
            starts.push_back(static_cast<int>(std::lround(seconds * 100)));
        }
        std::vector<int> packetCells, timeCells, shown;
        for (const testing::DiscSubpictureUnit& u :
             testing::ReadMenuSubpictureUnits(disc.folder, c.domain)) {
            if (u.vobId != c.vob) {
                continue;
            }
            const std::int64_t at = u.intoVob + u.startDelay;
            shown.push_back(static_cast<int>(std::lround(at / 900.0)));
            packetCells.push_back(u.cellId);
            // Cell k starts where the frames (at 25 a second) of the cells before it end.
            int cell = 1;
            std::int64_t end = 0;
            for (int k = 1; k <= manifest.Number(vob + ".cells"); ++k) {
                if (at >= end) {
                    cell = k;
                }
                end += manifest.Number(vob + ".cell[" + std::to_string(k) + "].frames") * 3600;
            }
            timeCells.push_back(cell);
        }
        EXPECT_EQ(shown, starts);
        EXPECT_EQ(packetCells, c.packetCells);
        EXPECT_EQ(timeCells, c.timeCells);
    }
}

// The navigation packs of a VOB id of the menus of DiscVTS position v, in file order.
std::vector<testing::DiscMenuPack> VobPacks(const TestDisc& disc, std::int16_t v, int vob) {
    std::vector<testing::DiscMenuPack> packs;
    for (testing::DiscMenuPack& pack : testing::ReadMenuPacks(disc.folder, v)) {
        if (pack.vobId == vob) {
            packs.push_back(std::move(pack));
        }
    }
    return packs;
}

// "30 06 00 01 01 83 00 00" as bytes.
std::array<std::uint8_t, 8> CommandBytes(const std::string& text) {
    std::array<std::uint8_t, 8> bytes{};
    std::istringstream in(text);
    for (std::uint8_t& b : bytes) {
        unsigned value = 0;
        in >> std::hex >> value;
        b = static_cast<std::uint8_t>(value);
    }
    return bytes;
}

// The highlight_changes disc (tests/fixtures/highlight_discs.sh): dvdauthor writes one
// highlight into every navigation pack of a VOB id, and tests/fixtures/patch_highlights.py
// changes the stretch the manifest names: there the packs have no highlight, or carry the
// commands the manifest gives; every other pack keeps the VOB id's first pack's highlight.
TEST(TestDiscs, PatchedHighlightsStandWhereTheManifestSaysAndNowhereElse) {
    const TestDisc disc("highlight_changes");
    const KeyValues manifest = disc.Manifest();
    struct Case {
        const char* ifo;
        std::int16_t domain;  // DiscVTS position: 1 the video manager's menus
        int vob;
        const char* patch;       // "no_highlight" or "commands"
        std::vector<int> cells;  // the cell of each pack changed
    };
    const Case cases[] = {
        {"vmg", 1, 1, "no_highlight", {2, 2}},
        {"vmg", 1, 2, "commands", {2, 2, 2}},
        {"vts[1]", 2, 1, "commands", {1, 1, 1, 1, 1}},
        {"vts[1]", 2, 2, "no_highlight", {3, 3}},
    };
    for (const Case& c : cases) {
        const std::string vob = std::string(c.ifo) + ".menu.vobid[" + std::to_string(c.vob) + "]";
        SCOPED_TRACE(vob);
        const std::string patch = vob + ".patch." + c.patch;
        std::istringstream range(manifest.Get(patch));
        double from = 0;
        std::string to;
        range >> from >> to;
        const std::int64_t first = std::llround(from * 90000);
        const std::int64_t last = to == "end" ? std::numeric_limits<std::int64_t>::max()
                                              : std::llround(std::stod(to) * 90000);
        const std::vector<testing::DiscMenuPack> packs = VobPacks(disc, c.domain, c.vob);
        ASSERT_FALSE(packs.empty());
        ASSERT_TRUE(packs[0].highlight) << "the VOB id's first pack has no highlight";
        const testing::DiscHighlight& dvdauthors = *packs[0].highlight;
        std::vector<int> changedCells;
        for (const testing::DiscMenuPack& pack : packs) {
            const std::int64_t into = std::int64_t{pack.vobuStart} - packs[0].vobuStart;
            SCOPED_TRACE("the pack of the VOBU at " + std::to_string(into) + " (90 kHz)");
            const bool changed = into >= first && into < last;
            if (changed) {
                changedCells.push_back(pack.cellId);
            }
            if (changed && std::string(c.patch) == "no_highlight") {
                EXPECT_EQ(pack.status, 0);
                EXPECT_FALSE(pack.highlight);
                continue;
            }
            EXPECT_EQ(pack.status, 1);
            ASSERT_TRUE(pack.highlight);
            testing::DiscHighlight expected = dvdauthors;
            expected.cellId = pack.cellId;
            expected.vobuStart = pack.vobuStart;
            expected.vobuEnd = pack.vobuEnd;
            for (std::size_t b = 0; changed && b < expected.buttons.size(); ++b) {
                const std::string key = patch.substr(0, patch.rfind('.')) + ".button[" +
                                        std::to_string(b + 1) + "].cmd";
                ASSERT_TRUE(manifest.Has(key)) << key;
                const std::array<std::uint8_t, 8> command = CommandBytes(manifest.Get(key));
                EXPECT_NE(command, expected.buttons[b].command) << key << " changes nothing";
                expected.buttons[b].command = command;
            }
            EXPECT_EQ(*pack.highlight, expected);
        }
        EXPECT_EQ(changedCells, c.cells);
    }

    // The sets of each VOB id show from and to when the manifest says.
    for (const auto& [ifo, domain] : {std::pair<std::string, std::int16_t>{"vmg", 1},
                                      std::pair<std::string, std::int16_t>{"vts[1]", 2}}) {
        for (int v = 1; v <= 2; ++v) {
            const std::string vob = ifo + ".menu.vobid[" + std::to_string(v) + "]";
            SCOPED_TRACE(vob);
            const auto text = [](double start, std::optional<double> stop) {
                char line[48];
                if (stop) {
                    std::snprintf(line, sizeof line, "from %.2f s to %.2f s", start, *stop);
                } else {
                    std::snprintf(line, sizeof line, "from %.2f s to the end", start);
                }
                return std::string(line);
            };
            std::vector<double> starts;
            std::vector<std::optional<double>> stops;
            std::istringstream startList(manifest.Get(vob + ".set_starts"));
            std::istringstream stopList(manifest.Get(vob + ".set_stops"));
            for (std::string start, stop; startList >> start && stopList >> stop;) {
                starts.push_back(std::stod(start));
                stops.push_back(stop == "-" ? std::nullopt : std::optional(std::stod(stop)));
            }
            // spumux ends a set without a stop where the next set starts.
            std::vector<std::string> asked, shown;
            for (std::size_t k = 0; k < starts.size(); ++k) {
                asked.push_back(text(starts[k], stops[k] || k + 1 == starts.size()
                                                    ? stops[k]
                                                    : std::optional(starts[k + 1])));
            }
            for (const testing::DiscSubpictureUnit& u :
                 testing::ReadMenuSubpictureUnits(disc.folder, domain)) {
                if (u.vobId == v) {
                    const auto seconds = [&](std::uint32_t delay) {
                        return static_cast<double>(u.intoVob + delay) / 90000;
                    };
                    const std::optional<double> stop =
                        u.stopDelay ? std::optional(seconds(*u.stopDelay)) : std::nullopt;
                    shown.push_back(text(seconds(u.startDelay), stop));
                }
            }
            EXPECT_EQ(shown, asked);
        }
    }
}

// The wide_button_groups disc: a 16:9 menu whose sub-picture streams for the widescreen,
// letterbox and pan-scan displays carry a set of four buttons each, cut into three cells.
// Every pack of every cell has three button groups, one per display, of four buttons each,
// each group with its stream's areas.
TEST(TestDiscs, AWideMenuHasAButtonGroupPerDisplayInEveryPackOfEveryCell) {
    const TestDisc disc("wide_button_groups");
    std::set<int> cells;
    const std::vector<testing::DiscMenuPack> packs = VobPacks(disc, 1, 1);
    ASSERT_FALSE(packs.empty());
    for (const testing::DiscMenuPack& pack : packs) {
        SCOPED_TRACE("cell " + std::to_string(pack.cellId) + " VOBU at " +
                     std::to_string(pack.vobuStart));
        cells.insert(pack.cellId);
        EXPECT_EQ(pack.status, 1);
        ASSERT_TRUE(pack.highlight);
        const testing::DiscHighlight& h = *pack.highlight;
        EXPECT_EQ(h.groups, 3);
        // Bit 0 wide, 1 letterbox, 2 pan-scan.
        EXPECT_EQ(h.displayTypes, (std::array<int, 3>{1, 2, 4}));
        ASSERT_EQ(h.buttonCount, 4);
        ASSERT_EQ(h.buttons.size(), 4u);
        for (const testing::DiscButton& b : h.buttons) {
            ASSERT_EQ(b.areas.size(), 3u);
            EXPECT_NE(b.areas[0], b.areas[1]);
            EXPECT_NE(b.areas[0], b.areas[2]);
            EXPECT_NE(b.areas[1], b.areas[2]);
        }
        testing::DiscHighlight first = *packs[0].highlight;
        first.cellId = h.cellId;
        first.vobuStart = h.vobuStart;
        first.vobuEnd = h.vobuEnd;
        EXPECT_EQ(h, first) << "not the highlight of the VOB id's first pack";
    }
    EXPECT_EQ(cells, (std::set<int>{1, 2, 3}));
    std::vector<int> streams;
    for (const testing::DiscSubpictureUnit& u : testing::ReadMenuSubpictureUnits(disc.folder, 1)) {
        streams.push_back(u.stream);
    }
    std::sort(streams.begin(), streams.end());
    EXPECT_EQ(streams, (std::vector<int>{0, 1, 2}));
}

// Statements given to dvdauthor and the commands it wrote for them, as libdvdread reads them.
struct KnownCommand {
    const char* disc;
    const char* source_key;  // manifest key of the statement
    const char* source;
    std::vector<std::string> commands;  // consecutive commands of the program chain's list
};

// The commands of the list that a manifest statement key belongs to.
std::vector<std::string> CommandList(const KeyValues& dump, const std::string& source_key) {
    std::smatch m;
    if (std::regex_match(source_key, m, std::regex(R"((.*\.pgc\[\d+\])\.(pre|post)\.src\[\d+\])"))) {
        return dump.List(m[1].str() + "." + m[2].str());
    }
    if (std::regex_match(source_key, m, std::regex(R"((.*\.pgc\[\d+\])\.(cell\[\d+\])\.cmd\.src)"))) {
        const std::string pgc = m[1];
        return {dump.Get(pgc + ".cell_cmd[" + dump.Get(pgc + "." + m[2].str() + ".cell_cmd_nr") + "]")};
    }
    if (std::regex_match(source_key, m, std::regex(R"((.*\.pgc\[\d+\])\.button\[(\d+)\]\.src)"))) {
        return {dump.Get(MenuCellEntry(dump, m[1].str()) + ".nav.group[1].btn[" + m[2].str() + "].cmd")};
    }
    throw std::invalid_argument("not a statement key: " + source_key);
}

// "ntsc", "vmg.menu.lu[1].pgc[2].cell[1].cmd.src" -> "ntsc_vmg_menu_lu1_pgc2_cell1_cmd_src". Test
// names (and the printed statement, which ctest adds to them) stay free of ';' and brackets,
// which the list of discovered tests cannot hold.
std::string CaseName(const KnownCommand& c) {
    std::string name = std::string(c.disc) + "_";
    for (const char* p = c.source_key; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        else if (*p == '.') name += '_';
    }
    return name;
}

void PrintTo(const KnownCommand& c, std::ostream* os) {
    for (const char* p = c.source; *p; ++p) {
        if (*p != ';') *os << *p;
    }
}

class KnownCommands : public ::testing::TestWithParam<KnownCommand> {};

TEST_P(KnownCommands, AreStoredAsTheirDvdCommandBytes) {
    const KnownCommand& c = GetParam();
    const TestDisc disc(c.disc);
    ASSERT_EQ(disc.Manifest().Get(c.source_key), c.source);
    const std::vector<std::string> list = CommandList(disc.Oracle(), c.source_key);
    const bool found = std::search(list.begin(), list.end(), c.commands.begin(), c.commands.end()) != list.end();
    EXPECT_TRUE(found) << ::testing::PrintToString(list);
}

const KnownCommand kKnownCommands[] = {
    // Register sets, immediate and from a register, and a set under a system-register compare.
    {"ntsc", "vmg.menu.lu[1].pgc[1].pre.src[1]", "g0 = 5;", {"71 00 00 00 00 05 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[1].pre.src[2]", "g1 += g0;", {"63 00 00 01 00 00 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[1].pre.src[3]", "if (s8 == 1024) g2 = 7;", {"71 A0 88 02 00 07 04 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[2].pre.src[2]", "g3 = random(6);", {"78 00 00 03 00 06 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[1]", "g4 = g3 * 2;", {"61 00 00 04 00 03 00 00", "75 00 00 04 00 02 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[2]", "g5 = g4 - g3;", {"61 00 00 05 00 04 00 00", "64 00 00 05 00 03 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[3]", "g6 = g1 / 3;", {"61 00 00 06 00 01 00 00", "76 00 00 06 00 03 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[4]", "g7 = g1 % 4;", {"61 00 00 07 00 01 00 00", "77 00 00 07 00 04 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[5]", "g8 = g1 | 1;", {"61 00 00 08 00 01 00 00", "7A 00 00 08 00 01 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[6]", "g9 = g1 & 6;", {"61 00 00 09 00 01 00 00", "79 00 00 09 00 06 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[7]", "g10 = g1 ^ 5;", {"61 00 00 0A 00 01 00 00", "7B 00 00 0A 00 05 00 00"}},
    // dvdauthor folds the "jump pgc 1;" that follows into this set.
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[9]", "g11 = s7;", {"61 04 00 0B 00 87 00 01"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[1].pre.src[1]", "button = 2048;", {"56 00 00 00 08 00 00 00"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[1].pre.src[2]", "audio = 1;", {"51 00 00 81 00 00 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].post.src[8]", "subtitle = 65;", {"51 00 00 00 C1 00 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[2].cell[1].cmd.src", "g4 = 1;", {"71 00 00 04 00 01 00 00"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[2].cell[1].cmd.src", "g7 = 2;", {"71 00 00 07 00 02 00 00"}},
    {"ntsc", "vts[1].title.pgc[1].pre.src[1]", "g9 = 1;", {"71 00 00 09 00 01 00 00"}},
    {"ntsc", "vts[1].title.pgc[2].cell[1].cmd.src", "g5 = 1;", {"71 00 00 05 00 01 00 00"}},
    {"pal", "vts[1].menu.lu[1].pgc[1].pre.src[1]", "g12 = 3;", {"71 00 00 0C 00 03 00 00"}},
    // Conditions become a go-to over the command, or a compare inside a link.
    {"ntsc", "vmg.menu.lu[1].pgc[2].pre.src[1]", "if (g0 == 3) jump title 1;", {"00 B1 00 00 00 03 00 03", "30 02 00 00 00 01 00 00"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[2].pre.src[1]", "if (g1 gt 9) g1 = 0; else g2 = 1;",
     {"00 E1 00 01 00 09 00 04", "71 00 00 01 00 00 00 00", "00 01 00 00 00 00 00 05", "71 00 00 02 00 01 00 00"}},
    {"pal", "vts[1].menu.lu[2].pgc[2].pre.src[1]", "if (g12 ne 3) jump menu entry root;", {"20 B4 00 0C 00 03 00 01"}},
    // Links within the domain.
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[1]", "if (g1 == 1) jump pgc top;", {"20 A1 00 01 00 01 00 09"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[2]", "if (g1 == 2) jump next pgc;", {"20 A1 00 01 00 02 00 0A"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[3]", "if (g1 == 3) jump prev pgc;", {"20 A1 00 01 00 03 00 0B"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[4]", "if (g1 == 4) jump up pgc;", {"20 A1 00 01 00 04 00 0C"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[5]", "if (g1 == 5) jump cell top;", {"20 A1 00 01 00 05 00 01"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[6]", "if (g1 == 6) jump program 1;", {"20 A6 00 01 00 06 00 01"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[7]", "if (g1 == 7) jump next cell;", {"20 A1 00 01 00 07 00 02"}},
    {"ntsc", "vmg.menu.lu[1].pgc[3].pre.src[8]", "if (g1 == 8) jump prev program;", {"20 A1 00 01 00 08 00 07"}},
    {"ntsc", "vmg.menu.lu[1].pgc[1].post.src[1]", "jump cell 1;", {"20 07 00 00 00 00 00 01"}},
    {"ntsc", "vmg.menu.lu[1].pgc[2].cell[2].cmd.src", "jump pgc tail;", {"20 01 00 00 00 00 00 0D"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[2].post.src[1]", "jump menu 1;", {"20 04 00 00 00 00 00 01"}},
    {"ntsc", "vts[1].menu.lu[2].pgc[1].button[3].src", "jump menu entry ptt;", {"20 04 00 00 00 00 00 02"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[1].button[2].src", "resume;", {"20 01 00 00 00 00 00 10"}},
    {"pal", "vts[1].menu.lu[2].pgc[2].post.src[1]", "resume;", {"20 01 00 00 00 00 00 10"}},
    // Jumps between domains, from buttons and from program chains.
    {"ntsc", "vmg.menu.lu[1].pgc[1].button[1].src", "jump title 2;", {"30 02 00 00 00 02 00 00"}},
    {"pal", "vmg.menu.lu[1].pgc[1].button[1].src", "jump title 1;", {"30 02 00 00 00 01 00 00"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[3].pre.src[1]", "jump title 2;", {"30 03 00 00 00 02 00 00"}},
    {"ntsc", "vts[1].menu.lu[1].pgc[1].button[1].src", "jump title 1 chapter 2;", {"30 05 00 02 00 01 00 00"}},
    {"ntsc", "vts[2].menu.lu[1].pgc[1].button[1].src", "jump title 1 chapter 3;", {"30 05 00 03 00 01 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[1].button[2].src", "jump titleset 1 menu entry root;", {"30 06 00 01 01 83 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[2].post.src[1]", "jump titleset 2 menu entry root;", {"30 06 00 01 02 83 00 00"}},
    {"ntsc", "vmg.menu.lu[1].pgc[1].button[3].src", "jump vmgm menu 2;", {"30 06 00 02 00 C0 00 00"}},
    {"ntsc", "vmg.menu.lu[2].pgc[1].post.src[1]", "jump vmgm menu 1;", {"30 06 00 01 00 C0 00 00"}},
    {"ntsc", "vts[1].menu.lu[2].pgc[1].button[2].src", "jump vmgm menu entry title;", {"30 06 00 00 00 42 00 00"}},
    {"ntsc", "vts[1].menu.lu[2].pgc[1].button[4].src", "exit;", {"30 01 00 00 00 00 00 00"}},
    // Calls from titles to menus, with the cell to resume at.
    {"ntsc", "vts[1].title.pgc[1].post.src[1]", "call vmgm menu 1;", {"30 08 00 01 01 C0 00 00"}},
    {"ntsc", "vts[1].title.pgc[2].post.src[1]", "call menu entry root;", {"30 08 00 00 01 83 00 00"}},
    {"ntsc", "vts[2].title.pgc[1].post.src[1]", "call vmgm menu entry title;", {"30 08 00 00 01 42 00 00"}},
};

INSTANTIATE_TEST_SUITE_P(TestDiscs, KnownCommands, ::testing::ValuesIn(kKnownCommands),
                         [](const ::testing::TestParamInfo<KnownCommand>& info) { return CaseName(info.param); });

// The unit_starts discs (tests/fixtures/unit_start_discs.sh): each menu's held cell 2 shows
// a set carried in from cell 1 and then a set of its own, each starting when the manifest
// says, the own set the frames into cell 2 asked, exactly where a VOBU ends or inside one.
// From the VOBU where the own set starts on, every pack carries the commands and places the
// manifest gives; every other pack the highlight dvdauthor wrote into the VOB id's first
// pack. The NTSC title set's second VOB id has a time line of its own, 20 s on.
TEST(TestDiscs, HeldCellsOwnUnitsStartWhereAskedAndTheirPacksCarryTheirButtons) {
    struct Case {
        const char* disc;
        const char* ifo;
        std::int16_t domain;  // DiscVTS position: 1 the video manager's menus
        int vob;
        std::int64_t frame;  // 90 kHz ticks of a frame
        int intoCell;        // frames from cell 2's start to the own set's
        bool onVobuEnd;      // the own set starts exactly where a VOBU ends
    };
    const Case cases[] = {
        {"unit_starts_pal", "vmg", 1, 1, 3600, 12, true},
        {"unit_starts_pal", "vmg", 1, 2, 3600, 24, true},
        {"unit_starts_ntsc", "vts[1]", 2, 1, 3003, 15, false},
        {"unit_starts_ntsc", "vts[1]", 2, 2, 3003, 30, false},
    };
    for (const Case& c : cases) {
        const TestDisc disc(c.disc);
        const KeyValues manifest = disc.Manifest();
        const std::string vob = std::string(c.ifo) + ".menu.vobid[" + std::to_string(c.vob) + "]";
        SCOPED_TRACE(std::string(c.disc) + " " + vob);
        const std::vector<testing::DiscMenuPack> packs = VobPacks(disc, c.domain, c.vob);
        ASSERT_FALSE(packs.empty());
        ASSERT_TRUE(packs[0].highlight) << "the VOB id's first pack has no highlight";
        const std::uint32_t origin = packs[0].vobuStart;

        // The sets start when asked, in every stream: the own set the frames asked into cell 2.
        std::vector<std::int64_t> asked;
        for (std::istringstream in(manifest.Get(vob + ".set_starts")); !in.eof();) {
            double seconds = 0;
            in >> seconds;
            asked.push_back(std::llround(seconds * 90000));
        }
        ASSERT_EQ(asked.size(), 2u);
        const std::int64_t own = asked[1];
        EXPECT_EQ(own, (manifest.Number(vob + ".cell[1].frames") + c.intoCell) * c.frame);
        std::map<int, std::vector<std::int64_t>> shown;  // by stream
        for (const testing::DiscSubpictureUnit& u :
             testing::ReadMenuSubpictureUnits(disc.folder, c.domain)) {
            if (u.vobId == c.vob) {
                shown[u.stream].push_back(u.intoVob + u.startDelay);
            }
        }
        EXPECT_EQ(shown.size(), static_cast<std::size_t>(manifest.Number(vob + ".subpictures")));
        for (const auto& [stream, starts] : shown) {
            EXPECT_EQ(starts, asked) << "stream " << stream;
        }
        bool onEnd = false;
        for (const testing::DiscMenuPack& pack : packs) {
            onEnd = onEnd || pack.vobuEnd - origin == own;
        }
        EXPECT_EQ(onEnd, c.onVobuEnd);

        // The patched packs: from the VOBU holding the own set's start to the VOB id's end.
        std::istringstream range(manifest.Get(vob + ".patch.commands"));
        double from = 0;
        std::string to;
        range >> from >> to;
        EXPECT_EQ(to, "end");
        const std::string patch = vob + ".patch";
        const bool areas = manifest.Has(patch + ".areas");
        if (areas) {
            EXPECT_EQ(manifest.Get(patch + ".areas"), manifest.Get(patch + ".commands"));
        }
        bool first = true;
        for (const testing::DiscMenuPack& pack : packs) {
            const std::int64_t into = std::int64_t{pack.vobuStart} - origin;
            SCOPED_TRACE("the pack of the VOBU at " + std::to_string(into) + " (90 kHz)");
            const bool changed = into >= std::llround(from * 90000);
            if (changed && first) {
                first = false;
                EXPECT_LE(into, own);
                EXPECT_GT(std::int64_t{pack.vobuEnd} - origin, own);
                EXPECT_EQ(pack.cellId, 2);
            }
            EXPECT_EQ(pack.status, 1);
            ASSERT_TRUE(pack.highlight);
            testing::DiscHighlight expected = *packs[0].highlight;
            expected.cellId = pack.cellId;
            expected.vobuStart = pack.vobuStart;
            expected.vobuEnd = pack.vobuEnd;
            for (std::size_t b = 0; changed && b < expected.buttons.size(); ++b) {
                const std::string button = patch + ".button[" + std::to_string(b + 1) + "]";
                if (manifest.Has(button + ".cmd")) {
                    const std::array<std::uint8_t, 8> command =
                        CommandBytes(manifest.Get(button + ".cmd"));
                    EXPECT_NE(command, expected.buttons[b].command) << button << " changes nothing";
                    expected.buttons[b].command = command;
                }
                if (areas) {
                    std::vector<testing::DiscButton::Area> rectangles;
                    std::istringstream in(manifest.Get(button + ".areas"));
                    for (std::string r; in >> r;) {
                        testing::DiscButton::Area a;
                        ASSERT_EQ(std::sscanf(r.c_str(), "%d:%d:%d:%d", &a.x1, &a.y1, &a.x2, &a.y2),
                                  4)
                            << button;
                        rectangles.push_back(a);
                    }
                    EXPECT_NE(rectangles, expected.buttons[b].areas) << button << " moves nothing";
                    expected.buttons[b].areas = rectangles;
                }
            }
            EXPECT_EQ(*pack.highlight, expected);
        }
        EXPECT_FALSE(first) << "no pack patched";
    }

    // Each VOB id's time line begins at its own first VOBU, the later clip's that much on.
    const std::vector<testing::DiscMenuPack> one = VobPacks(TestDisc("unit_starts_ntsc"), 2, 1);
    const std::vector<testing::DiscMenuPack> two = VobPacks(TestDisc("unit_starts_ntsc"), 2, 2);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    const KeyValues manifest = TestDisc("unit_starts_ntsc").Manifest();
    EXPECT_EQ(std::int64_t{two[0].vobuStart} - one[0].vobuStart,
              manifest.Number("vts[1].menu.vobid[2].ts_offset") * 90000);
    EXPECT_GT(manifest.Number("vts[1].menu.vobid[2].ts_offset"), 10);
}

}  // namespace
}  // namespace velundra

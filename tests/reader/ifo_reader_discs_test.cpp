// The reader against libdvdread: every field the IFO reader fills, on every test disc, is
// set against what libdvdread read from the same IFO (tests/oracle). The second byte of the
// menu video attributes is the exception: libdvdread places its fields differently from
// dvdauthor, so the picture size is set against what dvdauthor was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include "ifo_test_support.h"
#include "reader/commands.h"
#include "reader/display_mode.h"
#include "reader/ifo_reader.h"
#include "reader/user_operations.h"

namespace velundra {
namespace {

using testing::IfoFileName;
using testing::IfoPrefix;
using testing::KeyValues;
using testing::TestDisc;

using testing::kPlainDiscs;

// Splits on any run of whitespace and drops the separators, so empty or blank text gives an empty
// vector.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// Reads the whole word as base 16, so "1f" and "1F" both give 31; text that does not start with a
// hex digit makes std::stoul throw, and that fails the running test.
std::uint32_t HexNumber(const std::string& text) {
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// "71 00 00 ..." as bytes.
std::vector<std::uint8_t> HexBytes(const std::string& text) {
    // Each word becomes one byte in the order given, so the eight-word command dumps become the
    // eight raw bytes that the reader's RawCommand is compared with.
    std::vector<std::uint8_t> bytes;
    for (const std::string& w : Words(text)) {
        bytes.push_back(static_cast<std::uint8_t>(HexNumber(w)));
    }
    return bytes;
}

// Builds the oracle's one-based indexed keys: Item("vmg.menu.lu", 2) gives "vmg.menu.lu[2]", and
// these nest, as in "vmg.menu.lu[2].pgc[1]".
std::string Item(const std::string& key, long n) {
    return key + "[" + std::to_string(n) + "]";
}

// Maps libdvdread's audio_format number to the reader's coding name. A format not in the table
// gives an empty string, so the expectation then demands that the reader leave Audio_Type empty
// for it.
std::string AudioCoding(long format) {
    const std::map<long, std::string> codings = {
        {0, "AC3"}, {2, "Mpeg1"}, {3, "Mpeg2"}, {4, "LPCM"}, {6, "DTS"}};
    auto it = codings.find(format);
    return it == codings.end() ? "" : it->second;
}

// The reading order of the job: VIDEO_TS.IFO, then the title sets.
void ReadDisc(const std::string& name, bool menus = true, const std::string& language = "ALL") {
    const TestDisc disc(name);
    const long sets = disc.Oracle().Number("title_sets");
    // A disc with two title sets reads three files, at positions 1 to 3. The last argument is true
    // only for the first file, so every other file is read as a follow-on to it.
    for (long position = 1; position <= sets + 1; ++position) {
        GetIFOParams((disc.VideoTs() / IfoFileName(position)).string(), menus, language,
                     position == 1);
    }
}

// Checks each menu video field against libdvdread's dump, and the standard, aspect and picture
// size against the manifest as well. A libdvdread display_aspect_ratio of 3 means "16 : 9", and
// any other value means "4 : 3".
void ExpectVideo(const KeyValues& dump, const KeyValues& manifest, const std::string& ifo,
                 const Video_Properties& video) {
    const std::string v = ifo + ".menu.video";
    EXPECT_EQ(video.Mpeg_Type, dump.Number(v + ".mpeg_version") == 0 ? "MPEG 1" : "MPEG 2");
    EXPECT_EQ(video.Standard, dump.Number(v + ".video_format") == 0 ? "NTSC" : "PAL");
    EXPECT_EQ(video.Standard, manifest.Get("standard"));
    EXPECT_EQ(video.Aspect_Ratio,
              dump.Number(v + ".display_aspect_ratio") == 3 ? "16 : 9" : "4 : 3");
    EXPECT_EQ(video.Aspect_Ratio, manifest.Get(v + ".aspect") == "16:9" ? "16 : 9" : "4 : 3");
    // The reader's display flags are the inverse of the permitted_df bits. A value of 1 gives
    // Display_Pan_Scan true and Display_LetterBoxed false, and a value of 3 gives both false.
    const long permitted = dump.Number(v + ".permitted_df");
    EXPECT_EQ(video.Display_Pan_Scan, (permitted & 2) == 0);
    EXPECT_EQ(video.Display_LetterBoxed, (permitted & 1) == 0);
    EXPECT_EQ(video.Line_21_Switch_1, dump.Number(v + ".line21_cc_1") == 1);
    EXPECT_EQ(video.Line_21_Switch_2, dump.Number(v + ".line21_cc_2") == 1);
    // A manifest width of 720 and height of 480 must read back as "720 x 480", with a space on
    // each side of the x.
    EXPECT_EQ(video.Size, manifest.Get(v + ".width") + " x " + manifest.Get(v + ".height"));
    // dvdauthor leaves the bit-rate, letterboxed and film bits clear.
    EXPECT_EQ(video.Bitrate, "VBR");
    EXPECT_FALSE(video.LetterBoxed);
    EXPECT_EQ(video.Camera, "camera");
    // The stream counts come from the same IFO's menu audio and sub-picture tables in the dump.
    EXPECT_EQ(video.Audio_Quantity, dump.Number(ifo + ".menu.audio.count"));
    EXPECT_EQ(video.SubStream_Quantity, dump.Number(ifo + ".menu.subp.count"));
}

// The count is checked with ASSERT so that Item(i) below is never indexed past the list. On a
// mismatch only this helper returns, and the remaining checks still run.
void ExpectAudio(const KeyValues& dump, const std::string& ifo, VTS_Properties& titleSet) {
    const long count = dump.Number(ifo + ".menu.audio.count");
    ASSERT_EQ(titleSet.Audio().Count(), count);
    for (long i = 1; i <= count; ++i) {
        const std::string a = Item(ifo + ".menu.audio", i);
        EXPECT_EQ(titleSet.Audio().Item(i).Audio_Type,
                  AudioCoding(dump.Number(a + ".audio_format")));
        // The dump's language code goes through the reader's own DvdTables lookup, so the
        // comparison is between language names and not raw codes.
        EXPECT_EQ(titleSet.Audio().Item(i).Language,
                  DvdTables().priv_LangCodeToLangName(dump.Get(a + ".lang")));
    }
}

// The menu VOB count is taken as the highest vob_id in libdvdread's cell address table: cells with
// VOB ids 1, 1 and 2 give two VOBs. Both of the reader's VOB lists must have exactly that many.
void ExpectCellAddresses(const KeyValues& dump, const std::string& ifo, VTS_Properties& titleSet) {
    const std::string table = ifo + ".menu.c_adt";
    long vobs = 0;
    for (long k = 1; k <= dump.Number(table + ".cell_count"); ++k) {
        vobs = std::max(vobs, dump.Number(Item(table + ".cell", k) + ".vob_id"));
    }
    ASSERT_EQ(titleSet.Vob_Id().Count(), vobs);
    ASSERT_EQ(titleSet.Video().Item(1).VobId().Count(), vobs);
    for (long k = 1; k <= dump.Number(table + ".cell_count"); ++k) {
        const std::string entry = Item(table + ".cell", k);
        const long vob = dump.Number(entry + ".vob_id");
        const long id = dump.Number(entry + ".cell_id");
        // The ASSERTs guard the Item lookups that follow, so a cell id past the reader's list
        // fails the test instead of indexing out of range.
        ASSERT_GE(titleSet.Vob_Id().Item(vob).CELL_ID().Count(), id);
        ASSERT_GE(titleSet.Video().Item(1).VobId().Item(vob).CellId().Count(), id);
        const CELL_ID_Properties& cell = titleSet.Vob_Id().Item(vob).CELL_ID().Item(id);
        EXPECT_EQ(cell.VTSM_START, dump.Number(entry + ".start_sector"));
        EXPECT_EQ(cell.VTSM_END, dump.Number(entry + ".last_sector"));
    }
}

// For each of the count commands under key, checks the eight raw bytes and the decoded text
// against the dump. It appends each text to texts in reading order, and the title jump check in
// the main test depends on that order.
template <class List>
void ExpectCommands(List& list, const KeyValues& dump, const std::string& key, long count,
                    std::vector<std::string>& texts) {
    ASSERT_EQ(list.Count(), count) << key;
    for (long i = 1; i <= count; ++i) {
        const std::vector<std::uint8_t> raw = HexBytes(dump.Get(Item(key, i)));
        ASSERT_EQ(raw.size(), 8u);
        const auto& command = list.Item(i);
        EXPECT_TRUE(std::equal(raw.begin(), raw.end(), command.Raw.begin())) << Item(key, i);
        EXPECT_EQ(command.Command,
                  Hex2Command(HexTexts(std::span<const std::uint8_t, 8>(raw.data(), 8))));
        texts.push_back(command.Command);
    }
}

// What a PGC says about one of its cells. The time is the cell's playback_time words joined into
// one hex string, and it is later read both as frames and as a single BCD number.
struct CellUse {
    long stillTime;
    long command;
    long category;
    std::string time;  // eight hexadecimal digits
};

// What one IFO's PGCs leave in the cells and the VOBs, gathered from the dump as the PGCs
// are walked in reading order.
struct CellExpectations {
    // Keyed by (VOB id, cell id). A later PGC overwrites an earlier one, so after the walk each
    // entry holds the last PGC in reading order that used the cell.
    std::map<std::pair<long, long>, CellUse> last;
    // Keyed by (VOB id, cell id, PGC number within its language unit), and each use appends (still
    // time, cell command). PGCs with the same number in different units therefore share one
    // history.
    std::map<std::tuple<long, long, long>, std::vector<std::pair<long, long>>> visits;
    std::map<long, long> subStreams;  // VOB id -> streams given by the first PGC with any
    bool subPictures{false};          // a PGC with cells has a sub-picture stream
    bool streamAboveOne{false};       // ... that names a stream number above 1
};

// Looks at the four 5-bit stream numbers from the top byte down. Any 2 returns 3 at once, a 1
// raises the count to 2, and otherwise the count is 1 for a non-zero control and 0 for zero. For
// 0x80008100 the fields are 0, 0, 1 and 0, so the result is 2.
long SubStreamCount(std::uint32_t control) {
    long count = control != 0 ? 1 : 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const long n = (control >> shift) & 0x1F;
        if (n == 2) {
            return 3;
        }
        if (n == 1) {
            count = 2;
        }
    }
    return count;
}

// Checks one menu PGC's header, user operations and the three command tables, appending their
// texts pre, then post, then cell. For a PGC with cells it also checks the stream controls, the
// palette and the programs, and records each cell's use in cells.
void ExpectPgc(const KeyValues& dump, const std::string& pk, long position,
               PGC_Number_Properties& pgc, CellExpectations& cells,
               std::vector<std::string>& commandTexts) {
    SCOPED_TRACE(pk);
    EXPECT_EQ(pgc.PGC_Type, dump.Get(pk + ".category"));
    EXPECT_EQ(pgc.Next_PGC, dump.Number(pk + ".next_pgc"));
    EXPECT_EQ(pgc.Previous_PGC, dump.Number(pk + ".prev_pgc"));
    EXPECT_EQ(pgc.GoUp_PGC, dump.Number(pk + ".goup_pgc"));
    EXPECT_EQ(pgc.Still_Time, dump.Number(pk + ".still_time"));
    EXPECT_EQ(pgc.UOPString, dump.Get(pk + ".uops"));
    const auto uops = UopTexts(HexNumber(dump.Get(pk + ".uops")));
    // The reader's UOP list must hold one entry for each non-empty text that UopTexts gives for
    // the same 32-bit value.
    EXPECT_EQ(pgc.UOPs().Count(), std::count_if(uops.begin(), uops.end(),
                                                [](const std::string& u) { return !u.empty(); }));
    // Every PGC on these discs must carry a command table.
    EXPECT_EQ(dump.Number(pk + ".command_tbl_offset") != 0, true);
    ExpectCommands(pgc.PRE_COMMANDS(), dump, pk + ".pre", dump.Number(pk + ".pre_count"),
                   commandTexts);
    ExpectCommands(pgc.POST_COMMAND(), dump, pk + ".post", dump.Number(pk + ".post_count"),
                   commandTexts);
    ExpectCommands(pgc.CELL_COMMAND(), dump, pk + ".cell_cmd", dump.Number(pk + ".cell_cmd_count"),
                   commandTexts);
    EXPECT_FALSE(pgc.Possible_Dummy);

    const long cellCount = dump.Number(pk + ".cells");
    // A PGC without cells must have no palette and no programs. Returning here leaves cells
    // untouched, so such a PGC adds nothing to the cell or VOB expectations.
    if (cellCount == 0) {
        EXPECT_EQ(pgc.Palette().Count(), 0);
        EXPECT_EQ(pgc.PG().Count(), 0);
        return;
    }
    // Bits 8 to 11 of the first audio_control word: "8100" gives 0x81 & 0x0F = 1.
    EXPECT_EQ(pgc.AudioStream1, (HexNumber(Words(dump.Get(pk + ".audio_control"))[0]) >> 8) & 0x0F);
    // For control 0x80008100, SubStringA is 0x8000 and SubStringB is 0x8100. The per-mode stream
    // ids are the low five bits of each byte: Normal 0, Wide 0, Letter 1 and Pan 0.
    const std::uint32_t control = HexNumber(Words(dump.Get(pk + ".subp_control"))[0]);
    EXPECT_EQ(pgc.SubsPresent, control != 0);
    EXPECT_EQ(pgc.SubStringA, control != 0 ? control >> 16 : 0);
    EXPECT_EQ(pgc.SubStringB, control != 0 ? control & 0xFFFF : 0);
    EXPECT_EQ(pgc.Stream1_Normal_Uses_ID, (control >> 24) & 0x1F);
    EXPECT_EQ(pgc.Stream1_Wide_Uses_ID, (control >> 16) & 0x1F);
    EXPECT_EQ(pgc.Stream1_Letter_Uses_ID, (control >> 8) & 0x1F);
    EXPECT_EQ(pgc.Stream1_Pan_Uses_ID, control & 0x1F);
    // Both flags accumulate over every PGC of the IFO and are compared with the title set's flags
    // once all units are walked.
    cells.subPictures = cells.subPictures || control != 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        cells.streamAboveOne = cells.streamAboveOne || ((control >> shift) & 0x1F) > 1;
    }

    // Each colour word splits as (c >> 16), (c >> 8) and c, each masked to a byte. The PGC's own
    // palette keeps these bytes in Y, U and V with Cr and Cb zero. The shared PaletteList entry at
    // the one-based Palette_Number keeps the same bytes in Y, Cr and Cb with U and V zero.
    const std::vector<std::string> colours = Words(dump.Get(pk + ".palette"));
    ASSERT_EQ(colours.size(), 16u);
    ASSERT_EQ(pgc.Palette().Count(), 16);
    ASSERT_GE(pgc.Palette_Number, 1);
    Palette& distinct = PaletteList().Item(pgc.Palette_Number).Palette();
    for (long k = 1; k <= 16; ++k) {
        const std::uint32_t c = HexNumber(colours[static_cast<std::size_t>(k - 1)]);
        const Palette_Properties& own = pgc.Palette().Item(k);
        EXPECT_EQ(own.Y, (c >> 16) & 0xFF);
        EXPECT_EQ(own.U, (c >> 8) & 0xFF);
        EXPECT_EQ(own.V, c & 0xFF);
        EXPECT_EQ(own.Cr, 0);
        EXPECT_EQ(own.Cb, 0);
        const Palette_Properties& listed = distinct.Item(k);
        EXPECT_EQ(listed.Y, (c >> 16) & 0xFF);
        EXPECT_EQ(listed.Cr, (c >> 8) & 0xFF);
        EXPECT_EQ(listed.Cb, c & 0xFF);
        EXPECT_EQ(listed.U, 0);
        EXPECT_EQ(listed.V, 0);
    }

    // Program k holds the cells from its entry cell up to the next program's.
    const long programs = dump.Number(pk + ".programs");
    ASSERT_EQ(pgc.PG().Count(), programs);
    for (long k = 1; k <= programs; ++k) {
        const long first = dump.Number(Item(pk + ".program", k) + ".entry_cell");
        // The last program runs to the end of the cells. With four cells and entry cells 1 and 3,
        // program 1 holds cells 1 and 2, and program 2 holds cells 3 and 4, since its end is 5.
        const long end = k < programs ? dump.Number(Item(pk + ".program", k + 1) + ".entry_cell")
                                      : cellCount + 1;
        cell_ref& refs = pgc.PG().Item(k).cell_ref();
        ASSERT_EQ(refs.Count(), end - first);
        for (long c = first; c < end; ++c) {
            const std::string ck = Item(pk + ".cell", c);
            EXPECT_EQ(refs.Item(c - first + 1).Vob_Id, dump.Number(ck + ".vob_id"));
            EXPECT_EQ(refs.Item(c - first + 1).CELL_ID, dump.Number(ck + ".cell_id"));
        }
    }

    // Each cell of the PGC is recorded in reading order. The first PGC with a non-zero sub-picture
    // control that uses a VOB fixes that VOB's stream count, and later PGCs do not change it.
    for (long c = 1; c <= cellCount; ++c) {
        const std::string ck = Item(pk + ".cell", c);
        const long vob = dump.Number(ck + ".vob_id");
        const long id = dump.Number(ck + ".cell_id");
        std::string time;
        for (const std::string& w : Words(dump.Get(ck + ".playback_time"))) {
            time += w;
        }
        const CellUse use{dump.Number(ck + ".still_time"), dump.Number(ck + ".cell_cmd_nr"),
                          dump.Number(ck + ".category"), time};
        cells.last[{vob, id}] = use;
        cells.visits[{vob, id, position}].push_back({use.stillTime, use.command});
        const long streams = SubStreamCount(control);
        if (streams > 0 && cells.subStreams.count(vob) == 0) {
            cells.subStreams[vob] = streams;
        }
    }
}

// Checks three things in turn. First, each cell's values from the last PGC that used it, in both
// cell lists. Then each cell's per-PGC-number visit history. Then, for each menu VOB, whether it
// is a dummy and how many sub-picture streams it has.
void ExpectCells(const CellExpectations& expected, VTS_Properties& titleSet) {
    for (const auto& [place, use] : expected.last) {
        const auto [vob, id] = place;
        SCOPED_TRACE("VOB " + std::to_string(vob) + " cell " + std::to_string(id));
        const CellID_Properties& cell =
            titleSet.Video().Item(1).VobId().Item(vob).CellId().Item(id);
        EXPECT_EQ(cell.Frames, TimeToFrames(use.time));
        // The joined playback time digits are read as one hex number, so the BCD field holds those
        // digits unchanged.
        EXPECT_EQ(cell.BCD, static_cast<std::int32_t>(HexNumber(use.time)));
        EXPECT_EQ(cell.CellPause, use.stillTime);
        EXPECT_EQ(cell.CellCommand, use.command);
        EXPECT_EQ(cell.Angle, use.category);
        EXPECT_EQ(titleSet.Vob_Id().Item(vob).CELL_ID().Item(id).Frames, cell.Frames);
    }
    for (const auto& [key, uses] : expected.visits) {
        const auto [vob, id, position] = key;
        CellID_Properties& cell = titleSet.Video().Item(1).VobId().Item(vob).CellId().Item(id);
        ASSERT_GE(cell.PGC_Number().Count(), position);
        const PGC_Number_Properties& visits = cell.PGC_Number().Item(position);
        // The expected lists start with a 0 entry because the reader's lists are one-based. Visits
        // (5, 1) and then (0, 2) give pauses {0, 5, 0} and commands {0, 1, 2}, and the scalar
        // CellPause and CellCommand equal the last visit.
        std::vector<std::int16_t> pauses{0}, commands{0};
        for (const auto& [still, command] : uses) {
            pauses.push_back(static_cast<std::int16_t>(still));
            commands.push_back(static_cast<std::int16_t>(command));
        }
        EXPECT_EQ(visits.NewCellPause, pauses);
        EXPECT_EQ(visits.NewCellCommand, commands);
        EXPECT_EQ(visits.Read, std::vector<bool>(uses.size() + 1, false));
        EXPECT_EQ(visits.CellPause, pauses.back());
        EXPECT_EQ(visits.CellCommand, commands.back());
    }
    // A VOB is a dummy unless some recorded cell in it has a non-zero frame count, so a VOB that
    // no PGC cell names is also expected to be a dummy.
    for (long vob = 1; vob <= titleSet.Vob_Id().Count(); ++vob) {
        SCOPED_TRACE("VOB " + std::to_string(vob));
        VOB_ID_Properties& menuVob = titleSet.Vob_Id().Item(vob);
        bool frames = false;
        for (const auto& [place, use] : expected.last) {
            frames = frames || (place.first == vob && TimeToFrames(use.time) != 0);
        }
        EXPECT_EQ(menuVob.Dummy, !frames);
        auto streams = expected.subStreams.find(vob);
        EXPECT_EQ(menuVob.SUB_STREAM().Count(),
                  streams == expected.subStreams.end() ? 0 : streams->second);
    }
}

// The menus of one IFO, read with every language unit.
void ExpectMenus(const KeyValues& dump, const KeyValues& manifest, long position,
                 std::vector<std::string>& commandTexts) {
    // The position in DiscVTS is the reading position from ReadDisc, so 1 is the first file read.
    // The video, audio and cell address checks come before the PGC walk, and their ASSERTs make
    // sure the VOB and cell lists exist for ExpectCells.
    const std::string ifo = IfoPrefix(position);
    SCOPED_TRACE(ifo);
    VTS_Properties& titleSet = DiscVTS().Item(position);
    ExpectVideo(dump, manifest, ifo, titleSet.Video().Item(1));
    ExpectAudio(dump, ifo, titleSet);
    ExpectCellAddresses(dump, ifo, titleSet);

    const long units = dump.Number(ifo + ".menu.lu_count");
    ASSERT_EQ(titleSet.Language().Count(), units);
    // One collector spans every language unit of the IFO, so a cell used by PGCs in several units
    // ends with the use from the last unit walked.
    CellExpectations cells;
    for (long l = 1; l <= units; ++l) {
        const std::string lk = Item(ifo + ".menu.lu", l);
        Language_Properties& unit = titleSet.Language().Item(l);
        EXPECT_EQ(unit.Language_Folder, dump.Get(lk + ".lang"));
        const long pgcs = dump.Number(lk + ".pgc_count");
        EXPECT_EQ(unit.PGC_Quantity, pgcs);
        ASSERT_EQ(unit.PGC_Number().Count(), pgcs);
        for (long p = 1; p <= pgcs; ++p) {
            ExpectPgc(dump, Item(lk + ".pgc", p), p, unit.PGC_Number().Item(p), cells,
                      commandTexts);
        }
    }
    ExpectCells(cells, titleSet);
    EXPECT_EQ(titleSet.SubsPresent, cells.subPictures);
    EXPECT_EQ(titleSet.UpdateIfoForSubs, cells.streamAboveOne);
}

// Each title in the video manager's title table is looked up by its title set and its number
// within that set. Then, for each part of each title in a set's part-of-title table, the program
// named by pgcn and pgn must carry chapter number k.
void ExpectTitles(const KeyValues& dump) {
    const long sets = dump.Number("title_sets");
    ASSERT_EQ(TitleVTS().Count(), sets);
    const long titles = dump.Number("vmg.tt_srpt.titles");
    EXPECT_EQ(Run().MaxTitles, titles);
    for (long t = 1; t <= titles; ++t) {
        const std::string tk = Item("vmg.tt_srpt.title", t);
        const long vts = dump.Number(tk + ".vts");
        const long number = dump.Number(tk + ".vts_ttn");
        const TITLES_Properties& title = TitleVTS().Item(vts).TITLES().Item(number);
        EXPECT_EQ(title.Chapter_Count, dump.Number(tk + ".ptts"));
        EXPECT_EQ(title.VTS, vts);
        EXPECT_EQ(title.VTS_TTN, number);
        EXPECT_EQ(title.TitleNumber, t);
    }
    for (long n = 1; n <= sets; ++n) {
        const std::string ptt = Item("vts", n) + ".ptt";
        TITLES& setTitles = TitleVTS().Item(n).TITLES();
        ASSERT_EQ(setTitles.Count(), dump.Number(ptt + ".titles"));
        for (long i = 1; i <= setTitles.Count(); ++i) {
            const std::string tk = Item(ptt + ".title", i);
            for (long k = 1; k <= dump.Number(tk + ".parts"); ++k) {
                const std::string part = Item(tk + ".part", k);
                const long pgcn = dump.Number(part + ".pgcn");
                const long pgn = dump.Number(part + ".pgn");
                EXPECT_EQ(setTitles.Item(i).PGC_Number().Item(pgcn).PG().Item(pgn).Chapter, k)
                    << part;
            }
        }
    }
}

class ReadingTestDiscs : public testing::ReaderTest {};

TEST_F(ReadingTestDiscs, EveryFieldOfEveryIfoMatchesLibdvdread) {
    // Each disc starts from a fresh job model. VideoStandard is cleared so that the check after
    // reading sees only what this disc set.
    for (const std::string& name : kPlainDiscs) {
        SCOPED_TRACE(name);
        StartJobModel();
        VideoStandard.clear();
        ReadDisc(name);
        const KeyValues dump = TestDisc(name).Oracle();
        const KeyValues manifest = TestDisc(name).Manifest();
        EXPECT_EQ(VideoStandard, manifest.Get("standard"));
        const long sets = dump.Number("title_sets");
        ASSERT_EQ(DiscVTS().Count(), sets + 1);
        std::vector<std::string> commandTexts;
        std::vector<std::string> jumpTexts;
        for (long position = 1; position <= sets + 1; ++position) {
            // Marks where this IFO's command texts begin, so that only its new texts are scanned
            // for title jumps. This keeps jumpTexts in the same order as the reader met them.
            const std::size_t before = commandTexts.size();
            ExpectMenus(dump, manifest, position, commandTexts);
            EXPECT_EQ(DiscVTS().Item(position).OriginalIfo,
                      (TestDisc(name).VideoTs() / IfoFileName(position)).string());
            for (std::size_t k = before; k < commandTexts.size(); ++k) {
                const std::string& text = commandTexts[k];
                if (text.find("JumpVTS_TT") != std::string::npos ||
                    text.find("JumpTT") != std::string::npos ||
                    text.find("JumpVTS_PTT") != std::string::npos) {
                    jumpTexts.push_back(text);
                }
            }
        }
        ExpectTitles(dump);

        // Every title jump of the PGC commands, in reading order.
        ASSERT_EQ(TitleJumpList().Count(), static_cast<std::int64_t>(jumpTexts.size()));
        for (std::size_t k = 0; k < jumpTexts.size(); ++k) {
            EXPECT_EQ(TitleJumpList().Item(static_cast<std::int64_t>(k + 1)).Command, jumpTexts[k]);
        }
        // The language units of the IFO read last.
        const std::string last = IfoPrefix(sets + 1);
        // The menu language list reflects only the IFO read last, so its entries are compared with
        // that IFO's language units.
        ASSERT_EQ(MenuLanguageList().Count(), dump.Number(last + ".menu.lu_count"));
        for (long l = 1; l <= MenuLanguageList().Count(); ++l) {
            EXPECT_EQ(MenuLanguageList().Item(l).MenuTotal,
                      dump.Number(Item(last + ".menu.lu", l) + ".pgc_count"));
        }
    }
}

// With menus off, each IFO still gets its language units and PGC categories, but no video, no
// VOBs, no pre or post commands, no file path, no palettes, no video standard and no log text. The
// titles are read as fully as with menus on.
TEST_F(ReadingTestDiscs, WithoutMenusOnlyTheTitlesAndASkeletonOfTheUnitsAreRead) {
    for (const std::string& name : kPlainDiscs) {
        SCOPED_TRACE(name);
        StartJobModel();
        LogToFile();
        ReadDisc(name, false);
        const KeyValues dump = TestDisc(name).Oracle();
        const long sets = dump.Number("title_sets");
        for (long position = 1; position <= sets + 1; ++position) {
            const std::string ifo = IfoPrefix(position);
            VTS_Properties& titleSet = DiscVTS().Item(position);
            EXPECT_EQ(titleSet.OriginalIfo, "");
            EXPECT_EQ(titleSet.Video().Count(), 0);
            EXPECT_EQ(titleSet.Vob_Id().Count(), 0);
            ASSERT_EQ(titleSet.Language().Count(), dump.Number(ifo + ".menu.lu_count"));
            for (long l = 1; l <= titleSet.Language().Count(); ++l) {
                const std::string lk = Item(ifo + ".menu.lu", l);
                Language_Properties& unit = titleSet.Language().Item(l);
                EXPECT_EQ(unit.Language_Folder, dump.Get(lk + ".lang"));
                EXPECT_EQ(unit.PGC_Quantity, dump.Number(lk + ".pgc_count"));
                ASSERT_EQ(unit.PGC_Number().Count(), dump.Number(lk + ".pgc_count"));
                for (long p = 1; p <= unit.PGC_Number().Count(); ++p) {
                    PGC_Number_Properties& pgc = unit.PGC_Number().Item(p);
                    EXPECT_EQ(pgc.PGC_Type, dump.Get(Item(lk + ".pgc", p) + ".category"));
                    EXPECT_EQ(pgc.PRE_COMMANDS().Count() + pgc.POST_COMMAND().Count(), 0);
                }
            }
        }
        ExpectTitles(dump);
        EXPECT_EQ(VideoStandard, "");
        EXPECT_EQ(PaletteList().Count(), 0);
        EXPECT_EQ(MainLogText(), "");
    }
}

TEST_F(ReadingTestDiscs, AChosenLanguageReadsOnlyItsUnits) {
    // The NTSC video manager has an English unit of three PGCs and a French one of one.
    const std::string ifo = (TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO").string();
    struct Case {
        const char* language;
        std::int16_t english;
        std::int16_t french;
    };
    // The chosen name must match exactly. "english" in lower case selects nothing, and so does
    // "German", which the IFO lacks. Both units are listed in every case, and only the matching
    // unit gets its PGCs.
    for (const Case& c : {Case{"French", 0, 1}, Case{"English", 3, 0}, Case{"German", 0, 0},
                          Case{"english", 0, 0}}) {
        SCOPED_TRACE(c.language);
        StartJobModel();
        GetIFOParams(ifo, true, c.language, true);
        Language& units = DiscVTS().Item(1).Language();
        ASSERT_EQ(units.Count(), 2);
        EXPECT_EQ(units.Item(1).Language_Folder, "en");
        EXPECT_EQ(units.Item(2).Language_Folder, "fr");
        EXPECT_EQ(units.Item(1).PGC_Quantity, c.english);
        EXPECT_EQ(units.Item(1).PGC_Number().Count(), c.english);
        EXPECT_EQ(units.Item(2).PGC_Quantity, c.french);
        EXPECT_EQ(units.Item(2).PGC_Number().Count(), c.french);
    }
    // The French unit's PGC is the fourth of the IFO: the unit base moved past English.
    const KeyValues dump = TestDisc("ntsc").Oracle();
    StartJobModel();
    GetIFOParams(ifo, true, "French", true);
    // The first post command of the French unit's only PGC must have the bytes libdvdread gives
    // for that PGC. If the reader did not move past the English unit's PGCs, it would pick up an
    // English PGC's bytes instead.
    EXPECT_EQ(DiscVTS().Item(1).Language().Item(2).PGC_Number().Item(1).POST_COMMAND().Item(1).Raw,
              [&] {
                  RawCommand raw{};
                  const auto bytes = HexBytes(dump.Get("vmg.menu.lu[2].pgc[1].post[1]"));
                  std::copy(bytes.begin(), bytes.end(), raw.begin());
                  return raw;
              }());
}

TEST_F(ReadingTestDiscs, SubPictureStreamsAreRecordedPerDisplayModeOfTheMenu) {
    struct Case {
        const char* disc;
        long position;
        const char* aspect;
        std::map<int, std::string> modes;  // stream number -> mode
        std::string normal, wide, letter, pan;
    };
    const std::vector<Case> cases = {
        // 4:3 menu, one stream for the normal display.
        {"ntsc", 2, "4:3", {{0, "Normal"}}, "0", "", "", ""},
        // 16:9 menu that allows letterbox only: widescreen stream 0, letterbox stream 1.
        {"ntsc", 3, "Only Letterbox", {{0, "Wide"}, {1, "Letter"}}, "", "0", "1", ""},
        // 16:9 menu that allows pan-scan only: widescreen stream 0, pan-scan stream 1.
        {"pal", 2, "Only Panscan", {{0, "Wide"}, {1, "Pan"}}, "", "0", "", "1"},
    };
    // Each disc is read once, with menus and all languages, and then every case for that disc is
    // checked against that single read.
    for (const std::string& name : kPlainDiscs) {
        StartJobModel();
        ReadDisc(name);
        for (const Case& c : cases) {
            if (c.disc != name) {
                continue;
            }
            SCOPED_TRACE(name + " " + std::to_string(c.position));
            EXPECT_EQ(GetAspect(static_cast<std::int16_t>(c.position)), c.aspect);
            // Stream n's mode and folder sit at kSubStreamModeOffset + n in the record for the
            // menu's position. All 32 slots are checked, so a stream outside the case's list must
            // leave both the mode and the folder empty.
            const SubStreamModeRecord& record = SubStreamModeTable.at(c.position);
            for (int n = 0; n < 32; ++n) {
                auto it = c.modes.find(n);
                EXPECT_EQ(record.Mode[kSubStreamModeOffset + n],
                          it == c.modes.end() ? "" : it->second)
                    << n;
                EXPECT_EQ(record.StreamInfo[kSubStreamModeOffset + n].Folder,
                          it == c.modes.end() ? "" : "en")
                    << n;
            }
            const VTS_Properties& titleSet = DiscVTS().Item(c.position);
            // The Normal, Wide, Letter and Pan fields hold, as text, the stream number recorded
            // for each display mode. A mode with no stream stays empty.
            EXPECT_EQ(titleSet.Normal, c.normal);
            EXPECT_EQ(titleSet.Wide, c.wide);
            EXPECT_EQ(titleSet.Letter, c.letter);
            EXPECT_EQ(titleSet.Pan, c.pan);
            EXPECT_TRUE(titleSet.SubsPresent);
        }
    }
}

}  // namespace
}  // namespace velundra

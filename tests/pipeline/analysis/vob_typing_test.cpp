// The VOB analysis's parts on hand-made title sets: the stream tester's list, the typing of
// one VOB id both ways, the dummy marks, the display-mode confirmation and the stage's order,
// stop requests and recovery tags.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/analysis/aspect_check.h"
#include "pipeline/analysis/dummy_pgcs.h"
#include "pipeline/analysis/vob_analysis.h"
#include "pipeline/analysis/vob_types.h"
#include "pipeline/demux/demux_test_support.h"

namespace velundra {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// ReadStillCellList --------------------------------------------------------------------

struct ListCase {
    // Case label, used by PrintTo and as the generated test name, so each one must be unique and
    // made only of letters and digits.
    const char* name;
    const char* text;
    // The (VOB id, cell id) pairs expected in read order, duplicates kept; they are compared only
    // when no error is expected.
    std::vector<std::pair<int, int>> cells;
    // Whether the "End Scan" marker was seen; every error case expects false here.
    bool complete;
    bool error;
};
// Lets gtest print the label, not the raw struct, when an expectation fails.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class StillCellListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(StillCellListTest, ReadsTokensAndTheEndMarker) {
    const ListCase& c = GetParam();
    // The text goes in exactly as written, with CRLF endings, so the reader has to accept "\r\n"
    // between tokens as well as tokens run together.
    const StillCellList list = ReadStillCellList(c.text);
    EXPECT_EQ(list.complete, c.complete);
    // A non-empty error string marks a failed read; streaming it shows the reader's message when
    // the expectation fails.
    EXPECT_EQ(!list.error.empty(), c.error) << list.error;
    // Cells are not compared after an error, because the error cases give no contents for a
    // half-read list.
    if (!c.error) {
        std::vector<std::pair<int, int>> cells;
        for (const StillCell& cell : list.cells) {
            cells.emplace_back(cell.vobId, cell.cellId);
        }
        EXPECT_EQ(cells, c.cells);
    }
}

// From the cases: tokens may follow each other with no separator ("v1/c1v1/c2"), text after the
// marker is still scanned for tokens, a missing marker leaves the list incomplete but not in
// error, and a token without a slash, a non-numeric VOB id, a cell without "c" or a leading blank
// is an error.
INSTANTIATE_TEST_SUITE_P(
    Lists, StillCellListTest,
    ::testing::Values(
        ListCase{"Example",
                 "v1/c1v1/c2\r\nv3/c1\r\nEnd Scan\r\n",
                 {{1, 1}, {1, 2}, {3, 1}},
                 true,
                 false},
        ListCase{"OnlyTheMarker", "End Scan\r\n", {}, true, false},
        ListCase{"TokenThenMarker", "v2/c3End Scan", {{2, 3}}, true, false},
        ListCase{
            "BlanksAfterATokenAndTwice", "v1/c1 v1/c1\r\nEnd Scan", {{1, 1}, {1, 1}}, true, false},
        ListCase{"NoMarker", "v1/c2\r\n", {{1, 2}}, false, false},
        ListCase{"LaterLineAfterTheMarker", "End Scan junk v4/c1", {{4, 1}}, true, false},
        ListCase{"NoSlash", "v1c1\r\nEnd Scan\r\n", {}, false, true},
        ListCase{"VobNotANumber", "vx/c1\r\nEnd Scan\r\n", {}, false, true},
        ListCase{"CellWithoutC", "v1/1\r\nEnd Scan\r\n", {}, false, true},
        ListCase{"TextBeforeTheFirstToken", " v1/c1\r\nEnd Scan\r\n", {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The title sets of the typing tests ------------------------------------------------------

struct CellSpec {
    // Frame count put on the IFO cell; because of the field order {frames, bcd, dummy, bmps}, a
    // spec such as {12, 65} sets frames 12 and bcd 65.
    std::int32_t frames{0};
    // 1000 is the value used when a case doesn't set bcd; the cases that depend on it set it
    // explicitly.
    std::int32_t bcd{1000};
    bool dummy{false};
    // Bmps goes to the analysis cell, while frames, bcd and dummy go to the IFO cell.
    bool bmps{false};
};

class TypingTest : public testing::DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        MadeTitleSet(0, 0, "");
        CurrentTitleSet().Video().Add();
        // PAL is the default standard; GetVobTypeTest and FindVobTypeTest overwrite it per case.
        VideoStandard = "PAL";
        velundra::Run().ConvertAudio = false;
    }
    void TearDown() override {
        // Cleared so the standard set by a case doesn't carry into later tests.
        VideoStandard.clear();
        DemuxTest::TearDown();
    }
    // Builds one VOB id twice, as the analysis entry in Vob_Id and as the IFO entry under
    // Video(1).VobId, so their item numbers and cell numbers match one to one.
    VOB_ID_Properties& AddVob(const std::vector<CellSpec>& cells, bool audio) {
        VOB_ID_Properties& vob = *CurrentTitleSet().Vob_Id().Add();
        vob.Audio_Present = audio;
        VobID_Properties& ifo = *CurrentTitleSet().Video().Item(1).VobId().Add();
        for (const CellSpec& spec : cells) {
            vob.CELL_ID().Add()->Bmps = spec.bmps;
            CellID_Properties& cell = *ifo.CellId().Add();
            cell.Frames = spec.frames;
            cell.BCD = spec.bcd;
            cell.DummyCell = spec.dummy;
        }
        return vob;
    }
    // A program chain of the title set's one language unit playing these VOB ids, one cell
    // each.
    PGC_Number_Properties& AddPgc(const std::vector<int>& vobs, bool possibleDummy) {
        // Creates the single language unit on first use, so later chains join the same unit.
        Language& units = CurrentTitleSet().Language();
        if (units.Count() == 0) {
            units.Add(0, "");
        }
        PGC_Number& pgcs = units.Item(1).PGC_Number();
        // Chain numbers follow the count: the first call makes chain 1, the second chain 2, which
        // the "PGC Number 2" log check relies on.
        PGC_Number_Properties& pgc = *pgcs.Add(static_cast<std::int16_t>(pgcs.Count() + 1));
        pgc.Possible_Dummy = possibleDummy;
        PG_Properties& program = *pgc.PG().Add();
        for (int v : vobs) {
            // Every reference points at cell 1 of its VOB id, matching the one-cell VOB ids the
            // dummy tests build.
            program.cell_ref().Add(static_cast<std::int16_t>(v), 1);
        }
        return pgc;
    }
    std::filesystem::path Frameserving() const {
        return std::filesystem::path(TitleFolder) / "FRAMESERVING";
    }
    std::string Stream(int n) const {
        // For n = 1 this is Demuxed()/001.M2V, while the indexer log for the same VOB id is
        // FRAMESERVING/001.log.
        return (Demuxed() / ("00" + std::to_string(n) + ".M2V")).string();
    }
    // Collects each analysis cell's VobType in order, for whole-vector comparisons.
    static std::vector<std::string> CellTypes(VOB_ID_Properties& vob) {
        std::vector<std::string> types;
        for (const CELL_ID_Properties& cell : vob.CELL_ID()) {
            types.push_back(cell.VobType);
        }
        return types;
    }
};

// GetVobType -----------------------------------------------------------------------------

struct FramesCase {
    const char* name;
    std::vector<CellSpec> cells;
    bool audio;
    std::int32_t logFrames;  // -1: no log
    const char* standard;
    // Drives both Options().Conversion and the run's ConvertAudio.
    bool conversion;
    const char* type;
    const char* logLine;  // "" none
};
void PrintTo(const FramesCase& c, std::ostream* os) {
    *os << c.name;
}

class GetVobTypeTest : public TypingTest, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(GetVobTypeTest, TypeFromTheIndexersFrameCount) {
    const FramesCase& c = GetParam();
    VideoStandard = c.standard;
    Options().Conversion = c.conversion ? 1 : 0;
    velundra::Run().ConvertAudio = c.conversion;
    VOB_ID_Properties& vob = AddVob(c.cells, c.audio);
    // Every cell starts as STILL so that the cases with a log line can show the typing rewrote all
    // cells to Video.
    for (CELL_ID_Properties& cell : vob.CELL_ID()) {
        cell.VobType = "STILL";
    }
    if (c.logFrames >= 0) {
        // The log holds only the "D2V Frames=" line; that count is the number of pictures the
        // typing weighs against the cells and their frames.
        WriteFile(Frameserving() / "001.log", "D2V Frames=" + std::to_string(c.logFrames) + "\r\n");
    }
    EXPECT_EQ(GetVobType(Stream(1), 1), c.type);
    EXPECT_EQ(vob.Vob_Type, c.type);
    EXPECT_TRUE(MainLogHas(std::string("VobType for VOBID 1 is ") + c.type));
    // The view's VOB field is expected to show the VOB id being typed.
    EXPECT_EQ(view.Text(platform::ViewText::Vob), "1");
    if (*c.logLine != '\0') {
        EXPECT_TRUE(MainLogHas(c.logLine));
        EXPECT_EQ(CellTypes(vob), std::vector<std::string>(c.cells.size(), "Video"));
    }
}

// Traced: four 12-frame cells give SlideShow with 4 pictures, Video with 5, and Video with no log
// at all. Under PAL with conversion, a 35-frame cell with subpictures before a 200-frame cell
// gives Combo while 36 frames gives Video. Two 30-frame NTSC cells with subpictures give Combo and
// the one-second log line. A dummy cell of 300 in 400 frames gives Combo, one of 100 in 400 gives
// Video.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetVobTypeTest,
    ::testing::Values(
        FramesCase{"ShortStillNoAudio", {{12, 65}}, false, 1, "PAL", false, "StillMenu", ""},
        FramesCase{"ShortStillWithAudio", {{12, 65}}, true, 1, "PAL", false, "SlideShow", ""},
        FramesCase{"OneSecondStill", {{25, 321}}, false, 1, "PAL", false, "SlideShow", ""},
        FramesCase{"MovingCell", {{250, 0x1000}}, false, 250, "PAL", false, "Video", ""},
        FramesCase{"FourPicturesFourCells",
                   {{12}, {12}, {12}, {12}},
                   true,
                   4,
                   "PAL",
                   false,
                   "SlideShow",
                   ""},
        FramesCase{
            "FivePicturesFourCells", {{12}, {12}, {12}, {12}}, true, 5, "PAL", false, "Video", ""},
        FramesCase{"NoLog", {{12}, {12}, {12}, {12}}, true, -1, "PAL", false, "Video", ""},
        FramesCase{"ShortCellUnderConversion",
                   {{35, 1000, false, true}, {200}},
                   false,
                   235,
                   "PAL",
                   true,
                   "Combo",
                   ""},
        FramesCase{"LongerCellUnderConversion",
                   {{36, 1000, false, true}, {200}},
                   false,
                   236,
                   "PAL",
                   true,
                   "Video",
                   ""},
        FramesCase{"OneSecondCellsWithSubpictures",
                   {{30, 1000, false, true}, {30, 1000, false, true}},
                   false,
                   60,
                   "NTSC",
                   false,
                   "Combo",
                   "1 sec cells for vobid : 1"},
        FramesCase{"MostlyDummyCells",
                   {{300, 1000, true}, {100}},
                   false,
                   400,
                   "PAL",
                   false,
                   "Combo",
                   "DummyCells in Vob 1"},
        FramesCase{
            "FewDummyCells", {{100, 1000, true}, {300}}, false, 400, "PAL", false, "Video", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// FindVobType ----------------------------------------------------------------------------

struct WordCase {
    const char* name;
    // The word the stream tester reported for this VOB id.
    const char* word;
    std::vector<CellSpec> cells;
    // 1-based cell numbers marked STILL before the call, as the tester's still-cell list would
    // mark them.
    std::vector<int> stillCells;
    bool audio;
    // Copied into Options().Muxman; with 1, a VIDEO word over one-second subpicture cells stays
    // Video instead of becoming Combo.
    std::int16_t muxman;
    const char* type;
    std::vector<std::string> cellTypes;
};
void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

class FindVobTypeTest : public TypingTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(FindVobTypeTest, TypeFromTheStreamTestWord) {
    const WordCase& c = GetParam();
    VideoStandard = "NTSC";
    Options().Muxman = c.muxman;
    VOB_ID_Properties& vob = AddVob(c.cells, c.audio);
    // Marker value: the unknown-word case expects it untouched, showing nothing is written for a
    // word the typing doesn't know.
    vob.Vob_Type = "Before";
    for (int s : c.stillCells) {
        vob.CELL_ID().Item(s).VobType = "STILL";
    }
    // FindVobType returns an empty string in every case; its result is read from vob.Vob_Type and
    // the cell types.
    EXPECT_EQ(FindVobType(Stream(1), 1, c.word), "");
    EXPECT_EQ(vob.Vob_Type, c.type);
    EXPECT_EQ(CellTypes(vob), c.cellTypes);
    EXPECT_TRUE(MainLogHas(std::string("Final VOBTYPE for VOBID: 001 is ") + c.type));
}

// Traced: under COMBO, STILL cells become SlideShow with audio and StillMenu without, other cells
// Video; under STILL/SLIDE the cell keeps STILL, and the VOB id becomes StillMenu for a bcd-65
// cell without audio, SlideShow for bcd 321 or with audio.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindVobTypeTest,
    ::testing::Values(
        WordCase{"ShortStillMenu", "STILL/SLIDE", {{1, 65}}, {1}, false, 0, "StillMenu", {"STILL"}},
        WordCase{"LongStill", "STILL/SLIDE", {{1, 321}}, {1}, false, 0, "SlideShow", {"STILL"}},
        WordCase{"StillWithAudio", "STILL/SLIDE", {{1, 65}}, {1}, true, 0, "SlideShow", {"STILL"}},
        WordCase{"ComboWithAudio",
                 "COMBO",
                 {{1}, {50}, {1}},
                 {1, 3},
                 true,
                 0,
                 "Combo",
                 {"SlideShow", "Video", "SlideShow"}},
        WordCase{"ComboWithoutAudio",
                 "COMBO",
                 {{50}, {1}},
                 {2},
                 false,
                 0,
                 "Combo",
                 {"Video", "StillMenu"}},
        WordCase{"VideoWithOneSecondCells",
                 "VIDEO",
                 {{30, 1000, false, true}, {30, 1000, false, true}},
                 {},
                 false,
                 0,
                 "Combo",
                 {"Video", "Video"}},
        WordCase{"VideoUnderMuxman",
                 "VIDEO",
                 {{30, 1000, false, true}, {30, 1000, false, true}},
                 {},
                 false,
                 1,
                 "Video",
                 {"Video", "Video"}},
        WordCase{"UnknownWordKeepsTheType", "MAYBE", {{50}}, {}, false, 0, "Before", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three typing calls in one title set, mixing both functions, must give exactly one prompt and
// raise the count once.
TEST_F(TypingTest, ManualTransferPromptsOncePerTitleSetAndRunsNoIndexer) {
    velundra::Run().ManualTransfer = true;
    for (int n = 1; n <= 3; ++n) {
        AddVob({{50}}, false);
        // Each VOB id gets a one-byte stream file so every call has a stream to hand over.
        WriteFile(Demuxed() / ("00" + std::to_string(n) + ".M2V"), "x");
    }
    FindVobType(Stream(1), 1, "VIDEO");
    GetVobType(Stream(2), 2);
    FindVobType(Stream(3), 3, "VIDEO");
    EXPECT_EQ(view.MessageTexts(), std::vector<std::string>{"TRANSFER FRAMESERVING FILES NOW"});
    EXPECT_EQ(velundra::Run().ManualTransferCount, 1);
    // Under manual transfer no indexer runs, even for the GetVobType call on 002.
    EXPECT_FALSE(MainLogHas("Running DVD2AVI for : 002"));
}

// FalsePgcCheck --------------------------------------------------------------------------

class DummyPgcTest : public TypingTest {
protected:
    // Counts log lines that start with the prefix; rfind from position 0 can only match at the
    // start.
    int DummyPgcLines() const {
        int n = 0;
        for (const std::string& line : MainLogLines()) {
            n += line.rfind("Dummy PGC found for PGC Number ", 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DummyPgcTest, APossibleDummyWithoutHighlightsIsADummyAndSoAreItsVobIds) {
    for (int v = 0; v < 4; ++v) {
        AddVob({{1}}, false);
    }
    Vob_Id& vobs = CurrentTitleSet().Vob_Id();
    // The highlights on VOB id 3 are what keep the third chain from being a dummy.
    vobs.Item(3).HighLight_Present = true;
    vobs.Item(4).Dummy = true;  // played by no chain: keeps the reader's mark
    PGC_Number_Properties& real = AddPgc({1}, false);
    // Possible dummy playing VOB ids 2 then 1, neither with highlights, so it becomes a dummy.
    PGC_Number_Properties& dummy = AddPgc({2, 1}, true);
    // Possible dummy whose second VOB id has highlights: it is proved real and loses its
    // possible-dummy mark.
    PGC_Number_Properties& saved = AddPgc({2, 3}, true);
    FalsePgcCheck();
    EXPECT_FALSE(real.Dummy);
    EXPECT_TRUE(dummy.Dummy);
    EXPECT_FALSE(saved.Dummy);
    EXPECT_FALSE(saved.Possible_Dummy);
    // One line per cell without highlights, also for the chain that turns out real.
    EXPECT_EQ(DummyPgcLines(), 3);
    EXPECT_TRUE(MainLogHas("Dummy PGC found for PGC Number 2"));
    EXPECT_TRUE(MainLogHas("Checking for Dummy Vobs"));
    // VOB id 1 is played by the real chain too; 2 by a dummy and by a chain proved real.
    EXPECT_FALSE(vobs.Item(1).Dummy);
    EXPECT_FALSE(vobs.Item(2).Dummy);
    EXPECT_FALSE(vobs.Item(3).Dummy);
    EXPECT_TRUE(vobs.Item(4).Dummy);
    // VOB ids played by some chain are marked scanned; 4 is played by none.
    EXPECT_TRUE(vobs.Item(1).Dummy_Scanned);
    EXPECT_FALSE(vobs.Item(4).Dummy_Scanned);
}

// VOB id 1 is played only by two possible dummies, which both turn out dummies, so it is one too;
// VOB id 2 is played by the real first chain.
TEST_F(DummyPgcTest, AVobIdOnlyDummiesPlayIsADummy) {
    AddVob({{1}}, false);
    AddVob({{1}}, false);
    AddPgc({2}, false);
    AddPgc({1}, true);
    AddPgc({1}, true);
    FalsePgcCheck();
    EXPECT_TRUE(CurrentTitleSet().Vob_Id().Item(1).Dummy);
    EXPECT_FALSE(CurrentTitleSet().Vob_Id().Item(2).Dummy);
}

// Display mode ---------------------------------------------------------------------------

// A stream of `size` bytes with a sequence header at `at` whose aspect/rate byte is `byte7`.
std::string StreamWithHeader(std::size_t size, std::size_t at, std::uint8_t byte7) {
    // The filler byte has no zero bits in a row of zero bytes, so no start code can form except
    // the placed header.
    std::string bytes(size, '\x11');
    // A header that would run past the end is not written, leaving a file with no header at all.
    if (at + 8 <= size) {
        // Start code 00 00 01 B3, three fixed size bytes, then byte7 at offset 7 of the header.
        const char header[] = {0,
                               0,
                               1,
                               static_cast<char>(0xB3),
                               0x2D,
                               0x01,
                               static_cast<char>(0xE0),
                               static_cast<char>(byte7)};
        bytes.replace(at, 8, header, 8);
    }
    return bytes;
}

TEST_F(TypingTest, WideStreamsAreSeenOnlyInTheFirstHeaderOfTheFirst2048Bytes) {
    const std::filesystem::path file = dir / "s.m2v";
    const struct {
        std::size_t size, at;
        std::uint8_t byte7;
        bool wide;
    } cases[] = {{4096, 0, 0x33, true},    {4096, 0, 0x23, false},    {100, 100, 0x33, false},
                 {4096, 2040, 0x33, true}, {4096, 2041, 0x33, false}, {2044, 2036, 0x34, true}};
    for (const auto& c : cases) {
        WriteFile(file, StreamWithHeader(c.size, c.at, c.byte7));
        EXPECT_EQ(IsM2VWide(file.string()), c.wide) << c.at << " " << int(c.byte7);
    }
    // A missing file reads as not wide rather than failing.
    EXPECT_FALSE(IsM2VWide((dir / "missing.m2v").string()));
}

TEST_F(TypingTest, APanScanTitleSetWithAWideStreamBecomesWide) {
    // Two rows, only row 1 touched; after the wide confirmation offset 2 turns to Letter while
    // offset 5 keeps Pan.
    SubStreamModeTable.assign(2, {});
    SubStreamModeTable[1].Mode[kSubStreamModeOffset + 2] = "Pan";
    SubStreamModeTable[1].Mode[kSubStreamModeOffset + 5] = "Pan";
    Video_Properties& video = CurrentTitleSet().Video().Item(1);
    const std::filesystem::path wide = dir / "wide.m2v";
    const std::filesystem::path narrow = dir / "narrow.m2v";
    WriteFile(wide, StreamWithHeader(4096, 0, 0x33));
    WriteFile(narrow, StreamWithHeader(4096, 0, 0x23));

    // Plain 4:3 is not checked even against a wide stream, and no confirmation line is logged.
    video.Display_Mode = "4 : 3";
    ConfirmAspectRatio(wide.string());
    EXPECT_EQ(video.Display_Mode, "4 : 3");
    EXPECT_FALSE(MainLogHas("4 : 3 (Pan-scan) suggested by IFO file - Confirming"));

    video.Display_Mode = "4 : 3 (Pan-scan)";
    // With the pan-scan mode and flag the check runs; a narrow stream leaves everything as it was.
    video.Display_Pan_Scan = true;
    ConfirmAspectRatio(narrow.string());
    EXPECT_EQ(video.Display_Mode, "4 : 3 (Pan-scan)");
    EXPECT_TRUE(MainLogHas("4 : 3 (Pan-scan) suggested by IFO file - Confirming"));
    EXPECT_FALSE(MainLogHas("VIDEO RESOLUTION IS ACTUALLY 16:9 - RESETTING VARs"));

    // The same title set against a wide stream is reset to 16:9 and loses its pan-scan flag.
    ConfirmAspectRatio(wide.string());
    EXPECT_TRUE(MainLogHas("VIDEO RESOLUTION IS ACTUALLY 16:9 - RESETTING VARs"));
    EXPECT_EQ(video.Display_Mode, "16 : 9");
    EXPECT_EQ(video.Display, "16 : 9");
    EXPECT_FALSE(video.Display_Pan_Scan);
    EXPECT_EQ(SubStreamModeTable[1].Mode[kSubStreamModeOffset + 2], "Letter");
    EXPECT_EQ(SubStreamModeTable[1].Mode[kSubStreamModeOffset + 5], "Pan");
}

// The stage ------------------------------------------------------------------------------

class StageTest : public TypingTest {
protected:
    void SetUp() override {
        TypingTest::SetUp();
        // The recovery log goes to the test folder with no options and severity 0, so Tags() can
        // read back the stage's tags.
        RecoveryLog.File((dir / "recovery.log").string());
        RecoveryLog.Options(0);
        RecoveryLog.SeverityLevel(0);
        RecoveryLog.Active(true);
        // VOB id 1 has one 50-frame cell, VOB id 2 one 1-frame cell with bcd 65; their demuxed
        // files hold "first" and "second" so the joined file shows their order.
        AddVob({{50}}, false);
        AddVob({{1, 65}}, false);
        WriteFile(Demuxed() / "001.VOB", "first");
        WriteFile(Demuxed() / "002.VOB", "second");
        velundra::Run().Pgcdemux = true;
    }
    void TearDown() override {
        // Noting() can raise the stop flag, so it is cleared before later tests run.
        StopFlag = false;
        RecoveryLog.Active(false);
        TypingTest::TearDown();
    }
    std::vector<std::string> Tags() const { return testing::ReadLines(dir / "recovery.log"); }
    // Sub-picture steps that note their calls; stopAt sets the stop flag in that step.
    SubpictureStages Noting(const std::string& stopAt = "") {
        // CreateIFO's result, 3, is what NewConvert_SUBS and LoadSSTCells receive, and VobAnalysis
        // returns 3 on a full run; NewConvert_SUBS's own 2 is not passed on, as the expected calls
        // show.
        return {[this, stopAt] {
                    calls.push_back("CreateIFO");
                    // Each step raises the flag only when it is the named one and lowers it
                    // otherwise.
                    StopFlag = stopAt == "CreateIFO";
                    return std::int16_t{3};
                },
                [this, stopAt](std::int16_t n) {
                    calls.push_back("NewConvert_SUBS " + std::to_string(n));
                    StopFlag = stopAt == "NewConvert_SUBS";
                    return std::int16_t{2};
                },
                [this](std::int16_t n) { calls.push_back("LoadSSTCells " + std::to_string(n)); }};
    }
    // Step names in call order, with their arguments.
    std::vector<std::string> calls;
};

TEST_F(StageTest, JoinsTheVobsTypesEveryVobIdAndTagsBothSteps) {
    // Full run: all three sub-picture steps run in order.
    EXPECT_EQ(VobAnalysis(Noting()), 3);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"CreateIFO", "NewConvert_SUBS 3", "LoadSSTCells 3"}));
    EXPECT_EQ(velundra::Run().StreamCount, 2);
    // The batch joins every demuxed VOB into SUBTITLES/VTS_01_0.VOB; "firstsecond" shows 001
    // joined before 002.
    const std::filesystem::path batch = workdir::CreateSubBat(TitleFolder);
    EXPECT_EQ(CheckBatchFile(batch), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(batch), "Copy /b \"" + Demuxed().string() + "/*.VOB\" \"" + TitleFolder +
                                   "/SUBTITLES/VTS_01_0.VOB\"\r\n");
    EXPECT_EQ(ReadFile(std::filesystem::path(TitleFolder) / "SUBTITLES/VTS_01_0.VOB"),
              "firstsecond");
    EXPECT_EQ(velundra::Run().CurrentFolder, TitleFolder + "/SUBTITLES/VTS_01_0.VOB");
    // No tester installed: the fallback types both from the IFO (no indexer logs).
    EXPECT_TRUE(MainLogHas("WARNING!!! - VOBTEST HAS FAILED, RESORTING TO D2V ANALYSIS"));
    EXPECT_EQ(CurrentTitleSet().Vob_Id().Item(1).Vob_Type, "Video");
    // Both tags are written, in this order, each keeping a trailing "\r" from its CRLF ending.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"DEMUXED VOB ID\r", "DVD2AVI\r"}));
    EXPECT_NE(ReadFile(dir / "Velundra.LOG").find("RENAMING FILES"), std::string::npos);
}

TEST_F(StageTest, ADummyVobIdIsNamedSoAndLeftUntyped) {
    // Chain 1 plays VOB id 1 and is real; chain 2, a possible dummy, plays only VOB id 2, which
    // makes VOB id 2 a dummy.
    AddPgc({1}, false);
    AddPgc({2}, true);
    // The dummy's stream is written lower-case and expected back renamed as Dummy-002.M2V.
    WriteFile(Demuxed() / "002.m2v", "still");
    EXPECT_EQ(VobAnalysis(Noting()), 3);
    VOB_ID_Properties& dummy = CurrentTitleSet().Vob_Id().Item(2);
    EXPECT_TRUE(dummy.Dummy);
    EXPECT_TRUE(std::filesystem::exists(Demuxed() / "Dummy-002.M2V"));
    EXPECT_TRUE(MainLogHas("VobId 2 Flagged as a Dummy"));
    EXPECT_EQ(dummy.Vob_Type, "");
    EXPECT_EQ(CurrentTitleSet().Vob_Id().Item(1).Vob_Type, "Video");
}

TEST_F(StageTest, AStopDuringTheConversionLeavesBeforeTheCellsAreLoaded) {
    // A stop raised inside NewConvert_SUBS makes the stage return 0 and skip LoadSSTCells, the
    // second tag and the dummy check.
    EXPECT_EQ(VobAnalysis(Noting("NewConvert_SUBS")), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"CreateIFO", "NewConvert_SUBS 3"}));
    EXPECT_EQ(Tags(), std::vector<std::string>{"DEMUXED VOB ID\r"});
    EXPECT_FALSE(MainLogHas("Checking for Dummy Vobs"));
}

TEST_F(StageTest, AResumedRunSkipsOnlyTheRenaming) {
    // Recovery from module 0 of this title set with PgcDemux off; the stream already carrying its
    // renamed name must survive.
    Temp_Settings_Properties& run = velundra::Run();
    run.Pgcdemux = false;
    run.Recover = true;
    run.RecoveryVTS = CurrentTitleSetIndex;
    run.RecoveryModule = 0;
    WriteFile(Demuxed() / "VTS_01_0 - VOBID_001 - Video - 0xE0 - MPEG-2 - 720x576 (PAL).M2V", "x");
    EXPECT_EQ(VobAnalysis(Noting()), 3);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"DEMUXED VOB ID\r", "DVD2AVI\r"}));
    EXPECT_TRUE(std::filesystem::exists(
        Demuxed() / "VTS_01_0 - VOBID_001 - Video - 0xE0 - MPEG-2 - 720x576 (PAL).M2V"));
    // Apart from the renaming everything still runs: all three steps and both tags.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(ReadFile(dir / "Velundra.LOG").find("RENAMING FILES"), std::string::npos);
}

}  // namespace
}  // namespace velundra

// The indexer runs and what is read from their files: the command line of each indexer,
// the log's values, the classification of an index project, the field-order options, and
// the fixtures made with known field orders and pulldown indexed by the indexer stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "formats/index_log.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "pipeline/demux/demux_test_support.h"
#include "pipeline/video/index_analysis.h"
#include "pipeline/video/indexer_runs.h"
#include "support/model_builder.h"

namespace velundra {
namespace {

using testing::ReadFile;
using testing::ReadLines;
using testing::WriteFile;

class IndexingTest : public testing::DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        // LogFieldOrder is global state that ParseLog sets; clearing it keeps an earlier test's
        // field order from leaking into this one.
        MadeTitleSet(2, 1, "");
        LogFieldOrder.clear();
    }
    std::filesystem::path Frameserving() const {
        return std::filesystem::path(TitleFolder) / "FRAMESERVING";
    }
    std::vector<std::string> IndexerRuns() const { return ReadLines(dir / "index_args.txt"); }

    testing::ScopedEnv indexArgs{"STANDIN_INDEX_ARGS", (dir / "index_args.txt").string()};
};

// Joins the parts with tabs and no leading tab: {"a", "b"} gives "a\tb", and an empty vector gives
// "".
std::string Tabs(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : "\t") + part;
    }
    return line;
}

TEST_F(IndexingTest, EachIndexerGetsItsCommandLineWithPathsAsTheToolSeesThem) {
    InstallIndexers();
    UseLauncher();
    const std::filesystem::path stream = Demuxed() / "001.M2V";
    std::filesystem::copy_file(testing::MediaFolder() / "video/index/pal_interlaced_tff.m2v",
                               stream);
    // The indexers get bracketed paths in the tool's form for both input and output.
    const std::string in = "-IF=[" + platform::ToolPath(stream.string()) + "]";
    const std::string out = "-OF=[" + platform::ToolPath((Frameserving() / "001").string()) + "]";

    Options().DGDecode = 0;
    // With DGDecode 0, one call makes two runs (dvd2avirb and dvd2avidg). Both calls share the
    // same -OF path, so the ".M2V" in the first name does not reach the output name.
    RunChosenIndexer(stream.string(), "001.M2V");
    Options().DGDecode = 1;
    RunChosenIndexer(stream.string(), "001");
    // Only the two DVD2AVI runs get "-Cs=2"; all other arguments match across the three.
    EXPECT_EQ(IndexerRuns(),
              (std::vector<std::string>{Tabs({"dvd2avirb.exe", "-IA=1", "-FO=0", "-Cs=2", "-YR=1",
                                              "-TN=1", in, "-DRC=0", out, "-exit"}),
                                        Tabs({"dvd2avidg.exe", "-IA=1", "-FO=0", "-Cs=2", "-YR=1",
                                              "-TN=1", in, "-DRC=0", out, "-exit"}),
                                        Tabs({"dgindex.exe", "-IA=1", "-FO=0", "-YR=1", "-TN=1", in,
                                              "-DRC=0", out, "-exit"})}));
    EXPECT_TRUE(std::filesystem::exists(Frameserving() / "001.d2v"));
    EXPECT_TRUE(std::filesystem::exists(Frameserving() / "001.log"));
}

TEST_F(IndexingTest, ManualTransferStopsDgIndexButNotDvd2Avi) {
    InstallIndexers();
    const std::string stream =
        (testing::MediaFolder() / "video/index/pal_interlaced_tff.m2v").string();
    velundra::Run().ManualTransfer = true;
    // With ManualTransfer set, the DGIndex call records no run, while the DVD2AVI call below still
    // records one.
    RunDGDecode(stream, "001");
    EXPECT_TRUE(IndexerRuns().empty());
    RunDVD2AVI(stream, "001", true);
    EXPECT_EQ(IndexerRuns().size(), 1u);
}

TEST_F(IndexingTest, AMissingIndexerIsLoggedAndLeavesTheDefaults) {
    const std::string stream =
        (testing::MediaFolder() / "video/index/pal_interlaced_tff.m2v").string();
    Options().DGDecode = 1;
    RunChosenIndexer(stream, "001");
    EXPECT_TRUE(IndexerRuns().empty());
    const std::string folder = (install / "new.dvd2avi").string();
    // The main log names DGIndex.exe and the install folder's new.dvd2avi folder it looked in.
    EXPECT_TRUE(MainLogHas("\tDGIndex.exe not found in " + folder + " - no index made"));
    // No run means no log, and a missing log gives a D2VFRAMES answer of 1.
    EXPECT_EQ(ParseLog((Frameserving() / "001.log").string(), "D2VFRAMES"), 1);
}

// An indexer that runs but leaves no log, or a garbled one, is a failed run: the log's
// defaults hold and the main log says why.
TEST_F(IndexingTest, AnIndexerThatFailsLeavesTheDefaults) {
    InstallIndexers();
    Options().DGDecode = 1;
    const std::string stream =
        (testing::MediaFolder() / "video/index/pal_interlaced_tff.m2v").string();
    const std::string log = (Frameserving() / "001.log").string();
    const struct {
        const char* failure;
        bool project;
        const char* line;
    } cases[] = {
        {"nothing", false, "LOGFILE not found - using DEFAULTS"},
        {"nolog", true, "LOGFILE not found - using DEFAULTS"},
        {"garbled", true,
         "LOGFILE garbled (LOG, line 2: no number in \"D2V Frames=many\") - using DEFAULTS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        testing::ScopedEnv fail("STANDIN_INDEX_FAIL", c.failure);
        // Both files are removed before each case, so files left by the previous case cannot
        // satisfy this one.
        std::filesystem::remove(Frameserving() / "001.d2v");
        std::filesystem::remove(log);
        RunChosenIndexer(stream, "001");
        EXPECT_EQ(std::filesystem::exists(Frameserving() / "001.d2v"), c.project);
        EXPECT_EQ(ParseLog(log, "D2VFRAMES"), 1);
        // FIELD answers 0 in every case here; the field order is checked through LogFieldOrder,
        // which falls back to TFF.
        EXPECT_EQ(ParseLog(log, "FIELD"), 0);
        EXPECT_EQ(LogFieldOrder, "TFF");
        EXPECT_EQ(ParseLog(log, "FILM"), 0);
        std::string line = c.line;
        // The "LOG" placeholder is swapped for the log's full path (three characters, so the comma
        // stays), since that path depends on the test folder.
        if (const std::size_t at = line.find("LOG,"); at != std::string::npos) {
            line.replace(at, 3, log);
        }
        EXPECT_TRUE(MainLogHas(line));
    }
}

// A fixture made with known flags, indexed by each indexer: the frames, the field order,
// the film answer, the class, and the field order settled for its VOB id.
struct Fixture {
    const char* file;
    std::int32_t frames;
    const char* fieldOrder;
    std::int32_t film;
    const char* kind;
};
// GoogleTest uses this to print a parameter, so failures name the fixture file instead of dumping
// the struct.
void PrintTo(const Fixture& c, std::ostream* os) {
    *os << c.file;
}

// Each fixture is paired with DGDecode 0 and 1, giving six runs.
class IndexedFixtureTest : public IndexingTest,
                           public ::testing::WithParamInterface<std::tuple<Fixture, int>> {};

TEST_P(IndexedFixtureTest, FieldOrderAndFilmAreThoseTheStreamWasMadeWith) {
    const auto& [fixture, dgDecode] = GetParam();
    InstallIndexers();
    Options().DGDecode = static_cast<std::int16_t>(dgDecode);
    const std::filesystem::path stream = Demuxed() / "001.M2V";
    std::filesystem::copy_file(testing::MediaFolder() / "video/index" / fixture.file, stream);
    RunChosenIndexer(stream.string(), "001");

    const std::string log = (Frameserving() / "001.log").string();
    EXPECT_EQ(ParseLog(log, "D2VFRAMES"), fixture.frames);
    EXPECT_EQ(ParseLog(log, "FIELD"), 0);
    EXPECT_EQ(LogFieldOrder, fixture.fieldOrder);
    EXPECT_EQ(ParseLog(log, "FILM"), fixture.film);
    EXPECT_EQ(AnalyseD2V((Frameserving() / "001.d2v").string(), log), fixture.kind);
    const std::vector<std::string> project = ReadLines(Frameserving() / "001.d2v");
    const std::size_t rateLine = dgDecode == 0 ? 11 : 13;
    ASSERT_GT(project.size(), rateLine);
    // Only a film fixture must have its project rewritten to the film rate.
    if (fixture.film == 1) {
        EXPECT_EQ(project[rateLine], "Frame_Rate=23976\r");
    }

    Options().Field = "Auto";
    Options().FrameType = "Auto";
    Options().Scanning = "Auto";
    GetFieldOrderOptions(1);
    // Field_Order is 0 for TFF and 1 for BFF.
    EXPECT_EQ(CurrentTitleSet().Vob_Id().Item(1).Field_Order,
              std::string(fixture.fieldOrder) == "TFF" ? 0 : 1);
    EXPECT_TRUE(MainLogHas(std::string("\tAuto-FieldType = ") + fixture.fieldOrder));
}

// The film cadence flags as many pictures top field first as bottom field first, which the
// field-order rule (more than half) reads as bottom field first.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, IndexedFixtureTest,
    ::testing::Combine(
        ::testing::Values(Fixture{"pal_interlaced_tff.m2v", 50, "TFF", 0, "pal_interlaced"},
                          Fixture{"ntsc_interlaced_bff.m2v", 60, "BFF", 0, "ntsc_hybrid"},
                          Fixture{"ntsc_film_pulldown.m2v", 48, "BFF", 1, "ntsc_film"}),
        ::testing::Values(0, 1)),
    [](const auto& info) {
        // The test name is the file name up to its first dot plus the indexer, for example
        // "ntsc_film_pulldown_DGIndex".
        std::string name = std::get<0>(info.param).file;
        name = name.substr(0, name.find('.'));
        return name + (std::get<1>(info.param) == 0 ? "_Dvd2Avi" : "_DGIndex");
    });

// The log reader's answers for a log's text (nullptr: no log).
struct LogCase {
    const char* name;
    const char* text;
    // The expected D2VFRAMES answer.
    std::int32_t frames;
    // The expected LogFieldOrder after parsing.
    const char* fieldOrder;
    // The expected FILM answer, 0 or 1.
    std::int32_t film;
};
void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

class IndexLogTest : public IndexingTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(IndexLogTest, AnswersEachKey) {
    const LogCase& c = GetParam();
    const std::string log = (Frameserving() / "001.log").string();
    // A null text writes no file, which is the Missing case.
    if (c.text != nullptr) {
        WriteFile(log, c.text);
    }
    EXPECT_EQ(ParseLog(log, "D2VFRAMES"), c.frames);
    EXPECT_EQ(ParseLog(log, "FIELD"), 0);
    EXPECT_EQ(LogFieldOrder, c.fieldOrder);
    EXPECT_EQ(ParseLog(log, "FILM"), c.film);
}

// A missing log reads TFF, while a log with no TFF line reads BFF. The TFF count must be more than
// half the frames: 5 of 10 gives BFF, 6 of 10 gives TFF. Keys match on their first three letters
// in any case. Film is 1 from 95 upward, and 94.5 rounds to 94. One garbled value returns every
// default, even next to PER=100.
INSTANTIATE_TEST_SUITE_P(
    Logs, IndexLogTest,
    ::testing::Values(
        LogCase{"Missing", nullptr, 1, "TFF", 0},
        LogCase{"ZeroFramesReadAsOne", "D2V Frames=0\r\n", 1, "BFF", 0},
        LogCase{"NoTopFieldLine", "D2V Frames=10\r\n", 10, "BFF", 0},
        LogCase{"HalfTopFieldFirst", "D2V Frames=10\r\nTFF Frames=5\r\n", 10, "BFF", 0},
        LogCase{"OneMoreTopFieldFirst", "D2V Frames=10\r\nTFF Frames=6\r\n", 10, "TFF", 0},
        LogCase{"KeysInAnyCaseOnThreeLetters", "d2v frames=12\ntffXY=12\r\n", 12, "TFF", 0},
        LogCase{"LastLineWins", "D2V=4\r\nD2V=8\r\n", 8, "BFF", 0},
        LogCase{"ValueEndsAtTheNextEquals", "D2V Frames=7=9\r\n", 7, "BFF", 0},
        LogCase{"Film94", "D2V=1\r\nPercentage Film=94\r\n", 1, "BFF", 0},
        LogCase{"Film95", "D2V=1\r\nPercentage Film=95\r\n", 1, "BFF", 1},
        LogCase{"FilmRoundedHalfToEven", "D2V=1\r\nPER=94.5\r\n", 1, "BFF", 0},
        LogCase{"TopFieldFirstWithoutFrameCount", "TFF Frames=3\r\n", 0, "TFF", 0},
        LogCase{"GarbledValueGivesTheDefaults", "D2V Frames=many\r\nPER=100\r\n", 1, "TFF", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither a missing nor a garbled log throws; each only logs and returns the default of 1.
TEST_F(IndexingTest, AMissingOrGarbledLogIsLoggedNotFatal) {
    const std::string log = (Frameserving() / "001.log").string();
    EXPECT_EQ(ParseLog(log, "D2VFRAMES"), 1);
    EXPECT_TRUE(MainLogHas("LOGFILE not found - using DEFAULTS"));
    // The line names the log and the line in it.
    WriteFile(log, "D2V Frames=3\r\nTFF Frames=x1\r\n");
    EXPECT_EQ(ParseLog(log, "D2VFRAMES"), 1);
    EXPECT_TRUE(MainLogHas("LOGFILE garbled (" + log +
                           ", line 2: no number in \"TFF Frames=x1\") - using DEFAULTS"));
}

// An index project: the layout's header, the frame-rate value, then picture lines of flag
// tokens ("c" and the digit).
std::vector<std::string> Project(bool dvd2avi, const std::string& rate,
                                 const std::vector<std::string>& pictureLines) {
    std::vector<std::string> lines;
    lines.push_back(dvd2avi ? "DVD2AVIProjectFile03" : "DGIndexProjectFile16");
    const std::size_t head = dvd2avi ? 13 : 14;
    while (lines.size() < head) {
        lines.push_back("x=" + std::to_string(lines.size()));
    }
    lines[dvd2avi ? 10 : 12] = "Field_Operation=0";
    lines[dvd2avi ? 11 : 13] = "Frame_Rate=" + rate;
    const std::string lead = dvd2avi ? "7 1 0 0 0" : "7 1 0 0 0 0";
    for (const std::string& flags : pictureLines) {
        lines.push_back(lead + flags);
    }
    return lines;
}

// Count pictures of each flag digit, in lines of ten.
std::vector<std::string> Pictures(int c0, int c1, int c2, int c3) {
    std::vector<std::string> digits;
    const std::pair<char, int> counts[] = {{'0', c0}, {'1', c1}, {'2', c2}, {'3', c3}};
    for (const auto& [digit, count] : counts) {
        for (int k = 0; k < count; ++k) {
            digits.push_back(std::string(" c") + digit);
        }
    }
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k % 10 == 0) {
            lines.emplace_back();
        }
        lines.back() += digits[k];
    }
    return lines;
}

struct ClassCase {
    const char* name;
    const char* rate;
    int c0, c1, c2, c3;
    bool filmLog;
    const char* kind;
};
void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassifyTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyTest, ClassFromTheFlagCounts) {
    const ClassCase& c = GetParam();
    // Every case is run on both project layouts and must give the same class.
    for (bool dvd2avi : {true, false}) {
        std::vector<std::string> lines = Project(dvd2avi, c.rate, Pictures(c.c0, c.c1, c.c2, c.c3));
        // A copy is kept so the test can show that the non-film classes leave the lines untouched.
        const std::vector<std::string> before = lines;
        EXPECT_EQ(ClassifyD2v(lines, c.filmLog), c.kind) << dvd2avi;
        const std::size_t fieldLine = dvd2avi ? 10 : 12;
        // A film result rewrites Field_Operation to 1 and the rate to 23976, and the DVD2AVI
        // layout gets the legend text after the 1.
        if (std::string(c.kind) == "ntsc_film") {
            EXPECT_EQ(lines[fieldLine],
                      dvd2avi ? "Field_Operation=1 (0:None 1:ForcedFILM 2:SwapOrder 3:RawFrames)"
                              : "Field_Operation=1");
            EXPECT_EQ(lines[fieldLine + 1], "Frame_Rate=23976");
        } else {
            EXPECT_EQ(lines, before);
        }
    }
}

// In the PAL cases the c2 count is the top-first pictures: 99 of 100 and 38 of 40 (0.95) stay
// interlaced, while 98 of 100 and 37 of 40 (0.925) become progressive. At 29970 all top-first
// pictures are ntsc_interlaced at any count. Four equal digit counts are film. The film log
// outranks a PAL rate. An unreadable rate is read as PAL.
INSTANTIATE_TEST_SUITE_P(
    Counts, ClassifyTest,
    ::testing::Values(
        ClassCase{"Pal99Of100TopFirst", "25000", 1, 0, 99, 0, false, "pal_interlaced"},
        ClassCase{"Pal98Of100TopFirst", "25000", 2, 0, 98, 0, false, "pal_progressive"},
        ClassCase{"Pal38Of40TopFirst", "25000", 2, 0, 38, 0, false, "pal_interlaced"},
        ClassCase{"Pal37Of40TopFirst", "25000", 3, 0, 37, 0, false, "pal_progressive"},
        ClassCase{"NtscAllTopFirst95", "29970", 0, 0, 95, 0, false, "ntsc_interlaced"},
        ClassCase{"NtscAllTopFirst5", "29970", 0, 0, 5, 0, false, "ntsc_interlaced"},
        ClassCase{"EvenCadenceIsFilm", "29970", 10, 10, 10, 10, false, "ntsc_film"},
        ClassCase{"MostlyRepeatedBottomIsTelecine", "29970", 5, 20, 1, 0, false, "ntsc_telecine"},
        ClassCase{"SharedMaximumIsHybrid", "29970", 8, 0, 8, 0, false, "ntsc_hybrid"},
        ClassCase{"FilmLogWinsOverPal", "25000", 0, 0, 50, 0, true, "ntsc_film"},
        ClassCase{"UnreadableRateIsPal", "fast", 0, 0, 1, 9, false, "pal_progressive"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassifyLines, CountingStopsAtFfOrNineForTheLineOnly) {
    std::vector<std::string> lines =
        Project(false, "25000", {" c2 c2 ff c0 c0", " c2 c9 c0 c0", " c2 c2 c2 c2"});
    // Seven pictures, all top field first: above the 0.90 of fewer than ten pictures.
    EXPECT_EQ(ClassifyD2v(lines, false), "pal_interlaced");
    // Here both c0 pictures count: 6 of 8 are top first, too few for interlaced.
    lines = Project(false, "25000", {" c2 c2 c0 c0", " c2 c2 c2 c2"});
    EXPECT_EQ(ClassifyD2v(lines, false), "pal_progressive");
}

TEST(ClassifyLines, AZeroFrameRateIsReplacedByTheSourceRate) {
    // DiscFrameRate is a global, so it is saved and put back for later tests.
    const std::int16_t saved = DiscFrameRate;
    const std::pair<int, const char*> rates[] = {{25, "Frame_Rate=25000"},
                                                 {30, "Frame_Rate=29970"}};
    for (const auto& [rate, line] : rates) {
        DiscFrameRate = static_cast<std::int16_t>(rate);
        std::vector<std::string> lines = Project(true, "0", Pictures(0, 0, 20, 0));
        // Both disc rates classify as ntsc_interlaced, so the class does not follow the rate that
        // replaced the zero.
        EXPECT_EQ(ClassifyD2v(lines, false), "ntsc_interlaced");
        // The zero rate is written back as 25000 for a disc rate of 25 and as 29970 for 30.
        EXPECT_EQ(lines[11], line);
    }
    DiscFrameRate = saved;
}

TEST_F(IndexingTest, AnEmptyProjectIsWrittenBackAsOneLineAndAMissingOneIsNotMade) {
    const std::filesystem::path d2v = Frameserving() / "001.d2v";
    WriteFile(d2v, "");
    EXPECT_EQ(AnalyseD2V(d2v.string(), (Frameserving() / "001.log").string()), "pal_progressive");
    // An empty project comes back as one empty CRLF line, while a missing one is not created; both
    // classify as pal_progressive.
    EXPECT_EQ(ReadFile(d2v), "\r\n");
    const std::filesystem::path missing = Frameserving() / "002.d2v";
    EXPECT_EQ(AnalyseD2V(missing.string(), (Frameserving() / "002.log").string()),
              "pal_progressive");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The options' field order, frame type and scanning against what is settled.
struct FieldCase {
    const char* field;
    const char* frameType;
    const char* scanning;
    std::int16_t progressiveBefore;
    std::int16_t fieldOrder;
    const char* quencProg;
    std::int16_t progressive;
    std::int16_t scanningFlag;
    const char* logLine;
};
// Failures name the case by its three choices, for example "Auto/Auto/Auto".
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.field << "/" << c.frameType << "/" << c.scanning;
}

class FieldOrderOptionsTest : public IndexingTest,
                              public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldOrderOptionsTest, SettlesTheStreamFields) {
    const FieldCase& c = GetParam();
    // The log for VOB 2 has 9 of 10 frames top first, so Auto settles on TFF.
    WriteFile(Frameserving() / "002.log", "D2V Frames=10\r\nTFF Frames=9\r\n");
    Settings_Properties& options = Options();
    options.Field = c.field;
    options.FrameType = c.frameType;
    options.Scanning = c.scanning;
    options.ProgressiveFlag = c.progressiveBefore;
    GetFieldOrderOptions(2);
    const VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(2);
    EXPECT_EQ(vob.Field_Order, c.fieldOrder);
    EXPECT_EQ(vob.QuencProg, c.quencProg);
    EXPECT_EQ(options.ProgressiveFlag, c.progressive);
    EXPECT_EQ(options.ScanningFlag, c.scanningFlag);
    EXPECT_TRUE(MainLogHas(c.logLine));
}

// Under Auto the frame type keeps the ProgressiveFlag set beforehand, and ScanningFlag is its
// opposite. Interlaced gives 0 and " -interlaced", Progressive gives 1 and " -nointerlaced".
// Alternate gives scanning 1 and Zigzag gives 0. An empty field reads as manual BFF despite the
// log's TFF.
INSTANTIATE_TEST_SUITE_P(
    Choices, FieldOrderOptionsTest,
    ::testing::Values(
        FieldCase{"Auto", "Auto", "Auto", 0, 0, " -interlaced", 0, 1, "\tAuto-FieldType = TFF"},
        FieldCase{"Auto", "Auto", "Auto", 1, 0, " -nointerlaced", 1, 0, "\tAuto-FieldType = TFF"},
        FieldCase{"TFF", "Interlaced", "Alternate", 1, 0, " -interlaced", 0, 1,
                  "\tManual-Field Type=TFF"},
        FieldCase{"BFF", "Progressive", "Zigzag", 0, 1, " -nointerlaced", 1, 0,
                  "\tManual-Field Type=BFF"},
        FieldCase{"", "", "Alternate", 0, 1, " -nointerlaced", 1, 1, "\tManual-Field Type=BFF"}));

// SetUp writes no log for VOB 1, so even a manual TFF leaves Field_Order and QuencProg as they
// were.
TEST_F(IndexingTest, FieldOrderOptionsWithoutALogChangeNothing) {
    Options().Field = "TFF";
    VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(1);
    vob.Field_Order = 1;
    GetFieldOrderOptions(1);
    EXPECT_EQ(vob.Field_Order, 1);
    EXPECT_EQ(vob.QuencProg, "");
}

}  // namespace
}  // namespace velundra

// Reading the indexers' output: the log's values, the class of an index file's picture flags
// with the film rewrite, and the field-order options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/indexer_calls.h"
#include "pipeline/video_test_support.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class IndexerCallsTest : public VideoStageTest {
protected:
    // Writes `text` to 001.log in the frame-serving folder and returns its path; binary mode keeps
    // the "\r\n" endings byte for byte, and each call overwrites the last log.
    std::string Log(const std::string& text) {
        const fs::path file = FrameServing() / "001.log";
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    // A DGIndex project at the given rate whose pictures carry these flag digits.
    std::string Index(int rate, const std::string& flags) {
        // The header, the "1" and the file name, nine filler lines (i from 3 to 11), the field
        // operation and rate, then one picture line with `flags` between six numbers and "ff 2 2";
        // each call overwrites 001.d2v.
        std::string text = "DGIndexProjectFile16\r\n1\r\nx.m2v\r\n";
        for (int i = 3; i < 12; ++i) {
            text += "s\r\n";
        }
        text += "Field_Operation=0\r\nFrame_Rate=" + std::to_string(rate) + " (x)\r\n";
        text += "900 5 0 0 0 0 " + flags + " ff 2 2\r\n";
        const fs::path file = FrameServing() / "001.d2v";
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    // Joins `n` copies of `token` with single blanks, so Repeat("2", 3) gives "2 2 2" and n of 0
    // gives an empty string.
    static std::string Repeat(const std::string& token, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += (i ? " " : "") + token;
        }
        return out;
    }
};

// The cases mark the edges: a frame count of 0 comes back as 1, a film share of 94 is not film but
// 95 is, and 5 of 10 TFF gives BFF while 6 of 10 gives TFF; a missing log gives the defaults and
// says so in the main log.
TEST_F(IndexerCallsTest, LogValues) {
    EXPECT_EQ(ParseLog(Log("d2v frames=12\r\n"), "D2VFRAMES"), 12);
    EXPECT_EQ(ParseLog(Log("D2V Frames=0\r\n"), "D2VFRAMES"), 1);
    EXPECT_EQ(ParseLog(Log("PER=94\r\n"), "FILM"), 0);
    EXPECT_EQ(ParseLog(Log("PER=95\r\n"), "FILM"), 1);
    ParseLog(Log("D2V=10\r\nTFF=5\r\n"), "FIELD");
    EXPECT_EQ(LogFieldOrder, "BFF");
    ParseLog(Log("D2V=10\r\nTFF=6\r\n"), "FIELD");
    EXPECT_EQ(LogFieldOrder, "TFF");
    ParseLog(Log("D2V=10\r\n"), "FIELD");
    EXPECT_EQ(LogFieldOrder, "BFF");
    const std::string missing = (FrameServing() / "none.log").string();
    EXPECT_EQ(ParseLog(missing, "D2VFRAMES"), 1);
    EXPECT_EQ(ParseLog(missing, "FIELD"), 0);
    EXPECT_EQ(LogFieldOrder, "TFF");
    EXPECT_NE(MainLogText().find("LOGFILE not found - using DEFAULTS"), std::string::npos);
}

TEST_F(IndexerCallsTest, ClassesFromPictureFlags) {
    // A log path that does not exist, so only the picture flags decide each class.
    const std::string log = (FrameServing() / "none.log").string();
    struct Case {
        int rate;
        std::string flags;
        const char* type;
    };
    // Pairs on either side of an edge: 1 zero in 100 PAL pictures stays interlaced and 2 turn it
    // progressive, yet 2 in 40 stay interlaced and 3 in 40 turn it progressive.
    const Case cases[] = {
        {25000, Repeat("2", 99) + " " + Repeat("0", 1), "pal_interlaced"},
        {25000, Repeat("2", 98) + " " + Repeat("0", 2), "pal_progressive"},
        {25000, Repeat("2", 38) + " " + Repeat("0", 2), "pal_interlaced"},
        {25000, Repeat("2", 37) + " " + Repeat("0", 3), "pal_progressive"},
        {29970, Repeat("2", 95), "ntsc_interlaced"},
        {29970, Repeat("2", 5), "ntsc_interlaced"},
        {29970, Repeat("0", 5) + " " + Repeat("1", 20) + " 2", "ntsc_telecine"},
        {29970, Repeat("0", 8) + " " + Repeat("2", 8), "ntsc_hybrid"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyseD2V(Index(c.rate, c.flags), log), c.type) << c.flags;
    }
}

TEST_F(IndexerCallsTest, FilmIsForcedInTheIndex) {
    const std::string index =
        Index(29970, Repeat("0", 10) + " " + Repeat("1", 10) + " " + Repeat("2", 10) + " " + Repeat("3", 10));
    EXPECT_EQ(AnalyseD2V(index, (FrameServing() / "none.log").string()), "ntsc_film");
    // The index is read back because AnalyseD2V rewrote the same file in place.
    const std::string text = ReadFile(index);
    EXPECT_NE(text.find("\r\nField_Operation=1\r\nFrame_Rate=23976\r\n"), std::string::npos);
    // A log with a film share of 95 makes even a PAL stream film.
    EXPECT_EQ(AnalyseD2V(Index(25000, "2 2"), Log("PER=95\r\n")), "ntsc_film");
}

TEST_F(IndexerCallsTest, FieldOrderOptions) {
    // GetFieldOrderOptions(1) writes into this first VOB ID, so the title set needs one.
    TitleSet().Vob_Id().Add();
    VOB_ID_Properties& vob = TitleSet().Vob_Id().Item(1);
    Log("D2V=10\r\nTFF=10\r\n");
    Settings_Properties& o = Options();
    o.Field = "Auto";
    o.FrameType = "Auto";
    o.Scanning = "Auto";
    o.ProgressiveFlag = 1;
    GetFieldOrderOptions(1);
    EXPECT_EQ(vob.Field_Order, 0);
    EXPECT_EQ(vob.QuencProg, " -nointerlaced");
    EXPECT_EQ(o.ScanningFlag, 0);
    // Manual settings: an emptied Field with Interlaced frames gives field order 1, clears
    // ProgressiveFlag, and is logged as a manual BFF.
    o.Field = "";
    o.FrameType = "Interlaced";
    o.Scanning = "Alternate";
    GetFieldOrderOptions(1);
    EXPECT_EQ(vob.Field_Order, 1);
    EXPECT_EQ(o.ProgressiveFlag, 0);
    EXPECT_EQ(vob.QuencProg, " -interlaced");
    EXPECT_EQ(o.ScanningFlag, 1);
    EXPECT_NE(MainLogText().find("\tManual-Field Type=BFF"), std::string::npos);
}

}  // namespace
}  // namespace velundra::testing

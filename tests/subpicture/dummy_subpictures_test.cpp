// Bitmap resizing for a PAL/NTSC conversion, the first stream's times for later streams,
// record copies, and the dummy sub-pictures of streams no event used.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "job/install_files.h"
#include "job/working_folders.h"
#include "platform/folders.h"
#include "subpicture/dummy_subpictures.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// The width, height and bits per pixel stored in a BMP file's header.
struct BitmapShape {
    std::int32_t width;
    std::int32_t height;
    int bits;
};
// The fields are read little-endian at the standard BMP header offsets: width at 18, height at 22
// and bit count at 28. at() throws if the file is too short, so a truncated target fails the test
// instead of reading garbage.
BitmapShape ShapeOf(const fs::path& file) {
    const std::string bytes = testing::ReadFile(file);
    auto le = [&](std::size_t at, int n) {
        std::int32_t v = 0;
        // This builds the value from the highest byte down. For example, the bytes D0 02 00 00 at
        // offset 18 give 0x02D0, which is 720.
        for (int i = n - 1; i >= 0; --i) {
            v = v << 8 | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
        }
        return v;
    };
    return {le(18, 4), le(22, 4), le(28, 2)};
}

class DummySubpicturesTest : public testing::SubpictureTest {
protected:
    fs::path Subtitle(const std::string& name) const { return Subtitles() / name; }
};

TEST_F(DummySubpicturesTest, ResizeWritesTheOtherStandardsHeightThroughTheTool) {
    Install("BitmapResize.exe");
    InstallDummyBitmaps();
    testing::ScopedEnv args{"STANDIN_RESIZE_ARGS", (dir / "resize.args").string()};
    struct Case {
        const char* standard;
        const char* sourceFile;
        std::int16_t height;
        const char* direction;
        std::int16_t expected;
    };
    const Case cases[] = {{"PAL", "PAL.bmp", 574, "PAL2NTSC", 478},
                          {"NTSC", "NTSC.bmp", 478, "NTSC2PAL", 574}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        VideoStandard = c.standard;
        const fs::path source = Subtitle(std::string("PGC_10x20_0001_V1_C1_") + c.standard + ".bmp");
        fs::copy_file(install / c.sourceFile, source);
        // The target sits beside the source with ".New" before the extension, for example
        // PGC_10x20_0001_V1_C1_PAL.New.bmp.
        const fs::path target = Subtitle(source.stem().string() + ".New.bmp");
        EXPECT_EQ(ResizeBitmap(source.string(), target.string(), 720, c.height), c.expected);
        const BitmapShape shape = ShapeOf(target);
        EXPECT_EQ(shape.width, 720);
        EXPECT_EQ(shape.height, c.expected);
        EXPECT_EQ(shape.bits, 4);
        EXPECT_EQ(Runs(dir / "resize.args").back().back(), c.direction);
    }
}

TEST_F(DummySubpicturesTest, AResizeThatLeavesNoBitmapIsNoHeight) {
    Install("BitmapResize.exe");
    InstallDummyBitmaps();
    VideoStandard = "PAL";
    const fs::path source = Subtitle("PGC_10x20_0001_V1_C1_Subtitle.bmp");
    fs::copy_file(install / "PAL.bmp", source);
    const fs::path target = Subtitle("PGC_10x20_0001_V1_C1_Subtitle.New.bmp");
    for (const char* failure : {"nothing", "empty"}) {
        SCOPED_TRACE(failure);
        testing::ScopedEnv fail{"STANDIN_RESIZE_FAIL", failure};
        EXPECT_EQ(ResizeBitmap(source.string(), target.string(), 720, 574), std::nullopt);
        EXPECT_TRUE(MainLogHas("left no bitmap " + target.string()));
    }
    // A bitmap an earlier run left is not taken for this run's.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    // The target is copied from the source just before the run, so only the run's own output may
    // count, and a run that writes nothing still gives nullopt.
    testing::ScopedEnv fail{"STANDIN_RESIZE_FAIL", "nothing"};
    EXPECT_EQ(ResizeBitmap(source.string(), target.string(), 720, 574), std::nullopt);
}

// GetCellBmp takes the title set, VOB, cell and bitmap, all 1-based, then two flags. Neither flag
// answers the start time, the first flag answers the duration and the second answers EndFrame. Any
// index beyond what the first stream holds gives an empty string.
TEST_F(DummySubpicturesTest, GetCellBmpAnswersTheFirstStreamsTimesOrNothing) {
    VTS_Properties& titleSet = MadeTitleSet({2});
    VOB_ID_Properties& vob = titleSet.Vob_Id().Item(1);
    CELL_DETAILS_Properties& cell = *vob.SUB_STREAM().Add()->CELL_DETAILS().Add();
    BMP_Properties& bitmap = *cell.bmp().Add();
    bitmap.Track_Start_Time_To_Video = "00:00:01:00";
    bitmap.Track_Duration = "00:00:02:00";
    bitmap.EndFrame = "00:00:03:00";
    EXPECT_EQ(GetCellBmp(1, 1, 1, 1, false, false), "00:00:01:00");
    EXPECT_EQ(GetCellBmp(1, 1, 1, 1, true, false), "00:00:02:00");
    EXPECT_EQ(GetCellBmp(1, 1, 1, 1, false, true), "00:00:03:00");
    EXPECT_EQ(GetCellBmp(1, 1, 1, 2, false, false), "");  // past the cell's bitmaps
    EXPECT_EQ(GetCellBmp(1, 1, 2, 1, false, false), "");  // past the stream's cells
    EXPECT_EQ(GetCellBmp(1, 2, 1, 1, false, false), "");  // no such VOB
    vob.SUB_STREAM().Item(1).CELL_DETAILS().Clear();
    EXPECT_EQ(GetCellBmp(1, 1, 1, 1, false, false), "");  // an empty first stream
}

// CopyBmpProperties copies every field except the target's name, display mode, language, path,
// forced start and its highlight streams. Both sides of the split are checked here.
TEST_F(DummySubpicturesTest, CopiesKeepTheTargetsNameModeLanguagePathAndForcedStart) {
    BMP_Properties source;
    source.Cell_FileName = "VTS1_1_1_0001";
    source.Display_Mode = "Wide";
    source.Language = "fr";
    source.FilePath = "/a.bmp";
    source.ForcedStart = "Yes";
    source.EndFrame = "00:00:05:00";
    source.ConvertedSubSizeY = 478;
    source.EnableStop = true;
    source.PTSstamp = 90000;
    source.Color_E2 = 3;
    BMP_Properties target;
    target.Cell_FileName = "mine";
    target.Display_Mode = "Normal";
    target.Language = "en";
    target.FilePath = "/b.bmp";
    target.ForcedStart = "No";
    target.HIGHLIGHT_STREAM().Add();
    CopyBmpProperties(source, target);
    EXPECT_EQ(target.Cell_FileName, "mine");
    EXPECT_EQ(target.Display_Mode, "Normal");
    EXPECT_EQ(target.Language, "en");
    EXPECT_EQ(target.FilePath, "/b.bmp");
    EXPECT_EQ(target.ForcedStart, "No");
    EXPECT_EQ(target.HIGHLIGHT_STREAM().Count(), 1);
    EXPECT_EQ(target.EndFrame, "00:00:05:00");
    EXPECT_EQ(target.ConvertedSubSizeY, 478);
    EXPECT_TRUE(target.EnableStop);
    EXPECT_EQ(target.PTSstamp, 90000);
    EXPECT_EQ(target.Color_E2, 3);
}

// Title set 3 (DiscVTS position 4) with two menu VOBs of two cells.
class DummyStreamsTest : public DummySubpicturesTest {
protected:
    // Four title sets are made, each with two VOBs of two cells, and the fixture keeps the last
    // one for the records and the output folder.
    void SetUp() override {
        DummySubpicturesTest::SetUp();
        for (int t = 0; t < 4; ++t) {
            titleSet_ = &MadeTitleSet({2, 2});
        }
        titleSet_->OutputDir = TitleFolder;
    }
    // Adds empty streams to VOB v until it has s of them, then appends one cell per entry of
    // bitmaps with that many bitmap records. When a name is given, each record gets it as its file
    // name plus a start time such as "second start 2.1" for cell 2, bitmap 1, so a copy shows
    // where it came from.
    SUB_STREAM_Properties& Stream(int v, int s, bool used, const std::vector<int>& bitmaps,
                                  const std::string& named = "") {
        VOB_ID_Properties& vob = titleSet_->Vob_Id().Item(v);
        while (vob.SUB_STREAM().Count() < s) {
            vob.SUB_STREAM().Add();
        }
        SUB_STREAM_Properties& stream = vob.SUB_STREAM().Item(s);
        stream.StreamUsed = used;
        for (std::size_t c = 0; c < bitmaps.size(); ++c) {
            CELL_DETAILS_Properties& cell = *stream.CELL_DETAILS().Add();
            for (int p = 1; p <= bitmaps[c]; ++p) {
                BMP_Properties& b = *cell.bmp().Add();
                if (!named.empty()) {
                    b.Cell_FileName = named;
                    b.Track_Start_Time_To_Video = named + " start " + std::to_string(c + 1) +
                                                  "." + std::to_string(p);
                }
            }
        }
        return stream;
    }
    // Returns the record of bitmap p in cell c of stream s of VOB v, all indexes 1-based.
    BMP_Properties& Record(int v, int s, int c, int p) const {
        return titleSet_->Vob_Id().Item(v).SUB_STREAM().Item(s).CELL_DETAILS().Item(c).bmp().Item(
            p);
    }
    VTS_Properties* titleSet_{nullptr};
};

// The unused stream 3 of VOB 2 takes the start times of stream 2, the last named stream before it.
// Its names count bitmaps within each cell, so cell 2, bitmap 1 is again VTS3_2_3_1.
TEST_F(DummyStreamsTest, UnusedStreamsCopyTheLastNamedStreamOfTheirOwnVob) {
    VideoStandard = "PAL";
    Stream(2, 1, true, {1, 1}, "first");
    Stream(2, 2, true, {2, 1}, "second");
    // Stream 3 has the same layout as stream 2, {2, 1}, so every one of its records has a record
    // to copy.
    Stream(2, 3, false, {2, 1});
    ASSERT_TRUE(AddDummySubPictures(3));
    const struct {
        int c, p;
        const char* name;
        const char* start;
    } expected[] = {{1, 1, "VTS3_2_3_1", "second start 1.1"},
                    {1, 2, "VTS3_2_3_2", "second start 1.2"},
                    {2, 1, "VTS3_2_3_1", "second start 2.1"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const BMP_Properties& r = Record(2, 3, e.c, e.p);
        EXPECT_EQ(r.Cell_FileName, e.name);
        EXPECT_EQ(r.Track_Start_Time_To_Video, e.start);
        EXPECT_EQ(r.FilePath, (Subtitles() / "Dummy.bmp").string());
        EXPECT_EQ(r.Language, "en");
        EXPECT_EQ(r.ForcedStart, "No");
    }
    EXPECT_EQ(Record(2, 2, 1, 1).Cell_FileName, "second");  // used streams are left alone
    EXPECT_EQ(ShapeOf(Subtitles() / "Dummy.bmp").height, 574);
}

// VOB 1's stream 2 copies stream 1. VOB 2 has no named stream, so its records stay blank and each
// is logged instead of taking VOB 1's names.
TEST_F(DummyStreamsTest, AVobWithoutNamedBitmapsTakesNothingFromTheVobBefore) {
    VideoStandard = "NTSC";
    Stream(1, 1, true, {1, 1}, "first");
    Stream(1, 2, false, {1, 1});
    Stream(2, 1, false, {1});
    Stream(2, 2, false, {1});
    ASSERT_TRUE(AddDummySubPictures(2));
    EXPECT_EQ(Record(1, 2, 2, 1).Cell_FileName, "VTS3_1_2_1");
    EXPECT_EQ(Record(2, 1, 1, 1).Cell_FileName, "");
    EXPECT_EQ(Record(2, 2, 1, 1).FilePath, "");
    EXPECT_TRUE(MainLogHas("No bitmap to copy a dummy from for VOB 2, stream 1, cell 1, bitmap 1"));
    EXPECT_EQ(ShapeOf(Subtitles() / "Dummy.bmp").height, 478);
}

// The dummy's mode follows the title set's pan-scan, letterbox and aspect settings. Its height
// follows the standard it is written for: with Conversion 0 a PAL disc gets 574, and with
// Conversion 1 the other standard's height is used, so NTSC with conversion gets 574.
TEST_F(DummyStreamsTest, DummiesTakeTheTitleSetsDisplayModeAndTheTargetStandardsBitmap) {
    struct Case {
        const char* standard;
        int conversion;
        bool panScan;
        bool letterBoxed;
        const char* aspect;
        const char* mode;
        std::int32_t height;
    };
    const Case cases[] = {{"PAL", 0, false, false, "4:3", "Normal", 574},
                          {"PAL", 1, false, true, "16 : 9", "Wide/Letter", 478},
                          {"NTSC", 0, true, false, "16 : 9", "Wide/Pan", 478},
                          {"NTSC", 1, true, true, "16 : 9", "Wide/Letter/Pan", 574}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Dummy.bmp is removed so that each case writes its own; the end of the test shows an
        // existing one is kept.
        fs::remove(Subtitles() / "Dummy.bmp");
        VideoStandard = c.standard;
        Options().Conversion = static_cast<std::int16_t>(c.conversion);
        Video_Properties& video = titleSet_->Video().Item(1);
        video.Display_Pan_Scan = c.panScan;
        video.Display_LetterBoxed = c.letterBoxed;
        video.Aspect_Ratio = c.aspect;
        // The streams from the case before are dropped, so Stream starts VOB 1 again from stream
        // 1.
        titleSet_->Vob_Id().Item(1).SUB_STREAM().Clear();
        // {1, 0} gives cell 2 a cell with no bitmaps.
        Stream(1, 1, true, {1, 0}, "first");
        Stream(1, 2, false, {1, 0});
        ASSERT_TRUE(AddDummySubPictures(2));
        EXPECT_EQ(Record(1, 2, 1, 1).Display_Mode, c.mode);
        EXPECT_EQ(ShapeOf(Subtitles() / "Dummy.bmp").height, c.height);
    }
    // One already there is not replaced.
    testing::WriteText(Subtitles() / "Dummy.bmp", "mine");
    // The dummy record the last case filled is blanked, so this call fills it again while a
    // Dummy.bmp already exists.
    Record(1, 2, 1, 1).Cell_FileName.clear();
    ASSERT_TRUE(AddDummySubPictures(2));
    EXPECT_EQ(testing::ReadFile(Subtitles() / "Dummy.bmp"), "mine");
}

}  // namespace
}  // namespace velundra

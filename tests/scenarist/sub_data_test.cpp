// The sub-picture folder of the data section and the display control stream of each asset:
// sizes against the bitmap files on the test discs, the geometry under conversion, the
// display stop, contrasts, and the walk's rules.
#include <gtest/gtest.h>

#include "data_folder_support.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Adds helpers to the data-folder fixture for placing bitmap records and reading blocks back from
// the parsed script.
class SubDataTest : public DataFolderTest {
protected:
    // A named bitmap record without a file, in stream s and cell c of VOB ID o.
    static BMP_Properties& AddBitmap(VTS_Properties& titleSet, std::int16_t o, std::int16_t s,
                                     std::int16_t c, const std::string& name) {
        // Every bitmap gets the same times, so the display stop can be checked against fixed
        // texts; an empty name is stored as given.
        BMP_Properties& bitmap = AddBitmapRecord(titleSet.Vob_Id().Item(o), s, c);
        bitmap.Cell_FileName = name;
        bitmap.Resolution = "PAL";
        bitmap.FilePath = "/subs/" + name + ".bmp";
        bitmap.ForcedStart = "Yes";
        bitmap.Data_Duration = "00:00:05;00";
        bitmap.Stop_Time_To_Video = "00:00:04;00";
        bitmap.Stop_Duration = "00:00:01;00";
        return bitmap;
    }

    // Returns the first Item child whose value is kind, or null when there is none, so a test can
    // assert that a block is absent.
    static const ScriptNode* Item(const ScriptNode& stream, const std::string& kind) {
        const std::vector<const ScriptNode*> items = stream.Children("Item", kind);
        return items.empty() ? nullptr : items.front();
    }

    // X1, Y1, X2, Y2 of an area block.
    static Texts Corners(const ScriptNode* area) {
        // An absent area gives an empty list, so the size assertion fails instead of dereferencing
        // null.
        if (area == nullptr) {
            return {};
        }
        return {area->Get("X1"), area->Get("Y1"), area->Get("X2"), area->Get("Y2")};
    }
};

TEST_F(SubDataTest, WithoutBitmapsTheFolderIsEmptyAndTheSectionCloses) {
    // The second VOB ID is a dummy, so its named bitmap must give no asset and no log entry.
    VTS_Properties& titleSet = AddTitleSet({{"Video", 1}, {"StillMenu", 1, true}});
    AddBitmap(titleSet, 1, 1, 1, "");              // not named: no asset
    AddBitmap(titleSet, 2, 1, 1, "VMG_0_1_0001");  // in a dummy VOB ID
    Target("PAL");
    const auto file = dir / "sub.SCP";
    {
        ScriptFile script(file);
        // Writing straight to a file shows the braces the section closes after its empty list: the
        // data folder at depth 2, then depths 1 and 0.
        GenerateSubData(script);
        script.Finish();
    }
    EXPECT_EQ(ReadFile(file),
              "\t\tItem=Data Folder\r\n\t\t{\r\n\t\t\tName=SubPicture Assets\r\n\t\t\tData=List\r\n"
              "\t\t\t{\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n");
    const std::string log = MainLogText();
    // The log lists each VOB ID it walks; the dummy one must not appear.
    EXPECT_NE(log.find("Generating SubData\r\n\tVTS=1, Vob=1\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Vob=2"), std::string::npos);
}

// Parameterised by test disc name and conversion option.
class SubPictureAssetsOnDiscs : public SubDataTest,
                                public ::testing::WithParamInterface<std::tuple<std::string, int>> {
};

// One bitmap in every cell of every sub-picture stream the reader found, made from the
// disc's button pictures; with conversion their resized copies are named.
TEST_P(SubPictureAssetsOnDiscs, SizesAndGeometryAgreeWithTheBitmapFiles) {
    const auto& [disc, conversion] = GetParam();
    Options().Conversion = static_cast<std::int16_t>(conversion);
    ModelBuilder model(disc, work);
    std::vector<const BMP_Properties*> bitmaps;
    for (std::int16_t v = 1; v <= model.TitleSetCount(); ++v) {
        for (std::int16_t o = 1; o <= model.TitleSet(v).Vob_Id().Count(); ++o) {
            // The first VOB ID of each title set is motion video and the others still menus;
            // bitmaps are gathered in walk order, which is the order the assets must come out in.
            model.VobType(v, o, o == 1 ? "Video" : "StillMenu");
            VOB_ID_Properties& vob = model.Vob(v, o);
            for (std::int16_t s = 1; s <= vob.SUB_STREAM().Count(); ++s) {
                for (std::int16_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
                    bitmaps.push_back(&model.Bitmap(v, o, s, c));
                }
            }
        }
    }
    // At least four bitmaps, so the per-asset checks cannot pass on a disc with almost none.
    ASSERT_GE(bitmaps.size(), 4u);
    model.SceneTimes();
    const bool pal = model.Standard() == "PAL";
    // Without conversion the target is the disc's own standard, with it the other: a PAL disc with
    // conversion 1 targets NTSC.
    const std::string target = (pal != (conversion != 0)) ? "PAL" : "NTSC";
    Target(target);
    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();

    const std::vector<const ScriptNode*> assets = Assets(check, "SubPicture Assets");
    ASSERT_EQ(assets.size(), bitmaps.size());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const ScriptNode& asset = *assets[i];
        const BMP_Properties& bitmap = *bitmaps[i];
        SCOPED_TRACE(asset.Get("Name"));
        EXPECT_EQ(asset.Get("Name"), bitmap.Cell_FileName);
        EXPECT_EQ(asset.Get("Resolution"), target);  // the bitmap's own, here the target's
        EXPECT_EQ(asset.Get("Is Encoded"), "No");
        const fs::path file = NativePath(asset.Get("File"));
        // With conversion the asset names the resized copy ending in .New.bmp instead of the
        // disc's bitmap.
        EXPECT_EQ(file.string().ends_with(".New.bmp"), conversion != 0);
        const std::optional<PictureSize> size = BitmapFileSize(file);
        ASSERT_TRUE(size.has_value()) << file;
        EXPECT_EQ(asset.Get("Width"), std::to_string(size->width));
        EXPECT_EQ(asset.Get("Height"), std::to_string(size->height));
        // The heights are 574 and 478, two lines short of the 576 and 480 screens.
        EXPECT_EQ(size->height, target == "PAL" ? 574 : 478);

        const ScriptNode* screen = asset.Child("Screen Size");
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->Get("X"), "720");
        EXPECT_EQ(screen->Get("Y"), target == "PAL" ? "576" : "480");
        EXPECT_EQ(asset.Get("Size Type"), target == "PAL" ? "720 x 576" : "720 x 480");

        const ScriptNode* stream = asset.Child("Data Stream");
        ASSERT_NE(stream, nullptr);
        const ScriptNode* start = Item(*stream, "Display Start");
        ASSERT_NE(start, nullptr);
        const Texts image = Corners(start->Child("Image Area"));
        const Texts display = Corners(start->Child("Display Area"));
        ASSERT_EQ(image.size(), 4u);
        // The image area covers the bitmap named, pixel for pixel.
        EXPECT_EQ(std::stoi(image[2]) - std::stoi(image[0]) + 1, size->width);
        EXPECT_EQ(std::stoi(image[3]) - std::stoi(image[1]) + 1, size->height);
        // Unconverted, the display area is the image area and the pixel-area top is the bitmap's
        // own.
        if (conversion == 0) {
            EXPECT_EQ(image, display);
            EXPECT_EQ(start->Child("Pixel Area")->Get("Top"),
                      std::to_string(bitmap.Pixel_Area_Top));
        } else {
            // Converted, the display area and pixel-area bottom come from the bitmap's Converted
            // fields.
            EXPECT_EQ(display, (Texts{std::to_string(bitmap.ConvertedDisplay_Area_X1),
                                      std::to_string(bitmap.ConvertedDisplay_Area_Y1),
                                      std::to_string(bitmap.ConvertedDisplay_Area_X2),
                                      std::to_string(bitmap.ConvertedDisplay_Area_Y2)}));
            EXPECT_EQ(start->Child("Pixel Area")->Get("Bottom"),
                      std::to_string(bitmap.ConvertedPixel_Area_Bottom));
            // The converted picture sits where the source one did, in the target's lines.
            EXPECT_EQ(image[1], display[1]);
        }
        EXPECT_EQ(start->Get("Resolution"), target);
        // Each display start lasts one frame, written with the target's separator.
        EXPECT_EQ(start->Get("Duration"), target == "PAL" ? "00:00:00;01" : "00:00:00:01");
    }
}

// Both discs under both conversion settings: four runs.
INSTANTIATE_TEST_SUITE_P(TestDiscs, SubPictureAssetsOnDiscs,
                         ::testing::Combine(::testing::Values("ntsc", "pal"),
                                            ::testing::Values(0, 1)));

TEST_F(SubDataTest, TheConversionRuleNamesTheConvertersFourColours) {
    AddBitmap(AddTitleSet({{"StillMenu", 1}}), 1, 1, 1, "VMG_0_1_0001");
    Target("PAL");
    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    // at(0) throws when no asset was written, which fails the test instead of reading out of
    // range.
    const ScriptNode* rule = Assets(check, "SubPicture Assets").at(0)->Child("Conversion Rule");
    ASSERT_NE(rule, nullptr);
    Texts colours;
    for (const auto& colour : rule->children) {
        const ScriptNode* rgb = colour->Child("RGB Color");
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(colour->Get("Red"), "and");
        colours.push_back(colour->key + " " + rgb->Get("Red") + "," + rgb->Get("Green") + "," +
                          rgb->Get("Blue"));
    }
    // The entries run from colour 4, the background, down to colour 1.
    EXPECT_EQ(colours, (Texts{"Color 4(Bg) 0,0,255", "Color 3(P) 255,0,0", "Color 2(E1) 0,0,0",
                              "Color 1(E2) 255,255,255"}));
}

TEST_F(SubDataTest, OnlyAMotionMenuCellWithoutStillTimeStopsItsSubPicture) {
    struct Case {
        std::string type;
        std::int16_t pause;
        bool enableStop;
        bool stop;
        std::string endTime;
    };
    // A Video cell with the stop enabled keeps the 5-second end time whether or not it pauses, but
    // only without a pause does it get a stop block; every other type ends at zero.
    const std::vector<Case> cases = {
        {"Video", 0, true, true, "00:00:05;00"},      {"Video", 0, false, false, "00:00:00;00"},
        {"Video", 3, true, false, "00:00:05;00"},  // a still time: no stop, the end time stays
        {"StillMenu", 0, true, false, "00:00:00;00"}, {"Combo", 0, true, false, "00:00:00;00"},
        {"SlideShow", 0, true, false, "00:00:00;00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " pause " + std::to_string(c.pause) + (c.enableStop ? " stop" : ""));
        // The model is rebuilt for each case, so the one title set is always item 1.
        ReleaseModelAtProgramEnd();
        StartJobModel();
        VTS_Properties& titleSet = AddTitleSet({{c.type, 1}});
        // The pause goes on the IFO-side cell that AddTitleSet made beside the run's.
        titleSet.Video().Item(1).VobId().Item(1).CellId().Item(1).CellPause = c.pause;
        AddBitmap(titleSet, 1, 1, 1, "VMG_0_1_0001").EnableStop = c.enableStop;
        Target("PAL");
        const ScriptCheck check = WriteDataFolder();
        ASSERT_TRUE(check.Ok()) << check.Report();
        const ScriptNode& asset = *Assets(check, "SubPicture Assets").at(0);
        EXPECT_EQ(asset.Get("Data End Time"), c.endTime);
        const ScriptNode* stop = Item(*asset.Child("Data Stream"), "Display Stop");
        ASSERT_EQ(stop != nullptr, c.stop);
        if (stop != nullptr) {
            // The stop block's keys must come in exactly this order.
            EXPECT_EQ(LineKeys(*stop), (Texts{"Data", "Start Time To Video", "Resolution",
                                              "Drop Type", "Start Time", "Duration"}));
            // Start Time To Video and Duration come from the Stop fields AddBitmap set; the stop's
            // own start time is zero.
            EXPECT_EQ(stop->Get("Start Time To Video"), "00:00:04;00");
            EXPECT_EQ(stop->Get("Duration"), "00:00:01;00");
            EXPECT_EQ(stop->Get("Start Time"), "00:00:00;00");
        }
    }
}

TEST_F(SubDataTest, ContrastsAreTheNibblesOwnPercentagesWhateverTheHighContrastOption) {
    BMP_Properties& bitmap = AddBitmap(AddTitleSet({{"StillMenu", 1}}), 1, 1, 1, "VMG_0_1_0001");
    // A contrast percentage is the nibble times 100 over 15, rounded: 7 gives 46.7, shown as 47 %,
    // and 1 gives 6.7, shown as 7 %.
    bitmap.Contrast_E2 = 15;
    bitmap.Contrast_E1 = 7;
    bitmap.Contrast_P = 1;
    bitmap.Contrast_Bg = 0;
    bitmap.Color_E2 = 12;
    bitmap.Color_Bg = 3;
    // A non-zero HighContrast option must leave those percentages unchanged.
    Options().HighContrast = 5;
    Target("NTSC");
    const ScriptCheck check = WriteDataFolder();
    const ScriptNode* start =
        Item(*Assets(check, "SubPicture Assets").at(0)->Child("Data Stream"), "Display Start");
    ASSERT_NE(start, nullptr);
    const ScriptNode* contrast = start->Child("Contrast");
    EXPECT_EQ((Texts{contrast->Get("Color 1(E2)"), contrast->Get("Color 2(E1)"),
                     contrast->Get("Color 3(P)"), contrast->Get("Color 4(Bg)")}),
              (Texts{"100 %", "47 %", "7 %", "0 %"}));
    EXPECT_EQ(start->Child("Color")->Get("Color 1(E2)"), "12");
    EXPECT_EQ(start->Child("Color")->Get("Color 4(Bg)"), "3");
    // Writing must not alter the stored contrast.
    EXPECT_EQ(bitmap.Contrast_E1, 7);
}

TEST_F(SubDataTest, DummyCellsAndOtherBatchesGiveNoAssetButLikeNamesAreWrittenTwice) {
    AddTitleSet({{"StillMenu", 1}});
    VTS_Properties& inBatch = AddTitleSet({{"StillMenu", 2}});
    AddBitmap(DiscVTS().Item(1), 1, 1, 1, "VMG_0_1_0001");  // outside the batch
    AddBitmap(inBatch, 1, 1, 1, "VTS1_0_1_0001");
    AddBitmap(inBatch, 1, 2, 1, "VTS1_0_1_0001");  // another stream, the same name
    AddBitmap(inBatch, 1, 1, 2, "VTS1_0_1_0002");
    // Cell 2 is a dummy on the IFO side, so its bitmap gives no asset.
    inBatch.Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    Target("PAL");
    // The batch starts at title set 2, leaving the first one out.
    BatchFirstTitleSet = 2;
    const ScriptCheck check = WriteDataFolder();
    // Two streams of one cell named alike give two assets with one name; the checker reports that
    // as its single problem.
    EXPECT_EQ(Names(Assets(check, "SubPicture Assets")), (Texts{"VTS1_0_1_0001", "VTS1_0_1_0001"}));
    ASSERT_EQ(check.problems.size(), 1u) << check.Report();
    EXPECT_NE(check.problems[0].message.find("duplicate name \"VTS1_0_1_0001\""),
              std::string::npos);
}

TEST_F(SubDataTest, AConvertedCornerBeyondSixteenBitsEndsTheProgram) {
    BMP_Properties& bitmap = AddBitmap(AddTitleSet({{"StillMenu", 1}}), 1, 1, 1, "VMG_0_1_0001");
    // Origin 32000 plus size 1000 gives 33000, past the 16-bit signed limit of 32767.
    bitmap.ConvertedOriginX = 32000;
    bitmap.ConvertedSubSizeX = 1000;
    Options().Conversion = 1;
    Target("NTSC");
    ScriptFile script(dir / "overflow.SCP");
    // The overflow is reported under GenerateSubData's name and ends the program.
    EXPECT_THROW(GenerateSubData(script), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("Scenarist_Build.GenerateSubData"), std::string::npos)
        << view.errors[0];
}

}  // namespace
}  // namespace velundra::testing

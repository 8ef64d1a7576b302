/*
 * Tests the reading of an IFO's menu attributes. GetVideoInfo turns the two bytes at 0x100 and
 * 0x101 into a list of texts. AddVideoAttributes stores that list, with the audio and sub-picture
 * counts, on video item 1 of a title set and writes a framed block to the main log. GetAudioInfo
 * reads an eight-byte record per audio stream, and AddAudioAttributes turns each record into an
 * Audio item. Each image is a zeroed buffer holding only the fields under test, so every other
 * field the reader looks at reads as zero.
 */
#include "reader/menu_attributes.h"

#include <gtest/gtest.h>

#include "ifo_test_support.h"

namespace velundra {
namespace {

using testing::Bytes;

// Just large enough for the attribute fields; the counts at 0x103 and 0x155.
Bytes AttributeBytes(std::uint8_t high, std::uint8_t low, std::uint8_t audio = 0,
                     std::uint8_t subPictures = 0) {
    // 0x156 bytes reach 0x155, the highest offset read. The short-IFO test uses 0x150 bytes, which
    // is 336, so reading offset 341 fails.
    Bytes b(0x156, 0);
    b[0x100] = high;
    b[0x101] = low;
    // The menu audio stream count: GetAudioInfo reads this many eight-byte records starting at
    // 0x104.
    b[0x103] = audio;
    b[0x155] = subPictures;
    return b;
}

class MenuAttributes : public testing::ReaderTest {
protected:
    // A title set with its Video item, as the cell address table leaves it.
    void SetUp() override {
        // The base SetUp runs first, so title set 1 is added to the fresh job model it starts.
        ReaderTest::SetUp();
        // AddVideoAttributes(1, ...) writes into video item 1 of title set 1, so both must exist
        // before any test calls it.
        DiscVTS().Add(0, "", "", "")->Video().Add();
    }
};

TEST_F(MenuAttributes, VideoAttributeBitsGiveTheirTextsAndDisplayMode) {
    // One pair of attribute bytes, the thirteen texts GetVideoInfo should give for it, and the
    // Display_Mode and Display values it leads to.
    struct Case {
        std::uint8_t high, low;
        VideoAttributeList texts;
        const char* displayMode;
        const char* display;
    };
    // Read side by side, the first three cases show single bits at work. Adding 0x04 to the low
    // byte of 0x5D/0x00 sets "topandbottomcropped" and changes the display mode from "4 : 3
    // (Pan-scan)" to "16 : 9 (Pan-scan)". Changing 0x5D to 0x5F turns pan-scan to "disallowed" and
    // gives plain "16 : 9".
    const std::vector<Case> cases = {
        {0x5D,
         0x00,
         {"MPEG 2", "PAL", "16 : 9", "allowed", "disallowed", "", "", "VBR", "720 x 576", "",
          "camera", "0", "0"},
         "4 : 3 (Pan-scan)",
         "4 : 3"},
        {0x5D,
         0x04,
         {"MPEG 2", "PAL", "16 : 9", "allowed", "disallowed", "", "", "VBR", "720 x 576",
          "topandbottomcropped", "camera", "0", "0"},
         "16 : 9 (Pan-scan)",
         "16 : 9"},
        {0x5F,
         0x00,
         {"MPEG 2", "PAL", "16 : 9", "disallowed", "disallowed", "", "", "VBR", "720 x 576", "",
          "camera", "0", "0"},
         "16 : 9",
         "16 : 9"},
        // The film bit counts for PAL only.
        {0x00,
         0x19,
         {"MPEG 1", "NTSC", "4 : 3", "allowed", "allowed", "", "", "VBR", "352 x 240", "", "camera",
          "0", "0"},
         "4 : 3",
         "4 : 3"},
        {0x11,
         0xE9,
         {"MPEG 1", "PAL", "4 : 3", "allowed", "disallowed", "True", "True", "CBR", "704 x 576", "",
          "film", "0", "0"},
         "4 : 3",
         "4 : 3"},
        // Codes without a text leave their entries, and the display mode, empty.
        {0xE4,
         0x10,
         {"", "", "notspecified", "allowed", "allowed", "", "", "VBR", "352 x 576", "", "camera",
          "0", "0"},
         "",
         ""},
        {0x48,
         0x08,
         {"MPEG 2", "NTSC", "reserved", "allowed", "allowed", "", "", "VBR", "704 x 480", "",
          "camera", "0", "0"},
         "",
         ""},
    };
    for (const Case& c : cases) {
        // The trace shows both bytes in decimal, so 0x5D appears as 93.
        SCOPED_TRACE(std::to_string(c.high) + " " + std::to_string(c.low));
        const Bytes bytes = AttributeBytes(c.high, c.low);
        const VideoAttributeList texts = GetVideoInfo(IfoImage(bytes, "t.IFO"));
        EXPECT_EQ(texts, c.texts);
        AddVideoAttributes(1, texts);
        const Video_Properties& video = DiscVTS().Item(1).Video().Item(1);
        EXPECT_EQ(video.Display_Mode, c.displayMode);
        EXPECT_EQ(video.Display, c.display);
        // Size and Camera are copied straight from the kPictureSize and kFilmMode entries of the
        // text list.
        EXPECT_EQ(video.Size, c.texts[kPictureSize]);
        EXPECT_EQ(video.Camera, c.texts[kFilmMode]);
        // The video item is cleared and added again so that each case writes into a fresh item and
        // sees nothing left by the case before it.
        DiscVTS().Item(1).Video().Clear();
        DiscVTS().Item(1).Video().Add();
    }
}

// SetUp clears VideoStandard, so the first GetVideoInfo sets it to PAL. A later NTSC image still
// reports NTSC in its own text list, but VideoStandard stays PAL.
TEST_F(MenuAttributes, TheFirstStandardReadStaysTheDiscs) {
    const Bytes pal = AttributeBytes(0x5D, 0x00);
    const Bytes ntsc = AttributeBytes(0x4D, 0x00);
    GetVideoInfo(IfoImage(pal, "VIDEO_TS.IFO"));
    EXPECT_EQ(VideoStandard, "PAL");
    EXPECT_EQ(GetVideoInfo(IfoImage(ntsc, "VTS_01_0.IFO"))[kStandard], "NTSC");
    EXPECT_EQ(VideoStandard, "PAL");
}

TEST_F(MenuAttributes, VideoAttributesAreLoggedAndStored) {
    LogToFile();
    // The counts of 2 audio streams and 3 sub-pictures become Audio_Quantity and
    // SubStream_Quantity. Display_Pan_Scan and Display_LetterBoxed follow the "allowed" and
    // "disallowed" texts.
    const Bytes bytes = AttributeBytes(0x5D, 0x00, 2, 3);
    const VideoAttributeList texts = GetVideoInfo(IfoImage(bytes, "t.IFO"));
    AddVideoAttributes(1, texts);
    const Video_Properties& video = DiscVTS().Item(1).Video().Item(1);
    EXPECT_EQ(video.Audio_Quantity, 2);
    EXPECT_EQ(video.SubStream_Quantity, 3);
    EXPECT_TRUE(video.Display_Pan_Scan);
    EXPECT_FALSE(video.Display_LetterBoxed);
    // Each line ends in CR LF. A text that is empty still gets its key, as Top&BottomCropped
    // shows.
    EXPECT_EQ(MainLogText(),
              "----------------------------------------------------\r\n"
              "|                VIDEO INFORMATION                 |\r\n"
              "----------------------------------------------------\r\n"
              "Mpeg Type=MPEG 2\r\nFormat=PAL\r\nAspect Ratio=16 : 9\r\nPanScan=allowed\r\n"
              "LetterBox=disallowed\r\nSize=720 x 576\r\nTop&BottomCropped=\r\n"
              "Display Mode=4 : 3 (Pan-scan)\r\n");
}

// Language codes are looked up whatever their case, as the source tree does ("FR").
TEST_F(MenuAttributes, AudioStreamsGiveTheirCodingAndLanguage) {
    // The audio record of stream i starts at 0x104 + 8 i. The attribute byte sits at +0 and the
    // two language letters at +2 and +3.
    struct Stream {
        std::uint8_t attributes;
        char first, second;
    };
    const std::vector<Stream> streams = {{0x00, 'e', 'n'}, {0xC0, 'd', 'e'}, {0x20, 0, 0},
                                         {0x40, 'F', 'R'}, {0x60, 'e', 'n'}, {0x80, 'x', 'x'}};
    // The count at 0x103 is set to 6, so all six records are read.
    Bytes bytes = AttributeBytes(0x4D, 0x00, static_cast<std::uint8_t>(streams.size()));
    for (std::size_t i = 0; i < streams.size(); ++i) {
        bytes[0x104 + 8 * i] = streams[i].attributes;
        bytes[0x106 + 8 * i] = static_cast<std::uint8_t>(streams[i].first);
        bytes[0x107 + 8 * i] = static_cast<std::uint8_t>(streams[i].second);
    }
    LogToFile();
    const IfoImage image(bytes, "t.IFO");
    AddVideoAttributes(1, GetVideoInfo(image));
    const AudioAttributeTable table = GetAudioInfo(image);
    AddAudioAttributes(1, table);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"AC3", "English"},  {"DTS", "German"},    {"", "English"},
        {"Mpeg1", "French"}, {"Mpeg2", "English"}, {"LPCM", "English"}};
    Audio& audio = DiscVTS().Item(1).Audio();
    // One Audio item per stream, in stream order. Attribute 0x20 gives an empty coding. The codes
    // "xx" and 0 0 still give English, as "en" does.
    ASSERT_EQ(audio.Count(), static_cast<std::int64_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(audio.Item(static_cast<std::int64_t>(i + 1)).Audio_Type, expected[i].first);
        EXPECT_EQ(audio.Item(static_cast<std::int64_t>(i + 1)).Language, expected[i].second);
    }
    const std::string log = MainLogText();
    // The match stops at stream 3's empty coding mode, which is still logged with its key.
    EXPECT_NE(log.find("|                AUDIO INFORMATION                 |\r\n"
                       "----------------------------------------------------\r\n"
                       "AudioStream=1\r\nCoding Mode=AC3\r\nLanguage=English\r\n"
                       "AudioStream=2\r\nCoding Mode=DTS\r\nLanguage=German\r\n"
                       "AudioStream=3\r\nCoding Mode=\r\n"),
              std::string::npos)
        << log;
}

// With a stream count of zero, the audio heading is still logged, but there are no AudioStream
// lines and no Audio items.
TEST_F(MenuAttributes, NoMenuAudioGivesNoAudioItems) {
    LogToFile();
    const Bytes bytes = AttributeBytes(0x4D, 0x00, 0);
    const IfoImage image(bytes, "t.IFO");
    AddVideoAttributes(1, GetVideoInfo(image));
    AddAudioAttributes(1, GetAudioInfo(image));
    EXPECT_EQ(DiscVTS().Item(1).Audio().Count(), 0);
    EXPECT_NE(MainLogText().find("AUDIO INFORMATION"), std::string::npos);
    EXPECT_EQ(MainLogText().find("AudioStream="), std::string::npos);
}

// The 336-byte image is too short for offset 341 (0x155). The report names the offset, the data
// size, the path and the reading function, and CatchProgramEnd turns the program's end into
// ProgramEnded.
TEST_F(MenuAttributes, AnIfoTooShortForTheAttributesIsReported) {
    const Bytes bytes(0x150, 0);
    EXPECT_THROW(GetVideoInfo(IfoImage(bytes, "/d/VIDEO_TS.IFO")), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("offset 341 of data of 336 bytes of /d/VIDEO_TS.IFO"),
              std::string::npos)
        << view.errors[0];
    EXPECT_NE(view.errors[0].find("NewCells.GetVideoInfo"), std::string::npos);
}

}  // namespace
}  // namespace velundra

/*
 * Tests the demux naming step. DecrypterDemuxName turns DVD Decrypter's long stream names into
 * short VOB-id or cell names, EnableFileRename applies that to a whole folder, AudioRename renames
 * the AC3 files around the delay fix and the conversion, and RenameDummy names the video of dummy
 * VOB ids. Each test builds a title set with MadeTitleSet, writes files into the Demuxed or
 * DemuxedCells folder, runs one step, then compares the folder listing, the main log and the view.
 * Several steps are run twice, as a resumed run repeats them, and the second pass must leave every
 * name unchanged.
 */
#include "pipeline/demux/demux_naming.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "core/settings.h"
#include "model/model.h"
#include "pipeline/demux/demux_test_support.h"

namespace velundra {
namespace {

using Names = std::set<std::string>;
using testing::FilesIn;
using testing::WriteFile;

// One expected result of DecrypterDemuxName: an empty renamed means the name must be left alone,
// and vobId and audio are compared only when a rename is expected.
struct NameCase {
    std::string raw;
    std::optional<std::string> renamed;
    std::int16_t vobId;
    bool audio;
};

TEST(DecrypterDemuxName, ReadsTheMarkersOfDvdDecryptersNames) {
    // From the first case: VOBID_001 gives the prefix 001 and vobId 1, stream 0x80 becomes "-80-",
    // and "DELAY -24ms" becomes "DELAY[-24]". LPCM (0xA0) and MPEG (0xC0) audio drop the stream
    // id, and video gets no DELAY part.
    const NameCase cases[] = {
        {"VTS_01_0 - VOBID_001 - 0x80 - Audio - AC3 - 48kHz - DELAY -24ms.AC3",
         "001-80-DELAY[-24].AC3", 1, true},
        {"VTS_01_0 - VOBID_001 - CELLID_002 - 0x80 - Audio - AC3 - 48kHz - DELAY -24ms.AC3",
         "001_002-80-DELAY[-24].AC3", 1, true},
        {"VTS_01_0 - VOBID_003 - 0xA0 - Audio - LPCM - 48kHz - DELAY 0ms.WAV", "003DELAY[0].WAV", 3,
         true},
        // MPEG audio without a delay text is taken as starting with the video.
        {"VTS_01_0 - VOBID_003 - 0xC0 - Audio - MPEG.MP2", "003DELAY[0].MP2", 3, true},
        {"VIDEO_TS - VOBID_012 - 0xE0 - Video - MPEG-2.M2V", "012.M2V", 12, false},
        // The extension keeps the case it was written in.
        {"VIDEO_TS - VOBID_012 - 0xE0 - Video - MPEG-2.m2v", "012.m2v", 12, false},
        {"VTS_02_0 - VOBID_002 - CELLID_004.VOB", "002_004.VOB", 2, false},
        // An AC3 stream without a delay keeps its name.
        {"VTS_01_0 - VOBID_001 - 0x81 - Audio - AC3.AC3", std::nullopt, 0, false},
        // Names already given, and names the demuxer did not give, are left alone.
        {"001.M2V", std::nullopt, 0, false},
        {"001_002-80-DELAY[0].AC3", std::nullopt, 0, false},
        {"VTS_01_0 - VOBID_0x1.M2V", std::nullopt, 0, false},
        {"VTS_01_0 - VOBID_001.TXT", std::nullopt, 0, false},
    };
    for (const NameCase& c : cases) {
        const std::optional<DecrypterRename> rename = DecrypterDemuxName(c.raw);
        // ASSERT ends the test on a mismatch in presence, so *c.renamed below is only reached when
        // a rename is both expected and returned.
        ASSERT_EQ(rename.has_value(), c.renamed.has_value()) << c.raw;
        if (rename) {
            EXPECT_EQ(rename->name, *c.renamed) << c.raw;
            EXPECT_EQ(rename->vobId, c.vobId) << c.raw;
            EXPECT_EQ(rename->audio, c.audio) << c.raw;
        }
    }
}

class FileRenameTest : public testing::DemuxTest {};

TEST_F(FileRenameTest, GivesDemuxNamesDeletesEmptyStreamsAndMarksVobIdsWithAudio) {
    VTS_Properties& titleSet = MadeTitleSet(3, 1, "AC3");
    const std::string video = "VTS_01_0 - VOBID_001 - 0xE0 - Video - MPEG-2.M2V";
    const std::string ac3 = "VTS_01_0 - VOBID_001 - 0x80 - Audio - AC3 - 48kHz - DELAY -24ms.AC3";
    const std::string noDelay = "VTS_01_0 - VOBID_002 - 0x80 - Audio - AC3.AC3";
    const std::string empty = "VTS_01_0 - VOBID_003 - 0xA0 - Audio - LPCM - DELAY 0ms.WAV";
    WriteFile(Demuxed() / video, "video");
    WriteFile(Demuxed() / ac3, "ac3");
    WriteFile(Demuxed() / noDelay, "ac3");
    // An empty stream is deleted rather than renamed, so no 003DELAY[0].WAV is left and VOB id 3
    // is not marked as having audio.
    WriteFile(Demuxed() / empty, "");
    WriteFile(Demuxed() / "VTS_01_0 - VOBID_003.VOB", "vob");
    WriteFile(Demuxed() / "notes.txt", "not a stream");

    EnableFileRename(Demuxed().string());

    // noDelay keeps its long name because an AC3 without a delay is not renamed, and notes.txt is
    // no demuxer name. The VOB still loses its long form.
    EXPECT_EQ(FilesIn(Demuxed()),
              (Names{"001.M2V", "001-80-DELAY[-24].AC3", noDelay, "003.VOB", "notes.txt"}));
    EXPECT_TRUE(titleSet.Vob_Id().Item(1).Audio_Present);
    // VOB id 2's only audio stream kept its long name, and it is not counted as audio.
    EXPECT_FALSE(titleSet.Vob_Id().Item(2).Audio_Present);
    EXPECT_FALSE(titleSet.Vob_Id().Item(3).Audio_Present);  // its only audio was empty
    const std::string d = Demuxed().string() + "/";
    // Each rename is logged as a tab, the full old path, " Renamed to = ", and the full new path.
    EXPECT_TRUE(MainLogHas("\t" + d + ac3 + " Renamed to = " + d + "001-80-DELAY[-24].AC3"));
    EXPECT_TRUE(MainLogHas("\t" + d + video + " Renamed to = " + d + "001.M2V"));
    for (const std::string& line : MainLogLines()) {
        EXPECT_EQ(line.find("LPCM"), std::string::npos) << "an empty stream reached the log";
    }
    EXPECT_EQ(view.texts[platform::ViewText::Status], "ReNaming");

    // A second pass, as a resumed run makes, changes nothing.
    EnableFileRename(Demuxed().string());
    EXPECT_EQ(FilesIn(Demuxed()),
              (Names{"001.M2V", "001-80-DELAY[-24].AC3", noDelay, "003.VOB", "notes.txt"}));
}

TEST_F(FileRenameTest, CellFolderNamesCarryTheCell) {
    MadeTitleSet(1, 2, "LPCM");
    WriteFile(DemuxedCells() / "VTS_01_0 - VOBID_001 - CELLID_002 - 0xE0 - Video - MPEG-2.M2V",
              "v");
    // This LPCM name has no "Audio" word, yet it still gets the cell prefix 001_002 and the
    // DELAY[8] form.
    WriteFile(DemuxedCells() / "VTS_01_0 - VOBID_001 - CELLID_002 - 0xA0 - LPCM - DELAY 8ms.WAV",
              "a");
    EnableFileRename(DemuxedCells().string());
    EXPECT_EQ(FilesIn(DemuxedCells()), (Names{"001_002.M2V", "001_002DELAY[8].WAV"}));
}

// Two files that come to one name must not cost one of them: the rename stops the program
// with the error entry that names the file, and both streams are still on disk.
TEST_F(FileRenameTest, TwoFilesForOneNameEndTheProgramWithoutLosingEither) {
    MadeTitleSet(1, 1, "AC3");
    // Both names come to 001-80-DELAY[0].AC3: the first is renamed, and the second is stopped
    // before it could overwrite the first.
    const std::string first = "VTS_01_0 - VOBID_001 - 0x80 - A - DELAY 0ms.AC3";
    const std::string second = "VTS_01_0 - VOBID_001 - 0x80 - B - DELAY 0ms.AC3";
    WriteFile(Demuxed() / first, "first");
    WriteFile(Demuxed() / second, "second");
    EXPECT_THROW(EnableFileRename(Demuxed().string()), ProgramEnded);
    EXPECT_EQ(FilesIn(Demuxed()), (Names{"001-80-DELAY[0].AC3", second}));
    EXPECT_EQ(testing::ReadFile(Demuxed() / "001-80-DELAY[0].AC3"), "first");
    // The error entry is framed by a line of 52 dashes.
    EXPECT_TRUE(MainLogHas(std::string(52, '-')));
    // The error entry gives the file in upper case, so the expected path is upper-cased before the
    // log is searched.
    std::string upper = (Demuxed() / second).string();
    for (char& ch : upper) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    bool named = false;
    for (const std::string& line : MainLogLines()) {
        named = named || (line.find("ERROR : 58") != std::string::npos &&
                          line.find(" FILEPROCESS = " + upper) != std::string::npos);
    }
    EXPECT_TRUE(named) << "the framed error entry names the file in hand";
    // Exactly one error reaches the view, even though two files collided.
    ASSERT_EQ(view.errors.size(), 1u);
}

// cellFolder picks DemuxedCells over Demuxed. afterDelayFix chooses the pass after the delay fix.
// conversion and convertAudio are set into Options().Conversion and Run().ConvertAudio before the
// step.
struct AudioRenameCase {
    const char* label;
    bool cellFolder;
    bool afterDelayFix;
    std::int16_t conversion;
    bool convertAudio;
    Names before;
    Names after;
};

// Lets gtest print a failing case by its label rather than as raw bytes.
void PrintTo(const AudioRenameCase& c, std::ostream* os) {
    *os << c.label;
}

class AudioRenameTest : public testing::DemuxTest,
                        public ::testing::WithParamInterface<AudioRenameCase> {};

TEST_P(AudioRenameTest, GivesTheAc3FilesTheirNamesAfterConversion) {
    const AudioRenameCase& c = GetParam();
    MadeTitleSet(4, 2, "AC3");
    Options().Conversion = c.conversion;
    velundra::Run().ConvertAudio = c.convertAudio;
    const std::filesystem::path folder = c.cellFolder ? DemuxedCells() : Demuxed();
    for (const std::string& name : c.before) {
        WriteFile(folder / name, name);
    }
    AudioRename(folder.string(), c.afterDelayFix);
    EXPECT_EQ(FilesIn(folder), c.after) << c.label;
    // A resumed run repeats the step: nothing changes a second time.
    AudioRename(folder.string(), c.afterDelayFix);
    EXPECT_EQ(FilesIn(folder), c.after) << c.label << ", repeated";
}

// After the delay fix, stream 80 maps to 1- and 81 to 2-, so 001-80-DELAY[-24]_fixed.ac3 becomes
// 1-001.ac3, matching _fixed in any case. An existing 2-001_002.ac3 is replaced. Without the fix
// pass, each name lacking a k- prefix gets 1-, and with conversion on, a converter name such as
// 1_001.ac3 becomes 1-001.ac3.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioRenameTest,
    ::testing::Values(
        AudioRenameCase{
            "delay fix, VOB ids",
            false,
            true,
            0,
            false,
            {"001-80-DELAY[-24]_fixed.ac3", "002-81-DELAY[0]_FIXED.ac3", "003-80-DELAY[5].AC3",
             "004-82-DELAY[0]_fixed.ac3"},
            // Only streams 80 and 81 are provided for.
            {"1-001.ac3", "2-002.ac3", "003-80-DELAY[5].AC3", "004-82-DELAY[0]_fixed.ac3"}},
        AudioRenameCase{"delay fix, cells, replacing an older result",
                        true,
                        true,
                        0,
                        false,
                        {"001_002-81-DELAY[0]_fixed.ac3", "2-001_002.ac3"},
                        {"2-001_002.ac3"}},
        AudioRenameCase{"no conversion: every name gets 1- once",
                        false,
                        false,
                        0,
                        false,
                        {"003.ac3", "001-80-DELAY[0].AC3", "1-002.ac3", "2-002.ac3"},
                        {"1-003.ac3", "1-001-80-DELAY[0].AC3", "1-002.ac3", "2-002.ac3"}},
        AudioRenameCase{"conversion without audio stretch counts as no conversion",
                        false,
                        false,
                        1,
                        false,
                        {"003.ac3"},
                        {"1-003.ac3"}},
        AudioRenameCase{"conversion: the converter's names to the k- form",
                        false,
                        false,
                        1,
                        true,
                        {"1_001.ac3", "003.ac3", "001-80-DELAY[0].AC3", "2-004.ac3"},
                        {"1-001.ac3", "1-003.ac3", "001-80-DELAY[0].AC3", "2-004.ac3"}},
        AudioRenameCase{"a value only an edited registry holds converts nothing",
                        false,
                        false,
                        2,
                        true,
                        {"003.ac3", "001-80-DELAY[0].AC3"},
                        {"1-003.ac3", "1-001-80-DELAY[0].AC3"}}),
    [](const ::testing::TestParamInfo<AudioRenameCase>& info) {
        // gtest parameter names may hold only letters, digits and underscores, so "delay fix, VOB
        // ids" becomes "delay_fix__VOB_ids".
        std::string name;
        for (const char* p = info.param.label; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
        }
        return name;
    });

TEST_F(FileRenameTest, DummyVideoIsNamedAfterItsVobIdWhateverTheCaseOfItsName) {
    // VOB ids 2 and 3 are dummies and VOB id 1 is not, so 001.M2V must be left alone.
    VTS_Properties& titleSet = MadeTitleSet(3, 1, "");
    titleSet.Vob_Id().Item(2).Dummy = true;
    titleSet.Vob_Id().Item(3).Dummy = true;
    for (const char* name : {"001.M2V", "nocce-002.M2V", "002.M2V", "003.m2v"}) {
        WriteFile(Demuxed() / name, name);
    }
    // For a dummy, the first video name ending in its number is renamed: nocce-002.M2V becomes
    // Dummy-002.M2V while 002.M2V stays, and 003.m2v becomes Dummy-003.M2V with an upper-case
    // extension.
    RenameDummy();
    EXPECT_EQ(FilesIn(Demuxed()), (Names{"001.M2V", "Dummy-002.M2V", "002.M2V", "Dummy-003.M2V"}));
    // The content shows that the nocce file, not 002.M2V, was the one moved.
    EXPECT_EQ(testing::ReadFile(Demuxed() / "Dummy-002.M2V"), "nocce-002.M2V");
}

}  // namespace
}  // namespace velundra

// The audio folder of the data section: the worked example as golden text, the assets of
// the test discs against what ffprobe reads of their files, the walk's rules, and the repair
// of damaged streams through the ac3fix stand-in.
#include <gtest/gtest.h>

#include <map>

#include "data_folder_support.h"
#include "platform/process_runner.h"
#include "scenarist/asset_files.h"
#include "scenarist/script_names.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

fs::path Standins() {
    const char* folder = std::getenv("VELUNDRA_STANDINS");
    return folder != nullptr ? folder : "tests/standins";
}

// Gives one entry per line of the file, without its line break; a last line without a break is
// still kept.
Texts ReadLines(const fs::path& file) {
    std::istringstream in(ReadFile(file));
    Texts lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// ac3fix in the program's folder, started through the launcher stand-in, which notes each
// program it starts; the stand-in notes its arguments.
class AudioDataTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fs::create_directories(home / "AC3");
        fs::create_symlink(Standins() / "ac3fix.exe", home / "AC3" / "ac3fix.exe");
    }

    // A title set whose folder is work/D_<n>, with the subfolders the demux stages fill.
    VTS_Properties& AddTitleSetWithFolder(const std::vector<VobSpec>& vobs) {
        // The folder number is the title set count after adding, so the first call makes work/D_1
        // and the second work/D_2.
        VTS_Properties& titleSet = AddTitleSet(vobs);
        titleSet.OutputDir = (work / ("D_" + std::to_string(DiscVTS().Count()))).string();
        fs::create_directories(fs::path(titleSet.OutputDir) / "DEMUXED");
        fs::create_directories(fs::path(titleSet.OutputDir) / "DEMUXED_CELLID");
        return titleSet;
    }

    // Both fields count: the walk test gives a VOB ID a stream quantity without Audio_Present and
    // expects its file to be passed over.
    static void Demuxed(VOB_ID_Properties& vob, std::int16_t streams) {
        vob.Audio_Present = true;
        vob.Audio_Stream_Quantity = streams;
    }

    // Overwriting lets a case lay a file over one placed earlier at the same path; the path is
    // returned for use in expectations.
    static fs::path Put(Ac3 kind, const fs::path& file) {
        fs::copy_file(Ac3File(kind), file, fs::copy_options::overwrite_existing);
        return file;
    }

    Texts Launched() const { return ReadLines(launched); }
    Texts ToolArguments() const { return ReadLines(arguments); }

    // Members are initialised in this order, so each ScopedEnv below reads a path already set;
    // moving one above its path would hand it an unset path.
    fs::path home = dir / "home";
    fs::path launched = dir / "launched.txt";
    fs::path arguments = dir / "ac3fix_arguments.txt";
    ScopedEnv homeEnv{"VELUNDRA_HOME", home.string()};
    ScopedEnv launcherEnv{"VELUNDRA_LAUNCHER", (Standins() / "launcher").string()};
    ScopedEnv launchedEnv{"STANDIN_LAUNCHED", launched.string()};
    ScopedEnv argumentsEnv{"STANDIN_AC3FIX_ARGS", arguments.string()};
};

// The first title set has no VOB IDs; the second has one Video VOB ID with one demuxed stream,
// whose asset is compared against the golden text.
TEST_F(AudioDataTest, TheWorkedExampleIsWrittenAsGiven) {
    AddTitleSetWithFolder({});
    VTS_Properties& titleSet = AddTitleSetWithFolder({{"Video", 1}});
    Demuxed(titleSet.Vob_Id().Item(1), 1);
    Put(Ac3::Surround448, fs::path(titleSet.OutputDir) / "DEMUXED" / "1-001.ac3");
    Target("NTSC");

    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    const ScriptNode* asset = Asset(check, "VTS_1_1_001_80");
    ASSERT_NE(asset, nullptr);
    std::string golden = ReadFile(GoldenFile("audio_asset_worked_example.txt"));
    // Only the first @FOLDER@ is replaced, 8 being its length; the golden text must hold it, since
    // find returning npos would make replace throw.
    golden.replace(golden.find("@FOLDER@"), 8, platform::ToolPath(titleSet.OutputDir));
    EXPECT_EQ(check.NodeBytes(*asset), golden);
    EXPECT_TRUE(Launched().empty());  // a sound stream is not repaired
}

class AudioAssetsOnDiscs : public AudioDataTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(AudioAssetsOnDiscs, TheLinesAreWhatFfprobeReadsOfTheTitleSetsFirstFile) {
    ModelBuilder model(GetParam(), work);
    const bool ntsc = model.Standard() == "NTSC";
    // VOB ID 1 of each title set whole, stereo first in the video manager and 5.1 first
    // elsewhere; any other VOB ID cell by cell.
    for (std::int16_t v = 1; v <= model.TitleSetCount(); ++v) {
        for (std::int16_t o = 1; o <= model.TitleSet(v).Vob_Id().Count(); ++o) {
            // VOB ID 1 becomes Video and the rest StillMenu, which decides below whether its audio
            // is named as a whole or cell by cell.
            model.VobType(v, o, o == 1 ? "Video" : "StillMenu");
            if (o == 1) {
                // Title set 1 gets stereo as stream 1 and the others surround, so the layout taken
                // from each title set's first file differs between them.
                model.Audio(
                    v, o,
                    v == 1 ? std::vector<std::optional<Ac3>>{Ac3::Stereo192, Ac3::Surround448}
                           : std::vector<std::optional<Ac3>>{Ac3::Surround448, Ac3::Stereo192});
            } else {
                model.Audio(v, o, {Ac3::Stereo192});
            }
        }
    }
    model.SceneTimes();  // the video folder before it needs them
    Target(model.Standard());
    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();

    const KeyValues probe = Ac3Probe();
    // Files are told apart by size alone: an asset's file is matched back to its source, and a
    // size matching neither makes at() throw and the test fail.
    std::map<std::uintmax_t, std::string> bySize;  // the media files differ in size
    for (Ac3 kind : {Ac3::Surround448, Ac3::Stereo192}) {
        bySize[fs::file_size(Ac3File(kind))] = Ac3ProbeName(kind);
    }
    // Expected end times per source file, in the target's own form: NTSC and PAL differ in the
    // last separator and the frame count.
    const std::map<std::string, std::string> endTimes = {
        {"surround_448", ntsc ? "00:00:29:29" : "00:00:29;24"},
        {"stereo_192", ntsc ? "00:00:02:29" : "00:00:02;24"},
    };
    const std::vector<const ScriptNode*> assets = Assets(check, "Audio Assets");
    // next walks the assets in order, so the data folder must list them by title set, then VOB ID,
    // then in the order of the names built below.
    std::size_t next = 0;
    for (std::int16_t v = 1; v <= model.TitleSetCount(); ++v) {
        // Reset for each title set, so the first asset of each decides the layout expected for all
        // of that title set.
        std::string first;  // the probe name of the title set's first file
        for (std::int16_t o = 1; o <= model.TitleSet(v).Vob_Id().Count(); ++o) {
            Texts names;
            if (o == 1) {
                // A whole VOB ID is named for streams 1 and 2; a cell-by-cell one only for stream
                // 1, once per cell.
                names = {AudioAssetName(v, 1, o), AudioAssetName(v, 2, o)};
            } else {
                for (std::int16_t c = 1; c <= model.Vob(v, o).CELL_ID().Count(); ++c) {
                    names.push_back(AudioCellAssetName(v, 1, o, c));
                }
            }
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                ASSERT_LT(next, assets.size());
                const ScriptNode& asset = *assets[next++];
                EXPECT_EQ(asset.Get("Name"), name);
                const fs::path file = NativePath(asset.Get("File"));
                ASSERT_TRUE(fs::is_regular_file(file));
                const std::string own = bySize.at(fs::file_size(file));
                if (first.empty()) {
                    first = own;
                }
                // Bit rate, channel and LFE follow the title set's first file, not the asset's
                // own: in title set 2, a stereo asset after a surround first file still expects 3
                // : 2 and Yes.
                EXPECT_EQ(asset.Get("Bit rate"), probe.Get(first + ".bit_rate"));
                const std::string layout = probe.Get(first + ".channel_layout");
                EXPECT_EQ(asset.Get("Channel"), layout == "stereo" ? "2 : 0" : "3 : 2");
                EXPECT_EQ(asset.Get("LFE On"), layout == "stereo" ? "No" : "Yes");
                EXPECT_EQ(asset.Get("Data End Time"), endTimes.at(own));  // its own length
                EXPECT_EQ(asset.Get("Resolution"), model.Standard());
                EXPECT_EQ(asset.Get("Drop Type"), ntsc ? "Drop frame" : "Non-Drop frame");
                EXPECT_EQ(asset.Get("Audio Type"), "AC3");
                // A whole VOB ID's asset names its drop type first, a cell's its start.
                const Texts keys = LineKeys(asset);
                // Keys 4 and 5 swap places between the two kinds of asset, so their order is part
                // of what is checked.
                ASSERT_GE(keys.size(), 6u);
                EXPECT_EQ(keys[4], o == 1 ? "Drop Type" : "Data Start Time");
                EXPECT_EQ(keys[5], o == 1 ? "Data Start Time" : "Drop Type");
            }
        }
    }
    // Every asset was matched, and more than four were checked, so the loop cannot pass by
    // checking almost nothing.
    EXPECT_EQ(next, assets.size());
    EXPECT_GT(next, 4u);
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, AudioAssetsOnDiscs, ::testing::Values("ntsc", "pal"));

// First title set: VOB ID 3 has a stream count but no audio present, and VOB ID 4 is a dummy, so
// neither gives an asset. Second title set: VOB ID 1 is read cell by cell, with one dummy cell.
TEST_F(AudioDataTest, TheWalkTakesDemuxedFilesOfLiveStreamsAndCells) {
    VTS_Properties& first =
        AddTitleSetWithFolder({{"Video", 1}, {"Video", 1}, {"Video", 1}, {"Video", 1, true}});
    VTS_Properties& second = AddTitleSetWithFolder({{"StillMenu", 3}, {"Video", 1}});
    const fs::path one = first.OutputDir;
    const fs::path two = second.OutputDir;
    Demuxed(first.Vob_Id().Item(1), 1);
    Put(Ac3::Surround448, one / "DEMUXED" / "1-001.ac3");
    Demuxed(first.Vob_Id().Item(2), 2);  // only stream 2 was demuxed
    Put(Ac3::Stereo192, one / "DEMUXED" / "2-002.ac3");
    first.Vob_Id().Item(3).Audio_Stream_Quantity = 1;  // no audio present: its file is not taken
    Put(Ac3::Stereo192, one / "DEMUXED" / "1-003.ac3");
    Demuxed(first.Vob_Id().Item(4), 1);  // a dummy VOB ID
    Put(Ac3::Stereo192, one / "DEMUXED" / "1-004.ac3");
    Demuxed(second.Vob_Id().Item(1), 2);
    // Cell files are named <stream>-<VOB ID>_<cell>; stream 2 has no file for cell 3, and cell 2
    // is marked dummy below, so stream 1 gives cells 1 and 3 and stream 2 gives cell 1.
    for (const char* name : {"1-001_001", "1-001_002", "1-001_003", "2-001_001", "2-001_002"}) {
        Put(Ac3::Stereo192, two / "DEMUXED_CELLID" / (std::string(name) + ".ac3"));
    }
    second.Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    Demuxed(second.Vob_Id().Item(2), 1);
    Put(Ac3::Surround448, two / "DEMUXED" / "1-002.ac3");
    Target("PAL");

    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    const std::vector<const ScriptNode*> assets = Assets(check, "Audio Assets");
    EXPECT_EQ(Names(assets), (Texts{"VID_1_001_80", "VID_2_002_81", "VTS_1_1_001_001_80",
                                    "VTS_1_1_001_003_80", "VTS_1_2_001_001_81", "VTS_1_1_002_80"}));
    // The first file of a title set gives every asset of it its layout; the next starts afresh.
    const Texts expected[] = {{"448000", "3 : 2", "Yes"}, {"448000", "3 : 2", "Yes"},
                              {"192000", "2 : 0", "No"},  {"192000", "2 : 0", "No"},
                              {"192000", "2 : 0", "No"},  {"192000", "2 : 0", "No"}};
    // Example: title set 2's first file is the stereo cell 1-001_001, so its surround VOB ID 2
    // file still expects 192000, 2 : 0 and No.
    for (std::size_t i = 0; i < assets.size() && i < std::size(expected); ++i) {
        SCOPED_TRACE(assets[i]->Get("Name"));
        EXPECT_EQ((Texts{assets[i]->Get("Bit rate"), assets[i]->Get("Channel"),
                         assets[i]->Get("LFE On")}),
                  expected[i]);
    }
    EXPECT_EQ(assets[1]->Get("Data End Time"), "00:00:02;24");  // its own length all the same
    const std::string all = MainLogText();
    // The log is cut to the audio section, between its heading and the next section's, so mentions
    // of the VOB IDs elsewhere do not count.
    const std::size_t from = all.find("Generating AudioData");
    const std::string log = all.substr(from, all.find("Generating SubData") - from);
    // The skipped VOB IDs 3 and 4 leave no log line, while title set 2's VOB ID 1 does.
    EXPECT_EQ(log.find("VTS=1, Vob=3"), std::string::npos);
    EXPECT_EQ(log.find("VTS=1, Vob=4"), std::string::npos);
    EXPECT_NE(log.find("VTS=2, Vob=1"), std::string::npos);
}

TEST_F(AudioDataTest, AConvertedPalTargetKeepsTheCountedEndTime) {
    // An NTSC disc converted to PAL: the header's time is already counted at 25 frames.
    AddTitleSetWithFolder({{"Video", 1}});
    Demuxed(DiscVTS().Item(1).Vob_Id().Item(1), 1);
    Put(Ac3::Surround448, work / "D_1" / "DEMUXED" / "1-001.ac3");
    // Conversion 1 with a PAL target: the end time expected is the same as for the PAL disc in the
    // parameterised test.
    Options().Conversion = 1;
    Target("PAL");
    const ScriptCheck check = WriteDataFolder();
    const ScriptNode* asset = Asset(check, "VID_1_001_80");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->Get("Data End Time"), "00:00:29;24");  // 938 AC3 frames, 750 video frames
}

struct RepairCase {
    std::string what;
    std::string mode;  // STANDIN_AC3FIX_MODE
    bool toolPresent;
    bool staleBroken;  // a .broken of an earlier run
    bool staleFix;     // a .fix of an earlier run
    bool repaired;
};

// Lets gtest print a case by its what text in failure output.
void PrintTo(const RepairCase& c, std::ostream* out) {
    *out << c.what;
}

class Ac3Repair : public AudioDataTest, public ::testing::WithParamInterface<RepairCase> {};

// Each damaged stream of a whole VOB ID and of a cell: a reserved sample rate and a
// frame-size code without a bit rate are both corrupt in either.
TEST_P(Ac3Repair, TheOriginalIsSetAsideOnlyForARepairedCopy) {
    const RepairCase& c = GetParam();
    ScopedEnv mode("STANDIN_AC3FIX_MODE", c.mode);
    // Without the link, ac3fix is not found and nothing is launched.
    if (!c.toolPresent) {
        fs::remove(home / "AC3" / "ac3fix.exe");
    }
    // VOB ID 1 is whole with two streams; the StillMenu VOB ID 2 is read cell by cell from
    // DEMUXED_CELLID.
    VTS_Properties& titleSet = AddTitleSetWithFolder({{"Video", 1}, {"StillMenu", 1}});
    Demuxed(titleSet.Vob_Id().Item(1), 2);
    Demuxed(titleSet.Vob_Id().Item(2), 1);
    const fs::path folder = titleSet.OutputDir;
    struct Stream {
        std::string name;
        fs::path stem;
        Ac3 damaged, sound;
    };
    // Each stream has a damaged file and the sound file that a repair is expected to yield; the
    // third is a cell's.
    const std::vector<Stream> streams = {
        {"VID_1_001_80", folder / "DEMUXED" / "1-001", Ac3::ZeroFrameSize, Ac3::Surround448},
        {"VID_2_001_81", folder / "DEMUXED" / "2-001", Ac3::ReservedRate, Ac3::Stereo192},
        {"VID_1_002_001_80", folder / "DEMUXED_CELLID" / "1-002_001", Ac3::ZeroFrameSize,
         Ac3::Surround448},
    };
    for (const Stream& s : streams) {
        Put(s.damaged, WithExtension(s.stem, ".ac3"));
        if (c.staleBroken) {
            std::ofstream(WithExtension(s.stem, ".broken")) << "an earlier run's";
        }
        if (c.staleFix) {
            Put(s.sound, WithExtension(s.stem, ".fix"));
        }
    }
    Options().Default_Enable_Log = 0;  // the corrupt stream is logged all the same
    Target("PAL");

    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    EXPECT_TRUE(view.errors.empty());
    const std::string log = MainLogText();
    const std::string damaged[] = {ReadFile(Ac3File(Ac3::ZeroFrameSize)),
                                   ReadFile(Ac3File(Ac3::ReservedRate))};
    Texts expectedArguments;
    for (const Stream& s : streams) {
        SCOPED_TRACE(s.name);
        const fs::path file = WithExtension(s.stem, ".ac3");
        const fs::path broken = WithExtension(s.stem, ".broken");
        EXPECT_NE(log.find("Corrupt ac3 stream found - fixing " + file.string()),
                  std::string::npos);
        // The tool gets the stream file and then the .fix it is to write, once per stream, in walk
        // order.
        expectedArguments.push_back(platform::ToolPath(file.string()));
        expectedArguments.push_back(platform::ToolPath(WithExtension(s.stem, ".fix").string()));
        const ScriptNode* asset = Asset(check, s.name);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(NativePath(asset->Get("File")), file);
        ASSERT_TRUE(fs::is_regular_file(file));  // never lost
        // Repaired: the file now holds the sound copy, the damaged original sits in .broken
        // (replacing any stale one), and the .fix is gone.
        if (c.repaired) {
            EXPECT_EQ(ReadFile(file), ReadFile(Ac3File(s.sound)));
            EXPECT_EQ(ReadFile(broken), ReadFile(Ac3File(s.damaged)));
            EXPECT_FALSE(fs::exists(WithExtension(s.stem, ".fix")));
            EXPECT_NE(asset->Get("Data End Time"), "1");
        } else {
            // Not repaired: the damaged file stays in place and nothing new is set aside, so
            // .broken exists only when an earlier run left one.
            EXPECT_EQ(ReadFile(file), ReadFile(Ac3File(s.damaged)));
            EXPECT_EQ(fs::exists(broken), c.staleBroken);
            EXPECT_EQ(asset->Get("Data End Time"), "1");  // declared from its own header
        }
    }
    // The title set's layout comes from its first stream, as repaired or as it stands.
    EXPECT_EQ(Asset(check, "VID_1_001_80")->Get("Bit rate"), c.repaired ? "448000" : "0");
    if (c.toolPresent) {
        EXPECT_EQ(Launched().size(), streams.size());
        EXPECT_EQ(ToolArguments(), expectedArguments);
        if (!c.repaired) {
            EXPECT_NE(log.find("ac3fix left no repaired file"), std::string::npos);
        }
    } else {
        EXPECT_TRUE(Launched().empty());
        EXPECT_NE(log.find("ac3fix.exe not found"), std::string::npos);
    }
}

// Each case's what becomes its test name through the last lambda, so it must hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ac3Repair,
    ::testing::Values(RepairCase{"Fixed", "fix", true, false, false, true},
                      RepairCase{"ToolWritesNothing", "nothing", true, false, false, false},
                      RepairCase{"ToolWritesAnEmptyFile", "empty", true, false, false, false},
                      RepairCase{"StaleBrokenIsReplaced", "fix", true, true, false, true},
                      RepairCase{"StaleFixIsNotTaken", "nothing", true, false, true, false},
                      RepairCase{"ToolMissing", "fix", false, false, false, false}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return info.param.what; });

TEST_F(AudioDataTest, PathsWithBlanksReachTheToolAsTwoArguments) {
    // Set before the title set is added, so its D_1 folder and every path given to the tool
    // contain blanks.
    work = dir / "my work folder";
    fs::create_directories(work);
    VTS_Properties& titleSet = AddTitleSetWithFolder({{"Video", 1}});
    Demuxed(titleSet.Vob_Id().Item(1), 1);
    const fs::path stem = fs::path(titleSet.OutputDir) / "DEMUXED" / "1-001";
    Put(Ac3::ZeroFrameSize, WithExtension(stem, ".ac3"));
    Target("NTSC");

    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    EXPECT_EQ(ToolArguments(), (Texts{platform::ToolPath(WithExtension(stem, ".ac3").string()),
                                      platform::ToolPath(WithExtension(stem, ".fix").string())}));
    // No mode is set in this test; the repaired surround copy is expected to replace the damaged
    // file.
    EXPECT_EQ(ReadFile(WithExtension(stem, ".ac3")), ReadFile(Ac3File(Ac3::Surround448)));
    // An NTSC target gives the repaired surround file's end time in the NTSC form used in the
    // parameterised test's table.
    EXPECT_EQ(Asset(check, "VID_1_001_80")->Get("Data End Time"), "00:00:29:29");
}

}  // namespace
}  // namespace velundra::testing

/*
 * Drives GenerateImage, the ISO step, and checks what it leaves: the image's file name and volume
 * id read back with isoinfo, the order of files in the image, the move of the rebuilt VIDEO_TS
 * into FULLDVD, and the messages and log lines shown. Every test starts from a fixture whose work
 * folder has a blank in its name and whose options ask for an image. StandinTool puts a scripted
 * genisoimage first on PATH for tests that only watch how the tool is called or how its failure is
 * handled. The test that reads the image back with isoinfo uses whatever genisoimage is already on
 * PATH. The last two suites test SafeFileLen and the label cleaning of IsoVolumeId and
 * ImageFileName on their own.
 */
#include "pipeline/authoring/iso_image.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "oracle/key_values.h"
#include "pipeline/pipeline_fixture.h"
#include "support/processes.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::Standin;
using testing::TestDisc;

// What a command printed on its standard output.
std::string Output(const std::string& command) {
    std::string text;
    // popen runs the command through the shell, so callers quote paths themselves. If the command
    // cannot be started, the text stays empty and the comparison that follows fails.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads in chunks of up to 4096 bytes until fread returns 0 at the end of the stream. n is
        // assigned inside the condition so that each append takes only the bytes actually read.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            text.append(buffer, n);
        }
        // pclose waits for the command to end. Its exit status is not looked at, so a failing
        // isoinfo only shows up as missing text.
        pclose(pipe);
    }
    return text;
}

std::string Quoted(const fs::path& path) {
    // Single quotes keep a path such as "work folder" as one shell word.
    return "'" + path.string() + "'";
}

// The volume id isoinfo reads from the image.
std::string VolumeId(const fs::path& image) {
    std::smatch match;
    const std::string text = Output("isoinfo -d -i " + Quoted(image));
    // Returns an empty string when no "Volume id:" line is printed, so a missing image fails the
    // comparison instead of throwing.
    return std::regex_search(text, match, std::regex("Volume id: ([^\n]*)")) ? match[1].str() : "";
}

// The files of the image's VIDEO_TS in the order of their places in the image.
std::vector<std::string> FilesInImageOrder(const fs::path& image) {
    const std::string text = Output("isoinfo -l -i " + Quoted(image));
    // Keeps the listing from the VIDEO_TS heading onward. If the heading is absent, find returns
    // npos and substr throws std::out_of_range.
    const std::string folder = text.substr(text.find("Directory listing of /VIDEO_TS/"));
    // std::map orders its keys by extent, the starting sector of each file, so walking it gives
    // the files in the order they sit in the image.
    std::map<long, std::string> byExtent;
    // Group 1 is the number just before "00" inside the brackets, and group 2 is the upper-case
    // name without its ";1" suffix.
    const std::regex entry(R"(\[\s*(\d+) 00\]\s+([A-Z0-9_.]+);1)");
    for (auto it = std::sregex_iterator(folder.begin(), folder.end(), entry);
         it != std::sregex_iterator(); ++it) {
        // If two entries had the same extent, only the later name would be kept.
        byExtent[std::stol((*it)[1].str())] = (*it)[2].str();
    }
    std::vector<std::string> names;
    for (const auto& [extent, name] : byExtent) {
        names.push_back(name);
    }
    return names;
}

// A sparse file of the given length: it takes no room, but counts its length.
void SparseFile(const fs::path& file, std::uintmax_t length) {
    // Creating the file and then resizing it sets a length that the file system reports without
    // any bytes being written, so the multi-gigabyte cases cost no real disk space.
    std::ofstream(file).close();
    fs::resize_file(file, length);
}

class IsoImageTest : public testing::PipelineTest {
protected:
    // Each test starts with an empty VIDEO_TS, the work folder set as WorkingDirectory, and
    // MakeISO on, so an image is asked for unless a test turns it off.
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(videoTs);
        WorkingDirectory = root.string();
        Options().MakeISO = 1;
    }

    // The test disc as the job's rebuilt, complete folder.
    void RebuiltDisc(const std::string& disc) const {
        // The old folder is removed first because copying onto files that already exist would
        // raise an error. A copy without the recursive option still copies the folder's top-level
        // files, which is everything a VIDEO_TS holds.
        fs::remove_all(videoTs);
        fs::copy(TestDisc(disc).VideoTs(), videoTs);
    }

    // The blank in the folder's name checks that no command line splits a path in two.
    fs::path root{dir / "work folder"};
    fs::path videoTs{root / "VIDEO_TS"};
    // GenerateImage moves VIDEO_TS here before imaging, and genisoimage is given the FULLDVD
    // folder.
    fs::path moved{root / "FULLDVD" / "VIDEO_TS"};
};

// The stand-in for genisoimage first on PATH, behaving as `mode` says.
struct StandinTool {
    // Puts the Standin folder for "iso" ahead of the current PATH, so its genisoimage is found
    // first, and sets STANDIN_ISO to the mode. Both ScopedEnv members restore their variables when
    // the object goes out of scope.
    explicit StandinTool(const std::string& mode)
        : path("PATH", Standin("iso") + ":" + std::getenv("PATH")),
          behaviour("STANDIN_ISO", mode) {}
    ScopedEnv path;
    ScopedEnv behaviour;
};

TEST_F(IsoImageTest, TheImageOfATestDiscIsADvdVideoImage) {
    // No StandinTool here, so the genisoimage already on PATH writes a real image that isoinfo can
    // read.
    RebuiltDisc("ntsc");
    // The colon and the slash each become '_'. The file name keeps case and blanks, giving "Ntsc
    // Test_ Disc 1_2.iso". The volume id is upper-cased with blanks also turned into '_', giving
    // NTSC_TEST__DISC_1_2.
    view.SetText(platform::ViewText::DiscName, "Ntsc Test: Disc 1/2");
    ASSERT_TRUE(GenerateImage(videoTs.string(), true).made);

    const fs::path image = root / "Ntsc Test_ Disc 1_2.iso";
    ASSERT_TRUE(fs::exists(image));
    EXPECT_EQ(VolumeId(image), "NTSC_TEST__DISC_1_2");
    // Sorting by extent checks the on-disc layout rather than the alphabetical order of a listing.
    // VIDEO_TS comes first, and each title set runs IFO, menu VOB, title VOBs, then BUP.
    EXPECT_EQ(
        FilesInImageOrder(image),
        (std::vector<std::string>{"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP", "VTS_01_0.IFO",
                                  "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO",
                                  "VTS_02_0.VOB", "VTS_02_1.VOB", "VTS_02_0.BUP"}));
    // The rebuilt folder now lives in FULLDVD.
    EXPECT_FALSE(fs::exists(videoTs));
    EXPECT_TRUE(fs::exists(moved / "VTS_02_1.VOB"));
    // The image is written under a ".partial" name and renamed once it is complete, so nothing by
    // that name may remain after success.
    EXPECT_FALSE(fs::exists(image.string() + ".partial"));

    // Exactly one message, the target-reached notice naming the image, and the log ends with an
    // empty line after the completion line.
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.title, "DVD Target Reached");
    EXPECT_EQ(view.messages[0].request.text,
              "Target DVD size reached. ISO image written to: " + image.string());
    EXPECT_EQ(LogTexts(),
              (std::vector<std::string>{"Making Image file", "Making Image file is complete", ""}));
}

TEST_F(IsoImageTest, WithoutALabelOrAfterPgcDemuxTheImageIsVelundras) {
    // The Standin appends each call, its arguments joined by '|', to the file that STANDIN_CALLS
    // names.
    StandinTool tool("small");
    ScopedEnv calls("STANDIN_CALLS", (dir / "calls.txt").string());
    // An empty disc name and a run after PgcDemux both fall back to the default label. The second
    // pass therefore still gives Velundra.iso and VELUNDRA, even though "MY_DISC" is set.
    for (bool pgcdemux : {false, true}) {
        SCOPED_TRACE(pgcdemux ? "PgcDemux" : "no label");
        // Each pass starts from an empty folder and a removed call record, so the single expected
        // call is that pass's own.
        fs::remove_all(root);
        fs::create_directories(videoTs);
        fs::remove(dir / "calls.txt");
        view.SetText(platform::ViewText::DiscName, pgcdemux ? "MY_DISC" : "");
        velundra::Run().Pgcdemux = pgcdemux;
        ASSERT_TRUE(GenerateImage(videoTs.string(), true).made);
        EXPECT_TRUE(fs::exists(root / "Velundra.iso"));
        // The label is one argument, even with blanks in the folder's name.
        EXPECT_EQ(testing::ReadLines(dir / "calls.txt"),
                  std::vector<std::string>{"genisoimage|-dvd-video|-volid|VELUNDRA|-o|" +
                                           (root / "Velundra.iso.partial").string() + "|" +
                                           (root / "FULLDVD").string()});
    }
}

TEST_F(IsoImageTest, OnlyADiscBelowASingleLayerGetsAnImage) {
    StandinTool tool("small");
    struct Case {
        const char* name;
        std::vector<std::uintmax_t> files;
        bool complete;
        std::int64_t remaining;
        bool made;
    };
    // Limit cases: 4,000,000,000 + 700,000,000 = 4,700,000,000 bytes gets no image, while one byte
    // less does. The 3 GB rows check that a file above 2^31 counts in full. With an incomplete
    // folder, RemainingFiles adds 800,000,000 to 4,000,000,000 and goes over the limit; with a
    // complete folder it is ignored.
    const std::vector<Case> cases = {
        {"exactly the limit", {4'000'000'000, 700'000'000}, true, 0, false},
        {"one byte below", {4'000'000'000, 699'999'999}, true, 0, true},
        {"a file of 3 GB counts whole", {3'000'000'000, 1'700'000'000}, true, 0, false},
        {"a file of 3 GB below the limit", {3'000'000'000, 1'699'999'999}, true, 0, true},
        {"the files still to copy count", {4'000'000'000}, false, 800'000'000, false},
        {"an image of a complete folder ignores them", {4'000'000'000}, true, 800'000'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(videoTs);
        view.logLines.clear();
        for (std::size_t k = 0; k < c.files.size(); ++k) {
            // Names the files VTS_01_1.VOB, VTS_02_1.VOB and so on, each made sparse at its case's
            // length.
            SparseFile(videoTs / ("VTS_0" + std::to_string(k + 1) + "_1.VOB"), c.files[k]);
        }
        velundra::Run().RemainingFiles = Currency::FromInteger(c.remaining);
        const ImageOutcome outcome = GenerateImage(videoTs.string(), c.complete);
        EXPECT_EQ(outcome.made, c.made);
        EXPECT_EQ(outcome.failure, "") << "a disc too large for an image is no failure";
        EXPECT_EQ(fs::exists(root / "Velundra.iso"), c.made);
        // A disc that does not fit is left where it was, and nothing is copied into it.
        EXPECT_EQ(fs::exists(videoTs), !c.made);
        if (!c.made) {
            // A disc too large is skipped without a word: not even the "Making Image file" line is
            // logged.
            EXPECT_TRUE(view.logLines.empty());
        }
    }
}

TEST_F(IsoImageTest, TheFolderMeasuredIsTheOneImaged) {
    StandinTool tool("small");
    // On the road that writes the menus back into the source, the source's folder was
    // measured while the working folder was imaged.
    fs::create_directories(dir / "disc" / "VIDEO_TS");
    // The large file sits in the work folder's VIDEO_TS, while GenerateImage is handed a
    // different, empty folder. The refusal shows that the size is taken from the folder that would
    // be imaged.
    SparseFile(videoTs / "VTS_01_1.VOB", 4'700'000'000);
    const ImageOutcome outcome = GenerateImage((dir / "disc" / "VIDEO_TS").string(), true);
    EXPECT_FALSE(outcome.made);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_TRUE(fs::exists(videoTs / "VTS_01_1.VOB"));
    EXPECT_FALSE(fs::exists(root / "Velundra.iso"));
}

TEST_F(IsoImageTest, NoImageIsMadeOnSectorsThatCouldNotBeUpdated) {
    StandinTool tool("small");
    RebuiltDisc("ntsc");
    // A file that is no disc file stops the sector update.
    std::ofstream(videoTs / "notes.txt") << "not a disc file";
    // The folder is passed as incomplete, so SourceFolder names where missing files come from. The
    // stray notes.txt then stops the sector update.
    view.SetText(platform::ViewText::SourceFolder, TestDisc("ntsc").VideoTs().string());
    const ImageOutcome outcome = GenerateImage(videoTs.string(), false);
    EXPECT_FALSE(outcome.made);
    // rfind starting at position 0 checks that the failure text begins with "the sector fields".
    EXPECT_EQ(outcome.failure.rfind("the sector fields", 0), 0u) << outcome.failure;
    // Nothing is moved: the stray file stays in VIDEO_TS, and neither FULLDVD nor an image
    // appears.
    EXPECT_TRUE(fs::exists(videoTs / "notes.txt"));
    EXPECT_FALSE(fs::exists(root / "FULLDVD"));
    EXPECT_FALSE(fs::exists(root / "Velundra.iso"));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) {
                               return t.starts_with("No ISO image made: the sector fields");
                           }),
              texts.end());
}

TEST_F(IsoImageTest, TheOptionsCanRuleTheImageOut) {
    StandinTool tool("small");
    struct Case {
        std::int16_t makeIso, conversion, scenaid;
    };
    // Three ways to rule the image out: MakeISO off, Conversion on, or ScenaidMode on, the last
    // two with MakeISO still set. Each gives no image, no failure text and an untouched folder.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{1, 0, 1}}) {
        Options().MakeISO = c.makeIso;
        Options().Conversion = c.conversion;
        Options().ScenaidMode = c.scenaid;
        const ImageOutcome outcome = GenerateImage(videoTs.string(), false);
        EXPECT_FALSE(outcome.made);
        EXPECT_EQ(outcome.failure, "") << "no image was asked for";
        EXPECT_TRUE(fs::exists(videoTs));
        EXPECT_FALSE(fs::exists(root / "FULLDVD"));
    }
}

TEST_F(IsoImageTest, AFailedImageSaysSoAndPutsTheFolderBack) {
    // Both modes of the Standin must end as a failure whose text names genisoimage.
    for (const char* mode : {"fail", "empty"}) {
        SCOPED_TRACE(mode);
        StandinTool tool(mode);
        RebuiltDisc("ntsc");
        // An earlier job's image sits at the target name. It must come through byte for byte,
        // because the new image only ever goes to the ".partial" name and is renamed on success.
        std::ofstream(root / "Velundra.iso") << "an earlier job's image";
        view.logLines.clear();
        const ImageOutcome outcome = GenerateImage(videoTs.string(), true);
        EXPECT_FALSE(outcome.made);
        EXPECT_NE(outcome.failure.find("genisoimage"), std::string::npos) << outcome.failure;
        EXPECT_TRUE(view.messages.empty());  // no "DVD Target Reached"
        // The folder has been moved back from FULLDVD to VIDEO_TS.
        EXPECT_TRUE(fs::exists(videoTs / "VTS_02_1.VOB"));
        EXPECT_FALSE(fs::exists(moved));
        EXPECT_EQ(ReadFile(root / "Velundra.iso"), "an earlier job's image");
        EXPECT_FALSE(fs::exists(root / "Velundra.iso.partial"));
        // Two log lines, the second carrying the failure.
        ASSERT_EQ(view.logLines.size(), 2u);
        EXPECT_NE(view.logLines[1].find("No ISO image made: genisoimage"), std::string::npos);
    }
    // The tool's own error text reaches the main log, beyond the short failure line.
    EXPECT_NE(MainLogText().find("genisoimage: stand-in failure"), std::string::npos);
}

// The tool's output is kept aside while it runs, in the temporary folder the user named
// rather than a fixed one, and goes with the image step.
TEST_F(IsoImageTest, TheToolsOutputGoesToTheTemporaryFolder) {
    StandinTool tool("fail");
    fs::create_directories(dir / "tmp");
    // TMPDIR points the temporary folder at dir/tmp. STANDIN_ISO_ERRORS makes the Standin write
    // one line to errors.txt, and that line must start with dir/tmp/velundra-genisoimage-.
    ScopedEnv tmp("TMPDIR", (dir / "tmp").string());
    ScopedEnv errors("STANDIN_ISO_ERRORS", (dir / "errors.txt").string());
    RebuiltDisc("ntsc");
    EXPECT_FALSE(GenerateImage(videoTs.string(), true).made);
    const std::vector<std::string> lines = testing::ReadLines(dir / "errors.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind((dir / "tmp" / "velundra-genisoimage-").string(), 0), 0u) << lines[0];
    // Once the step ends its output file is gone, leaving tmp empty.
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the tool's output stays behind";
}

TEST_F(IsoImageTest, WithoutTheToolNothingIsCopiedOrMoved) {
    // PATH holds only an empty folder, so no genisoimage can be found.
    ScopedEnv path("PATH", (dir / "empty").string());
    fs::create_directories(dir / "empty");
    view.SetText(platform::ViewText::SourceFolder, TestDisc("ntsc").VideoTs().string());
    EXPECT_EQ(GenerateImage(videoTs.string(), false).failure, "genisoimage is not installed");
    // The tool is looked for before the folder is completed from SourceFolder, so VIDEO_TS stays
    // empty.
    EXPECT_TRUE(fs::is_empty(videoTs));
    EXPECT_FALSE(fs::exists(root / "FULLDVD"));
    ASSERT_EQ(view.logLines.size(), 1u);
    EXPECT_NE(view.logLines[0].find("No ISO image made: genisoimage is not installed"),
              std::string::npos);
}

TEST_F(IsoImageTest, AnIncompleteFolderIsCompletedFirst) {
    // The rebuilt menus of title set 1 only; the rest comes from the source.
    const fs::path source = TestDisc("ntsc").VideoTs();
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_0.VOB"}) {
        fs::copy_file(source / name, videoTs / name);
    }
    view.SetText(platform::ViewText::SourceFolder, source.string());
    SelectedMenuList = {"", (source / "VTS_01_0.VOB").string()};
    velundra::Run().Files_Encoded = true;
    // Passing false makes GenerateImage complete the folder first. The image then holds all 11
    // files, and the title VOB copied in matches the source's.
    ASSERT_TRUE(GenerateImage(videoTs.string(), false).made);
    EXPECT_EQ(FilesInImageOrder(root / "Velundra.iso").size(), 11u);
    EXPECT_EQ(ReadFile(moved / "VTS_02_1.VOB"), ReadFile(source / "VTS_02_1.VOB"));
}

// A stop while the folder is being completed: no image of a folder that is not the whole
// disc, and the folder stays where the job can be resumed.
TEST_F(IsoImageTest, AStopDuringTheCompletingCopyMakesNoImage) {
    StandinTool tool("small");
    const fs::path source = TestDisc("ntsc").VideoTs();
    view.SetText(platform::ViewText::SourceFolder, source.string());
    // Runs while the view handles events during the copy. Once VIDEO_TS.IFO has been copied the
    // stop is raised, so the copy ends before the title set files.
    view.onEvents = [&] {
        if (fs::exists(videoTs / "VIDEO_TS.IFO")) {
            StopFlag = true;
        }
    };
    EXPECT_FALSE(GenerateImage(videoTs.string(), false).made);
    // VTS_01_1.VOB never arrives, which shows the stop was seen between files.
    EXPECT_FALSE(fs::exists(videoTs / "VTS_01_1.VOB"));
    EXPECT_FALSE(fs::exists(root / "FULLDVD"));
    EXPECT_FALSE(fs::exists(root / "Velundra.iso"));
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(IsoImageTest, AnEarlierJobsFullDvdGivesWay) {
    StandinTool tool("small");
    // An earlier FULLDVD holding OLD.VOB is replaced as a whole rather than merged with the new
    // folder.
    fs::create_directories(moved);
    std::ofstream(moved / "OLD.VOB") << "old";
    std::ofstream(videoTs / "VIDEO_TS.IFO") << "new";
    ASSERT_TRUE(GenerateImage(videoTs.string(), true).made);
    EXPECT_FALSE(fs::exists(moved / "OLD.VOB"));
    EXPECT_EQ(ReadFile(moved / "VIDEO_TS.IFO"), "new");
}

TEST_F(IsoImageTest, OnlyAJobOfTheFrontEndClosesItsWindow) {
    StandinTool tool("small");
    ScopedEnv noDisplay("DISPLAY", "");
    struct Case {
        bool control, frontEnd, searched;
    };
    // The window is searched for only when Control and FrontEndStart are both set; either one
    // alone logs no search line.
    for (const Case c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        fs::remove_all(root);
        fs::create_directories(videoTs);
        view.logLines.clear();
        velundra::Run().Control = c.control;
        FrontEndStart = c.frontEnd;
        ASSERT_TRUE(GenerateImage(videoTs.string(), true).made);
        const std::vector<std::string> texts = LogTexts();
        EXPECT_EQ(
            std::find(texts.begin(), texts.end(), "Searching For Kolmu Window") != texts.end(),
            c.searched);
    }
    // Reset so that later tests do not inherit the front-end start.
    FrontEndStart = false;
}

// 5,000,000,000 is above 2^32 = 4,294,967,296, so a 32-bit length would wrap. A missing file is
// counted as exactly 2^32 bytes.
TEST(SafeFileLen, LengthsNeverWrapAndUnreadableFilesCountTooMuch) {
    testing::TempDir dir;
    SparseFile(dir / "big.vob", 3'000'000'000);
    SparseFile(dir / "huge.vob", 5'000'000'000);
    EXPECT_EQ(SafeFileLen((dir / "big.vob").string()), 3'000'000'000);
    EXPECT_EQ(SafeFileLen((dir / "huge.vob").string()), 5'000'000'000);
    EXPECT_EQ(SafeFileLen((dir / "missing.vob").string()), 4'294'967'296);
}

// "-o /etc/passwd" loses its leading dash in the file name, so it reads as neither an option nor a
// path. ".." and an empty label fall back to Velundra for the file. A trailing ". " is dropped
// from the file name. Volume ids are cut to 32 characters and file names to 200.
TEST(ImageNames, TheLabelMadeSafe) {
    struct Case {
        std::string label, volumeId, fileName;
    } cases[] = {
        {"MY_DISC", "MY_DISC", "MY_DISC"},
        {"My Disc: Part 1/2", "MY_DISC__PART_1_2", "My Disc_ Part 1_2"},
        {"-o /etc/passwd", "_O__ETC_PASSWD", "o _etc_passwd"},
        {"..", "__", "Velundra"},
        {"Caf\xC3\xA9 *Noir*?", "CAF___NOIR__", "Caf\xC3\xA9 _Noir__"},
        {"A Very Long Disc Label Of Forty Characters", "A_VERY_LONG_DISC_LABEL_OF_FORTY_",
         "A Very Long Disc Label Of Forty Characters"},
        {"", "VELUNDRA", "Velundra"},
        {"name. ", "NAME__", "name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsoVolumeId(c.label), c.volumeId) << c.label;
        EXPECT_EQ(ImageFileName(c.label), c.fileName) << c.label;
    }
    EXPECT_EQ(ImageFileName(std::string(300, 'x')).size(), 200u);
    EXPECT_EQ(IsoVolumeId(std::string(300, 'x')).size(), 32u);
}

}  // namespace
}  // namespace velundra

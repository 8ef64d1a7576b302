// The frame server's answers: our own reader of the scripts we write, over real streams
// indexed by the indexer stand-in (counts and rates as ffprobe reads them, after the
// scripts' effects), the error clip for what it cannot interpret, and the helper that asks
// the Windows frame server, through a stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "formats/avs_stream_reader.h"
#include "formats/frame_server.h"
#include "pipeline/video/indexer_runs.h"
#include "pipeline/video/video_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class FrameServerTest : public VideoStageTest {
protected:
    // Indexers are installed once the base fixture is set up, since Script runs one of them for
    // every stream it serves.
    void SetUp() override {
        VideoStageTest::SetUp();
        InstallIndexers();
    }
    // The class stream indexed as NAME in the frame-serving folder, and a script that serves
    // it with the given lines after its source line.
    std::string Script(const std::string& stream, const std::string& effects) {
        // The index must exist before the script is written, since the source line names the .d2v
        // made here, spelt through platform::ToolPath as the tools see paths.
        RunDGDecode(ClassStream(stream).string(), stream);
        const std::string path = (FrameServing() / (stream + ".avs")).string();
        // The source line carries an extra argument and a trailing comment, so the reader has to
        // look past both.
        WriteFile(path, "LoadPlugin(\"C:\\x\\DGDecode.dll\")\r\nMpeg2Source(\"" +
                            platform::ToolPath((FrameServing() / (stream + ".d2v")).string()) +
                            "\" ,idct=5)  # the source\r\n" + effects);
        return path;
    }
    // Binary mode keeps the CRLF line ends that the scripts and indexes use.
    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(FrameServerTest, CountsAndRatesOfTheClassStreamsAsFfprobeReadsThem) {
    const KeyValues manifest = ClassManifest();
    for (const char* stream : {"pal_progressive", "pal_interlaced", "ntsc_interlaced", "ntsc_film"}) {
        // AddAudio and ConvertToYUY2 are appended to show that they leave the count, rate and
        // width alone.
        const std::string script = Script(stream, "AddAudio()\r\nConvertToYUY2()\r\n");
        const std::optional<FrameServerClip> clip = ReadOwnScript(script);
        ASSERT_TRUE(clip) << stream;
        const std::string rate = manifest.Get(std::string(stream) + ".rate");
        // The manifest keeps rates as rate/scale text, so the clip's pair is joined the same way.
        // OpenAviFile must give the same frame count as the reader.
        EXPECT_EQ(std::to_string(clip->rate) + "/" + std::to_string(clip->scale), rate) << stream;
        EXPECT_EQ(clip->length, manifest.Number(std::string(stream) + ".frames")) << stream;
        EXPECT_EQ(clip->width, manifest.Number(std::string(stream) + ".width")) << stream;
        EXPECT_EQ(OpenAviFile(script), manifest.Number(std::string(stream) + ".frames")) << stream;
    }
}

TEST_F(FrameServerTest, TrimDecimateAndForcedFilmAreApplied) {
    const long frames = ClassManifest().Number("ntsc_interlaced.frames");
    const std::string trimmed = Script("ntsc_interlaced", "Trim(10,29)\r\n");
    // Trim keeps both ends, so frames 10 to 29 are 20 frames.
    EXPECT_EQ(ReadOwnScript(trimmed)->length, 20);
    const std::string decimated =
        Script("ntsc_interlaced", "LoadPlugin(\"decomb.dll\")\r\nTelecide()\r\nDecimate(cycle=5)\r\n");
    const std::optional<FrameServerClip> clip = ReadOwnScript(decimated);
    // Decimate with cycle 5 drops one frame in five and turns 30000/1001 into 24000/1001;
    // GetFrames gives that rate as 23.976.
    EXPECT_EQ(clip->length, frames * 4 / 5);
    EXPECT_EQ(clip->rate, 24000u);
    EXPECT_EQ(clip->scale, 1001u);
    const std::optional<FramesAndRate> answer = GetFrames(decimated, false);
    EXPECT_EQ(answer->rate, 23.976);

    // An interlaced NTSC stream whose index forces film loses the repeated fields.
    const std::string forced = Script("ntsc_interlaced", "");
    const std::string index = (FrameServing() / "ntsc_interlaced.d2v").string();
    std::string text = ReadFile(index);
    // 17 is the length of Field_Operation=0, so only its last digit changes, from 0 to 1.
    text.replace(text.find("Field_Operation=0"), 17, "Field_Operation=1");
    WriteFile(index, text);
    // Forcing film on the interlaced NTSC stream removes one frame in five, but the film stream
    // below keeps every frame.
    EXPECT_EQ(ReadOwnScript(forced)->length, frames * 4 / 5);
    // Film coded at the film rate keeps its frames.
    const std::string film = Script("ntsc_film", "");
    const std::string filmIndex = (FrameServing() / "ntsc_film.d2v").string();
    text = ReadFile(filmIndex);
    text.replace(text.find("Field_Operation=0"), 17, "Field_Operation=1");
    WriteFile(filmIndex, text);
    EXPECT_EQ(ReadOwnScript(film)->length, ClassManifest().Number("ntsc_film.frames"));
}

TEST_F(FrameServerTest, RatesAsTheReaderReportsThem) {
    struct Case {
        const char* stream;
        double rate;
    };
    for (const Case& c : {Case{"pal_progressive", 25.0}, Case{"ntsc_interlaced", 29.97},
                          Case{"ntsc_film", 23.976}}) {
        const std::string script = Script(c.stream, "");
        EXPECT_EQ(GetFrames(script, false)->rate, c.rate) << c.stream;
        // With true, GetFrames reports 23.976 whatever the stream; with false, it gives the
        // stream's own rate, within 0.001 of the manifest.
        EXPECT_EQ(GetFrames(script, true)->rate, 23.976) << c.stream;
        EXPECT_NEAR(GetFrames(script, false)->rate, ManifestRate(c.stream), 0.001) << c.stream;
    }
}

TEST_F(FrameServerTest, TheIndexAndItsStreamsAreFoundWhateverTheirCase) {
    // As the Windows tools see them: the script names Cell.d2v, which names Cell.m2v, and
    // the files on disc are spelt otherwise.
    fs::copy_file(ClassStream("pal_progressive"), FrameServing() / "Cell.m2v");
    // The index is made for Cell.m2v and then both files are renamed, so the lookup must ignore
    // case both in the script's index path and in the index's stream path.
    RunDGDecode((FrameServing() / "Cell.m2v").string(), "Cell");
    fs::rename(FrameServing() / "Cell.m2v", FrameServing() / "cell.M2V");
    fs::rename(FrameServing() / "Cell.d2v", FrameServing() / "CELL.D2V");
    const std::string script = (FrameServing() / "cell.avs").string();
    WriteFile(script, "Mpeg2Source(\"" +
                          platform::ToolPath((FrameServing() / "Cell.d2v").string()) + "\")\r\n");
    const std::optional<FrameServerClip> clip = ReadOwnScript(script);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length, ClassManifest().Number("pal_progressive.frames"));
    EXPECT_EQ(clip->rate, 25U);
}

TEST_F(FrameServerTest, ANarrowClipCountsAsOneFrame) {
    EXPECT_EQ(OpenAviFile(Script("narrow", "")), 1);
}

TEST_F(FrameServerTest, WhatTheReaderCannotInterpretGivesTheErrorClip) {
    const std::string cases[] = {
        "Blur(1.0)\r\n",                       // a filter it does not know
        "Trim(10)\r\n",                        // a trim without its end
        "last = Trim(0, 5)\r\n",               // an assignment
        "Mpeg2Source(\"C:\\none.d2v\")\r\n",   // a second source
    };
    // Each script adds one line the reader cannot take. OpenAviFile then answers 99999, and
    // GetFrames still answers, with the error clip's 240 frames at 24.0.
    for (const std::string& effects : cases) {
        const std::string script = Script("pal_progressive", effects);
        EXPECT_EQ(OpenAviFile(script), 99999) << effects;
        const std::optional<FramesAndRate> answer = GetFrames(script, false);
        ASSERT_TRUE(answer) << effects;
        EXPECT_EQ(answer->frames, 240);
        EXPECT_EQ(answer->rate, 24.0);
    }
    // A source whose index is missing, or names a stream that is gone.
    const std::string script = (FrameServing() / "lost.avs").string();
    // The same script is rewritten for each case: first its index is missing, then it names the
    // folder, then the index exists but names a stream in dir that was never written.
    WriteFile(script, "Mpeg2Source(\"" + platform::ToolPath((FrameServing() / "lost.d2v").string()) + "\")\r\n");
    EXPECT_EQ(OpenAviFile(script), 99999);
    // An index named by a folder's name.
    WriteFile(script, "Mpeg2Source(\"" + platform::ToolPath(FrameServing().string()) + "\")\r\n");
    EXPECT_EQ(OpenAviFile(script), 99999);
    WriteFile(script, "Mpeg2Source(\"" + platform::ToolPath((FrameServing() / "lost.d2v").string()) + "\")\r\n");
    WriteFile((FrameServing() / "lost.d2v").string(),
              "DGIndexProjectFile16\r\n1\r\n" + (dir / "gone.m2v").string() + "\r\n");
    EXPECT_EQ(OpenAviFile(script), 99999);
}

TEST_F(FrameServerTest, AScriptThatCannotBeOpenedGivesNothing) {
    const std::string script = (FrameServing() / "missing.avs").string();
    // A script that cannot be opened gives 0 and no answer. By contrast, a script that opens but
    // cannot be read gives the error clip.
    EXPECT_EQ(OpenAviFile(script), 0);
    EXPECT_FALSE(GetFrames(script, false));
    // A folder where the script should be.
    EXPECT_EQ(OpenAviFile(FrameServing().string()), 0);
    EXPECT_FALSE(ReadOwnScript(FrameServing().string()));
}

class FrameServerHelperTest : public FrameServerTest {
protected:
    std::vector<std::string> ArgsSeen() const { return ReadLines(dir / "helper_args.txt"); }
    ScopedEnv out{"STANDIN_OUT", (dir / "helper_args.txt").string()};
};

TEST_F(FrameServerHelperTest, TheHelperGetsTheModeAndTheScriptAndItsFourNumbersAreRead) {
    const std::string script = (FrameServing() / "001.avs").string();
    WriteFile(script, "x");
    ScopedEnv answer{"STANDIN_AVSINFO", "704 30000 1001 1234"};
    const std::optional<FrameServerClip> clip = AskFrameServerHelper(Standin("avsinfo.exe"), script, 32);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->width, 704);
    EXPECT_EQ(clip->rate, 30000u);
    EXPECT_EQ(clip->scale, 1001u);
    EXPECT_EQ(clip->length, 1234);
    // The mode goes first and the script path second, unchanged when no launcher is set.
    EXPECT_EQ(ArgsSeen(), (std::vector<std::string>{"32", script}));
}

TEST_F(FrameServerHelperTest, UnderTheLauncherTheScriptIsNamedAsTheToolSeesIt) {
    const std::string script = (FrameServing() / "001.avs").string();
    WriteFile(script, "x");
    // With VELUNDRA_LAUNCHER set, the helper is run through the launcher, which records the
    // program it started. The script path is passed through platform::ToolPath and so begins with
    // Z:\.
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv launched{"STANDIN_LAUNCHED", (dir / "launched.txt").string()};
    ASSERT_TRUE(AskFrameServerHelper(Standin("avsinfo.exe"), script, 1));
    EXPECT_EQ(ArgsSeen(), (std::vector<std::string>{"1", platform::ToolPath(script)}));
    EXPECT_TRUE(ArgsSeen()[1].starts_with("Z:\\"));
    EXPECT_EQ(ReadLines(dir / "launched.txt"), (std::vector<std::string>{Standin("avsinfo.exe")}));
}

TEST_F(FrameServerHelperTest, AFailedOrGarbledAnswerIsNoAnswer) {
    const std::string script = (FrameServing() / "001.avs").string();
    // Before the script exists, the helper gives no answer.
    EXPECT_FALSE(AskFrameServerHelper(Standin("avsinfo.exe"), script, 32));  // no such script
    WriteFile(script, "x");
    // Three or five numbers, a zero scale, a non-number and a blank answer are each refused, as is
    // a non-zero exit code below.
    for (const char* garbled : {"720 25 1", "720 25 0 50", "720 x 1 50", "720 25 1 50 9", " "}) {
        ScopedEnv answer{"STANDIN_AVSINFO", garbled};
        EXPECT_FALSE(AskFrameServerHelper(Standin("avsinfo.exe"), script, 32)) << garbled;
    }
    ScopedEnv fails{"STANDIN_EXIT", "3"};
    EXPECT_FALSE(AskFrameServerHelper(Standin("avsinfo.exe"), script, 32));
}

}  // namespace
}  // namespace velundra::testing

// The IFO update after authoring: the lines of Update_Menu_Ifo.bat, byte for byte, and when
// the IFOs are repaired at once.
#include <filesystem>
#include <fstream>

#include "core/batch_file.h"
#include "core/batch_run.h"
#include "model/model.h"
#include "oracle/key_values.h"
#include "pipeline/authoring/ifo_test_images.h"
#include "pipeline/authoring/ifo_update.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "scenarist/script_run_values.h"
#include "support/processes.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::PipelineTest;
using testing::ScopedEnv;
using testing::TestDisc;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class IfoUpdateTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(work);
        for (const char* ifo : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"}) {
            auto item = DiscVTS().Add(0, "", "", (source / ifo).string());
            item->Authored = true;
        }
        DiscVTS().Item(1).Root = work.string();
        ScriptBatches = {{1, 2}, {3, 3}};
    }
    void TearDown() override {
        ScriptBatches.clear();
        FrontEndStart = false;
        PipelineTest::TearDown();
    }

    std::string BatchFile() const { return testing::ReadFile(work / "Update_Menu_Ifo.bat"); }

    ScopedEnv launcher{"VELUNDRA_LAUNCHER", "wine"};
    fs::path source{dir / "my disc" / "VIDEO_TS"};
    fs::path work{dir / "work 100% a&b \xC3\xA9"};
};

// The paths stand quoted, in the form the tool sees through wine, with the % of the working
// folder doubled for cmd.exe and the é in Windows-1252; the lines of a second call follow
// those of the first. Title set 1 is not authored and gets no line; the audio and palette
// flags belong to their own title set.
TEST_F(IfoUpdateTest, TheBatchFileCarriesOneLinePerAuthoredTitleSet) {
    DiscVTS().Item(2).Authored = false;
    DiscVTS().Item(1).VTS_Type = "Default";
    DiscVTS().Item(3).Vob_Id().Add();
    DiscVTS().Item(3).Vob_Id().Add()->Audio_Transcoded = true;
    Options().Conversion = 1;
    Options().Sce_Compile_Option = 2;

    EnableUpdateIFO(1, false);
    EnableUpdateIFO(1, false);

    std::string text = BatchFile();
    // What MenuIfoUpdate gets once cmd.exe has read the line: one word per piece.
    std::string first = platform::FromAnsi(text.substr(0, text.find("\r\n")));
    for (std::size_t at = first.find("%%"); at != std::string::npos;
         at = first.find("%%", at + 1)) {
        first.erase(at, 1);
    }
    EXPECT_EQ(
        platform::SplitWindowsCommandLine(first),
        (std::vector<std::string>{testing::Windows(install / "MenuIfoUpdate.exe"), "-batch_1",
                                  "-input_" + testing::Windows(source / "VIDEO_TS.IFO"),
                                  "-root_" + testing::Windows(work), "-palette", "-conversion"}));

    const std::string temp = testing::Windows(dir.path());
    for (std::size_t at = text.find(temp); at != std::string::npos; at = text.find(temp)) {
        text.replace(at, temp.size(), "{T}");
    }
    const std::string lines =
        "\"{T}\\install\\MenuIfoUpdate.exe\" -batch_1 "
        "-input_\"{T}\\my disc\\VIDEO_TS\\VIDEO_TS.IFO\" -root_\"{T}\\work 100%% a&b \xE9\" "
        "-palette -conversion\r\n"
        "\"{T}\\install\\MenuIfoUpdate.exe\" -batch_2 "
        "-input_\"{T}\\my disc\\VIDEO_TS\\VTS_02_0.IFO\" -root_\"{T}\\work 100%% a&b \xE9\" "
        "-transcoded -conversion\r\n";
    EXPECT_EQ(text, lines + lines);

    const std::string log = MainLogText();
    EXPECT_EQ(Count(log, "CL: \"" + testing::Windows(install)), 4);
    EXPECT_EQ(Count(view.logLines.back(),
                    "Automatic IfoUpdating skipped - use created .bat file after authoring"),
              1);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(fs::exists(work / "VIDEO_TS"));
}

// A line break in a path would start a second command in the batch file, and a character
// Windows-1252 has not got would reach the tool as "?": neither path is written.
TEST_F(IfoUpdateTest, APathTheBatchLineCannotCarryEndsTheProgramWithoutALine) {
    for (const char* name : {"two\nlines", "quote\"d", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
        SCOPED_TRACE(name);
        DiscVTS().Item(2).OriginalIfo = (dir / name / "VIDEO_TS" / "VTS_01_0.IFO").string();
        fs::remove(work / "Update_Menu_Ifo.bat");
        EXPECT_THROW(EnableUpdateIFO(1, false), ProgramEnded);
        EXPECT_EQ(Count(BatchFile(), "VTS_01_0"), 0);
    }
}

// The batch file as the user would run it: the interpreter takes every line, and the tool
// (its stand-in, through the launcher's) gets each path as one word.
TEST_F(IfoUpdateTest, TheBatchFileRunsAndTheToolGetsOneWordPerPath) {
    ScopedEnv standinLauncher{"VELUNDRA_LAUNCHER", testing::Standin("launcher")};
    ScopedEnv calls{"STANDIN_CALLS", (dir / "calls.txt").string()};
    fs::create_symlink(testing::Standin("MenuIfoUpdate.exe"), install / "MenuIfoUpdate.exe");
    DiscVTS().Item(2).Vob_Id().Add()->Audio_Transcoded = true;
    DiscVTS().Item(2).VTS_Type = "Default";
    Options().Sce_Compile_Option = 2;
    EnableUpdateIFO(1, false);
    const fs::path bat = work / "Update_Menu_Ifo.bat";
    EXPECT_EQ(CheckBatchFile(bat), std::vector<std::string>{});

    RunBatchFile(bat, {});

    const std::string root = "-root_" + testing::Windows(work);
    auto call = [&](int batch, const char* ifo, const std::string& flags) {
        return "MenuIfoUpdate.exe|-batch_" + std::to_string(batch) + "|-input_" +
               testing::Windows(source / ifo) + "|" + root + flags;
    };
    EXPECT_EQ(testing::ReadLines(dir / "calls.txt"),
              (std::vector<std::string>{call(1, "VIDEO_TS.IFO", ""),
                                        call(1, "VTS_01_0.IFO", "|-transcoded|-palette"),
                                        call(2, "VTS_02_0.IFO", "")}));
}

TEST_F(IfoUpdateTest, UnauthoredBatchesAddNothing) {
    for (VTS_Properties& titleSet : DiscVTS())
        titleSet.Authored = false;
    Options().Sce_Compile_Option = 3;
    EnableUpdateIFO(1, false);
    EXPECT_EQ(BatchFile(), "");
    EXPECT_EQ(Count(MainLogText(), "CL: "), 0);
}

class IfoRepairTest : public IfoUpdateTest {
protected:
    void SetUp() override {
        IfoUpdateTest::SetUp();
        fs::create_directories(source.parent_path());
        fs::copy(TestDisc("ntsc").VideoTs(), source);
    }

    // The authored disc as the authoring application leaves each batch.
    void Author() {
        for (int batch : {1, 2}) {
            const fs::path folder = work / ("Batch_" + std::to_string(batch)) / "0" / "VIDEO_TS";
            fs::remove_all(folder);
            fs::create_directories(folder.parent_path());
            fs::copy(TestDisc("authored").VideoTs(), folder);
        }
    }

    // The IFOs repaired into the working directory's VIDEO_TS.
    std::vector<std::string> Repaired() const {
        std::vector<std::string> names;
        for (const char* ifo : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"}) {
            if (fs::exists(work / "VIDEO_TS" / ifo))
                names.push_back(ifo);
        }
        return names;
    }
};

TEST_F(IfoRepairTest, TheIfosAreRepairedAtOnceOnlyWhenTheAuthoringRanToItsEnd) {
    struct Case {
        const char* what;
        std::int16_t compileOption;
        std::int16_t rebuilder, muxman;
        bool frontEnd, compileFailed;
        const char* missing;  // an authored IFO of batch 1 the authoring did not leave
        std::vector<std::string> repaired;
        std::size_t boxes;
        bool skippedLine;
    };
    const std::vector<std::string> all = {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"};
    const std::vector<Case> cases = {
        {"import, compile and close", 3, 0, 0, false, false, "", all, 0, false},
        {"import only", 2, 0, 0, false, false, "", {}, 0, true},
        {"handed to DVD ReBuilder", 1, 1, 0, false, false, "", all, 0, true},
        {"authored with Muxman", 0, 0, 1, false, false, "", all, 0, true},
        {"started by the front end", 2, 0, 0, true, false, "", all, 0, true},
        {"failed compile", 3, 0, 0, false, true, "", {}, 1, false},
        {"failed compile without repair", 1, 0, 0, false, true, "", {}, 0, true},
        {"an authored IFO missing",
         3,
         0,
         0,
         false,
         false,
         "VTS_01_0.IFO",
         {"VIDEO_TS.IFO"},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Author();
        if (*c.missing)
            fs::remove(work / "Batch_1" / "0" / "VIDEO_TS" / c.missing);
        fs::remove_all(work / "VIDEO_TS");
        fs::remove(work / "Update_Menu_Ifo.bat");
        fs::remove(dir / "main.log");
        view.messages.clear();
        view.logLines.clear();
        Options().Sce_Compile_Option = c.compileOption;
        Options().EnableReBuilder = c.rebuilder;
        Options().Muxman = c.muxman;
        FrontEndStart = c.frontEnd;

        const IfoUpdateResult result = EnableUpdateIFO(1, c.compileFailed);

        EXPECT_EQ(Repaired(), c.repaired);
        // What it tells the run driver: every repair counted, and a missing authored IFO
        // (not a compile known to have failed) told apart.
        EXPECT_EQ(result.corrected, static_cast<std::int16_t>(c.repaired.size()));
        EXPECT_EQ(result.authoredIfoMissing, *c.missing != '\0');
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(Count(BatchFile(), "\r\n"), 3) << "every line is written whatever happens";
        EXPECT_EQ(Count(MainLogText(), "CL: "), 3);
        ASSERT_EQ(view.messages.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(view.messages[0].request.text,
                      "Compile not succesful - import manually and run .bat file later");
            EXPECT_EQ(view.messages[0].request.buttons, platform::MessageButtons::Ok);
        }
        bool skipped = false;
        for (const std::string& line : view.logLines) {
            skipped = skipped ||
                      line.ends_with(
                          " Automatic IfoUpdating skipped - use created .bat file after authoring");
        }
        EXPECT_EQ(skipped, c.skippedLine);
        EXPECT_EQ(Count(MainLogText(), "New IFO location:"), static_cast<int>(c.repaired.size()));
    }
}

// An authored IFO the authoring tool left damaged fails the repairs instead of ending the
// program: the sets before it are repaired, none after it, and the log names the file.
TEST_F(IfoRepairTest, ADamagedAuthoredIfoFailsTheRepairsNamingTheFile) {
    Author();
    for (int batch : {1, 2}) {
        const fs::path ifo =
            work / ("Batch_" + std::to_string(batch)) / "0" / "VIDEO_TS" / "VTS_01_0.IFO";
        fs::resize_file(ifo, 1000);
    }
    Options().Sce_Compile_Option = 3;

    const IfoUpdateResult result = EnableUpdateIFO(1, false);

    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.corrected, 1);
    EXPECT_EQ(Repaired(), std::vector<std::string>{"VIDEO_TS.IFO"});
    EXPECT_EQ(Count(BatchFile(), "\r\n"), 3) << "every line is written whatever happens";
    EXPECT_TRUE(view.errors.empty());
    ASSERT_FALSE(view.logLines.empty());
    bool named = false;
    for (const std::string& line : view.logLines) {
        named = named || (line.find("IFO correction stopped") != std::string::npos &&
                          line.find("VTS_01_0.IFO") != std::string::npos &&
                          line.find("offset") != std::string::npos);
    }
    EXPECT_TRUE(named);
    EXPECT_NE(MainLogText().find("IFO correction stopped"), std::string::npos);
}

// Muxman leaves no authored IFO to look for: the correction is asked for all the same, and
// an IFO that is not there ends the program rather than leaving the disc half-repaired.
TEST_F(IfoRepairTest, WithMuxmanTheCorrectionRunsWithoutLookingForTheAuthoredIfo) {
    Options().Muxman = 1;
    EXPECT_THROW(EnableUpdateIFO(0, false), ProgramEnded);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_NE(MainLogText().find("New IFO location:"), std::string::npos);
}

}  // namespace
}  // namespace velundra

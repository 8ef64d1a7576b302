#include "core/batch_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/test_env.h"

namespace velundra {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using Args = std::vector<std::string>;
using Kind = BatchCommand::Kind;

class BatchFileTest : public ::testing::Test {
protected:
    // Writes in binary mode, so CR LF endings reach the reader unchanged. Writing a name again
    // replaces the file, which the refusal loop relies on.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    ScopedEnv wine{"VELUNDRA_LAUNCHER", "wine"};
    TempDir dir;
};

TEST_F(BatchFileTest, ReadsTheThreeForms) {
    const auto bat = Write(
        "forms.bat",
        "Copy /b Z:\\w\\D_VTS_~1\\DEMUXED\\*.VOB Z:\\w\\D_VTS_~1\\SUBTITLES\\VTS_01_0.VOB\r\n"
        "\r\n"
        "  COPY /B \"Z:\\w\\My Disc\\FRAMESERVING\\*001.pt.*.mpv\" \"Z:\\w\\My Disc\\001.mpv\"\r\n"
        "Call \"Z:\\w\\FRAMESERVING\\Soft.bat\" \"Z:\\w\\a b.WAV\" Z:\\w\\out.ac3\r\n"
        "call Z:\\w\\RegEdit.bat\r\n"
        "\"Z:\\opt\\AC3\\BeSweet.exe\" -core( -input \"Z:\\w\\a & b.mpa\" ) -ota( -fs 48000 )\r\n"
        "\"C:\\windows\\regedit.exe\" /S \"Z:\\w\\SoftEncode.reg\"\n"
        "\"Z:\\v\\vsconv.exe\" -f \"scenarist\" -id 0 ^|<>&");
    const auto commands = ReadBatchFile(bat, {});
    ASSERT_EQ(commands.size(), 7u);

    EXPECT_EQ(commands[0].kind, Kind::Copy);
    EXPECT_EQ(commands[0].lineNumber, 1);
    // Folder and pattern are split at the last backslash. For example, Z:\w\D_VTS_~1\DEMUXED\*.VOB
    // gives folder /w/D_VTS_~1/DEMUXED and pattern *.VOB.
    EXPECT_EQ(commands[0].folder, "/w/D_VTS_~1/DEMUXED");
    EXPECT_EQ(commands[0].pattern, "*.VOB");
    EXPECT_EQ(commands[0].target, "/w/D_VTS_~1/SUBTITLES/VTS_01_0.VOB");

    EXPECT_EQ(commands[1].kind, Kind::Copy);
    EXPECT_EQ(commands[1].lineNumber, 3);
    EXPECT_EQ(commands[1].folder, "/w/My Disc/FRAMESERVING");
    EXPECT_EQ(commands[1].pattern, "*001.pt.*.mpv");

    EXPECT_EQ(commands[2].kind, Kind::Call);
    EXPECT_EQ(commands[2].file, "/w/FRAMESERVING/Soft.bat");
    // Only the called file's path is converted. Its arguments stay as written, with quotes and Z:
    // form kept.
    EXPECT_EQ(commands[2].args, (Args{"\"Z:\\w\\a b.WAV\"", "Z:\\w\\out.ac3"}));
    EXPECT_EQ(commands[3].kind, Kind::Call);
    EXPECT_EQ(commands[3].file, "/w/RegEdit.bat");
    EXPECT_TRUE(commands[3].args.empty());

    EXPECT_EQ(commands[4].kind, Kind::Program);
    // Program words are split at blanks outside quotes and lose their quotes. Only the program
    // word is converted, so Z:\w\a & b.mpa stays in tool form.
    EXPECT_EQ(commands[4].args, (Args{"/opt/AC3/BeSweet.exe", "-core(", "-input",
                                      "Z:\\w\\a & b.mpa", ")", "-ota(", "-fs", "48000", ")"}));
    // Another drive is the launcher's to find.
    EXPECT_EQ(commands[5].args.front(), "C:\\windows\\regedit.exe");
    // No character is special outside quotes either.
    EXPECT_EQ(commands[6].args, (Args{"/v/vsconv.exe", "-f", "scenarist", "-id", "0", "^|<>&"}));
}

TEST_F(BatchFileTest, ParametersAreReplacedAlsoInsideWords) {
    const auto bat = Write(
        "Soft.bat",
        "\"Z:\\se\\Sftencdd.exe\" -A -P Z:\\w\\x.ini -o %2 -L %1 -C%1 -N %3 50% 100%% %0x\r\n");
    // The two arguments become %1 and %2. %1 is replaced even when glued to -C, and its quotes go
    // when the line is split. %3 has no argument and leaves no word. A lone % and a doubled %%
    // each give one %. %0 is the batch file's path as given.
    const auto commands = ReadBatchFile(bat, {"\"Z:\\w\\in put.WAV\"", "Z:\\w\\out.ac3"});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].args,
              (Args{"/se/Sftencdd.exe", "-A", "-P", "Z:\\w\\x.ini", "-o", "Z:\\w\\out.ac3", "-L",
                    "Z:\\w\\in put.WAV", "-CZ:\\w\\in put.WAV", "-N", "50%", "100%",
                    bat.string() + "x"}));
}

TEST_F(BatchFileTest, LinesOutsideTheFormsAreRefusedWithFileAndLine) {
    // Each case is a refused line and a phrase its error must contain. For example, a quoted name
    // followed directly by b.exe is "not followed by a blank".
    struct Case {
        std::string line;
        std::string why;
    } cases[] = {
        {"@echo off", "not a line this program runs"},
        {"del Z:\\w\\*.VOB", "not a line this program runs"},
        {"Z:\\opt\\BeSweet.exe -core(", "not a line this program runs"},
        {"start \"\" \"Z:\\x.exe\"", "not a line this program runs"},
        {"\"Z:\\opt\\BeSweet.exe -core(", "closing quote is missing"},
        {"\"\" -x", "no program is named"},
        {"\"Z:\\a\"b.exe", "not followed by a blank"},
        {"\"Z:\\w\\Soft.bat\" a b", "run with Call"},
        {"Copy Z:\\w\\*.VOB Z:\\w\\t.VOB", "Copy takes /b"},
        {"Copy /b Z:\\w\\a.VOB + Z:\\w\\b.VOB Z:\\w\\t.VOB", "Copy takes /b"},
        {"Copy /b Z:\\w\\VTS_01_1.VOB Z:\\w\\t.VOB", "begins with *"},
        {"Copy /b *.VOB Z:\\w\\t.VOB", "begins with *"},
        {"Copy /b C:\\w\\*.VOB Z:\\w\\t.VOB", "drive other than Z:"},
        {"Copy /b Z:\\w\\*.VOB Z:\\w\\", "not a file"},
        {"Call", "names no batch file"},
        {"Call Z:\\w\\x.exe", "no .bat file"},
        {"Call \"C:\\w\\x.bat\"", "drive other than Z:"},
        {"callZ:\\w\\x.bat", "not a line this program runs"},
        {std::string("\"Z:\\a.exe\" \x01x"), "control character"},
    };
    for (const Case& c : cases) {
        const auto bat = Write("bad.bat", "\"Z:\\ok.exe\"\r\n" + c.line + "\r\n");
        try {
            ReadBatchFile(bat, {});
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const BatchFileError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(bat.string()), std::string::npos) << text;
            EXPECT_NE(text.find("line 2"), std::string::npos) << text;
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
        }
    }
    EXPECT_THROW(ReadBatchFile(dir / "missing.bat", {}), BatchFileError);
}

TEST_F(BatchFileTest, TheCheckFollowsCallsAndListsEveryProblem) {
    Write("inner.bat", "\"Z:\\a.exe\" %1\r\nrem %2\r\n");
    // The called file is named in tool form: Z: plus the native path, with slashes turned to
    // backslashes.
    const std::string inner = "Z:" + (dir / "inner.bat").string();
    std::string innerTool = inner;
    std::replace(innerTool.begin(), innerTool.end(), '/', '\\');
    const auto outer = Write("outer.bat", "Call \"" + innerTool +
                                              "\" x y\r\n"
                                              "echo hi\r\n"
                                              "Call \"Z:\\no\\such.bat\"\r\n");
    // Three problems are expected: the outer echo line; the inner rem line, with %2 replaced by
    // the call's y; and the call of a file that does not exist. The outer file's own line is
    // listed first.
    const Args problems = CheckBatchFile(outer);
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("line 2"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("echo hi"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("inner.bat\", line 2"), std::string::npos) << problems[1];
    EXPECT_NE(problems[1].find("rem y"), std::string::npos) << problems[1];  // with its argument
    EXPECT_NE(problems[2].find("does not exist"), std::string::npos) << problems[2];

    const auto loop =
        Write("loop.bat", "Call \"Z:" + std::string(dir.path().string()) + "/loop.bat\"\r\n");
    // A file that calls itself gives one problem rather than being followed without end.
    EXPECT_EQ(CheckBatchFile(loop).size(), 1u);
    EXPECT_EQ(CheckBatchFile(Write("fine.bat", "\"Z:\\a.exe\"\r\n")), Args{});
}

TEST_F(BatchFileTest, ArgumentsKeepTheirQuotes) {
    // Quotes stay part of each word, and a word may mix quoted and bare parts. An empty quoted
    // pair is a word of its own.
    EXPECT_EQ(SplitBatchArguments(R"(  a "b c"  d"e f"g "" )"),
              (Args{"a", "\"b c\"", "d\"e f\"g", "\"\""}));
    // SplitProgramWord returns the first word without its quotes, and the rest with its leading
    // blank kept.
    EXPECT_EQ(SplitProgramWord(R"( "Z:\a b\x.bat" 1 2)").first, R"(Z:\a b\x.bat)");
    EXPECT_EQ(SplitProgramWord(R"(Z:\x.bat "1")").second, R"( "1")");
    EXPECT_TRUE(IsBatchFileName("Z:\\W\\CREATE_SUB.BAT"));
    EXPECT_FALSE(IsBatchFileName("x.bat.exe"));
}

}  // namespace
}  // namespace velundra

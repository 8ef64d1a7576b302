#include "core/batch_line.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/batch_file.h"
#include "platform/process_runner.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using Args = std::vector<std::string>;

// Lines as the steps that write batch files build them, under wine.
class BatchLineTest : public ::testing::Test {
protected:
    ScopedEnv wine{"VELUNDRA_LAUNCHER", "wine"};
    TempDir dir;
};

TEST_F(BatchLineTest, PathsAreInTheToolsFormAndAlwaysQuoted) {
    struct Case {
        BatchLine line;
        std::string text;
    } cases[] = {
        {BatchLine::Program("/opt/my velundra/AC3/BeSweet.exe")
             .Text(" -core( -input ")
             .Path("/w/D_VTS_01/DEMUXED/001.wav")
             .Text(" -output ")
             .Path("/w/D_VTS_01/DEMUXED/1-001.ac3")
             .Text(" ) -ssrc( --rate 48000 ) -ac3enc( -b 224 )"),
         R"("Z:\opt\my velundra\AC3\BeSweet.exe" -core( -input "Z:\w\D_VTS_01\DEMUXED\001.wav")"
         R"( -output "Z:\w\D_VTS_01\DEMUXED\1-001.ac3" ) -ssrc( --rate 48000 ) -ac3enc( -b 224 ))"},
        // The join the steps write with bare paths.
        {BatchLine::CopyJoin("/w/My Disc/D_VTS_01/DEMUXED", "*.VOB",
                             "/w/My Disc/D_VTS_01/SUBTITLES/VTS_01_0.VOB"),
         R"(Copy /b "Z:\w\My Disc\D_VTS_01\DEMUXED\*.VOB" "Z:\w\My Disc\D_VTS_01\SUBTITLES\VTS_01_0.VOB")"},
        {BatchLine::Call("/w/FRAMESERVING/Soft.bat")
             .Text(" ")
             .Path("/w/DEMUXED/003DELAY[24].WAV")
             .Text(" ")
             .Path("/w/DEMUXED/3-003.ac3"),
         R"(Call "Z:\w\FRAMESERVING\Soft.bat" "Z:\w\DEMUXED\003DELAY[24].WAV" "Z:\w\DEMUXED\3-003.ac3")"},
        {BatchLine::Program("/opt/SoftEncode/Sftencdd.exe")
             .Text(" -A -P ")
             .Path("/w/FRAMESERVING/SoftEncodeDVD.ini")
             .Text(" -o ")
             .Parameter(2)
             .Text(" -L ")
             .Parameter(1)
             .Text(" -C")
             .Parameter(1)
             .Text(" -N "),
         R"("Z:\opt\SoftEncode\Sftencdd.exe" -A -P "Z:\w\FRAMESERVING\SoftEncodeDVD.ini" -o %2 -L %1 -C%1 -N )"},
        // A path glued to its switch stays one word for the tool.
        {BatchLine::Program("/opt/v/MenuIfoUpdate.exe")
             .Text(" -batch_1 -input_")
             .Path("/media/dvd/VIDEO_TS/VTS_01_0.IFO")
             .Text(" -root_")
             .Path("/w/My Work"),
         R"("Z:\opt\v\MenuIfoUpdate.exe" -batch_1 -input_"Z:\media\dvd\VIDEO_TS\VTS_01_0.IFO" -root_"Z:\w\My Work")"},
        // A % of a folder name is doubled, so that it is not taken for a parameter.
        {BatchLine::Program("/w/50%1 off/x.exe").Text(" 100%").Path("/w/50%1 off/in"),
         R"("Z:\w\50%%1 off\x.exe" 100%%"Z:\w\50%%1 off\in")"},
        // A folder path ending in a backslash keeps its closing quote.
        {BatchLine::Program("/t/x.exe").Text(" ").Path("/w/dir/"), R"("Z:\t\x.exe" "Z:\w\dir\\")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line.ForBatchFile(), c.text);
    }
}

TEST_F(BatchLineTest, TheInterpreterReadsBackWhatWasMeant) {
    // The folder name holds &, a % before a digit and a UTF-8 é, and the second path holds double
    // quotes. Each must come back unchanged after writing, checking and reading.
    const std::string folder = (dir / "Work & Co 50%1 caf\xC3\xA9").string();
    const std::string quote = (dir / "say \"hi\"").string();
    const auto bat = dir / "check.bat";
    WriteBatchFile(bat, {BatchLine::Program("/opt/v/MenuIfoUpdate.exe")
                             .Text(" -batch_1 -input_")
                             .Path(folder + "/VTS_01_0.IFO")
                             .Text(" -root_")
                             .Path(folder + "/")
                             .Text(" ")
                             .Path(quote),
                         BatchLine::CopyJoin(folder, "*VS.pt.*.mpv", folder + "/VS.mpv")});
    EXPECT_EQ(CheckBatchFile(bat), Args{});
    const auto commands = ReadBatchFile(bat, {});
    ASSERT_EQ(commands.size(), 2u);
    // A path glued to a switch comes back as one word with it, in ToolPath form.
    EXPECT_EQ(commands[0].args,
              (Args{"/opt/v/MenuIfoUpdate.exe", "-batch_1",
                    "-input_" + platform::ToolPath(folder + "/VTS_01_0.IFO"),
                    "-root_" + platform::ToolPath(folder + "/"), platform::ToolPath(quote)}));
    // Copy lines read back as native paths, with the folder kept apart from its pattern.
    EXPECT_EQ(commands[1].folder, folder);
    EXPECT_EQ(commands[1].pattern, "*VS.pt.*.mpv");
    EXPECT_EQ(commands[1].target, folder + "/VS.mpv");
}

TEST_F(BatchLineTest, FilesAreWindows1252WithCrLf) {
    const auto bat = dir / "x.bat";
    WriteBatchFile(bat,
                   {BatchLine::Program("/w/caf\xC3\xA9/a.exe"), BatchLine::Program("/w/b.exe")});
    // The UTF-8 é (C3 A9) is written as the single Windows-1252 byte E9, and every line ends in CR
    // LF.
    EXPECT_EQ(ReadFile(bat), "\"Z:\\w\\caf\xE9\\a.exe\"\r\n\"Z:\\w\\b.exe\"\r\n");
    AppendBatchLine(bat, BatchLine::Call("/w/c.bat"));
    // The appended line is the last 19 bytes: Call, a blank, the quoted Z:\w\c.bat and CR LF.
    EXPECT_EQ(ReadFile(bat).substr(ReadFile(bat).size() - 19), "Call \"Z:\\w\\c.bat\"\r\n");
    WriteBatchFile(bat, {BatchLine::Program("/w/d.exe")});  // replaced, not appended to
    EXPECT_EQ(ReadFile(bat), "\"Z:\\w\\d.exe\"\r\n");
}

TEST_F(BatchLineTest, WhatCannotBeWrittenSafelyIsRefused) {
    // A name Windows-1252 has not got would reach the tool as '?', a wildcard.
    EXPECT_THROW(WriteBatchFile(dir / "x.bat", {BatchLine::Program("/w/\xD0\x96/a.exe")}),
                 std::invalid_argument);
    EXPECT_THROW(AppendBatchLine(dir / "x.bat", BatchLine::Program("/w/a.exe").Path("/\xD0\x96")),
                 std::invalid_argument);
    // Neither refused call leaves a file behind, so the refusal comes before the file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.bat"));
    // Quotes are refused in program and called-file paths, yet a quote inside a Path argument is
    // accepted, as the round trip above shows.
    EXPECT_THROW(BatchLine::Program("/w/say \"hi\"/a.exe"), std::invalid_argument);
    EXPECT_THROW(BatchLine::Call("/w/\"/a.bat"), std::invalid_argument);
    EXPECT_THROW(BatchLine::CopyJoin("/w", "VTS_01_0.VOB", "/w/x"), std::invalid_argument);
    EXPECT_THROW(BatchLine::CopyJoin("/w", "*/x.VOB", "/w/x"), std::invalid_argument);
    // Parameter(10) is refused. A line holding a parameter cannot be rendered as a command line,
    // where nothing would replace %1.
    EXPECT_THROW(BatchLine::Program("/w/a.exe").Parameter(10), std::invalid_argument);
    EXPECT_THROW(BatchLine::Program("/w/a.exe").Parameter(1).ForCommandLine(), std::logic_error);
}

TEST_F(BatchLineTest, ACommandLineKeepsItsPercentSigns) {
    const BatchLine line =
        BatchLine::Program("/w/50% off/QuEnc.exe").Text(" -i ").Path("/w/50% off/a.avs");
    // Outside a batch file single % signs stay, and the Windows command-line split gives the three
    // words back.
    EXPECT_EQ(line.ForCommandLine(), R"("Z:\w\50% off\QuEnc.exe" -i "Z:\w\50% off\a.avs")");
    EXPECT_EQ(platform::SplitWindowsCommandLine(line.ForCommandLine()),
              (Args{R"(Z:\w\50% off\QuEnc.exe)", "-i", R"(Z:\w\50% off\a.avs)"}));
}

TEST_F(BatchLineTest, WithoutALauncherPathsStayNative) {
    ScopedEnv direct("VELUNDRA_LAUNCHER", "");
    // With an empty launcher setting, paths keep their native form and slashes but are still
    // quoted.
    EXPECT_EQ(BatchLine::CopyJoin("/w/a b", "*.VOB", "/w/t.VOB").ForBatchFile(),
              R"(Copy /b "/w/a b/*.VOB" "/w/t.VOB")");
}

}  // namespace
}  // namespace velundra

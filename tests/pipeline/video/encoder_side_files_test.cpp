// The two files the encoder tools find in the install folder.
#include <gtest/gtest.h>

#include "pipeline/video/encoder_side_files.h"
#include "pipeline/video/video_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

using EncoderSideFilesTest = PipelineTest;

// Two calls in a row target the same ini file, and only the second path is expected in it, so each
// call rewrites the file rather than adding a line, with CRLF line ends.
TEST_F(EncoderSideFilesTest, EclCceIniKeepsOnlyTheLastPath) {
    CreateECLFile("C:\\CCE\\cctsp.exe");
    CreateECLFile("D:\\Other CCE\\cctsp.exe");
    EXPECT_EQ(ReadFile(install / "EclCCE.ini"), "[EclCCE]\r\nCCE=D:\\Other CCE\\cctsp.exe\r\n");
}

TEST_F(EncoderSideFilesTest, SoftEncodeTestListMatchesItsGoldenList) {
    velundra::Run().ProductName = "CCE SP";
    BlankClip();
    // The list holds the install folder in the tool's path form; swapping it for "@INST@" lets the
    // golden file match wherever the test's install folder lives.
    const std::string list = Replaced(ReadFile(install / "SoftEncodeTest.ecl"),
                                      platform::ToolPath(install.string()), "@INST@");
    EXPECT_EQ(list, ReadFile(VideoGoldenFile("soft_encode_test.ecl")));
}

TEST_F(EncoderSideFilesTest, EmptyProductNameLeavesTheCommentBare) {
    BlankClip();
    // ProductName is left empty here, so the first comment line carries no name before the dashes,
    // and the first item header follows a blank line.
    EXPECT_TRUE(ReadFile(install / "SoftEncodeTest.ecl").starts_with(";  -- Encoder Control List\r\n\r\n[item]\r\n"));
}

}  // namespace
}  // namespace velundra::testing

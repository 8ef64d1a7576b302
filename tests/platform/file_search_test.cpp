/*
 * Tests the matching of names against wildcard patterns without regard to case, the case-blind
 * ordering of names, the folder listing built on both, and the lookups that find a path however
 * its parts are cased. Touch and Names are small helpers that make files and reduce a listing to
 * its names. ListFolderTest builds one folder for its three tests: three matching files of
 * differing case and size, a text file, a folder whose name also matches, and a link to that
 * folder. The path tests change the working directory to check relative paths and set it back at
 * the end.
 */
#include "platform/file_search.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_env.h"

namespace velundra::platform {
namespace {

using testing::TempDir;

// Parent folders are made first, so a nested path needs no setup; the file gets size bytes of 'x'
// and is cut to that size if it exists, so size 0 gives an empty file.
void Touch(const std::filesystem::path& file, std::size_t size = 0) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(size, 'x');
}

// Entry order is kept, so comparing the result also checks the order ListFolder sorted into.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.name);
    }
    return names;
}

// The pattern must cover the whole name, so "movie.ac3.bak" fails "*.ac3". "?" takes one
// character, so "aé" (three bytes) matches "a?". A literal star in the name is taken by the
// pattern's star.
TEST(MatchesPattern, FollowsTheProgramsSearchRules) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"movie.ac3", "*.ac3", true},
        {"MOVIE.AC3", "*.ac3", true},
        {"Movie.Ac3", "*.AC3", true},
        {"movie.ac3x", "*.ac3", false},
        {"ac3", "*.ac3", false},
        {"movie.ac3.bak", "*.ac3", false},
        {"README", "*.*", true},  // *.* also takes names without a dot
        {"a.b.c", "*.*", true},
        {".hidden", "*.*", true},
        {"VTS_01_0", "VTS_01_0.*", true},
        {"anything", "*", true},
        {"VTS_01_0.IFO", "VTS_0?_0.IFO", true},
        {"VTS_1_0.IFO", "VTS_0?_0.IFO", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"aé", "a?", true},  // ? is one character, not one byte
        {"crème.lang", "CRÈME.LANG", true},
        {"x*y", "x*y", true},
        {"VIDEO_TS.BUP", "*.IFO", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

// Case is ignored first, but "A" and "a" must still come in one fixed order: exactly one of the
// two calls is true, which keeps a sort stable.
TEST(NameLess, IgnoresCaseAndStaysStable) {
    EXPECT_TRUE(NameLess("a.ac3", "B.AC3"));
    EXPECT_TRUE(NameLess("B.ac3", "c.AC3"));
    EXPECT_FALSE(NameLess("b", "A"));
    EXPECT_NE(NameLess("A", "a"), NameLess("a", "A"));
}

// Sizes 1, 2 and 3 differ, so a size read back shows which entry it came from. "Sub.ac3" is a
// folder whose name matches the file pattern, and "link" points at it.
class ListFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Touch(dir / "c.Ac3", 3);
        Touch(dir / "A.AC3", 1);
        Touch(dir / "b.ac3", 2);
        Touch(dir / "notes.txt");
        Touch(dir / "Sub.ac3" / "inner.ac3");
        std::filesystem::create_directory_symlink(dir / "Sub.ac3", dir / "link");
    }
    TempDir dir;
};

// Case-blind order gives A, b, c, Sub. Folders are sorted among files, not put first, and
// entries[1] is b.ac3 with its 2 bytes.
TEST_F(ListFolderTest, MatchesAndSortsWithoutRegardToCase) {
    auto entries = ListFolder(dir.path(), "*.AC3");
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"A.AC3", "b.ac3", "c.Ac3", "Sub.ac3"}));
    EXPECT_EQ(entries[1].size, 2u);
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_TRUE(entries[3].isFolder);
}

// "link" sorts between c.Ac3 and notes.txt. It reports isFolder because it leads to a folder,
// while entries[5], the real Sub.ac3, is not a link.
TEST_F(ListFolderTest, StarDotStarListsEverythingAndMarksLinks) {
    auto entries = ListFolder(dir.path(), "*.*");
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"A.AC3", "b.ac3", "c.Ac3", "link",
                                                        "notes.txt", "Sub.ac3"}));
    EXPECT_TRUE(entries[3].isFolder);
    EXPECT_TRUE(entries[3].isLink);
    EXPECT_FALSE(entries[5].isLink);
}

// A missing path and a plain file both give an empty list rather than an error.
TEST_F(ListFolderTest, MissingOrNonFolderGivesNothing) {
    EXPECT_TRUE(ListFolder(dir / "missing", "*").empty());
    EXPECT_TRUE(ListFolder(dir / "notes.txt", "*").empty());
}

// Each part of the relative path is matched without regard to case. A missing file or a missing
// base folder gives no value.
TEST(FindIgnoringCase, FindsWhateverTheCase) {
    TempDir dir;
    Touch(dir / "video_ts" / "video_ts.ifo");
    auto found = FindIgnoringCase(dir.path(), "VIDEO_TS/VIDEO_TS.IFO");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, dir / "video_ts" / "video_ts.ifo");
    EXPECT_FALSE(FindIgnoringCase(dir.path(), "VIDEO_TS/VTS_01_0.IFO").has_value());
    EXPECT_FALSE(FindIgnoringCase(dir / "missing", "x").has_value());
}

// With both a.IFO and A.IFO present, the exact spelling wins, so each name finds itself rather
// than the first case-blind match.
TEST(FindIgnoringCase, PrefersTheExactName) {
    TempDir dir;
    Touch(dir / "a.IFO");
    Touch(dir / "A.IFO");
    EXPECT_EQ(FindIgnoringCase(dir.path(), "A.IFO"), dir / "A.IFO");
    EXPECT_EQ(FindIgnoringCase(dir.path(), "a.IFO"), dir / "a.IFO");
}

// Given the whole path at once, the on-disk spelling comes back. When the last part is missing,
// ActualPath returns its input unchanged, even the "disc" part that exists as "Disc".
TEST(FindIgnoringCase, TakesAWholePathAbsoluteOrRelative) {
    TempDir dir;
    Touch(dir / "Disc" / "video_ts" / "VTS_01_0.ifo");
    EXPECT_EQ(FindIgnoringCase(dir / "DISC" / "VIDEO_TS" / "vts_01_0.IFO"),
              dir / "Disc" / "video_ts" / "VTS_01_0.ifo");
    EXPECT_EQ(ActualPath((dir / "disc" / "Video_Ts").string()),
              (dir / "Disc" / "video_ts").string());
    EXPECT_EQ(ActualPath((dir / "disc" / "gone.ifo").string()),
              (dir / "disc" / "gone.ifo").string());

    // Relative input gives relative results, here against the changed working directory. The
    // directory is set back at the end because it is shared by every later test in the process.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir / "Disc");
    EXPECT_EQ(FindIgnoringCase("VIDEO_TS/vts_01_0.IFO"), "video_ts/VTS_01_0.ifo");
    EXPECT_EQ(FindFirst("VIDEO_TS"), "video_ts");
    EXPECT_EQ(FindFirst("V*"), "video_ts");
    std::filesystem::current_path(before);
}

// Case-blind order puts VTS_01_0.BUP before VTS_01_0.IFO before vts_02_0.ifo, so "*.ifo" yields
// the IFO and "VTS_0?_0.*" the BUP. A trailing slash asks for a folder: it finds the folder, and
// finds nothing when the path is a file. An empty string finds nothing.
TEST(FindFirst, GivesTheFirstMatchInNameOrder) {
    TempDir dir;
    Touch(dir / "VIDEO_TS" / "vts_02_0.ifo");
    Touch(dir / "VIDEO_TS" / "VTS_01_0.IFO");
    Touch(dir / "VIDEO_TS" / "VTS_01_0.BUP");
    EXPECT_EQ(FindFirst(dir / "video_ts" / "*.ifo"), dir / "VIDEO_TS" / "VTS_01_0.IFO");
    EXPECT_EQ(FindFirst(dir / "video_ts" / "VTS_0?_0.*"), dir / "VIDEO_TS" / "VTS_01_0.BUP");
    EXPECT_EQ(FindFirst(dir / "video_ts" / "vts_02_0.IFO"), dir / "VIDEO_TS" / "vts_02_0.ifo");
    EXPECT_FALSE(FindFirst(dir / "video_ts" / "*.VOB").has_value());
    EXPECT_FALSE(FindFirst(dir / "missing" / "*").has_value());
    EXPECT_EQ(FindFirst((dir / "video_ts").string() + "/"), dir / "VIDEO_TS");
    EXPECT_FALSE(FindFirst((dir / "VIDEO_TS" / "VTS_01_0.IFO").string() + "/").has_value());
    EXPECT_FALSE(FindFirst("").has_value());
}

}  // namespace
}  // namespace velundra::platform

// The end of each DiscVTS item in the scenario section: a title set's title track list,
// titles and parts of titles, as far as the title array reaches, and the video manager's
// tail.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "scenario_test_support.h"
#include "scenarist/title_array.h"

namespace velundra::testing {
namespace {

class TitleListsTest : public ScenarioTest {
protected:
    // Row `number` of the title array for title ttn of title set vts, authored up to
    // program chain maxPgc and program maxPg.
    static void Row(int number, int vts, int ttn, int maxPgc, int maxPg) {
        if (TitleArray.size() <= static_cast<std::size_t>(number)) {
            TitleArray.resize(static_cast<std::size_t>(number) + 1);
        }
        TitleArray[static_cast<std::size_t>(number)] = {
            static_cast<std::int16_t>(number), static_cast<std::int16_t>(vts),
            static_cast<std::int16_t>(ttn),    1,
            static_cast<std::int16_t>(maxPgc), static_cast<std::int16_t>(maxPg)};
    }

    // The title set item's text from its title track list to its closing brace.
    static std::string TitleSetEnd(const std::string& text, const std::string& titleSet) {
        // The trailing CRLF after the name keeps "VTS_1" from matching the Name line of "VTS_10"
        // or any other name that begins the same way.
        const std::size_t item = text.find("\t\t\tName=" + titleSet + "\r\n");
        const std::size_t from = text.find("\t\t\tTitle Track List=", item);
        // This searches for the line ending before the item's closing brace at depth 2. The extra
        // 7 characters are "\r\n\t\t}\r\n", so the slice ends with the brace line, which matches a
        // final {2, "}"} entry of Lines.
        const std::size_t to = text.find("\r\n\t\t}\r\n", from);
        return text.substr(from, to + 7 - from);
    }
};

// Builds CRLF text with each line indented by its depth in tabs: {3, "{"} becomes "\t\t\t{\r\n".
// The golden blocks below are written in the same form as the layout writer's output.
std::string Lines(std::initializer_list<std::pair<int, std::string_view>> lines) {
    std::string text;
    for (const auto& [depth, line] : lines) {
        text += std::string(static_cast<std::size_t>(depth), '\t') + std::string(line) + "\r\n";
    }
    return text;
}

// The first AddTitleSet is the video manager and the second is VTS_1. Row 1 stops title 1 at chain
// 1, program 2, so the third program of its chain appears nowhere in the text. Each nesting level
// goes 80 further down (80, 160, 240, 320), and the second program stands 120 to the right of the
// first (240, 360).
TEST_F(TitleListsTest, ATitleAsFarAsItsRowReachesEqualsItsGoldenText) {
    AddTitleSet({});
    AddTitleSet({});
    AddTitle(1, 1, {{1, 2, 3}});
    Row(1, 1, 1, 1, 2);
    const std::string text = WriteLayout();
    EXPECT_EQ(TitleSetEnd(text, "VTS_1"), Lines({{3, "Title Track List=Reference List"},
                                                 {3, "{"},
                                                 {4, "Item=Dummy_VTS_1_T_1_P_1_G_1"},
                                                 {4, "Item=Dummy_VTS_1_T_1_P_1_G_2"},
                                                 {3, "}"},
                                                 {3, "Title List=List"},
                                                 {3, "{"},
                                                 {4, "Item=Title"},
                                                 {4, "{"},
                                                 {5, "Name=VTS_1_T_1"},
                                                 {5, "Is Visible=Yes"},
                                                 {5, "Left Point=240"},
                                                 {5, "Top Point=80"},
                                                 {5, "PGC List=List"},
                                                 {5, "{"},
                                                 {6, "Item=PGC"},
                                                 {6, "{"},
                                                 {7, "Name=VTS_1_T_1_P_1"},
                                                 {7, "Is Visible=Yes"},
                                                 {7, "Left Point=240"},
                                                 {7, "Top Point=160"},
                                                 {7, "Pre Command=List"},
                                                 {7, "{"},
                                                 {7, "}"},
                                                 {7, "Post Command=List"},
                                                 {7, "{"},
                                                 {7, "}"},
                                                 {7, "Cell Command=List"},
                                                 {7, "{"},
                                                 {7, "}"},
                                                 {7, "Next PGC="},
                                                 {7, "Prev PGC="},
                                                 {7, "Goup PGC="},
                                                 {7, "Program List=List"},
                                                 {7, "{"},
                                                 {8, "Item=Program"},
                                                 {8, "{"},
                                                 {9, "Name=VTS_1_T_1_P_1_G_1"},
                                                 {9, "Is Visible=Yes"},
                                                 {9, "Left Point=240"},
                                                 {9, "Top Point=240"},
                                                 {9, "Cell List=List"},
                                                 {9, "{"},
                                                 {10, "Item=Cell"},
                                                 {10, "{"},
                                                 {11, "Name=VTS_1_T_1_P_1_G_1_C_1"},
                                                 {11, "Is Visible=Yes"},
                                                 {11, "Left Point=240"},
                                                 {11, "Top Point=320"},
                                                 {11, "Linked Scene=Dummy_VTS_1_T_1_P_1_G_1_scn"},
                                                 {11, "Seamless Flag=0"},
                                                 {11, "Access Restriction Flag=Permitted"},
                                                 {11, "Cell Type=Not specified"},
                                                 {11, "Cell Still Time=0"},
                                                 {11, "Cell Command=0"},
                                                 {10, "}"},
                                                 {9, "}"},
                                                 {8, "}"},
                                                 {8, "Item=Program"},
                                                 {8, "{"},
                                                 {9, "Name=VTS_1_T_1_P_1_G_2"},
                                                 {9, "Is Visible=Yes"},
                                                 {9, "Left Point=360"},
                                                 {9, "Top Point=240"},
                                                 {9, "Cell List=List"},
                                                 {9, "{"},
                                                 {10, "Item=Cell"},
                                                 {10, "{"},
                                                 {11, "Name=VTS_1_T_1_P_1_G_2_C_1"},
                                                 {11, "Is Visible=Yes"},
                                                 {11, "Left Point=360"},
                                                 {11, "Top Point=320"},
                                                 {11, "Linked Scene=Dummy_VTS_1_T_1_P_1_G_2_scn"},
                                                 {11, "Seamless Flag=0"},
                                                 {11, "Access Restriction Flag=Permitted"},
                                                 {11, "Cell Type=Not specified"},
                                                 {11, "Cell Still Time=0"},
                                                 {11, "Cell Command=0"},
                                                 {10, "}"},
                                                 {9, "}"},
                                                 {8, "}"},
                                                 {7, "}"},
                                                 {6, "}"},
                                                 {5, "}"},
                                                 {5, "Part of Title=Reference List"},
                                                 {5, "{"},
                                                 {6, "Item=VTS_1_T_1_P_1_G_1"},
                                                 {6, "Item=VTS_1_T_1_P_1_G_2"},
                                                 {5, "}"},
                                                 {4, "}"},
                                                 {3, "}"},
                                                 {2, "}"}}));
    // The log has one line per chain written and one per program within it, indented one tab
    // deeper, in writing order.
    const std::string log = LogLines();
    EXPECT_NE(log.find("\t\tWriting Title : PGC# 1\n\t\t\tWriting Title : PG# 1\n"
                       "\t\t\tWriting Title : PG# 2\n"),
              std::string::npos)
        << log;
}

// The three AddTitleSet calls give the video manager, VTS_1 and VTS_2. VTS_2 gets no titles.
TEST_F(TitleListsTest, TheListsKeepToTheTitleArraysLimits) {
    // Title set 1: title 1 of chains of 2, 0 and 1 programs, authored up to chain 3 and
    // program 1; title 2 with no row; title 3 authored to chain 1 only of its two chains.
    // Title set 2 without titles.
    AddTitleSet({});
    AddTitleSet({});
    AddTitleSet({});
    // The middle chain has no programs. The expected names show no VTS_1_T_1_P_2, while chain 3 is
    // still written.
    AddTitle(1, 1, {{1, 2}, {}, {3}});
    AddTitle(1, 2, {{1}});
    AddTitle(1, 3, {{1}, {2}});
    // This adds an extra title entry of title set 0 with empty fields. No row points to it, and
    // the expected title names show nothing from it.
    TitleVTS().Add(0, "", "", "");
    // Rows 1 and 3 only: row 2 is filled by the resize and not set, and title 2 is left out of
    // every list. Row 1's program limit of 1 also drops the second program of chain 1. Row 3's
    // limit of 5 goes past its chain's single program, and only chain 1 of title 3 is written.
    Row(1, 1, 1, 3, 1);
    Row(3, 1, 3, 1, 5);
    const std::string text = WriteLayout();
    // Only the layout is checked here: the whole-script and reference checks are off.
    const ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    EXPECT_EQ(check.names.at("title"), (std::vector<std::string>{"VTS_1_T_1", "VTS_1_T_3"}));
    // "First PGC" comes before the titles' chains in name order.
    EXPECT_EQ(
        check.names.at("program chain"),
        (std::vector<std::string>{"First PGC", "VTS_1_T_1_P_1", "VTS_1_T_1_P_3", "VTS_1_T_3_P_1"}));
    // The title set's track list holds the first program of each written chain, across all its
    // titles, in writing order.
    EXPECT_NE(TitleSetEnd(text, "VTS_1")
                  .find(Lines({{3, "Title Track List=Reference List"},
                               {3, "{"},
                               {4, "Item=Dummy_VTS_1_T_1_P_1_G_1"},
                               {4, "Item=Dummy_VTS_1_T_1_P_3_G_1"},
                               {4, "Item=Dummy_VTS_1_T_3_P_1_G_1"},
                               {3, "}"}})),
              std::string::npos);
    // Title 1's part of title list holds one entry per written chain. The empty chain 2 adds none.
    EXPECT_NE(text.find(Lines({{5, "Part of Title=Reference List"},
                               {5, "{"},
                               {6, "Item=VTS_1_T_1_P_1_G_1"},
                               {6, "Item=VTS_1_T_1_P_3_G_1"},
                               {5, "}"}})),
              std::string::npos);
    // With no titles, both lists are empty, and the item closes straight after the title list.
    EXPECT_EQ(TitleSetEnd(text, "VTS_2"), Lines({{3, "Title Track List=Reference List"},
                                                 {3, "{"},
                                                 {3, "}"},
                                                 {3, "Title List=List"},
                                                 {3, "{"},
                                                 {3, "}"},
                                                 {2, "}"}}));
    // The video manager never gets titles; its item ends with the scene of no domain.
    EXPECT_NE(text.find(Lines({{2, "Source Picture Letterboxed=Not Letterboxed"},
                               {2, "Dual Scene=Dual Scene"}})),
              std::string::npos);
    // The first and last match being the same offset means the line occurs exactly once: in the
    // video manager's item, not in the title sets.
    EXPECT_EQ(text.find("Dual Scene="), text.rfind("Dual Scene="));
}

TEST_F(TitleListsTest, TitlesStandRightOfTheMenusOnlyWhenAUnitWasWritten) {
    // Title set 1 with a unit of one chain, title set 2 without units; two titles each.
    AddTitleSet({});
    AddTitleSet({});
    // DiscVTS item 2 is title set 1 (item 1 is the video manager). It gets an "en" unit of one
    // chain.
    AddUnit(DiscVTS().Item(2), "en", {0});
    AddTitleSet({});
    for (int titleSet : {1, 2}) {
        // The second argument is the disc's title number. Title set 2 gets disc titles 3 and 4,
        // whose rows carry TTN 1 and 2.
        AddTitle(titleSet, titleSet * 2 - 1, {{1}});
        AddTitle(titleSet, titleSet * 2, {{1, 2}});
        Row(titleSet * 2 - 1, titleSet, 1, 1, 1);
        Row(titleSet * 2, titleSet, 2, 1, 2);
    }
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    // This maps each named block of the scenario to its Left Point. A later block with the same
    // name overwrites an earlier one.
    std::map<std::string, long> left;
    std::function<void(const ScriptNode&)> walk = [&](const ScriptNode& node) {
        // Only blocks with both a Name and a Left Point line count. Lists and reference lists are
        // skipped, and their children are still walked.
        if (node.block && node.Child("Name") != nullptr && node.Child("Left Point") != nullptr) {
            left[node.Get("Name")] = std::stol(node.Get("Left Point"));
        }
        for (const auto& child : node.children) {
            walk(*child);
        }
    };
    walk(*check.Section("Scenario"));
    // Title set 1 at 240: its unit, chain and dummy chain (360), then each title 120 on,
    // a chain in its title's column, its second program 120 further.
    EXPECT_EQ(left.at("VTS_1"), 240);
    EXPECT_EQ(left.at("VTS_1_en_P_2"), 360);
    // The first title stands one column (120) past the unit's chains at 360, and the second title
    // one more column on.
    EXPECT_EQ(left.at("VTS_1_T_1"), 480);
    EXPECT_EQ(left.at("VTS_1_T_2"), 600);
    EXPECT_EQ(left.at("VTS_1_T_2_P_1"), 600);
    // A title's chain shares its title's column. Program 2 stands one column to the right.
    EXPECT_EQ(left.at("VTS_1_T_2_P_1_G_2"), 720);
    // Title set 2 has no unit: its first title stands in its own column.
    EXPECT_EQ(left.at("VTS_2"), 840);
    EXPECT_EQ(left.at("VTS_2_T_1"), 840);
    EXPECT_EQ(left.at("VTS_2_T_2"), 840);
    EXPECT_EQ(left.at("VTS_2_T_2_P_1_G_2"), 960);
}

}  // namespace
}  // namespace velundra::testing

// The choice of the authoring tool at start and from the menus.
#include "ui/main/authoring_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/main/menu_clicks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using Items = std::vector<std::string>;
using platform::MessageAnswer;

// Records() runs before each test so Listed can find lines the main log gains; Titles gives the
// title of every box shown so far, in order, with an untitled box as an empty string.
class AuthoringChoiceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    // A false return from ClickMenuItem fails the test and names the item that could not be
    // clicked.
    void Click(const std::string& item) { ASSERT_TRUE(ui::ClickMenuItem(marks, item)) << item; }
    Items Titles() const {
        Items titles;
        for (const FakeView::Shown& shown : view.messages) {
            titles.push_back(shown.request.title);
        }
        return titles;
    }
};

TEST_F(AuthoringChoiceTest, TheStartSettlesTheToolFromWhatIsInstalled) {
    struct Case {
        const char* name;
        std::int16_t muxman;
        std::vector<std::pair<std::string, std::string>> recorded;  // by the locator
        bool muxmanProgram;
        MessageAnswer answer;
        Items titles;  // the questions asked
        bool noAuthor;
        std::int16_t muxmanAfter;
        Items enabledVersions;
        Items checkedVersions;
        std::string version;
    };
    // Each case sets the starting Muxman flag, the name and text pairs recorded for the locator,
    // whether Muxman.exe exists and the answer to any question. For example, "only Muxman there,
    // and the user declines" starts at 0 with nothing recorded, asks "Set Muxman", takes No, and
    // ends with NoAuthor set, Muxman still 0 and no version item enabled.
    const std::vector<Case> cases = {
        {"Scenarist 2.7 active",
         0, {{"2.7", "/opt/s27/Scenarist.exe"}, {"Active", "2.7"}}, false, MessageAnswer::No,
         {}, false, 0, {"Scn27"}, {"Scn27"}, "2.7"},
        {"Muxman chosen: no question, the versions still follow the registry",
         1, {{"3.0", "/opt/s30/Scenarist.exe"}}, true, MessageAnswer::No,
         {}, false, 1, {"Scn30"}, {}, ""},
        {"only Muxman there, and the user takes it",
         0, {}, true, MessageAnswer::Yes, {"Set Muxman"}, false, 1, {}, {}, ""},
        {"only Muxman there, and the user declines: assets only",
         0, {}, true, MessageAnswer::No, {"Set Muxman"}, true, 0, {}, {}, ""},
        {"nothing there, no scan: assets only",
         0, {}, false, MessageAnswer::No, {"Set Authoring"}, true, 0, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown and SetUp run again, and the marks, config and home folders are reset, so no
        // case sees an earlier case's settings or files.
        TearDown();
        SetUp();
        marks = ui::MenuMarks();
        view.messages.clear();
        fs::remove_all(config());
        fs::remove_all(home());
        fs::create_directories(home());
        Options().Muxman = c.muxman;
        for (const auto& [name, text] : c.recorded) {
            Authoring(name, text);
        }
        if (c.muxmanProgram) {
            Touch("Muxman.exe");
        }
        // Only one answer is queued, since each case expects at most one question.
        view.answers = {c.answer};
        ui::SetScenarist(marks);
        EXPECT_EQ(Titles(), c.titles);
        EXPECT_EQ(velundra::Run().NoAuthor, c.noAuthor);
        EXPECT_EQ(marks.Checked("NoAuthor"), c.noAuthor) << "the mark shows the switch";
        EXPECT_EQ(Options().Muxman, c.muxmanAfter);
        // The Muxman mark is checked only when the start itself switched Muxman on. A case that
        // begins with Muxman 1 leaves the mark unchecked.
        EXPECT_EQ(marks.Checked("Muxman"), c.muxman == 0 && c.muxmanAfter == 1);
        Items enabled, checked;
        // Enabled items follow the versions recorded, and the checked item follows the active
        // version.
        for (const char* item : {"Scn26", "Scn27", "Scn30"}) {
            if (marks.Enabled(item)) {
                enabled.push_back(item);
            }
            if (marks.Checked(item)) {
                checked.push_back(item);
            }
        }
        EXPECT_EQ(enabled, c.enabledVersions);
        EXPECT_EQ(checked, c.checkedVersions);
        EXPECT_EQ(Options().ScenaristVersion, c.version);
    }
}

// With nothing recorded and no Muxman, the Yes to "Set Authoring" leads to an untitled second box
// naming the locator's path. No scan is logged and authoring stays on.
TEST_F(AuthoringChoiceTest, AMissingLocatorIsToldAndTheProgramGoesOn) {
    view.answers = {MessageAnswer::Yes};
    ui::SetScenarist(marks);
    ASSERT_EQ(Titles(), (Items{"Set Authoring", ""}));
    EXPECT_NE(view.messages[1].request.text.find(ui::LocatorProgram().string()),
              std::string::npos);
    EXPECT_FALSE(Listed("Scanning for installed Scenarist versions"));
    EXPECT_FALSE(velundra::Run().NoAuthor);
    EXPECT_FALSE(marks.Enabled("Scn30"));

    // The menu's scan item asks its question first. After the Yes, one more box follows, two in
    // all.
    view.messages.clear();
    view.answers = {MessageAnswer::Yes};
    Click("Trovimar");
    EXPECT_EQ(view.messages[0].request.text, "Scan for installed Scenarist Versions");
    EXPECT_EQ(view.messages.size(), 2u);
}

TEST_F(AuthoringChoiceTest, ModeAndVersionItems) {
    Click("Scenarist2");
    EXPECT_EQ(Options().Sce_Compile_Option, 1);
    // A compile option of 7 has no menu item, so the refresh keeps the Scenarist2 mark from the
    // click.
    Options().Sce_Compile_Option = 7;
    ui::RefreshScenaristModeMenu(marks);
    EXPECT_TRUE(marks.Checked("Scenarist2")) << "a mode outside the menu changes no mark";

    Click("NoAuthor");
    ASSERT_TRUE(velundra::Run().NoAuthor);
    // Picking a version while NoAuthor is on sets that version, switches authoring back on and
    // clears the NoAuthor mark.
    Click("Scn26");
    EXPECT_EQ(Options().ScenaristVersion, "2.6");
    EXPECT_TRUE(marks.Checked("Scn26") && !marks.Checked("Scn30"));
    EXPECT_FALSE(velundra::Run().NoAuthor) << "choosing a version authors again";
    EXPECT_FALSE(marks.Checked("NoAuthor"));
    // An empty version refreshes to Scn30 checked.
    Options().ScenaristVersion.clear();
    ui::RefreshScenaristVersionMenu(marks);
    EXPECT_TRUE(marks.Checked("Scn30") && !marks.Checked("Scn26"));
}

TEST_F(AuthoringChoiceTest, TheMuxmanItemNeedsTheProgram) {
    // Without Muxman.exe the click is refused: Muxman stays 0, Scenarist is logged as the tool,
    // and the author menu and Muxman's own items stay enabled.
    Click("Muxman");
    EXPECT_FALSE(marks.Checked("Muxman"));
    EXPECT_EQ(Options().Muxman, 0);
    EXPECT_TRUE(marks.Enabled("AuthorMenu"));
    EXPECT_TRUE(Listed("Scenarist now set for authoring"));
    EXPECT_TRUE(marks.Enabled("MuxmanFull") && marks.Enabled("StripVOBS"));

    // With the program present, the click sets Muxman 1, disables the author menu and clears
    // NoAuthor. A second click switches it back off.
    Touch("Muxman.exe");
    Click("NoAuthor");
    Click("Muxman");
    EXPECT_TRUE(marks.Checked("Muxman"));
    EXPECT_EQ(Options().Muxman, 1);
    EXPECT_FALSE(marks.Enabled("AuthorMenu"));
    EXPECT_FALSE(velundra::Run().NoAuthor);
    EXPECT_TRUE(Listed("Muxman now set for authoring"));
    Click("Muxman");
    EXPECT_EQ(Options().Muxman, 0);
    EXPECT_TRUE(marks.Enabled("AuthorMenu"));
}

TEST_F(AuthoringChoiceTest, TheCompatibilityModeAsksFirst) {
    // The first click's No leaves the mode off and the second click's Yes sets it. Switching it
    // off asks nothing, so two boxes remain.
    view.answers = {MessageAnswer::No, MessageAnswer::Yes};
    Click("ScenaidMode");
    EXPECT_EQ(Options().ScenaidMode, 0);
    Click("ScenaidMode");
    EXPECT_EQ(Options().ScenaidMode, 1);
    EXPECT_TRUE(marks.Checked("ScenaidMode"));
    const platform::MessageRequest& box = view.messages.back().request;
    EXPECT_EQ(box.text, "Are you absolutely sure you want to set this setting?\r\nThis produces "
                        "no MENU files!!!!");
    EXPECT_EQ(box.title, "Scenaid Compatability Confirmation");
    EXPECT_EQ(box.helpContext, 13);
    Click("ScenaidMode");
    EXPECT_EQ(Options().ScenaidMode, 0);
    EXPECT_EQ(view.messages.size(), 2u) << "switching it off asks nothing";
}

}  // namespace
}  // namespace velundra::testing

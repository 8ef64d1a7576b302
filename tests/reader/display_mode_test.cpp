/*
 * Checks how GetAspect turns a title set's menu-video flags and aspect text into a display-mode
 * text. It also checks that GetAspect reports a title set with no menu video through the view
 * before ending the program, and how GetSubAspect maps subpicture mode names. The job model is
 * released before and after each test, so DiscVTS starts empty.
 */
#include "reader/display_mode.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "model/model.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

class DisplayModes : public ::testing::Test {
protected:
    void SetUp() override { ReleaseJobModel(); }
    void TearDown() override { ReleaseJobModel(); }
};

TEST_F(DisplayModes, TheMenuVideoFlagsGiveTheDisplayMode) {
    struct Case {
        bool panScan, letterBox;
        const char* aspect;
        const char* mode;
    };
    const std::vector<Case> cases = {
        {true, true, "16 : 9", "P/S and LB"},
        {true, true, "4 : 3", "P/S and LB"},
        {true, false, "16 : 9", "Only Panscan"},
        {false, true, "16 : 9", "Only Letterbox"},
        {false, false, "16 : 9", "Only Letterbox"},
        {false, false, "4 : 3", "4:3"},
        {false, false, "16:9", "4:3"},
    };
    // Each case adds one title set with one video entry and asks for the newest by its count.
    // "16:9" without spaces falls to "4:3", so the aspect text is matched exactly.
    for (const Case& c : cases) {
        Video_Properties& video = *DiscVTS().Add(0, "", "", "")->Video().Add();
        video.Display_Pan_Scan = c.panScan;
        video.Display_LetterBoxed = c.letterBox;
        video.Aspect_Ratio = c.aspect;
        EXPECT_EQ(GetAspect(static_cast<std::int16_t>(DiscVTS().Count())), c.mode)
            << c.panScan << c.letterBox << c.aspect;
    }
}

TEST_F(DisplayModes, ATitleSetWithoutMenuVideoIsReported) {
    testing::FakeView view;
    testing::CatchProgramEnd ends;
    DiscVTS().Add(0, "", "", "");
    // Index 2 has no title set at all, yet each call still gives one reported error.
    EXPECT_THROW(GetAspect(1), ProgramEnded);
    EXPECT_THROW(GetAspect(2), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 2u);
}

TEST_F(DisplayModes, SubPictureModesMapExactly) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Normal", "unspecified"},
        {"Wide", "Wide"},
        {"Letter", "Letter"},
        {"Pan", "Pan"},
        {"Wide/Pan", "Wide/Pan"},
        {"Wide/Letter", "Wide/Letter"},
        {"wide", ""},
        {"Wide / Pan", ""},
        {"", ""},
        {"Wide/Letter/Pan", ""},
    };
    for (const auto& [mode, text] : cases) {
        EXPECT_EQ(GetSubAspect(mode), text) << mode;
    }
}

}  // namespace
}  // namespace velundra

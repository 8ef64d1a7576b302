#include "model/model_roots.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "model/model.h"
#include "support/test_env.h"

namespace velundra {
namespace {

// Each test starts and ends with released roots, since they are the program's globals.
class ModelRoots : public ::testing::Test {
protected:
    void SetUp() override { ReleaseModelAtProgramEnd(); }
    void TearDown() override {
        ReleaseModelAtProgramEnd();
        RunState.Clear();
    }

    // What one job leaves behind when it was stopped or ran to its end: the title set
    // of its disc, a palette, a title jump, a language unit and a sub-picture mode.
    static void RunJobOnDisc(const std::string& firstMenuLanguage) {
        DiscVTS().Add(0, "", "", "");
        DiscVTS().Add(0, "", "", "")->Language().Add(0, firstMenuLanguage);
        TitleVTS().Add(0, "", "", "")->TITLES().Add()->VTS = 1;
        PaletteList().Add()->Palette().Add(16, 0, 0, 128, 128);
        TitleJumpList().Add()->Title = 1;
        MenuLanguageList().Add(2, "");
        SubStreamModeTable.resize(3);
        SubStreamModeTable[2].Mode[kSubStreamModeOffset] = "Normal";
        SubStreamModeTable[2].StreamInfo[kSubStreamModeOffset].Folder = firstMenuLanguage;
    }
};

TEST_F(ModelRoots, ARootIsCreatedEmptyOnFirstReadAndKept) {
    EXPECT_EQ(DiscVTS().Count(), 0);
    DiscVTS().Add(0, "", "", "");
    EXPECT_EQ(DiscVTS().Count(), 1);
    EXPECT_EQ(&TitleVTS(), &TitleVTS());
    EXPECT_EQ(&SourceTreeRoot(), &SourceTreeRoot());
}

TEST_F(ModelRoots, AStoppedJobReleasesTheJobsListsOnly) {
    RunJobOnDisc("en");
    SourceTreeRoot().Add()->MainFolderKey = "chk";
    CLsDVD* tables = &DvdTables();

    ReleaseJobModel();

    EXPECT_EQ(DiscVTS().Count(), 0);
    EXPECT_EQ(TitleVTS().Count(), 0);
    EXPECT_EQ(PaletteList().Count(), 0);
    EXPECT_EQ(TitleJumpList().Count(), 0);
    EXPECT_EQ(MenuLanguageList().Count(), 0);
    ASSERT_EQ(SourceTreeRoot().Count(), 1);
    EXPECT_EQ(SourceTreeRoot().Item(1).MainFolderKey, "chk");
    EXPECT_EQ(&DvdTables(), tables);
}

TEST_F(ModelRoots, AJobRunToItsEndReleasesDiscVtsOnly) {
    RunJobOnDisc("en");
    ReleaseDiscVTS();
    EXPECT_EQ(DiscVTS().Count(), 0);
    EXPECT_EQ(TitleVTS().Count(), 1);
    EXPECT_EQ(PaletteList().Count(), 1);
}

TEST_F(ModelRoots, ReloadingTheSourceTreeStartsFromANewRoot) {
    SourceTreeRoot().Add()->MainFolderKey = "chk";
    ReleaseSourceTreeRoot();
    SourceTreeRoot().Add();
    ASSERT_EQ(SourceTreeRoot().Count(), 1);
    EXPECT_EQ(SourceTreeRoot().Item(1).MainFolderKey, "");
}

TEST_F(ModelRoots, AReleasedRecordLivesOnWhileSomeoneHoldsIt) {
    auto held = DiscVTS().Add(0, "/work/D_VIDEO_TS", "", "");
    ReleaseDiscVTS();
    EXPECT_EQ(held->OutputDir, "/work/D_VIDEO_TS");
    EXPECT_EQ(DiscVTS().Count(), 0);
}

// Regression: a second job in the same session appended to the first job's title sets,
// palettes, title jumps and display modes, so its title set 1 stood at position 2 of
// TitleVTS and its palette numbers pointed at the first disc's colours.
TEST_F(ModelRoots, SecondJobOfASessionStartsFromEmptyLists) {
    RunState.Add()->Progress = 97;
    StartJobModel();
    RunJobOnDisc("en");
    ReleaseDiscVTS();  // the first job ran to its end

    StartJobModel();

    EXPECT_EQ(DiscVTS().Count(), 0);
    EXPECT_EQ(TitleVTS().Count(), 0);
    EXPECT_EQ(PaletteList().Count(), 0);
    EXPECT_EQ(TitleJumpList().Count(), 0);
    EXPECT_EQ(MenuLanguageList().Count(), 0);
    EXPECT_TRUE(SubStreamModeTable.empty());
    EXPECT_EQ(velundra::Run().Progress, 0);

    RunJobOnDisc("fr");
    EXPECT_EQ(TitleVTS().Count(), 1);
    EXPECT_EQ(PaletteList().Count(), 1);
    EXPECT_EQ(SubStreamModeTable[2].StreamInfo[kSubStreamModeOffset].Folder, "fr");
}

TEST_F(ModelRoots, StartingAJobLeavesTheSourceTreeAndTables) {
    SourceTreeRoot().Add()->MainFolderKey = "chk";
    CLsDVD* tables = &DvdTables();
    StartJobModel();  // no run-state record yet: nothing to reset there
    EXPECT_EQ(SourceTreeRoot().Item(1).MainFolderKey, "chk");
    EXPECT_EQ(&DvdTables(), tables);
}

}  // namespace
}  // namespace velundra

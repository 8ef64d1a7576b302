/*
 * Checks the VOB stripping pass. VobStripCheck(t, v) tells whether VOB ID v of DiscVTS item t may
 * be stripped, taking RemoveAssetsVMG for item 1 and RemoveAssets for item 2. RunVobStripping
 * either shows the preview for stripping by hand or runs the automatic pass. The automatic pass
 * sets Dummy and ForcedStrip on strippable VOB IDs, spares menus and existing dummies, and marks
 * the title set too when the preview is off. Vob builds the tree, and the tests check the flags on
 * the returned references after the run.
 */
#include "job/vob_stripping.h"

#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using testing::PipelineTest;

class VobStrippingTest : public PipelineTest {
protected:
    // A VOB ID of DiscVTS item t (added as needed).
    VOB_ID_Properties& Vob(std::int64_t t, const std::string& type, int cells, bool menu,
                           bool dummy = false) {
        // Adds DiscVTS items until there are t, so the items are counted from 1 here. It then
        // appends a VOB ID with the given type, menu flag, dummy flag and cells. The returned
        // reference lets a test read the flags after the run.
        while (DiscVTS().Count() < t) {
            DiscVTS().Add(0, "", "", "");
        }
        auto vob = DiscVTS().Item(t).Vob_Id().Add();
        vob->Vob_Type = type;
        vob->IsMenu = menu;
        vob->Dummy = dummy;
        for (int c = 0; c < cells; ++c) {
            vob->CELL_ID().Add();
        }
        return *vob;
    }
};

TEST_F(VobStrippingTest, TheCheckTakesTheOptionOfItsDomainAndSparesMenus) {
    Vob(1, "Video", 1, false);
    Vob(1, "Video", 1, true);
    Vob(2, "Video", 1, false);
    Vob(2, "Video", 1, true);
    struct Case {
        std::int16_t vmg, vts;
        bool vmgAsset, vmgMenu, vtsAsset, vtsMenu;
    };
    // Value 1 strips only the non-menu VOB IDs of its own domain, while 0 and 2 strip nothing.
    // Each option leaves the other domain's result alone.
    for (const Case& c :
         {Case{0, 0, false, false, false, false}, Case{1, 0, true, false, false, false},
          Case{0, 1, false, false, true, false}, Case{1, 1, true, false, true, false},
          Case{2, 2, false, false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "VMG " << c.vmg << " VTS " << c.vts);
        Options().RemoveAssetsVMG = c.vmg;
        Options().RemoveAssets = c.vts;
        EXPECT_EQ(VobStripCheck(1, 1), c.vmgAsset);
        EXPECT_EQ(VobStripCheck(1, 2), c.vmgMenu);
        EXPECT_EQ(VobStripCheck(2, 1), c.vtsAsset);
        EXPECT_EQ(VobStripCheck(2, 2), c.vtsMenu);
    }
}

TEST_F(VobStrippingTest, WithPreviewAndSomethingToStripByHandThePreviewDecides) {
    // A three-cell still menu and a single-cell Combo give something to strip by hand. The preview
    // opens once, and the Combo is not touched automatically.
    Vob(1, "StillMenu", 3, false);
    VOB_ID_Properties& single = Vob(2, "Combo", 1, false);
    Options().PreviewVOBS = 1;
    Options().RemoveAssets = 1;
    Options().RemoveAssetsVMG = 1;
    RunVobStripping();
    EXPECT_EQ(view.previewShown, 1);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(single.Dummy);
    EXPECT_NE(MainLogText().find("INITIATING VOB STRIPPING"), std::string::npos);
}

TEST_F(VobStrippingTest, InAnAutomatedStartNobodyStripsByHandAndTheOptionsDecide) {
    VOB_ID_Properties& single = Vob(2, "Combo", 1, false);
    VOB_ID_Properties& menu = Vob(2, "Video", 1, true);
    Options().PreviewVOBS = 1;
    Options().RemoveAssets = 1;
    // With nobody there, no preview opens. The options strip the single-cell Combo and the skip is
    // logged. The title set is not marked, since the preview option is on.
    view.nobodyThere = true;
    RunVobStripping();
    EXPECT_EQ(view.previewShown, 0);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(single.Dummy && single.ForcedStrip);
    EXPECT_FALSE(menu.Dummy);
    EXPECT_FALSE(DiscVTS().Item(2).ForcedStrip);
    EXPECT_NE(MainLogText().find("VOB stripping by hand skipped: nobody is there"),
              std::string::npos)
        << MainLogText();
}

TEST_F(VobStrippingTest, WithPreviewAndNothingForTheHandTheAutomaticPassRuns) {
    // The VMG's only VOB ID is already a dummy and the two-cell Combo needs cell processing, so
    // nothing is left to strip by hand. The box says so with an empty title, and the automatic
    // pass strips the Combo.
    Vob(1, "Video", 1, false, /*dummy=*/true);
    VOB_ID_Properties& cells = Vob(2, "Combo", 2, false);
    VOB_ID_Properties& menu = Vob(2, "StillMenu", 3, true);
    Options().PreviewVOBS = 1;
    Options().RemoveAssets = 1;
    RunVobStripping();
    EXPECT_EQ(view.previewShown, 0);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text,
              "All VOBs have already been removed or need CELL processing - no manual input "
              "available - skipping");
    EXPECT_EQ(view.messages[0].request.title, "");
    EXPECT_TRUE(cells.Dummy);
    EXPECT_TRUE(cells.ForcedStrip);
    EXPECT_FALSE(menu.Dummy);
    EXPECT_FALSE(DiscVTS().Item(2).ForcedStrip);
}

TEST_F(VobStrippingTest, WithoutPreviewTheAutomaticPassAlsoMarksTheTitleSet) {
    VOB_ID_Properties& vmgAsset = Vob(1, "Video", 1, false);
    VOB_ID_Properties& asset = Vob(2, "Video", 1, false);
    VOB_ID_Properties& menu = Vob(2, "Video", 1, true);
    VOB_ID_Properties& dummy = Vob(3, "Video", 1, false, /*dummy=*/true);
    // With the preview off, RemoveAssets strips title set 2's asset and marks the item, while
    // RemoveAssetsVMG left at 0 spares the VMG's asset.
    Options().RemoveAssets = 1;
    RunVobStripping();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(vmgAsset.Dummy);
    EXPECT_TRUE(asset.Dummy && asset.ForcedStrip);
    EXPECT_FALSE(menu.Dummy);
    EXPECT_TRUE(DiscVTS().Item(2).ForcedStrip);
    EXPECT_FALSE(DiscVTS().Item(1).ForcedStrip);
    // A VOB ID that was a dummy already is left as it was.
    EXPECT_FALSE(dummy.ForcedStrip);
    EXPECT_FALSE(DiscVTS().Item(3).ForcedStrip);
}

TEST_F(VobStrippingTest, BothOptionsOffChangeNothing) {
    VOB_ID_Properties& asset = Vob(2, "Video", 1, false);
    // With neither removal option set, the pass marks nothing and shows no box and no preview.
    RunVobStripping();
    EXPECT_FALSE(asset.Dummy);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.previewShown, 0);
}

}  // namespace
}  // namespace velundra

#pragma once

// The recovery window's machine: the settings dialog's lists as the source tree's reload
// reads them, and the menu marks the window reads and sets.

#include "pipeline/pipeline_fixture.h"
#include "reader/source_tree_inputs.h"
#include "ui/main/menu_marks.h"

namespace velundra::testing {

class RecoveryWindowTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        view.texts[platform::ViewText::SettingsThreshold] = "0";
        view.texts[platform::ViewText::SettingsMenuLanguage] = "ALL";
        IfoLanguageNames = {{{""}, {""}}};
        RecoveryMenuList = {""};
    }

    ui::MenuMarks marks;
};

}  // namespace velundra::testing

// The conversion-script editor without a window: first start, the saved set under its own
// key across a restart, restore and reset, and the question when closing after a change of
// the choices.
#include "ui/dialogs/conversion/conversion_scripts.h"

#include <gtest/gtest.h>

#include <string>

#include "core/registry.h"
#include "platform/process_runner.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using ui::conversion::ConversionEditor;
using ui::conversion::kChangeFps;
using ui::conversion::kConversionKey;
using ui::conversion::kConvertFps;
using ui::conversion::kDropAdd;
using ui::conversion::kKeepAll;
using ui::conversion::Scripts;

// Runs the editor without a window; each test starts from fresh records, and the records the
// editor writes outlive an editor, so Restart can model a later program start.
class ConversionScriptsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    // A later start of the program: fresh records, the window loaded again.
    void Restart(ConversionEditor& editor) {
        AppSettings.Clear();
        RunState.Clear();
        Records();
        editor = ConversionEditor();
        editor.Load();
    }
    // The four script texts the next job will use, in box order.
    static Scripts FromOptions() {
        const Settings_Properties& o = Options();
        return {o.Conversion1, o.Conversion2, o.Conversion3, o.Conversion4};
    }
    // Reads one value from the editor's own registry key; a name that was never saved or was
    // deleted reads back as "".
    static std::string SavedText(const char* name) {
        return getstring(HKEY_CURRENT_USER, kConversionKey, name);
    }
    // Which choices are shown and which of the frame-rate ones can be clicked.
    static std::string Choices(const ConversionEditor& editor) {
        std::string shown;
        for (int option = 1; option <= 4; ++option) {
            shown += editor.Selected(option) ? '*' : '.';
            shown += editor.Enabled(option) ? 'e' : 'd';
        }
        return shown;
    }
};

TEST_F(ConversionScriptsTest, FirstStartShowsTheKeepAllDefaults) {
    ConversionEditor editor;
    editor.Load();
    const Scripts defaults = ui::conversion::DefaultScriptTexts();
    EXPECT_EQ(editor.Texts(), defaults);
    EXPECT_EQ(FromOptions(), defaults);
    // The first line of the default interlaced script loads the deinterlace plugin from the
    // program folder, with the path written the way the tool sees it.
    EXPECT_EQ(defaults[0].substr(0, defaults[0].find("\r\n")),
              "LoadPlugin(\"" +
                  platform::ToolPath((home() / "new.avs" / "kerneldeint.dll").string()) + "\")");
    // Keep-all with ChangeFPS: audio conversion on, ConvertFPS 0, and Load itself counts as no
    // change.
    EXPECT_EQ(Choices(editor), ".e*e.d*d");
    EXPECT_TRUE(velundra::Run().ConvertAudio);
    EXPECT_EQ(Options().ConvertFPS, 0);
    EXPECT_FALSE(editor.Altered());
}

TEST_F(ConversionScriptsTest, ClicksThatChangeNothing) {
    ConversionEditor editor;
    // A click before Load has finished does nothing: audio conversion stays off and nothing counts
    // as altered.
    editor.ClickOption(kKeepAll);  // before the load has ended
    EXPECT_FALSE(velundra::Run().ConvertAudio);
    EXPECT_FALSE(editor.Altered());
    editor.Load();
    for (int option : {kKeepAll, kChangeFps, kConvertFps}) {  // selected, selected, disabled
        editor.ClickOption(option);
    }
    EXPECT_EQ(editor.Texts(), ui::conversion::DefaultScriptTexts());
    EXPECT_EQ(Options().ConvertFPS, 0);
    EXPECT_FALSE(editor.Altered());

    // Drop/add makes all four choices clickable and keeps ChangeFPS selected; a second click on it
    // neither rewrites the scripts nor toggles anything.
    editor.ClickOption(kDropAdd);
    const Scripts dropAdd = editor.Texts();
    editor.ClickOption(kDropAdd);  // a second click on the selected mode
    EXPECT_EQ(editor.Texts(), dropAdd);
    EXPECT_FALSE(velundra::Run().ConvertAudio);
    EXPECT_EQ(Choices(editor), "*e.e.e*e");
}

TEST_F(ConversionScriptsTest, SavedSetComesBackAtTheNextStart) {
    ConversionEditor editor;
    editor.Load();
    editor.ClickOption(kDropAdd);
    editor.ClickOption(kConvertFps);
    // Edits go straight into the options, so a job started without saving already uses them.
    editor.Edit(0, "Blur(0.5)\r\nConvertFPS(59.94)");
    EXPECT_EQ(Options().Conversion1, "Blur(0.5)\r\nConvertFPS(59.94)");  // in effect at once
    Options().Avisynth_Version = "Velundra script reader";
    // Save writes the scripts together with the current version string.
    editor.Save();
    EXPECT_EQ(SavedText("Version"), "Velundra script reader");
    const Scripts saved = editor.Texts();

    // The restart brings back the texts, drop/add with ConvertFPS, and ConvertFPS 1, all read from
    // the saved key.
    Restart(editor);
    EXPECT_EQ(editor.Texts(), saved);
    EXPECT_EQ(FromOptions(), saved);
    EXPECT_EQ(Choices(editor), "*e.e*e.e");
    EXPECT_FALSE(velundra::Run().ConvertAudio);
    EXPECT_EQ(Options().ConvertFPS, 1);
    EXPECT_EQ(Options().Avisynth_Version, "Velundra script reader");
}

TEST_F(ConversionScriptsTest, RestoreShowsTheSavedTextsAndChoices) {
    ConversionEditor editor;
    editor.Load();
    editor.Edit(3, "AssumeFPS(25)\r\nmine");
    Options().Avisynth_Version = "2.6";
    // Script 4 was edited, so the saved set is the defaults except for that one text.
    editor.Save();  // keep-all, ChangeFPS
    Restart(editor);

    // The user switches to drop/add and ConvertFPS, then asks for the saved set back.
    editor.ClickOption(kDropAdd);
    editor.ClickOption(kConvertFps);
    // Restoring the saved set replaces both the texts and the choices made since the restart,
    // including their effect on audio conversion and ConvertFPS.
    editor.RestoreSaved();
    EXPECT_EQ(editor.Texts()[3], "AssumeFPS(25)\r\nmine");
    EXPECT_EQ(editor.Texts()[0], ui::conversion::DefaultScriptTexts()[0]);
    EXPECT_EQ(Choices(editor), ".e*e.d*d");
    EXPECT_TRUE(velundra::Run().ConvertAudio);
    EXPECT_EQ(Options().ConvertFPS, 0);

    // Choices set by the restore are no change of the user's: closing asks nothing.
    ConversionEditor fresh;
    fresh.Load();
    // Written after Load, so only RestoreSaved reads it. The value 0 here, like 2 in
    // PartialSavedSet, restores drop/add.
    SaveDword(HKEY_CURRENT_USER, kConversionKey, "ConvertAudio", 0);
    fresh.RestoreSaved();
    EXPECT_EQ(Choices(fresh), "*e.e.e*e");
    EXPECT_EQ(fresh.Texts()[3], "AssumeFPS(25)\r\nmine");
    fresh.Close();
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(ConversionScriptsTest, PartialSavedSet) {
    savestring(HKEY_CURRENT_USER, kConversionKey, "Version", "2.6");
    savestring(HKEY_CURRENT_USER, kConversionKey, "Conversion1", "one");
    savestring(HKEY_CURRENT_USER, kConversionKey, "Conversion3", "three");
    SaveDword(HKEY_CURRENT_USER, kConversionKey, "ConvertAudio", 2);  // not keep-all
    ConversionEditor editor;
    editor.Load();
    // Scripts missing from the saved key load as empty strings, not as defaults. Since no
    // ConvertFPS was stored, ChangeFPS stays chosen.
    EXPECT_EQ(editor.Texts(), (Scripts{"one", "", "three", ""}));
    EXPECT_EQ(Choices(editor), "*e.e.e*e");
    EXPECT_FALSE(velundra::Run().ConvertAudio);
    EXPECT_EQ(Options().ConvertFPS, 0);

    // A stored rate choice that matches neither option leaves ConvertFPS at 0 after the restore.
    SaveDword(HKEY_CURRENT_USER, kConversionKey, "ConvertFPS", -40000);  // no option holds this
    editor.RestoreSaved();
    EXPECT_EQ(Options().ConvertFPS, 0);
}

TEST_F(ConversionScriptsTest, RestoreAndResetWithNothingToDo) {
    ConversionEditor editor;
    editor.Load();
    editor.ClickOption(kDropAdd);
    const Scripts shown = editor.Texts();
    // With nothing saved under the key, a restore leaves the shown texts alone.
    editor.RestoreSaved();  // no saved set
    EXPECT_EQ(editor.Texts(), shown);

    Options().Avisynth_Version = "2.6";
    editor.Save();
    // Reset asks first with OK/Cancel. Cancel leaves the texts, the choices and the saved key
    // untouched.
    view.answers = {platform::MessageAnswer::Cancel};
    editor.ResetDefault();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text,
              "This will reset scripts and delete any registry scripts");
    EXPECT_EQ(view.messages[0].request.buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(editor.Texts(), shown);
    EXPECT_EQ(Choices(editor), "*e.e.e*e");
    EXPECT_EQ(SavedText("Version"), "2.6");

    // On OK the defaults and keep-all return, and the saved values are deleted, so they read back
    // "".
    view.answers = {platform::MessageAnswer::Ok};
    editor.ResetDefault();
    EXPECT_EQ(editor.Texts(), ui::conversion::DefaultScriptTexts());
    EXPECT_EQ(FromOptions(), ui::conversion::DefaultScriptTexts());
    EXPECT_EQ(Choices(editor), ".e*e.d*d");
    EXPECT_TRUE(velundra::Run().ConvertAudio);
    EXPECT_EQ(SavedText("Version"), "");
    EXPECT_EQ(SavedText("Conversion1"), "");
}

TEST_F(ConversionScriptsTest, ClosingAfterAChangeAsksToSave) {
    ConversionEditor editor;
    editor.Load();
    Options().Avisynth_Version = "2.6";
    // Changing only the version string is no change of the choices, so closing asks nothing.
    editor.Close();
    EXPECT_TRUE(view.messages.empty());

    editor.ClickOption(kDropAdd);
    // Answering No saves nothing under the key, yet the options already hold the shown texts.
    view.answers = {platform::MessageAnswer::No};
    editor.Close();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text,
              "Options have been altered. Do you wish to save these settings?");
    EXPECT_EQ(view.messages[0].request.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::Question);
    EXPECT_EQ(SavedText("Version"), "");
    EXPECT_EQ(FromOptions(), editor.Texts());  // the next job uses them all the same

    // Every later close asks again, also after a save.
    view.answers = {platform::MessageAnswer::Yes};
    // Yes saves the scripts and the drop/add choice, stored as ConvertAudio 0. The close after it
    // still asks, which gives three questions in all.
    editor.Close();
    EXPECT_EQ(SavedText("Conversion1"), editor.Texts()[0]);
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, kConversionKey, "ConvertAudio"), 0);
    editor.Close();
    EXPECT_EQ(view.messages.size(), 3u);
}

}  // namespace
}  // namespace velundra::testing

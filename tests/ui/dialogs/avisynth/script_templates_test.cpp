// The frame-server templates without a window: the defaults of a first start, the saved set
// under its own key across a restart, the switches' rewrites of their fragments, and the
// two resets.
#include "ui/dialogs/avisynth/script_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "core/registry.h"
#include "platform/process_runner.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using ui::avisynth::kAvsKey;
using ui::avisynth::TemplatesEditor;

// Each test starts from the records set up by Records. Restart rebuilds them to stand for a new
// start of the program.
class ScriptTemplatesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    // A later start of the program: fresh records, the window loaded again.
    TemplatesEditor Restart() {
        // Both stores are cleared before Records, so nothing kept in memory survives. Only what
        // was saved under kAvsKey can come back.
        AppSettings.Clear();
        RunState.Clear();
        Records();
        TemplatesEditor editor;
        editor.Load();
        return editor;
    }
    std::string Decomb() const {
        // This is the first line of the default Interlaced, Hybrid and Telecine fragments:
        // decomb.dll under home()/new.avs, passed through ToolPath.
        return "LoadPlugin(\"" + platform::ToolPath((home() / "new.avs" / "decomb.dll").string()) +
               "\")";
    }
    static void SavedText(const char* name, const std::string& text) {
        // This writes straight under kAvsKey, as a saved set would, without going through Save.
        savestring(HKEY_CURRENT_USER, kAvsKey, name, text);
    }
    static void SavedNumber(const char* name, std::int32_t number) {
        SaveDword(HKEY_CURRENT_USER, kAvsKey, name, number);
    }
};

TEST_F(ScriptTemplatesTest, FirstStartShowsTheDefaultsWithTheProgramFolder) {
    TemplatesEditor editor;
    editor.Load();
    const Settings_Properties& o = Options();
    EXPECT_EQ(o.Avisynth_Header,
              "import(\"" + platform::ToolPath((home() / "new.avs" / "addaudio.avs").string()) +
                  "\")\r\nLoadPlugin(\"" +
                  platform::ToolPath((home() / "new.dvd2avi" / "mpeg2dec3dg.dll").string()) +
                  "\")");
    EXPECT_EQ(o.Avisynth_Footer_Interlaced, "AddAudio()\r\nConvertToYUY2(interlaced=true)");
    EXPECT_EQ(o.Avisynth_Footer_Progressive, "AddAudio()\r\nConvertToYUY2()");
    EXPECT_EQ(o.Avisynth_Normal, "");
    // The lines of each fragment are joined with \r\n.
    EXPECT_EQ(o.Avisynth_Interlaced, Decomb() + "\r\nFieldDeinterlace()");
    EXPECT_EQ(o.Avisynth_Hybrid, Decomb() + "\r\nTelecide()\r\nDecimate(mode=1,threshold=3)");
    EXPECT_EQ(o.Avisynth_Telecine, Decomb() + "\r\nTelecide()\r\nDecimate(cycle=5)");
    EXPECT_EQ(o.Avisynth_MpegSwitch, "Idct=0");
    EXPECT_EQ(o.Avisynth_DeinterlaceScript, "");
    // A sum of 0 means all three switches start off.
    EXPECT_EQ(o.Deinterlace + o.HybridIVTC + o.TelecineIVTC, 0);
    EXPECT_EQ(editor.checks, (std::array<int, 3>{0, 0, 0}));
    for (std::size_t i = 0; i < ui::avisynth::kFragmentBoxes.size(); ++i) {
        // kFragmentBoxes pairs each text box with its option field through a member pointer, so
        // every box must show its field.
        EXPECT_EQ(editor.texts[i], o.*ui::avisynth::kFragmentBoxes[i].field) << i;
    }
    EXPECT_EQ(o.Avisynth_Version, "");
}

TEST_F(ScriptTemplatesTest, SavedSetComesBackAtTheNextStart) {
    TemplatesEditor editor;
    editor.Load();
    editor.Text("Text1") = "LoadPlugin(\"my.dll\")";
    editor.Text("Text10") = "KernelDeint(order=1)\r\nSharpen(0.2)";
    editor.Text("Text7") = "";
    editor.checks[0] = 1;
    // The check is set before CheckClicked, as a click leaves it. CheckClicked then acts on the
    // new state.
    editor.CheckClicked(0);
    editor.checks[2] = 1;
    editor.CheckClicked(2);
    // A non-empty Version is what makes the saved set count at the next start.
    Options().Avisynth_Version = "2.5.8.5";
    editor.Save();

    TemplatesEditor again = Restart();
    const Settings_Properties& o = Options();
    EXPECT_EQ(o.Avisynth_Version, "2.5.8.5");
    EXPECT_EQ(o.Avisynth_Header, "LoadPlugin(\"my.dll\")");
    EXPECT_EQ(o.Avisynth_DeinterlaceScript, "KernelDeint(order=1)\r\nSharpen(0.2)");
    // Text7 was emptied, so MpegSwitch comes back empty.
    EXPECT_EQ(o.Avisynth_MpegSwitch, "");
    // The third switch is on, so Telecine comes back with its cycle=5 removed. Hybrid keeps its
    // arguments because the second switch is off.
    EXPECT_EQ(o.Avisynth_Telecine, Decomb() + "\r\nTelecide()\r\nDecimate()");
    EXPECT_EQ(o.Avisynth_Hybrid, Decomb() + "\r\nTelecide()\r\nDecimate(mode=1,threshold=3)");
    EXPECT_EQ(again.checks, (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(o.Deinterlace, 1);
    EXPECT_EQ(o.TelecineIVTC, 1);
    EXPECT_EQ(again.Text("Text1"), "LoadPlugin(\"my.dll\")");

    // Edits that were not saved are gone at the next start.
    again.Text("Text1") = "changed";
    // Close copies the edit into the options but saves nothing, so the Restart that follows brings
    // back the saved header.
    again.Close();
    EXPECT_EQ(Options().Avisynth_Header, "changed");
    Restart();
    EXPECT_EQ(Options().Avisynth_Header, "LoadPlugin(\"my.dll\")");
}

TEST_F(ScriptTemplatesTest, SetWithoutVersionIsNoSavedSet) {
    TemplatesEditor editor;
    editor.Load();
    editor.Text("Text1") = "mine";
    editor.Save();  // the frame server's version is still empty
    // Save still writes the values even with an empty Version. They are ignored at the next start.
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, kAvsKey, "Header"), "mine");

    TemplatesEditor again = Restart();
    EXPECT_NE(Options().Avisynth_Header, "mine");
    again.Text("Text1") = "typed";
    // With no saved set, ResetSaved leaves the typed text as it was.
    again.ResetSaved();
    EXPECT_EQ(again.Text("Text1"), "typed");
}

TEST_F(ScriptTemplatesTest, PartialSavedSetReadsMissingValuesAsEmptyAndZero) {
    SavedText("Version", "2.6");
    SavedText("Hybrid", "Telecide()\r\nDecimate(mode=1,threshold=3)");
    SavedNumber("HybridIVTC", 1);
    // Header is saved as a number instead of text, and it is read back as empty.
    SaveDword(HKEY_CURRENT_USER, kAvsKey, "Header", 5);  // a value of another type
    // The value 70000 is saved for TelecineIVTC but is read back as 0.
    SavedNumber("TelecineIVTC", 70000);                  // no switch holds this
    TemplatesEditor editor;
    editor.Load();
    const Settings_Properties& o = Options();
    EXPECT_EQ(o.Avisynth_Header, "");
    EXPECT_EQ(o.Avisynth_Footer_Interlaced, "");
    EXPECT_EQ(o.Avisynth_MpegSwitch, "");
    EXPECT_EQ(o.Deinterlace, 0);
    EXPECT_EQ(o.TelecineIVTC, 0);
    // The loaded switch brings its fragment into line, as a click does.
    EXPECT_EQ(o.HybridIVTC, 1);
    // The loaded switch rewrites the fragment, just as CheckClicked would.
    EXPECT_EQ(o.Avisynth_Hybrid, "Telecide()\r\nDecimate()");
}

TEST_F(ScriptTemplatesTest, SwitchesSwapTheirFragmentsDecimation) {
    struct Case {
        std::size_t check;
        int state;
        const char* before;
        const char* after;
    };
    // Every matching call is rewritten, whether the calls are on separate lines or joined by '#'.
    // Calls in lower case, or with the other switch's arguments, are left as they are.
    const Case cases[] = {
        {1, 1, "Telecide()\r\nDecimate(mode=1,threshold=3)", "Telecide()\r\nDecimate()"},
        {1, 0, "Telecide()\r\nDecimate()", "Telecide()\r\nDecimate(mode=1,threshold=3)"},
        {2, 1, "Decimate(cycle=5)\r\nDecimate(cycle=5)", "Decimate()\r\nDecimate()"},
        {2, 0, "Decimate()#Decimate()", "Decimate(cycle=5)#Decimate(cycle=5)"},
        {1, 1, "Telecide()", "Telecide()"},  // the user removed the call: only the switch
        {1, 1, "decimate(mode=1,threshold=3)", "decimate(mode=1,threshold=3)"},
        {2, 1, "Decimate(mode=1,threshold=3)", "Decimate(mode=1,threshold=3)"},
        {0, 1, "Decimate()", "Decimate()"},  // deinterlacing changes no fragment
    };
    // Both fragments start alike: only the switch's own may change.
    const char* own[] = {"", "Text5", "Text6"};
    for (const Case& c : cases) {
        TemplatesEditor editor;
        editor.Load();
        for (const char* box : {"Text5", "Text6"}) {
            // Both boxes get the same text, so a change to the wrong box would show.
            editor.Text(box) = c.before;
        }
        // The state is set first and CheckClicked acts on it, as in the other tests.
        editor.checks[c.check] = c.state;
        editor.CheckClicked(c.check);
        for (const char* box : {"Text5", "Text6"}) {
            EXPECT_EQ(editor.Text(box), std::string(box) == own[c.check] ? c.after : c.before)
                << c.check << " " << c.before << " " << box;
        }
        // kSwitchBoxes maps a check's index to its 16-bit option field. The field must follow the
        // check, including for check 0.
        const std::int16_t Settings_Properties::*field = ui::avisynth::kSwitchBoxes[c.check].field;
        EXPECT_EQ(Options().*field, c.state) << c.check;
    }
}

TEST_F(ScriptTemplatesTest, ResetToDefaultsAsksThenDeletesTheSavedSet) {
    TemplatesEditor editor;
    editor.Load();
    editor.Text("Text4") = "mine";
    editor.checks[1] = 1;
    editor.CheckClicked(1);
    Options().Avisynth_Version = "2.6";
    editor.Save();

    view.answers = {platform::MessageAnswer::Cancel};
    // With the Cancel answer, the texts, the checks and the saved set all stay as they were.
    editor.ResetDefault();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text,
              "This will reset scripts and delete any registry scripts");
    EXPECT_EQ(view.messages[0].request.title, "Velundra");
    EXPECT_EQ(view.messages[0].request.buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::Information);
    EXPECT_EQ(editor.Text("Text4"), "mine");
    EXPECT_EQ(editor.checks[1], 1);
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, kAvsKey, "Interlaced"), "mine");

    view.answers = {platform::MessageAnswer::Ok};
    // With the Ok answer, the texts and checks go back to their defaults and the saved values read
    // back as empty. Options().Avisynth_Version keeps its value.
    editor.ResetDefault();
    EXPECT_EQ(editor.Text("Text4"), Decomb() + "\r\nFieldDeinterlace()");
    EXPECT_EQ(editor.checks[1], 0);
    EXPECT_EQ(Options().HybridIVTC, 0);
    EXPECT_EQ(editor.Text("Text5"), Decomb() + "\r\nTelecide()\r\nDecimate(mode=1,threshold=3)");
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, kAvsKey, "Version"), "");
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, kAvsKey, "Interlaced"), "");
    EXPECT_EQ(Options().Avisynth_Version, "2.6");  // the frame server's version stays
}

}  // namespace
}  // namespace velundra::testing

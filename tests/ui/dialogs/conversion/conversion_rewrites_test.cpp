// The duration and frame-rate rewrites of the conversion scripts, as pure text work over
// the built-in scripts.
#include "ui/dialogs/conversion/conversion_rewrites.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace velundra::testing {
namespace {

using ui::conversion::Scripts;

// The plugin line that Form puts first in scripts 1 and 3. Its path is part of the expected text.
constexpr char kPlugin[] = "LoadPlugin(\"C:\\V\\new.avs\\kerneldeint.dll\")";

// Joins the lines with "\r\n" and adds no trailing separator. For example, {"a","b"} gives
// "a\r\nb", and an empty list gives "".
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += (text.empty() ? "" : "\r\n") + std::string(line);
    }
    return text;
}

// The built-in scripts with the rate line and the field lines as a mode leaves them.
Scripts Form(const char* bob, const char* ntscRate, const char* palRate, const char* filmRate,
             const char* fields) {
    // The fields prefix goes before each of the three field lines and the bob prefix goes before
    // Kernelbob. So "#" comments them out and "" leaves them in effect.
    const std::string f = fields;
    const std::string sep = f + "SeparateFields()", sel = f + "SelectEvery(4,0,3)",
                      weave = f + "Weave()";
    const std::string b =
        std::string(bob) + "Kernelbob(order=1, sharp=true, twoway=true, threshold=0)";
    // Scripts 1 and 3 are the interlaced NTSC and PAL scripts, with the plugin and bob lines;
    // script 2 is progressive NTSC; script 4 is film, with only a rate line. ntscRate feeds
    // scripts 1 and 2.
    return {
        Lines({kPlugin, b.c_str(), "LanczosResize(720,480)", "ConvertToYUY2(interlaced=true)",
               ntscRate, sep.c_str(), sel.c_str(), weave.c_str(), "AddAudio()"}),
        Lines({"LanczosResize(720,480)", "ConvertToYUY2()", ntscRate, sep.c_str(), sel.c_str(),
               weave.c_str(), "AddAudio()"}),
        Lines({kPlugin, b.c_str(), "LanczosResize(720,576)", "ConvertToYUY2(interlaced=true)",
               palRate, sep.c_str(), sel.c_str(), weave.c_str(), "AddAudio()"}),
        Lines({"LanczosResize(720,576)", "ConvertToYUY2()", filmRate, "AddAudio()"}),
    };
}

// The keep-all state: bob and field lines commented once, and AssumeFPS at the source rates 29.97,
// 25 and 25.
Scripts Defaults() {
    return Form("#", "AssumeFPS(29.97)", "AssumeFPS(25)", "AssumeFPS(25)", "#");
}

TEST(ConversionRewritesTest, ModeChangesFromTheDefaults) {
    using ui::conversion::ToDropAdd;
    using ui::conversion::ToKeepAll;
    using ui::conversion::ToRateFunction;
    // Each step pairs a label, a rewrite applied in place, and the full set of four scripts
    // expected afterwards.
    struct Step {
        const char* what;
        std::function<void(Scripts&)> rewrite;
        Scripts expected;
    };
    // Each step starts from the scripts the step before left.
    const Step steps[] = {
        {"drop/add with ChangeFPS", [](Scripts& s) { ToDropAdd(s, false); },
         Form("", "ChangeFPS(59.94)", "ChangeFPS(50)", "ChangeFPS(25)", "")},
        {"ConvertFPS chosen", [](Scripts& s) { ToRateFunction(s, true, true); },
         Form("", "ConvertFPS(59.94)", "ConvertFPS(50)", "ConvertFPS(25)", "")},
        {"ChangeFPS chosen again", [](Scripts& s) { ToRateFunction(s, true, false); },
         Form("", "ChangeFPS(59.94)", "ChangeFPS(50)", "ChangeFPS(25)", "")},
        {"keep-all", [](Scripts& s) { ToKeepAll(s, false); }, Defaults()},
        {"drop/add with ConvertFPS", [](Scripts& s) { ToDropAdd(s, true); },
         Form("", "ConvertFPS(59.94)", "ConvertFPS(50)", "ConvertFPS(25)", "")},
        {"keep-all from ConvertFPS", [](Scripts& s) { ToKeepAll(s, true); }, Defaults()},
        // Keep-all over keep-all comments the field lines out a second time.
        {"keep-all twice", [](Scripts& s) { ToKeepAll(s, false); },
         Form("##", "AssumeFPS(29.97)", "AssumeFPS(25)", "AssumeFPS(25)", "##")},
        {"drop/add takes one back", [](Scripts& s) { ToDropAdd(s, false); },
         Form("#", "ChangeFPS(59.94)", "ChangeFPS(50)", "ChangeFPS(25)", "#")},
    };
    // The same set is carried through every step, so each expectation depends on the order of all
    // earlier steps.
    Scripts scripts = Defaults();
    for (const Step& step : steps) {
        step.rewrite(scripts);
        // Compared one script at a time, so a failure names both the step and the 1-based script
        // number.
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            EXPECT_EQ(scripts[i], step.expected[i]) << step.what << ", script " << i + 1;
        }
    }
}

TEST(ConversionRewritesTest, UsersTextSurvivesButForTheReplacedWords) {
    struct Case {
        const char* before;
        bool dropAdd;
        const char* after;
    };
    const Case cases[] = {
        // Case matters: the plugin's file name and a lower-case call are left alone.
        {"LoadPlugin(\"kerneldeint.dll\")\r\nkernelbob()\r\n#weave()", true,
         "LoadPlugin(\"kerneldeint.dll\")\r\nkernelbob()\r\n#weave()"},
        // The words match inside longer names.
        {"#SeparateRows()\r\n#SelectEvery(2,0)\r\nBlur(1.0)", true,
         "SeparateRows()\r\nSelectEvery(2,0)\r\nBlur(1.0)"},
        {"Weave()\r\nDoubleWeave()", false, "#Weave()\r\nDouble#Weave()"},
        // A rate outside the two standards is not doubled.
        {"AssumeFPS(24)\r\nSeparateFields()", true, "ChangeFPS(24)\r\nSeparateFields()"},
    };
    for (const Case& c : cases) {
        // Only the first script holds text; the other three are empty, and the rewrites must leave
        // them empty.
        Scripts scripts{c.before, "", "", ""};
        // The second argument is false in both branches, so the rate lines are rewritten with
        // ChangeFPS.
        c.dropAdd ? ui::conversion::ToDropAdd(scripts, false)
                  : ui::conversion::ToKeepAll(scripts, false);
        EXPECT_EQ(scripts[0], c.after) << c.before;
    }
}

}  // namespace
}  // namespace velundra::testing

#include "ui/dialogs/conversion/conversion_rewrites.h"

#include "ui/dialogs/avisynth/script_templates.h"

namespace velundra::ui::conversion {
namespace {

// The calls that keep-all mode comments out; the words match inside longer names
// ("SeparateFields").
constexpr std::string_view kFieldWords[] = {"Separate", "SelectEvery", "Weave", "Kernelbob"};

std::string_view RateFunction(bool convertFps) {
    return convertFps ? "ConvertFPS" : "ChangeFPS";
}

// The doubled rate feeds SeparateFields ... Weave, which gives half of it back; a script
// without them (the film script) must keep its own rate.
bool SeparatesFields(const std::string& script) {
    return script.find("SeparateFields") != std::string::npos;
}

}  // namespace

void ReplaceAVS(Scripts& scripts, std::string_view newText, std::string_view oldText) {
    for (std::string& script : scripts) {
        script = avisynth::ReplaceEvery(std::move(script), oldText, newText);
    }
}

void ToDropAdd(Scripts& scripts, bool convertFps) {
    const std::string function(RateFunction(convertFps));
    ReplaceAVS(scripts, function, "AssumeFPS");
    for (std::string& script : scripts) {
        if (SeparatesFields(script)) {
            script = avisynth::ReplaceEvery(std::move(script), function + "(29.97)",
                                            function + "(59.94)");
            script =
                avisynth::ReplaceEvery(std::move(script), function + "(25)", function + "(50)");
        }
    }
    for (std::string_view word : kFieldWords) {
        ReplaceAVS(scripts, word, "#" + std::string(word));
    }
}

void ToKeepAll(Scripts& scripts, bool convertFps) {
    ReplaceAVS(scripts, "AssumeFPS", RateFunction(convertFps));
    for (std::string_view word : kFieldWords) {
        ReplaceAVS(scripts, "#" + std::string(word), word);
    }
    ReplaceAVS(scripts, "AssumeFPS(29.97)", "AssumeFPS(59.94)");
    ReplaceAVS(scripts, "AssumeFPS(25)", "AssumeFPS(50)");
}

void ToRateFunction(Scripts& scripts, bool dropAdd, bool convertFps) {
    const std::string_view replaced = dropAdd ? RateFunction(!convertFps) : "AssumeFPS";
    ReplaceAVS(scripts, RateFunction(convertFps), replaced);
}

}  // namespace velundra::ui::conversion

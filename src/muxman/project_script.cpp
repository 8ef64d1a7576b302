/*
 * Writes the project parts that no disc structure shapes. GenerateSettings opens the settings
 * section, adds the destination folder for a whole-disc project and calls GeneratePalette;
 * GenerateFP opens the navigation section and writes the first-play chain, leaving the section
 * open for the navigation blocks. PaletteName maps a chain's palette number onto the names
 * GeneratePalette writes, so both number the palettes from 1 in list order.
 */
#include "muxman/project_script.h"

#include <array>
#include <string>

#include "core/settings.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "muxman/muxman_common.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "scenarist/palette_section.h"

namespace velundra::muxman {
namespace {

// The sixteen colours of DefaultPalette, written as "Color 0" to "Color 15" in this order.
constexpr std::array<std::string_view, 16> kDefaultColours = {
    "0, 0, 255",   "255, 0, 0",   "0, 0, 0",       "255, 255, 255", "0, 255, 0", "255, 0, 255",
    "255, 255, 0", "0, 125, 125", "125, 125, 125", "225, 225, 225", "125, 0, 0", "0, 125, 0",
    "0, 0, 125",   "222, 0, 255", "222, 125, 0",   "125, 0, 125",
};

void ColourLine(ScriptFile& script, std::int64_t number, std::string_view rgb) {
    script.Key(2, "Color " + std::to_string(number), rgb);
}

}  // namespace

std::string PaletteName(std::int32_t paletteNumber) {
    // Example: with 3 palettes, 3 gives "Palette3" while 0 or 4 gives "DefaultPalette".
    if (paletteNumber < 1 || paletteNumber > PaletteList().Count()) {
        return "DefaultPalette";
    }
    return "Palette" + std::to_string(paletteNumber);
}

void GeneratePalette(ScriptFile& script) {
    TraceScope scope(Proc{kModule, "GeneratePalette"});
    std::int64_t p = 0;
    // p counts from 1, matching PaletteName; each palette's colours are numbered from 0 and
    // converted from Y, Cr, Cb by PaletteRgb.
    for (PALETTE_NUMBER_Properties& palette : PaletteList()) {
        ++p;
        script.Line(1, "Item=Palette");
        script.Open(1);
        script.Key(2, "Name", "Palette" + std::to_string(p));
        std::int64_t c = 0;
        for (const Palette_Properties& colour : palette.Palette()) {
            const Rgb rgb = PaletteRgb(colour.Y, colour.Cr, colour.Cb);
            ColourLine(script, c++,
                       std::to_string(rgb.red) + ", " + std::to_string(rgb.green) + ", " +
                           std::to_string(rgb.blue));
        }
        script.Close(1);
    }
    // DefaultPalette is always written after the disc's palettes, so every name PaletteName
    // returns exists in the project.
    script.Line(1, "Item=Palette");
    script.Open(1);
    script.Line(2, "Name=DefaultPalette");
    for (std::size_t c = 0; c < kDefaultColours.size(); ++c) {
        ColourLine(script, static_cast<std::int64_t>(c), kDefaultColours[c]);
    }
    script.Close(1);
}

void GenerateSettings(ScriptFile& script) {
    TraceScope scope(Proc{kModule, "GenerateSettings"});
    script.Line(0, "Section=Settings");
    script.Open(0);
    // Only the whole-disc project names a destination folder in its settings.
    if (Options().SingleMXP == 1) {
        script.Key(1, "Destination Folder",
                   platform::ToolPath(workdir::AuthoredVideoTs(DiscVTS().Item(1).Root, 1)));
    }
    GeneratePalette(script);
    script.Close(0);
}

void GenerateFP(ScriptFile& script) {
    TraceScope scope(Proc{kModule, "GenerateFP"});
    script.Lines({
        {0, "Section=Navigation"},
        {0, "{"},
        {1, "Item=First PGC"},
        {1, "{"},
        {2, "Name=FP"},
        {2, "Menu ID=No Menu"},
        {2, "UOP=00000000"},
        {2, "PG Playback Mode=Sequential Playback"},
        {2, "Repeat Times=0"},
        {2, "PGC Still Time=0"},
    });
    // Without a palette of the disc's the chain names the one palette every project holds.
    script.Key(2, "Palette", PaletteName(1));
    // The first-play chain's command lists and program list are all written empty.
    for (const char* item :
         {"Item=Pre Commands", "Item=Post Commands", "Item=Cell Commands", "Item=Program List"}) {
        script.Line(2, item);
        script.Open(2);
        script.Close(2);
    }
    script.Close(1);
}

}  // namespace velundra::muxman

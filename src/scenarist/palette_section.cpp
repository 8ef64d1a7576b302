#include "scenarist/palette_section.h"

#include <cmath>

#include "core/log_writers.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

// The palette the scenes name when a menu keeps no palette of its own.
constexpr Rgb kDefaultPalette[16] = {
    {0, 0, 255},   {255, 0, 0},   {0, 0, 0},       {255, 255, 255}, {0, 255, 0}, {255, 0, 255},
    {255, 255, 0}, {0, 125, 125}, {125, 125, 125}, {225, 225, 225}, {125, 0, 0}, {0, 125, 0},
    {0, 0, 125},   {222, 0, 255}, {222, 125, 0},   {125, 0, 125},
};

void ColourEntry(ScriptFile& script, std::int64_t number, const Rgb& colour) {
    script.Key(2, "Color " + std::to_string(number), "RGB");
    script.Open(2);
    script.Key(3, "Red", colour.red);
    script.Key(3, "Green", colour.green);
    script.Key(3, "Blue", colour.blue);
    script.Close(2);
}

std::int16_t Component(double value) {
    double rounded = std::nearbyint(value);  // halves to even
    return CheckMaxMin(rounded);
}

}  // namespace

std::int16_t CheckMaxMin(double& value) {
    return OnErrorEnd(Proc{"Scenarist_Build", "CheckMaxMin"}, [&]() -> std::int16_t {
        if (value < 0) {
            return 0;
        }
        if (value > 255) {
            return 255;
        }
        return static_cast<std::int16_t>(std::floor(value));
    });
}

// ITU-R BT.601 with its coefficients rounded to three decimals; each sum in double precision
// and in this order, so the colours match those the program has always written.
Rgb PaletteRgb(std::int16_t y, std::int16_t cr, std::int16_t cb) {
    const double r = (cr - 128) * 1.596 + (y - 16) * 1.164;
    const double g = (y - 16) * 1.164 - (cr - 128) * 0.813 - (cb - 128) * 0.391;
    const double b = (cb - 128) * 2.018 + (y - 16) * 1.164;
    return {Component(r), Component(g), Component(b)};
}

void GeneratePalette(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GeneratePalette"}, [&] {
        WLOG("Generating Palette");
        script.Lines({
            {0, "Object=List"},
            {0, "{"},
            {1, "Item=Color Palette"},
            {1, "{"},
            {2, "Name=DefaultPalette"},
        });
        for (std::int64_t k = 0; k < 16; ++k) {
            ColourEntry(script, k, kDefaultPalette[k]);
        }
        script.Close(1);
        // Every batch's script holds all palettes of the disc: scenes name them by position.
        std::int64_t p = 0;
        for (PALETTE_NUMBER_Properties& palette : PaletteList()) {
            ++p;
            script.Node(1, "Item", "Color Palette");
            script.Key(2, "Name", "Palette_" + std::to_string(p));
            std::int64_t c = 0;
            for (const Palette_Properties& colour : palette.Palette()) {
                ColourEntry(script, c++, PaletteRgb(colour.Y, colour.Cr, colour.Cb));
            }
            script.Close(1);
        }
        script.Close(0);
    });
}

}  // namespace velundra

/*
 * Writes the script's default-settings object: data editor defaults for resolution, drop type and
 * stills, the sub-picture conversion rule, colours and contrasts, and subtitle text, followed by
 * track editor defaults of three button colour sets and three empty language settings. Nested
 * nodes open either with literal "{" lines or with Node, and close with literal "}" lines or with
 * Close at the same depth, so each helper must be called at the depth of the node it sits in. The
 * target standard picks NTSC or PAL values, and the still aspect comes from the current title
 * set's first video attributes.
 */
#include "core/job_state.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/conversion_rule.h"
#include "scenarist/script_run_values.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

// Fields run in the order their keys are written, so {"5", "6", "7", "8"} gives E2 5, E1 6, P 7
// and Bg 8.
struct FourColours {
    const char* e2;
    const char* e1;
    const char* p;
    const char* bg;
};

// One value per pixel type, under a node of the given type ("Color" or "Contrast").
void PixelTypeBlock(ScriptFile& script, std::int16_t depth, std::string_view key,
                    std::string_view type, const FourColours& colours) {
    // Keys go one level below the node, and Close at the node's own depth ends it.
    script.Node(depth, key, type);
    script.Key(depth + 1, "Color 1(E2)", colours.e2);
    script.Key(depth + 1, "Color 2(E1)", colours.e1);
    script.Key(depth + 1, "Color 3(P)", colours.p);
    script.Key(depth + 1, "Color 4(Bg)", colours.bg);
    script.Close(depth);
}

void ColourBlock(ScriptFile& script, std::int16_t depth, std::string_view key,
                 const FourColours& colours) {
    PixelTypeBlock(script, depth, key, "Color", colours);
}

// Opaque pattern and emphasis on a transparent background.
void ContrastBlock(ScriptFile& script, std::int16_t depth, std::string_view key) {
    PixelTypeBlock(script, depth, key, "Contrast", {"100 %", "100 %", "100 %", "0 %"});
}

// Which bitmap colour stands for which pixel type when the data editor converts a picture:
// blue the background, white the pattern, red emphasis 1, black emphasis 2.
constexpr ConversionEntry kConversionRule[] = {
    {"Color 4(Bg)=Conversion", "Red=0", "Green=0", "Blue=255"},
    {"Color 3(P)=Conversion", "Red=255", "Green=255", "Blue=255"},
    {"Color 2(E1)=Conversion", "Red=255", "Green=0", "Blue=0"},
    {"Color 1(E2)=Conversion", "Red=0", "Green=0", "Blue=0"},
};

// The node sits at depth 2, inside the track editor node; the loop below writes the same colours
// and contrasts for each of the three sets.
void ButtonColourSet(ScriptFile& script, std::string_view key) {
    script.Node(2, key, "Button Color");
    ColourBlock(script, 3, "Selection Color", {"5", "6", "7", "8"});
    ContrastBlock(script, 3, "Selection Contrast");
    ColourBlock(script, 3, "Action Color", {"13", "14", "15", "16"});
    ContrastBlock(script, 3, "Action Contrast");
    script.Close(2);
}

void LanguageSettings(ScriptFile& script, std::string_view key) {
    script.Node(2, key, "Track Editor Langues Settings");
    script.EmptyList(3, "Audio Streams");
    script.EmptyList(3, "Sub-picture Streams");
    script.Close(2);
}

// The still aspect of the title set the job worked on last.
std::string StillAspect(const Video_Properties& video) {
    // Any other ratio gives an empty Still Aspect Ratio; with pan-scan display set, "16 : 9"
    // becomes "16 : 9 (Pan-scan)".
    if (video.Aspect_Ratio == "4 : 3" || video.Aspect_Ratio == "16 : 9") {
        return video.Display_Pan_Scan ? video.Aspect_Ratio + " (Pan-scan)" : video.Aspect_Ratio;
    }
    return {};
}

}  // namespace

void GenerateObjectDefault(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateObjectDefault"}, [&] {
        const std::string aspect =
            StillAspect(DiscVTS().Item(CurrentTitleSetIndex).Video().Item(1));
        // Any standard other than "NTSC" is written as PAL with non-drop frames.
        const bool ntsc = TargetStandard == "NTSC";
        script.Lines({
            {0, "Object=Default Setting"},
            {0, "{"},
            {1, "Default Setting of Data Editor=Default Setting of Data Editor"},
            {1, "{"},
            {2, ntsc ? "Resolution=NTSC" : "Resolution=PAL"},
            {2, ntsc ? "Drop Type=Drop frame" : "Drop Type=Non Drop"},
            {2, "Default Still=Still Settings"},
            {2, "{"},
            {3, "Still Bit rate=8000000"},
            {3, "Still Encode Type=MPEG 2"},
            {3, ntsc ? "Still Size=720 X 480" : "Still Size=720 X 576"},
        });
        // Written between the literal line blocks so that it lands inside the still settings node
        // opened above.
        script.Key(3, "Still Aspect Ratio", aspect);
        script.Lines({
            {2, "}"},
            {2, "Default Subpicture=Sub-picture Settings"},
            {2, "{"},
            {3, "Default Subpicture Conversion Rule=Conversion Rule"},
            {3, "{"},
        });
        // The entries go one level inside the conversion rule opened by the literal "{" at depth
        // 3, which Close(3) then ends.
        ConversionEntries(script, 4, kConversionRule);
        script.Close(3);
        ColourBlock(script, 3, "Default Subpicture Color", {"1", "2", "3", "4"});
        ContrastBlock(script, 3, "Default Subpicture Contrast");
        script.Lines({
            {2, "}"},
            {2, "Default Subtitle Text=Default Subtitle Text"},
            {2, "{"},
            {3, "Name=Times New Roman (Western)"},
            {3, "Bold=Yes"},
            {3, "Italic=No"},
            {3, "Underline=No"},
            {3, "Font Size=24"},
            {3, "Alignment=Center"},
            {3, "Anchor=Bottom"},
            {3, "Image Type=Full Screen"},
        });
        ColourBlock(script, 3, "Default Text Color", {"1", "2", "3", "4"});
        ContrastBlock(script, 3, "Default Text Contrast");
        // Ends the subtitle text and data editor nodes before the track editor node opens.
        script.Lines({
            {2, "}"},
            {1, "}"},
            {1, "Default Setting of Track Editor=Default Setting of Track Editor"},
            {1, "{"},
        });
        for (const char* key : {"Button Color 1", "Button Color 2", "Button Color 3"}) {
            ButtonColourSet(script, key);
        }
        for (const char* key : {"4 By 3 Language Settings", "16 By 9 Language Settings",
                                "4 By 3 Panscan Language Settings"}) {
            LanguageSettings(script, key);
        }
        // Closes the track editor node, then the object node opened by the first literal lines.
        script.Close(1);
        script.Close(0);
    });
}

}  // namespace velundra

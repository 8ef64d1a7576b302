/*
 * Writes the dummy still tracks: one per program of every authored title chain, then one dummy
 * menu track per DiscVTS item. GenerateDummyTrack calls GetTitleArray before WriteTitleTracks
 * reads AuthoredTitles, so the title rows exist when the programs are counted. Every track goes
 * through WriteDummy, which emits a one-scene Still Menu Track at fixed depths 4 to 7; only the
 * four DummyTrack values differ between tracks.
 */
#include "core/log_writers.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"
#include "scenarist/title_array.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

// name is the track's, sceneName its single scene's, displayModeLine a complete "Display Mode=..."
// line, and data the Still Menu Play's Data value.
struct DummyTrack {
    std::string name;
    std::string sceneName;
    std::string displayModeLine;
    std::string data;
};

// One still track of one frame with one scene, on the default palette.
void WriteDummy(ScriptFile& script, const DummyTrack& track) {
    script.Lines({{4, "Item=Still Menu Track"}, {4, "{"}});
    script.Key(5, "Name", track.name);
    script.Line(5, track.displayModeLine);
    script.EmptyList(5, "Audio Streams");
    script.EmptyList(5, "Sub-Picture Streams");
    script.Lines({{5, "Scenes=List"}, {5, "{"}, {6, "Item=Scene"}, {6, "{"}});
    script.Key(7, "Name", track.sceneName);
    script.Lines({{7, "Color Palette=DefaultPalette"}, {7, "Angle Type=Seamless"}});
    script.Key(7, "Scene Time", FixedTime("00"));
    script.Lines({{6, "}"},
                  {5, "}"},
                  {5, "Still Stream=Slide Menu Stream"},
                  {5, "{"},
                  {6, "Item=Still Menu Play"},
                  {6, "{"}});
    script.Key(7, "Data", track.data);
    script.Key(7, "Start Time To Video", FixedTime("00"));
    // Any TargetStandard other than "NTSC" is written as PAL.
    script.Line(7, TargetStandard == "NTSC" ? "Resolution=NTSC" : "Resolution=PAL");
    script.Line(7, "Drop Type=Non-drop frame");
    script.Key(7, "Start Time", FixedTime("00"));
    script.Key(7, "Duration", FixedTime("01"));
    script.Lines({{6, "}"}, {6, "Stream Number=0"}, {5, "}"}, {4, "}"}});
}

// The programs of every title of the disc, as far as the title's row of TitleArray reaches.
void WriteTitleTracks(ScriptFile& script) {
    // DiscVTS item 1 is the video manager, so this counts the title sets; with only that item the
    // loop writes nothing.
    const std::int16_t titleSets = Count16(DiscVTS().Count() - 1);
    for (std::int16_t v = 1; v <= titleSets; ++v) {
        for (const AuthoredTitle& title : AuthoredTitles(v)) {
            for (const AuthoredChain& chain : title.chains) {
                // One track per program number 1 to chain.programs; a chain with 0 programs writes
                // none.
                for (std::int16_t g = 1; g <= chain.programs; ++g) {
                    const std::int16_t t = title.title;
                    const std::int16_t p = chain.pgc;
                    WLOG("Writing DummyTrack for VTS# " + std::to_string(v) + " ; Title# " +
                         std::to_string(t) + " ; PGC# " + std::to_string(p) + " ; PG# " +
                         std::to_string(g));
                    // Title dummies always use Only Panscan and the shared kTitleDummyName data.
                    WriteDummy(script,
                               {DummyTitleTrackName(v, t, p, g), DummyTitleSceneName(v, t, p, g),
                                "Display Mode=Only Panscan", std::string(kTitleDummyName)});
                }
            }
        }
    }
}

}  // namespace

void GenerateDummyTrack(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateDummyTrack"}, [&] {
        GetTitleArray();
        WriteTitleTracks(script);
        // Every DiscVTS item, the video manager included, gets a dummy menu track.
        const std::int16_t domains = Count16(DiscVTS().Count());
        for (std::int16_t v = 1; v <= domains; ++v) {
            Video& video = DiscVTS().Item(v).Video();
            // The display mode follows the item's first video entry, falling back to Only Panscan
            // when the item has no video; the data is the item's own TitleSetDummyName.
            WriteDummy(script, {DummyMenuTrackName(v), DummyMenuSceneName(v),
                                video.Count() == 0 ? "Display Mode=Only Panscan"
                                                   : DisplayModeLine(video.Item(1)),
                                TitleSetDummyName(v)});
        }
    });
}

}  // namespace velundra

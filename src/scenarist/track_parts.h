#pragma once

#include <cstdint>
#include <string>

#include "scenarist/script_file.h"

namespace velundra {

struct VTS_Properties;
struct VOB_ID_Properties;
struct Video_Properties;
struct BMP_Properties;

// The pieces of the track-folder section ("Object=Track Folder"). GenerateTrackData
// (track_data.cpp) walks the batch's title sets and their VOB IDs, prepares each title set's
// palettes, writes the folder heads, each track's head, name and display mode and its
// closing brace, and calls for what stands between, in this order per track:
//   WriteAudioStreams, WriteSubPictureStreams, WriteHighlightStream, WriteScenes,
//   WriteMainStream
// then, after the last title set, GenerateDummyTrack into the "Dummy Tracks" folder.
// Depths inside a track: the item and its braces 4; name, display mode and every list or
// stream head 5; list items 6; their fields 7.

// What a track is in the authoring application; its main stream is of the same kind.
enum class TrackKind { Video, StillMenu, SlideShow };

// The track being written. The frame sets it; the blocks only read it.
struct TrackContext {
    std::int16_t VtsIndex{0};    // DiscVTS position: 1 the video manager, v title set v - 1
    std::int16_t VobIndex{0};    // the VOB ID
    std::int16_t TrackIndex{1};  // the cell of a track that is not "Video"; 1 for "Video"
    std::int16_t TrackCount{1};  // cells of the VOB ID when not "Video", else 1
    std::int16_t SceneCount{1};  // cells of the VOB ID when "Video", else 1
    std::string VobKind;         // Vob_Type of the VOB ID
    std::string CellKind;        // VobType of the VOB ID's cell TrackIndex
    std::string CellSuffix;      // "" for a "Video" VOB ID, else "_" + the cell in 3 digits
    std::string DropTypeLine;    // the whole "Drop Type=..." line of the track's streams
    std::string OutputDir;       // the title set's working folder

    // The VOB ID is one track, its cells its scenes.
    bool WholeVob() const { return VobKind == "Video"; }
    // The track shows one still: a still menu, or a still-menu cell of a combo VOB ID.
    bool ShowsStill() const {
        return VobKind == "StillMenu" || (VobKind == "Combo" && CellKind == "StillMenu");
    }
    // By the kinds of the VOB ID and the cell; a kind outside the known ones makes a still
    // menu track (a "Combo"-like VOB ID's motion cell a video track).
    TrackKind Kind() const;
    // A kind outside "Video", "StillMenu", "SlideShow" and "Combo" (for a combo VOB ID, a
    // cell kind outside the first three).
    bool UnknownKind() const;
    // The name of the track and the base of its scenes' names.
    std::string TrackName() const;
    VTS_Properties& TitleSet() const;
    VOB_ID_Properties& Vob() const;
};

// "Display Mode=..." of a title set's tracks, from its menu video attributes.
std::string DisplayModeLine(const Video_Properties& video);

// Palettes of the title set's menus before its tracks are written: program chains without
// sub-pictures that share a cell take the palette of the first program chain that plays
// it; a cell still played with two palettes, or a title set whose menus were stripped of
// their sub-pictures (ForcedStrip), puts every program chain on the default palette and
// marks the title set's VTS_Type "Default" for the IFO correction.
void PreparePalettes(VTS_Properties& titleSet);

// The blocks of one track, each from its list or stream head at depth 5 to its closing
// brace.
void WriteAudioStreams(ScriptFile& script, const TrackContext& track);
void WriteSubPictureStreams(ScriptFile& script, const TrackContext& track);
// Only for a VOB ID with a sub-picture stream that carries its highlights (SubStreamUsed).
void WriteHighlightStream(ScriptFile& script, const TrackContext& track);
void WriteScenes(ScriptFile& script, const TrackContext& track);
void WriteMainStream(ScriptFile& script, const TrackContext& track);

// A bitmap's start and duration on its track's time line in the target standard, as its
// sub-picture play and its highlights (the dummy's too) write them: the two must stay
// together under a standard conversion. Still tracks write fixed times instead.
std::string BitmapStartTime(const BMP_Properties& bitmap);
std::string BitmapDuration(const BMP_Properties& bitmap);

// The closing brace of a scene.
void GenerateSceneExtra(ScriptFile& script);

// The still tracks that stand in for the titles' programs, as far as TitleArray reaches,
// and each domain's dummy menu track; rebuilds TitleArray first. Every script gets the
// whole disc's.
void GenerateDummyTrack(ScriptFile& script);

}  // namespace velundra

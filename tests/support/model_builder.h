#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/model.h"
#include "oracle/key_values.h"
#include "support/disc_highlights.h"

// Test models of a whole job: a test disc read by the IFO reader, then the fields that the
// later stages of a job would set (VOB analysis, scene times, audio, sub-pictures) set by
// hand, each with the real files behind it that those stages would leave in the working
// folders. The files come from the media the build makes once (tests/fixtures/
// make_media.sh, folder VELUNDRA_MEDIA) and are copied into the test's working folder.
//
// One method per stage field group, each returning the builder so that calls chain; a test
// sets what the code under test reads and nothing else. New stages add methods here the same
// way (a field group and, where a stage leaves files, the files).
namespace velundra::testing {

// The folder of the media the build makes, from VELUNDRA_MEDIA.
std::filesystem::path MediaFolder();

// The AC3 streams of the media folder.
enum class Ac3 {
    Surround448,    // 3 : 2 with LFE, 448 kbit/s, 938 frames
    Stereo192,      // 2 : 0, 192 kbit/s, 94 frames
    ReservedRate,   // Stereo192 with the reserved sample-rate code in its first frame
    ZeroFrameSize,  // Surround448 with a frame-size code that gives no bit rate
};
std::filesystem::path Ac3File(Ac3 kind);
// What ffprobe read of the media's AC3 files at build time: NAME.bit_rate, .channels,
// .channel_layout, .sample_rate, .frames, .size, NAME being the file's name without ".ac3".
KeyValues Ac3Probe();
std::string Ac3ProbeName(Ac3 kind);

// Width and height from a BMP file's header (height positive for either row order);
// nullopt when the file is not a readable BMP.
struct PictureSize {
    std::int32_t width{0};
    std::int32_t height{0};
    bool operator==(const PictureSize&) const = default;
};
std::optional<PictureSize> BitmapFileSize(const std::filesystem::path& file);

// A script path as the Windows tools see it (Z:\a\b) back to ours (/a/b).
std::filesystem::path NativePath(const std::string& toolPath);
// The file a script path names exists, found as Windows finds it: whatever the case.
bool ToolFileExists(const std::string& toolPath);

// A new, empty bitmap record at the end of cell c's list in stream s (both from 1) of the
// VOB ID; the streams and cell details up to those positions are made as needed.
BMP_Properties& AddBitmapRecord(VOB_ID_Properties& vob, std::int16_t s, std::int16_t c);

// One sub-picture bitmap record, as the sub-picture stage fills it.
struct BitmapSpec {
    // A button picture of the disc ("vmgm_menu.s0": tests/discs/media/DISC/*.highlight.png);
    // empty: the title set's first, or the dummy picture when the disc has none for it.
    std::string picture;
    // The empty dummy sub-picture (SUBTITLES/Dummy.bmp) instead of a button picture.
    bool dummy{false};
    // Cell_FileName; empty: the sub-picture stage's own kind of name, unique in the title set.
    std::string name;
    // Data_Duration and Stop_Time_To_Video; empty: the cell's Data_End_Time, or one second.
    std::string duration;
    bool enableStop{false};
    std::int16_t colourE2{3}, colourE1{2}, colourP{1}, colourBg{0};
    std::int16_t contrastE2{15}, contrastE1{15}, contrastP{15}, contrastBg{0};
    // The display area's top left corner in the source frame; the area is the bitmap's size.
    std::int16_t x{0}, y{2};
};

class ModelBuilder {
public:
    // Reads the test disc (VELUNDRA_DISCS/disc) into DiscVTS, every IFO with its menus in all
    // languages, as the run driver does before the title-set stages. Every title set is
    // authored; the job's working directory (WorkingDirectory, Root of DiscVTS item 1) is
    // `work`; title set v gets its folder `work`/D_<IFO name without extension> in OutputDir,
    // with the subfolders DEMUXED, DEMUXED_CELLID, NEW_M2V, FRAMESERVING and SUBTITLES.
    // CurrentTitleSetIndex is left at the last title set, as after the driver's walk. The
    // test has the options and run state records in place (AppSettings, RunState).
    ModelBuilder(std::string disc, std::filesystem::path work);

    const std::string& Disc() const { return disc_; }
    // "NTSC" or "PAL": the disc's standard (its manifest's).
    const std::string& Standard() const { return standard_; }
    std::int16_t TitleSetCount() const;
    std::filesystem::path Folder(std::int16_t v) const;

    VTS_Properties& TitleSet(std::int16_t v) const;
    VOB_ID_Properties& Vob(std::int16_t v, std::int16_t o) const;
    CELL_ID_Properties& Cell(std::int16_t v, std::int16_t o, std::int16_t c) const;
    // The IFO side of the cell (DummyCell, CellPause, Frames).
    CellID_Properties& IfoCell(std::int16_t v, std::int16_t o, std::int16_t c) const;

    // VOB analysis: Vob_Type of the VOB ID and VobType of its cells (the given ones in cell
    // order, the VOB ID's type for the cells beyond them).
    ModelBuilder& VobType(std::int16_t v, std::int16_t o, const std::string& type,
                          const std::vector<std::string>& cellTypes = {});
    ModelBuilder& DummyVob(std::int16_t v, std::int16_t o);
    ModelBuilder& DummyCell(std::int16_t v, std::int16_t o, std::int16_t c);

    // Scene times: the scene stage (EnableScenes) run over every title set, which gives each
    // cell its frame positions, Data_End_Time, Track_Duration and scene start times from
    // the IFO's playback times. Set the VOB types first: they decide how cells count.
    ModelBuilder& SceneTimes();

    // Encoded video: the stream behind every video asset of the data folder for the types
    // set so far (NEW_M2V/O.m2v for a "Video" VOB ID, NEW_M2V/O_C.m2v for each cell of any
    // other; none for a dummy VOB ID), NEW_M2V/Dummy.M2V of every title set and the working
    // directory's Title_Dummy.M2V, named as the stage that makes the dummies names them.
    // The streams are the title set's menu video cut from the disc.
    ModelBuilder& VideoStreams();

    // Demuxed audio of a VOB ID: Audio_Present, Audio_Stream_Quantity (the list's length)
    // and, for stream a (from 1) at index a - 1, a copy of that AC3 file (nullopt: the stream
    // was not demuxed). A "Video" VOB ID gets DEMUXED/a-O.ac3, any other one
    // DEMUXED_CELLID/a-O_C.ac3 for each of its cells. Set the VOB type first.
    ModelBuilder& Audio(std::int16_t v, std::int16_t o,
                        const std::vector<std::optional<Ac3>>& streams);

    // A sub-picture bitmap of stream s (from 1) in cell c of the VOB ID, appended to that
    // cell's bitmap list (the streams and cell details up to those positions are made), with
    // its file in SUBTITLES: the picture's .bmp, or with the option Conversion set its
    // resized .New.bmp as FilePath (both files are copied). The record's fields follow the
    // sub-picture stage: Width 720, Height 478 (NTSC) or 574 (PAL), or the other standard's
    // under conversion with the converted sizes, display area and pixel lines the stage
    // gives, the converted ones scaled by 1.2. The cell is marked as carrying sub-pictures
    // (Cell_Sub_Present, Bmps).
    BMP_Properties& Bitmap(std::int16_t v, std::int16_t o, std::int16_t s, std::int16_t c,
                           const BitmapSpec& spec = {});

    // Highlights: the new highlight information of the disc's menu navigation packs, read by
    // libdvdread (support/disc_highlights.h), recorded as the highlight stage records it: each
    // highlight of a cell goes, in file order, to the cell's next bitmap without one in
    // sub-picture stream `stream` of its VOB ID (the last stream where the VOB ID has fewer),
    // a bitmap being added (Bitmap) where the cell has none left. The VOB ID then uses that
    // stream (SubStreamUsed; a stream after the first sets the run's StreamReduction), holds
    // highlights (HighLight_Present) and is a menu (IsMenu). Dummy VOB IDs and VOB IDs without
    // sub-picture streams are passed over, as the stage passes them over.
    ModelBuilder& Highlights(std::int16_t stream = 1);
    // The same for one VOB ID only.
    ModelBuilder& Highlights(std::int16_t v, std::int16_t o, std::int16_t stream);

    // Every field group above over the whole disc with a mix of kinds, for end-to-end runs:
    // the first VOB ID of each title set "Video", one of several cells "Combo" (first cell
    // "Video", the others "SlideShow" where the menus have audio and "StillMenu" where they
    // have none, as type detection leaves them), any other "StillMenu"; scene times; video
    // streams;
    // audio where the disc's menus have audio (5.1 and stereo streams on "Video" VOB IDs,
    // stereo elsewhere); one bitmap per cell in each sub-picture stream the reader found.
    ModelBuilder& Everything();

private:
    // The disc's menus of title set v have sound (its manifest's menu audio format).
    bool MenuAudio(std::int16_t v) const;
    std::filesystem::path BitmapSource(std::int16_t v, const BitmapSpec& spec) const;
    void RecordHighlights(std::int16_t v, std::int16_t o, std::int16_t stream,
                          const std::vector<DiscHighlight>& highlights);

    std::string disc_;
    std::filesystem::path work_;
    std::string standard_;
    KeyValues manifest_;
    std::int32_t bitmapsMade_{0};
};

}  // namespace velundra::testing

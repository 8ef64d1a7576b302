/*
 * Fills the program's global disc model for one test disc as the pipeline's stages would leave it,
 * and copies the media files those stages would have written into the working folders. The
 * constructor reads every IFO of the disc into DiscVTS and makes each title set's output folders.
 * The other methods, which return the builder so they chain, then set VOB types, scene times,
 * video and audio streams, sub-picture bitmaps and highlights on that model. Positions follow
 * DiscVTS (v 1 the video manager, v n title set n - 1), with VOB IDs, cells and streams counted
 * from 1. Media come from VELUNDRA_MEDIA, and a missing media file throws.
 */
#include "support/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core/job_state.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "job/working_folders.h"
#include "pipeline/analysis/scene_times.h"
#include "platform/file_search.h"
#include "reader/ifo_reader.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using workdir::TitleSub;

// The number is zero-padded to at least three digits: 7 gives "007", and 1234 stays "1234".
std::string Three(std::int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// The video manager's files are named VIDEO_TS, and v n gives VTS_(n-1)_0; for example, v 3 gives
// "VTS_02_0".
std::string IfoStem(std::int16_t v) {
    if (v == 1) {
        return "VIDEO_TS";
    }
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_0", v - 1);
    return name;
}

// The key of a title set in the disc's manifest.
std::string ManifestPrefix(std::int16_t v) {
    // v 1 gives "vmg", and v 2 gives "vts[1]".
    return v == 1 ? std::string("vmg") : "vts[" + std::to_string(v - 1) + "]";
}

// The file-name start of a title set's media in make_discs.sh.
std::string PicturePrefix(std::int16_t v) {
    // v 1 gives "vmgm_", and v 3 gives "ts2_".
    return v == 1 ? std::string("vmgm_") : "ts" + std::to_string(v - 1) + "_";
}

// This throws with a pointer to the media script instead of leaving copy_file to fail. Overwriting
// lets a step run again over the same work folder.
void Copy(const fs::path& from, const fs::path& to) {
    if (!fs::is_regular_file(from)) {
        throw std::runtime_error("no media file " + from.string() +
                                 " (the build makes it: tests/fixtures/make_media.sh)");
    }
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// A time of a frame count as the stages write it: no drop-frame numbering, the source's
// separator.
std::string TimeText(std::int32_t frames, bool pal) {
    // A negative count is clamped to 0. For example, 3725 PAL frames at 25 per second give 2
    // minutes, 149 % 60 = 29 seconds and 0 frames, so "00:02:29;00"; 95 NTSC frames give
    // "00:00:03:05".
    const std::int32_t rate = pal ? 25 : 30;
    if (frames < 0) {
        frames = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", frames / (rate * 3600),
                  frames / (rate * 60) % 60, frames / rate % 60, pal ? ';' : ':', frames % rate);
    return text;
}

// The sub-picture stage's conversion of a vertical position: from a PAL source by 1.2 down,
// from an NTSC source by 1.2 up, half rounded up.
std::int16_t Scaled(std::int32_t value, bool pal) {
    // For a PAL source, 574 / 1.2 = 478.33, plus 0.5 truncates to 478. For an NTSC source, 478 *
    // 1.2 = 573.6 gives 574.
    const double scaled = pal ? value / 1.2 : value * 1.2;
    return static_cast<std::int16_t>(scaled + 0.5);
}

std::uint32_t Le32(const unsigned char* p) {
    // The four bytes are read little-endian. The top byte is widened to 32 bits before its shift
    // by 24, so the shift cannot reach an int's sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

fs::path MediaFolder() {
    // An unset variable and an empty one both throw.
    const char* folder = std::getenv("VELUNDRA_MEDIA");
    if (folder == nullptr || *folder == '\0') {
        throw std::runtime_error("VELUNDRA_MEDIA is not set");
    }
    return folder;
}

// A value outside the four cases gives an empty name.
std::string Ac3ProbeName(Ac3 kind) {
    switch (kind) {
        case Ac3::Surround448:
            return "surround_448";
        case Ac3::Stereo192:
            return "stereo_192";
        case Ac3::ReservedRate:
            return "reserved_rate";
        case Ac3::ZeroFrameSize:
            return "zero_frame_size";
    }
    return {};
}

fs::path Ac3File(Ac3 kind) {
    return MediaFolder() / "ac3" / (Ac3ProbeName(kind) + ".ac3");
}

KeyValues Ac3Probe() {
    return KeyValues::Load(MediaFolder() / "ac3" / "manifest.txt");
}

// Files shorter than 26 bytes, or ones not starting with "BM", give nullopt. The width and height
// are the 32-bit little-endian values at offsets 18 and 22, and a negative height is returned as
// its magnitude.
std::optional<PictureSize> BitmapFileSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[26] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' ||
        header[1] != 'M') {
        return std::nullopt;
    }
    const auto width = static_cast<std::int32_t>(Le32(header + 18));
    const auto height = static_cast<std::int32_t>(Le32(header + 22));
    return PictureSize{width, height < 0 ? -height : height};
}

// A leading Z: or z: drive is dropped and backslashes become slashes, so "Z:\work\a.bmp" becomes
// "/work/a.bmp". Any other drive letter stays in the path.
fs::path NativePath(const std::string& toolPath) {
    std::string path = toolPath;
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        path.erase(0, 2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Only the file name is matched ignoring case, inside the parent folder as written, and only a
// regular file counts.
bool ToolFileExists(const std::string& toolPath) {
    const fs::path native = NativePath(toolPath);
    const std::optional<fs::path> found =
        platform::FindIgnoringCase(native.parent_path(), native.filename());
    return found.has_value() && fs::is_regular_file(*found);
}

// Empty entries pad the sub-stream list up to s and that stream's cell list up to c, so any s and
// c can be used in any order. A new bitmap record is then appended to cell c, leaving earlier
// records in place.
BMP_Properties& AddBitmapRecord(VOB_ID_Properties& vob, std::int16_t s, std::int16_t c) {
    while (vob.SUB_STREAM().Count() < s) {
        vob.SUB_STREAM().Add();
    }
    CELL_DETAILS& cells = vob.SUB_STREAM().Item(s).CELL_DETAILS();
    while (cells.Count() < c) {
        cells.Add();
    }
    return *cells.Item(c).bmp().Add();
}

ModelBuilder::ModelBuilder(std::string disc, fs::path work)
    : disc_(std::move(disc)), work_(std::move(work)) {
    // The manifest's title_sets plus one for the video manager gives the number of IFOs read; the
    // last argument is true only for VIDEO_TS.
    const TestDisc source(disc_);
    manifest_ = source.Manifest();
    standard_ = manifest_.Get("standard");
    const long titleSets = manifest_.Number("title_sets");
    for (std::int16_t v = 1; v <= titleSets + 1; ++v) {
        GetIFOParams((source.VideoTs() / (IfoStem(v) + ".IFO")).string(), true, "ALL", v == 1);
    }
    fs::create_directories(work_);
    // The working folder is stored in the global WorkingDirectory and as the root of DiscVTS item
    // 1.
    WorkingDirectory = work_.string();
    DiscVTS().Item(1).Root = work_.string();
    // Each title set is marked authored and given an output folder named after its VOB, with its
    // subfolders made.
    for (std::int16_t v = 1; v <= TitleSetCount(); ++v) {
        VTS_Properties& titleSet = TitleSet(v);
        titleSet.Authored = true;
        titleSet.OutputDir = workdir::TitleFolderOf(work_.string(), IfoStem(v) + ".VOB");
        workdir::CreateTitleFolders(titleSet.OutputDir);
    }
    // The current title set is left on the last one.
    CurrentTitleSetIndex = TitleSetCount();
}

std::int16_t ModelBuilder::TitleSetCount() const {
    return static_cast<std::int16_t>(DiscVTS().Count());
}

fs::path ModelBuilder::Folder(std::int16_t v) const {
    return TitleSet(v).OutputDir;
}

// These accessors return references into the global DiscVTS, so even a const builder changes the
// model through them.
VTS_Properties& ModelBuilder::TitleSet(std::int16_t v) const {
    return DiscVTS().Item(v);
}

VOB_ID_Properties& ModelBuilder::Vob(std::int16_t v, std::int16_t o) const {
    return TitleSet(v).Vob_Id().Item(o);
}

CELL_ID_Properties& ModelBuilder::Cell(std::int16_t v, std::int16_t o, std::int16_t c) const {
    return Vob(v, o).CELL_ID().Item(c);
}

// This reads the IFO side of the model (Video item 1), which is kept apart from the VOB-side cells
// that Cell returns.
CellID_Properties& ModelBuilder::IfoCell(std::int16_t v, std::int16_t o, std::int16_t c) const {
    return TitleSet(v).Video().Item(1).VobId().Item(o).CellId().Item(c);
}

// Cell c takes cellTypes[c - 1] when it exists and the VOB's own type otherwise. For example,
// "Combo" with {"Video", "StillMenu"} on three cells gives Video, StillMenu, Combo.
ModelBuilder& ModelBuilder::VobType(std::int16_t v, std::int16_t o, const std::string& type,
                                    const std::vector<std::string>& cellTypes) {
    VOB_ID_Properties& vob = Vob(v, o);
    vob.Vob_Type = type;
    for (std::int64_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        vob.CELL_ID().Item(c).VobType = i < cellTypes.size() ? cellTypes[i] : type;
    }
    return *this;
}

ModelBuilder& ModelBuilder::DummyVob(std::int16_t v, std::int16_t o) {
    Vob(v, o).Dummy = true;
    return *this;
}

ModelBuilder& ModelBuilder::DummyCell(std::int16_t v, std::int16_t o, std::int16_t c) {
    IfoCell(v, o, c).DummyCell = true;
    return *this;
}

// EnableScenes works on CurrentTitleSetIndex, so the index is set for each title set in turn and
// then restored.
ModelBuilder& ModelBuilder::SceneTimes() {
    const std::int16_t current = CurrentTitleSetIndex;
    for (std::int16_t v = 1; v <= TitleSetCount(); ++v) {
        CurrentTitleSetIndex = v;
        EnableScenes();
    }
    CurrentTitleSetIndex = current;
    return *this;
}

// A Video VOB ID gets one stream, NNN.m2v, and any other type gets one per cell, NNN_CCC.m2v, all
// copies of the title set's single stream. Dummy VOB IDs get none. Each title set and the working
// folder also get the standard's dummy stream. Vob_Type must already be set.
ModelBuilder& ModelBuilder::VideoStreams() {
    const fs::path media = MediaFolder() / "video";
    const fs::path dummy = media / (standard_ == "PAL" ? "dummy_pal.m2v" : "dummy_ntsc.m2v");
    for (std::int16_t v = 1; v <= TitleSetCount(); ++v) {
        const fs::path stream = media / disc_ / (IfoStem(v) + ".m2v");
        const fs::path folder = workdir::InTitleFolder(Folder(v).string(), TitleSub::NewM2v);
        for (std::int16_t o = 1; o <= TitleSet(v).Vob_Id().Count(); ++o) {
            const VOB_ID_Properties& vob = Vob(v, o);
            if (vob.Dummy) {
                continue;
            }
            if (vob.Vob_Type == "Video") {
                Copy(stream, folder / (Three(o) + ".m2v"));
                continue;
            }
            for (std::int16_t c = 1; c <= Vob(v, o).CELL_ID().Count(); ++c) {
                Copy(stream, folder / (Three(o) + "_" + Three(c) + ".m2v"));
            }
        }
        Copy(dummy, workdir::DummyStream(Folder(v).string()));
    }
    Copy(dummy, workdir::InWorkingDirectory(work_.string(), workdir::kTitleDummy));
    return *this;
}

// Positions in streams are audio numbers from 1, and nullopt counts a stream without copying a
// file. For example, {nullopt, Stereo192} on VOB ID 3 of a Video type gives quantity 2 and only
// "2-003.ac3". Non-video types get one file per cell in the cell-demux folder.
ModelBuilder& ModelBuilder::Audio(std::int16_t v, std::int16_t o,
                                  const std::vector<std::optional<Ac3>>& streams) {
    VOB_ID_Properties& vob = Vob(v, o);
    vob.Audio_Present = !streams.empty();
    vob.Audio_Stream_Quantity = static_cast<std::int16_t>(streams.size());
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (!streams[i]) {
            continue;
        }
        const std::string a = std::to_string(i + 1);
        if (vob.Vob_Type == "Video") {
            Copy(Ac3File(*streams[i]),
                 fs::path(workdir::InTitleFolder(Folder(v).string(), TitleSub::Demuxed)) /
                     (a + "-" + Three(o) + ".ac3"));
            continue;
        }
        for (std::int16_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
            Copy(Ac3File(*streams[i]),
                 fs::path(workdir::InTitleFolder(Folder(v).string(), TitleSub::DemuxedCellId)) /
                     (a + "-" + Three(o) + "_" + Three(c) + ".ac3"));
        }
    }
    return *this;
}

// The dummy wins, then a named picture. Otherwise the first file in name order in the disc's
// folder that starts with the title set's prefix and is not a resized .New.bmp is used, and the
// dummy when there is none.
fs::path ModelBuilder::BitmapSource(std::int16_t v, const BitmapSpec& spec) const {
    const fs::path media = MediaFolder() / "bitmaps";
    const fs::path dummy = media / (standard_ == "PAL" ? "dummy_pal.bmp" : "dummy_ntsc.bmp");
    if (spec.dummy) {
        return dummy;
    }
    if (!spec.picture.empty()) {
        return media / disc_ / (spec.picture + ".bmp");
    }
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(media / disc_)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(PicturePrefix(v)) && !name.ends_with(".New.bmp")) {
            pictures.push_back(entry.path());
        }
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures.empty() ? dummy : pictures.front();
}

BMP_Properties& ModelBuilder::Bitmap(std::int16_t v, std::int16_t o, std::int16_t s, std::int16_t c,
                                     const BitmapSpec& spec) {
    const bool pal = standard_ == "PAL";
    const bool converted = ConvertsStandard();
    BMP_Properties& bitmap = AddBitmapRecord(Vob(v, o), s, c);

    // The converter's names: PGC chain, stream slot, event number, VOB ID and cell.
    ++bitmapsMade_;
    char base[64];
    // The stream slot is s + 19 printed in decimal after "0x"; for example, stream 1, event 3, VOB
    // ID 2, cell 1 gives "PGC1_0x20_0003_V2_C1".
    std::snprintf(base, sizeof base, "PGC1_0x%d_%04d_V%d_C%d", s + 19, bitmapsMade_, o, c);
    const fs::path source = BitmapSource(v, spec);
    const fs::path folder = workdir::InTitleFolder(Folder(v).string(), TitleSub::Subtitles);
    Copy(source, folder / (std::string(base) + ".bmp"));
    fs::path resized = source;
    resized.replace_extension(".New.bmp");
    if (!fs::exists(resized)) {
        // The dummy pictures come in both heights under the two standards' names.
        resized = source.parent_path() / (pal ? "dummy_ntsc.bmp" : "dummy_pal.bmp");
    }
    Copy(resized, folder / (std::string(base) + ".New.bmp"));

    const std::string owner = v == 1 ? std::string("VMG") : "VTS" + std::to_string(v - 1);
    char name[64];
    std::snprintf(name, sizeof name, "%s_0_%d_%04d", owner.c_str(), s, bitmapsMade_);
    bitmap.Cell_FileName = spec.name.empty() ? std::string(name) : spec.name;
    // The record points at the resized copy only when the job converts the standard.
    bitmap.FilePath = (folder / (std::string(base) + (converted ? ".New.bmp" : ".bmp"))).string();

    const std::int16_t sourceHeight = pal ? 574 : 478;
    const std::int16_t otherHeight = pal ? 478 : 574;
    bitmap.Width = 720;
    // Resolution is the output's standard, so a converted PAL source reads "NTSC", and the height
    // switches to the other standard's with it.
    bitmap.Resolution = (pal != converted) ? "PAL" : "NTSC";
    bitmap.Height = converted ? otherHeight : sourceHeight;
    if (converted) {
        bitmap.ConvertedSubSizeX = 720;
        bitmap.ConvertedSubSizeY = otherHeight;
    }
    bitmap.ConvertedWidth = 720;
    // A PAL source gives 576 / 1.2 = 480, and an NTSC source gives 480 * 1.2 = 576.
    bitmap.ConvertedHeight = Scaled(pal ? 576 : 480, pal);
    bitmap.ConvertedOriginX = spec.x;
    bitmap.ConvertedOriginY = Scaled(spec.y, pal);
    bitmap.Display_Area_X1 = spec.x;
    bitmap.Display_Area_Y1 = spec.y;
    // The display area is 720 wide and sourceHeight tall from the spec's origin. For example, PAL
    // with y 0 gives Y2 573, whose converted value is 573 / 1.2 + 0.5 = 478.
    bitmap.Display_Area_X2 = static_cast<std::int16_t>(spec.x + 719);
    bitmap.Display_Area_Y2 = static_cast<std::int16_t>(spec.y + sourceHeight - 1);
    bitmap.ConvertedDisplay_Area_X1 = bitmap.Display_Area_X1;
    bitmap.ConvertedDisplay_Area_X2 = bitmap.Display_Area_X2;
    bitmap.ConvertedDisplay_Area_Y1 = Scaled(bitmap.Display_Area_Y1, pal);
    bitmap.ConvertedDisplay_Area_Y2 = Scaled(bitmap.Display_Area_Y2, pal);
    bitmap.Pixel_Area_Top = spec.y;
    bitmap.Pixel_Area_Bottom = bitmap.Display_Area_Y2;
    bitmap.ConvertedPixel_Area_Top = Scaled(bitmap.Pixel_Area_Top, pal);
    bitmap.ConvertedPixel_Area_Bottom = Scaled(bitmap.Pixel_Area_Bottom, pal);
    bitmap.Color_E2 = spec.colourE2;
    bitmap.Color_E1 = spec.colourE1;
    bitmap.Color_P = spec.colourP;
    bitmap.Color_Bg = spec.colourBg;
    bitmap.Contrast_E2 = spec.contrastE2;
    bitmap.Contrast_E1 = spec.contrastE1;
    bitmap.Contrast_P = spec.contrastP;
    bitmap.Contrast_Bg = spec.contrastBg;

    std::string duration = spec.duration;
    // Without a duration in the spec, the cell's Data_End_Time is used, or else one second of
    // frames: "00:00:01;00" for PAL, "00:00:01:00" for NTSC.
    if (duration.empty()) {
        duration = Cell(v, o, c).Data_End_Time.empty() ? TimeText(pal ? 25 : 30, pal)
                                                       : Cell(v, o, c).Data_End_Time;
    }
    bitmap.Data_Duration = duration;
    bitmap.Stop_Time_To_Video = duration;
    bitmap.Stop_Duration = TimeText(pal ? 25 : 30, pal);
    bitmap.Track_Start_Time_To_Video = TimeText(0, pal);
    bitmap.Track_Duration = duration;
    bitmap.EndFrame = duration;
    bitmap.EnableStop = spec.enableStop;
    bitmap.ForcedStart = "Yes";
    bitmap.Language = "en";
    bitmap.Display_Mode = "Normal";
    // The sub-picture reader marks the cell whose events it loads.
    Cell(v, o, c).Cell_Sub_Present = true;
    Cell(v, o, c).Bmps = true;
    return bitmap;
}

// Highlights are read from the disc once per title set and offered to each of its VOB IDs, which
// keep only their own.
ModelBuilder& ModelBuilder::Highlights(std::int16_t stream) {
    for (std::int16_t v = 1; v <= TitleSetCount(); ++v) {
        const std::vector<DiscHighlight> highlights = ReadMenuHighlights(TestDisc(disc_).folder, v);
        for (std::int16_t o = 1; o <= TitleSet(v).Vob_Id().Count(); ++o) {
            RecordHighlights(v, o, stream, highlights);
        }
    }
    return *this;
}

ModelBuilder& ModelBuilder::Highlights(std::int16_t v, std::int16_t o, std::int16_t stream) {
    RecordHighlights(v, o, stream, ReadMenuHighlights(TestDisc(disc_).folder, v));
    return *this;
}

void ModelBuilder::RecordHighlights(std::int16_t v, std::int16_t o, std::int16_t stream,
                                    const std::vector<DiscHighlight>& highlights) {
    VOB_ID_Properties& vob = Vob(v, o);
    const auto streams = static_cast<std::int16_t>(vob.SUB_STREAM().Count());
    // Dummy VOB IDs and ones without sub-picture streams take no highlights.
    if (vob.Dummy || streams == 0) {
        return;
    }
    // The requested stream is clamped to the last one present, so stream 3 on two streams uses 2.
    const std::int16_t s = std::min(stream, streams);
    for (const DiscHighlight& highlight : highlights) {
        if (highlight.vobId != o) {
            continue;
        }
        const auto c = static_cast<std::int16_t>(highlight.cellId);
        CELL_DETAILS& cells = vob.SUB_STREAM().Item(s).CELL_DETAILS();
        BMP_Properties* free = nullptr;
        // Only an existing cell is searched for a bitmap that has no highlight stream yet.
        // Otherwise Bitmap adds one with the default spec, padding the cell list as needed.
        if (c <= cells.Count()) {
            for (BMP_Properties& bitmap : cells.Item(c).bmp()) {
                if (bitmap.HIGHLIGHT_STREAM().Count() == 0) {
                    free = &bitmap;
                    break;
                }
            }
        }
        if (free == nullptr) {
            free = &Bitmap(v, o, s, c);
        }
        FillHighlightRecord(*free->HIGHLIGHT_STREAM().Add(), highlight);
        free->HighLight_Present = true;
        vob.SubStreamUsed = s;
        vob.HighLight_Present = true;
        vob.IsMenu = true;
        // A stream above 1 records in the run state how many streams it lies past the first.
        if (s > 1) {
            Run().StreamReduction = static_cast<std::int16_t>(s - 1);
        }
    }
}

// A title set without the manifest key counts as having no menu audio.
bool ModelBuilder::MenuAudio(std::int16_t v) const {
    return manifest_.Get(ManifestPrefix(v) + ".menu.audio.format", "none") != "none";
}

ModelBuilder& ModelBuilder::Everything() {
    for (std::int16_t v = 1; v <= TitleSetCount(); ++v) {
        // Type detection makes a combo VOB ID's still cells slide shows when the menus have
        // sound, still menus otherwise.
        const std::string still = MenuAudio(v) ? "SlideShow" : "StillMenu";
        for (std::int16_t o = 1; o <= TitleSet(v).Vob_Id().Count(); ++o) {
            const std::int64_t cells = Vob(v, o).CELL_ID().Count();
            // The first VOB ID of each title set becomes Video, multi-cell ones become Combo, and
            // single-cell ones become still menus. A Combo's cell 1 is Video, cell 2 the still
            // type and later cells "Combo".
            if (o == 1) {
                VobType(v, o, "Video");
            } else if (cells > 1) {
                VobType(v, o, "Combo", {"Video", still});
            } else {
                VobType(v, o, "StillMenu");
            }
        }
    }
    // Types come first, because VideoStreams and Audio choose file names by Vob_Type.
    SceneTimes();
    VideoStreams();
    for (std::int16_t v = 1; v <= TitleSetCount(); ++v) {
        const bool audio = MenuAudio(v);
        for (std::int16_t o = 1; o <= TitleSet(v).Vob_Id().Count(); ++o) {
            VOB_ID_Properties& vob = Vob(v, o);
            if (audio) {
                // Audio is added only where the menus have sound: two streams for Video VOB IDs,
                // one stereo stream otherwise.
                if (vob.Vob_Type == "Video") {
                    Audio(v, o, {Ac3::Surround448, Ac3::Stereo192});
                } else {
                    Audio(v, o, {Ac3::Stereo192});
                }
            }
            const std::int16_t streams = static_cast<std::int16_t>(vob.SUB_STREAM().Count());
            // Every sub-picture stream of every cell gets one bitmap with the default spec.
            for (std::int16_t s = 1; s <= streams; ++s) {
                for (std::int16_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
                    Bitmap(v, o, s, c);
                }
            }
        }
    }
    return *this;
}

}  // namespace velundra::testing

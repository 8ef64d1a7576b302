/*
 * Fills the sub-picture streams of the current title set's menu VOBs that no event used with
 * placeholder records, and converts bitmaps between frame standards with an external tool.
 * AddDummySubPictures walks every VOB and picks a source stream with SourceStream. It copies each
 * record at the same cell and position through SourceRecord and CopyBmpProperties, then points it
 * at one shared Dummy.bmp, made at the first record that needs it. GetCellBmp reads timing text
 * from DiscVTS records, and ResizeBitmap answers the converted height only once the tool has
 * written a non-empty file.
 */
#include "subpicture/dummy_subpictures.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "job/demux_files.h"
#include "job/install_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "reader/display_mode.h"

namespace velundra {
namespace {

// Trace names for the two public entry points: kResizeProc opens a TraceScope in ResizeBitmap, and
// kDummyProc is handed to OnErrorEnd in AddDummySubPictures.
constexpr Proc kResizeProc{"NewSUBS", "ResizeBitmap"};
constexpr Proc kDummyProc{"NewSUBS", "AddDummySubPictures"};
// Window style passed to ShellAndWait when the resize tool is launched.
constexpr std::int32_t kMinimised = 2;

// Looks for `name` in the program folder without regard to case, so a file installed with other
// letter case still matches. When nothing matches it falls back to the exact name in that folder,
// which may then not exist, and the caller's copy or launch meets that.
std::filesystem::path ProgramFile(const char* name) {
    const std::optional<std::filesystem::path> found =
        platform::FindIgnoringCase(platform::ProgramFolder(), name);
    return found ? *found : platform::ProgramFolder() / name;
}

// Maps the title set's aspect setting to a display mode. The comparisons are exact and
// case-sensitive, so any text other than the three checked gives the full "Wide/Letter/Pan".
std::string DummyMode(const std::string& aspect) {
    if (aspect == "4:3") {
        return "Normal";
    }
    if (aspect == "Only Letterbox") {
        return "Wide/Letter";
    }
    if (aspect == "Only Panscan") {
        return "Wide/Pan";
    }
    return "Wide/Letter/Pan";
}

// The last stream of the VOB, by position, that holds a bitmap a script named; 0 for none.
std::int64_t SourceStream(VOB_ID_Properties& vob) {
    std::int64_t source = 0;
    // Later streams overwrite `source`, so with named bitmaps in streams 1 and 3 the answer is 3.
    // The break leaves only the current cell's bitmap loop; the scan of the other cells and
    // streams goes on.
    for (std::int64_t s = 1; s <= vob.SUB_STREAM().Count(); ++s) {
        for (CELL_DETAILS_Properties& cell : vob.SUB_STREAM().Item(s).CELL_DETAILS()) {
            for (BMP_Properties& record : cell.bmp()) {
                if (!record.Cell_FileName.empty()) {
                    source = s;
                    break;
                }
            }
        }
    }
    return source;
}

// Walks stream, cell and position through Find, stopping at the first level that is absent, and
// answers a plain pointer into the VOB's own records, or null.
BMP_Properties* SourceRecord(VOB_ID_Properties& vob, std::int64_t stream, std::int64_t cell,
                             std::int64_t position) {
    const auto s = vob.SUB_STREAM().Find(stream);
    const auto c = s ? s->CELL_DETAILS().Find(cell) : nullptr;
    const auto b = c ? c->bmp().Find(position) : nullptr;
    return b.get();
}

}  // namespace

std::optional<std::int16_t> ResizeBitmap(const std::string& source, const std::string& target,
                                         std::int16_t /*width*/, std::int16_t height) {
    TraceScope scope(kResizeProc);
    const bool pal = VideoStandard == "PAL";
    std::error_code ec;
    // Any old target is removed first, so the check below can only find a file that this run of
    // the tool wrote. A failed removal is ignored through `ec`.
    std::filesystem::remove(target, ec);
    ShellAndWait(std::vector<std::string>{ProgramFile("BitmapResize.exe").string(),
                                          platform::ToolPath(source), platform::ToolPath(target),
                                          pal ? "PAL2NTSC" : "NTSC2PAL"},
                 kMinimised);
    // The written file is looked up ignoring case, so a target the tool wrote with other letter
    // case still counts.
    const std::optional<std::filesystem::path> written = platform::FindIgnoringCase(target);
    // `ec` is tested after file_size, which sets it when the size cannot be read. Either that or a
    // size of zero counts as no bitmap.
    if (!written || std::filesystem::file_size(*written, ec) == 0 || ec) {
        WLOG("BitmapResize.exe left no bitmap " + target + " from " + source);
        return std::nullopt;
    }
    // Rounds half up. A PAL height of 576 gives floor(480.5) = 480, and an NTSC height of 480
    // gives floor(576.5) = 576.
    return static_cast<std::int16_t>(pal ? std::floor(height / 1.2 + 0.5)
                                         : std::floor(height * 1.2 + 0.5));
}

std::string GetCellBmp(std::int16_t titleSet, std::int16_t vob, std::int16_t cell,
                       std::int16_t bitmap, bool wantDuration, bool wantEnd) {
    // Each lookup yields null when its item is absent, and an absent title set or VOB id gives an
    // empty answer.
    const auto vts = DiscVTS().Find(titleSet);
    const auto v = vts ? vts->Vob_Id().Find(vob) : nullptr;
    if (!v) {
        return {};
    }
    const auto stream = v->SUB_STREAM().Find(1);
    // A first stream with no cells at all answers empty before any cell lookup.
    if (!stream || stream->CELL_DETAILS().Count() == 0) {
        return {};
    }
    const auto details = stream->CELL_DETAILS().Find(cell);
    const auto record = details ? details->bmp().Find(bitmap) : nullptr;
    if (!record) {
        return {};
    }
    // wantDuration wins over wantEnd when both are set.
    if (wantDuration) {
        return record->Track_Duration;
    }
    return wantEnd ? record->EndFrame : record->Track_Start_Time_To_Video;
}

// Copies field by field, so a field later added to BMP_Properties is copied only once it is listed
// here.
void CopyBmpProperties(const BMP_Properties& source, BMP_Properties& target) {
    target.Track_Start_Time_To_Video = source.Track_Start_Time_To_Video;
    target.Data_Duration = source.Data_Duration;
    target.Track_Duration = source.Track_Duration;
    target.BCD_Duration = source.BCD_Duration;
    target.Drop = source.Drop;
    target.Resolution = source.Resolution;
    target.Width = source.Width;
    target.Height = source.Height;
    target.Display_Area_X1 = source.Display_Area_X1;
    target.Display_Area_X2 = source.Display_Area_X2;
    target.Display_Area_Y1 = source.Display_Area_Y1;
    target.Display_Area_Y2 = source.Display_Area_Y2;
    target.Pixel_Area_Top = source.Pixel_Area_Top;
    target.Pixel_Area_Bottom = source.Pixel_Area_Bottom;
    target.Color_E2 = source.Color_E2;
    target.Color_E1 = source.Color_E1;
    target.Color_Bg = source.Color_Bg;
    target.Color_P = source.Color_P;
    target.Contrast_E2 = source.Contrast_E2;
    target.Contrast_E1 = source.Contrast_E1;
    target.Contrast_P = source.Contrast_P;
    target.Contrast_Bg = source.Contrast_Bg;
    target.Stop_Time_To_Video = source.Stop_Time_To_Video;
    target.Stop_Duration = source.Stop_Duration;
    target.EnableStop = source.EnableStop;
    target.ButtonMode_1 = source.ButtonMode_1;
    target.ButtonMode_2 = source.ButtonMode_2;
    target.ButtonMode_3 = source.ButtonMode_3;
    target.End_Time_Of_Select = source.End_Time_Of_Select;
    target.Button_Offset = source.Button_Offset;
    target.Number_Of_Buttons = source.Number_Of_Buttons;
    target.Forced_Selected_Button = source.Forced_Selected_Button;
    target.Forced_Activated_Button = source.Forced_Activated_Button;
    target.Alternate_Conversion_Rule = source.Alternate_Conversion_Rule;
    target.Cell_Found = source.Cell_Found;
    target.Cell_Found_Called = source.Cell_Found_Called;
    target.HighLight_Present = source.HighLight_Present;
    target.ConvertedHeight = source.ConvertedHeight;
    target.ConvertedWidth = source.ConvertedWidth;
    target.ConvertedOriginX = source.ConvertedOriginX;
    target.ConvertedOriginY = source.ConvertedOriginY;
    target.ConvertedDisplay_Area_X1 = source.ConvertedDisplay_Area_X1;
    target.ConvertedDisplay_Area_X2 = source.ConvertedDisplay_Area_X2;
    target.ConvertedDisplay_Area_Y1 = source.ConvertedDisplay_Area_Y1;
    target.ConvertedDisplay_Area_Y2 = source.ConvertedDisplay_Area_Y2;
    target.ConvertedPixel_Area_Top = source.ConvertedPixel_Area_Top;
    target.ConvertedPixel_Area_Bottom = source.ConvertedPixel_Area_Bottom;
    target.ConvertedSubSizeX = source.ConvertedSubSizeX;
    target.ConvertedSubSizeY = source.ConvertedSubSizeY;
    target.EndFrame = source.EndFrame;
    target.PTSstamp = source.PTSstamp;
    target.SourceStart = source.SourceStart;
    target.HighlightAhead = source.HighlightAhead;
    target.AlreadyWritten = source.AlreadyWritten;
}

bool AddDummySubPictures(std::int16_t /*streams*/) {
    // The body runs under OnErrorEnd with kDummyProc, and the lambda's true or false becomes the
    // result.
    return OnErrorEnd(kDummyProc, [&] {
        VTS_Properties& titleSet = CurrentTitleSet();
        const bool palTarget = TargetIsPal();
        // The title set's own output folder wins; the shared TitleFolder is used only when
        // OutputDir is empty.
        const std::string folder = titleSet.OutputDir.empty() ? TitleFolder : titleSet.OutputDir;
        const std::string dummy =
            (std::filesystem::path(workdir::InTitleFolder(folder, workdir::TitleSub::Subtitles)) /
             "Dummy.bmp")
                .string();
        // Title set 1 names its dummies with VMG_ and title set n with VTS(n-1)_, so index 3 gives
        // VTS2_.
        const std::string prefix =
            CurrentTitleSetIndex == 1 ? "VMG_" : "VTS" + std::to_string(CurrentTitleSetIndex - 1) + "_";
        // Asked only when a stream needs dummies: a title set without menu video has none.
        std::optional<std::string> mode;
        for (std::int64_t v = 1; v <= titleSet.Vob_Id().Count(); ++v) {
            VOB_ID_Properties& vob = titleSet.Vob_Id().Item(v);
            // Each VOB copies from its own streams: another VOB's cells and positions are
            // not this one's.
            const std::int64_t source = SourceStream(vob);
            for (std::int64_t s = 1; s <= vob.SUB_STREAM().Count(); ++s) {
                SUB_STREAM_Properties& stream = vob.SUB_STREAM().Item(s);
                // Streams that an event used keep their own records; only the unused ones are
                // overwritten.
                if (stream.StreamUsed) {
                    continue;
                }
                for (std::int64_t c = 1; c <= stream.CELL_DETAILS().Count(); ++c) {
                    bmp& records = stream.CELL_DETAILS().Item(c).bmp();
                    for (std::int64_t p = 1; p <= records.Count(); ++p) {
                        // The source record sits at the same cell and position as the record being
                        // replaced, so a record beyond the source stream's cells or bitmaps finds
                        // nothing and is logged.
                        const BMP_Properties* from = SourceRecord(vob, source, c, p);
                        if (from == nullptr) {
                            WLOG("No bitmap to copy a dummy from for VOB " + std::to_string(v) +
                                 ", stream " + std::to_string(s) + ", cell " +
                                 std::to_string(c) + ", bitmap " + std::to_string(p));
                            continue;
                        }
                        BMP_Properties& r = records.Item(p);
                        CopyBmpProperties(*from, r);
                        r.FilePath = dummy;
                        // The name joins prefix, VOB, stream and position, but not the cell. Title
                        // set 3, VOB 2, stream 3, position 4 gives VTS2_2_3_4.
                        r.Cell_FileName = prefix + std::to_string(v) + "_" + std::to_string(s) +
                                          "_" + std::to_string(p);
                        // The dummy file is made once. The first record that needs it installs the
                        // dummy bitmaps and copies the target standard's file into the Subtitles
                        // folder; later records find it present.
                        if (!FileExists(dummy)) {
                            try {
                                InstallDummyBitmaps();
                                std::filesystem::copy_file(
                                    ProgramFile(palTarget ? "PAL.bmp" : "NTSC.bmp"), dummy);
                            } catch (const std::exception& e) {
                                const std::string message =
                                    "The dummy sub-picture " + dummy + " could not be made: " + e.what();
                                WLOG(message);
                                LogWindow(message, true);
                                // Returning false leaves the records already rewritten as they
                                // are, and the remaining records of the title set are not touched.
                                return false;
                            }
                        }
                        // Every dummy is marked English and not forced, whatever the record held
                        // before, because CopyBmpProperties does not carry these fields.
                        r.Language = "en";
                        if (!mode) {
                            mode = DummyMode(GetAspect(CurrentTitleSetIndex));
                        }
                        r.Display_Mode = *mode;
                        r.ForcedStart = "No";
                    }
                }
            }
        }
        return true;
    });
}

}  // namespace velundra

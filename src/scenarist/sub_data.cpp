/*
 * Writes the sub-picture asset folder that ends the data folder section. GenerateSubData opens the
 * folder and walks each VOB ID of the batch through WalkBatchVobs; WriteVob hands every usable
 * bitmap to WriteAsset, which writes one asset item. Each item holds the name, resolution, drop
 * type, data times, file, sizes, a screen size, the fixed conversion rule and the display control
 * stream from GenerateDCSStream. Whether ConvertsStandard() reports a standard conversion decides
 * between the converted sizes and the bitmap's own sizes on a 720-wide screen. GenerateSubData has
 * to run after GenerateVideoData and GenerateAudioData, because it closes the list and the section
 * they left open.
 */
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "model/model.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "scenarist/conversion_rule.h"
#include "scenarist/data_folder.h"
#include "scenarist/dcs_stream.h"
#include "scenarist/script_run_values.h"
#include "scenarist/script_time.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

// Depth of the asset's own keys. The nested nodes go one deeper, at 6, and the asset item itself
// is closed at 4.
constexpr std::int16_t kField = 5;

// The colours the sub-picture converter paints each pixel type with.
constexpr ConversionEntry kKeyColours[] = {
    {"Color 4(Bg)=Conversion", "Red=0", "Green=0", "Blue=255"},
    {"Color 3(P)=Conversion", "Red=255", "Green=0", "Blue=0"},
    {"Color 2(E1)=Conversion", "Red=0", "Green=0", "Blue=0"},
    {"Color 1(E2)=Conversion", "Red=255", "Green=255", "Blue=255"},
};

// A "Conversion Rule" node with the four key colours at depth 6, written in the order of
// kKeyColours and closed at depth 5 again.
void ConversionRule(ScriptFile& script) {
    script.Node(kField, "Conversion Rule", "Conversion Rule");
    ConversionEntries(script, 6, kKeyColours);
    script.Close(kField);
}

// The drop type follows TargetStandard alone. Only a bitmap of a "Video" VOB ID with EnableStop
// gets a real data end time; every other bitmap ends at frame 00, as it starts.
void WriteAsset(ScriptFile& script, const BMP_Properties& bitmap, const std::string& vobType,
                std::int16_t cellPause) {
    const bool ntscTarget = TargetStandard == "NTSC";
    const bool converted = ConvertsStandard();
    OpenAsset(script, "Sub-Picture");
    PlaceHolderLine(script, kField);
    script.Line(kField, "Comment=");
    script.Key(kField, "Name", bitmap.Cell_FileName);
    script.Key(kField, "Resolution", bitmap.Resolution);
    script.Line(kField, ntscTarget ? "Drop Type=Drop frame" : "Drop Type=Non-drop frame");
    script.Key(kField, "Data Start Time", FixedTime("00"));
    if (vobType == "Video" && bitmap.EnableStop) {
        // A copy, because CorrectTime takes the time by non-const reference and may replace it
        // with an intermediate result. Passing the copy leaves the bitmap's Data_Duration
        // untouched for later writers.
        std::string duration = bitmap.Data_Duration;
        script.Key(kField, "Data End Time", CorrectTime(duration, "DT"));
    } else {
        script.Key(kField, "Data End Time", FixedTime("00"));
    }
    script.Key(kField, "File", platform::ToolPath(bitmap.FilePath));
    script.Key(kField, "Width", converted ? bitmap.ConvertedSubSizeX : bitmap.Width);
    script.Key(kField, "Height", converted ? bitmap.ConvertedSubSizeY : bitmap.Height);
    script.Line(kField, "Is Encoded=No");
    script.Node(kField, "Screen Size", "Size");
    // Converted runs take the screen from the bitmap's converted width and height. Otherwise the
    // screen is a fixed 720 by 480 for an NTSC target and 720 by 576 for any other.
    if (converted) {
        script.Key(6, "X", bitmap.ConvertedWidth);
        script.Key(6, "Y", bitmap.ConvertedHeight);
    } else {
        script.Line(6, "X=720");
        script.Line(6, ntscTarget ? "Y=480" : "Y=576");
    }
    script.Close(kField);
    ConversionRule(script);
    // The display control stream comes after the conversion rule and before the size and type
    // lines. Depth 4 then closes the item that OpenAsset began.
    GenerateDCSStream(script, bitmap, vobType, cellPause);
    script.Line(kField, ntscTarget ? "Size Type=720 x 480" : "Size Type=720 x 576");
    script.Lines({{kField, "Type=menu"}, {kField, "Image Type=Image"}});
    script.Close(4);
}

// Every named bitmap of every stream and cell of the VOB ID, in that order; the bitmaps of
// a dummy cell are left out. Names are taken as they stand: two records of one name give
// two items.
void WriteVob(ScriptFile& script, VTS_Properties& titleSet, std::int16_t o) {
    VOB_ID_Properties& vob = titleSet.Vob_Id().Item(o);
    const std::int16_t streams = Count16(vob.SUB_STREAM().Count());
    for (std::int16_t s = 1; s <= streams; ++s) {
        CELL_DETAILS& cells = vob.SUB_STREAM().Item(s).CELL_DETAILS();
        const std::int16_t cellCount = Count16(cells.Count());
        for (std::int16_t c = 1; c <= cellCount; ++c) {
            bmp& bitmaps = cells.Item(c).bmp();
            const std::int16_t bitmapCount = Count16(bitmaps.Count());
            for (std::int16_t b = 1; b <= bitmapCount; ++b) {
                // Cell number c of the stream's cell details is looked up as IFO cell c of the
                // same VOB ID. The lookup runs for each bitmap, even though it depends only on c.
                const CellID_Properties& cell = IfoCell(titleSet, o, c);
                const BMP_Properties& bitmap = bitmaps.Item(b);
                // A bitmap of a dummy cell, or one without a file name, writes nothing. The loops
                // still go on to the next bitmap.
                if (cell.DummyCell || bitmap.Cell_FileName.empty()) {
                    continue;
                }
                WriteAsset(script, bitmap, vob.Vob_Type, cell.CellPause);
            }
        }
    }
}

}  // namespace

// Appends the sub-picture asset folder to the data folder's list, then closes the list
// (depth 1) and the section (depth 0) that GenerateVideoData opened.
void GenerateSubData(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateSubData"}, [&] {
        WLOG("Generating SubData");
        OpenAssetFolder(script, "SubPicture Assets");
        WalkBatchVobs([&](std::int16_t v, VTS_Properties& titleSet, std::int16_t o) {
            WLOG("\tVTS=" + std::to_string(v) + ", Vob=" + std::to_string(o));
            WriteVob(script, titleSet, o);
        });
        CloseAssetFolder(script);
        // Depth 1 closes the asset folder list and depth 0 closes the "Data Folder" section that
        // GenerateVideoData opened.
        script.Close(1);
        script.Close(0);
    });
}

}  // namespace velundra

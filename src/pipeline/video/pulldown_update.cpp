/*
 * Runs encoded MPEG-2 video through revpulldown so that each stream carries the pulldown,
 * frame-rate, drop-frame, aspect and pan-scan flags the target standard needs. In job mode
 * UpdateJob walks every title set, then its VOBs, handling Video VOBs whole and the others cell by
 * cell; each stream goes through ChooseOptions and RunStream and then the title set's dummy title
 * is built. In single-stream mode UpdateOne copies one kept stream through revpulldown instead.
 * Both modes read the disc model and the job's encoder and target decisions. They also refresh the
 * main view before each stream.
 */
#include "pipeline/video/pulldown_update.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "job/encoder_choice.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr Proc kUpdateMpv{"ExecuteProgram", "UpdateMPV"};

bool NtscOutput() { return !TargetIsPal(); }
bool PalOutput() { return TargetIsPal(); }

// The encoders that write film at 23.976 for revpulldown to flag: CCE through EclCCE,
// ProCoder and HC. Read from the job's encoder decision, the one that encoded the streams.
bool FilmEncoder() {
    // Only CCE reads the run settings: a version text starting "2.7" or the Basic edition counts
    // as not writing film.
    const Temp_Settings_Properties& run = Run();
    switch (JobEncoder) {
        case VideoEncoder::CCE:
            return run.CCEVersion.substr(0, 3) != "2.7" && !run.CCEBasic;
        case VideoEncoder::Procoder:
        case VideoEncoder::HC:
            return true;
        default:
            return false;
    }
}

std::string DisplayMode(VTS_Properties& titleSet) {
    // The first Video entry's display mode stands for the whole title set; a title set without one
    // gives an empty mode, which matches none of the callers' cases.
    return titleSet.Video().Count() > 0 ? titleSet.Video().Item(1).Display_Mode : std::string();
}

// The cell's DummyCell flag in the title set's IFO cell table; a cell the table does not
// hold is no dummy.
bool DummyCellOf(VTS_Properties& titleSet, std::int64_t vob, std::int64_t cell) {
    // The lookup goes through the first Video entry's VOB list, so a vob number past its count is
    // treated as no dummy rather than indexed out of range.
    if (titleSet.Video().Count() == 0 || vob > titleSet.Video().Item(1).VobId().Count()) {
        return false;
    }
    CellId& table = titleSet.Video().Item(1).VobId().Item(vob).CellId();
    return cell <= table.Count() && table.Item(cell).DummyCell;
}

std::string RevPulldown() {
    // A case-insensitive search in the program folder; when nothing is found the plain path is
    // still returned, and the run then fails on it.
    return platform::FindIgnoringCase(platform::ProgramFolder(), "revpulldown.exe")
        .value_or(platform::ProgramFolder() / "revpulldown.exe")
        .string();
}

// revpulldown from input to output with the option texts (each " -name [value]"), waited for.
void RunRevPulldown(const std::string& input, const std::string& output,
                    const std::vector<std::string>& options) {
    std::vector<std::string> args{RevPulldown(), platform::ToolPath(input),
                                  platform::ToolPath(output)};
    // Each option text is split on blanks, so " -framerate 29.97" becomes the two arguments
    // "-framerate" and "29.97", and an empty text such as an unused pan-scan option adds nothing.
    for (const std::string& text : options) {
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            args.push_back(word);
        }
    }
    ShellAndWait(args, kHidden);
}

bool NonEmptyFile(const std::string& path) {
    const std::optional<std::filesystem::path> found = platform::FindIgnoringCase(path);
    std::error_code ec;
    // The error code is checked last, so a size query that failed and returned an error value
    // still gives false.
    return found && std::filesystem::is_regular_file(*found, ec) &&
           std::filesystem::file_size(*found, ec) > 0 && !ec;
}

void RemoveIfPresent(const std::string& path) {
    if (const std::optional<std::filesystem::path> found = platform::FindIgnoringCase(path)) {
        std::filesystem::remove(*found);
    }
}

struct StreamOptions {
    std::string frameRate;
    std::string pulldown;
};

StreamOptions ChooseOptions(const std::string& stream, const std::string& pulldownType) {
    // The frame rate is read from the encoded stream, not from the source, so the decision follows
    // what the encoder actually wrote.
    const bool film = GetEncodedFrameRate(stream);
    if (film && FilmEncoder()) {
        // For film from a film encoder no frame-rate option is passed and the asset's own pulldown
        // type is kept, so revpulldown adds the pulldown to the 23.976 stream.
        return {"", pulldownType};
    }
    // Any other stream is flagged at the target's native rate with no pulldown: 29.97 for NTSC and
    // 25 for PAL.
    return {NtscOutput() ? " -framerate 29.97" : " -framerate 25", " -nopulldown"};
}

// The encode X becomes X.m2v. The encode goes only once its updated copy is there: a failed
// run keeps it, so the hand-back still finds the asset's video.
void RunStream(const std::string& stream, const StreamOptions& chosen, const std::string& ps,
               const std::string& dropFrame) {
    if (!FileExists(stream)) {
        WLOG("\tEncoded stream missing - nothing to update: " + stream);
        return;
    }
    const std::string updated = stream + ".m2v";
    // A leftover X.m2v from an earlier run is removed first, so the size check below only sees
    // this run's output.
    RemoveIfPresent(updated);
    // PAL with no pulldown and no pan-scan needs no flag changes, so the stream is only renamed to
    // X.m2v and revpulldown is not run.
    if (!NtscOutput() && chosen.pulldown == " -nopulldown" && ps.empty()) {
        WLOG("File is PAL and P-S not needed");
        std::filesystem::rename(platform::ActualPath(stream), updated);
        return;
    }
    RunRevPulldown(stream, updated,
                   {chosen.pulldown, dropFrame, chosen.frameRate, ps, " -ignoresequenceendcode"});
    // Only a non-empty output replaces the encode; an empty or missing X.m2v is removed so it
    // cannot pass for the updated stream.
    if (NonEmptyFile(updated)) {
        RemoveIfPresent(stream);
        return;
    }
    RemoveIfPresent(updated);
    WLOG("\tREVPULLDOWN failed - encoded stream kept without its flags: " + stream);
    LogWindow("RevPulldown failed: " + std::filesystem::path(stream).filename().string(), true);
}

void UpdateTitleSetStreams(VTS_Properties& titleSet, const std::string& ps,
                           const std::string& dropFrame) {
    Vob_Id& vobs = titleSet.Vob_Id();
    for (std::int64_t j = 1; j <= vobs.Count(); ++j) {
        VOB_ID_Properties& vob = vobs.Item(j);
        const std::string vvv = CreateVOBName(static_cast<std::int16_t>(j));
        // Video VOBs were encoded as one stream per VOB, and a dummy one has nothing to update;
        // any other type is handled per cell.
        if (vob.Vob_Type == "Video") {
            if (vob.Dummy) {
                continue;
            }
            WLOG("Processing VIDEO File VOBID: " + std::to_string(j));
            // The options are chosen before the empty-name check, so an unencoded VOB is still
            // logged by GetEncodedFrameRate as not re-encoded.
            const StreamOptions chosen = ChooseOptions(vob.CCE_AVS, vob.PulldownType);
            platform::View().SetText(platform::ViewText::Vob, vvv);
            platform::View().SetText(platform::ViewText::Cell, "");
            // Pending events are let through before the possibly long revpulldown run, so the view
            // shows the new VOB and cell names while it works.
            platform::View().ProcessPendingEvents();
            if (vob.CCE_AVS.empty()) {
                WLOG("\tREVPULLDOWN skipped for this vobid");
            } else {
                WLOG("\t*Running Rev");
                RunStream(vob.CCE_AVS, chosen, ps, dropFrame);
            }
            continue;
        }
        CELL_ID& cells = vob.CELL_ID();
        for (std::int64_t k = 1; k <= cells.Count(); ++k) {
            // Cells that the IFO cell table marks as dummies are skipped; this is checked before
            // the cell is even fetched.
            if (DummyCellOf(titleSet, j, k)) {
                continue;
            }
            CELL_ID_Properties& cell = cells.Item(k);
            WLOG("Processing " + cell.VobType + " File VOBID: " + std::to_string(j) +
                 " CELLID: " + std::to_string(k));
            const StreamOptions chosen = ChooseOptions(cell.CCE_AVS, cell.PulldownType);
            platform::View().SetText(platform::ViewText::Vob, vvv);
            platform::View().SetText(platform::ViewText::Cell,
                                     CreateVOBName(static_cast<std::int16_t>(k)));
            platform::View().ProcessPendingEvents();
            if (cell.CCE_AVS.empty()) {
                WLOG("\tREVPULLDOWN skipped for this vobid/cellid");
            } else {
                RunStream(cell.CCE_AVS, chosen, ps, dropFrame);
            }
        }
    }
}

void MakeDummyTitle(VTS_Properties& titleSet) {
    const std::string mode = DisplayMode(titleSet);
    std::string ps;
    std::string aspect = " -aspect_ratio 16:9";
    // "4 : 3 (Pan-scan)" keeps its pan-scan and only sets 4:3. Plain "4 : 3" also removes
    // pan-scan. Every other mode, including an empty one, becomes 16:9 with no pan-scan option.
    if (mode == "4 : 3 (Pan-scan)") {
        aspect = " -aspect_ratio 4:3";
    } else if (mode == "4 : 3") {
        ps = " -ps_remove";
        aspect = " -aspect_ratio 4:3";
    }
    const bool pal = PalOutput();
    const std::filesystem::path stock =
        platform::FindIgnoringCase(platform::ProgramFolder(), pal ? "PAL.mpv" : "NTSC.mpv")
            .value_or(platform::ProgramFolder() / (pal ? "PAL.mpv" : "NTSC.mpv"));
    // The stock stream always overwrites the title set's copy, but the working-folder copy is made
    // only when it is absent, and copy_file without overwrite would throw on an existing one.
    std::filesystem::copy_file(stock,
                               workdir::InWorkingDirectory(titleSet.OutputDir, workdir::kTitleDummy),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string jobCopy = workdir::InWorkingDirectory(WorkingDirectory, workdir::kTitleDummy);
    if (!FileExists(jobCopy)) {
        std::filesystem::copy_file(stock, jobCopy);
    }
    // The dummy stream is always flagged at the native rate of the target with no pulldown. NTSC
    // gets drop-frame, and PAL does not.
    RunRevPulldown(stock.string(), workdir::DummyStream(titleSet.OutputDir),
                   {" -nopulldown", pal ? " -drop_frame false" : " -drop_frame true",
                    pal ? " -framerate 25" : " -framerate 29.97", ps, aspect,
                    " -ignoresequenceendcode"});
}

void UpdateJob() {
    WLF("Starting RevPulldown");
    LogWindow("Adding Pulldown, P-S info if required", false);
    const std::string dropFrame = NtscOutput() ? " -drop_frame true" : " -drop_frame false";
    VTS& titleSets = DiscVTS();
    for (std::int64_t i = 1; i <= titleSets.Count(); ++i) {
        VTS_Properties& titleSet = titleSets.Item(i);
        if (titleSet.Video().Count() == 0 || titleSet.Abort) {
            continue;
        }
        platform::View().SetText(platform::ViewText::TitleSet,
                                 CreateVOBName(static_cast<std::int16_t>(i)));
        const std::string mode = DisplayMode(titleSet);
        // Pan-scan is added only for the two pan-scan modes, so "4 : 3 (Pan-scan)" gives "
        // -ps_add" and plain "16 : 9" gives none.
        const std::string ps =
            mode == "4 : 3 (Pan-scan)" || mode == "16 : 9 (Pan-scan)" ? " -ps_add" : "";
        // Streams are updated only when this job re-encoded them; with no re-encoding, a rejig or
        // a temporary original there is nothing of ours to flag, yet the dummy title is still
        // built.
        if (!NoReEncoding() && !RejigFlag && !Run().TemporaryOriginal) {
            UpdateTitleSetStreams(titleSet, ps, dropFrame);
        }
        MakeDummyTitle(titleSet);
    }
    LogWindow("Processing with RevPulldown Complete", false);
    LogWindow(" ", false);
}

void UpdateOne(const std::string& source, const std::string& destination, const std::string& name,
               std::int16_t titleSetIndex) {
    WLF("Copying (with revpulldown): " + source);
    LogWindow("*Processing " + name + " with RevPulldown", true);
    const bool ntsc = NtscOutput();
    const std::string frameRate = ntsc ? " -framerate 29.97" : " -framerate 25";
    const std::string dropFrame = ntsc ? " -drop_frame true" : " -drop_frame false";
    const std::string plain = " -nopulldown -ignoresequenceendcode";
    std::string mode;
    // An index outside the title sets leaves the mode empty, which below means 16:9 with a single
    // pass.
    if (titleSetIndex >= 1 && titleSetIndex <= DiscVTS().Count()) {
        mode = DisplayMode(DiscVTS().Item(titleSetIndex));
    }
    // For example, "16 : 9 (Pan-scan)" gives 16:9 and two passes, "4 : 3" gives 4:3 and one pass
    // with " -ps_remove", and an empty mode gives 16:9 and one pass.
    const std::string aspect =
        mode.find("4 : 3") != std::string::npos ? " -aspect_ratio 4:3" : " -aspect_ratio 16:9";
    if (mode.find("Pan") != std::string::npos) {
        // Pan-scan streams go through revpulldown twice: the first pass strips the existing
        // pan-scan into a temporary stream without a .vif file, and the second adds it back. The
        // temporary stream and any .vif beside it are then removed.
        const std::string temp = destination + "temp.m2v";
        RunRevPulldown(source, temp, {aspect, plain, dropFrame, frameRate, " -ps_remove -novif"});
        RunRevPulldown(temp, destination, {aspect, plain, dropFrame, frameRate, " -ps_add"});
        RemoveIfPresent(temp);
        RemoveIfPresent(temp + ".vif");
    } else {
        RunRevPulldown(source, destination, {aspect, plain, dropFrame, frameRate, " -ps_remove"});
    }
    // The kept stream is the asset's only video: without the update it goes in as it is.
    if (!NonEmptyFile(destination) && NonEmptyFile(source)) {
        WLOG("\tREVPULLDOWN failed - source copied without new flags: " + source);
        CopyLettingEventsRun(platform::ActualPath(source), destination);
    }
}

}  // namespace

bool GetEncodedFrameRate(const std::string& path) {
    return OnErrorEnd(Proc{"ExecuteProgram", "GetEncodedFrameRate"}, [&] {
        if (path.empty()) {
            WLOG("\tVobid not re-encoded - file does not exist");
            return false;
        }
        // A sequence header starting at any of the first 2044 bytes counts; its rate code is
        // its eighth byte, so the bytes read reach that far past the last start.
        constexpr std::size_t kStarts = 2044;
        // The buffer starts zeroed, so a short or unreadable file leaves zeros that cannot form
        // the start code, and the scan then finds no header.
        std::array<unsigned char, kStarts + 7> head{};
        if (std::ifstream in{platform::ActualPath(path), std::ios::binary}) {
            in.read(reinterpret_cast<char*>(head.data()), head.size());
        }
        for (std::size_t p = 0; p < kStarts; ++p) {
            // This is the MPEG-2 sequence header start code 00 00 01 B3.
            if (head[p] != 0 || head[p + 1] != 0 || head[p + 2] != 1 || head[p + 3] != 0xB3) {
                continue;
            }
            // The low four bits of the header's eighth byte are the frame-rate code. Only code 1
            // counts as film.
            const int code = head[p + 7] & 0x0F;
            switch (code) {
                case 1:
                    WLOG("\tFrameRate is 23.976");
                    return true;
                case 3:
                    WLOG("\tFrameRate is 25");
                    break;
                case 4:
                    WLOG("\tFrameRate is 29.97");
                    break;
                default:
                    WLOG("\tNON_DVD FrameRate of type " + std::to_string(code) + " for " + path);
            }
            // Only the first header found decides the result; any code other than 1 gives false
            // after it is logged.
            return false;
        }
        return false;
    });
}

void UpdateMPV(const std::string& source, const std::string& destination,
               const std::string& name, std::int16_t titleSetIndex) {
    OnErrorEnd(kUpdateMpv, [&] {
        if (source.empty()) {
            UpdateJob();
        } else {
            UpdateOne(source, destination, name, titleSetIndex);
        }
    });
}

}  // namespace velundra

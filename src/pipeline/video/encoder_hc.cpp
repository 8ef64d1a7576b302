/*
 * Builds HC control files and runs HC over each marked asset. RunHcEncoder walks the encoded VOB
 * ids through ForEachEncodedVob, writes one ini per ready asset with WriteHcIni and waits for HC
 * on it, with Run().Encoding set for the walk. WriteHcIni assembles the ini text line by line from
 * the options and the asset. When the source matrices are kept, it first calls GetQuantMatrix,
 * which runs QuantDump and uses ReadQuantReport to pull the matrices into .mtx files.
 * MatrixFileLines turns those files, or the install folder's custom matrix files, into the
 * *CUSTOMMATRIX section.
 */
#include "pipeline/video/encoder_hc.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/working_folders.h"
#include "pipeline/video/encode_assets.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Window mode given to ShellAndWait for HC runs; QuantDump runs with kHidden instead.
constexpr std::int32_t kNormal = 1;

// The main window's profile and matrix menus; the chosen caption is what HC reads. The
// last matrix entry is the user's own matrix, never written as a name.
constexpr std::array<std::string_view, 3> kProfiles = {"Fast", "Normal", "Best"};
constexpr std::array<std::string_view, 11> kMatrices = {
    "MPEG",    "HC",        "NOTCH",   "QLB",    "BACH1", "JAWOR1CD",
    "HVSGOOD", "HVSBETTER", "HVSBEST", "AUTOQ2", "Custom"};
// Index of "Custom" in kMatrices. An HCMatrix at or above it takes Intra.mtx and NonIntra.mtx from
// the install folder instead of writing a *MATRIX name.
constexpr std::int16_t kCustomMatrix = 10;

// Control files, matrix files and the HC log all go under the first title set's root, so every
// asset of the job shares one ECLs folder.
std::string EncodeRoot() {
    return DiscVTS().Item(1).Root;
}

// A negative or past-the-end index yields an empty caption rather than failing. For example,
// HCProfile 3 writes "*PROFILE " with no name after it.
std::string Caption(std::span<const std::string_view> captions, std::int16_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < captions.size()
               ? std::string(captions[static_cast<std::size_t>(index)])
               : std::string();
}

// Runs one step of the control file; a failing step is logged and left out.
template <typename F>
void Step(std::string_view what, F&& step) {
    // Only errors derived from std::exception are caught here; anything else propagates to the
    // caller.
    try {
        step();
    } catch (const std::exception& e) {
        WLOG("\tHC control file: " + std::string(what) + " left out: " + e.what());
    }
}

// Writes the intra rows, then a line holding a single space, then the non-intra rows.
// MatrixFileLines throws on an unreadable or overlong file, and the matrix Step catches it.
std::string MatrixSection(const std::string& intra, const std::string& nonIntra) {
    return "*CUSTOMMATRIX\r\n" + MatrixFileLines(intra) + " \r\n" + MatrixFileLines(nonIntra);
}

}  // namespace

std::string MatrixFileLines(const std::string& path) {
    std::ifstream in(platform::FindIgnoringCase(path).value_or(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    // There are always eight slots. A file with fewer lines leaves the rest empty, so a 6-line
    // file still yields 8 CR LF endings, the last two on empty lines.
    std::array<std::string, 8> rows;
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        // The file is read in binary mode, so a CR LF file leaves a trailing CR on each line. It
        // is dropped here before the row is stored and ended again with CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The check comes before storing, so a ninth line throws instead of overwriting. Even an
        // empty ninth line, such as one left by a doubled line ending at the end of the file,
        // throws.
        if (count == rows.size()) {
            throw std::runtime_error("more than 8 lines in " + path);
        }
        rows[count++] = line;
    }
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\r\n";
    }
    return text;
}

// Reads the report line by line. A matrix heading turns on intra or non-intra capture, and a blank
// line or a default-matrix heading turns capture off. A later heading of the same kind resets row
// to 0, so a later listing overwrites an earlier one row by row.
QuantReport ReadQuantReport(std::string_view text) {
    QuantReport report;
    bool inIntra = false;
    bool inNonIntra = false;
    std::size_t row = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When no newline is left, the final line is the rest of the text, and the loop ends on
        // the next check.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line == "Luma and Chroma Intra Quant Matrix:") {
            inIntra = true;
            inNonIntra = false;
            row = 0;
        } else if (line == "Luma and Chroma Non-Intra Quant Matrix:") {
            inIntra = false;
            inNonIntra = true;
            row = 0;
        } else if (line.empty() || line == "Default Luma and Chroma Intra Quant Matrix:" ||
                   line == "Default Luma and Chroma Non-Intra Quant Matrix:") {
            // Leaving capture here keeps the default matrices, and anything after a blank line,
            // out of the report.
            inIntra = false;
            inNonIntra = false;
        } else {
            // Rows past the eighth are counted but dropped. Lines outside any capture also
            // increase row, which does no harm because a heading resets row before any row is
            // stored.
            if (row < 8) {
                if (inIntra) {
                    report.intra[row] = std::string(line);
                }
                if (inNonIntra) {
                    report.nonIntra[row] = std::string(line);
                }
            }
            ++row;
        }
    }
    return report;
}

void GetQuantMatrix(const std::string& sourceStream, const std::string& dumpFile,
                    const std::string& intraFile, const std::string& nonIntraFile,
                    const std::string& title) {
    TraceScope scope(Proc{"ExecuteProgram", "GetQuantMatrix"});
    const std::optional<std::filesystem::path> program =
        platform::FindIgnoringCase(platform::ProgramFolder(), "QuantDump.exe");
    // Without QuantDump.exe in the program folder nothing runs, and any existing matrix files are
    // left as they are.
    if (!program) {
        return;
    }
    LogWindow("Getting Matrix for " + title, false);
    ShellAndWait(std::vector<std::string>{program->string(), platform::ToolPath(sourceStream),
                                          platform::ToolPath(dumpFile)},
                 kHidden);
    std::ifstream in(platform::FindIgnoringCase(dumpFile).value_or(dumpFile), std::ios::binary);
    if (!in) {
        return;
    }
    // The whole dump is read into memory and parsed in one go.
    const std::string report{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const QuantReport matrices = ReadQuantReport(report);
    const auto write = [](const std::string& file, const std::array<std::string, 8>& rows) {
        // An empty first row means no non-default listing was found. The file is then not written,
        // and any earlier file under that name stays.
        if (rows[0].empty()) {
            return;
        }
        std::string text;
        for (const std::string& r : rows) {
            text += r + "\r\n";
        }
        platform::WriteFileAtomically(file, text);
    };
    write(intraFile, matrices.intra);
    write(nonIntraFile, matrices.nonIntra);
}

std::string WriteHcIni(VTS_Properties& titleSet, VOB_ID_Properties& vobId, std::int32_t vobIndex,
                       std::int32_t titleSetNumber, CELL_ID_Properties* cell,
                       std::int32_t cellIndex) {
    TraceScope scope(Proc{"ExecuteProgram", "WriteHcIni"});
    const Settings_Properties& options = Options();
    const Temp_Settings_Properties& run = Run();
    // A cell is used only when there is both a pointer and an index of 1 or more. Otherwise the
    // whole VOB id's script, frame count and name are used.
    const bool forCell = cellIndex >= 1 && cell != nullptr;

    // The audio bit rates are summed to cap the video. For example, tracks of 192 and 448 give
    // *MAXBITRATE 9800 - 640 = 9160.
    std::int32_t audio = 0;
    for (Audio_Properties& a : vobId.Audio()) {
        audio += a.Bitrate;
    }
    const std::string suffix = ConversionSuffix();
    const std::string base = StripExtension(forCell ? cell->QuencAVS : vobId.QuencAVS) + suffix;
    const std::string name = CreateVOBName(static_cast<std::int16_t>(vobIndex)) +
                             (forCell ? "_" + CreateVOBName(static_cast<std::int16_t>(cellIndex)) : "");
    const std::string ecls = workdir::InWorkingDirectory(EncodeRoot(), workdir::kEcls);
    const std::string ini = ecls + "/" + name + ".ini";
    // The ini is named by VOB index, plus the cell index for a cell. The matrix files also carry
    // the title set number, so assets with the same indexes in different title sets keep separate
    // matrices in the shared folder.
    const std::string tagged =
        ecls + "/" + CreateVOBName(static_cast<std::int16_t>(titleSetNumber)) + "_" + name;
    const std::string intraFile = tagged + ".Intra.mtx";
    const std::string nonIntraFile = tagged + ".NonIntra.mtx";

    // With HCOriginal set to 1, the source stream's matrices are dumped first so that the matrix
    // step below can embed them.
    if (options.HCOriginal == 1) {
        Step("source matrices", [&] {
            const std::string source =
                workdir::InTitleFolder(titleSet.OutputDir, forCell ? workdir::TitleSub::DemuxedCellId
                                                                   : workdir::TitleSub::Demuxed) +
                "/" + name + ".m2v";
            std::string title = "VTS# " + std::to_string(titleSetNumber) + ", VOB# " +
                                std::to_string(vobIndex);
            if (forCell) {
                title += ", CELL# " + std::to_string(cellIndex);
            }
            GetQuantMatrix(source, tagged + ".mtx", intraFile, nonIntraFile, title);
        });
    }

    const std::int32_t frames = forCell ? cell->Frames : vobId.Frames;
    // An asset of one frame or none is treated as a still: it gets a fixed 7500 average and 8000
    // maximum bit rate instead of the job's rates.
    const bool still = frames <= 1;
    std::string text;
    Step("aspect", [&] {
        // Only the first video stream's display mode counts. Any mode without "4 : 3", or no video
        // at all, is written as 16:9.
        const bool fourThree = titleSet.Video().Count() > 0 &&
                               titleSet.Video().Item(1).Display_Mode.find("4 : 3") != std::string::npos;
        text += fourThree ? "*ASPECT 4:3\r\n" : "*ASPECT 16:9\r\n";
    });
    // Interlacing is read from the QuEnc switch stored on the VOB id. A Field_Order of 0 means top
    // field first.
    if (vobId.QuencProg == " -interlaced") {
        text += "*INTERLACED\r\n";
        text += vobId.Field_Order != 0 ? "*BFF\r\n" : "*TFF\r\n";
    }
    text += "*BITRATE " +
            (still ? std::string("7500")
                   : std::to_string(run.Control ? run.Ave_Bitrate : options.CCE_Average_Bitrate)) +
            "\r\n";
    if (options.Close_Gops == 1) {
        text += "*CLOSEDGOPS\r\n";
    }
    text += "*DC_PREC " + std::to_string(options.Intra) + "\r\n";
    text += "*INFILE " + platform::ToolPath(base + ".avs") + "\r\n";
    text += "*MAXBITRATE " + std::to_string(still ? 8000 : 9800 - audio) + "\r\n";
    text += "*OUTFILE " + platform::ToolPath(base + ".mpv") + "\r\n";
    text += "*BIAS 30\r\n";
    text += "*LASTIFRAME\r\n";
    text += "*LOGFILE " + platform::ToolPath(ecls + "/HCEncoder.log") + "\r\n";
    Step("matrix", [&] {
        if (options.HCOriginal == 1) {
            // Both source matrix files must exist; if either is missing, the MPEG matrix is used.
            text += FileExists(intraFile) && FileExists(nonIntraFile)
                        ? MatrixSection(intraFile, nonIntraFile)
                        : std::string("*MATRIX MPEG\r\n");
        } else if (options.HCMatrix < kCustomMatrix) {
            text += "*MATRIX " + Caption(kMatrices, options.HCMatrix) + "\r\n";
        } else {
            const std::filesystem::path install = platform::ProgramFolder();
            text += MatrixSection((install / "Intra.mtx").string(), (install / "NonIntra.mtx").string());
        }
    });
    text += "*PROFILE " + Caption(kProfiles, options.HCProfile) + "\r\n";
    text += "*WAIT 0\r\n";
    CELL_ID& cells = vobId.CELL_ID();
    // Chapters are written only for a whole VOB id with more than one cell. The count is the
    // number of cells minus one, and each cell whose ChapterPoint is above 0 adds ChapterPoint + 1
    // as a line.
    if (!forCell && cells.Count() > 1) {
        text += "*CHAPTER " + std::to_string(cells.Count() - 1) + "\r\n";
        for (CELL_ID_Properties& c : cells) {
            if (c.ChapterPoint + 1 > 1) {
                text += std::to_string(c.ChapterPoint + 1) + "\r\n";
            }
        }
    }
    // The folder is created before the write. A failed write is only logged, and the path is
    // returned all the same.
    Step("file", [&] {
        std::filesystem::create_directories(ecls);
        platform::WriteFileAtomically(ini, text);
    });
    return platform::ToolPath(ini);
}

void RunHcEncoder() {
    TraceScope scope(Proc{"ExecuteProgram", "RunHcEncoder"});
    // Run().Encoding stays true while HC works through the assets.
    Run().Encoding = true;
    const std::string suffix = ConversionSuffix();
    const std::string program = Options().HCPath;
    const auto runOne = [&](const std::string& ini, const std::string& title) {
        LogWindow(" *Encoding: " + title, false);
        ShellAndWait(std::vector<std::string>{program, "-ini", ini}, kNormal);
    };
    ForEachEncodedVob([&](VTS_Properties& titleSet, VOB_ID_Properties& vob, AssetPlace at) {
        // at.titleSet is lowered by one for both the log title and WriteHcIni's title set number,
        // so place 2 is logged as VTS# 1.
        const std::string title =
            "VTS# " + std::to_string(at.titleSet - 1) + ", VOB# " + std::to_string(at.vob);
        // A "Video" VOB id is encoded whole in one run; every other kind is encoded cell by cell,
        // each cell from its own script.
        if (vob.Vob_Type == "Video") {
            // An asset that is not ready is skipped without a log line.
            if (AssetReady(vob.CCE_Encoded, vob.QuencAVS, suffix)) {
                runOne(WriteHcIni(titleSet, vob, at.vob, at.titleSet - 1, nullptr, 0), title);
            }
            return;
        }
        CELL_ID& cells = vob.CELL_ID();
        for (std::int32_t c = 1; c <= static_cast<std::int32_t>(cells.Count()); ++c) {
            CELL_ID_Properties& cell = cells.Item(c);
            if (AssetReady(cell.CCE_Encoded, cell.QuencAVS, suffix)) {
                runOne(WriteHcIni(titleSet, vob, at.vob, at.titleSet - 1, &cell, c),
                       title + ", CELL# " + std::to_string(c));
            }
        }
    });
    Run().Encoding = false;
}

}  // namespace velundra

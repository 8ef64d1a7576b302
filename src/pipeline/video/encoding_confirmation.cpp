/*
 * Checks, after the job's encoder has run, that every planned asset came back, and retries or
 * stands in for the missing ones. Planned turns a title set's VOB ids and cells into PlannedAsset
 * entries, using the Rejig or CCE fields as JobEncoder selects. ForEachTitleSetPlanned walks those
 * entries over the title sets the job took. ConfirmAssetEncoding either writes and runs
 * ECLs/Repair.ecl (CCE, not Basic) or clears the marks of assets that are already done and runs
 * the encoder again. ConfirmEncoding copies demuxed source streams in place of outputs that are
 * still missing. PlannedAsset points into the model's flags, so its entries are only used during
 * the walk that made them.
 */
#include "pipeline/video/encoding_confirmation.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/file_lists.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/encoder_choice.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/video/encode_assets.h"
#include "pipeline/video/encoder_dispatch.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/piece_copy.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// One Proc serves both the trace scope and the error report, so both name the same routine.
constexpr Proc kConfirmAsset{"ExecuteProgram", "ConfirmAssetEncoding"};

// One asset planned for the job's encoder: its plan flag, the output the encoder leaves and
// the demuxed source stream that stands in for it.
struct PlannedAsset {
    // Points at the model's Rejig_Encoded or CCE_Encoded flag, so RerunMissing can clear it and
    // later restore it.
    bool* marked;
    std::string output;
    std::string source;
    std::string name;  // VVV or VVV_CCC
};

// Walks VOB ids 1..Count and skips dummies. A Video VOB gives one asset named VVV; any other type
// gives one asset per cell named VVV_CCC. For example, VOB 2 cell 3 gives CreateVOBName(2) + "_" +
// CreateVOBName(3). For Rejig the output is the Rejig path with .mpv (a cell's path has its
// extension replaced first). For CCE the output is CCE_AVS and the source is the .m2v in the
// Demuxed or DemuxedCellId folder.
std::vector<PlannedAsset> Planned(VTS_Properties& titleSet) {
    std::vector<PlannedAsset> assets;
    const bool rejig = JobEncoder == VideoEncoder::Rejig;
    const std::string demuxed = workdir::InTitleFolder(titleSet.OutputDir, workdir::TitleSub::Demuxed);
    const std::string cells =
        workdir::InTitleFolder(titleSet.OutputDir, workdir::TitleSub::DemuxedCellId);
    Vob_Id& vobs = titleSet.Vob_Id();
    for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
        VOB_ID_Properties& vob = vobs.Item(v);
        const std::string vvv = CreateVOBName(static_cast<std::int16_t>(v));
        if (vob.Dummy) {
            continue;
        }
        if (vob.Vob_Type == "Video") {
            if (rejig) {
                assets.push_back({&vob.Rejig_Encoded, vob.Rejig_File_Path + ".mpv",
                                  vob.Rejig_File_Path + ".M2V", vvv});
            } else {
                assets.push_back({&vob.CCE_Encoded, vob.CCE_AVS, demuxed + "/" + vvv + ".m2v", vvv});
            }
            continue;
        }
        CELL_ID& cellList = vob.CELL_ID();
        for (std::int64_t c = 1; c <= cellList.Count(); ++c) {
            CELL_ID_Properties& cell = cellList.Item(c);
            const std::string name = vvv + "_" + CreateVOBName(static_cast<std::int16_t>(c));
            if (rejig) {
                assets.push_back({&cell.Rejig_Encoded,
                                  StripExtension(cell.Rejig_File_Path) + ".mpv",
                                  cell.Rejig_File_Path, name});
            } else {
                assets.push_back({&cell.CCE_Encoded, cell.CCE_AVS, cells + "/" + name + ".m2v", name});
            }
        }
    }
    return assets;
}

// Every planned asset of the title sets that were not given up (their assets never went to
// the encoder).
void ForEachTitleSetPlanned(const std::function<void(PlannedAsset&)>& visit) {
    VTS& titleSets = DiscVTS();
    for (std::int64_t p = 1; p <= titleSets.Count(); ++p) {
        VTS_Properties& titleSet = titleSets.Item(p);
        // A title set the job did not take has no working folder and nothing planned.
        if (titleSet.Abort || titleSet.OutputDir.empty()) {
            continue;
        }
        for (PlannedAsset& asset : Planned(titleSet)) {
            visit(asset);
        }
    }
}

// Only marked assets can be missing. An empty planned output counts as missing without any file
// check.
bool Missing(const PlannedAsset& asset) {
    return *asset.marked && (asset.output.empty() || !FileExists(asset.output));
}

// The ECL folder always comes from the first title set's Root, whichever title set is being
// checked.
std::string EclFolder() {
    return workdir::InWorkingDirectory(DiscVTS().Item(1).Root, workdir::kEcls);
}

// Strips a trailing CR from each line. It then appends one empty line, so an item copied last into
// Repair.ecl is followed by a blank line. A file that cannot be opened throws, and
// ConfirmAssetEncoding's catch-all handles it.
std::vector<std::string> ReadListLines(const std::string& path) {
    std::ifstream in(platform::ActualPath(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    lines.emplace_back();
    return lines;
}

// ECLs/Repair.ecl of the items of the job's lists whose output is missing, with the lists'
// heading comments; true when an item went in (otherwise the empty list is removed).
bool WriteRepairList(const std::string& repair) {
    // FileList is reset before GetFileCount, so the loop reads only what that call leaves in it,
    // from index 1 on.
    FileList = {"", ""};
    // Repair.ecl lives in the listed folder. Deleting it before the listing keeps an old repair
    // list from being read back in as one of the job's lists.
    if (FileExists(repair)) {
        std::filesystem::remove(platform::ActualPath(repair));
    }
    GetFileCount(EclFolder(), "ECLS");
    std::ofstream out(repair, std::ios::binary | std::ios::trunc);
    bool copying = false;
    bool written = false;
    // Lines are ended with CR LF whatever the platform.
    const auto write = [&](const std::string& line) { out << line << "\r\n"; };
    for (std::size_t n = 1; n < FileList.size(); ++n) {
        const std::string& entry = FileList[n];
        // Empty entries and any name containing "Original" are not read.
        if (entry.empty() || entry.find("Original") != std::string::npos) {
            continue;
        }
        for (const std::string& line : ReadListLines(EclFolder() + "/" + entry)) {
            // A title= line decides whether its item is copied. The output is the title's path
            // with the extension replaced by .mpv, so title=X/001.avs is checked against
            // X/001.mpv. When that file is absent, a fresh [item] header is written, followed by
            // this line and the lines after it, until the next title= line.
            if (line.rfind("title=", 0) == 0) {
                const std::string output =
                    StripExtension(platform::NativePath(line.substr(6))) + ".mpv";
                copying = !FileExists(output);
                if (copying) {
                    written = true;
                    write("[item]");
                }
            }
            // Original [item] lines are never copied, because the header is written when the
            // title= line is reached.
            if (line.rfind("[item]", 0) != 0 && copying) {
                write(line);
            }
            // Heading comment lines starting with ';' are written whether or not an item is being
            // copied, each followed by a line holding one space.
            if (!line.empty() && line.front() == ';') {
                write(line);
                write(" ");
            }
        }
    }
    out.close();
    // With no missing item the empty list is deleted and false is returned, so the caller runs
    // nothing.
    if (!written) {
        WLOG("Removing this ECL - nothing written to it: Repair.ecl");
        std::filesystem::remove(repair);
    }
    return written;
}

// CCE 2.7 is given the list directly. Other versions go through EclCCE.exe from the install
// folder, which finds CCE through the EclCCE.ini that CreateECLFile writes. Both runs are waited
// for.
void RunRepairList(const std::string& repair) {
    const Temp_Settings_Properties& run = Run();
    if (run.CCEVersion.substr(0, 3) == "2.7") {
        ShellAndWait(std::vector<std::string>{run.CCEPath, "-ecl", platform::ToolPath(repair),
                                              "-batch"},
                     kMinimisedNoFocus);
    } else {
        ShellAndWait(std::vector<std::string>{(platform::ProgramFolder() / "EclCCE.exe").string(),
                                              "-ecl", platform::ToolPath(repair), "-batch",
                                              "-nocancel", "-hideshutdown"},
                     kMinimisedNoFocus);
    }
}

// The encoders that walk the plan: run again with only the missing assets marked; every
// mark is given back afterwards.
bool RerunMissing(std::int16_t attempt) {
    std::vector<bool*> unmarked;
    bool missing = false;
    ForEachTitleSetPlanned([&](PlannedAsset& asset) {
        if (Missing(asset)) {
            missing = true;
            WLOG("\tNot encoded: " + asset.name + " " + asset.output);
        } else if (*asset.marked) {
            *asset.marked = false;
            unmarked.push_back(asset.marked);
        }
    });
    struct Remark {
        std::vector<bool*>& flags;
        ~Remark() {
            for (bool* flag : flags) {
                *flag = true;
            }
        }
    } remark{unmarked};
    if (!missing) {
        return false;
    }
    LogWindow("\t*Retrying Encoding - Attempt #" + std::to_string(attempt), false);
    WLOG("ASSETS WERE NOT ENCODED - RETRYING THEM, RUN#" + std::to_string(attempt));
    // Runs with only the missing assets marked; the marks come back when remark goes out of scope
    // after this returns.
    RunEncoder(JobEncoder);
    return true;
}

}  // namespace

// result records whether a retry had started, so an error after the repair run began still returns
// true from the catch.
bool ConfirmAssetEncoding(std::int16_t attempt) {
    bool result = false;
    try {
        TraceScope scope(kConfirmAsset);
        Temp_Settings_Properties& run = Run();
        // A temporary original, no re-encoding, or no encoder means nothing to check, and false is
        // returned.
        if (run.TemporaryOriginal || NoReEncoding() || JobEncoder == VideoEncoder::None) {
            return false;
        }
        LogWindow("Confirming that all video assets were encoded", false);
        // Only non-Basic CCE takes the repair-list route. CCE Basic and the other encoders go
        // through RerunMissing.
        if (JobEncoder == VideoEncoder::CCE && !run.CCEBasic) {
            const std::string repair = EclFolder() + "/Repair.ecl";
            if (!WriteRepairList(repair)) {
                return false;
            }
            LogWindow("\t*Retrying Encoding - Attempt #" + std::to_string(attempt), false);
            WLOG("ASSETS WERE NOT ENCODED - RECREATED ECL FILE TO RETRY RUN#" +
                 std::to_string(attempt));
            result = true;
            // Encoding is set only around the run. The catch-all also clears it, so it does not
            // stay set when the run throws.
            run.Encoding = true;
            RunRepairList(repair);
            run.Encoding = false;
            return true;
        }
        result = RerunMissing(attempt);
        return result;
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        // A list that cannot be read must not end the job: the fall-back to the source
        // streams still follows.
        Report(kConfirmAsset);
        Run().Encoding = false;
        return result;
    }
}

// Logs every asset that is still missing. An empty output name or a source not found (looked up
// ignoring case) is only logged. CopyFailed is logged, and other exceptions from the copy
// propagate. When CCE left anything missing, ECL_Index is set to 0 for the rest of the run, as the
// log line states.
void ConfirmEncoding() {
    TraceScope scope(Proc{"ExecuteProgram", "ConfirmEncoding"});
    LogWindow("All attemps at encoding failed - using originals", false);
    bool missing = false;
    ForEachTitleSetPlanned([&](PlannedAsset& asset) {
        if (!Missing(asset)) {
            return;
        }
        missing = true;
        WLOG("CCE ERROR - FILE " + asset.name + " NOT ENCODED - USING ORIGINAL");
        if (asset.output.empty()) {
            WLOG("\tNo output name planned for " + asset.name);
            return;
        }
        const std::optional<std::filesystem::path> source = platform::FindIgnoringCase(asset.source);
        if (!source) {
            WLOG("\tNo source stream to stand in: " + asset.source);
            return;
        }
        try {
            CopyLettingEventsRun(*source, asset.output);
        } catch (const platform::CopyFailed& failed) {
            WLOG("\tNo source stream to stand in: " + std::string(failed.what()));
        }
    });
    if (missing && JobEncoder == VideoEncoder::CCE) {
        Options().ECL_Index = 0;
        WLOG("*****CCE ERRORS - SETTING ASSETS PER ECL TO = 1*****");
    }
    // An empty line in the log window closes this section.
    LogWindow("", false);
}

}  // namespace velundra

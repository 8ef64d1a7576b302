/*
 * Builds every path a job uses under its working directory, and makes, empties and logs into the
 * folders those paths name. Each builder goes through Checked, which throws on an empty root or
 * title folder, and then through Join, which adds a "/" only when the folder lacks one. Batch
 * paths nest under BatchFolder and title paths under InTitleFolder, so a name changed there moves
 * every file beneath it. The folder makers work one level at a time and make each parent before
 * its children.
 */
#include "job/working_folders.h"

#include <cstdio>
#include <filesystem>

#include "core/error_numbers.h"
#include "core/file_helpers.h"
#include "core/log.h"
#include "job/output_folder_checks.h"
#include "platform/compiler_warnings.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra {

std::string ScriptFileName(const std::string& scenaristVersion, std::int16_t batchNumber) {
    // Any other version text, empty text included, gives "26". Version "2.7" with batch 3 gives
    // ScenaristScript27_3.SCP.
    const char* version = scenaristVersion == "3.0"   ? "30"
                          : scenaristVersion == "2.7" ? "27"
                                                      : "26";
    VELUNDRA_GCC12_STRING_WARNINGS_OFF
    return std::string("ScenaristScript") + version + "_" + std::to_string(batchNumber) + ".SCP";
    VELUNDRA_GCC12_STRING_WARNINGS_ON
}

}  // namespace velundra

namespace velundra::workdir {
namespace {

const std::string& Checked(const std::string& root) {
    if (root.empty()) {
        // An empty root would join to "/name", a path at the file system's root; throwing keeps
        // every builder from producing one.
        throw VError(kErrInvalidCall, "No working folder: a path in it cannot be made");
    }
    return root;
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    // The separator is added only when missing, so "a/" and "a" both give "a/name", never
    // "a//name".
    if (!path.ends_with('/')) {
        path += '/';
    }
    return path.append(name);
}

// One level: a missing parent is an error, as a folder made where none was meant would be.
void CreateWhenMissing(const std::string& folder) {
    // create_directory without an error code throws when it cannot make the folder, a missing
    // parent included. An existing folder is left as it is.
    if (!FileExists(folder)) {
        std::filesystem::create_directory(folder);
    }
}

}  // namespace

std::string InWorkingDirectory(const std::string& root, std::string_view name) {
    return Join(Checked(root), name);
}

std::string BatchFolder(const std::string& root, int batch) {
    return InWorkingDirectory(root, "Batch_" + std::to_string(batch));
}

std::vector<std::string> ExistingBatchFolders(const std::string& root) {
    std::vector<std::string> folders;
    for (const platform::FolderEntry& entry : platform::ListFolder(Checked(root), "Batch_*")) {
        // Names matching "Batch_*" hold at least these six characters, so substr(6) is the rest.
        // "Batch_" alone, "Batch_2a", links and files are all skipped.
        const std::string_view number = std::string_view(entry.name).substr(6);
        if (entry.isFolder && !entry.isLink && !number.empty() &&
            number.find_first_not_of("0123456789") == std::string_view::npos) {
            folders.push_back(Join(root, entry.name));
        }
    }
    return folders;
}

std::string ScenaristScript(const std::string& root, int batch, const std::string& version) {
    return Join(BatchFolder(root, batch),
                ScriptFileName(version, static_cast<std::int16_t>(batch)));
}

std::string ScenaristErrorFile(const std::string& root, int batch, const std::string& version) {
    std::string name = ScriptFileName(version, static_cast<std::int16_t>(batch));
    // Every ScriptFileName result ends in ".SCP", so rfind finds it: ScenaristScript30_2.SCP
    // becomes ScenaristScript30_2_ERROR.txt.
    name.replace(name.rfind(".SCP"), 4, "_ERROR.txt");
    return Join(BatchFolder(root, batch), name);
}

std::string AuthoredVideoTs(const std::string& root, int batch) {
    // "0/VIDEO_TS" passes through Join as one name, which gives Batch_k/0/VIDEO_TS.
    return Join(BatchFolder(root, batch), "0/VIDEO_TS");
}

std::string TitleFolderName(std::string_view menuVobName) {
    // substr takes at most 8 characters, and a shorter name is used whole.
    return "D_" + std::string(menuVobName.substr(0, 8));
}

std::string TitleFolderOf(const std::string& root, std::string_view menuVobName) {
    return InWorkingDirectory(root, TitleFolderName(menuVobName));
}

std::string ToolTitleFolderOf(const std::string& root, std::string_view menuVobName) {
    const std::string tool = GetShortPath(Checked(root));
    // An empty short form is taken as a missing working directory and thrown, so no path starting
    // at the root is built.
    if (tool.empty()) {
        throw VError(kErrInvalidCall, "The working folder " + root + " does not exist");
    }
    return Join(tool, TitleFolderName(menuVobName));
}

std::string_view Name(TitleSub sub) {
    switch (sub) {
        case TitleSub::Frameserving:
            return "FRAMESERVING";
        case TitleSub::DemuxedCellId:
            return "DEMUXED_CELLID";
        case TitleSub::NewM2v:
            return "NEW_M2V";
        case TitleSub::Demuxed:
            return "DEMUXED";
        case TitleSub::Subtitles:
            return "SUBTITLES";
        case TitleSub::Muxman:
            return "MUXMAN";
    }
    // This is reached only for a value outside the enum's cases. InTitleFolder then gives the
    // title folder with a trailing "/".
    return {};
}

std::string InTitleFolder(const std::string& titleFolder, TitleSub sub) {
    return Join(Checked(titleFolder), Name(sub));
}

std::string NavigationPackFile(const std::string& titleFolder) {
    return Join(InTitleFolder(titleFolder, TitleSub::Subtitles), "PGC_1.bov");
}

std::string VobAnalysisReport(const std::string& titleFolder) {
    return Join(InTitleFolder(titleFolder, TitleSub::Frameserving), "VOBAnalysis.txt");
}

std::string DummyStream(const std::string& titleFolder) {
    return Join(InTitleFolder(titleFolder, TitleSub::NewM2v), "Dummy.M2V");
}

std::string CreateSubBat(const std::string& titleFolder) {
    return Join(InTitleFolder(titleFolder, TitleSub::Demuxed), "Create_Sub.bat");
}

std::string SubVob(const std::string& titleFolder) {
    return Join(InTitleFolder(titleFolder, TitleSub::Demuxed), "SUB.VOB");
}

std::string TitleMuxmanProject(const std::string& titleFolder, int n) {
    char name[32];
    // %03d pads to three digits, so n 7 gives Muxman007.MXP. Larger numbers print in full and
    // still fit the 32-byte buffer.
    std::snprintf(name, sizeof name, "Muxman%03d.MXP", n);
    return Join(InTitleFolder(titleFolder, TitleSub::Muxman), name);
}

namespace {
std::string InSubtitles(const std::string& titleFolder, const std::string& name) {
    return Join(InTitleFolder(titleFolder, TitleSub::Subtitles), name);
}
std::string Chain(int k) {
    return "PGC_" + std::to_string(k);
}
}  // namespace

std::string SubpictureVob(const std::string& titleFolder) {
    return InSubtitles(titleFolder, "VTS_01_0.VOB");
}
std::string SubpictureIfo(const std::string& titleFolder) {
    return InSubtitles(titleFolder, "VTS_01_0.IFO");
}
std::string SubpictureSubVob(const std::string& titleFolder) {
    return InSubtitles(titleFolder, "VTS_01_1.VOB");
}
std::string VsripBat(const std::string& titleFolder) {
    return InSubtitles(titleFolder, "VSRIP.bat");
}
std::string VsconvBat(const std::string& titleFolder) {
    return InSubtitles(titleFolder, "VSCONV.bat");
}
std::string RipperParameters(const std::string& titleFolder, int k) {
    return InSubtitles(titleFolder, Chain(k) + "_para.lst");
}
std::string RipperOutput(const std::string& titleFolder, int k) {
    return InSubtitles(titleFolder, Chain(k));
}
std::string SubpictureIndex(const std::string& titleFolder, int k) {
    return InSubtitles(titleFolder, Chain(k) + ".idx");
}
std::string SubpictureScriptBase(const std::string& titleFolder, int k, int s) {
    // s + 20 is written in decimal after "0x": with k 1, stream 0 gives PGC_10x20 and stream 10
    // gives PGC_10x30.
    return InSubtitles(titleFolder, Chain(k) + "0x" + std::to_string(s + 20));
}
std::string SubpictureScript(const std::string& titleFolder, int k, int s) {
    return SubpictureScriptBase(titleFolder, k, s) + ".sst";
}
std::string ScriptBackup(const std::string& script) {
    return script + ".Original.sst";
}
std::string CaptionRaw(const std::string& titleFolder, int k) {
    return InSubtitles(titleFolder, Chain(k) + ".cc.raw");
}
std::string CaptionInput(const std::string& titleFolder, int k) {
    return InSubtitles(titleFolder, Chain(k) + ".sub.cc.raw");
}
std::string CaptionFile(const std::string& titleFolder, int k) {
    return InSubtitles(titleFolder, Chain(k) + ".scc");
}

void CreateWorkingDirectory(const std::string& root) {
    // The root is made first so that VIDEO_TS has a parent. A missing parent of the root makes
    // create_directory throw.
    CreateWhenMissing(Checked(root));
    CreateWhenMissing(InWorkingDirectory(root, kVideoTs));
}

void CreateTitleFolders(const std::string& titleFolder) {
    CreateWhenMissing(Checked(titleFolder));
    // kDriverTitleSubfolders leaves out MUXMAN, so this call never makes that folder.
    for (TitleSub sub : kDriverTitleSubfolders) {
        CreateWhenMissing(InTitleFolder(titleFolder, sub));
    }
}

void RecreateEmptyFolder(const std::string& folder) {
    // A folder that exists but cannot be deleted raises an error rather than being reused with its
    // old content. A missing folder is simply made.
    if (FileExists(folder) && !DeleteFolder(folder)) {
        throw VError(kErrInvalidCall, "The folder " + folder + " could not be emptied");
    }
    std::filesystem::create_directory(folder);
}

void PointLogsAtWorkingDirectory(const std::string& root) {
    // Both files are set before either Reset, so each Reset works on the new file in the working
    // directory, the recovery log first.
    RecoveryLog.File(InWorkingDirectory(root, kRecoveryLog));
    MainLog.File(InWorkingDirectory(root, kMainLog));
    RecoveryLog.Reset();
    MainLog.Reset();
}

}  // namespace velundra::workdir

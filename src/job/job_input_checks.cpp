#include "job/job_input_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "core/target_standard.h"
#include "formats/disc_file_names.h"
#include "job/job_messages.h"
#include "job/job_outcome.h"
#include "job/output_folder_checks.h"
#include "job/pipeline_state.h"
#include "job/tree_menus.h"
#include "job/working_folders.h"
#include "platform/drives.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "platform/write_access.h"
#include "reader/ifo_image.h"
#include "reader/ifo_tables.h"
#include "reader/source_tree_inputs.h"
#include "reader/vob_extents.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSector = 2048;
constexpr int kTitleVobs = 9;
// A title VOB holds at most 1 GB; one of 1,000 MB or more is taken for a file cut at the
// authoring tool's split size.
constexpr std::int64_t kMostVobSectors = 524'288;
constexpr std::int64_t kFullVobSectors = 512'000;
constexpr std::int64_t kMaxTitleSets = 99;
// As the image step: a disc this large gets no image.
constexpr std::uint64_t kSingleLayerLimit = 4'700'000'000;
constexpr std::uint64_t kMegabyte = 1024 * 1024;

constexpr const char* kSourceTitle = "Source Disc Error";
constexpr const char* kOutputTitle = "Output Folder Error";

using Problem = std::optional<InputProblem>;

Problem Source(const std::string& text) {
    return InputProblem{text, kSourceTitle};
}

Problem Output(const std::string& text) {
    return InputProblem{text, kOutputTitle};
}

std::string DiscName(int titleSet, DiscFileKind kind, int vob) {
    return DiscFileNameText({titleSet, kind, vob});
}

// The size of the disc file named so in the folder, whatever its case; none when missing.
std::optional<std::uint64_t> FileSize(const std::string& folder, const std::string& name) {
    const std::optional<fs::path> found = platform::FindIgnoringCase(folder, name);
    std::error_code ec;
    if (!found || !fs::is_regular_file(*found, ec)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(*found, ec);
    return ec ? std::nullopt : std::optional<std::uint64_t>(size);
}

// The number with its thousands marked: "1,342".
std::string Number(std::int64_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0 && digits[k - 1] != '-') {
            text.push_back(',');
        }
        text.push_back(digits[k]);
    }
    return text;
}

// The reader's message without the file's name it ends with ("... at offset 0 of <file>",
// "Path/File access error: <file>"): the refusal names the file once, at its start.
std::string WithoutFileName(std::string message, const std::string& file) {
    for (const std::string& ending : {" of " + file, ": " + file}) {
        if (message.ends_with(ending)) {
            message.resize(message.size() - ending.size());
            break;
        }
    }
    return message;
}

// The sectors the IFO's cells address, or the problem of an IFO that cannot be read.
Problem ReadIfo(const std::string& folder, const std::string& name, AddressedSectors& sectors,
                std::int64_t* titleSets) {
    const std::optional<fs::path> found = platform::FindIgnoringCase(folder, name);
    if (!found) {
        return Source(folder + "/" + name + " is missing: the disc's VIDEO_TS.IFO names it.");
    }
    try {
        const FileBytes bytes = LoadIfoFile(found->string());
        const IfoImage ifo(bytes.Span(), found->string());
        // A table beyond the end would be copied into the rebuilt disc as it is, and the
        // disc would not play.
        CheckTablePointers(ifo);
        sectors = CellSectors(ifo);
        const bool manager = titleSets != nullptr;
        if (sectors.videoManager != manager) {
            return Source("The source disc's " + found->string() + " is no " +
                          (manager ? "video manager's IFO." : "title set's IFO."));
        }
        if (manager) {
            *titleSets = TitleSetCount(ifo);
        }
    } catch (const VError& e) {
        return Source("The source disc's " + found->string() + " is damaged or cut short: " +
                      WithoutFileName(e.what(), found->string()) + ".");
    }
    return std::nullopt;
}

// The menu VOB of a title set (the video manager's for 0) against what its IFO addresses.
Problem MenuVob(const std::string& folder, int titleSet, std::int64_t addressed) {
    if (addressed == 0) {
        return std::nullopt;
    }
    const std::string ifo = DiscName(titleSet, DiscFileKind::Ifo, 0);
    const std::string vob = DiscName(titleSet, DiscFileKind::Vob, 0);
    const std::optional<std::uint64_t> size = FileSize(folder, vob);
    if (!size) {
        return Source(folder + "/" + vob + " is missing: " + ifo + " addresses " +
                      Number(addressed) + " sectors of menus in it.");
    }
    const auto held = static_cast<std::int64_t>(*size / kSector);
    if (held < addressed) {
        return Source(folder + "/" + vob + " holds " + Number(held) + " sectors, but " + ifo +
                      " addresses " + Number(addressed) + ": the file is cut short.");
    }
    return std::nullopt;
}

// The sectors of a file, and its bytes: "621 sectors (1,271,808 bytes)".
std::string SizeText(std::int64_t sectors, std::int64_t bytes) {
    return Number(sectors) + " sectors (" + Number(bytes) + " bytes)";
}

// The title VOBs of a title set: one run of sectors over VTS_nn_1.VOB to VTS_nn_9.VOB, cut
// into files of at most 1 GB. Authoring tools cut every file but the last at one size a
// little under that, so a file before the last that is smaller than another was cut short,
// and after a file of that size the next one is missing.
Problem TitleVobs(const std::string& folder, int titleSet, std::int64_t addressed) {
    if (addressed == 0) {
        return std::nullopt;
    }
    std::array<std::int64_t, kTitleVobs + 1> bytes{};  // -1: missing
    std::int64_t held = 0;
    int last = 0;
    for (int k = 1; k <= kTitleVobs; ++k) {
        const std::optional<std::uint64_t> size =
            FileSize(folder, DiscName(titleSet, DiscFileKind::Vob, k));
        bytes[k] = size ? static_cast<std::int64_t>(*size) : -1;
        if (size) {
            held += bytes[k] / kSector;
            last = k;
        }
    }
    if (held >= addressed) {
        return std::nullopt;
    }
    const std::string ifo = DiscName(titleSet, DiscFileKind::Ifo, 0);
    const auto vob = [&](int k) { return DiscName(titleSet, DiscFileKind::Vob, k); };
    const std::string summary = "The title VOBs of " + ifo + " in " + folder + " hold " +
                                Number(held) + " sectors, but " + ifo + " addresses " +
                                Number(addressed);
    if (last == 0) {
        return Source(summary + ": " + vob(1) + " is missing.");
    }
    int largest = 1;
    for (int k = 1; k <= last; ++k) {
        if (bytes[k] < 0) {
            return Source(summary + ": " + vob(k) + " is missing.");
        }
        if (bytes[k] > bytes[largest]) {
            largest = k;
        }
    }
    for (int k = 1; k < last; ++k) {
        if (bytes[k] / kSector < bytes[largest] / kSector) {
            return Source(folder + "/" + vob(k) + " is cut short: it holds " +
                          SizeText(bytes[k] / kSector, bytes[k]) + ", less than " +
                          vob(largest) + " (" + Number(bytes[largest] / kSector) +
                          " sectors); every title VOB but the last is cut at one size. " +
                          summary + ".");
        }
    }
    const std::int64_t lastSectors = bytes[last] / kSector;
    const std::int64_t inLast = addressed - (held - lastSectors);
    if (lastSectors >= kFullVobSectors && last < kTitleVobs) {
        return Source(summary + ": " + vob(last + 1) + " is missing.");
    }
    if (inLast > kMostVobSectors && last == kTitleVobs) {
        return Source(summary + ", more than nine title VOBs can hold: " + ifo +
                      " is damaged.");
    }
    return Source(folder + "/" + vob(last) + " is cut short: it holds " +
                  SizeText(lastSectors, bytes[last]) + ", but " + ifo + " addresses " +
                  SizeText(inLast, inLast * kSector) + " in it" +
                  (inLast > kMostVobSectors ? " and the title VOBs after it." : "."));
}

// Why no source could be loaded from the drive named for it; none when nothing shows why.
Problem SourceDrive(const std::string& drive) {
    std::error_code ec;
    if (!fs::exists(drive, ec)) {
        return Source("The source drive " + drive + " does not exist.");
    }
    if (!fs::is_directory(drive, ec)) {
        return Source("The source drive " + drive + " is not a folder: no disc is mounted there.");
    }
    const std::optional<fs::path> videoTs = platform::FindIgnoringCase(drive, "VIDEO_TS");
    if (!videoTs || !fs::is_directory(*videoTs, ec)) {
        return Source("The source drive " + drive +
                      " holds no VIDEO_TS folder: there is no DVD-Video disc in it.");
    }
    if (!platform::FindIgnoringCase(*videoTs, "VIDEO_TS.IFO")) {
        return Source(videoTs->string() + " holds no VIDEO_TS.IFO: it is not the VIDEO_TS folder "
                                          "of a DVD-Video disc.");
    }
    return std::nullopt;
}

Problem SourceDisc(const std::string& folder, const std::string& drive,
                   std::uint64_t& titleBytes) {
    if (folder.empty()) {
        if (Problem p = drive.empty() ? std::nullopt : SourceDrive(drive)) {
            return p;
        }
        return Source("No source disc is loaded: choose a disc drive or a VIDEO_TS folder first.");
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return Source("The source folder " + folder + " does not exist.");
    }
    if (!platform::FindIgnoringCase(folder, "VIDEO_TS.IFO")) {
        return Source(folder + " holds no VIDEO_TS.IFO: it is not the VIDEO_TS folder of a "
                               "DVD-Video disc.");
    }
    AddressedSectors manager;
    std::int64_t titleSets = 0;
    if (Problem p = ReadIfo(folder, "VIDEO_TS.IFO", manager, &titleSets)) {
        return p;
    }
    if (Problem p = MenuVob(folder, 0, manager.menus)) {
        return p;
    }
    if (titleSets > kMaxTitleSets) {
        return Source("The source disc's VIDEO_TS.IFO names " + std::to_string(titleSets) +
                      " title sets; a disc has at most 99.");
    }
    for (int n = 1; n <= titleSets; ++n) {
        AddressedSectors set;
        if (Problem p = ReadIfo(folder, DiscName(n, DiscFileKind::Ifo, 0), set, nullptr)) {
            return p;
        }
        if (Problem p = MenuVob(folder, n, set.menus)) {
            return p;
        }
        if (Problem p = TitleVobs(folder, n, set.titles)) {
            return p;
        }
        for (int k = 1; k <= kTitleVobs; ++k) {
            titleBytes += FileSize(folder, DiscName(n, DiscFileKind::Vob, k)).value_or(0);
        }
    }
    return std::nullopt;
}

// The rebuilt menus go back into the source at the job's end: a source that cannot take
// them (a disc, a mounted image, a read-only mount) would cost the whole job, and tell it
// only then.
Problem WriteBack(const JobInput& input) {
    if (input.writtenBack.empty()) {
        return std::nullopt;
    }
    const std::string mode = " The copy mode \"Copy new menus into source folder\" ";
    const std::string instead = " Copy the disc into a folder that can be written and load it "
                                "from there, or choose another copy mode.";
    if (const std::string why = platform::WhyFolderTakesNoFile(input.sourceFolder);
        !why.empty()) {
        return Source("The source folder " + input.sourceFolder + " cannot be written: " + why +
                      "." + mode + "writes the rebuilt menus back into it." + instead);
    }
    for (const std::string& name : input.writtenBack) {
        const fs::path file = platform::FindIgnoringCase(input.sourceFolder, name)
                                  .value_or(fs::path(input.sourceFolder) / name);
        if (const std::string why = platform::WhyFileCannotBeReplaced(file); !why.empty()) {
            return Source("The source disc's " + file.string() + " cannot be replaced: " + why +
                          "." + mode + "replaces it with the rebuilt one." + instead);
        }
        // The copy into the source goes through the file's ".partial", which would take
        // the place of one the user keeps there.
        const fs::path partial = file.string() + ".partial";
        std::error_code ec;
        if (fs::exists(fs::symlink_status(partial, ec))) {
            return Source("The source folder holds " + partial.string() + "." + mode +
                          "copies " + file.filename().string() +
                          " into it through a file of that name. Move it out of the folder, "
                          "or choose another copy mode.");
        }
    }
    return std::nullopt;
}

// The job makes the output folder and the folders above it that are missing: a file in the
// place of one of them would stop it at its first step.
Problem FileInPlaceOfFolder(const std::string& output) {
    const fs::path start = platform::NormalFolder(output);
    for (fs::path at = start; at.has_relative_path(); at = at.parent_path()) {
        std::error_code ec;
        const fs::file_status status = fs::status(at, ec);
        if (status.type() == fs::file_type::not_found) {
            continue;
        }
        if (ec || fs::is_directory(status)) {
            return std::nullopt;
        }
        return Output(at == start ? "The output folder " + output + " is a file, not a folder."
                                  : "The output folder " + output + " cannot be made: " +
                                        at.string() + " is a file, not a folder.");
    }
    return std::nullopt;
}

// The job writes its files and its logs into the output folder, and makes it and the folders
// above it that are missing: a folder that cannot take them would end the job at its first
// step, with no log of its own to say why. The folder itself is tried (a lock file left in it
// says nothing of whether it takes new files), else the nearest folder above it that is there,
// where the first of them would be made.
Problem OutputFolderTakesFiles(const std::string& output) {
    const fs::path folder = platform::NormalFolder(output);
    fs::path there = folder;
    std::error_code ec;
    while (there.has_relative_path() && !fs::is_directory(there, ec)) {
        there = there.parent_path();
    }
    const std::string why = platform::WhyFolderTakesNoFile(there);
    if (why.empty()) {
        return std::nullopt;
    }
    if (there == folder) {
        return Output("The output folder " + output + " cannot take new files: " + why +
                      ". The job writes its files there. Make it writable, or choose another "
                      "output folder.");
    }
    return Output("The output folder " + output + " cannot be made: " + there.string() +
                  " cannot take new files: " + why +
                  ". Make it writable, or choose another output folder.");
}

Problem OutputFolder(const std::string& output, const std::string& disc) {
    if (!fs::path(output).is_absolute()) {
        return Output("The output folder " + output + " is not a full path.");
    }
    if (fs::path(output).lexically_normal() == fs::path(output).root_path()) {
        return Output("The output folder cannot be the root of the file system (" + output + ").");
    }
    if (Problem p = FileInPlaceOfFolder(output)) {
        return p;
    }
    if (FoldersOverlap(output, disc)) {
        return Output("The output folder " + output + " and the source disc's folder " + disc +
                      " lie one in the other: the job would write into the source disc. Choose "
                      "an output folder outside it.");
    }
    return OutputFolderTakesFiles(output);
}

// The source's own files go into the working folder's BACKUP before the rebuilt ones take
// their places: a BACKUP that cannot take them would cost the whole job, and tell it only at
// its end, with the source untouched.
Problem Backup(const JobInput& input) {
    if (input.writtenBack.empty()) {
        return std::nullopt;
    }
    const std::optional<fs::path> backup =
        platform::FindIgnoringCase(input.outputFolder, std::string(workdir::kBackup));
    if (!backup) {
        return std::nullopt;
    }
    const std::string keeps = " The copy mode \"Copy new menus into source folder\" keeps the "
                              "source's own files there before it replaces them with the "
                              "rebuilt ones.";
    std::error_code ec;
    if (!fs::is_directory(*backup, ec)) {
        return Output("The working folder's " + backup->string() + " is a file, not a folder." +
                      keeps + " Move the file out of the working folder, or choose another "
                              "working folder.");
    }
    if (const std::string why = platform::WhyFolderTakesNoFile(*backup); !why.empty()) {
        return Output("The working folder's " + backup->string() + " cannot take new files: " +
                      why + "." + keeps +
                      " Make it writable, or choose another working folder.");
    }
    return std::nullopt;
}

// "U+65E5" for a character, "the byte 0xC3" for a byte that is no UTF-8.
std::string CodePointText(const std::string& character) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(character[k]); };
    std::uint32_t code = 0;
    const std::size_t n = character.size();
    if (n == 2 && (byte(0) & 0xE0) == 0xC0) {
        code = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    } else if (n == 3 && (byte(0) & 0xF0) == 0xE0) {
        code = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    } else if (n == 4 && (byte(0) & 0xF8) == 0xF0) {
        code = ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
               (byte(3) & 0x3Fu);
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", byte(0));
        return std::string("the byte ").append(hex).append(", which is no UTF-8 character");
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    std::string text = "\"";
    text.append(character).append("\" (").append(hex).append(")");
    return text;
}

// The paths a job works with, each named as its refusals name it.
struct NamedPath {
    const char* what;
    const std::string& path;
    const char* title;
};

std::array<NamedPath, 3> JobPaths(const JobInput& input) {
    return {{
        {"source folder", input.sourceFolder, kSourceTitle},
        {"output folder", input.outputFolder, kOutputTitle},
        {"program folder", input.programFolder, "Program Folder Error"},
    }};
}

// The first of the job's paths that `why` finds fault with (its text), named so.
Problem FirstPathProblem(const JobInput& input,
                         const std::function<std::string(const NamedPath&)>& why) {
    for (const NamedPath& p : JobPaths(input)) {
        if (std::string text = why(p); !text.empty()) {
            return InputProblem{std::move(text), p.title};
        }
    }
    return std::nullopt;
}

// A name that is no valid text (one another system or an archive wrote in its own code page)
// cannot be shown, logged or handed to the Windows programs as the folder it names.
Problem PathsAsText(const JobInput& input) {
    return FirstPathProblem(input, [](const NamedPath& p) {
        const std::optional<std::size_t> at = platform::FirstByteOutsideUtf8(p.path);
        if (!at) {
            return std::string();
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(p.path[*at]));
        return "The name of the " + std::string(p.what) + " " + p.path +
               " is no valid text: its byte " + hex +
               " is no UTF-8 character, as names that another system or an archive wrote in "
               "its own code page are not. The Windows programs, the logs and the window take "
               "a path as text. Rename the folder, or choose one whose name is valid text.";
    });
}

// The Windows programs are handed these paths in Windows-1252: a character outside it
// would name another file there, or none.
Problem WindowsNames(const JobInput& input) {
    return FirstPathProblem(input, [](const NamedPath& p) {
        const std::string character = platform::FirstCharacterOutsideAnsi(p.path);
        if (character.empty()) {
            return std::string();
        }
        return "The " + std::string(p.what) + " " + p.path + " holds " +
               CodePointText(character) +
               ", which the Windows programs cannot take in a path. Rename it, or choose a "
               "folder whose path has no such character.";
    });
}

// The image is made at the job's very end: a tool missing then would cost the whole job.
Problem ImageTool(const JobInput& input) {
    if (!input.imageAsked || platform::FindOnPath(kImageTool)) {
        return std::nullopt;
    }
    return InputProblem{"An ISO image is asked for, but " + std::string(kImageTool) +
                            ", the program that makes it, is not installed: no folder of PATH "
                            "holds it. Install " + kImageTool +
                            ", or turn off \"After Processing Make ISO\" in the options.",
                        "ISO Image Error"};
}

// The bytes of a title VOB a job before this one already wrote into the output folder: a
// resumed job does not write them again.
std::uint64_t AlreadyCopied(const std::string& output, const std::string& source) {
    std::uint64_t bytes = 0;
    for (const std::string sub : {"VIDEO_TS", "FULLDVD/VIDEO_TS"}) {
        const std::string folder = output + "/" + sub;
        for (const platform::FolderEntry& e : platform::ListFolder(folder, "VTS_??_?.VOB")) {
            const std::optional<DiscFileName> file = ParseDiscFileName(e.name);
            if (!e.isFolder && file && file->vob > 0 && FileSize(source, e.name) == e.size) {
                bytes += e.size;
            }
        }
    }
    return bytes;
}

Problem FreeSpace(const JobInput& input, std::uint64_t titleBytes) {
    if (input.titleCopies == 0 || titleBytes == 0) {
        return std::nullopt;
    }
    const std::uint64_t copied = AlreadyCopied(input.outputFolder, input.sourceFolder);
    const std::uint64_t needed =
        titleBytes * static_cast<std::uint64_t>(input.titleCopies) - std::min(copied, titleBytes);
    const std::optional<std::uint64_t> free = FreeBytesAt(input.outputFolder);
    if (!free || *free >= needed) {
        return std::nullopt;
    }
    return Output("There is not enough free space for the job on the disk of " +
                  input.outputFolder + ": it needs at least " +
                  Number(static_cast<std::int64_t>((needed + kMegabyte - 1) / kMegabyte)) +
                  " MB (" +
                  (input.titleCopies > 1 ? "the copy of the title VOBs and the ISO image"
                                         : "the copy of the title VOBs") +
                  "), and " + Number(static_cast<std::int64_t>(*free / kMegabyte)) +
                  " MB are free.");
}

// The bytes of the source folder's files, for the image's size limit.
std::uint64_t SourceBytes(const std::string& folder) {
    std::uint64_t total = 0;
    for (const platform::FolderEntry& e : platform::ListFolder(folder, "*")) {
        total += e.isFolder ? 0 : e.size;
    }
    return total;
}

}  // namespace

std::vector<std::string> WrittenBackFiles(const std::vector<std::string>& menuVobs) {
    std::vector<std::string> names;
    for (const std::string& vob : menuVobs) {
        const std::string stem = fs::path(vob).stem().string();
        for (const char* extension : {".IFO", ".BUP", ".VOB"}) {
            names.push_back(stem + extension);
        }
    }
    // A rebuilt title set of another size moves the title starts of the sets behind it: the
    // video manager's IFO and BUP are written back then too.
    if (!names.empty()) {
        for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
            if (std::find_if(names.begin(), names.end(), [&](const std::string& n) {
                    return platform::UpperCase(n) == name;
                }) == names.end()) {
                names.push_back(name);
            }
        }
    }
    return names;
}

std::optional<InputProblem> FindInputProblem(const JobInput& input) {
    if (Problem p = PathsAsText(input)) {
        return p;
    }
    std::uint64_t titleBytes = 0;
    if (Problem p = SourceDisc(input.sourceFolder, input.sourceDrive, titleBytes)) {
        return p;
    }
    if (Problem p = WriteBack(input)) {
        return p;
    }
    if (!input.outputFolder.empty()) {
        const std::string& disc =
            input.discFolder.empty() ? input.sourceFolder : input.discFolder;
        if (Problem p = OutputFolder(input.outputFolder, disc)) {
            return p;
        }
        if (Problem p = Backup(input)) {
            return p;
        }
    }
    if (Problem p = WindowsNames(input)) {
        return p;
    }
    if (Problem p = ImageTool(input)) {
        return p;
    }
    return FreeSpace(input, titleBytes);
}

JobInput JobInputNow() {
    JobInput input;
    input.sourceFolder = platform::View().Text(platform::ViewText::SourceFolder);
    input.outputFolder = ChosenOutputPath;
    input.programFolder = platform::ProgramFolder().string();
    const Settings_Properties& options = Options();
    const Temp_Settings_Properties& run = Run();
    // The source tree reads the automation's drive whenever one was named.
    input.sourceDrive = platform::DriveName(AutomationSourceDrive);
    // A drive's disc is its whole folder; a folder picked as the source is the disc itself.
    // The file system's root holds everything, so it is no disc's folder.
    const fs::path source(input.sourceFolder);
    const bool fromDrive = !run.Pgcdemux && platform::UpperCase(source.filename().string()) == "VIDEO_TS";
    input.discFolder = fromDrive && source.parent_path() != source.root_path()
                           ? source.parent_path().string()
                           : input.sourceFolder;
    if (run.NoAuthor) {
        return input;  // the job ends after the encoding: nothing is copied
    }
    // Only what the job certainly writes: the title VOBs copied by the copy options (not
    // when the rebuilt menus go back into the source), and again for the image.
    const bool authored = options.Muxman == 1 || options.Sce_Compile_Option > 0;
    const bool copyRuns = options.NoCopy == 0 || run.Control;
    const bool copied = copyRuns && options.SourceCopy == 1 && options.Reverse != 1;
    // The copy step writes back the menus of each title set the job rebuilds.
    if (copyRuns && options.Reverse == 1) {
        input.writtenBack = WrittenBackFiles(CheckedMenuVobs());
    }
    // The image of the job's end, also on DVD ReBuilder's road when the copy made the whole
    // disc.
    const bool imageRoad = authored && options.MakeISO == 1 &&
                           !ConvertsStandard(options.Conversion) && options.ScenaidMode == 0 &&
                           options.Reverse != 1;
    const bool fits = imageRoad && SourceBytes(input.sourceFolder) < kSingleLayerLimit;
    input.imageAsked = fits && (options.EnableReBuilder == 0 || options.SourceCopy == 1);
    // Only the image of the job's own end copies the title VOBs itself when the copy options
    // did not.
    const bool image = fits && options.EnableReBuilder == 0;
    input.titleCopies = (copied || image ? 1 : 0) + (image ? 1 : 0);
    return input;
}

bool CheckJobInput() {
    return OnErrorEnd(Proc{"ExecuteProgram", "CheckJobInput"}, [] {
        const std::optional<InputProblem> problem = FindInputProblem(JobInputNow());
        if (!problem) {
            return true;
        }
        TellJobProblem(problem->text, problem->title);
        RecordJobOutcome(JobStatus::Refused);
        return false;
    });
}

}  // namespace velundra

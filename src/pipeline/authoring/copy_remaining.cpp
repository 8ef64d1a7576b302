#include "pipeline/authoring/copy_remaining.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/file_helpers.h"
#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/registry.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/job_messages.h"
#include "job/pipeline_state.h"
#include "job/working_folders.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/piece_copy.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "platform/wine_paths.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCopyRemainingModule = "ReplacementFile";
constexpr const char* kDecrypterKey = "Software\\DVD Decrypter";
constexpr const char* kDecrypterProgram = "DVDDecrypter.exe";
constexpr std::int32_t kMinimisedWithFocus = 2;

std::string OutFolder() {
    return workdir::InWorkingDirectory(WorkingDirectory, workdir::kVideoTs);
}

std::optional<fs::path> Find(const std::string& folder, const std::string& name) {
    return platform::FindIgnoringCase(folder, name);
}

// The step bar while one title set's files are copied: it follows the bytes copied of those
// the output lacked, so that a large title set does not leave it standing.
class TitleSetBytes {
public:
    TitleSetBytes(std::uint64_t total, bool follow) : total_(total), follow_(follow) {}

    void Show(std::uint64_t copied) {
        if (total_ == 0) {
            return;
        }
        const auto permille = static_cast<std::int32_t>(
            std::min<std::uint64_t>(done_ + copied, total_) * kScale / total_);
        if (permille != shown_) {
            shown_ = permille;
            UpdateProgressBars(permille, kScale, "Copying Files", false, follow_);
        }
    }
    void Copied(std::uint64_t bytes) { done_ += bytes; }

private:
    static constexpr std::int32_t kScale = 1000;
    std::uint64_t total_;
    bool follow_;
    std::uint64_t done_{0};
    std::int32_t shown_{-1};
};

// Left CopyFiles when the user's stop ended a copy: nothing half-written stays, and the
// rest of the title set is not started.
struct CopyStopped {};

// Copies through a temporary file beside the target, so that a copy cut short (a full
// disk, a stop) never leaves a truncated file that a later run would take for a complete
// one; the window's events run between pieces. False when a stop ended it.
bool CopyNew(const fs::path& source, const fs::path& target, OnStop onStop = OnStop::Abandon,
             TitleSetBytes* bytes = nullptr) {
    try {
        if (!CopyLettingEventsRun(source, target, onStop,
                                  [bytes](std::uint64_t copied, std::uint64_t) {
                                      if (bytes != nullptr) {
                                          bytes->Show(copied);
                                      }
                                  })) {
            return false;
        }
    } catch (const platform::CopyFailed& e) {
        // The user knows the disc's file, not the temporary name the copy wrote under.
        throw platform::CopyFailed(target.filename().string() + " could not be copied: " + e.what(),
                                   e.Error());
    }
    if (bytes != nullptr) {
        std::error_code ec;
        bytes->Copied(fs::file_size(target, ec));
    }
    return true;
}

// A file copied from a disc keeps the disc's read-only mode; the output's must be writable.
void ClearAttributes(const fs::path& file) {
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    fs::perm_options::replace);
}

// DVD Decrypter, named by its own registry entry; the program file is found whatever its
// case.
std::string DemuxerProgram() {
    const std::string install = getstring(HKEY_CURRENT_USER, kDecrypterKey, "InstallDirectory");
    const std::string folder = platform::WineNativePath(install);
    if (std::optional<fs::path> found = Find(folder, kDecrypterProgram)) {
        return found->string();
    }
    return folder + "/" + kDecrypterProgram;
}

// The items of a /FILES list ("VTS_01_0.IFO VTS_01_0.BUP ..."), one argument each.
void AppendWords(std::vector<std::string>& args, const std::string& list) {
    std::istringstream words(list);
    for (std::string word; words >> word;) {
        args.push_back(word);
    }
}

void RunDemuxer(const std::string& sourceFolder, const std::string& files) {
    std::vector<std::string> args = {
        DemuxerProgram(), "/MODE", "FILE", "/SRC", platform::ToolPath(sourceFolder).substr(0, 2),
        "/FILES"};
    AppendWords(args, files);
    args.insert(args.end(),
                {"/SPLIT", "FILE", "/DEST", platform::ToolPath(OutFolder()), "/START", "/CLOSE"});
    ShellAndWait(args, kMinimisedWithFocus);
}

// DVD Decrypter names a menu VOB it fetched VIDEO_TS_MENU_1.VOB or VTS_nn_MENU_1.VOB.
void RenameMenuVobs(const std::string& s6) {
    const std::string out = OutFolder();
    auto rename = [&](const std::string& from, const std::string& to) {
        if (std::optional<fs::path> found = Find(out, from)) {
            fs::rename(*found, fs::path(out) / to);
            WLOG(out + "/" + from + " Renamed to " + out + "/" + to);
        }
    };
    rename("VIDEO_TS_MENU_1.VOB", "VIDEO_TS.VOB");
    rename(s6 + "_MENU_1.VOB", s6 + "_0.VOB");
}

// The bytes of the IFO's title set that the copy will bring: the source's files of the set
// that the output lacks, its title VOBs only when titles are copied.
std::uint64_t PlannedBytes(const std::string& sourceFolder, const std::string& ifoName,
                           bool titles) {
    const std::string b = StripExtension(platform::UpperCase(ifoName));
    const std::string set = b == "VIDEO_TS" ? b : b.substr(0, 7);
    const std::string out = OutFolder();
    std::uint64_t total = 0;
    for (const platform::FolderEntry& entry : platform::ListFolder(sourceFolder, "*.*")) {
        const std::string name = platform::UpperCase(entry.name);
        if (entry.isFolder || !name.starts_with(set) || Find(out, name)) {
            continue;
        }
        const bool menuFile = name.starts_with(b + ".");
        if (menuFile || titles) {
            total += entry.size;
        }
    }
    return total;
}

std::int16_t CopyFilesOf(const std::string& sourceFolder, const std::string& ifoName,
                         bool titlePass, bool forceTitles, bool titlesOnly, TitleSetBytes* bytes);

// What the copy step says of the failure being handled: a full disk by name.
std::string CopyFailure(const std::string& out) {
    try {
        throw;
    } catch (const platform::CopyFailed& e) {
        if (IsNoSpaceError(e.Error())) {
            return std::string("there is no space left on the disk of ") + out + " (" + e.what() +
                   ")";
        }
        return e.what();
    } catch (...) {
        return CurrentError().description;
    }
}

}  // namespace

bool IsRebuiltTitleSet(const std::string& ifoName) {
    const std::string stem = StripExtension(ifoName);
    for (std::size_t k = 1; k < SelectedMenuList.size(); ++k) {
        if (!SelectedMenuList[k].empty() &&
            platform::EqualsIgnoreCase(fs::path(SelectedMenuList[k]).stem().string(), stem)) {
            return true;
        }
    }
    return false;
}

std::string CopyRemainingFiles(bool fullCopy) {
    const Proc p{kCopyRemainingModule, "CopyRemainingFiles"};
    TraceScope scope(p);
    Settings_Properties& options = Options();
    Temp_Settings_Properties& run = Run();
    bool outputCreated = false;
    std::string source;
    // The source folder is the window's: with no disc loaded it is empty, and nothing may
    // be searched or copied from what that would turn into.
    const std::string sourceFolder = platform::View().Text(platform::ViewText::SourceFolder);
    if (!IsSearchableFolder(sourceFolder)) {
        const std::string problem = "there is no source disc folder to copy the rest of the disc from";
        WLOG("Copy of the remaining files refused: " + problem);
        return problem;
    }

    OnErrorResumeNext(p, [&] {
        LogWindow(options.EnableReBuilder == 1 ? "Copying ALL unprocessed files for ReBuilder"
                                               : "Copying Unprocessed Files",
                  false);
        WLF("FileCopy");
    });
    OnErrorResumeNext(p, [&] {
        FileList = {"", ""};
        source = QualifyPath(sourceFolder);
        GetFileCount(source, "COPY");
    });
    OnErrorResumeNext(p, [&] {
        if (WorkingDirectory.size() > 3 && !FileExists(WorkingDirectory)) {
            fs::create_directory(WorkingDirectory);
        }
    });
    OnErrorResumeNext(p, [&] {
        if (!FileExists(OutFolder())) {
            fs::create_directory(OutFolder());
            MainLog.File(workdir::InWorkingDirectory(WorkingDirectory, workdir::kMainLog));
            outputCreated = true;
        }
    });

    const std::int32_t last = static_cast<std::int32_t>(FileList.size()) - 1;
    std::int32_t count = 0;
    std::string problem;
    for (std::int32_t n = 1; n <= last && problem.empty(); ++n) {
        const std::string name = FileList[static_cast<std::size_t>(n)];
        if (name.empty()) {
            continue;
        }
        // A file that could not be copied leaves the disc incomplete: the step ends there
        // and says why, rather than going on to a disc that passes for done.
        try {
            TitleSetBytes bytes(
                PlannedBytes(source, name, fullCopy || options.SourceCopy == 1), outputCreated);
            const bool selected = run.Files_Encoded && IsRebuiltTitleSet(name);
            if (!selected) {
                if (fullCopy) {
                    count += CopyFilesOf(source, name, false, true, false, &bytes);
                } else {
                    count += CopyFilesOf(source, name, false, false, false, &bytes);
                    count += CopyFilesOf(source, name, true, false, false, &bytes);
                }
            } else {
                ++count;
                // With Reverse the rebuilt menus go back into the source after this copy
                // (WriteBackRebuiltMenus): nothing of the set is copied here.
                if (options.Reverse != 1 && fullCopy) {
                    CopyFilesOf(source, name, false, true, false, &bytes);
                } else if (options.Reverse != 1) {
                    CopyFilesOf(source, name, true, false, true, &bytes);
                }
            }
            if (count < last) {
                UpdateProgressBars(count, last - 1, "Copying Files", false, outputCreated);
            }
        } catch (const ProgramEnded&) {
            throw;
        } catch (...) {
            problem = CopyFailure(OutFolder());
            WLOG("Copy of the remaining files stopped: " + problem);
        }
        if (StopFlag) {
            // The run driver's next stop test leaves the job; nothing half-copied is left.
            WLOG("File copy stopped by the user");
            break;
        }
    }
    OnErrorResumeNext(p, [] { LogWindow("", false); });
    return problem;
}

std::int16_t CopyFiles(const std::string& sourceFolder, const std::string& ifoName, bool titlePass,
                       bool forceTitles, bool titlesOnly) {
    return CopyFilesOf(sourceFolder, ifoName, titlePass, forceTitles, titlesOnly, nullptr);
}

namespace {

// The work of CopyFiles; a copy that a stop ended throws CopyStopped.
void CopyFilesWork(const std::string& sourceFolder, const std::string& ifoName, bool titlePass,
                   bool forceTitles, bool titlesOnly, TitleSetBytes* bytes) {
    const Settings_Properties& options = Options();
    const bool demuxerMode = options.UseDVD == 1 && !Run().Pgcdemux;
    const std::string out = OutFolder();
    // The output keeps the disc standard's names, whatever the case of the source's.
    const std::string n = platform::UpperCase(ifoName);
    const std::string b = StripExtension(n);
    const std::string s6 = b.substr(0, 6);
    const std::string s7 = b.substr(0, 7);
    const bool videoManager = n == "VIDEO_TS.IFO";
    std::string ifoList;
    std::string bupList;
    std::string vobList;
    std::string wild;

    auto copy = [&](const fs::path& from, const fs::path& to) {
        if (!CopyNew(from, to, OnStop::Abandon, bytes)) {
            throw CopyStopped{};
        }
    };
    auto outHas = [&](const std::string& name) { return Find(out, name).has_value(); };
    auto copyIfMissing = [&](const std::string& from, const std::string& to) {
        std::optional<fs::path> source = Find(sourceFolder, from);
        if (source && !outHas(to)) {
            copy(*source, fs::path(out) / to);
        }
    };

    if (!titlePass) {
        const bool copying = options.SourceCopy == 0 && !demuxerMode;
        if (!outHas(n)) {
            if (copying) {
                copy(Find(sourceFolder, n).value_or(sourceFolder + ifoName), out + "/" + n);
                ClearAttributes(out + "/" + n);
                WLOG("Original: " + sourceFolder + ifoName + " Destination: " + out + "/" + n);
            }
            ifoList = n + " ";
        }
        if (!outHas(b + ".BUP")) {
            if (copying) {
                // The IFO's copy serves as the backup.
                copy(Find(sourceFolder, n).value_or(sourceFolder + ifoName),
                        out + "/" + b + ".BUP");
                ClearAttributes(out + "/" + b + ".BUP");
                WLOG("Original: " + sourceFolder + ifoName + " Destination: " + out + "/" + b +
                     ".BUP");
            }
            bupList = b + ".BUP ";
        }
        std::optional<fs::path> menuVob = Find(sourceFolder, b + ".VOB");
        if (menuVob && !outHas(b + ".VOB")) {
            if (copying) {
                copy(*menuVob, out + "/" + b + ".VOB");
                ClearAttributes(out + "/" + b + ".VOB");
                WLOG("Copying " + b + ".VOB");
            }
            vobList = b + ".VOB ";
        }
        if (demuxerMode) {
            // Nothing to fetch: DVD Decrypter is not started on an empty list.
            if (!(ifoList + bupList + vobList).empty()) {
                RunDemuxer(sourceFolder, ifoList + bupList + vobList);
            }
            RenameMenuVobs(s6);
        }
    }

    const bool titles = (options.SourceCopy == 1 && titlePass) || forceTitles;
    if (!videoManager && titles) {
        // With the menu files still to fetch the whole title set comes; else every file
        // but its menu VOB, IFO and BUP.
        wild = ifoList.empty() ? s6 + "* -*0.VOB -*.IFO -*.BUP" : s6 + "*";
    }
    if (titles) {
        if (!demuxerMode) {
            if (!titlesOnly) {
                copyIfMissing(n, n);
                copyIfMissing(n, b + ".BUP");
                copyIfMissing(b + ".VOB", b + ".VOB");
            }
            if (!videoManager) {
                for (int k = 1; k <= 9; ++k) {
                    const std::string vob = s7 + std::to_string(k) + ".VOB";
                    copyIfMissing(vob, vob);
                }
            }
        } else {
            if (!ifoList.empty() || !bupList.empty() || !vobList.empty() || !wild.empty()) {
                RunDemuxer(sourceFolder, ifoList + bupList + vobList + wild);
            }
            RenameMenuVobs(s6);
        }
    }
}

std::int16_t CopyFilesOf(const std::string& sourceFolder, const std::string& ifoName,
                         bool titlePass, bool forceTitles, bool titlesOnly, TitleSetBytes* bytes) {
    // Its failures go to the copy step, which ends there and says what could not be copied.
    TraceScope scope(Proc{kCopyRemainingModule, "CopyFiles"});
    try {
        CopyFilesWork(sourceFolder, ifoName, titlePass, forceTitles, titlesOnly, bytes);
    } catch (const CopyStopped&) {
        WLOG("Copy of " + ifoName + "'s title set stopped by the user");
    }
    return 1;
}

}  // namespace

}  // namespace velundra

#include "pipeline/authoring/source_write_back.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/error_numbers.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "formats/disc_file_names.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "job/write_back_journal.h"
#include "pipeline/authoring/copy_remaining.h"
#include "pipeline/authoring/sector_update.h"
#include "platform/durable.h"
#include "platform/file_search.h"
#include "platform/piece_copy.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

std::string Work(const std::string& root, std::string_view name) {
    return workdir::InWorkingDirectory(root, name);
}

// The files the write-back changes, in their order, and the staged IFOs' bytes by name.
struct WriteBackPlan {
    std::vector<WriteBackChange> changes;
    std::map<std::string, std::string> staged;  // staged file name -> bytes
};

// What the write-back will change, the sector update computed on the folder as it will be.
// A failure throws, naming the thing; the source is not touched.
WriteBackPlan MakePlan(const std::string& source, const std::string& root) {
    const std::string out = Work(root, workdir::kVideoTs);
    const std::string staging = Work(root, workdir::kWriteBackStaging);
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        throw VError(kErrFileAccess, "the source folder " + source + " cannot be listed");
    }
    const std::vector<platform::FolderEntry> listed = platform::ListFolder(source, "*");
    // The source's files by their names in capitals: the name it spells them with.
    std::map<std::string, std::string> spelled;
    std::vector<FolderFile> files;
    std::vector<std::string> rebuiltSets;  // IFO names in capitals
    for (const platform::FolderEntry& e : listed) {
        if (e.isFolder) {
            continue;
        }
        const std::string upper = platform::UpperCase(e.name);
        spelled[upper] = e.name;
        const std::optional<DiscFileName> file = ParseDiscFileName(e.name);
        if (file && file->kind == DiscFileKind::Ifo && Run().Files_Encoded &&
            IsRebuiltTitleSet(e.name)) {
            rebuiltSets.push_back(upper);
        }
    }
    // Nothing rebuilt, nothing to write: the source is not touched.
    if (rebuiltSets.empty()) {
        return {};
    }
    // The rebuilt files, each in place of the source's of its name.
    std::map<std::string, fs::path> rebuilt;
    for (const std::string& ifo : rebuiltSets) {
        const std::string stem = StripExtension(ifo);
        for (const std::string& name : {ifo, stem + ".BUP", stem + ".VOB"}) {
            if (std::optional<fs::path> found = platform::FindIgnoringCase(out, name)) {
                rebuilt[name] = *found;
            }
        }
        if (!rebuilt.contains(ifo)) {
            throw VError(kErrFileNotFound, "the rebuilt " + ifo + " is missing from " + out);
        }
    }
    for (const platform::FolderEntry& e : listed) {
        if (!e.isFolder && !rebuilt.contains(platform::UpperCase(e.name))) {
            files.push_back({e.name, e.size});
        }
    }
    for (const auto& [name, path] : rebuilt) {
        files.push_back({name, static_cast<std::uint64_t>(fs::file_size(path))});
    }
    const std::optional<std::vector<IfoSectors>> ifos =
        PlanSectorUpdate(source, files, [&](const std::string& name) -> std::optional<fs::path> {
            if (const auto r = rebuilt.find(name); r != rebuilt.end()) {
                return r->second;
            }
            return platform::FindIgnoringCase(source, name);
        });
    if (!ifos) {
        throw VError(kErrInvalidCall, "the sector fields of " + source +
                                          " cannot be brought up to date (the log says why)");
    }
    const fs::path backup = Work(root, workdir::kBackup);
    const fs::path before = fs::path(staging) / "BEFORE";
    WriteBackPlan plan;
    auto add = [&](const std::string& upper, const fs::path& from) {
        WriteBackChange change{upper, from, {}};
        if (const auto own = spelled.find(upper); own != spelled.end()) {
            change.name = own->second;
            // A name BACKUP holds is the original of an earlier write-back: it stays.
            change.kept =
                platform::FindIgnoringCase(backup, upper) ? before / upper : backup / upper;
        }
        plan.changes.push_back(change);
    };
    for (const IfoSectors& ifo : *ifos) {
        const std::string stem = StripExtension(ifo.name);
        const bool ofRebuiltSet =
            std::find(rebuiltSets.begin(), rebuiltSets.end(), ifo.name) != rebuiltSets.end();
        std::string own;
        if (!ofRebuiltSet) {
            std::ifstream in(ifo.from, std::ios::binary);
            own.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                throw VError(kErrFileAccess, "Path/File access error: " + ifo.from.string());
            }
            if (own == ifo.bytes) {
                continue;
            }
        }
        // The IFO and its BUP, both of the updated bytes.
        for (const std::string& name : {ifo.name, stem + ".BUP"}) {
            plan.staged[name] = ifo.bytes;
            add(name, fs::path(staging) / name);
        }
        if (ofRebuiltSet) {
            if (const auto vob = rebuilt.find(stem + ".VOB"); vob != rebuilt.end()) {
                add(vob->first, vob->second);
            }
        }
    }
    return plan;
}

}  // namespace

WriteBackResult WriteBackRebuiltMenus(const std::string& sourceFolder) {
    const Proc p{"ReplacementFile", "WriteBackRebuiltMenus"};
    TraceScope scope(p);
    const std::string root = WorkingDirectory;
    WriteBackResult result;
    // An earlier write-back not yet settled (its start did not see it) is settled first:
    // what it kept is the source's own.
    if (fs::exists(WriteBackJournalFile(root))) {
        if (const std::string problem = SettleInterruptedWriteBack(root); !problem.empty()) {
            result.failure = problem;
            return result;
        }
    }
    WriteBackJournal journal{sourceFolder, {}};
    bool journaled = false;
    try {
        LogWindow("Writing the rebuilt menus back into " + sourceFolder, false);
        WLOG("Writing the rebuilt menus back into " + sourceFolder);
        const std::string staging = Work(root, workdir::kWriteBackStaging);
        {
            std::error_code ec;
            fs::remove_all(staging, ec);
        }
        const WriteBackPlan plan = MakePlan(sourceFolder, root);
        journal.changes = plan.changes;
        // The staged IFOs, the kept folders and the rebuilt menus on the disk before the
        // source depends on them.
        DoLettingEventsRun([&] {
            platform::MakeFolders(fs::path(staging) / "BEFORE");
            platform::MakeFolders(Work(root, workdir::kBackup));
        });
        for (const auto& [name, bytes] : plan.staged) {
            WriteFileLettingEventsRun(fs::path(staging) / name, bytes, platform::Flush::Durable);
        }
        DoLettingEventsRun([&] {
            const fs::path out = Work(root, workdir::kVideoTs);
            for (const fs::directory_entry& e : fs::directory_iterator(out)) {
                if (e.is_regular_file()) {
                    platform::SyncFileData(e.path());
                }
            }
            platform::SyncFolder(out);
        });
        WriteFileLettingEventsRun(WriteBackJournalFile(root), WriteBackJournalText(journal),
                                  platform::Flush::Durable);
        journaled = true;
        for (const WriteBackChange& c : journal.changes) {
            const fs::path file = fs::path(sourceFolder) / c.name;
            if (!c.kept.empty() && !fs::exists(c.kept)) {
                CopyDurably(file, c.kept);
            }
        }
        for (const WriteBackChange& c : journal.changes) {
            CopyDurably(c.from, fs::path(sourceFolder) / c.name);
            WLOG("Written back: " + (fs::path(sourceFolder) / c.name).string() +
                 (c.kept.empty() ? std::string() : ", its own kept in " + c.kept.string()));
        }
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        result.failure = CurrentError().description;
        WLOG("Writing the rebuilt menus back into " + sourceFolder + " failed: " + result.failure);
        if (journaled) {
            result.notRestored = UndoWriteBack(journal);
            if (result.notRestored.empty()) {
                ForgetWriteBack(root);
            }
        }
        return result;
    }
    // A stop is no whole stage: the source goes back, and a resumed job does it again.
    if (StopFlag) {
        result.notRestored = UndoWriteBack(journal);
        if (result.notRestored.empty()) {
            ForgetWriteBack(root);
        }
        return result;
    }
    WriteStageTag(kStageWrittenBack);
    try {
        ForgetWriteBack(root);
    } catch (const std::exception& e) {
        // The recovery log's line says the write-back was whole: the next start drops it.
        WLOG("The write-back's journal could not be removed: " + std::string(e.what()));
    }
    return result;
}

}  // namespace velundra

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
#include "core/file_digest.h"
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
#include "job/write_back_undo.h"
#include "pipeline/authoring/copy_remaining.h"
#include "pipeline/authoring/sector_update.h"
#include "pipeline/authoring/write_back_backup.h"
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

std::optional<FileDigest> Digest(const platform::FilePlace& file) {
    std::optional<FileDigest> digest;
    DoLettingEventsRun([&] { digest = DigestOfFile(file); });
    return digest;
}

// What the write-back will change, the sector update computed on the folder as it will be.
// A failure throws, naming the thing; the source is not touched.
WriteBackPlan MakePlan(const std::string& source, const std::string& root) {
    const std::string out = Work(root, workdir::kVideoTs);
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        throw VError(kErrFileAccess, "the source folder " + source + " cannot be listed");
    }
    const std::vector<platform::FolderEntry> listed = platform::ListFolder(source, "*");
    // The source's DVD-Video files by their names in capitals: the name it spells them with.
    // Anything else of the folder (a Thumbs.db, a desktop.ini) is no part of the disc: it is
    // left as it is and not measured, as the copy of the other copy modes leaves it behind.
    std::map<std::string, std::string> spelled;
    std::vector<std::string> rebuiltSets;  // IFO names in capitals
    for (const platform::FolderEntry& e : listed) {
        if (e.isFolder) {
            continue;
        }
        const std::optional<DiscFileName> file = ParseDiscFileName(e.name);
        if (!file) {
            WLOG("Left as it is in the source folder: " + e.name + ", no DVD-Video file");
            continue;
        }
        const std::string upper = platform::UpperCase(e.name);
        spelled[upper] = e.name;
        if (file->kind == DiscFileKind::Ifo && Run().Files_Encoded && IsRebuiltTitleSet(e.name)) {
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
    std::vector<FolderFile> files;
    for (const platform::FolderEntry& e : listed) {
        const std::string upper = platform::UpperCase(e.name);
        if (!e.isFolder && spelled.contains(upper) && !rebuilt.contains(upper)) {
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
    WriteBackPlan plan;
    // A change from the new bytes in `made` (relative to the working folder), left out when
    // the source already holds them.
    auto add = [&](const std::string& upper, const std::string& made, const FileDigest& put) {
        WriteBackChange change{upper, made, put, std::nullopt, {}};
        if (const auto own = spelled.find(upper); own != spelled.end()) {
            change.name = own->second;
            change.own = Digest(fs::path(source) / own->second);
            if (change.own == put) {
                return;
            }
        }
        // The copies into the source go through the file's ".partial": one there is not the
        // program's to write over.
        const fs::path partial = fs::path(source) / (change.name + ".partial");
        if (fs::exists(fs::symlink_status(partial, ec))) {
            throw VError(kErrFileAccess,
                         "the source folder holds " + partial.string() +
                             ", which the write-back would copy " + change.name +
                             " through: move it out of the folder");
        }
        plan.changes.push_back(change);
    };
    const std::string staging(workdir::kWriteBackStaging);
    for (const IfoSectors& ifo : *ifos) {
        const std::string stem = StripExtension(ifo.name);
        const bool ofRebuiltSet =
            std::find(rebuiltSets.begin(), rebuiltSets.end(), ifo.name) != rebuiltSets.end();
        if (!ofRebuiltSet) {
            std::string own;
            DoLettingEventsRun([&] {
                std::ifstream in(ifo.from, std::ios::binary);
                own.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                if (!in.good() && !in.eof()) {
                    throw VError(kErrFileAccess, "Path/File access error: " + ifo.from.string());
                }
            });
            if (own == ifo.bytes) {
                continue;
            }
        }
        // The IFO and its BUP, both of the updated bytes.
        const FileDigest put = DigestOfBytes(ifo.bytes);
        for (const std::string& name : {ifo.name, stem + ".BUP"}) {
            plan.staged[name] = ifo.bytes;
            add(name, staging + "/" + name, put);
        }
        if (ofRebuiltSet) {
            if (const auto vob = rebuilt.find(stem + ".VOB"); vob != rebuilt.end()) {
                const std::optional<FileDigest> put = Digest(vob->second);
                if (!put) {
                    throw VError(kErrFileNotFound, "the rebuilt " + vob->second.string() +
                                                       " cannot be read");
                }
                add(vob->first,
                    std::string(workdir::kVideoTs) + "/" + vob->second.filename().string(), *put);
            }
        }
    }
    return plan;
}

// The source's own bytes of the files the plan replaces go to the backup folder chosen for
// them (unless it holds them already), whole and on the disk, before anything is replaced.
// The backup folder is the working folder's own: a link in its place is refused.
void KeepOwnFiles(const platform::HeldFolder& work, const std::string& source,
                  const WriteBackJournal& journal) {
    for (const WriteBackChange& c : journal.changes) {
        if (!c.own) {
            continue;
        }
        const WorkingFolderFile kept = FindInWorkingFolder(work, c.kept);
        if (Digest(kept.Place()) == c.own) {
            continue;
        }
        if (kept.folder.KindOf(kept.name) != platform::HeldFolder::Kind::Missing) {
            throw VError(kErrFileAccess, kept.Place().shown.string() +
                                             " holds other bytes than the source's " + c.name +
                                             ", and is kept as it is");
        }
        CopyDurably(fs::path(source) / c.name, kept.Place());
        if (Digest(kept.Place()) != c.own) {
            throw VError(kErrFileAccess, "the source's " + c.name +
                                             " changed while its own bytes were kept in " +
                                             kept.Place().shown.string());
        }
    }
}

// What a write-back cut short by a failure or a stop leaves: the source put back as far as
// it can be; the journal goes once it is all back.
void PutSourceBack(const std::string& root, WriteBackJournal& journal, WriteBackResult& result) {
    if (journal.whole) {
        // The mark may be on the disk: the journal must not call the source rebuilt while
        // it is put back.
        journal.whole = false;
        WriteWriteBackJournal(root, journal);
    }
    const WriteBackUndo undo = UndoWriteBack(journal, root);
    if (!undo.folderProblem.empty()) {
        result.notRestored.push_back("the source folder " + journal.source.string() + " " +
                                     undo.folderProblem);
    }
    result.notRestored.insert(result.notRestored.end(), undo.notRestored.begin(),
                              undo.notRestored.end());
    if (undo.Done()) {
        ForgetWriteBack(root);
    }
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
    WriteBackJournal journal{sourceFolder, {}, false};
    bool journaled = false;
    bool stopped = false;
    try {
        LogWindow("Writing the rebuilt menus back into " + sourceFolder, false);
        WLOG("Writing the rebuilt menus back into " + sourceFolder);
        // Staged files an earlier attempt left.
        ForgetWriteBack(root);
        const WriteBackPlan plan = MakePlan(sourceFolder, root);
        journal.changes = plan.changes;
        if (journal.changes.empty()) {
            WLOG("The source already holds the rebuilt menus: nothing is written back");
        } else {
            OwnFiles own;
            for (const WriteBackChange& c : journal.changes) {
                if (c.own) {
                    own[platform::UpperCase(c.name)] = *c.own;
                }
            }
            const BackupFolder backup = ChooseBackupFolder(root, sourceFolder, own);
            for (WriteBackChange& c : journal.changes) {
                if (c.own) {
                    c.kept = backup.folder + "/" + platform::UpperCase(c.name);
                }
            }
            // The staged IFOs and the rebuilt menus on the disk before the source depends
            // on them. What the write-back writes, reads and removes in the working folder
            // stays in its own folders there, whatever is put in their place meanwhile.
            std::optional<platform::HeldFolder> work;
            std::optional<platform::HeldFolder> staging;
            DoLettingEventsRun([&] {
                work.emplace(platform::HeldFolder::Open(root));
                staging.emplace(work->Make(std::string(workdir::kWriteBackStaging)));
            });
            for (const auto& [name, bytes] : plan.staged) {
                WriteFileLettingEventsRun(platform::FilePlace(*staging, name), bytes,
                                          platform::Flush::Durable);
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
            WriteWriteBackJournal(root, journal);
            journaled = true;
            MakeBackupFolder(*work, backup, sourceFolder);
            KeepOwnFiles(*work, sourceFolder, journal);
            for (const WriteBackChange& c : journal.changes) {
                // A stop before the last file took its place: the source goes back.
                if (StopFlag) {
                    stopped = true;
                    break;
                }
                const fs::path file = fs::path(sourceFolder) / c.name;
                CopyDurably(FindInWorkingFolder(*work, c.made).Place(), file);
                WLOG("Written back: " + file.string() +
                     (c.own ? ", its own kept in " + (fs::path(root) / c.kept).string()
                            : std::string()));
            }
            if (!stopped) {
                // Whole from here on, whatever becomes of the recovery log or the journal.
                journal.whole = true;
                WriteWriteBackJournal(root, journal);
            }
        }
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        result.failure = CurrentError().description;
        WLOG("Writing the rebuilt menus back into " + sourceFolder + " failed: " + result.failure);
        if (journaled) {
            PutSourceBack(root, journal, result);
        }
        return result;
    }
    if (stopped) {
        PutSourceBack(root, journal, result);
        return result;
    }
    WriteStageTag(kStageWrittenBack);
    ForgetWholeWriteBack(root);
    return result;
}

}  // namespace velundra

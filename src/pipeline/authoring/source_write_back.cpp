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

constexpr const char* kJournalHead = "VELUNDRA WRITE-BACK 1";
constexpr const char* kPartial = ".partial";  // what CopyInPieces writes beside its target

// One file of the source the write-back changes.
struct Change {
    std::string name;  // as the source spells it (a new file: in capitals)
    fs::path from;     // the new bytes: a staged IFO or a rebuilt file of the working VIDEO_TS
    fs::path kept;     // where the source's own bytes go; empty for a file the source lacks
};

struct Journal {
    fs::path source;
    std::vector<Change> changes;  // from empty: only names and kept paths are journaled
};

std::string Work(const std::string& root, std::string_view name) {
    return workdir::InWorkingDirectory(root, name);
}

fs::path JournalOf(const std::string& root) {
    return Work(root, workdir::kWriteBackJournal);
}

std::string JournalText(const Journal& journal) {
    std::string text = std::string(kJournalHead) + "\nSOURCE\t" + journal.source.string() + "\n";
    for (const Change& c : journal.changes) {
        text += c.kept.empty() ? "ADD\t" + c.name + "\n"
                               : "REPLACE\t" + c.name + "\t" + c.kept.string() + "\n";
    }
    return text + "END\n";
}

// The journal as written, or none when it is not whole (it is written atomically: only a
// file that is no journal of ours can be so).
std::optional<Journal> ReadJournal(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kJournalHead) {
        return std::nullopt;
    }
    Journal journal;
    bool ended = false;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() == 1 && fields[0] == "END") {
            ended = true;
            break;
        }
        if (fields.size() == 2 && fields[0] == "SOURCE") {
            journal.source = fields[1];
        } else if (fields.size() == 2 && fields[0] == "ADD") {
            journal.changes.push_back({fields[1], {}, {}});
        } else if (fields.size() == 3 && fields[0] == "REPLACE") {
            journal.changes.push_back({fields[1], {}, fields[2]});
        } else {
            return std::nullopt;
        }
    }
    // A name with a folder in it would reach outside the source folder.
    for (const Change& c : journal.changes) {
        if (c.name.empty() || c.name.find('/') != std::string::npos || c.name == "." ||
            c.name == "..") {
            return std::nullopt;
        }
    }
    if (!ended || journal.source.empty()) {
        return std::nullopt;
    }
    return journal;
}

// Whether the two files hold the same bytes.
bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ea;
    std::error_code eb;
    if (fs::file_size(a, ea) != fs::file_size(b, eb) || ea || eb) {
        return false;
    }
    std::ifstream fa(a, std::ios::binary);
    std::ifstream fb(b, std::ios::binary);
    std::vector<char> ba(1 << 16);
    std::vector<char> bb(1 << 16);
    while (fa && fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() ||
            !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) {
            return false;
        }
    }
    return fa.eof() && fb.eof();
}

// Copies whole and durably (CopyInPieces: beside the target under ".partial", synced,
// renamed over it, the folder synced); a stop does not cut it short.
void CopyWhole(const fs::path& from, const fs::path& to) {
    CopyLettingEventsRun(from, to, OnStop::Finish);
}

void RemoveDurably(const fs::path& file) {
    DoLettingEventsRun([&] {
        std::error_code ec;
        if (fs::remove(file, ec)) {
            platform::SyncFolder(file.parent_path());
        } else if (ec) {
            throw fs::filesystem_error("remove", file, ec);
        }
    });
}

// Puts the source's files the journal names back to their own bytes; the source's leftover
// ".partial" files of those names go. The files that could not go back, each with where
// its own bytes are kept.
std::vector<std::string> Undo(const Journal& journal) {
    std::vector<std::string> notRestored;
    for (auto c = journal.changes.rbegin(); c != journal.changes.rend(); ++c) {
        const fs::path file = journal.source / c->name;
        try {
            std::error_code ec;
            const fs::path partial = file.string() + kPartial;
            if (fs::is_regular_file(fs::symlink_status(partial, ec))) {
                RemoveDurably(partial);
            }
            if (c->kept.empty()) {
                if (fs::exists(file, ec)) {
                    RemoveDurably(file);
                }
                continue;
            }
            // Kept only before the file was replaced: without it, the file is its own.
            if (!fs::exists(c->kept, ec)) {
                continue;
            }
            bool same = false;
            DoLettingEventsRun([&] { same = SameBytes(c->kept, file); });
            if (!same) {
                CopyWhole(c->kept, file);
                WLOG("Put back " + file.string() + " from " + c->kept.string());
            }
        } catch (const ProgramEnded&) {
            throw;
        } catch (...) {
            WLOG("Could not put back " + file.string() + ": " + CurrentError().description);
            notRestored.push_back(file.string() + " (its own is kept in " + c->kept.string() +
                                  ")");
        }
    }
    return notRestored;
}

// The journal and the staged files go, once the source no longer depends on them.
void Forget(const std::string& root) {
    RemoveDurably(JournalOf(root));
    std::error_code ec;
    fs::remove_all(Work(root, workdir::kWriteBackStaging), ec);
}

std::string NotRestoredText(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& f : files) {
        text += "\n- " + f;
    }
    return text;
}

// The files the write-back changes, in their order, and the staged IFOs' bytes by name.
struct WriteBackPlan {
    std::vector<Change> changes;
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
        Change change{upper, from, {}};
        if (const auto own = spelled.find(upper); own != spelled.end()) {
            change.name = own->second;
            // A name BACKUP holds is the original of an earlier write-back: it stays.
            change.kept = platform::FindIgnoringCase(backup, upper) ? before / upper
                                                                     : backup / upper;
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
    if (fs::exists(JournalOf(root))) {
        if (const std::string problem = SettleInterruptedWriteBack(root); !problem.empty()) {
            result.failure = problem;
            return result;
        }
    }
    Journal journal{sourceFolder, {}};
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
        WriteFileLettingEventsRun(JournalOf(root), JournalText(journal), platform::Flush::Durable);
        journaled = true;
        for (const Change& c : journal.changes) {
            const fs::path file = fs::path(sourceFolder) / c.name;
            if (!c.kept.empty() && !fs::exists(c.kept)) {
                CopyWhole(file, c.kept);
            }
        }
        for (const Change& c : journal.changes) {
            CopyWhole(c.from, fs::path(sourceFolder) / c.name);
            WLOG("Written back: " + (fs::path(sourceFolder) / c.name).string() +
                 (c.kept.empty() ? std::string() : ", its own kept in " + c.kept.string()));
        }
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        result.failure = CurrentError().description;
        WLOG("Writing the rebuilt menus back into " + sourceFolder +
             " failed: " + result.failure);
        if (journaled) {
            result.notRestored = Undo(journal);
            if (result.notRestored.empty()) {
                Forget(root);
            }
        }
        return result;
    }
    // A stop is no whole stage: the source goes back, and a resumed job does it again.
    if (StopFlag) {
        result.notRestored = Undo(journal);
        if (result.notRestored.empty()) {
            Forget(root);
        }
        return result;
    }
    WriteStageTag(kStageWrittenBack);
    Forget(root);
    return result;
}

std::string SettleInterruptedWriteBack(const std::string& workingFolder) {
    if (workingFolder.empty()) {
        return {};
    }
    const fs::path file = JournalOf(workingFolder);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return {};
    }
    const std::optional<Journal> journal = ReadJournal(file);
    if (!journal) {
        return "The write-back journal " + file.string() +
               " cannot be read: the source folder it was made for may hold rebuilt files. "
               "Its own files are kept in " +
               Work(workingFolder, workdir::kBackup) + ".";
    }
    // The recovery log's line is written after the write-back's last step: the write-back
    // was whole, and the source is the rebuilt disc.
    std::ifstream log(Work(workingFolder, workdir::kRecoveryLog), std::ios::binary);
    for (std::string line; std::getline(log, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line == StageTag(kStageWrittenBack)) {
            WLOG("The write-back into " + journal->source.string() + " was whole");
            Forget(workingFolder);
            return {};
        }
    }
    WLOG("An interrupted write-back into " + journal->source.string() + " is undone");
    const std::vector<std::string> notRestored = Undo(*journal);
    if (!notRestored.empty()) {
        return "An interrupted write-back of rebuilt menus into " + journal->source.string() +
               " could not be undone; these files could not be put back:" +
               NotRestoredText(notRestored);
    }
    Forget(workingFolder);
    return {};
}

}  // namespace velundra

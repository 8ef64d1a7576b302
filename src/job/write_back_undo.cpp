#include "job/write_back_undo.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "formats/disc_file_names.h"
#include "job/working_folders.h"
#include "platform/drives.h"
#include "platform/durable.h"
#include "platform/file_search.h"
#include "platform/piece_copy.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPartialEnd = ".partial";  // what CopyInPieces writes beside its target

std::optional<FileDigest> DigestLettingEventsRun(const fs::path& file) {
    std::optional<FileDigest> digest;
    DoLettingEventsRun([&] { digest = DigestOfFile(file); });
    return digest;
}

bool StartsLettingEventsRun(const fs::path& part, const fs::path& whole) {
    bool starts = false;
    DoLettingEventsRun([&] { starts = HoldsStartOf(part, whole); });
    return starts;
}

void RemoveFileDurably(const fs::path& file) {
    DoLettingEventsRun([&] {
        std::error_code ec;
        if (fs::remove(file, ec)) {
            platform::SyncFolder(file.parent_path());
        } else if (ec) {
            throw fs::filesystem_error("remove", file, ec);
        }
    });
}

// Why the folder cannot be looked at; empty when it can be listed.
std::string WhyFolderCannotBeRead(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (status.type() == fs::file_type::not_found) {
        return "is missing";
    }
    if (ec) {
        return "cannot be looked at: " + ec.message();
    }
    if (!fs::is_directory(status)) {
        return "is no folder";
    }
    DIR* listed = ::opendir(folder.c_str());
    if (listed == nullptr) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    ::closedir(listed);
    return {};
}

bool DiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// Whether the disk that holds `file` (the rebuilt bytes) takes `own` bytes once the file's own
// blocks are free: a whole block for each one begun.
bool RoomOnceAside(const fs::path& file, std::uint64_t own) {
    struct stat st {};
    const std::optional<std::uint64_t> free = platform::FreeBytes(file.parent_path().string());
    if (::stat(file.c_str(), &st) != 0 || !free || st.st_blksize <= 0) {
        return false;
    }
    const auto block = static_cast<std::uint64_t>(st.st_blksize);
    const std::uint64_t need = (own + block - 1) / block * block;
    return need <= *free + static_cast<std::uint64_t>(st.st_blocks) * 512;
}

// One file of the source put back as its bytes say.
class FileUndo {
public:
    FileUndo(const WriteBackChange& change, const fs::path& source, const fs::path& root)
        : c_(change),
          file_(platform::FindIgnoringCase(source, change.name).value_or(source / change.name)),
          partial_(file_.string() + kPartialEnd),
          root_(root),
          kept_(change.kept.empty() ? fs::path() : root / change.kept),
          made_(root / change.made) {}

    // Empty when the file holds its own bytes again (or, added, is gone); else why not.
    std::string Run() {
        const Partial partial = LookAtPartial();
        if (partial == Partial::Foreign) {
            return partial_.string() + " is no copy of the write-back: left as it is, and " +
                   file_.filename().string() + " with it" + KeptText();
        }
        const std::optional<FileDigest> now = DigestLettingEventsRun(file_);
        if (!now && partial == Partial::Programs && c_.own) {
            // A put-back that made room on a full disk, cut short: the file stands aside as
            // its ".partial" and takes its own bytes there.
            if (const std::string why = KeptProblem(" stands aside as " + partial_.string() +
                                                    ", a put-back cut short,");
                !why.empty()) {
                return why;
            }
            DoLettingEventsRun([&] { platform::CopyOverPartial(kept_, file_, {}); });
            WLOG("Put back " + file_.string() + " from " + kept_.string());
            return {};
        }
        if (partial == Partial::Programs) {
            RemoveFileDurably(partial_);
            WLOG("Removed " + partial_.string() + ", left by a copy cut short");
        }
        if (!c_.own) {
            if (!now) {
                return {};
            }
            if (*now != c_.put) {
                return file_.string() + " was added by the write-back but holds other bytes now: "
                                        "left as it is";
            }
            RemoveFileDurably(file_);
            WLOG("Removed " + file_.string() + ", added by the write-back");
            return {};
        }
        if (now == c_.own) {
            SettleKeptPartial();
            return {};
        }
        if (!now) {
            return file_.string() + " is missing" + KeptText();
        }
        if (*now != c_.put) {
            return file_.string() + " holds neither its own bytes nor those the write-back put "
                                    "there: left as it is" + KeptText();
        }
        if (const std::string why = KeptProblem(" holds the rebuilt file,"); !why.empty()) {
            return why;
        }
        PutOwnBack();
        WLOG("Put back " + file_.string() + " from " + kept_.string());
        return {};
    }

    std::string KeptText() const {
        return kept_.empty() ? std::string() : "; its own bytes are kept in " + kept_.string();
    }
    const fs::path& File() const { return file_; }

private:
    enum class Partial { None, Programs, Foreign };

    // A copy into the source cut short leaves the file's ".partial": the write-back's (the
    // start of the rebuilt file) or the undo's own (the start of the source's own bytes).
    // Anything else under that name is not the program's, and the file beside it, which
    // the undo would copy through it, is left too.
    Partial LookAtPartial() {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(partial_, ec))) {
            return Partial::None;
        }
        const bool rebuilt =
            DigestLettingEventsRun(made_) == c_.put && StartsLettingEventsRun(partial_, made_);
        const bool own = !rebuilt && c_.own && DigestLettingEventsRun(kept_) == c_.own &&
                         StartsLettingEventsRun(partial_, kept_);
        return rebuilt || own ? Partial::Programs : Partial::Foreign;
    }

    // Why the kept copy cannot give the file its own bytes (the file `what`); empty when it
    // holds them.
    std::string KeptProblem(const std::string& what) const {
        const std::optional<FileDigest> kept = DigestLettingEventsRun(kept_);
        if (kept == c_.own) {
            return {};
        }
        return file_.string() + what + " and its own bytes are not in " + kept_.string() +
               (kept ? " (it holds other bytes)" : " (it is missing)") + ": left as it is";
    }

    // The file's own bytes over the rebuilt ones. A disk too full to hold both for a moment
    // gets room first: the rebuilt file, whose bytes the working folder holds too, steps aside
    // under the copy's ".partial" name, which then takes the own bytes in place; a kill
    // between leaves a ".partial" the next start knows for the program's.
    void PutOwnBack() {
        try {
            CopyDurably(kept_, file_);
            return;
        } catch (const platform::CopyFailed& e) {
            if (!DiskFull(e.Error())) {
                throw;
            }
            if (!RoomOnceAside(file_, c_.own->size)) {
                throw platform::CopyFailed(
                    "the disk that holds it is full, even with the room the rebuilt file takes: "
                    "make room on it",
                    e.Error());
            }
        }
        DoLettingEventsRun([&] {
            fs::rename(file_, partial_);
            platform::SyncFolder(file_.parent_path());
        });
        WLOG("The disk of " + file_.string() + " is full: the rebuilt file stands aside as " +
             partial_.string() + " while its own bytes are put back");
        DoLettingEventsRun([&] { platform::CopyOverPartial(kept_, file_, {}); });
    }

    // The kept copy's own copy cut short (the write-back copies the source's own bytes into
    // BACKUP before it replaces anything): it goes while the source still holds them. Only
    // from the working folder's own folders: a link in place of one is not followed.
    void SettleKeptPartial() {
        if (kept_.empty()) {
            return;
        }
        try {
            const WorkingFolderFile partial =
                FindInWorkingFolder(platform::HeldFolder::Open(root_), c_.kept + kPartialEnd);
            if (partial.folder.KindOf(partial.name) == platform::HeldFolder::Kind::File &&
                StartsLettingEventsRun(kept_.string() + kPartialEnd, file_)) {
                DoLettingEventsRun([&] {
                    partial.folder.Remove(partial.name);
                    partial.folder.Sync();
                });
            }
        } catch (const std::system_error& e) {
            WLOG("Left as it is: " + kept_.string() + kPartialEnd + ": " + e.what());
        }
    }

    const WriteBackChange& c_;
    fs::path file_;
    fs::path partial_;
    fs::path root_;
    fs::path kept_;
    fs::path made_;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "\n- " + line;
    }
    return text;
}

// Where the source's own bytes of each replaced file are kept, a line each.
std::vector<std::string> KeptCopies(const WriteBackJournal& journal, const std::string& root) {
    std::vector<std::string> lines;
    for (const WriteBackChange& c : journal.changes) {
        if (c.own) {
            lines.push_back(c.name + ": " + (fs::path(root) / c.kept).string());
        }
    }
    return lines;
}

std::string Settle(const std::string& root) {
    const fs::path file = WriteBackJournalFile(root);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) {
        return {};
    }
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            return "The write-back journal " + file.string() + " cannot be read.";
        }
    }
    const WriteBackJournalRead read = ReadWriteBackJournal(text);
    if (!read.journal) {
        return "The write-back journal " + file.string() +
               " describes no write-back of this program (" + read.problem +
               "): nothing was put back, renamed or deleted. The source folder it was made for "
               "may hold rebuilt files; the source's own files are kept in " +
               workdir::InWorkingDirectory(root, workdir::kBackup) +
               ". Put them back by hand, then remove the journal.";
    }
    const WriteBackJournal& journal = *read.journal;
    if (journal.whole) {
        WLOG("The write-back into " + journal.source.string() + " was whole");
        ForgetWholeWriteBack(root);
        return {};
    }
    WLOG("An interrupted write-back into " + journal.source.string() + " is undone");
    const WriteBackUndo undo = UndoWriteBack(journal, root);
    if (undo.Done()) {
        ForgetWriteBack(root);
        return {};
    }
    const std::string giveUp = "Or, to give up the undo, remove " + file.string() + ".";
    if (!undo.folderProblem.empty()) {
        return "An interrupted write-back of rebuilt menus into " + journal.source.string() +
               " cannot be undone: the source folder " + journal.source.string() + " " +
               undo.folderProblem +
               ". Bring the folder back at that path and start again: the write-back is then "
               "undone. " + giveUp + " The source's own bytes of the files the write-back was "
               "changing are kept in the working folder:" + Lines(KeptCopies(journal, root));
    }
    return "An interrupted write-back of rebuilt menus into " + journal.source.string() +
           " could not be undone; these files are left as they are:" +
           Lines(undo.notRestored) +
           "\nPut them back from where their own bytes are kept (or bring back the disc the "
           "write-back was made for) and start again. " + giveUp;
}

}  // namespace

void CopyDurably(const platform::FilePlace& from, const platform::FilePlace& to) {
    CopyLettingEventsRun(from, to, OnStop::Finish);
}

WorkingFolderFile FindInWorkingFolder(const platform::HeldFolder& workingFolder,
                                      const std::string& relative) {
    const fs::path path(relative);
    std::optional<platform::HeldFolder> folder = workingFolder.Find(path.parent_path());
    if (!folder) {
        throw std::system_error(ENOENT, std::generic_category(),
                                (workingFolder.Path() / path.parent_path()).string() +
                                    " is missing");
    }
    return {std::move(*folder), path.filename().string()};
}

WriteBackUndo UndoWriteBack(const WriteBackJournal& journal, const std::string& root) {
    WriteBackUndo undo;
    if (const std::string why = WhyFolderCannotBeRead(journal.source); !why.empty()) {
        undo.folderProblem = why;
        WLOG("The source folder " + journal.source.string() + " cannot be put back: " + why);
        return undo;
    }
    for (auto c = journal.changes.rbegin(); c != journal.changes.rend(); ++c) {
        FileUndo file(*c, journal.source, root);
        try {
            if (const std::string why = file.Run(); !why.empty()) {
                WLOG("Not put back: " + why);
                undo.notRestored.push_back(why);
            }
        } catch (const ProgramEnded&) {
            throw;
        } catch (...) {
            const std::string why = file.File().string() + " could not be put back: " +
                                    CurrentError().description + file.KeptText();
            WLOG(why);
            undo.notRestored.push_back(why);
        }
    }
    return undo;
}

void ForgetWriteBack(const std::string& root) {
    RemoveFileDurably(WriteBackJournalFile(root));
    const std::string name(workdir::kWriteBackStaging);
    platform::HeldFolder::Kind kind = platform::HeldFolder::Kind::Missing;
    DoLettingEventsRun([&] {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) {
            return;  // no working folder, nothing staged
        }
        const platform::HeldFolder work = platform::HeldFolder::Open(root);
        kind = work.KindOf(name);
        if (kind == platform::HeldFolder::Kind::Missing) {
            return;
        }
        if (kind != platform::HeldFolder::Kind::Folder) {
            // A link put there in the job's time goes as the link it is.
            work.Remove(name);
            return;
        }
        const std::optional<platform::HeldFolder> staging = work.Find(name);
        if (!staging) {
            return;
        }
        // The staged IFOs and BUPs, and copies of them cut short; anything else there (kept
        // bytes of an earlier version's write-back) stays.
        for (const platform::HeldFolder::Entry& e : staging->Entries()) {
            std::string disc = e.name;
            if (disc.ends_with(kPartialEnd)) {
                disc.resize(disc.size() - std::strlen(kPartialEnd));
            }
            if (e.kind != platform::HeldFolder::Kind::Folder && ParseDiscFileName(disc)) {
                try {
                    staging->Remove(e.name);
                } catch (const std::system_error&) {
                    // Left for the next time.
                }
            }
        }
        work.RemoveEmptyFolder(name);  // only when empty
    });
    if (kind != platform::HeldFolder::Kind::Missing && kind != platform::HeldFolder::Kind::Folder) {
        WLOG("Removed " + workdir::InWorkingDirectory(root, name) + ", which was no folder" +
             (kind == platform::HeldFolder::Kind::Link ? " but a link" : ""));
    }
}

void ForgetWholeWriteBack(const std::string& root) {
    try {
        ForgetWriteBack(root);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        WLOG("The write-back's journal could not be removed: " + std::string(e.what()));
    }
}

std::string SettleInterruptedWriteBack(const std::string& workingFolder) {
    if (workingFolder.empty()) {
        return {};
    }
    try {
        return Settle(workingFolder);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        return "What an interrupted write-back left in " + workingFolder +
               " could not be settled: " + CurrentError().description +
               ". Nothing else was changed; the write-back's journal " +
               WriteBackJournalFile(workingFolder).string() + " is kept for the next start.";
    }
}

}  // namespace velundra

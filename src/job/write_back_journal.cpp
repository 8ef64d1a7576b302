#include "job/write_back_journal.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/log.h"
#include "core/log_writers.h"
#include "core/responsive_io.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "platform/durable.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalHead = "VELUNDRA WRITE-BACK 1";
constexpr const char* kPartial = ".partial";  // what CopyInPieces writes beside its target

std::string Work(const std::string& root, std::string_view name) {
    return workdir::InWorkingDirectory(root, name);
}

// The journal as written, or none when it is not whole (it is written atomically: only a
// file that is no journal of ours can be so).
std::optional<WriteBackJournal> ReadJournal(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kJournalHead) {
        return std::nullopt;
    }
    WriteBackJournal journal;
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
    for (const WriteBackChange& c : journal.changes) {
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
// The journal and the staged files go, once the source no longer depends on them.

std::string NotRestoredText(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& f : files) {
        text += "\n- " + f;
    }
    return text;
}

}  // namespace

fs::path WriteBackJournalFile(const std::string& root) {
    return Work(root, workdir::kWriteBackJournal);
}

std::string WriteBackJournalText(const WriteBackJournal& journal) {
    std::ostringstream text;
    text << kJournalHead << "\nSOURCE\t" << journal.source.string() << "\n";
    for (const WriteBackChange& c : journal.changes) {
        if (c.kept.empty()) {
            text << "ADD\t" << c.name << "\n";
        } else {
            text << "REPLACE\t" << c.name << "\t" << c.kept.string() << "\n";
        }
    }
    text << "END\n";
    return text.str();
}

void CopyDurably(const fs::path& from, const fs::path& to) {
    CopyLettingEventsRun(from, to, OnStop::Finish);
}

std::vector<std::string> UndoWriteBack(const WriteBackJournal& journal) {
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
                CopyDurably(c->kept, file);
                WLOG("Put back " + file.string() + " from " + c->kept.string());
            }
        } catch (const ProgramEnded&) {
            throw;
        } catch (...) {
            WLOG("Could not put back " + file.string() + ": " + CurrentError().description);
            notRestored.push_back(file.string() + " (its own is kept in " + c->kept.string() + ")");
        }
    }
    return notRestored;
}

void ForgetWriteBack(const std::string& root) {
    RemoveDurably(WriteBackJournalFile(root));
    std::error_code ec;
    fs::remove_all(Work(root, workdir::kWriteBackStaging), ec);
}

namespace {

std::string Settle(const std::string& workingFolder) {
    const fs::path file = WriteBackJournalFile(workingFolder);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return {};
    }
    const std::optional<WriteBackJournal> journal = ReadJournal(file);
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
            ForgetWriteBack(workingFolder);
            return {};
        }
    }
    WLOG("An interrupted write-back into " + journal->source.string() + " is undone");
    const std::vector<std::string> notRestored = UndoWriteBack(*journal);
    if (!notRestored.empty()) {
        return "An interrupted write-back of rebuilt menus into " + journal->source.string() +
               " could not be undone; these files could not be put back:" +
               NotRestoredText(notRestored);
    }
    ForgetWriteBack(workingFolder);
    return {};
}

}  // namespace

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
               " could not be settled: " + CurrentError().description;
    }
}

}  // namespace velundra

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velundra {

// The journal of a write-back of rebuilt menus into the source folder (copy mode 2), which
// lets a later start put the source back when a kill or a power cut cut the write-back
// short. It lies in the working folder (Velundra_WriteBack.txt), is written whole and on the
// disk before the first change to the source, and goes once the source no longer depends on
// it. One item per line, fields separated by a tab:
//   VELUNDRA WRITE-BACK 1
//   SOURCE <source folder>
//   REPLACE <file name as the source spells it> <where the source's own bytes are kept>
//   ADD <file name the source did not hold>
//   END
// A source file is replaced only once its own bytes are whole and on the disk where the
// journal says, and only by a rename: each is at all times either its own or the new one.

// One file of the source the write-back changes.
struct WriteBackChange {
    std::string name;            // as the source spells it (a new file: in capitals)
    std::filesystem::path from;  // the new bytes (not journaled)
    std::filesystem::path kept;  // where the source's own bytes go; empty for a new file
};

struct WriteBackJournal {
    std::filesystem::path source;
    std::vector<WriteBackChange> changes;
};

std::filesystem::path WriteBackJournalFile(const std::string& workingFolder);
std::string WriteBackJournalText(const WriteBackJournal& journal);

// Copies whole and on the disk: beside the target under its name and ".partial", synced,
// renamed over it, the folder synced; a stop does not cut it short. Throws
// platform::CopyFailed, naming the file.
void CopyDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Puts the source's files the journal names back to their own bytes, the same way (a file
// already its own is not written); the source's leftover ".partial" files of those names
// go, and nothing else of the source. The files that could not go back, each with where its
// own bytes are kept.
std::vector<std::string> UndoWriteBack(const WriteBackJournal& journal);

// The journal (its removal on the disk) and the staged files of the working folder go.
void ForgetWriteBack(const std::string& workingFolder);

// At the start of a job, before its source is checked or read, and before a working folder
// is emptied: what an interrupted write-back left in workingFolder is settled. When the
// working folder's recovery log holds the write-back's line ("WRITTEN BACK"), the
// write-back was whole and only the journal goes. Otherwise the source is put back
// (UndoWriteBack) and then the journal goes. Empty when nothing is left to do; else why the
// source could not be put back (the files named, with where their own bytes are kept), the
// journal kept for the next start.
std::string SettleInterruptedWriteBack(const std::string& workingFolder);

}  // namespace velundra

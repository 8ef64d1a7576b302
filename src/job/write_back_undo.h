#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "job/write_back_journal.h"
#include "platform/held_folder.h"

namespace velundra {

// Copies whole and on the disk: beside the target under its name and ".partial", synced,
// renamed over it, the folder synced; a stop does not cut it short. Throws
// platform::CopyFailed, naming the file.
void CopyDurably(const platform::FilePlace& from, const platform::FilePlace& to);

// A file of the working folder's own folders (WRITEBACK, BACKUP and its folders, VIDEO_TS),
// the folder that holds it reached from the working folder without following a link: one
// put there in the job's time (by hand, by another program) is refused, naming it, and
// nothing is read, written or removed through it.
struct WorkingFolderFile {
    platform::HeldFolder folder;
    std::string name;

    platform::FilePlace Place() const { return {folder, name}; }
};
// `relative` is the file's path in the working folder ("BACKUP/VTS_01_0.IFO"). Throws
// std::system_error naming what is missing, a link or no folder.
WorkingFolderFile FindInWorkingFolder(const platform::HeldFolder& workingFolder,
                                      const std::string& relative);

// What putting a source back left undone.
struct WriteBackUndo {
    // Why the source folder could not be looked at (missing, unreadable); empty when it was.
    std::string folderProblem;
    // The files left as they are, each line naming the file, why, and where its own bytes
    // are kept.
    std::vector<std::string> notRestored;

    bool Done() const { return folderProblem.empty() && notRestored.empty(); }
};

// Puts the source's files the journal names back to their own bytes, judged by their bytes:
// a file that holds what the write-back put there gets its own back from the kept copy
// (only when that copy holds them), an added file goes when it holds what was added, a file
// that already holds its own bytes is not written, and a file that holds anything else is
// left as it is and named. A ".partial" beside one of them goes only when it holds the start
// of the rebuilt file or of the file's own bytes (a copy of this program cut short);
// otherwise the file beside it is left too; beside a replaced file that is missing, such a
// ".partial" is the file stepped aside to make room on a full disk, and takes its own bytes.
// Nothing else of the source is touched. Where the source's disk has no room for a file's
// own bytes beside the rebuilt ones, the rebuilt file (whose bytes the working folder holds
// too) steps aside first as that ".partial", so that each file is always its own, the
// rebuilt one, or that ".partial"; where even that leaves too little room, the file stays
// rebuilt and is named with the full disk.
// workingFolder is where the journal lies, the kept and made files relative to it.
WriteBackUndo UndoWriteBack(const WriteBackJournal& journal, const std::string& workingFolder);

// The journal (its removal on the disk) and the staged IFOs of the working folder go; what
// BACKUP keeps stays. A link in place of the staging folder goes as the link it is: what it
// leads to is no part of the working folder.
void ForgetWriteBack(const std::string& workingFolder);

// ForgetWriteBack for a journal marked whole, which says all a later start needs to know: a
// journal that will not go yet (a busy file system) is no reason to hold anything up, and
// goes at a later start. Its failure is logged.
void ForgetWholeWriteBack(const std::string& workingFolder);

// At the start of a job, before its source is checked or read, and before a working folder
// is emptied: what an interrupted write-back left in workingFolder is settled. A journal
// marked whole goes, the source untouched. Otherwise the source is put back (UndoWriteBack)
// and then the journal goes. Empty when nothing is left to do; else why the source could not
// be put back, naming the files and where their own bytes are kept, and the way out (bring
// the folder or the files back, or remove the journal to give up the undo); the journal is
// then kept for the next start. A journal that describes no write-back of this program is
// refused so, nothing renamed or deleted.
std::string SettleInterruptedWriteBack(const std::string& workingFolder);

}  // namespace velundra

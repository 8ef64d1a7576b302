#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_digest.h"

namespace velundra {

// The journal of a write-back of rebuilt menus into the source folder (copy mode 2), which
// lets a later start put the source back when a kill or a power cut cut the write-back
// short. It lies in the working folder (Velundra_WriteBack.txt), is written whole and on the
// disk before the first change to the source, and is written again, marked whole, once the
// last file took its place: a later start then never undoes it, whatever became of the
// recovery log. It names the bytes of every file it stands for, so that a later start acts
// only on a file that holds what the write-back put there, and finds the source's own bytes
// by their digest wherever the working folder has been moved to. One item per line, fields
// separated by a tab; a field's tab, line break, other control bytes and "%" are written
// "%" and two hex digits:
//   VELUNDRA WRITE-BACK 2
//   SOURCE <source folder>
//   REPLACE <name> <size> <sha256> <made> <own size> <own sha256> <kept>
//   ADD <name> <size> <sha256> <made>
//   WHOLE                      (once the last file took its place)
//   END
// <name> is the file's DVD-Video name as the source spells it; <size> and <sha256> what the
// write-back puts there, read from <made>; <own size> and <own sha256> what the source held,
// kept in <kept>. <made> and <kept> are relative to the working folder, under WRITEBACK or
// VIDEO_TS and under BACKUP. A source file is replaced only once its own bytes are whole and
// on the disk where the journal says, and only by a rename: each is at all times either its
// own or the new one.

// One file of the source the write-back changes.
struct WriteBackChange {
    std::string name;           // as the source spells it (a new file: in capitals)
    std::string made;           // the new bytes, relative to the working folder
    FileDigest put;             // what the write-back puts there
    std::optional<FileDigest> own;  // what the source held; none for a new file
    std::string kept;           // where the source's own bytes are kept; empty for a new file
};

struct WriteBackJournal {
    std::filesystem::path source;
    std::vector<WriteBackChange> changes;
    bool whole{false};
};

// A text as the journal writes a field ("%" and two hex digits for a control byte or "%"),
// and back; none for a field that is no such text.
std::string JournalField(const std::string& text);
std::optional<std::string> FromJournalField(const std::string& field);

std::filesystem::path WriteBackJournalFile(const std::string& workingFolder);
std::string WriteBackJournalText(const WriteBackJournal& journal);

// The journal a text holds, or why it describes no write-back of this program: a line that
// cannot be read, a name that is no DVD-Video file name of one VIDEO_TS folder (or one named
// twice), a source that is no full path, a kept or made file outside the working folder's
// folders of the write-back.
struct WriteBackJournalRead {
    std::optional<WriteBackJournal> journal;
    std::string problem;
};
WriteBackJournalRead ReadWriteBackJournal(const std::string& text);

// Writes the journal whole and on the disk (a temporary file synced, renamed, the folder
// synced), the window's events running meanwhile.
void WriteWriteBackJournal(const std::string& workingFolder, const WriteBackJournal& journal);

}  // namespace velundra

#pragma once

#include <map>
#include <string>

#include "core/file_digest.h"
#include "platform/held_folder.h"

namespace velundra {

// Where a write-back into the source keeps the source's own bytes of the files it replaces:
// the working folder's BACKUP. Nothing there is ever replaced or deleted, so every version
// of every file the program replaced stays kept, whichever discs went through the working
// folder. The first disc's files lie in BACKUP itself; a later write-back whose files BACKUP
// holds other bytes of gets a folder of its own beside them, named after its disc and the
// time it started ("MY_DISC 2026-12-14 23-30-48"). Each folder holds a note naming the
// source folder its files came from (kBackupNote).

inline constexpr const char* kBackupNote = "Velundra_Source.txt";

// The files a write-back replaces: their names in capitals and the source's own bytes.
using OwnFiles = std::map<std::string, FileDigest>;

struct BackupFolder {
    std::string folder;  // relative to the working folder: "BACKUP" or "BACKUP/<name>"
    bool make{false};    // still to be made (MakeBackupFolder) before the first copy
};

// The folder for a write-back of sourceFolder's `own` files: BACKUP itself or a folder of it
// whose note names sourceFolder and whose files of those names (if any) hold exactly those
// bytes (a write-back done again after an interruption), else BACKUP itself while it holds no
// disc file and no note, else a new folder for this write-back. Reads the files it compares;
// the window's events run meanwhile.
BackupFolder ChooseBackupFolder(const std::string& workingFolder,
                                const std::string& sourceFolder, const OwnFiles& own);

// Makes the chosen folder, when it is to be made, with its note, on the disk; neither BACKUP
// nor the folder is made or written through a link (refused, naming it).
void MakeBackupFolder(const platform::HeldFolder& workingFolder, const BackupFolder& backup,
                      const std::string& sourceFolder);

}  // namespace velundra

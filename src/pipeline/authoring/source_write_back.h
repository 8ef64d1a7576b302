#pragma once

#include <string>
#include <vector>

namespace velundra {

// The write-back of the copy mode "Copy new menus into source folder": the rebuilt menus of
// the processed title sets go back into the source's VIDEO_TS folder, which is then the
// rebuilt disc.
//
// It is computed before the source is touched: the sector update runs on the folder as it
// will be (the source's DVD-Video files, the rebuilt ones' sizes in place of those they
// replace; other files of the folder, such as a Thumbs.db, are left as they are and not
// measured), its IFOs staged in the working folder's WRITEBACK folder; a title set not
// rebuilt whose IFO fields change (the video manager's title starts) is written back too,
// IFO and BUP. A file that already holds the new bytes is not written. Then, journaled
// (job/write_back_journal.h):
// - each source file's own bytes are copied, and on the disk, before it is replaced: into
//   the working folder's BACKUP, or into a folder of it for this write-back when BACKUP
//   holds other bytes under those names (write_back_backup.h); nothing there is replaced;
// - each new file takes its source file's place by a rename (CopyDurably);
// - once the last one did, the journal is marked whole, and only then the recovery log
//   gets the stage's line (kStageWrittenBack, "WRITTEN BACK") and the journal goes.
// A failure, or a stop, before the last file took its place puts back what was replaced,
// and the journal goes only once all of it is back; a stop after it leaves the write-back
// whole. Nothing is written, read or removed through a link put in place of the working
// folder's own folders (WRITEBACK, BACKUP and its folders, VIDEO_TS) while it runs: such a
// link is refused, naming it, and one in place of WRITEBACK goes at the end as a link.

struct WriteBackResult {
    // Empty when the rebuilt menus are in the source; else what failed, naming the file.
    std::string failure;
    // The source's files that could not be put back after a failure, each with where its
    // own bytes are kept; empty when the source is as it was.
    std::vector<std::string> notRestored;
};

// Writes the rebuilt menus of the working folder's VIDEO_TS (WorkingDirectory) back into
// sourceFolder, its sectors brought up to date, and records the stage in the recovery log.
// A stop confirmed before the last file took its place puts back what was written (the
// stage is done again on resume). The window's events run while the disk works.
WriteBackResult WriteBackRebuiltMenus(const std::string& sourceFolder);

}  // namespace velundra

#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// Completes the working directory's VIDEO_TS with the source disc's files that the job did
// not rebuild, going through every IFO of the source folder (the main window's source box):
// the IFO, a BUP made from it and the menu VOB of each title set the job left alone, and
// the title VOBs as the copy options ask. fullCopy (the image step) takes the title VOBs of
// every title set. Files already in the output are never replaced. With the option Reverse
// nothing of the processed title sets is copied: their rebuilt menus go back into the
// source afterwards (source_write_back.h). With the option UseDVD (and DVD
// Decrypter as the demuxer) DVD Decrypter's file mode fetches the files. Source names are
// found whatever their case; the copies take the upper-case names of the disc standard.
// Returns what kept the disc from being completed (the first file that could not be
// copied, a full disk named as such; no source folder to copy from), empty when nothing did.
// The copies go through a temporary name: nothing half-written takes a file's place.
std::string CopyRemainingFiles(bool fullCopy);

// The work for one source IFO (its name as listed in sourceFolder, which ends in "/"):
// the menu pass (titlePass false) fetches the IFO, BUP and menu VOB the output lacks; the
// title pass (titlePass true with the option SourceCopy, or forceTitles) the title VOBs,
// and unless titlesOnly the menu files too. Returns 1, the progress count of one IFO. A file
// that cannot be copied raises its error for the caller.
std::int16_t CopyFiles(const std::string& sourceFolder, const std::string& ifoName, bool titlePass,
                       bool forceTitles, bool titlesOnly);

// Whether the IFO (its file name, any case) belongs to a title set whose menus the job
// rebuilt: its name without extension is that of a selected menu VOB.
bool IsRebuiltTitleSet(const std::string& ifoName);

}  // namespace velundra

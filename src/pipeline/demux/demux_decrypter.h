#pragma once

#include <string>

namespace velundra {

// Runs DVD Decrypter in its file mode on the title set's menu VOB (sourcePath, whose file
// name is vobFile) and waits for it: split by VOB id into the title folder's DEMUXED folder,
// or by cell id (byCellId) into DEMUXED_CELLID, with the streams its first audio stream's
// type selects. The files keep DVD Decrypter's names until EnableFileRename. True means the
// demuxer is not installed (nothing was started) and the run must end. The caller empties
// the target folder and sets the run state's CurrentFolder and FolderSize first.
bool EnableDemuxing(const std::string& sourcePath, const std::string& vobFile, bool byCellId);

// Puts the step progress bar back to 0 of 100 before a job.
void ResetProgress();

}  // namespace velundra

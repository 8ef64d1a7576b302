#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// Runs PgcDemux from the install folder on the title set's menu (the IFO beside sourcePath)
// once per VOB id that is not a dummy into the title folder's DEMUXED folder, or (byCellId)
// once per cell of every VOB id that is neither "Video" nor a dummy into DEMUXED_CELLID, and
// gives each run's files their demux names. vobFile is not used. True means PgcDemux.exe is
// missing and nothing was done.
bool EnablePGCDemuxing(const std::string& sourcePath, const std::string& vobFile, bool byCellId);

// Gives the files one PgcDemux run left in folder their demux names: VOB id vobNumber, and
// cell cellNumber (0: the whole VOB id). Marks the VOB id as having audio when a stream was
// named. Errors go to the caller's handler.
void RenamePgcDemuxFiles(std::int16_t vobNumber, const std::string& folder,
                         std::int16_t cellNumber);

}  // namespace velundra

#pragma once

#include <string>

#include "core/job_state.h"

// Stand-in names of the title folder's demux folders, until the working-folder layout of the
// job services names every folder of a run in one place; then it replaces this file.
namespace velundra::interim {

inline constexpr const char* kDemuxed = "DEMUXED";
inline constexpr const char* kDemuxedCellId = "DEMUXED_CELLID";

inline std::string DemuxedFolder() {
    return TitleFolder + "/" + kDemuxed;
}
inline std::string DemuxedCellFolder() {
    return TitleFolder + "/" + kDemuxedCellId;
}

}  // namespace velundra::interim

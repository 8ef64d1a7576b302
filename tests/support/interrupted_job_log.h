#pragma once

#include <filesystem>
#include <string>

namespace velundra::testing {

// An interrupted job's recovery log as the run driver leaves it: its header (English menus,
// the working folder folder/job, the volume "MY DISC", the source folder/disc/VIDEO_TS), two
// menu VOBs, the video manager demuxed, title set 1 demuxed and analysed. Written through the
// program's recovery log, which must already write bare lines to recoveryLogFile, then copied
// to folder/job/name, whose path is returned.
std::filesystem::path WriteInterruptedJobLog(const std::filesystem::path& folder,
                                             const std::filesystem::path& recoveryLogFile,
                                             bool muxman, bool conversion,
                                             const std::string& name = "Velundra_Recovery.LOG");

}  // namespace velundra::testing

/*
 * Builds the recovery log of an interrupted job by driving the program's own recovery-log writers,
 * then copies the bytes those writers put in recoveryLogFile to the job folder under the given
 * name.
 */
#include "support/interrupted_job_log.h"

#include <fstream>

#include "core/log_writers.h"
#include "job/recovery_log.h"

namespace velundra::testing {

std::filesystem::path WriteInterruptedJobLog(const std::filesystem::path& folder,
                                             const std::filesystem::path& recoveryLogFile,
                                             bool muxman, bool conversion, const std::string& name) {
    WriteRecoveryHeader({"English", (folder / "job").string(), "MY DISC", conversion, muxman,
                         (folder / "disc" / "VIDEO_TS").string()});
    RLOG("#VIDEO_TS.VOB");
    RLOG("#VTS_01_0.VOB");
    WriteTitleStart(1);
    WriteStageTag(kStageDemuxVobId);
    WriteTitleStart(2);
    WriteStageTag(kStageDemuxVobId);
    WriteStageTag(kStageVobTypes);
    const std::filesystem::path log = folder / "job" / name;
    // The job folder may not exist yet, because the writers put their output in recoveryLogFile,
    // elsewhere.
    std::filesystem::create_directories(log.parent_path());
    std::ifstream written(recoveryLogFile, std::ios::binary);
    std::ofstream(log, std::ios::binary) << written.rdbuf();
    return log;
}

}  // namespace velundra::testing

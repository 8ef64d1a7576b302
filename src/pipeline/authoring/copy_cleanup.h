#pragma once

#include <string>

namespace velundra {

// The copy of the source's remaining files at the end of a job: unless the copy options say
// no further files (NoCopy), or always for a job started from the command line or an
// automation file (the run state's Control). What kept the disc from being completed, empty
// when nothing did (CopyRemainingFiles).
std::string CopyRemainingIfEnabled();
// Whether CopyRemainingIfEnabled copies.
bool CopiesRemainingFiles();

// The last step of a job, when the option DeleteTempFiles asks: removes every title set's
// working folder, every Batch_k folder and the run's temporary files (the Muxman log and
// project, the recovery log, the dummy title stream, Update_Menu_Ifo.bat) from the working
// directory. Nothing outside the working directory is touched, and the main log and the
// rebuilt VIDEO_TS (or FULLDVD) stay. A failed delete is logged and the rest still goes.
void DeleteTemporaryFiles();

}  // namespace velundra

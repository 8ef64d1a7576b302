#pragma once

namespace velundra {

// The last test before a job starts: the chosen video encoder (the first of CCE, ProCoder,
// QuEnc, Rejig and HC that is switched on and has a path) exists, or no encoding is asked
// for without a format conversion; revpulldown.exe is in the install folder; Rejig is not
// chosen for a format conversion. Each problem but the encoder's is told (TellJobProblem).
// True when the job may start.
bool CheckEncoder();

}  // namespace velundra

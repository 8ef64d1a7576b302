#pragma once

#include <string>

namespace velundra {

// At a job's end, before it says the disc is complete: every file of the rebuilt VIDEO_TS
// that the job hands over, that folder and the folders above it that its making changed, on
// the disk. Which folder that is follows what the job did, never what the working folder
// holds: FULLDVD's when this job's image step moved it there (imaged), else the working
// folder's, or the source folder when this job wrote the rebuilt menus back into it
// (wroteBack). The title VOBs
// were flushed as they were copied; the outside programs' menu VOBs and the IFOs were not,
// and a power cut soon after would leave a disc without its menus. The window's events run
// while the disk takes them. Why the disc is not on the disk, empty when it is. The image is
// not flushed.
std::string FlushRebuiltDisc(bool imaged, bool wroteBack = false);

}  // namespace velundra

#pragma once

#include <string>

namespace velundra {

extern std::string WindowsFolder;
extern std::string SystemFolder;

// Prepares what everything else relies on before any window exists: the tracer, the two
// logs and the system folders. Reads no settings and starts no job.
void Main();

}  // namespace velundra

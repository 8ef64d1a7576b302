#pragma once

#include <stdexcept>

namespace velundra {

// An IFO that a patch step cannot read: its message names the file and where in it. The
// step refuses it before writing anything and fails, and the job with it, rather than the
// program.
struct DamagedIfo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace velundra

/*
 * Defines the two Muxman failure flags, both false until a run sets them.
 */
#include "job/muxman_state.h"

namespace velundra {

bool MuxRunFailed = false;
bool MuxSpliceFailed = false;

}  // namespace velundra

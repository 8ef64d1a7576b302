/*
 * Defines the shared options and run-state collections that every reader takes item 1 from.
 */
#include "core/settings.h"

namespace velundra {

Settings AppSettings;
Temp_Settings RunState;

}  // namespace velundra

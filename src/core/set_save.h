#pragma once

namespace velundra {

// Saves the options when the user keeps them (Default_Save_Settings 2); otherwise deletes
// the options key and leaves only Save_Settings = 1 in it. True when all of it was stored;
// what was not is in the main log.
bool SetSave();

}  // namespace velundra

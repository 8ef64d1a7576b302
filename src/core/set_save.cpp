#include "core/set_save.h"

#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "platform/tracer.h"

namespace velundra {

bool SetSave() {
    const Proc p{"ExecuteProgram", "SetSave"};
    TraceScope scope(p);
    bool stored = false;
    OnErrorResumeNext(p, [&] {
        if (AppSettings.Item(1).Default_Save_Settings == 2) {
            stored = SaveEverySetting();
            return;
        }
        // The switch is written even when the delete failed: with it at 1 the next start
        // ignores whatever is left in the key.
        const bool deleted = DeleteKey(HKEY_CURRENT_USER, "Software\\Velundra\\settings");
        stored = SaveDword(HKEY_CURRENT_USER, "Software\\Velundra\\settings", "Save_Settings", 1) &&
                 deleted;
    });
    return stored;
}

}  // namespace velundra

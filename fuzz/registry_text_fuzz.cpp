// Arbitrary text as a registry file of our store (parsed, and read by the store, which sets
// a damaged file aside), and as what wine's registry tool prints for a value the program
// reads there.
#include <string>

#include "fuzz_frame.h"
#include "platform/registry_store.h"
#include "platform/registry_text.h"
#include "platform/wine_registry.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const std::string_view text = AsText(input);
    try {
        const platform::RegKey root = platform::ParseRegistryText(text);
        // What was read must write and read back alike.
        const platform::RegKey again =
            platform::ParseRegistryText(platform::RegistryText(root, "fuzz"));
        if (platform::RegistryText(again, "fuzz") != platform::RegistryText(root, "fuzz")) {
            __builtin_trap();
        }
    } catch (const platform::RegistryFormatError&) {
    }

    const auto file = WriteInput(
        "store/" + platform::RegistryStore::FileName(platform::kCurrentUser).string(), input);
    platform::RegistryStore store(file.parent_path(), [](const std::string&) {});
    (void)store.Read(platform::kCurrentUser, "Software\\Velundra\\settings", "Save_Settings");

    for (const char* name : {"InstallDirectory", ""}) {
        (void)platform::ParseRegQuery(text, name);
    }
}

}  // namespace velundra::fuzz

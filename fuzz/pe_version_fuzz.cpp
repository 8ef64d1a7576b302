// An arbitrary file as a Windows program whose version resource is read: its version data,
// the file description from its first string table, its fixed file version.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pe_version_data.h"
#include "core/version_resource.h"
#include "fuzz_frame.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const auto file = WriteInput("Tool.exe", input);
    if (const std::optional<std::vector<std::uint8_t>> data = ReadVersionData(file)) {
        (void)GetFVstring(*data, "040904B0", "FileDescription");
    }
    (void)GetFVinfo(file.string(), "FileDescription");
    VersionFile = file.string();
    DisplayVerInfo();
    std::string().swap(VersionFile);
    std::string().swap(FileVersionText);
}

}  // namespace velundra::fuzz

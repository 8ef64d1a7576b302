#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velundra::testing {

// The smallest disc image a label reader accepts: system area, an ISO 9660 primary volume
// descriptor at sector 16 with the volume identifier, and the set terminator.
inline void WriteIsoImage(const std::filesystem::path& file, const std::string& volumeId) {
    constexpr std::size_t kSector = 2048;
    std::vector<char> image(18 * kSector, '\0');
    auto descriptor = [&](std::size_t sector, char type) {
        char* d = image.data() + sector * kSector;
        d[0] = type;
        std::copy_n("CD001", 5, d + 1);
        d[6] = 1;
        return d;
    };
    char* pvd = descriptor(16, 1);
    std::fill_n(pvd + 8, 64, ' ');  // system and volume identifiers, space padded
    std::copy_n(volumeId.data(), std::min<std::size_t>(volumeId.size(), 32), pvd + 40);
    descriptor(17, '\xFF');
    std::ofstream(file, std::ios::binary).write(image.data(), static_cast<long>(image.size()));
}

// genisoimage's path, or empty when it is not installed.
inline std::string FindGenisoimage() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::filesystem::path p = std::filesystem::path(dir) / "genisoimage";
        if (std::filesystem::exists(p)) {
            return p.string();
        }
    }
    return {};
}

}  // namespace velundra::testing

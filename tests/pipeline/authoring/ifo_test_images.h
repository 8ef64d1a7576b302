#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"

namespace velundra::testing {

inline constexpr std::size_t kSectorBytes = 2048;

// Sector s of the image.
inline Bytes SectorOf(const Bytes& b, std::size_t s) {
    return Bytes(b.begin() + static_cast<long>(s * kSectorBytes),
                 b.begin() + static_cast<long>((s + 1) * kSectorBytes));
}

// An IFO of `sectors` sectors whose sector s is filled with the byte tag + s (the header
// sector with zeros), with the table pointers given as {offset, sector}. The tag tells in a
// joined image which file and sector each part came from.
using Pointers = std::vector<std::pair<std::size_t, std::uint32_t>>;
inline Bytes TaggedIfo(std::size_t sectors, std::uint8_t tag, const Pointers& pointers) {
    Bytes b(sectors * kSectorBytes, 0);
    for (std::size_t s = 1; s < sectors; ++s) {
        std::fill_n(b.begin() + static_cast<long>(s * kSectorBytes), kSectorBytes,
                    static_cast<std::uint8_t>(tag + s));
    }
    for (const auto& [offset, sector] : pointers)
        PutU32(b, offset, sector);
    return b;
}

// A file of the given number of sectors whose contents do not matter (sparse).
inline void SizedFile(const std::filesystem::path& file, std::uintmax_t sectors) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).close();
    std::filesystem::resize_file(file, sectors * kSectorBytes);
}

// path/a/b in the form a Windows tool sees through the launcher.
inline std::string Windows(const std::filesystem::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) {
        if (c == '/')
            c = '\\';
    }
    return text;
}

}  // namespace velundra::testing

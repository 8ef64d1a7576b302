#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace velundra::testing {

// Whole files as bytes, and the big-endian numbers of disc structures in them.
using Bytes = std::vector<std::uint8_t>;

// In one read: byte by byte, a disc's VOBs take seconds in the sanitizers' build.
inline Bytes LoadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0) {
        return {};
    }
    Bytes bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

inline void SaveBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t GetU16(const Bytes& b, std::size_t at) {
    return (b.at(at) << 8) | b.at(at + 1);
}
inline std::uint32_t GetU32(const Bytes& b, std::size_t at) {
    return (GetU16(b, at) << 16) | GetU16(b, at + 2);
}
inline void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
    b.at(at) = static_cast<std::uint8_t>(v >> 8);
    b.at(at + 1) = static_cast<std::uint8_t>(v);
}
inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    PutU16(b, at, v >> 16);
    PutU16(b, at + 2, v & 0xFFFF);
}

}  // namespace velundra::testing

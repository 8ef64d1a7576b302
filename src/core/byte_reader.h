#pragma once

#include <cstdint>
#include <span>

namespace velundra {

// The classic "Subscript out of range" number, which a read outside the data raises.
inline constexpr long kErrOutsideData = 9;

// Bounds-checked reads from a byte image. A read that does not lie wholly inside the data
// throws VError naming the offset, the width and the size of the data.
void CheckRange(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t count);
std::span<const std::uint8_t> ReadSpan(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                       std::int64_t count);

std::uint8_t ReadU8(std::span<const std::uint8_t> bytes, std::int64_t offset);
// Disc structures are big-endian.
std::uint16_t ReadU16BE(std::span<const std::uint8_t> bytes, std::int64_t offset);
std::uint32_t ReadU32BE(std::span<const std::uint8_t> bytes, std::int64_t offset);
// Windows executables are little-endian.
std::uint16_t ReadU16LE(std::span<const std::uint8_t> bytes, std::int64_t offset);
std::uint32_t ReadU32LE(std::span<const std::uint8_t> bytes, std::int64_t offset);

}  // namespace velundra

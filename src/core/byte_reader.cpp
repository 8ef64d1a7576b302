/*
 * Bounds-checked access to a byte image. CheckRange throws VError for any window not wholly inside
 * the data, and ReadSpan returns the window once it has passed that check. The fixed-width readers
 * build big- or little-endian numbers from the window. Every reader goes through ReadSpan, so no
 * byte is read before its range has been checked.
 */
#include "core/byte_reader.h"

#include <string>

#include "platform/tracer.h"

namespace velundra {

void CheckRange(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t count) {
    // The size is held as a signed value so that a negative offset or count is compared as
    // negative instead of wrapping to a huge unsigned number.
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Written so that no sum can overflow, whatever a damaged file puts in a field.
    if (offset < 0 || count < 0 || offset > size || count > size - offset) {
        throw VError(kErrOutsideData, "Subscript out of range: " + std::to_string(count) +
                                          " byte(s) at offset " + std::to_string(offset) +
                                          " of data of " + std::to_string(size) + " bytes");
    }
}

std::span<const std::uint8_t> ReadSpan(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                       std::int64_t count) {
    CheckRange(bytes, offset, count);
    // Past the check, both values lie in 0..size, so the casts keep them unchanged.
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

std::uint8_t ReadU8(std::span<const std::uint8_t> bytes, std::int64_t offset) {
    return ReadSpan(bytes, offset, 1)[0];
}

std::uint16_t ReadU16BE(std::span<const std::uint8_t> bytes, std::int64_t offset) {
    auto b = ReadSpan(bytes, offset, 2);
    // Example: bytes 12 34 give 0x1234.
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t ReadU32BE(std::span<const std::uint8_t> bytes, std::int64_t offset) {
    auto b = ReadSpan(bytes, offset, 4);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}

std::uint16_t ReadU16LE(std::span<const std::uint8_t> bytes, std::int64_t offset) {
    auto b = ReadSpan(bytes, offset, 2);
    // Example: bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ReadU32LE(std::span<const std::uint8_t> bytes, std::int64_t offset) {
    auto b = ReadSpan(bytes, offset, 4);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}

}  // namespace velundra

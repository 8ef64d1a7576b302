#include "reader/ifo_image.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr long kErrFileNotFound = 53;
constexpr long kErrFileAccess = 75;

std::string OffsetText(std::int64_t offset) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%llX", static_cast<unsigned long long>(offset));
    return std::to_string(offset) + " (" + hex + ")";
}

}  // namespace

// The byte readers raise the range error; it only needs the file's name added.
template <class Read>
auto IfoImage::Named(Read read) const -> decltype(read()) {
    try {
        return read();
    } catch (const VError& e) {
        throw VError(e.Number(), std::string(e.what()) + " of " + file_, e.Source());
    }
}

std::uint8_t IfoImage::U8(std::int64_t offset) const {
    return Named([&] { return ReadU8(bytes_, offset); });
}
std::uint16_t IfoImage::U16(std::int64_t offset) const {
    return Named([&] { return ReadU16BE(bytes_, offset); });
}
std::uint32_t IfoImage::U32(std::int64_t offset) const {
    return Named([&] { return ReadU32BE(bytes_, offset); });
}
std::span<const std::uint8_t> IfoImage::Bytes(std::int64_t offset, std::int64_t count) const {
    return Named([&] { return ReadSpan(bytes_, offset, count); });
}

void IfoImage::RequireTable(std::int64_t offset, std::int64_t headerSize, std::int64_t count,
                            std::int64_t entrySize, std::string_view what) const {
    // Counts come from two- or four-byte fields, so the product cannot overflow 64 bits.
    const std::int64_t need = headerSize + (count > 0 ? count * entrySize : 0);
    if (offset < 0 || offset > Size() || need > Size() - offset) {
        Fail(kErrOutsideData, offset,
             std::string(what) + " of " + std::to_string(count) + " entries needs " +
                 std::to_string(need) + " bytes, beyond the end of the file (" +
                 std::to_string(Size()) + " bytes)");
    }
}

std::int16_t IfoImage::Int16(std::int64_t value, std::int64_t offset,
                             std::string_view what) const {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        Fail(kErrOverflow, offset, "Overflow: " + std::string(what) + " " + std::to_string(value));
    }
    return static_cast<std::int16_t>(value);
}

std::int32_t IfoImage::Int32(std::int64_t value, std::int64_t offset,
                             std::string_view what) const {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        Fail(kErrOverflow, offset, "Overflow: " + std::string(what) + " " + std::to_string(value));
    }
    return static_cast<std::int32_t>(value);
}

void IfoImage::Fail(long number, std::int64_t offset, std::string_view problem) const {
    throw VError(number, std::string(problem) + " at offset " + OffsetText(offset) + " of " + file_);
}

std::vector<std::uint8_t> LoadIfoFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw VError(kErrFileNotFound, "File not found: " + path);
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        throw VError(kErrFileAccess, "Path/File access error: " + path);
    }
    const std::streamoff size = in.tellg();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    in.seekg(0);
    if (!bytes.empty() &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        throw VError(kErrFileAccess, "Path/File access error: " + path);
    }
    return bytes;
}

std::string TwoCharacterCode(std::uint8_t first, std::uint8_t second) {
    const std::string raw{static_cast<char>(first), static_cast<char>(second)};
    return first < 0x80 && second < 0x80 ? raw : platform::FromAnsi(raw);
}

}  // namespace velundra

/*
 * Loads an IFO file into memory and reads big-endian numbers, byte ranges and tables from it with
 * range checks. Each read goes through Named, which adds the file's name to the byte reader's
 * VError. The other checks raise through Fail, which adds the offset in decimal and hex as well as
 * the file name. LoadIfoFile yields the FileBytes whose Span an IfoImage views; since the image
 * keeps only that span, the FileBytes must outlive it.
 */
#include "reader/ifo_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

std::string OffsetText(std::int64_t offset) {
    // For example, 4096 gives "4096 (0x1000)".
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
    // Once offset is known to lie within the file, Size() - offset cannot go negative. Example:
    // offset 100, a header of 8 and 3 entries of 12 bytes need 44 bytes, so a 140-byte file with
    // 40 bytes left fails. A count of zero or less needs only the header.
    if (offset < 0 || offset > Size() || need > Size() - offset) {
        Fail(kErrOutsideData, offset,
             std::string(what) + " of " + std::to_string(count) + " entries needs " +
                 std::to_string(need) + " bytes, beyond the end of the file (" +
                 std::to_string(Size()) + " bytes)");
    }
}

std::int16_t IfoImage::Int16(std::int64_t value, std::int64_t offset, std::string_view what) const {
    // A field value of 40000 fails here instead of wrapping to a negative int16.
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        Fail(kErrOverflow, offset, "Overflow: " + std::string(what) + " " + std::to_string(value));
    }
    return static_cast<std::int16_t>(value);
}

std::int32_t IfoImage::Int32(std::int64_t value, std::int64_t offset, std::string_view what) const {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        Fail(kErrOverflow, offset, "Overflow: " + std::string(what) + " " + std::to_string(value));
    }
    return static_cast<std::int32_t>(value);
}

void IfoImage::Fail(long number, std::int64_t offset, std::string_view problem) const {
    throw VError(number,
                 std::string(problem) + " at offset " + OffsetText(offset) + " of " + file_);
}

FileBytes LoadIfoFile(const std::string& path) {
    // Plain POSIX reads: an IFO is read whole, once, and the streams' overhead would be
    // most of the cost of a small one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file gives kErrFileNotFound; any other open failure, such as denied permission,
    // gives kErrFileAccess.
    if (fd < 0) {
        throw VError(errno == ENOENT ? kErrFileNotFound : kErrFileAccess,
                     std::string(errno == ENOENT ? "File not found: " : "Path/File access error: ") +
                         path);
    }
    struct stat info {};
    FileBytes bytes;
    // Anything that is not a regular file, such as a directory, is refused as an access error.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        const auto size = static_cast<std::size_t>(info.st_size);
        bytes.data.reset(new std::uint8_t[size]);
        // A read may return fewer bytes than asked, so the loop repeats until size bytes are in.
        // An interrupted read is retried and any other error ends the loop. An empty file reads
        // nothing and returns size 0.
        while (ok && bytes.size < size) {
            const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, size - bytes.size);
            if (n > 0) {
                bytes.size += static_cast<std::size_t>(n);
            } else if (n == 0) {
                break;  // the file shrank meanwhile: what was read is the file
            } else if (errno != EINTR) {
                ok = false;
            }
        }
    }
    ::close(fd);
    // The descriptor is closed before any throw, so no failure path leaves it open.
    if (!ok) {
        throw VError(kErrFileAccess, "Path/File access error: " + path);
    }
    return bytes;
}

std::string TwoCharacterCode(std::uint8_t first, std::uint8_t second) {
    const std::string raw{static_cast<char>(first), static_cast<char>(second)};
    // Two ASCII bytes are returned as stored. If either byte has the high bit set, both go through
    // FromAnsi.
    return first < 0x80 && second < 0x80 ? raw : platform::FromAnsi(raw);
}

}  // namespace velundra

/*
 * Works out a pack file's length in packs and streams it through one reused buffer. PacksOfLength
 * decides how many packs the read covers, so a trailing fragment is either padded to a whole pack
 * or dropped. ReadPackChunks asks stop before each chunk, reads it, zero-fills any shortfall and
 * lends the buffer to onChunk. The next chunk overwrites that buffer, so onChunk must not keep the
 * span after it returns.
 */
#include "formats/pack_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/responsive_io.h"
#include "formats/nav_pack.h"

namespace velundra::navpack {
namespace {

constexpr auto kPack = static_cast<std::uint64_t>(kPackSize);

}  // namespace

std::int64_t PacksOfLength(std::uint64_t bytes) {
    const auto whole = static_cast<std::int64_t>(bytes / kPack);
    const std::uint64_t rest = bytes % kPack;
    // Example: 5000 bytes is 2 packs plus 904 bytes, which is under half, so 2 packs. 3072 bytes
    // is 1 plus exactly half, and 1 is odd, so 2. 5120 bytes is 2 plus exactly half, and 2 is
    // even, so 2.
    if (rest * 2 > kPack || (rest * 2 == kPack && whole % 2 == 1)) {
        return whole + 1;
    }
    return whole;
}

PackFileRead ReadPackChunks(
    const std::filesystem::path& file, const std::function<bool()>& stop,
    const std::function<void(std::span<std::uint8_t>, std::int64_t)>& onChunk) {
    PackFileRead read;
    std::error_code error;
    // A missing file reports Read with 0 packs and never calls onChunk.
    if (!std::filesystem::exists(file, error)) {
        return read;
    }
    const std::uintmax_t length = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in) {
        read.end = PackFileEnd::Unreadable;
        return read;
    }
    read.packs = PacksOfLength(length);
    // The buffer holds one chunk at most; for an empty file it is empty and the loop does not run.
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min(read.packs, kChunkPacks)) * kPackSize);
    for (std::int64_t first = 0; first < read.packs;) {
        const std::int64_t count = std::min(kChunkPacks, read.packs - first);
        if (stop()) {
            read.end = PackFileEnd::Stopped;
            return read;
        }
        const std::size_t bytes = static_cast<std::size_t>(count) * kPackSize;
        // A menu VOB can be gigabytes: the window's events run between the pieces read.
        const std::size_t got = ReadLettingEventsRun(in, reinterpret_cast<char*>(buffer.data()), bytes);
        // A short read sets eofbit and failbit, not badbit, so it carries on to the zero fill;
        // only badbit ends the read as Unreadable.
        if (in.bad()) {
            read.end = PackFileEnd::Unreadable;
            return read;
        }
        // The zeros cover the rest of a rounded-up last pack and anything the file lacked compared
        // with its counted length.
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got),
                  buffer.begin() + static_cast<std::ptrdiff_t>(bytes), std::uint8_t{0});
        onChunk(std::span<std::uint8_t>(buffer.data(), bytes), first);
        first += count;
    }
    return read;
}

}  // namespace velundra::navpack

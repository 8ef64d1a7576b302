#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace velundra::navpack {

// Files of 2048-byte packs (menu VOBs, the ripper's navigation-pack file, Muxman's VOBs) are
// read this many packs at a time, 25 MiB, one buffer at a time.
inline constexpr std::int64_t kChunkPacks = 12800;

// A file's length in packs, to the nearest whole pack, halves to the even count: a trailing
// part longer than half a pack counts as one, a shorter one not at all.
std::int64_t PacksOfLength(std::uint64_t bytes);

enum class PackFileEnd {
    Read,        // every chunk was handed on (a missing file has none)
    Stopped,     // stop answered true before a chunk
    Unreadable,  // the file is there but could not be opened or read
};

struct PackFileRead {
    PackFileEnd end{PackFileEnd::Read};
    std::int64_t packs{0};  // the file's length in packs
};

// Reads the file in chunks of at most kChunkPacks packs and hands each to onChunk with the
// index of its first pack in the file; the chunk may be changed in place. A last, partial
// pack reads as zeros beyond the file's end. Before each chunk stop is asked, and a true
// answer ends the read.
PackFileRead ReadPackChunks(
    const std::filesystem::path& file, const std::function<bool()>& stop,
    const std::function<void(std::span<std::uint8_t> chunk, std::int64_t firstPack)>& onChunk);

}  // namespace velundra::navpack

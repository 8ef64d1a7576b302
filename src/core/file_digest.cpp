/*
 * Hashes bytes and files with Nettle's SHA-256 and checks whether one file holds the start of
 * another. OpenFile returns an invalid descriptor for missing names and for anything that is not a
 * regular file. ReadSome reads in 1 MiB pieces and loops over short and interrupted reads.
 * DigestOfFile feeds the pieces into one context and counts the bytes itself. HoldsStartOf reads
 * both files in step and stops at the first difference.
 */
#include "core/file_digest.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPiece = 1 << 20;

// Two lower-case digits per byte, high nibble first: 0xA7 gives "a7", so a digest yields 64
// characters.
std::string Hex(const std::array<std::uint8_t, SHA256_DIGEST_SIZE>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

// Reads up to `want` bytes at the descriptor's position; fewer only at its end.
std::size_t ReadSome(int fd, char* data, std::size_t want, const fs::path& file) {
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, data + got, want - got);
        // A read interrupted by a signal is retried, not reported.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw std::system_error(errno, std::generic_category(),
                                    file.string() + " cannot be read");
        }
        // Zero means end of file, and the caller then gets the short count.
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// The file opened for reading when it is a regular file; an invalid descriptor when there is
// none of that name or it is no file.
platform::UniqueFd OpenFile(const platform::FilePlace& file) {
    platform::UniqueFd fd(
        ::openat(file.dir, file.name.c_str(), O_RDONLY | O_CLOEXEC | file.NoFollow()));
    if (!fd.Valid()) {
        // A missing name, or a missing folder on the way to it, counts as no file; every other
        // open failure throws.
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        throw std::system_error(errno, std::generic_category(),
                                file.shown.string() + " cannot be read");
    }
    struct stat st {};
    // A folder, a device or a failed stat gives no descriptor, the same as a missing file.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return fd;
}

}  // namespace

FileDigest DigestOfBytes(std::string_view bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return {bytes.size(), Hex(digest)};
}

std::optional<FileDigest> DigestOfFile(const platform::FilePlace& file) {
    const platform::UniqueFd fd = OpenFile(file);
    if (!fd.Valid()) {
        return std::nullopt;
    }
    sha256_ctx context;
    sha256_init(&context);
    std::vector<char> buffer(kPiece);
    std::uint64_t size = 0;
    for (;;) {
        const std::size_t got = ReadSome(fd.Get(), buffer.data(), buffer.size(), file.shown);
        if (got == 0) {
            break;
        }
        sha256_update(&context, got, reinterpret_cast<const std::uint8_t*>(buffer.data()));
        // The size is the count of bytes hashed, so size and hash describe the same bytes even if
        // the file grows while it is read.
        size += got;
    }
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return FileDigest{size, Hex(digest)};
}

bool HoldsStartOf(const fs::path& part, const fs::path& whole) {
    try {
        const platform::UniqueFd a = OpenFile(part);
        const platform::UniqueFd b = OpenFile(whole);
        if (!a.Valid() || !b.Valid()) {
            return false;
        }
        std::vector<char> pa(kPiece);
        std::vector<char> pb(kPiece);
        for (;;) {
            const std::size_t got = ReadSome(a.Get(), pa.data(), pa.size(), part);
            if (got == 0) {
                // End of part with every piece equal; an empty part is a prefix of any file.
                return true;
            }
            // Each piece of part is matched against the same count of bytes from whole; a shorter
            // whole returns fewer bytes and fails here.
            if (ReadSome(b.Get(), pb.data(), got, whole) != got ||
                !std::equal(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(got),
                            pb.begin())) {
                return false;
            }
        }
    } catch (const std::system_error&) {
        // A read error in either file gives false.
        return false;
    }
}

}  // namespace velundra

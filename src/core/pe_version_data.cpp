/*
 * Extracts the version resource bytes of a PE executable straight from the file. Read checks the
 * MZ and PE signatures and finds the resource data directory in the optional header. It maps that
 * directory's address to a file offset through the section table, then walks the resource tree
 * (type, name, language) to the first language's data entry and reads the bytes it points at.
 * FileReader bounds every read by the file size, and ReadVersionData turns any VError raised on
 * the way into an empty result.
 */
#include "core/pe_version_data.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <string>

#include "core/byte_reader.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::uint32_t kResourceTypeVersion = 16;
constexpr std::uint32_t kVersionInfoId = 1;
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::uint32_t kNameIsStringBit = 0x80000000u;
constexpr std::int64_t kSectionHeaderSize = 40;

// Reads parts of a file; every read is checked against the file's size before any memory
// is set aside for it, so sizes taken from a damaged header cannot ask for more.
class FileReader {
public:
    // The size is measured once, at opening; if the file cannot be opened, size_ stays -1 and Open
    // reports false.
    explicit FileReader(const std::filesystem::path& file) : in_(file, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<std::int64_t>(in_.tellg());
        }
    }
    bool Open() const { return in_.is_open() && size_ >= 0; }

    std::vector<std::uint8_t> Read(std::int64_t offset, std::int64_t count) {
        // The check compares count with size_ - offset rather than offset + count, so huge values
        // cannot overflow. With a size of 1000, offset 990 and count 20: 20 > 10, so the read is
        // refused.
        if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset) {
            throw VError(kErrOutsideData, "Subscript out of range: " + std::to_string(count) +
                                              " byte(s) at file offset " +
                                              std::to_string(offset) + " of " +
                                              std::to_string(size_));
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        in_.seekg(offset);
        in_.read(reinterpret_cast<char*>(bytes.data()), count);
        // A short or failed read raises the same error as an out-of-range request.
        if (!in_) {
            throw VError(kErrOutsideData, "Read failed at file offset " + std::to_string(offset));
        }
        return bytes;
    }

private:
    std::ifstream in_;
    std::int64_t size_{-1};
};

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

// Where the bytes of an address of the loaded image stand in the file, and how many of
// them the file holds from there.
struct FileRun {
    std::int64_t offset;
    std::int64_t available;
};

// The extent is the larger of the virtual and raw sizes. Example: a section at 0x1000 with virtual
// size 0x500 and raw size 0x400 at offset 0x600. RVA 0x1100 maps to offset 0x700 with 0x300 bytes
// available. RVA 0x1450 lies inside the section but past its raw data, so it gives nothing.
std::optional<FileRun> Locate(const std::vector<Section>& sections, std::uint32_t rva) {
    for (const Section& s : sections) {
        const std::uint64_t extent = std::max(s.virtualSize, s.rawSize);
        if (rva >= s.virtualAddress && rva - std::uint64_t{s.virtualAddress} < extent) {
            const std::uint32_t into = rva - s.virtualAddress;
            if (into >= s.rawSize) {
                return std::nullopt;  // in memory only: nothing of it in the file
            }
            return FileRun{std::int64_t{s.rawOffset} + into, std::int64_t{s.rawSize} - into};
        }
    }
    // No section covers the address.
    return std::nullopt;
}

struct DirectoryEntry {
    std::uint32_t name;
    std::uint32_t target;
};

// The entries of one resource directory table, checked to lie inside the section first.
std::vector<DirectoryEntry> Entries(std::span<const std::uint8_t> resources,
                                    std::int64_t table) {
    // A directory table counts its named entries and its ID entries separately; the entries of
    // both kinds follow the 16-byte table header, 8 bytes each. Example: 1 named + 2 ID entries
    // give 24 bytes from table + 16.
    const std::int64_t count =
        std::int64_t{ReadU16LE(resources, table + 12)} + ReadU16LE(resources, table + 14);
    CheckRange(resources, table + 16, count * 8);
    std::vector<DirectoryEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        entries.push_back({ReadU32LE(resources, table + 16 + i * 8),
                           ReadU32LE(resources, table + 20 + i * 8)});
    }
    return entries;
}

std::optional<DirectoryEntry> FindId(const std::vector<DirectoryEntry>& entries,
                                     std::uint32_t id) {
    for (const auto& e : entries) {
        // Entries named by a string have the high bit set and never match, so only numeric IDs are
        // found.
        if ((e.name & kNameIsStringBit) == 0 && e.name == id) {
            return e;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Read(FileReader& file) {
    // A file shorter than 64 bytes makes this read raise, which ReadVersionData turns into no
    // result.
    const auto dos = file.Read(0, 64);
    if (dos[0] != 'M' || dos[1] != 'Z') {
        return std::nullopt;
    }
    // The DOS header's field at 0x3C gives the file offset of the PE signature.
    const std::int64_t pe = ReadU32LE(dos, 0x3C);
    // Reads the 4-byte signature plus the 20-byte file header; the section count lies at 6 and the
    // optional header size at 20.
    const auto header = file.Read(pe, 24);
    if (header[0] != 'P' || header[1] != 'E' || header[2] != 0 || header[3] != 0) {
        return std::nullopt;
    }
    const std::int64_t sectionCount = ReadU16LE(header, 6);
    const std::int64_t optionalSize = ReadU16LE(header, 20);
    const auto optional = file.Read(pe + 24, optionalSize);

    std::int64_t directories = 0;
    // The data directories start at 96 in a PE32 optional header and at 112 in a PE32+ one; the
    // directory count is the 4-byte field just before them.
    switch (ReadU16LE(optional, 0)) {
        case 0x10B:  // PE32
            directories = 96;
            break;
        case 0x20B:  // PE32+
            directories = 112;
            break;
        default:
            return std::nullopt;
    }
    const std::uint32_t directoryCount = ReadU32LE(optional, directories - 4);
    constexpr std::uint32_t kResourceDirectory = 2;
    // The resource directory is entry 2, so at least three directories must be present.
    if (directoryCount <= kResourceDirectory) {
        return std::nullopt;
    }
    // Each directory entry is 8 bytes; only its address is used, and 0 means the file has no
    // resources.
    const std::uint32_t resourceRva = ReadU32LE(optional, directories + kResourceDirectory * 8);
    if (resourceRva == 0) {
        return std::nullopt;
    }

    // The section table follows the optional header, with 40 bytes per section.
    const auto table = file.Read(pe + 24 + optionalSize, sectionCount * kSectionHeaderSize);
    std::vector<Section> sections;
    for (std::int64_t i = 0; i < sectionCount; ++i) {
        const std::int64_t at = i * kSectionHeaderSize;
        // The header fields are at 12 (virtual address), 8 (virtual size), 16 (raw size) and 20
        // (raw offset), placed here in the struct's order.
        sections.push_back({ReadU32LE(table, at + 12), ReadU32LE(table, at + 8),
                            ReadU32LE(table, at + 16), ReadU32LE(table, at + 20)});
    }

    const auto root = Locate(sections, resourceRva);
    if (!root) {
        return std::nullopt;
    }
    // Reads from the resource root to the end of its section's raw data. The offsets inside the
    // resource tree are relative to this buffer.
    const auto resources = file.Read(root->offset, root->available);

    // Three levels: type, name, language. The version resource is named 1; any language.
    const auto type = FindId(Entries(resources, 0), kResourceTypeVersion);
    if (!type || (type->target & kSubdirectoryBit) == 0) {
        return std::nullopt;
    }
    // Clearing the subdirectory bit leaves the subdirectory's offset within the resources.
    const auto names = Entries(resources, type->target & ~kSubdirectoryBit);
    auto name = FindId(names, kVersionInfoId);
    // When no name entry has ID 1, the first name entry is used instead.
    if (!name && !names.empty()) {
        name = names.front();
    }
    if (!name || (name->target & kSubdirectoryBit) == 0) {
        return std::nullopt;
    }
    const auto languages = Entries(resources, name->target & ~kSubdirectoryBit);
    // The first language entry must point at a data entry, not at a further directory.
    if (languages.empty() || (languages.front().target & kSubdirectoryBit) != 0) {
        return std::nullopt;
    }
    const std::int64_t dataEntry = languages.front().target;
    // A data entry holds an image address followed by a size. The address is relative to the
    // image, not to the resources, so it goes through Locate again.
    const std::uint32_t dataRva = ReadU32LE(resources, dataEntry);
    const std::int64_t dataSize = ReadU32LE(resources, dataEntry + 4);
    const auto data = Locate(sections, dataRva);
    // A size larger than the file holds at that address gives no result rather than a read error.
    if (!data || dataSize > data->available) {
        return std::nullopt;
    }
    return file.Read(data->offset, dataSize);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadVersionData(const std::filesystem::path& file) {
    FileReader reader(file);
    if (!reader.Open()) {
        return std::nullopt;
    }
    // A damaged executable reads as one without a version resource, as on Windows.
    try {
        return Read(reader);
    } catch (const VError&) {
        return std::nullopt;
    }
}

}  // namespace velundra

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// An IFO file held whole in memory, with the file's name for messages. The disc is outside
// input: every read is checked against the size, and whatever is found wrong is raised as
// a VError that names the file and the offset, for the reading procedure's handler.
class IfoImage {
public:
    IfoImage(std::span<const std::uint8_t> bytes, std::string file)
        : bytes_(bytes), file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

    // Big-endian numbers.
    std::uint8_t U8(std::int64_t offset) const;
    std::uint16_t U16(std::int64_t offset) const;
    std::uint32_t U32(std::int64_t offset) const;
    std::span<const std::uint8_t> Bytes(std::int64_t offset, std::int64_t count) const;

    // The byte offset of the table whose sector number stands at offset (0: no table).
    // Sectors are 2048 bytes; counted in 64 bits, so no sector number can overflow.
    std::int64_t SectorOffset(std::int64_t offset) const {
        return std::int64_t{U32(offset)} * 2048;
    }

    // A table of count entries of entrySize bytes each, after a header of headerSize bytes,
    // must lie wholly inside the file. Checked before a count from the file drives a loop
    // or an allocation.
    void RequireTable(std::int64_t offset, std::int64_t headerSize, std::int64_t count,
                      std::int64_t entrySize, std::string_view what) const;

    // A number read at offset that must fit a 16-bit model field.
    std::int16_t Int16(std::int64_t value, std::int64_t offset, std::string_view what) const;
    // A number read at offset that must fit a 32-bit signed model field.
    std::int32_t Int32(std::int64_t value, std::int64_t offset, std::string_view what) const;

    // Raises a VError with the number and "<problem> at offset <n> (0x..) of <file>".
    [[noreturn]] void Fail(long number, std::int64_t offset, std::string_view problem) const;

private:
    template <class Read>
    auto Named(Read read) const -> decltype(read());

    std::span<const std::uint8_t> bytes_;
    std::string file_;
};

// Two code bytes (a language code) as the two characters stored, byte at the lower offset
// first. The IFO holds ANSI text; the program works in UTF-8.
std::string TwoCharacterCode(std::uint8_t first, std::uint8_t second);

// A whole file's bytes. The buffer is not cleared before the file is read into it.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size{0};
    std::span<const std::uint8_t> Span() const { return {data.get(), size}; }
};

// The whole file as bytes. A file that cannot be read is raised as "File not found" or
// "Path/File access error" with its name.
FileBytes LoadIfoFile(const std::string& path);

}  // namespace velundra

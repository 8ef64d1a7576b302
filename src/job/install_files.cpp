/*
 * Writes blank 4-bit BMP files into the program folder and reports whether a named file is there,
 * finding names without regard to case. InstallDummyBitmaps calls InstallBitmap once per bitmap
 * name. InstallBitmap builds the bytes with BlankFourColourBitmap, which writes its little-endian
 * header fields through PutLE. It writes them to a ".partial" file and renames that to the final
 * name only after a successful flush.
 */
#include "job/install_files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/file_search.h"
#include "platform/folders.h"

namespace velundra {
namespace {

// Appends the lowest `bytes` bytes of value, least significant first: PutLE(out, 4, 2) appends 04
// 00.
void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// An uncompressed 4-bit bitmap, every pixel the background colour 0. The sub-picture
// bitmaps carry four colours: background, pattern, emphasis 1 and emphasis 2.
std::vector<std::uint8_t> BlankFourColourBitmap(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint32_t kPaletteEntries = 16;
    // The 14-byte file header, the 40-byte info header and 16 four-byte palette entries make 118
    // bytes.
    constexpr std::uint32_t kHeaderBytes = 14 + 40 + 4 * kPaletteEntries;
    // Rows are padded to whole 4-byte words: width 720 gives 2880 bits, (2880 + 31) / 32 = 90
    // words, so 360 bytes a row.
    const std::uint32_t rowBytes = ((width * 4 + 31) / 32) * 4;
    const std::uint32_t imageBytes = rowBytes * height;
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutLE(out, kHeaderBytes + imageBytes, 4);
    PutLE(out, 0, 4);
    PutLE(out, kHeaderBytes, 4);
    PutLE(out, 40, 4);
    PutLE(out, width, 4);
    PutLE(out, height, 4);
    PutLE(out, 1, 2);  // planes
    PutLE(out, 4, 2);  // bits a pixel
    PutLE(out, 0, 4);  // no compression
    PutLE(out, imageBytes, 4);
    PutLE(out, 2835, 4);  // 72 dots an inch
    PutLE(out, 2835, 4);
    PutLE(out, kPaletteEntries, 4);
    PutLE(out, 4, 4);  // colours that matter
    // Blue, green, red, zero: white, black, red, blue, then black.
    const std::uint32_t colours[4] = {0x00FFFFFF, 0x00000000, 0x00FF0000, 0x000000FF};
    for (std::uint32_t i = 0; i < kPaletteEntries; ++i) {
        PutLE(out, i < 4 ? colours[i] : 0, 4);
    }
    // Every pixel byte is zero, so both nibbles pick palette entry 0, the white background.
    out.resize(out.size() + imageBytes, 0);
    return out;
}

void InstallBitmap(const char* name, std::uint32_t height) {
    const std::filesystem::path folder = platform::ProgramFolder();
    // Any entry already matching the name in any case is kept as it is.
    if (platform::FindIgnoringCase(folder, name)) {
        return;
    }
    const std::vector<std::uint8_t> bytes = BlankFourColourBitmap(720, height);
    const std::filesystem::path partial = folder / (std::string(name) + ".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            throw std::system_error(std::make_error_code(std::errc::io_error),
                                    "cannot write " + partial.string());
        }
    }
    // The stream closed at the end of the block above, so the final name only ever appears with
    // the complete bytes.
    std::filesystem::rename(partial, folder / name);
}

}  // namespace

bool InstallFileExists(const std::string& name) {
    std::optional<std::filesystem::path> found =
        platform::FindIgnoringCase(platform::ProgramFolder(), name);
    std::error_code ec;
    // The error_code form turns a failed check into false instead of an exception; a folder of
    // that name counts as missing.
    return found && std::filesystem::is_regular_file(*found, ec);
}

void InstallDummyBitmaps() {
    InstallBitmap("PAL.bmp", 574);
    InstallBitmap("NTSC.bmp", 478);
}

}  // namespace velundra

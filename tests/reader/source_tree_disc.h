#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velundra::testing {

// A VIDEO_TS folder made by hand: IFOs that hold only what the menu-language scan reads
// (the start sector of the menu language unit table, the unit count and each unit's
// code), and menu VOBs of a given length (sparse, so large ones cost nothing).
class HandMadeDisc {
public:
    explicit HandMadeDisc(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }

    const std::filesystem::path& folder() const { return folder_; }
    std::string path() const { return folder_.string(); }

    // An IFO whose table lists these codes; no codes: the table's sector is 0 (no menus).
    // unitCount overrides the count written (codes beyond the file then stay unread).
    void Ifo(const std::string& name, const std::vector<std::string>& codes,
             int unitCount = -1) const {
        const bool vmg = name.starts_with("VIDEO") || name.starts_with("video");
        const std::size_t sectorField = vmg ? 0xC8 : 0xD0;
        std::vector<char> bytes(2048 + 8 + 8 * codes.size(), '\0');
        bytes[0] = 'D';
        bytes[1] = 'V';
        if (!codes.empty() || unitCount >= 0) {
            bytes[sectorField + 3] = 1;  // table at sector 1
            const auto units =
                static_cast<std::uint16_t>(unitCount >= 0 ? unitCount : codes.size());
            bytes[2048] = static_cast<char>(units >> 8);
            bytes[2049] = static_cast<char>(units & 0xFF);
            for (std::size_t i = 0; i < codes.size(); ++i) {
                bytes[2048 + 8 + 8 * i] = codes[i][0];
                bytes[2048 + 8 + 8 * i + 1] = codes[i][1];
            }
        }
        std::ofstream(folder_ / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void Vob(const std::string& name, std::uintmax_t length) const {
        std::ofstream(folder_ / name, std::ios::binary).close();
        std::filesystem::resize_file(folder_ / name, length);
    }

    // A title set's IFO and menu VOB.
    void TitleSet(int number, const std::vector<std::string>& codes,
                  std::uintmax_t vobLength) const {
        std::string stem = "VTS_" + std::string(number < 10 ? "0" : "") + std::to_string(number);
        Ifo(stem + "_0.IFO", codes);
        Vob(stem + "_0.VOB", vobLength);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace velundra::testing

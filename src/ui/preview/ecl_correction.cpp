/*
 * Rewrites every control list in the working ECLS folder for the chosen bitrate. Each list is
 * first renamed to an "Original" backup and read back from it. The new list keeps only the lines
 * under markers whose VOB is not flagged Dummy, with any average-bitrate line replaced. It is
 * deleted when no such VOB appeared, and copying and currentVtsItem carry over from one list to
 * the next.
 */
#include "ui/preview/ecl_correction.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/file_helpers.h"
#include "core/file_lists.h"
#include "core/log_writers.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;

constexpr Proc kCorrectECL{"PreviewM2v", "CorrectECL"};
constexpr std::string_view kBitrateKey = "vbr_brate_avg=";

// stoi skips leading spaces and throws when there are no digits; trailing text is refused here, so
// "12a" throws.
std::int32_t MarkerNumber(const std::string& text) {
    std::size_t used = 0;
    const int number = std::stoi(text, &used);
    if (used != text.size()) {
        throw std::invalid_argument("control list marker without a number: " + text);
    }
    return number;
}

std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    lines.emplace_back();  // the list is written back with one empty line after the last
    return lines;
}

bool VobStays(std::int16_t titleSet, std::int32_t vob) {
    return !DiscVTS().Item(titleSet).Vob_Id().Item(vob).Dummy;
}

}  // namespace

void CorrectECL(const std::string& bitrateText, std::int16_t& currentVtsItem) {
    OnErrorEnd(kCorrectECL, [&] {
        const fs::path folder = fs::path(DiscVTS().Item(1).Root) / std::string(workdir::kEcls);
        FileList.assign(2, "");
        GetFileCount(folder.string(), "ECLS");
        // copying starts false, so lines before the first marker of the first list are dropped.
        bool copying = false;  // carried from one list to the next
        for (std::size_t n = 1; n < FileList.size(); ++n) {
            const std::string name = FileList[n];
            // A backup of an earlier showing is no list: correcting it would lose the list
            // as the encoding stage wrote it. Lists lie in the folder itself.
            if (name.empty() || name.find("Original") != std::string::npos ||
                name.find('/') != std::string::npos) {
                continue;
            }
            bool written = false;
            const fs::path list = folder / name;
            const fs::path backup = folder / ("Original" + name);
            // An older backup is removed first so the current list can take its name.
            if (FileExists(backup.string())) {
                fs::remove(backup);
            }
            fs::rename(list, backup);
            const std::vector<std::string> lines = ReadLines(backup);
            std::ofstream out(list, std::ios::binary | std::ios::trunc);
            if (!out) {
                throw std::runtime_error("cannot write " + list.string());
            }
            for (const std::string& line : lines) {
                // Marker lines are never written; they only switch copying on or off.
                const std::string head = line.substr(0, 4);
                if (head == "#000") {
                    copying = true;
                } else if (head == "#VTS") {
                    currentVtsItem = static_cast<std::int16_t>(MarkerNumber(line.substr(4)));
                } else if (head == "#VOB" || head == "#CEL") {
                    // For #VOB the number follows the marker. For a line such as #CELL12_3 it is
                    // the text from position 5 up to the underscore, which is 12.
                    const std::string number =
                        head == "#VOB" ? line.substr(4) : line.substr(5, line.find('_') - 5);
                    copying = VobStays(currentVtsItem, MarkerNumber(number));
                    written = written || copying;
                } else if (copying) {
                    // The whole line is replaced: any line containing the key becomes the key
                    // followed by bitrateText.
                    if (line.find(kBitrateKey) != std::string::npos) {
                        out << kBitrateKey << bitrateText << "\r\n";
                    } else {
                        out << line << "\r\n";
                    }
                }
            }
            out.close();
            // Checking after close reports a failed write, not only a failed open.
            if (!out) {
                throw std::runtime_error("cannot write " + list.string());
            }
            if (!written) {
                WLOG("Removing this ECL - nothing written to it: " + name);
                // The backup stays in the folder.
                fs::remove(list);
            }
        }
    });
}

}  // namespace velundra::ui

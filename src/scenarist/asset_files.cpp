/*
 * Builds the paths of the stream files under a title set's output folder, in the stage subfolders
 * named by workdir::Name, and the path of the title-wide dummy in the working directory. VOB IDs
 * and cells appear in the names through CreateVOBName and PadThreeDigits.
 */
#include "scenarist/asset_files.h"

#include "core/bits.h"
#include "job/working_folders.h"

namespace velundra {
namespace {

using workdir::TitleSub;

std::filesystem::path Sub(const std::string& outputDir, TitleSub sub) {
    return std::filesystem::path(outputDir) / workdir::Name(sub);
}

}  // namespace

std::filesystem::path VideoStreamFile(const std::string& outputDir, std::int16_t o) {
    return Sub(outputDir, TitleSub::NewM2v) / (CreateVOBName(o) + ".m2v");
}

std::filesystem::path CellStreamFile(const std::string& outputDir, std::int16_t o, std::int16_t c) {
    return Sub(outputDir, TitleSub::NewM2v) / (CreateVOBName(o) + "_" + PadThreeDigits(c) + ".m2v");
}

std::filesystem::path TitleSetDummyFile(const std::string& outputDir) {
    return Sub(outputDir, TitleSub::NewM2v) / "Dummy.m2v";
}

// Unlike the other paths, this one lies directly in the working directory, not in a title set's
// subfolder.
std::filesystem::path TitleDummyFile(const std::string& workingDirectory) {
    return std::filesystem::path(workingDirectory) / "Title_Dummy.m2v";
}

std::filesystem::path AudioStreamStem(const std::string& outputDir, std::int16_t a,
                                      std::int16_t o) {
    return Sub(outputDir, TitleSub::Demuxed) / (std::to_string(a) + "-" + CreateVOBName(o));
}

std::filesystem::path AudioCellStreamStem(const std::string& outputDir, std::int16_t a,
                                          std::int16_t o, std::int16_t c) {
    return Sub(outputDir, TitleSub::DemuxedCellId) /
           (std::to_string(a) + "-" + CreateVOBName(o) + "_" + PadThreeDigits(c));
}

std::filesystem::path WithExtension(const std::filesystem::path& stem, std::string_view extension) {
    std::filesystem::path file = stem;
    // The extension is appended rather than replaced: the stem "x" plus ".ac3" gives "x.ac3", and
    // "x.ac3" plus ".fix" gives "x.ac3.fix", where replace_extension would give "x.fix".
    file += extension;
    return file;
}

}  // namespace velundra

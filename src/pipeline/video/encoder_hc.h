#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/model.h"

namespace velundra {

// The HC encoder: one run per marked "Video" VOB id and one per marked cell of the other
// kinds, each driven by a control file ECLs/vvv[_ccc].ini in HC's ini syntax. With the
// option to keep the source's quantiser matrices, QuantDump reads them from the demuxed
// stream and they go into the control file.
void RunHcEncoder();

// Writes the control file of one asset (cell null and cellIndex 0 for a whole VOB id), and
// the source matrix files when the source's matrices are kept; returns the control file's
// path as HC is given it. A step that fails is logged and the next one runs.
std::string WriteHcIni(VTS_Properties& titleSet, VOB_ID_Properties& vobId, std::int32_t vobIndex,
                       std::int32_t titleSetNumber, CELL_ID_Properties* cell,
                       std::int32_t cellIndex);

// Runs QuantDump over the source stream into dumpFile and writes the intra and non-intra
// matrices it lists (the last listing of each that is not the default) to the two files.
// Nothing is written without QuantDump, without its report, or for default matrices.
void GetQuantMatrix(const std::string& sourceStream, const std::string& dumpFile,
                    const std::string& intraFile, const std::string& nonIntraFile,
                    const std::string& title);

// The matrices QuantDump's report lists: for each of the intra and non-intra matrix the rows
// of its last listing that is not the default (at most 8, each as the report spells it);
// rows it does not list stay empty.
struct QuantReport {
    std::array<std::string, 8> intra;
    std::array<std::string, 8> nonIntra;
};
QuantReport ReadQuantReport(std::string_view text);

// The first 8 lines of a matrix file, each ended by CR LF (a missing line empty). Throws
// std::runtime_error for a file that cannot be read or has more than 8 lines.
std::string MatrixFileLines(const std::string& path);

}  // namespace velundra

/*
 * Checks whether a demuxed MPEG-2 video stream is coded 16:9 by scanning its opening bytes for a
 * sequence header. The result corrects a title set whose IFO labels it 4:3 pan-scan.
 * ConfirmAspectRatio looks at the first video entry of the current title set and calls IsM2VWide
 * only when the display mode is exactly the pan-scan string. It then rewrites that entry's display
 * fields and at most one sub-picture mode of the title set's row.
 */
#include "pipeline/analysis/aspect_check.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::size_t kExamined = 2048;
constexpr const char* kPanScan = "4 : 3 (Pan-scan)";

}  // namespace

bool IsM2VWide(const std::string& m2vPath) {
    std::array<std::uint8_t, kExamined> buffer{};
    {
        // A case-insensitive lookup finds the file, and the path as given is tried when nothing
        // matches. A short read leaves the buffer's tail zero, where no start code can be
        // completed.
        std::ifstream in(platform::FindIgnoringCase(m2vPath).value_or(m2vPath), std::ios::binary);
        if (!in) {
            return false;
        }
        in.read(reinterpret_cast<char*>(buffer.data()),
                static_cast<std::streamsize>(buffer.size()));
    }
    // The start code and the aspect byte (start + 7) must both lie in the buffer.
    for (std::size_t k = 0; k + 7 < kExamined; ++k) {
        if (buffer[k] == 0x00 && buffer[k + 1] == 0x00 && buffer[k + 2] == 0x01 &&
            buffer[k + 3] == 0xB3) {
            // The upper nibble of the fourth byte after the start code is the aspect ratio
            // information. Only the first header found decides.
            return (buffer[k + 7] >> 4) == 3;
        }
    }
    return false;
}

void ConfirmAspectRatio(const std::string& m2vPath) {
    try {
        Video& videos = CurrentTitleSet().Video();
        if (videos.Count() < 1) {
            return;
        }
        Video_Properties& video = videos.Item(1);
        if (video.Display_Mode != kPanScan) {
            return;
        }
        WLOG("4 : 3 (Pan-scan) suggested by IFO file - Confirming");
        if (!IsM2VWide(m2vPath)) {
            return;
        }
        WLOG("VIDEO RESOLUTION IS ACTUALLY 16:9 - RESETTING VARs");
        video.Display_Mode = "16 : 9";
        video.Display = "16 : 9";
        video.Display_Pan_Scan = false;
        // The display change above is kept even when the index has no row in SubStreamModeTable.
        const auto index = static_cast<std::size_t>(CurrentTitleSetIndex);
        if (index >= SubStreamModeTable.size()) {
            return;
        }
        // Only the first of the 32 modes from kSubStreamModeOffset that reads "Pan" is switched.
        for (std::size_t n = 0; n < 32; ++n) {
            std::string& mode = SubStreamModeTable[index].Mode[kSubStreamModeOffset + n];
            if (mode == "Pan") {
                mode = "Letter";
                return;
            }
        }
    } catch (const ProgramEnded&) {
        // ProgramEnded is rethrown so that ending the program still unwinds past this point, while
        // every other exception is absorbed.
        throw;
    } catch (...) {
        // A failure here only leaves the IFO's display mode standing.
    }
}

}  // namespace velundra

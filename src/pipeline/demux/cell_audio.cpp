#include "pipeline/demux/cell_audio.h"

#include <string>

#include "core/bits.h"
#include "core/file_lists.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {

void MoveCellAudio() {
    OnErrorEnd(Proc{"ReplacementFile", "MoveCellAudio"}, [] {
        FileList.assign(2, std::string());
        LogWindow("Moving Audio if Required", false);
        const std::string demuxed = DemuxedFolder();
        const std::string cells = DemuxedCellFolder();
        GetFileCount(demuxed, "MOVEAUDIO");
        Vob_Id& vobs = CurrentTitleSet().Vob_Id();
        const std::int32_t vobCount = static_cast<std::int32_t>(vobs.Count());
        std::int32_t moved = 0;
        std::int16_t j = 0;
        for (VOB_ID_Properties& vob : vobs) {
            ++j;
            if (vob.Vob_Type != "StillMenu" && vob.Vob_Type != "SlideShow") {
                continue;
            }
            const std::string vvv = CreateVOBName(j);
            if (FindDemuxFile(cells, vvv + "_001.M2V").empty()) {
                // A demuxer that wrote no video for the VOB id leaves nothing to move; the
                // later stages report the missing stream.
                const std::string video = FindDemuxFile(demuxed, vvv + ".M2V");
                if (video.empty()) {
                    WLOG("\tNo video to move for VOB " + vvv);
                } else {
                    RenameDemuxFile(video, cells + "/" + vvv + "_001.M2V");
                }
            }
            for (std::size_t k = 1; k < FileList.size(); ++k) {
                const std::string& entry = FileList[k];
                if (entry.size() < 3 || entry.compare(0, 3, vvv) != 0) {
                    continue;
                }
                const std::string target = vvv + "_001" + entry.substr(3);
                if (FindDemuxFile(cells, target).empty()) {
                    RenameDemuxFile(demuxed + "/" + entry, cells + "/" + target);
                }
                UpdateProgressBars(++moved, vobCount, "Moving Cells", false, false);
            }
        }
        SetProgress(false);
        LogWindow("", false);
    });
}

}  // namespace velundra

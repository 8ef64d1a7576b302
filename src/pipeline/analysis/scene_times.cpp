/*
 * Turns the per-cell playing times the IFO reader stored into frame positions and time codes for
 * each menu cell of the current title set. For every cell, BCDToFrames turns the BCD time into a
 * text of three underscore-separated numbers, which Split reads into a, b and c. The values s, p
 * and k carry results from one cell to the next and from one VOB id to the next, so cells and VOB
 * ids must be processed in order.
 */
#include "pipeline/analysis/scene_times.h"

#include <cstdint>
#include <string>

#include "core/job_state.h"
#include "core/timecode.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "reader/menu_vob_type.h"

namespace velundra {
namespace {

constexpr std::int32_t kShortestCell = 15;

struct Frames {
    std::int32_t a{0}, b{0}, c{0};
};

// Example: "10_84_84" splits at positions 2 and 5 into 10, 84 and 84. std::stoi throws on a part
// that does not start with a number.
Frames Split(const std::string& text) {
    const std::size_t first = text.find('_');
    const std::size_t second = text.find('_', first + 1);
    return {std::stoi(text.substr(0, first)), std::stoi(text.substr(first + 1, second - first - 1)),
            std::stoi(text.substr(second + 1))};
}

class SceneClock {
public:
    // The rate is fixed when the clock is built: 30 for "NTSC", and 25 for any other
    // VideoStandard.
    SceneClock() : rate_(VideoStandard == "NTSC" ? 30 : 25) {}
    std::string T(std::int32_t frames) const {
        return ConvertFrame2Time(frames, 0, rate_, 0, 0, 0, 0);
    }

private:
    double rate_;
};

}  // namespace

void EnableScenes() {
    OnErrorEnd(Proc{"ExecuteProgram", "EnableScenes"}, [] {
        const SceneClock clock;
        VTS_Properties& titleSet = DiscVTS().Item(CurrentTitleSetIndex);
        Vob_Id& vobs = titleSet.Vob_Id();
        const std::int64_t vobCount = vobs.Count();
        std::int32_t p = 0;
        std::int32_t k = 0;
        Frames last;
        for (std::int64_t v = 1; v <= vobCount; ++v) {
            std::int32_t s = 0;
            // A p left from the previous VOB id's last video cell becomes this VOB id's offset.
            // Since p = a + k there, this works out to that cell's b + 1 plus the previous k. For
            // example, b 84 and k 0 give k 85.
            if (p > 0) {
                k = last.b - last.a + p + 1;
                p = 0;
            }
            VOB_ID_Properties& vob = vobs.Item(v);
            CELL_ID& cells = vob.CELL_ID();
            const bool video = vob.Vob_Type == "Video";
            for (std::int64_t c = 1; c <= cells.Count(); ++c) {
                // The BCD times come from the IFO side (Video item 1), indexed by the same VOB id
                // and cell numbers as the model's cells.
                const std::int32_t bcd =
                    titleSet.Video().Item(1).VobId().Item(v).CellId().Item(c).BCD;
                last = Split(BCDToFrames(bcd, s, static_cast<std::int16_t>(v), DiscMenuVobType));
                const Frames& f = last;
                CELL_ID_Properties& cell = cells.Item(c);
                if (video) {
                    cell.EndFrame = f.b + 1;
                    // s is still 0 for the first cell of a video VOB id. After that it holds the
                    // previous cell's c, so later cells start one frame past a.
                    cell.StartFrame = s == 0 ? f.a : f.a + 1;
                    cell.Track_Scene_StartTime = clock.T(f.a + 1);
                    cell.ActualSceneTimeWithoutDrop = clock.T(f.a == 0 ? f.a : f.a + 1);
                    cell.ActualSceneEndTimeWithOutDrop = clock.T(f.c + 1);
                    const std::int32_t d = cell.EndFrame - cell.StartFrame;
                    // Example: StartFrame 100 and EndFrame 110 give d 10. The start moves back 5
                    // to 95, the previous cell now ends at 94, and the start time codes follow.
                    // The first cell has no predecessor to shorten, so it is never moved.
                    if (d <= kShortestCell && c > 1) {
                        cell.StartFrame -= kShortestCell - d;
                        cells.Item(c - 1).EndFrame = cell.StartFrame - 1;
                        cell.Track_Scene_StartTime = clock.T(cell.StartFrame);
                        cell.ActualSceneTimeWithoutDrop = cell.Track_Scene_StartTime;
                    }
                    cell.Data_End_Time = clock.T(f.b);
                    cell.Track_Duration = clock.T(f.c + 1);
                    s = f.c;
                    // p is this cell's a shifted by the VOB id's offset k. The next VOB id derives
                    // its own k from it.
                    p = f.a + k;
                    cell.TotalFrames = p;
                } else {
                    cell.StartFrame = 0;
                    cell.EndFrame = f.b + 1;
                    cell.Data_End_Time = clock.T(f.b);
                    cell.Track_Duration = clock.T(f.b + 1);
                    cell.ActualSceneTimeWithoutDrop = clock.T(0);
                    cell.ActualSceneEndTimeWithOutDrop = clock.T(f.b);
                    // In a non-video VOB id, the first cell takes k and each later cell adds the
                    // previous cell's EndFrame to p.
                    p = c > 1 ? cells.Item(c - 1).EndFrame + p : k;
                    cell.TotalFrames = p;
                }
            }
        }
    });
}

}  // namespace velundra

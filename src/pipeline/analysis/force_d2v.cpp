/*
 * Indexes one demuxed menu cell and writes its frame-serving script, answering a frame figure the
 * dummy-cell scan reads. The indexer runs unless the run is set to manual transfer. In that case
 * the user is told once, while ManualTransferCount is 0, to place the files. The indexer log then
 * decides whether the cell is a single picture, and only longer cells are classified and scripted.
 */
#include "pipeline/analysis/force_d2v.h"

#include <filesystem>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "formats/frame_server.h"
#include "formats/index_log.h"
#include "pipeline/video/avs_scripts.h"
#include "pipeline/video/index_analysis.h"
#include "pipeline/video/indexer_runs.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {

std::int32_t ForceD2V(const std::string& streamFile, std::int16_t vobId, std::int16_t cellId) {
    return OnErrorEnd(Proc{"AssetProcess", "ForceD2V"}, [&]() -> std::int32_t {
        const fs::path folder = fs::path(TitleFolder) / "FRAMESERVING";
        // The indexer and the script both write into this folder, so it must exist before either
        // runs.
        if (!FileExists(folder.string())) {
            fs::create_directories(folder);
        }
        const std::string vvv = CreateVOBName(vobId);
        const std::string name = vvv + "_" + CreateVOBName(cellId);
        Temp_Settings_Properties& run = Run();
        if (!run.ManualTransfer) {
            WLOG("Running DVD2AVI for : " + vvv);
            platform::View().SetText(platform::ViewText::Vob, vvv);
            RunChosenIndexer(streamFile, name);
        } else if (run.ManualTransferCount == 0) {
            platform::View().ShowMessage({"TRANSFER FRAMESERVING FILES NOW", "",
                                          platform::MessageButtons::Ok,
                                          platform::MessageIcon::None});
            run.ManualTransferCount = 1;
        }
        const std::int32_t frames = ParseLog((folder / (name + ".log")).string(), "D2VFRAMES");
        // Single-picture cells stop here, with no classification and no script written.
        if (frames <= 1) {
            return 1;
        }
        const std::string type =
            AnalyseD2V((folder / (name + ".d2v")).string(), (folder / (name + ".log")).string());
        const std::string script = (folder / (name + ".avs")).string();
        // The old script's state has to be read before WriteAVS replaces it. Swapping these two
        // lines would report on the new script instead.
        const std::int32_t before = OpenAviFile(script);
        WriteAVS(script, type, name, before == 99999, false, false);
        return before;
    });
}

}  // namespace velundra

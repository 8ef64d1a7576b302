/*
 * Writes a job's project scripts. CreateSCP checks that some title set is marked for authoring,
 * sets the source and target video standards, plans batches of title sets by their script units,
 * then writes one script per batch. Each batch sets the shared batch values before its file is
 * opened, so the section writers, called in kSteps order, see only that batch. VideoStandard holds
 * the target for the whole run and is the source again when CreateSCP leaves.
 */
#include "scenarist/create_scp.h"

#include <array>
#include <limits>

#include "core/error_numbers.h"
#include "core/file_helpers.h"
#include "core/log.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

constexpr Proc kCreateSCP{"Scenarist_Build", "CreateSCP"};
// A batch's room in script units: batch index n ends where the cumulative total reaches (n + 1) x
// 600.
constexpr std::int32_t kBatchUnits = 600;

// Narrows a 64-bit sum to the 16 bits the run values use, raising "Overflow" instead of wrapping.
std::int16_t Checked16(std::int64_t value, const char* what) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw VError(kErrOverflow, std::string("Overflow: ") + what + " " + std::to_string(value));
    }
    return static_cast<std::int16_t>(value);
}

// VideoStandard holds the target standard while the scripts are written: the timecode
// routines the writers call work against it. Afterwards it is the source standard again,
// on every way out.
class TargetStandardScope {
public:
    TargetStandardScope(const std::string& target, std::string source)
        : source_(std::move(source)) {
        VideoStandard = target;
    }
    ~TargetStandardScope() { VideoStandard = source_; }
    TargetStandardScope(const TargetStandardScope&) = delete;
    TargetStandardScope& operator=(const TargetStandardScope&) = delete;

private:
    std::string source_;
};

// True at the first title set marked Authored; an empty DiscVTS gives false, and CreateSCP then
// writes nothing.
bool AnyTitleSetAuthored() {
    for (const VTS_Properties& titleSet : DiscVTS()) {
        if (titleSet.Authored) {
            return true;
        }
    }
    return false;
}

// One entry per DiscVTS item, in order, so the positions PlanScriptBatches counts from 1 are
// DiscVTS item numbers.
std::vector<TitleSetUnits> DiscUnits() {
    std::vector<TitleSetUnits> units;
    for (VTS_Properties& titleSet : DiscVTS()) {
        units.push_back({titleSet.Vob_Id().Count() > 0, ScriptUnits(titleSet)});
    }
    return units;
}

// A script or error report of this batch left by an earlier job (of any authoring version,
// whatever the case of its name) would otherwise be taken for this job's.
void RemoveEarlierScripts(const std::filesystem::path& folder, std::int16_t batchNumber) {
    const std::string n = std::to_string(batchNumber);
    for (const char* version : {"30", "27", "26"}) {
        const std::string stem = std::string("ScenaristScript") + version + "_" + n;
        for (const std::string& name : {stem + ".SCP", stem + "_ERROR.txt"}) {
            for (const platform::FolderEntry& entry : platform::ListFolder(folder, name)) {
                if (!entry.isFolder) {
                    std::filesystem::remove(folder / entry.name);
                    WLOG("\tRemoved earlier " + entry.name);
                }
            }
        }
    }
}

struct Step {
    const char* caption;
    void (*writer)(ScriptFile&);
};

// The sections after the version, in file order, each with its progress caption.
constexpr std::array<Step, 8> kSteps = {{
    {"Script Creation Video Data", GenerateVideoData},
    {"Script Creation Audio Data", GenerateAudioData},
    {"Script Creation Sub Data", GenerateSubData},
    {"Script Creation Track Data", GenerateTrackData},
    {"Script Creation Scenario", GenerateLayout},
    {"Script Creation Default Info", GenerateProjectInfo},
    {"Script Creation Default Info", GenerateObjectDefault},
    {"Script Creation - Palette", GeneratePalette},
}};

// b is the 0-based index into ScriptBatches; the batch number in folder and file names is b + 1.
// The first and last title set must be set before the writers run, because InBatch reads them.
void WriteBatch(std::int16_t b) {
    const ScriptBatch& batch = ScriptBatches[static_cast<std::size_t>(b)];
    BatchFirstTitleSet = batch.first;
    BatchLastTitleSet = batch.last;
    ScriptBatchNumber = Checked16(b + 1, "batch number");
    WLOG("\tProcessing Batch " + std::to_string(ScriptBatchNumber));

    const std::filesystem::path folder = BatchFolder(ScriptBatchNumber);
    if (!FileExists(folder.string())) {
        std::filesystem::create_directories(folder);
    }
    // Earlier scripts are removed before the new file is opened, so the new one is not removed
    // with them.
    RemoveEarlierScripts(folder, ScriptBatchNumber);

    ScriptFile script(folder / ScriptFileName(Options().ScenaristVersion, ScriptBatchNumber));
    GenerateVersion(script);
    const std::int32_t steps = static_cast<std::int32_t>(kSteps.size());
    // Progress runs over all batches: with two batches the maximum is 16, and step 3 of batch
    // index 1 reports 8 + 3 = 11.
    const std::int32_t maximum = (LastScriptBatch + 1) * steps;
    std::int32_t k = 0;
    for (const Step& step : kSteps) {
        ++k;
        UpdateProgressBars(b * steps + k, maximum, step.caption, false, false);
        step.writer(script);
    }
    script.Finish();
}

}  // namespace

std::int32_t ScriptUnits(VTS_Properties& titleSet) {
    std::int32_t units = 0;
    for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
        if (vob.Dummy) {
            continue;
        }
        // A non-dummy VOB ID of any other type with 12 cells adds 12.
        units += vob.Vob_Type == "Video" ? 1 : static_cast<std::int32_t>(vob.CELL_ID().Count());
    }
    return units;
}

// Example with units 300, 250 and 100, all with VOB IDs: title set 1 opens batch (1, 1); a total
// of 550 leaves 50 under the 600 limit, so title set 2 extends it; a total of 650 leaves none, so
// title set 3 opens (3, 3) and the limit becomes 1200.
std::vector<ScriptBatch> PlanScriptBatches(const std::vector<TitleSetUnits>& titleSets) {
    std::vector<ScriptBatch> batches(1);
    std::int16_t total = 0;
    std::int16_t limit = kBatchUnits;
    bool opened = false;
    std::int16_t v = 0;
    for (const TitleSetUnits& titleSet : titleSets) {
        v = Checked16(v + 1, "title-set position");
        // A title set without VOB IDs still adds its units to the total, so it moves later batch
        // boundaries.
        total = Checked16(std::int64_t{total} + titleSet.units, "script units");
        if (!titleSet.hasVobIds) {
            continue;
        }
        if (!opened) {
            batches[0] = {v, v};
            opened = true;
        } else if (limit - total > 0) {
            batches.back().last = v;
        } else {
            const std::int16_t last = Checked16(static_cast<std::int64_t>(batches.size()), "batch");
            batches.push_back({v, v});
            // last is the index of the batch just opened, so its limit is (index + 1) x 600; a
            // total equal to the limit already opens the next one.
            limit = Checked16(std::int64_t{last} * kBatchUnits + kBatchUnits, "batch limit");
        }
    }
    return batches;
}

std::filesystem::path BatchFolder(std::int16_t batchNumber) {
    return std::filesystem::path(DiscVTS().Item(1).Root) / ("Batch_" + std::to_string(batchNumber));
}

std::int16_t CreateSCP() {
    return OnErrorEnd(kCreateSCP, [&]() -> std::int16_t {
        const Settings_Properties& options = Options();
        MainLog.output("Scenarist Version Chosen = " + options.ScenaristVersion, kSeverityAll);
        if (!AnyTitleSetAuthored()) {
            MainLog.output("No title set is marked for authoring: no script written", kSeverityAll);
            return kNoScriptWritten;
        }
        WLOG("\tAuthored Found");

        // A frame rate of 25 means a PAL source; any other rate is taken as NTSC.
        const std::string source = DiscFrameRate == 25 ? "PAL" : "NTSC";
        const std::string target = PalTarget(source, options.Conversion) ? "PAL" : "NTSC";
        TargetStandard = target;
        // FixedTime and the writers' times use this separator: ";" for PAL, ":" for NTSC.
        FrameSeparator = target == "PAL" ? ";" : ":";
        // Set up after TargetStandard and before any batch, so every writer sees the target, and
        // VideoStandard is the source again whether the lambda returns or throws.
        TargetStandardScope standard(target, source);

        std::vector<ScriptBatch> plan = PlanScriptBatches(DiscUnits());
        ScriptBatches = std::move(plan);
        // The plan always holds at least one batch, so this is 0 or more and the loop writes each
        // planned batch.
        LastScriptBatch = Checked16(static_cast<std::int64_t>(ScriptBatches.size()) - 1, "batch");
        for (std::int16_t b = 0; b <= LastScriptBatch; ++b) {
            WriteBatch(b);
        }
        SetProgress(true);
        return LastScriptBatch;
    });
}

}  // namespace velundra

#include "pipeline/run_driver.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/currency.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "formats/disc_file_names.h"
#include "job/encoder_choice.h"
#include "job/job_messages.h"
#include "job/job_outcome.h"
#include "job/job_reset.h"
#include "job/job_services.h"
#include "job/output_folder_checks.h"
#include "job/pipeline_state.h"
#include "job/recovery_log.h"
#include "job/settings_report.h"
#include "job/tree_menus.h"
#include "job/vob_checks.h"
#include "job/vob_stripping.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "muxman/muxman_layout.h"
#include "pipeline/analysis/ifo_details.h"
#include "pipeline/analysis/scene_times.h"
#include "pipeline/analysis/subpicture_steps.h"
#include "pipeline/audio/audio_run.h"
#include "pipeline/authoring/copy_cleanup.h"
#include "pipeline/authoring/hand_over.h"
#include "pipeline/authoring/ifo_update.h"
#include "pipeline/authoring/iso_image.h"
#include "pipeline/authoring/rebuilt_disc_flush.h"
#include "pipeline/authoring/scenarist_authoring.h"
#include "pipeline/authoring/sector_update.h"
#include "pipeline/authoring/source_write_back.h"
#include "pipeline/demux/cell_audio.h"
#include "pipeline/demux/demux_decrypter.h"
#include "pipeline/demux/demux_naming.h"
#include "pipeline/demux/demux_pgcdemux.h"
#include "pipeline/demux/demuxed_video.h"
#include "pipeline/video/asset_preparation.h"
#include "pipeline/video/encoded_video.h"
#include "pipeline/video/encoder_dispatch.h"
#include "pipeline/video/encoding_confirmation.h"
#include "pipeline/video/pulldown_update.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/program_record.h"
#include "platform/tracer.h"
#include "reader/source_tree_inputs.h"
#include "scenarist/create_scp.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRunDriverModule = "ExecuteProgram";
constexpr const char* kOwnKey = "Software\\Velundra";
constexpr const char* kSeparator = "-----";

// The main-log lines of the encoding checks: what attempt k (from 1) found when nothing was
// missing, and what it starts when something was.
struct AttemptLines {
    const char* succeeded;
    const char* retry;
};
constexpr std::array<AttemptLines, 4> kAttempts = {{
    {"ENCODING APPEARS SUCCESSFUL AT FIRST ATTEMPT", "RETRY ENCODING 2ND RUN"},
    {"ENCODING APPEARS SUCCESSFUL AT 2ND ATTEMPT", "RETRY ENCODING 3RD RUN"},
    {"ENCODING APPEARS SUCCESSFUL AT 3RD ATTEMPT", "RETRY ENCODING 4TH RUN"},
    {"ENCODING APPEARS SUCCESSFUL AT 4TH ATTEMPT", nullptr},
}};

std::string SourceFolder() {
    return platform::View().Text(platform::ViewText::SourceFolder);
}

std::string OutputVideoTs() {
    return workdir::InWorkingDirectory(WorkingDirectory, workdir::kVideoTs);
}

// The source files a title set's rebuild takes out of what is still to copy: its menu VOB,
// IFO and BUP, found whatever their case. Only sizes that can be read count: a file that
// cannot be read must not make room on the disc that is not there.
void CountTitleSetTaken(const std::string& menuVob) {
    const fs::path vob(menuVob);
    const std::string stem = vob.stem().string();
    for (const std::string& name : {vob.filename().string(), stem + ".IFO", stem + ".BUP"}) {
        if (const std::optional<fs::path> found =
                platform::FindIgnoringCase(vob.parent_path(), name)) {
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(*found, ec);
            if (!ec) {
                Run().RemainingFiles -= Currency::FromInteger(static_cast<std::int64_t>(size));
            }
        }
    }
}

// Whether the output VIDEO_TS holds every DVD-Video file of the source folder, so that its
// sizes are the finished disc's.
bool OutputHoldsWholeSource() {
    const std::string output = OutputVideoTs();
    for (const platform::FolderEntry& entry : platform::ListFolder(SourceFolder(), "*")) {
        if (!entry.isFolder && ParseDiscFileName(entry.name) &&
            !platform::FindIgnoringCase(output, entry.name)) {
            return false;
        }
    }
    return true;
}

// Keeps the user's SingleMXP through the Muxman retry, which authors with single projects
// for once, whatever way the retry ends.
class SingleProjectsForNow {
public:
    SingleProjectsForNow() : saved_(Options().SingleMXP) { Options().SingleMXP = 0; }
    ~SingleProjectsForNow() {
        if (AppSettings.Count() > 0) {
            Options().SingleMXP = saved_;
        }
    }
    SingleProjectsForNow(const SingleProjectsForNow&) = delete;
    SingleProjectsForNow& operator=(const SingleProjectsForNow&) = delete;

private:
    std::int16_t saved_;
};

// One job, in the order of its stages. Each phase answers the job's end when it ended the
// job, and nothing when the job goes on.
class Job {
public:
    explicit Job(const DriverStages& stages) : stages_(stages) {}

    JobEnd Run() {
        if (ChosenOutputPath.empty()) {
            return JobEnd::NothingToDo;
        }
        const std::int16_t menus = Start();
        if (menus < 1) {
            // Made here rather than by the copy step, which would point the main log into
            // the folder it makes: a job without menus leaves its logs where they are.
            workdir::CreateWorkingDirectory(WorkingDirectory);
            return Tail();
        }
        if (std::optional<JobEnd> end = ReadDisc(menus)) {
            return *end;
        }
        for (std::int16_t i = 1; i <= menus; ++i) {
            if (std::optional<JobEnd> end = Title(i)) {
                return *end;
            }
        }
        if (std::optional<JobEnd> end = AfterTheTitles()) {
            return *end;
        }
        return Tail();
    }

private:
    // Start steps 2 and 3: the job's state from afresh, the checked menus, the folder.
    std::int16_t Start() {
        ResetJobState();
        const std::int16_t menus = GetTreeMenus();
        WorkingDirectory = ChosenOutputPath;
        TakeOverWorkingFolder();
        return menus;
    }

    // Programs an earlier job in this folder started and that outlived it (its process was
    // killed, and the guard with it) would go on writing beside this job: they end first.
    // What this job starts is recorded there from now on.
    static void TakeOverWorkingFolder() {
        const std::string record =
            workdir::InWorkingDirectory(WorkingDirectory, workdir::kProgramRecord);
        if (const std::size_t ended = platform::EndRecordedPrograms(record); ended > 0) {
            WLOG("Ended " + std::to_string(ended) + " processes an earlier job left running in " +
                 WorkingDirectory);
        }
        std::error_code ec;
        fs::remove(record, ec);
        platform::SetProgramRecord(record);
    }

    // The menu language a resumed job selects the menus by. The last checked language
    // node alone would be a title set's only language whenever the last title set has one,
    // though another took "ALL": resumed in that language, the other would lose its other
    // languages' menus (their VOBs taken for dummies) and the disc would differ.
    static std::string HeaderLanguage(const std::string& current) {
        for (std::size_t k = 0; k < SelectedIfoLanguages.size(); ++k) {
            if (k < SelectedIfoFlags.size() && SelectedIfoFlags[k] &&
                SelectedIfoLanguages[k] == "ALL") {
                return "ALL";
            }
        }
        return current;
    }

    // Start steps 4 to 17: logs, folders, the recovery header and the disc read.
    std::optional<JobEnd> ReadDisc(std::int16_t menus) {
        platform::MainView& view = platform::View();
        Temp_Settings_Properties& run = velundra::Run();
        JobRunning = true;
        workdir::PointLogsAtWorkingDirectory(WorkingDirectory);
        savestring(HKEY_CURRENT_USER, kOwnKey, "InstallDirectory",
                   platform::ProgramFolder().string());
        ToolWindowStyle = "6";
        workdir::CreateWorkingDirectory(WorkingDirectory);
        run.Root = WorkingDirectory;
        run.TotalMenus = menus;
        ProgramUse(true);
        SetProgressMax();
        WLF("Version Number");
        WLOG(view.Text(platform::ViewText::MainCaption));
        LogPreferredSettings();
        const Settings_Properties& options = Options();
        WriteRecoveryHeader({HeaderLanguage(run.CurrentLanguage), WorkingDirectory,
                             view.Text(platform::ViewText::DiscName),
                             ConvertsStandard(options.Conversion), options.Muxman == 1,
                             SourceFolder()});
        GetIFODetails(SourceFolder() + "/");
        if (StopFlag) {
            return JobEnd::Left;
        }
        const std::string ecls = workdir::InWorkingDirectory(WorkingDirectory, workdir::kEcls);
        if (FileExists(ecls)) {
            DeleteFolder(ecls);
        }
        return std::nullopt;
    }

    // The title loop's steps for entry i of the selected menu list.
    std::optional<JobEnd> Title(std::int16_t i) {
        Temp_Settings_Properties& run = velundra::Run();
        RLOG(kSeparator);
        run.CurrentMenu = i;
        run.Files_Encoded = true;
        // The transfer prompt of the VOB analysis is shown once per title set.
        run.ManualTransferCount = 0;
        if (StopFlag) {
            return JobEnd::Left;
        }
        const std::string path = SelectedMenuList[static_cast<std::size_t>(i)];
        const std::string name = fs::path(path).filename().string();
        TitleFolder = workdir::TitleFolderOf(WorkingDirectory, name);
        GetInfoF(path);
        run.RootFolder = workdir::ToolTitleFolderOf(WorkingDirectory, name);
        if (StopFlag) {
            return JobEnd::Left;
        }
        run.FolderSize = Currency::FromInteger(InfoFileSize);
        WLF("Processing " + name);

        const std::optional<MenuVobTitle> title = TitleOfMenuVob(name);
        if (!title) {
            const std::string text = name + " is not the menu VOB of a title set - skipped";
            LogWindow(text, false);
            WLOG(text);
            return std::nullopt;
        }
        const std::int16_t index = title->index;
        CurrentTitleSetIndex = index;
        RLOG(title->marker);
        if (CheckVOB(i)) {
            return std::nullopt;
        }
        CountTitleSetTaken(path);
        if (StopFlag) {
            return JobEnd::Left;
        }
        VTS_Properties& titleSet = DiscVTS().Item(index);
        titleSet.Authored = true;
        platform::View().SetText(platform::ViewText::TitleSet, fs::path(name).stem().string());
        titleSet.OutputDir = TitleFolder;
        DiscVTS().Item(1).Root = WorkingDirectory;
        if (StopFlag) {
            return JobEnd::Left;
        }
        workdir::CreateTitleFolders(TitleFolder);
        run.CurrentFolder = workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Demuxed);

        if (DemuxByVobId(path, name)) {
            return JobEnd::Left;
        }
        if (StopFlag) {
            return JobEnd::Left;
        }
        // Judged before the stage's recovery tag: every later stage reads these streams.
        if (!StageAlreadyDone(kStageDemuxVobId)) {
            if (const std::string missing = MissingDemuxedVideo(path, !run.Pgcdemux);
                !missing.empty()) {
                return FailedEnd(missing, "Demux Error");
            }
        }
        const std::int16_t pgcCount = VobAnalysis(stages_.subpictures);
        if (StopFlag) {
            return JobEnd::Left;
        }
        if (std::optional<JobEnd> end = Cells(titleSet, path, name)) {
            return end;
        }

        EnableRejig();
        EnableScenes();
        NewDVD2AVIProc(JobAssetStages());
        WriteStageTag(kStageProcessAssets);
        if (StopFlag) {
            return JobEnd::Left;
        }
        EnableAudioProcess();
        if (StopFlag) {
            return JobEnd::Left;
        }

        if (RewritesSubpictureScripts()) {
            stages_.checkSstFor2SecondBmp(pgcCount, run.StreamCount);
        }
        if (stages_.processSst(pgcCount, run.StreamCount)) {
            return AbortedWith("SUB-PICTURE PROCESSING FAILED FOR " + name + " - ABORTING");
        }
        stages_.checkDisplayMode();
        stages_.vobParse(workdir::NavigationPackFile(TitleFolder));
        if (StopFlag) {
            return JobEnd::Left;
        }
        return std::nullopt;
    }

    // The demux of the title's menu VOB by VOB id (gate stage 0) into DEMUXED, emptied
    // first. True when the demuxer failed, which ends the job.
    static bool DemuxByVobId(const std::string& path, const std::string& name) {
        if (StageAlreadyDone(kStageDemuxVobId)) {
            LogWindow("Demux by VOB skipped", false);
            WLOG("Demux by VOB skipped");
            return false;
        }
        workdir::RecreateEmptyFolder(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Demuxed));
        return velundra::Run().Pgcdemux ? EnablePGCDemuxing(path, name, false)
                                        : EnableDemuxing(path, name, false);
    }

    // Title steps 23 and 24: the demux by cell id when a menu of several cells is not
    // full-motion video, else the move of the still menus' audio (gate stage 4).
    std::optional<JobEnd> Cells(VTS_Properties& titleSet, const std::string& path,
                                const std::string& name) {
        bool multiCell = false;
        for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
            if (vob.Vob_Type != "Video" && !vob.Dummy && vob.CELL_ID().Count() > 1) {
                multiCell = true;
                if (StopFlag) {
                    return JobEnd::Left;
                }
                break;
            }
        }
        if (titleSet.Split_Cell) {
            return std::nullopt;
        }
        Temp_Settings_Properties& run = velundra::Run();
        if (!multiCell) {
            if (StopFlag) {
                return JobEnd::Left;
            }
            if (StageAlreadyDone(kStageDemuxCellId)) {
                LogWindow("Moving Audio skipped", false);
            } else {
                MoveCellAudio();
            }
            return std::nullopt;
        }
        const std::string cellFolder =
            workdir::InTitleFolder(TitleFolder, workdir::TitleSub::DemuxedCellId);
        WLOG("Demuxing by CellID");
        run.CurrentFolder = cellFolder;
        run.FolderSize -= Currency::FromInteger(run.SubSize);
        if (StageAlreadyDone(kStageDemuxCellId)) {
            LogWindow("Demux by CellID skipped", false);
            WLOG("Demux by CellID skipped");
            return std::nullopt;
        }
        workdir::RecreateEmptyFolder(cellFolder);
        if (run.Pgcdemux ? EnablePGCDemuxing(path, name, true)
                         : EnableDemuxing(path, name, true)) {
            return JobEnd::Left;
        }
        if (!run.Pgcdemux) {
            WLF("Renaming Files");
            EnableFileRename(cellFolder);
        }
        // After the renames: a resumed job skips them with the demux, and the later stages
        // look for the renamed files.
        WriteStageTag(kStageDemuxCellId);
        if (StopFlag) {
            return JobEnd::Left;
        }
        return std::nullopt;
    }

    // After the title loop: the pause, the stripping, the encoding (gate stage 6) and the
    // authoring.
    std::optional<JobEnd> AfterTheTitles() {
        EnablePause();
        RunVobStripping();
        if (!StageAlreadyDone(kStageEncoded)) {
            if (std::optional<JobEnd> end = Encode()) {
                return end;
            }
        }
        WriteStageTag(kStageEncoded);
        if (StopFlag) {
            return JobEnd::Left;
        }
        if (velundra::Run().NoAuthor) {
            CloseWhenDone = true;
            return JobEnd::NoAuthoring;
        }
        platform::MainView& view = platform::View();
        view.SetText(platform::ViewText::Vob, "");
        view.SetText(platform::ViewText::Cell, "");
        return Options().Muxman == 1 ? MuxmanAuthoring() : ScenaristAuthoring();
    }

    // The encoder over every prepared asset, checked up to four times, the source streams
    // standing in for what never came (not in a format conversion), the pulldown update and
    // the hand-back into each title's NEW_M2V.
    std::optional<JobEnd> Encode() {
        EnableVideoEncoding();
        if (StopFlag) {
            return JobEnd::Left;
        }
        bool missing = true;
        for (std::size_t k = 0; k < kAttempts.size() && missing; ++k) {
            missing = ConfirmAssetEncoding(static_cast<std::int16_t>(k + 1));
            if (!missing) {
                WLOG(kAttempts[k].succeeded);
            } else if (kAttempts[k].retry != nullptr) {
                WLOG(kAttempts[k].retry);
            }
            // A stop during a repair run leaves encodes missing that no later check may
            // take for failures (and hand the job on with the sources in their place).
            if (StopFlag) {
                return JobEnd::Left;
            }
        }
        if (missing) {
            if (!ConvertsStandard()) {
                WLOG("ENCODING HAS FAILED AFTER 4 ATTEMPTS - USING ORIGINALS");
                NoteJobLoss("The encoder failed four times: the source's own streams stand in "
                            "for the menus it did not encode");
                ConfirmEncoding();
            } else {
                return AbortedWith(
                    "ENCODING HAS FAILED AFTER 4 ATTEMPTS - ABORTING DUE TO FORMAT CONVERSION",
                    true);
            }
        }
        LogWindow("", false);
        UpdateMPV("", "", "", 0);
        WLF("Preparing Scenarist Files");
        GetEncodedVideo();
        return std::nullopt;
    }

    std::optional<JobEnd> MuxmanAuthoring() {
        LogWindow("Starting Muxman Procedures", false);
        WLF("Starting Muxman procedures");
        Settings_Properties& options = Options();
        if (!stages_.generateMuxmanLayout()) {
            LogWindow("Authoring Complete", false);
            LogWindow(" ", false);
            DeleteUpdateBatch();
            if (options.ScenaidMode == 0 && options.SingleMXP == 1) {
                const IfoUpdateResult update = EnableUpdateIFO(0, false);
                ifosCorrected_ = update.corrected > 0;
                if (update.refused) {
                    return DamagedIfoEnd();
                }
            }
            return std::nullopt;
        }
        if (options.SingleMXP != 1) {
            return AbortedWith("MUXMAN ERROR - SINGLE SCRIPTS FAILED");
        }
        // Muxman ended by the user's stop: there is nothing to retry.
        if (StopFlag) {
            return JobEnd::Left;
        }
        const platform::MessageAnswer answer = platform::View().ShowMessage(
            {MessageText(msg::kMuxmanRetry,
                         "FULL script seems to have failed - retry using multiple scripts?"),
             "Muxman Compile Error", platform::MessageButtons::YesNo,
             platform::MessageIcon::Critical});
        if (answer != platform::MessageAnswer::Yes) {
            return AbortedWith("MUXMAN ERROR - FULL SCRIPT FAILED - NO RETRY - ABORTING");
        }
        bool failed = false;
        {
            SingleProjectsForNow single;
            failed = stages_.generateMuxmanLayout();
        }
        if (failed) {
            return AbortedWith("MUXMAN ERROR - RETRIED WITH SINGLE SCRIPTS ALSO");
        }
        return std::nullopt;
    }

    std::optional<JobEnd> ScenaristAuthoring() {
        LogWindow("Creating Scenarist Script file", false);
        WLF("Creating Scenarist Script");
        const std::int16_t lastBatch = CreateSCP();
        LogWindow("", false);
        if (StopFlag) {
            return JobEnd::Left;
        }
        LogWindow("", false);
        const Settings_Properties& options = Options();
        MainLog.output(" script generated - scripts=" + std::to_string(lastBatch), kSeverityAll);
        MainLog.output("compile_option = " + std::to_string(options.Sce_Compile_Option),
                       kSeverityAll);
        // Without a script nothing can be authored: the tail would only hand on the source.
        if (lastBatch == kNoScriptWritten || !FirstScriptExists()) {
            return AbortedWith("NO SCENARIST SCRIPT WRITTEN - NO TITLE SET TO AUTHOR - ABORTING");
        }
        DeleteAuthoringReports(lastBatch);
        DeleteAuthoredDiscs(lastBatch);
        StartAuthoring(lastBatch);
        if (StopFlag) {
            return JobEnd::Left;
        }
        DeleteUpdateBatch();
        if (AuthoringSucceeded(lastBatch) && EveryBatchAuthored(lastBatch)) {
            LogWindow("Updating Ifos", false);
            const IfoUpdateResult update = EnableUpdateIFO(lastBatch, false);
            ifosCorrected_ = update.corrected > 0;
            if (update.refused) {
                return DamagedIfoEnd();
            }
            // Unattended, every title set must have come back authored; the update has told
            // the user and repaired no further.
            if (update.authoredIfoMissing && AutomaticAuthoring()) {
                return AbortedWith("SCENARIST ERROR - AN AUTHORED IFO IS MISSING - ABORTING");
            }
            if (StopFlag) {
                return JobEnd::Left;
            }
            LogWindow("Updating Ifos is complete", false);
            LogWindow(" ", false);
            return std::nullopt;
        }
        EnableUpdateIFO(lastBatch, true);
        return AbortedWith("SCENARIST ERROR - ABORTING");
    }

    // The IFO repair refused a damaged IFO (its line names the file): the disc cannot play.
    static JobEnd DamagedIfoEnd() {
        return AbortedWith("IFO CORRECTION ERROR - A DAMAGED IFO WAS REFUSED - ABORTING");
    }

    // A failed stage ends the job: its line into the main log and the user told (AbortRun).
    // A stage whose program the user's stop ended has not failed: the job leaves as at any
    // stop test, and the log tells the stop alone.
    static JobEnd AbortedWith(const std::string& line, bool encodingFailure = false) {
        if (StopFlag) {
            return JobEnd::Left;
        }
        WLOG(line);
        AbortRun(encodingFailure);
        return JobEnd::Aborted;
    }

    static bool FirstScriptExists() {
        const std::string root = DiscVTS().Item(1).Root;
        for (const char* version : {"3.0", "2.7", "2.6"}) {
            if (FileExists(workdir::ScenaristScript(root, 1, version))) {
                return true;
            }
        }
        return false;
    }

    // Unattended authoring leaves each batch's disc in Batch_k/0/VIDEO_TS; an automation
    // that was ended before it wrote its error report leaves none.
    static bool EveryBatchAuthored(std::int16_t lastBatch) {
        if (!AutomaticAuthoring()) {
            return true;
        }
        const std::string root = DiscVTS().Item(1).Root;
        bool all = true;
        for (std::int16_t k = 1; k <= lastBatch + 1; ++k) {
            if (!FileExists(workdir::AuthoredVideoTs(root, k))) {
                WLOG("Authoring of batch " + std::to_string(k) + " left no disc in " +
                     workdir::AuthoredVideoTs(root, k));
                all = false;
            }
        }
        return all;
    }

    // An authored disc an earlier job left in a batch folder must not pass for this job's:
    // unattended, the discs are what the authoring is judged by.
    static void DeleteAuthoredDiscs(std::int16_t lastBatch) {
        if (!AutomaticAuthoring()) {
            return;
        }
        const std::string root = DiscVTS().Item(1).Root;
        for (std::int16_t k = 1; k <= lastBatch + 1; ++k) {
            const std::string disc = workdir::AuthoredVideoTs(root, k);
            if (FileExists(disc)) {
                DeleteFolder(disc);
            }
        }
    }

    static void DeleteUpdateBatch() {
        const std::string root = DiscVTS().Item(1).Root;
        if (const std::optional<fs::path> batch =
                platform::FindIgnoringCase(root, workdir::kUpdateMenuIfoBat)) {
            fs::remove(*batch);
        }
    }

    // The tail: the rest of the disc, its sectors, the image or the hand-over, the clean-up.
    JobEnd Tail() {
        const Settings_Properties& options = Options();
        JobRunning = true;
        const std::string copyProblem = CopyRemainingIfEnabled();
        // A stop during the copy leaves the folder incomplete: it must not get its sectors,
        // an image or a hand-over as if it were the disc.
        if (StopFlag) {
            return JobEnd::Left;
        }
        if (!copyProblem.empty()) {
            return FailedEnd("The rest of the disc could not be copied into " + OutputVideoTs() +
                                 ": " + copyProblem + ".",
                             "Copy Error");
        }
        const bool authored =
            options.Muxman == 1 || (options.Muxman == 0 && options.Sce_Compile_Option > 0);
        // The rebuilt menus go back into the source, its sectors brought up to date for the
        // folder it will be before it is touched: the source is the disc handed over.
        const bool writesBack = authored && options.Reverse == 1 && options.ScenaidMode == 0 &&
                                CopiesRemainingFiles();
        if (writesBack) {
            if (std::optional<JobEnd> end = WriteBack()) {
                return *end;
            }
        }
        // Corrected IFOs keep the source's VOB start sectors until the update; whenever the
        // folder is the whole disc it gets them, whatever the copy mode or the image.
        const bool byCopyMode = authored && (options.SourceCopy == 1 || options.Reverse == 1);
        if (options.ScenaidMode == 0 && !writesBack &&
            (byCopyMode || (ifosCorrected_ && OutputHoldsWholeSource()))) {
            // IFOs whose sectors do not match their files make a disc that does not play:
            // no image of it, no hand-over, and the user is told.
            if (!GetVTSSectors(OutputVideoTs())) {
                return AbortedWith("SECTOR UPDATE FAILED - ABORTING");
            }
        }
        if (!authored) {
            return Finish(false);
        }
        if (StopFlag) {
            return JobEnd::Left;
        }
        const std::string imageFailure = HandOver();
        if (StopFlag) {
            // Stopped in the image step's copy: neither complete nor cleaned up.
            return JobEnd::Left;
        }
        if (!imageFailure.empty()) {
            // The disc itself is whole: the temporary files go as after any job.
            DeleteTemporaryFiles();
            std::string text = "No ISO image was made: " + imageFailure +
                               ".\nThe rebuilt disc is kept in " + OutputVideoTs() + ".";
            // Kept means on the disk, as a finished disc is.
            if (const std::string problem = FlushRebuiltDisc(imaged_); !problem.empty()) {
                text += "\nThe rebuilt disc could not be written to the disk: " + problem + ".";
            }
            return FailedEnd(text, "ISO Image Error");
        }
        return Finish(true);
    }

    // The write-back of the rebuilt menus into the source (one stage: a resumed job whose
    // log holds its line finds it done). A failure puts the source back and ends the job.
    std::optional<JobEnd> WriteBack() {
        const std::string source = SourceFolder();
        if (StageAlreadyDone(kStageWrittenBack)) {
            LogWindow("Writing back skipped", false);
            WLOG("Writing back skipped");
            WriteStageTag(kStageWrittenBack);
            wroteBack_ = true;
            return std::nullopt;
        }
        const WriteBackResult result = WriteBackRebuiltMenus(source);
        if (StopFlag) {
            return JobEnd::Left;
        }
        if (result.failure.empty()) {
            wroteBack_ = true;
            return std::nullopt;
        }
        // The menus kept in the working folder are on the disk, as a kept disc is.
        const std::string flush = FlushRebuiltDisc(imaged_);
        std::string text = MessageText(msg::kUnableToDelete,
                                       "Unable to copy files to source folder - source is "
                                       "probably a disc or mounted image") +
                           "\nThe rebuilt menus could not be written back into " + source + ": " +
                           result.failure + ".";
        if (result.notRestored.empty()) {
            text += "\nThe source folder is as it was before the job.";
        } else {
            text += "\nThese files of the source could not be put back:";
            for (const std::string& file : result.notRestored) {
                text += "\n- " + file;
            }
        }
        text += "\nThe rebuilt menus are kept in " + OutputVideoTs() + ".";
        if (!flush.empty()) {
            text += "\nThey could not be written to the disk: " + flush + ".";
        }
        return FailedEnd(text, "Copy Error");
    }

    // A job that did not make what was asked: told, recorded, and no "Re-authoring
    // complete" in the log.
    static JobEnd FailedEnd(const std::string& text, const std::string& title) {
        if (StopFlag) {
            return JobEnd::Left;
        }
        WLOG("JOB FAILED - " + title);
        EndFailedJob(text, title);
        return JobEnd::Aborted;
    }

    // The image, or the hand-over to the front end or DVD ReBuilder. Why the image that was
    // asked for could not be made, empty when nothing failed: then nothing is handed over.
    // Whether the image step moved the folder into FULLDVD is kept for the flush at the end.
    std::string HandOver() {
        const Settings_Properties& options = Options();
        const std::string working = OutputVideoTs();
        if (options.EnableReBuilder == 0 && options.ScenaidMode == 0) {
            const ImageOutcome image =
                options.Reverse == 1 ? NoImageOnReverse() : GenerateImage(working, false);
            imaged_ = image.made;
            if (StopFlag) {
                return {};
            }
            if (!image.failure.empty()) {
                return image.failure;
            }
            if (!image.made && StartKolmu()) {
                CloseWhenDone = true;
            }
            return {};
        }
        ImageOutcome image;
        if (options.ScenaidMode == 0 && options.Reverse == 1) {
            image = NoImageOnReverse();
            StartReBuilder(SourceFolder(), WorkingDirectory);
        } else if (options.ScenaidMode == 0 && options.SourceCopy == 1) {
            image = GenerateImage(working, true);
            imaged_ = image.made;
            if (!image.failure.empty()) {
                return image.failure;
            }
            if (!image.made) {
                StartReBuilder(working, WorkingDirectory);
            }
        }
        if (!image.made) {
            CloseWhenDone = true;
        }
        return {};
    }

    // The rebuilt menus went back into the source folder: the working folder's VIDEO_TS is
    // not the disc, and an image of it would lack the rebuilt title sets' titles.
    static ImageOutcome NoImageOnReverse() {
        const std::string text =
            "No ISO image: the rebuilt disc is the source folder " + SourceFolder();
        LogWindow(text, false);
        WLOG(text);
        return {};
    }

    JobEnd Finish(bool cleanUp) {
        if (cleanUp) {
            DeleteTemporaryFiles();
        }
        // Complete means on the disk: a power cut after the job's end keeps the whole disc.
        if (const std::string problem = FlushRebuiltDisc(imaged_, wroteBack_); !problem.empty()) {
            return FailedEnd("The rebuilt disc could not be written to the disk: " + problem +
                                 ".",
                             "Disk Error");
        }
        if (StopFlag) {
            return JobEnd::Left;
        }
        // Idle only now: the window must not offer a new job while this one still writes.
        ProgramUse(false);
        ReleaseDiscVTS();
        if (JobLosses.empty()) {
            WLF("Re-authoring complete");
            return JobEnd::Completed;
        }
        // The disc was made, but not all of the source made it: a user who reads only the
        // last line must not take it for a whole one.
        WLF("Re-authoring complete - with losses");
        std::string text = "The disc was rebuilt, but not everything of the source could be "
                           "kept:";
        for (const std::string& loss : JobLosses) {
            text += "\n- " + loss;
        }
        TellJobProblem(text, "Re-authoring Complete With Losses", platform::MessageIcon::Exclamation);
        return JobEnd::Completed;
    }

    const DriverStages& stages_;
    bool ifosCorrected_{false};
    bool imaged_{false};  // this job's image step moved its VIDEO_TS into FULLDVD
    bool wroteBack_{false};  // the rebuilt menus are in the source: it is the disc
};

}  // namespace

std::optional<MenuVobTitle> TitleOfMenuVob(const std::string& name) {
    const std::optional<DiscFileName> file = ParseDiscFileName(name);
    if (!file || file->kind != DiscFileKind::Vob || file->vob != 0) {
        return std::nullopt;
    }
    const auto index = static_cast<std::int16_t>(file->titleSet + 1);
    return MenuVobTitle{index, TitleMarker(index), workdir::TitleFolderName(name)};
}

DriverStages DefaultDriverStages() {
    DriverStages stages;
    stages.subpictures = JobSubpictureStages();
    stages.checkSstFor2SecondBmp = JobCheckSstFor2SecondBmp;
    stages.processSst = JobProcessSst;
    stages.checkDisplayMode = JobCheckDisplayMode;
    stages.vobParse = JobVobParse;
    stages.generateMuxmanLayout = [] { return muxman::GenerateMUXMANLayout(); };
    return stages;
}

JobEnd StartVelundra(const DriverStages& stages) {
    return OnErrorEnd(Proc{kRunDriverModule, "StartVelundra"}, [&] { return Job(stages).Run(); });
}

}  // namespace velundra

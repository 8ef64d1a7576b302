#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// "ScenaristScript30_n.SCP", "ScenaristScript27_n.SCP", or "ScenaristScript26_n.SCP" for
// any other version text.
std::string ScriptFileName(const std::string& scenaristVersion, std::int16_t batchNumber);

}  // namespace velundra

namespace velundra::workdir {

// Every folder and file a job keeps under its working directory, and who makes them. Paths
// are built here and nowhere else; every builder refuses an empty working directory (an
// error, so that no path ever lands at the file system's root). Names keep the case given.

// In the working directory.
inline constexpr std::string_view kVideoTs = "VIDEO_TS";  // the rebuilt disc
inline constexpr std::string_view kMainLog = "Velundra.LOG";
inline constexpr std::string_view kRecoveryLog = "Velundra_Recovery.LOG";
inline constexpr std::string_view kEcls = "ECLs";  // encoder control lists
inline constexpr std::string_view kScenaristBat = "Scenarist.bat";
inline constexpr std::string_view kUpdateMenuIfoBat = "Update_Menu_Ifo.bat";
inline constexpr std::string_view kMuxmanProject = "Muxman.MXP";  // whole-disc Muxman
inline constexpr std::string_view kMuxmanLog = "Muxman.log";
inline constexpr std::string_view kScenaidDat = "Scenaid.dat";
inline constexpr std::string_view kTitleDummy = "Title_Dummy.M2V";
inline constexpr std::string_view kDummyVobs = "DummyVobs.txt";  // the preview's strip list
inline constexpr std::string_view kFullDvd = "FULLDVD";          // holds VIDEO_TS for the image
inline constexpr std::string_view kReBuilder = "ReBuilder";      // with "Temp" in it
inline constexpr std::string_view kReBuilderTemp = "Temp";
inline constexpr std::string_view kBackup = "BACKUP";  // the source's own files, written back over
// The write-back into the source: its journal, and its staged IFOs and kept bytes.
inline constexpr std::string_view kWriteBackJournal = "Velundra_WriteBack.txt";
inline constexpr std::string_view kWriteBackStaging = "WRITEBACK";
// The outside programs the job started (platform/program_record.h).
inline constexpr std::string_view kProgramRecord = "Velundra_Programs.txt";
// The file whose lock keeps the folder to one job at a time (job/working_folder_lock.h).
inline constexpr std::string_view kJobLock = "Velundra_Lock.txt";

// working directory + "/" + name (name may hold further "/"-separated parts).
std::string InWorkingDirectory(const std::string& root, std::string_view name);

// "Batch_k" (k from 1) and what the authoring steps put in it.
std::string BatchFolder(const std::string& root, int batch);
// The Batch_k folders that exist in the working directory (any k, the name's case ignored).
std::vector<std::string> ExistingBatchFolders(const std::string& root);
// Batch_k/ScenaristScript<nn>_k.SCP for the authoring version's text ("3.0", "2.7", else
// "26"), named as the script writer names it, and the error file the automation leaves
// beside it (ScenaristScript<nn>_k_ERROR.txt).
std::string ScenaristScript(const std::string& root, int batch, const std::string& version);
std::string ScenaristErrorFile(const std::string& root, int batch, const std::string& version);
// Batch_k/0/VIDEO_TS: the authored disc (the whole-disc Muxman output goes to batch 1).
std::string AuthoredVideoTs(const std::string& root, int batch);

// The title folder of a selected title set: "D_" and the first 8 characters of its menu
// VOB's name (VIDEO_TS.VOB gives D_VIDEO_TS, VTS_01_0.VOB gives D_VTS_01_0).
std::string TitleFolderName(std::string_view menuVobName);
std::string TitleFolderOf(const std::string& root, std::string_view menuVobName);
// The same built on the form outside programs get of the working directory (the run
// state's RootFolder); the working directory must exist.
std::string ToolTitleFolderOf(const std::string& root, std::string_view menuVobName);

// The subfolders of a title folder.
enum class TitleSub {
    Frameserving,   // indexer projects and logs, scripts, encodes, audio batches
    DemuxedCellId,  // streams demuxed by cell ID; emptied before that demux
    NewM2v,         // the video streams the rebuilt disc uses, and Dummy.M2V
    Demuxed,        // streams demuxed by VOB ID; emptied before that demux
    Subtitles,      // sub-picture work and the navigation-pack file PGC_1.bov
    Muxman,         // per-VOB-ID Muxman projects; made by the highlight reader
};
std::string_view Name(TitleSub sub);
// The subfolders the run driver makes in every title folder, in its order.
inline constexpr std::array<TitleSub, 5> kDriverTitleSubfolders = {
    TitleSub::Frameserving, TitleSub::DemuxedCellId, TitleSub::NewM2v, TitleSub::Demuxed,
    TitleSub::Subtitles};
std::string InTitleFolder(const std::string& titleFolder, TitleSub sub);

// Named files inside a title folder.
std::string NavigationPackFile(const std::string& titleFolder);  // SUBTITLES/PGC_1.bov
std::string VobAnalysisReport(const std::string& titleFolder);   // FRAMESERVING/VOBAnalysis.txt
std::string DummyStream(const std::string& titleFolder);         // NEW_M2V/Dummy.M2V
std::string CreateSubBat(const std::string& titleFolder);        // DEMUXED/Create_Sub.bat
std::string SubVob(const std::string& titleFolder);              // DEMUXED/SUB.VOB
// MUXMAN/Muxman<nnn>.MXP, n from 1.
std::string TitleMuxmanProject(const std::string& titleFolder, int n);

// The sub-picture stage's files in SUBTITLES (k: the program chain of the stage's IFO, from
// 1; s: the sub-picture stream number, from 0).
std::string SubpictureVob(const std::string& titleFolder);     // VTS_01_0.VOB, the joined VOB
std::string SubpictureIfo(const std::string& titleFolder);     // VTS_01_0.IFO
std::string SubpictureSubVob(const std::string& titleFolder);  // VTS_01_1.VOB
std::string VsripBat(const std::string& titleFolder);          // VSRIP.bat
std::string VsconvBat(const std::string& titleFolder);         // VSCONV.bat
std::string RipperParameters(const std::string& titleFolder, int k);  // PGC_<k>_para.lst
std::string RipperOutput(const std::string& titleFolder, int k);      // PGC_<k>, no extension
std::string SubpictureIndex(const std::string& titleFolder, int k);   // PGC_<k>.idx
// PGC_<k>0x<s + 20>.sst, s + 20 in decimal (stream 10 gives 0x30), and the same without
// its extension, as the converter is told.
std::string SubpictureScript(const std::string& titleFolder, int k, int s);
std::string SubpictureScriptBase(const std::string& titleFolder, int k, int s);
std::string ScriptBackup(const std::string& script);              // script + ".Original.sst"
std::string CaptionRaw(const std::string& titleFolder, int k);    // PGC_<k>.cc.raw
std::string CaptionInput(const std::string& titleFolder, int k);  // PGC_<k>.sub.cc.raw
std::string CaptionFile(const std::string& titleFolder, int k);   // PGC_<k>.scc

// The working directory when it is missing (one level: its parent must exist) and its
// VIDEO_TS when missing. A folder that cannot be made raises an error.
void CreateWorkingDirectory(const std::string& root);
// The title folder and the driver's five subfolders, each when missing, in that order.
void CreateTitleFolders(const std::string& titleFolder);
// Deletes a demux folder with its content (DeleteFolder: only inside the working
// directory) and makes it again, empty.
void RecreateEmptyFolder(const std::string& folder);

// Points the main and recovery logs at files of their names in the working directory and
// deletes old files of those names there (the recovery log first). Earlier lines stay in
// the logs where they were.
void PointLogsAtWorkingDirectory(const std::string& root);

}  // namespace velundra::workdir

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip_job.h"

namespace velundra {

// The support archive, made in the folder the user picks.
inline constexpr std::string_view kSupportArchive = "Velundra_Files.zip";

// What the support archive holds, relative to the picked folder, sub-folders searched.
inline constexpr std::array<std::string_view, 14> kSupportFileSpecs = {
    "*.log", "*.avs", "*.d2v", "*.sst", "*.scp", "*.scn", "*.txt", "*.ecl", "*.ifo", "*.mxp",
    "*.bat", "*/SUBTITLES/VTS_01_0.VOB", "*/SUBTITLES/VTS_01_0.IFO", "*/SUBTITLES/*.scc"};

// The controls of the support dialog that gathering the files writes. The dialog
// implements it; tests use a fake.
class SupportFilesView {
public:
    virtual ~SupportFilesView() = default;
    virtual void ClearStatus() = 0;
    virtual void AddStatus(const std::string& line) = 0;
    virtual void SetWorkingDirText(const std::string& folder) = 0;
    // The attachment box: the attachments' file names joined by ";".
    virtual void SetAttachText(const std::string& names) = 0;
    virtual void SetProgressRange(std::int32_t minimum, std::int32_t maximum) = 0;
    virtual std::int32_t ProgressMaximum() const = 0;
    virtual void SetProgressValue(std::int32_t value) = 0;
    // Lets pending window events run once.
    virtual void ProcessPendingEvents() = 0;
    // The message box of a failed archive (exclamation icon, OK).
    virtual void ShowZipFailed(const std::string& message) = 0;
};

// The support dialog's gathered files.
struct SupportFiles {
    std::string zipFolder;                 // the folder last picked
    std::vector<std::string> attachments;  // full paths of the archives to send
    bool zipping{false};                   // an archive is being written

    // The attachments' file names joined by ";", as the dialog shows them.
    std::string Shown() const;
};

// The browse button: picks the job's working folder (which becomes the run's working
// directory) and zips it. Refused while a job runs, since the running job's working folder
// would change under it, and while an archive is being written.
void BrowseForSupportFiles(SupportFiles& files, SupportFilesView& view, platform::cZip& zip);

// Packs the logs, scripts and source IFOs of files.zipFolder into kSupportArchive there and
// attaches it on success. The source IFO and BUP files are first copied into the folder's
// "ORIGINALS" (from the main window's source folder, which must be set).
void ZipFiles(SupportFiles& files, SupportFilesView& view, platform::cZip& zip);

// One progress text of the archiver: each "adding" line counts a file and moves the bar,
// never past its maximum.
void StepZipProgress(const std::string& text, SupportFilesView& view);

}  // namespace velundra

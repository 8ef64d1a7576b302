#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/zip_archive.h"

namespace velundra::platform {

// What a zip job tells its holder while it runs, on the thread that runs it. Each is
// optional; a missing handler answers as one that changes nothing.
struct ZipEvents {
    // A service text of the archiver (the entry about to be packed); set cancel to stop.
    std::function<void(const std::string& message, bool& cancel)> Cancel;
    std::function<void(std::string& password, std::int32_t maxLength, bool confirm, bool& cancel)>
        PasswordRequest;
    std::function<void(std::string& comment, bool& cancel)> CommentRequest;
    // count is always 1; message is the archiver's progress text with "\" for "/".
    std::function<void(std::int32_t count, const std::string& message)> Progress;
};

// One zip job: its options, the archive's path, the file specs and the last run's result.
class cZip {
public:
    cZip();

    const std::string& ZipFile() const { return zipFile_; }
    void ZipFile(std::string path) { zipFile_ = std::move(path); }
    const std::string& BasePath() const { return options_.BasePath; }
    void BasePath(std::string path) { options_.BasePath = std::move(path); }

    bool Encrypt() const { return options_.Encrypt != 0; }
    void Encrypt(bool on) { options_.Encrypt = on ? 1 : 0; }
    bool AddComment() const { return options_.AddComment != 0; }
    void AddComment(bool on) { options_.AddComment = on ? 1 : 0; }
    bool IncludeSystemAndHiddenFiles() const { return options_.IncludeSystemAndHiddenFiles != 0; }
    void IncludeSystemAndHiddenFiles(bool on) { options_.IncludeSystemAndHiddenFiles = on ? 1 : 0; }
    bool StoreVolumeLabel() const { return options_.StoreVolumeLabel != 0; }
    void StoreVolumeLabel(bool on) { options_.StoreVolumeLabel = on ? 1 : 0; }
    // The archiver's fields say the opposite of these two.
    bool StoreDirectories() const { return options_.NoDirectoryEntries == 0; }
    void StoreDirectories(bool on) { options_.NoDirectoryEntries = on ? 0 : 1; }
    bool StoreFolderNames() const { return options_.JunkFolderNames == 0; }
    void StoreFolderNames(bool on) { options_.JunkFolderNames = on ? 0 : 1; }
    bool RecurseSubDirs() const { return options_.RecurseSubDirs != 0; }
    void RecurseSubDirs(bool on) { options_.RecurseSubDirs = on ? 2 : 0; }
    bool UpdateOnlyIfNewer() const { return options_.UpdateOnlyIfNewer != 0; }
    void UpdateOnlyIfNewer(bool on) { options_.UpdateOnlyIfNewer = on ? 1 : 0; }
    bool FreshenFiles() const { return options_.FreshenFiles != 0; }
    void FreshenFiles(bool on) { options_.FreshenFiles = on ? 1 : 0; }
    // 0 quiet, 1 verbose, 2 normal; any other value changes nothing.
    std::int32_t MessageLevel() const;
    void MessageLevel(std::int32_t level);
    bool ConvertCRLFToLF() const { return options_.ConvertCRLFToLF != 0; }
    void ConvertCRLFToLF(bool on) { options_.ConvertCRLFToLF = on ? 1 : 0; }
    bool ConvertLFToCRLF() const { return options_.ConvertLFToCRLF != 0; }
    void ConvertLFToCRLF(bool on) { options_.ConvertLFToCRLF = on ? 1 : 0; }
    bool AllowAppend() const { return options_.AllowAppend == 1; }
    void AllowAppend(bool on) { options_.AllowAppend = on ? 1 : 0; }

    void ClearFileSpecs() { specs_.clear(); }
    void AddFileSpec(std::string spec) { specs_.push_back(std::move(spec)); }
    std::int32_t FileSpecCount() const { return static_cast<std::int32_t>(specs_.size()); }
    // Spec number index, from 1; throws std::out_of_range outside 1 to the count.
    const std::string& FileSpec(std::int32_t index) const;

    // Packs the specs into ZipFile.
    void Zip();
    // The archiver's result of the last Zip; kZipNotRun before the first.
    std::int32_t Result() const { return result_; }
    // The last Zip ran, the archiver returned 0 and the archive exists.
    bool Success() const { return success_; }
    // Takes the entries matching the specs out of ZipFile; Success keeps telling the last Zip.
    void Delete();

    ZipEvents Events;

    // The record handed to the archiver.
    ZipOptions& Options() { return options_; }
    const std::vector<std::string>& Specs() const { return specs_; }

    // The result before any Zip: not success, since no archive was written.
    static constexpr std::int32_t kZipNotRun = -1;

private:
    ZipOptions options_;
    std::string zipFile_;
    std::vector<std::string> specs_;
    std::int32_t result_{kZipNotRun};
    bool success_{false};
};

// One run of the archiver for the job: hands it the callbacks below, the options and the
// specs, and returns its result.
std::int32_t CreateZipArchive(cZip& job, ZipOptions& options, const std::vector<std::string>& specs);

// "/" to "\" throughout, as the archiver's holders have always shown its texts.
std::string ReplaceSlashes(std::string text);

}  // namespace velundra::platform

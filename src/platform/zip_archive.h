#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::platform {

// The options of one archiver run, as the zip job keeps them: 1 is on, 0 off, unless said.
struct ZipOptions {
    std::string BasePath;  // specs and entry names are relative to it; empty: the current folder
    std::int32_t Encrypt{0};
    std::int32_t IncludeSystemAndHiddenFiles{0};  // names beginning with "." are packed too
    std::int32_t StoreVolumeLabel{0};             // no meaning for a Linux folder: ignored
    std::int32_t NoDirectoryEntries{0};           // 1: no entries of their own for folders
    std::int32_t Quiet{0};                        // no progress texts
    std::int32_t Verbose{0};                      // progress texts name each file's size too
    std::int32_t ConvertCRLFToLF{0};
    std::int32_t ConvertLFToCRLF{0};
    std::int32_t JunkFolderNames{0};  // 1: entries by their file names only
    std::int32_t AllowAppend{0};      // 1: an existing archive keeps the entries not replaced
    std::int32_t DeleteMode{0};       // 1: entries matching the specs are taken out instead
    std::int32_t UpdateOnlyIfNewer{0};
    std::int32_t FreshenFiles{0};  // only entries the archive holds already are replaced
    std::int32_t AddComment{0};
    std::int32_t RecurseSubDirs{0};  // 2: specs match in every folder below the base
};

// Results of ZpArchive; 0 is success.
inline constexpr std::int32_t kZipOk = 0;
inline constexpr std::int32_t kZipBadArchive = 3;     // the existing archive cannot be read
inline constexpr std::int32_t kZipAborted = 9;        // cancelled through a callback
inline constexpr std::int32_t kZipNothingToDo = 12;   // no file matched
inline constexpr std::int32_t kZipCannotWrite = 15;   // the archive cannot be written
inline constexpr std::int32_t kZipParameters = 16;    // password not confirmed, encryption unknown
inline constexpr std::int32_t kZipCannotRead = 18;    // a file could not be read

// The archiver's calls back to its holder, on the caller's thread. Texts come as bytes with
// their lengths; the buffers are the archiver's own.
struct ZipCallbacks {
    std::function<std::int32_t(const char* text, std::int32_t length)> progress;  // answer 0
    // buffer of kZipCommentBuffer bytes; 0: a comment was put there, 1: cancel.
    std::function<std::int16_t(char* buffer)> comment;
    // buffer of size bytes; 0: a password was put there, 1: cancel.
    std::function<std::int16_t(char* buffer, std::int32_t size)> password;
    // One call per file before it is packed, with its entry name; 0 go on, 1 cancel.
    std::function<std::int32_t(const char* text, std::int32_t length)> service;
};
inline constexpr std::int32_t kZipCommentBuffer = 4097;
inline constexpr std::int32_t kZipPasswordBuffer = 256;

// Packs the files that match the specs into the archive (or, in delete mode, takes the
// matching entries out of it). A spec is a wildcard pattern ("*" any run, "?" one
// character, letter case ignored) matched against each file's path relative to the base
// folder with "/" between names, so with recursion "*.log" matches "a/b.log" and
// "*/SUBTITLES/*.scc" a file two folders down; without it a spec matches name by name from
// the base folder. Folders reached through a link are not entered (a link may loop), and
// the archive is never packed into itself.
//
// The archive is written under a temporary name beside it and renamed when complete: a run
// that fails leaves an earlier archive as it was. The process's current folder is never
// changed. A progress text "  adding: <entry>" comes for each file as it is packed.
std::int32_t ZpArchive(const ZipCallbacks& callbacks, const ZipOptions& options,
                       const std::string& archive, const std::vector<std::string>& specs);

}  // namespace velundra::platform

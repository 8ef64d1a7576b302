/*
 * Finds files by keyword and measures folders. GetFileCount looks the keyword up in a fixed table
 * of searches and runs each one through SearchForFiles, which walks the folder tree.
 * GetFileInformation counts each match and, depending on the category's action, copies it, adds
 * its size to the run's remaining total or appends it to FileList. A single FileSearch carries the
 * count, the action and the current folder through the whole walk. GetDirectorySize adds up the
 * file sizes below a folder, and the path helpers give folder texts a trailing "/".
 */
#include "core/file_lists.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/job_state.h"
#include "core/settings.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {

// Names collected by the searches; AppendToFileList keeps one empty slot after the last name.
std::vector<std::string> FileList;
// The menu VOB names of the IFOs a CountInput search met, relative to its start folder.
std::vector<std::string> InputVobList;

namespace {

constexpr const char* kFileListsModule = "Folders_Types";

struct Search {
    const char* subFolder;  // below the caller's folder; empty: the folder itself
    const char* pattern;
    bool foldersFirst;  // matching folders are counted too
};

// One keyword, with the action GetFileInformation applies to every match and the searches run for
// it.
struct Category {
    const char* keyword;
    FileAction action;
    std::vector<Search> searches;  // in this order
};

const std::vector<Category>& Categories() {
    using enum FileAction;
    // Keywords must match exactly, case included; a keyword missing from this table makes
    // GetFileCount give 0.
    static const std::vector<Category> table = {
        {"LANGUAGEFILES", Collect, {{"", "*.lang", false}}},
        {"ALL",
         None,
         {{"", "*.ecl", false},
          {"", "*.log", false},
          {"", "*.bat", false},
          {"", "*.avs", false},
          {"", "*.d2v", false},
          {"", "*.MXP", false},
          {"SUBTITLES", "*.vob", false}}},
        {"RENAME",
         Collect,
         {{"", "*.VOB", false},
          {"", "*.M2V", false},
          {"", "*.WAV", false},
          {"", "*.AC3", false},
          {"", "*.MP2", false}}},
        {"MOUNTEDFOLDERS", CopyMountedFiles, {{"", "*.IFO", false}, {"", "*.BUP", false}}},
        {"AC3", None, {{"", "*.ac3", false}}},
        // PgcDemux names MPEG audio ".mpa" where DVD Decrypter writes ".mp2": both are the
        // audio of a demuxed stream, and left out here they would be dropped unconverted.
        {"AUDIO",
         None,
         {{"DEMUXED", "*.ac3", false},
          {"DEMUXED", "*.wav", false},
          {"DEMUXED", "*.mp2", false},
          {"DEMUXED", "*.mpa", false},
          {"DEMUXED_CELLID", "*.ac3", false},
          {"DEMUXED_CELLID", "*.wav", false},
          {"DEMUXED_CELLID", "*.mp2", false},
          {"DEMUXED_CELLID", "*.mpa", false}}},
        {"AUDIORENAME", Collect, {{"", "*.ac3", false}}},
        {"MOVEAUDIO",
         Collect,
         {{"", "*.ac3", false}, {"", "*.wav", false}, {"", "*.mp2", false}, {"", "*.mpa", false}}},
        {"M2V", None, {{"", "*.mpv", true}}},
        {"ENCODED", Collect, {{"", "*.m2v", false}, {"", "*.mpv", false}}},
        {"IDX", None, {{"SUBTITLES", "*.idx", true}}},
        {"ECLS", Collect, {{"", "*.ecl", false}}},
        {"COPY", Collect, {{"", "*.IFO", false}}},
        {"REBUILDER", Collect, {{"", "*.IFO", false}, {"", "*.VOB", false}}},
        {"INPUT", CountInput, {{"", "*.IFO", false}, {"", "*.VOB", false}}},
        {"DELETE", None, {{"", "*.*", true}}},
    };
    return table;
}

// The menu VOB of an IFO: the IFO's name with ".VOB" in place of its extension, spelt as
// the file beside it is when there is one (discs mounted on Linux often show lower-case
// names, and copies of them keep them).
std::string MenuVobName(const std::string& folder, const std::string& ifoName) {
    // "VIDEO_TS.IFO" becomes "VIDEO_TS.VOB"; a name with no dot keeps its whole text before
    // ".VOB".
    const std::string vob = ifoName.substr(0, ifoName.rfind('.')) + ".VOB";
    std::optional<std::filesystem::path> found = platform::FindIgnoringCase(folder, vob);
    // When no such file stands beside the IFO, the upper-case name is used.
    return found ? found->filename().string() : vob;
}

void AppendToFileList(const std::string& name) {
    if (FileList.empty()) {
        FileList.emplace_back();  // the list's closing empty slot, should a caller not set it
    }
    // The empty slot takes the name and a new empty slot follows: adding "a" then "b" gives "a",
    // "b", "".
    FileList.back() = name;
    FileList.emplace_back();
}

}  // namespace

std::int32_t GetFileCount(const std::string& folder, const std::string& keyword) {
    return OnErrorEnd(Proc{kFileListsModule, "GetFileCount"}, [&]() -> std::int32_t {
        const auto& table = Categories();
        auto category = std::find_if(table.begin(), table.end(),
                                     [&](const Category& c) { return keyword == c.keyword; });
        if (category == table.end() || !IsSearchableFolder(folder)) {
            return 0;
        }
        FileSearch search;
        search.action = category->action;
        for (const Search& s : category->searches) {
            // A sub-folder search starts below the caller's folder: "/d" with DEMUXED gives
            // "/d/DEMUXED".
            std::string start = *s.subFolder == '\0' ? folder : QualifyPath(folder) + s.subFolder;
            search.pattern = s.pattern;
            search.startFolder = start;
            if (s.foldersFirst) {
                search.folderPath = start;
                SearchForFolders(search);
            }
            // Reset after the folder search, whose recursion leaves folderPath at the last
            // sub-folder it entered.
            search.folderPath = start;
            SearchForFiles(search);
        }
        return search.count;
    });
}

void SearchForFiles(FileSearch& search) {
    TraceScope scope(Proc{kFileListsModule, "SearchForFiles"});
    // Leaves quietly on an error: the searches already done stand.
    try {
        std::string root = QualifyPath(search.folderPath);
        std::error_code ec;
        // The root folder and an empty text are never searched, nor is a path that is not a
        // folder.
        if (!IsSearchableFolder(search.folderPath) || !std::filesystem::is_directory(root, ec)) {
            return;
        }
        std::vector<platform::FolderEntry> entries = platform::ListFolder(root, "*.*");
        // Matches in this folder are handled before any sub-folder is entered, so FileList holds a
        // parent folder's names before its children's.
        GetFileInformation(search);
        if (!search.recurse) {
            return;
        }
        for (const platform::FolderEntry& e : entries) {
            // Links to folders are not followed, so a link back up the tree cannot loop the walk.
            if (e.isFolder && !e.isLink) {
                search.folderPath = root + e.name;
                SearchForFiles(search);
            }
        }
    } catch (const ProgramEnded&) {
        // The end of the program passes through; any other error only stops this branch.
        throw;
    } catch (...) {
    }
}

std::int32_t SearchForFolders(FileSearch& search) {
    return OnErrorEnd(Proc{kFileListsModule, "SearchForFolders"}, [&] {
        std::string root = QualifyPath(search.folderPath);
        std::int32_t n = 0;
        if (!IsSearchableFolder(search.folderPath)) {
            return n;
        }
        for (const platform::FolderEntry& e : platform::ListFolder(root, search.pattern)) {
            if (!e.isFolder) {
                continue;
            }
            ++n;
            // Each folder found adds itself and, when recursing, all the folders below it.
            if (search.recurse && !e.isLink) {
                search.folderPath = root + e.name;
                n += SearchForFolders(search);
            }
            search.count = n;
        }
        return n;
    });
}

void GetFileInformation(FileSearch& search) {
    OnErrorEnd(Proc{kFileListsModule, "GetFileInformation"}, [&] {
        if (!IsSearchableFolder(search.folderPath)) {
            return;
        }
        std::string root = QualifyPath(search.folderPath);
        std::string start = QualifyPath(search.startFolder);
        // This is the path from the start folder down: start "/d/SUBTITLES/" and folder
        // "/d/SUBTITLES/x/" give below "x/", so a match is listed as "x/a.idx".
        std::string below = !search.startFolder.empty() && root.starts_with(start)
                                ? root.substr(start.size())
                                : std::string();
        for (const platform::FolderEntry& e : platform::ListFolder(root, search.pattern)) {
            if (e.isFolder) {
                continue;
            }
            std::string bare = TrimNull(e.name);
            std::string name = below + bare;
            ++search.count;
            if (search.action == FileAction::CopyMountedFiles) {
                std::string source = platform::View().Text(platform::ViewText::SourceFolder);
                // The file is copied from the same relative place under the view's source folder
                // into ORIGINALS under the working directory, by its bare name, replacing any
                // earlier copy.
                std::filesystem::copy_file(QualifyPath(source) + name,
                                           WorkingDirectory + "/ORIGINALS/" + bare,
                                           std::filesystem::copy_options::overwrite_existing);
            }
            if (search.action == FileAction::CountInput) {
                // The whole size: a byte total must not wrap at 4 GiB.
                std::int64_t size = static_cast<std::int64_t>(e.size);
                if (platform::MatchesPattern(name, "*.IFO")) {
                    InputVobList.push_back(below + MenuVobName(root, bare));
                    // Example: a 12,288-byte IFO adds 24,576 bytes to RemainingFiles.
                    size *= 2;  // its BUP copy is copied too
                }
                Run().RemainingFiles += Currency::FromInteger(size);
            }
            // Scanning and collecting both want the name: it is listed once.
            if (Run().Scan || search.action == FileAction::Collect) {
                AppendToFileList(name);
            }
        }
    });
}

Currency GetDirectorySize(std::string& path) {
    TraceScope scope(Proc{kFileListsModule, "GetDirectorySize"});
    // The root or an empty path counts as empty, so the whole machine is never measured.
    if (!IsSearchableFolder(path)) {
        return Currency{};
    }
    // Adds the trailing "/" to the caller's own string, which the joins below and the recursion
    // rely on.
    SetPath(path);
    // Sizes are read as they are now: a demuxer may be writing into the folder. A size that
    // cannot be read adds nothing.
    Currency total{};
    for (const platform::FolderEntry& e : platform::ListFolder(path, "*")) {
        std::string name = e.name;
        StripNulls(name);
        // Linked folders are skipped, so a link cannot loop the walk.
        if (e.isFolder && !e.isLink) {
            std::string sub = path + name;
            total += GetDirectorySize(sub);
        }
        // A stop request returns the partial total at once, from every level of the recursion.
        if (StopFlag) {
            return total;
        }
        if (!e.isFolder) {
            std::error_code ec;
            std::uintmax_t size = std::filesystem::file_size(path + name, ec);
            if (!ec) {
                total += Currency::FromInteger(static_cast<std::int64_t>(size));
            }
        }
    }
    return total;
}

std::string QualifyPath(const std::string& path) {
    // "/a" gives "/a/", "/a/" is kept, and an empty path gives "/".
    return OnErrorEnd(Proc{kFileListsModule, "QualifyPath"},
                      [&] { return path.ends_with('/') ? path : path + "/"; });
}

bool IsSearchableFolder(const std::string& folder) {
    const std::filesystem::path path(folder);
    // Example: "/" and "/a/.." both normalize to the root and are refused.
    return !folder.empty() && path.lexically_normal() != path.root_path();
}

void SetPath(std::string& path) {
    OnErrorEnd(Proc{kFileListsModule, "SetPath"}, [&] { path = QualifyPath(path); });
}

std::string TrimNull(const std::string& text) {
    // A text with no NUL is kept whole.
    return OnErrorEnd(Proc{kFileListsModule, "TrimNull"},
                      [&] { return text.substr(0, text.find('\0')); });
}

void StripNulls(std::string& text) {
    OnErrorEnd(Proc{kFileListsModule, "StripNulls"}, [&] { text = TrimNull(text); });
}

}  // namespace velundra

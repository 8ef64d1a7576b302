#include "pipeline/authoring/write_back_backup.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>

#include "core/responsive_io.h"
#include "formats/disc_file_names.h"
#include "job/working_folders.h"
#include "job/write_back_journal.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/file_search.h"
#include "platform/text.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoteSource = "Source folder: ";

// The source folder a backup folder's note names; none without a note.
std::optional<std::string> NotedSource(const fs::path& folder) {
    std::ifstream in(folder / kBackupNote, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || !line.starts_with(kNoteSource)) {
        return std::nullopt;
    }
    return FromJournalField(line.substr(kNoteSource.size()));
}

// Whether the folder may take this write-back's kept files: its note names the source, and
// each file of those names it holds is that file's own bytes.
bool Fits(const fs::path& folder, const std::string& source, const OwnFiles& own) {
    if (NotedSource(folder) != source) {
        return false;
    }
    for (const auto& [name, digest] : own) {
        if (const std::optional<fs::path> kept = platform::FindIgnoringCase(folder, name)) {
            std::optional<FileDigest> there;
            DoLettingEventsRun([&] { there = DigestOfFile(*kept); });
            if (there != digest) {
                return false;
            }
        }
    }
    return true;
}

bool HoldsDiscFileOrNote(const fs::path& folder) {
    for (const platform::FolderEntry& e : platform::ListFolder(folder, "*")) {
        if (!e.isFolder && (ParseDiscFileName(e.name) || e.name == kBackupNote)) {
            return true;
        }
    }
    return false;
}

// The longest name the file system holding the folder takes, in bytes.
std::size_t NameMax(const fs::path& folder) {
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : 255;
}

// "MY_DISC 2026-12-14 23-30-48": the folder above the source's VIDEO_TS (the disc's) and
// the local time, which every file system takes in a name. A disc folder's name too long for
// that is shortened; the time stays whole, so two write-backs still get two folders.
std::string NewFolderName(const fs::path& backup, const std::string& source) {
    fs::path path = fs::path(source).lexically_normal();
    if (!path.has_filename()) {
        path = path.parent_path();
    }
    std::string disc = path.parent_path().filename().string();
    for (char& c : disc) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '_';
        }
    }
    if (disc.empty()) {
        disc = "disc";
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(platform::Now());
    std::tm local{};
    localtime_r(&now, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H-%M-%S", &local);
    const std::size_t max = NameMax(backup);
    std::string name;
    std::error_code ec;
    for (int n = 1; name.empty() || fs::exists(fs::symlink_status(backup / name, ec)); ++n) {
        const std::string end =
            std::string(" ") + time + (n == 1 ? std::string() : " (" + std::to_string(n) + ")");
        name = platform::CutToBytes(disc, max > end.size() ? max - end.size() : 0) + end;
    }
    return name;
}

}  // namespace

BackupFolder ChooseBackupFolder(const std::string& root, const std::string& source,
                                const OwnFiles& own) {
    const std::string top(workdir::kBackup);
    const fs::path backup = workdir::InWorkingDirectory(root, top);
    if (Fits(backup, source, own)) {
        return {top, false};
    }
    for (const platform::FolderEntry& e : platform::ListFolder(backup, "*")) {
        if (e.isFolder && !e.isLink && Fits(backup / e.name, source, own)) {
            return {top + "/" + e.name, false};
        }
    }
    if (!HoldsDiscFileOrNote(backup)) {
        return {top, true};
    }
    return {top + "/" + NewFolderName(backup, source), true};
}

void MakeBackupFolder(const platform::HeldFolder& root, const BackupFolder& backup,
                      const std::string& source) {
    if (!backup.make) {
        return;
    }
    std::optional<platform::HeldFolder> folder;
    DoLettingEventsRun([&] { folder.emplace(root.Make(backup.folder)); });
    const std::string note =
        std::string(kNoteSource) + JournalField(source) + "\nWritten back: " +
        platform::GeneralDateTimeText(platform::Now()) +
        "\nThe source's own files that a write-back of rebuilt menus replaced, as they were "
        "before it.\n";
    WriteFileLettingEventsRun(platform::FilePlace(*folder, kBackupNote), note,
                              platform::Flush::Durable);
}

}  // namespace velundra

/*
 * Locates, renames and deletes files in the demux folders of the title in hand. The folders are
 * derived from the globals TitleFolder and CurrentTitleSetIndex, so the results follow whichever
 * title and title set are current. Lookups ignore the case of names, and a rename refuses to
 * replace a file that already exists.
 */
#include "job/demux_files.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/job_state.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// The VError code thrown when the rename target already exists.
constexpr long kErrFileAlreadyExists = 58;

}  // namespace

VTS_Properties& CurrentTitleSet() {
    return DiscVTS().Item(CurrentTitleSetIndex);
}

std::string DemuxedFolder() {
    return workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Demuxed);
}

std::string DemuxedCellFolder() {
    return workdir::InTitleFolder(TitleFolder, workdir::TitleSub::DemuxedCellId);
}

std::string FindDemuxFile(const std::string& folder, const std::string& name) {
    std::optional<std::filesystem::path> found = platform::FindIgnoringCase(folder, name);
    // A directory with the name counts as no file.
    if (!found || std::filesystem::is_directory(*found)) {
        return {};
    }
    return found->string();
}

void RenameDemuxFile(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the test and the rename one step; a file system without it
    // answers EINVAL, and then the test comes first.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    // errno is copied at once, because the filesystem calls below may change it.
    int error = errno;
    // On this path the test and the rename are two separate steps, so another file appearing
    // between them is not caught; std::filesystem::rename throws on its own failure.
    if (error == EINVAL) {
        std::error_code ec;
        if (std::filesystem::exists(to, ec)) {
            error = EEXIST;
        } else {
            std::filesystem::rename(from, to);
            return;
        }
    }
    if (error == EEXIST) {
        throw VError(kErrFileAlreadyExists, "File already exists: " + to);
    }
    // Any other failure is thrown as filesystem_error, keeping the original errno.
    throw std::filesystem::filesystem_error("rename", from, to,
                                            std::error_code(error, std::generic_category()));
}

void DeleteDemuxFile(const std::string& folder, const std::string& name) {
    const std::string path = FindDemuxFile(folder, name);
    if (!path.empty()) {
        // remove throws if the file cannot be deleted.
        std::filesystem::remove(path);
    }
}

}  // namespace velundra

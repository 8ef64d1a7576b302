/*
 * Runs the archiver for a cZip job. The job's accessors write its ZipOptions record and spec list;
 * Zip and Delete pass both to CreateZipArchive, which wraps the job's optional Events handlers in
 * the archiver's four callbacks. A Run record lives for one call and carries a cancel and the
 * password-confirm state from one callback to the next. After the run, Zip keeps the archiver's
 * result and counts it a success only if the archive file is there.
 */
#include "platform/zip_job.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/text.h"

namespace velundra::platform {
namespace {

// TextOf refuses texts of this length or more, and texts of one byte, so the handlers never see
// them.
constexpr std::int32_t kLongestText = 1024;  // texts this long or longer are not looked at
// The limit on a comment before its NUL is written into the archiver's kZipCommentBuffer bytes.
constexpr std::size_t kLongestComment = 255;

// True for the empty text too; only spaces and tabs count as blank.
bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// Strips spaces and tabs at both ends: "  ab \t" gives "ab", and an all-blank text gives an empty
// one.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The archiver's text as far as its first NUL; nothing for one of 1 byte or 1024 and more.
bool TextOf(const char* bytes, std::int32_t length, std::string& text) {
    if (length <= 1 || length >= kLongestText) {
        return false;
    }
    // Copies all length bytes and then cuts at the first NUL: "abc\0xy" with length 6 becomes
    // "abc"; with no NUL the whole text stays.
    text.assign(bytes, static_cast<std::size_t>(length));
    text.resize(std::strlen(text.c_str()));
    return true;
}

// The state of one run: a cancel holds for the rest of it, and the first password is asked
// for without, every later one with, the confirm flag.
struct Run {
    // The Run sits on CreateZipArchive's stack and the callbacks hold it by reference, so it is
    // valid only while ZpArchive runs.
    cZip& job;
    bool cancelRequested{false};
    bool confirmPassword{false};
};

}  // namespace

// A new job writes no folder entries, names entries by file name only and does not recurse.
cZip::cZip() {
    StoreDirectories(false);
    StoreFolderNames(false);
    RecurseSubDirs(false);
}

std::int32_t cZip::MessageLevel() const {
    // Quiet wins when both flags are set; neither flag set reads as 2.
    return options_.Quiet != 0 ? 0 : options_.Verbose != 0 ? 1 : 2;
}

void cZip::MessageLevel(std::int32_t level) {
    if (level < 0 || level > 2) {
        return;
    }
    // Level 2 clears both flags.
    options_.Quiet = level == 0 ? 1 : 0;
    options_.Verbose = level == 1 ? 1 : 0;
}

const std::string& cZip::FileSpec(std::int32_t index) const {
    if (index < 1 || index > FileSpecCount()) {
        throw std::out_of_range("cZip::FileSpec: no spec " + std::to_string(index));
    }
    // Specs are numbered from 1, so spec 1 is element 0.
    return specs_[static_cast<std::size_t>(index - 1)];
}

void cZip::Zip() {
    // Result is stored before the file check, so Result holds the archiver's code even when
    // Success is false.
    result_ = CreateZipArchive(*this, options_, specs_);
    std::filesystem::path archive(zipFile_);
    // A relative archive name is looked up under the base folder, unless the base is blank.
    if (archive.is_relative() && !Blank(options_.BasePath)) {
        archive = std::filesystem::path(options_.BasePath) / archive;
    }
    // The error_code overload makes a failed check read as false instead of throwing.
    std::error_code ec;
    success_ = result_ == kZipOk && !zipFile_.empty() &&
               std::filesystem::is_regular_file(archive, ec);
}

void cZip::Delete() {
    // Delete stores neither a result nor a success, and it clears the mode afterwards so that a
    // later Zip packs again.
    options_.DeleteMode = 1;
    CreateZipArchive(*this, options_, specs_);
    options_.DeleteMode = 0;
}

std::string ReplaceSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::int32_t CreateZipArchive(cZip& job, ZipOptions& options, const std::vector<std::string>& specs) {
    Run run{job};
    ZipCallbacks callbacks;
    // Texts TextOf refuses are dropped; the answer is always 0, so progress can never cancel.
    callbacks.progress = [&run](const char* bytes, std::int32_t length) -> std::int32_t {
        std::string text;
        if (!TextOf(bytes, length, text)) {
            return 0;
        }
        text = ReplaceSlashes(text);
        if (run.job.Events.Progress) {
            run.job.Events.Progress(1, text);
        }
        return 0;
    };
    callbacks.service = [&run](const char* bytes, std::int32_t length) -> std::int32_t {
        std::string text;
        if (!TextOf(bytes, length, text)) {
            return 0;
        }
        bool cancel = false;
        if (run.job.Events.Cancel) {
            run.job.Events.Cancel(text, cancel);
        }
        if (cancel) {
            // Recording the cancel makes a later comment or password request answer 1 without
            // asking the holder.
            run.cancelRequested = true;
            return 1;
        }
        return 0;
    };
    callbacks.comment = [&run](char* buffer) -> std::int16_t {
        if (run.cancelRequested) {
            return 1;
        }
        std::string comment;
        bool cancel = false;
        if (run.job.Events.CommentRequest) {
            run.job.Events.CommentRequest(comment, cancel);
        }
        comment = Trimmed(comment);
        // A comment that is blank after trimming cancels the run the same way as an explicit
        // cancel.
        if (comment.empty() || cancel) {
            run.cancelRequested = true;
            return 1;
        }
        comment = CutToBytes(comment, kLongestComment);
        std::memcpy(buffer, comment.data(), comment.size());
        buffer[comment.size()] = '\0';
        return 0;
    };
    callbacks.password = [&run](char* buffer, std::int32_t size) -> std::int16_t {
        if (run.cancelRequested) {
            return 1;
        }
        std::string password;
        bool cancel = false;
        if (run.job.Events.PasswordRequest) {
            run.job.Events.PasswordRequest(password, size, run.confirmPassword, cancel);
        }
        password = Trimmed(password);
        if (password.empty() || cancel) {
            run.cancelRequested = true;
            return 1;
        }
        // One byte is kept for the NUL, so the archiver never reads past the password.
        const auto room = static_cast<std::size_t>(std::clamp(size, 1, kZipPasswordBuffer) - 1);
        // With size 80 the room is 79: all 80 bytes are zeroed and at most 79 password bytes are
        // copied.
        password = CutToBytes(password, room);
        std::memset(buffer, 0, room + 1);
        std::memcpy(buffer, password.data(), password.size());
        // Only a password that was delivered sets the flag, so the next request asks for a
        // confirmation.
        run.confirmPassword = true;
        return 0;
    };
    // The options go by reference, and ZpArchive's code is returned unchanged.
    return ZpArchive(callbacks, options, job.ZipFile(), specs);
}

}  // namespace velundra::platform

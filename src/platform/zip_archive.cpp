/*
 * Builds, updates or trims a zip archive with libzip from lists of file specifications, driven by
 * the holder's callbacks. ZpArchive resolves the base folder and archive path, then either removes
 * matching entries through DeleteEntries or lets a Collector gather matching files. Each file is
 * added as a FileSource, a libzip source callback that opens, converts and reads the file only
 * while zip_close writes the archive, so its progress text, cancel check and read errors all come
 * then. RunHooks carries the callbacks and the cancelled flag that all sources of one run share.
 */
#include "platform/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "platform/file_search.h"
#include "platform/unique_fd.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

// Keep copies every byte, ToLf turns each CR LF into LF, and ToCrLf puts a CR before each LF that
// lacks one.
enum class LineEnds { Keep, ToLf, ToCrLf };

// Converts line ends of a stream that arrives in pieces: a CR at the end of one piece may
// begin a CR LF that the next piece ends.
class LineEndConverter {
public:
    explicit LineEndConverter(LineEnds mode) : mode_(mode) {}

    std::string Feed(std::string_view in) {
        std::string out;
        out.reserve(in.size() + in.size() / 8);
        for (char c : in) {
            if (mode_ == LineEnds::ToCrLf) {
                // lastWasCr_ carries over between calls, so a CR that ends one piece and the LF
                // that starts the next stay one pair: "a\r" then "\nb" gives "a\r\nb".
                if (c == '\n' && !lastWasCr_) {
                    out.push_back('\r');
                }
                out.push_back(c);
                lastWasCr_ = c == '\r';
            } else if (mode_ == LineEnds::ToLf) {
                // A CR is held until the next character shows whether it begins CR LF: "a\r\nb\rc"
                // gives "a\nb\rc", and a CR held across a piece boundary is handled the same way.
                if (pendingCr_ && c != '\n') {
                    out.push_back('\r');
                }
                pendingCr_ = c == '\r';
                if (!pendingCr_) {
                    out.push_back(c);
                }
            } else {
                out.push_back(c);
            }
        }
        return out;
    }
    std::string Finish() {
        // A CR still held at the end of the stream had no LF after it and is written out; clearing
        // both flags readies the converter for another stream.
        std::string out = pendingCr_ ? "\r" : "";
        pendingCr_ = false;
        lastWasCr_ = false;
        return out;
    }

private:
    LineEnds mode_;
    bool lastWasCr_{false};
    bool pendingCr_{false};
};

// One file to pack.
struct Candidate {
    fs::path file;
    std::string entry;  // its name in the archive, "/" between folders
};

// What a run tells its holder while libzip writes the archive.
struct RunHooks {
    const ZipCallbacks* callbacks;
    // quiet silences only progress text; the service callback is still asked, so a quiet run can
    // still be cancelled.
    bool quiet;
    bool verbose;
    // Once set, cancelled stays true, so every later Service call fails as well and ZpArchive
    // reports the run as aborted.
    bool cancelled{false};

    void Progress(const std::string& text) const {
        if (!quiet && callbacks->progress) {
            callbacks->progress(text.data(), static_cast<std::int32_t>(text.size()));
        }
    }
    // False when the holder cancels.
    bool Service(const std::string& text) {
        if (callbacks->service &&
            callbacks->service(text.data(), static_cast<std::int32_t>(text.size())) != 0) {
            cancelled = true;
        }
        return !cancelled;
    }
};

// A libzip source that reads the file only when libzip packs it, so the progress text and
// the holder's cancel come with the file actually being written.
class FileSource {
public:
    // Each FileSource is created with new by ZpArchive and deletes itself when libzip sends
    // ZIP_SOURCE_FREE.
    FileSource(Candidate candidate, RunHooks* hooks, LineEnds lineEnds)
        : candidate_(std::move(candidate)), hooks_(hooks), lineEnds_(lineEnds),
          converter_(lineEnds) {
        zip_error_init(&error_);
    }
    ~FileSource() { zip_error_fini(&error_); }

    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        return static_cast<FileSource*>(state)->Handle(data, length, command);
    }

private:
    // Stores the libzip and system error codes for ZIP_SOURCE_ERROR to hand back, and returns the
    // -1 that libzip expects from a failed command.
    zip_int64_t Fail(int zipError, int systemError = 0) {
        zip_error_set(&error_, zipError, systemError);
        return -1;
    }

    // The size after conversion, read once through the converter.
    std::optional<zip_uint64_t> ConvertedSize() {
        // The file is read once here only to count the bytes after conversion, so that STAT can
        // give libzip the size of the data Read will deliver; e.g. "a\nb\n" with ToCrLf counts 6.
        UniqueFd fd(::open(candidate_.file.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.Valid()) {
            return std::nullopt;
        }
        LineEndConverter counter(lineEnds_);
        zip_uint64_t total = 0;
        std::array<char, 65536> buffer{};
        for (;;) {
            ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
            // A read interrupted by a signal is retried rather than treated as an error.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return std::nullopt;
            }
            if (n == 0) {
                // The count includes a trailing CR that Finish writes out.
                return total + counter.Finish().size();
            }
            total += counter.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n))).size();
        }
    }

    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN: {
                // The service callback sees each entry name as libzip opens its source; a cancel
                // here makes zip_close fail, and ZpArchive recognises the case through
                // hooks.cancelled.
                if (!hooks_->Service(candidate_.entry)) {
                    return Fail(ZIP_ER_CANCELLED);
                }
                fd_ = UniqueFd(::open(candidate_.file.c_str(), O_RDONLY | O_CLOEXEC));
                if (!fd_.Valid()) {
                    return Fail(ZIP_ER_OPEN, errno);
                }
                std::string text = "  adding: " + candidate_.entry;
                if (hooks_->verbose) {
                    // The byte count is size_, which STAT sets, so with conversion it is the
                    // converted size.
                    text += " (" + std::to_string(size_) + " bytes)";
                }
                hooks_->Progress(text);
                // A fresh converter and an empty buffer let a reopened source start from the
                // file's first byte with no state left from an earlier pass.
                converter_ = LineEndConverter(lineEnds_);
                pending_.clear();
                atEnd_ = false;
                return 0;
            }
            case ZIP_SOURCE_READ:
                return Read(static_cast<char*>(data), length);
            case ZIP_SOURCE_CLOSE:
                fd_.Reset();
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
                if (st == nullptr) {
                    return -1;
                }
                struct stat info {};
                if (::stat(candidate_.file.c_str(), &info) != 0) {
                    return Fail(ZIP_ER_READ, errno);
                }
                size_ = static_cast<zip_uint64_t>(info.st_size);
                // With conversion the file's own size differs from what Read delivers, so the
                // converted size replaces it.
                if (lineEnds_ != LineEnds::Keep) {
                    std::optional<zip_uint64_t> converted = ConvertedSize();
                    if (!converted) {
                        return Fail(ZIP_ER_READ, errno);
                    }
                    size_ = *converted;
                }
                zip_stat_init(st);
                st->size = size_;
                st->mtime = info.st_mtime;
                st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_FREE:
                // The object deletes itself here; nothing may use it after this command.
                delete this;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                // Lists the commands this source answers; -1 ends the list.
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                return Fail(ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t Read(char* data, zip_uint64_t length) {
        std::array<char, 65536> buffer{};
        // Whole 64 KiB blocks are read until enough converted bytes wait or the file ends;
        // converted bytes beyond length stay in pending_ for the next READ. E.g. length 100 and a
        // 150-byte file with Keep: one read of 150, 100 returned, 50 kept.
        while (pending_.size() < length && !atEnd_) {
            ssize_t n = ::read(fd_.Get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return Fail(ZIP_ER_READ, errno);
            }
            if (n == 0) {
                // At end of file a CR the converter still holds is flushed and atEnd_ stops
                // further reads, so once pending_ is empty READ returns 0, which libzip takes as
                // the end of data.
                pending_ += converter_.Finish();
                atEnd_ = true;
            } else {
                pending_ += converter_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            }
        }
        std::size_t count = std::min<std::size_t>(pending_.size(), length);
        std::memcpy(data, pending_.data(), count);
        pending_.erase(0, count);
        return static_cast<zip_int64_t>(count);
    }

    Candidate candidate_;
    RunHooks* hooks_;
    LineEnds lineEnds_;
    LineEndConverter converter_;
    UniqueFd fd_;
    zip_error_t error_;
    zip_uint64_t size_{0};
    std::string pending_;
    bool atEnd_{false};
};

bool Hidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);  // a link to a file counts; a fifo or device not
}

std::string Normalised(std::string spec) {
    std::replace(spec.begin(), spec.end(), '\\', '/');
    while (spec.starts_with("./")) {
        spec.erase(0, 2);
    }
    while (spec.starts_with('/')) {
        spec.erase(0, 1);
    }
    return spec;
}

// Empty names from doubled slashes or either end are dropped: "a//b/" gives a and b.
std::vector<std::string> SplitNames(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos
                                                                         : slash - start);
        if (!name.empty()) {
            names.push_back(name);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return names;
}

// Gathers the regular files that the specs name below the base folder, each relative name once, in
// the order they are found, leaving out the archive itself. options_ is a reference to the
// caller's options, which must outlive the Collector.
class Collector {
public:
    Collector(const ZipOptions& options, fs::path base, fs::path archivePath)
        : options_(options), base_(std::move(base)), archivePath_(std::move(archivePath)) {}

    std::vector<Candidate> Collect(const std::vector<std::string>& specs) {
        std::vector<std::string> normalised;
        for (const std::string& s : specs) {
            std::string n = Normalised(s);
            if (!n.empty()) {
                normalised.push_back(n);
            }
        }
        // With recursion, every file below base is listed and its whole relative path, such as
        // "sub/a.txt", is tested against each spec; without it, each spec is followed name by
        // name, one folder level per name.
        if (options_.RecurseSubDirs != 0) {
            Walk(base_, "", normalised);
        } else {
            for (const std::string& spec : normalised) {
                Glob(base_, "", SplitNames(spec), 0);
            }
        }
        return std::move(found_);
    }

private:
    bool Include(const std::string& name) const {
        return options_.IncludeSystemAndHiddenFiles != 0 || !Hidden(name);
    }

    bool IsArchive(const fs::path& file) const {
        std::error_code ec;
        // fs::equivalent compares the files themselves, so the archive is left out whatever path
        // names it; any error, such as an archive that does not exist yet, counts as not the
        // archive.
        return fs::equivalent(file, archivePath_, ec);
    }

    void Add(const fs::path& file, const std::string& relative) {
        // seen_ lets a file reached by two specs appear only once, under the first candidate
        // found.
        if (!IsRegularFile(file) || IsArchive(file) || !seen_.insert(relative).second) {
            return;
        }
        found_.push_back({file, relative});
    }

    void Walk(const fs::path& folder, const std::string& prefix,
              const std::vector<std::string>& specs) {
        for (const FolderEntry& e : ListFolder(folder, "*")) {
            if (!Include(e.name)) {
                continue;
            }
            const std::string relative = prefix + e.name;
            if (e.isFolder) {
                // Links to folders are not followed, so the walk cannot loop through a link back
                // up the tree.
                if (!e.isLink) {
                    Walk(folder / e.name, relative + "/", specs);
                }
                continue;
            }
            if (std::any_of(specs.begin(), specs.end(),
                            [&](const std::string& s) { return MatchesPattern(relative, s); })) {
                Add(folder / e.name, relative);
            }
        }
    }

    void Glob(const fs::path& folder, const std::string& prefix,
              const std::vector<std::string>& names, std::size_t at) {
        if (at >= names.size()) {
            return;
        }
        const bool last = at + 1 == names.size();
        for (const FolderEntry& e : ListFolder(folder, names[at])) {
            // A hidden entry is still taken when the spec names it exactly, as ".profile" does,
            // while a pattern such as "*" passes it over.
            if (!Include(e.name) && names[at] != e.name) {
                continue;
            }
            // Only the last name may match files; each earlier name must match a real folder, not
            // a link to one.
            if (last && !e.isFolder) {
                Add(folder / e.name, prefix + e.name);
            } else if (!last && e.isFolder && !e.isLink) {
                Glob(folder / e.name, prefix + e.name + "/", names, at + 1);
            }
        }
    }

    const ZipOptions& options_;
    fs::path base_;
    fs::path archivePath_;
    std::vector<Candidate> found_;
    std::set<std::string> seen_;
};

// With JunkFolderNames only the file name is kept, so "sub/a.txt" is stored as "a.txt".
std::string EntryName(const ZipOptions& options, const std::string& relative) {
    if (options.JunkFolderNames == 0) {
        return relative;
    }
    std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

struct ZipCloser {
    // zip_discard closes without writing, so an archive still held on an early return leaves the
    // file untouched.
    void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
using UniqueZip = std::unique_ptr<zip_t, ZipCloser>;

// Asks the holder for the password twice, the second time to confirm it, as an archiver
// asks a user at a prompt.
std::optional<std::string> AskPassword(const ZipCallbacks& callbacks, std::int32_t& result) {
    // Without a password callback encryption cannot go ahead, which counts as bad parameters
    // rather than a cancel.
    if (!callbacks.password) {
        result = kZipParameters;
        return std::nullopt;
    }
    std::array<std::string, 2> answers;
    for (std::string& answer : answers) {
        // The extra zero byte stops strnlen even when the holder fills all kZipPasswordBuffer
        // bytes.
        std::array<char, kZipPasswordBuffer + 1> buffer{};
        if (callbacks.password(buffer.data(), kZipPasswordBuffer) != 0) {
            result = kZipAborted;
            return std::nullopt;
        }
        answer.assign(buffer.data(), strnlen(buffer.data(), kZipPasswordBuffer));
    }
    // A mismatch or an empty password is refused in the same way as a missing callback.
    if (answers[0] != answers[1] || answers[0].empty()) {
        result = kZipParameters;
        return std::nullopt;
    }
    return answers[0];
}

std::optional<std::string> AskComment(const ZipCallbacks& callbacks, std::int32_t& result) {
    std::array<char, kZipCommentBuffer + 1> buffer{};
    // A missing comment callback counts as a cancel here, unlike a missing password callback.
    if (!callbacks.comment || callbacks.comment(buffer.data()) != 0) {
        result = kZipAborted;
        return std::nullopt;
    }
    return std::string(buffer.data(), strnlen(buffer.data(), kZipCommentBuffer));
}

std::int32_t Fail(RunHooks& hooks, std::int32_t result, const std::string& why) {
    // Each failure is told as "zip error: ..." progress text, silenced when quiet, and its result
    // code is passed back unchanged.
    hooks.Progress("zip error: " + why);
    return result;
}

std::int32_t DeleteEntries(RunHooks& hooks, const fs::path& archivePath,
                           const std::vector<std::string>& specs) {
    int error = 0;
    // Opened without ZIP_CREATE, so a missing archive fails here as a bad archive.
    UniqueZip archive(zip_open(archivePath.c_str(), 0, &error));
    if (!archive) {
        return Fail(hooks, kZipBadArchive, "cannot open " + archivePath.string());
    }
    std::int32_t deleted = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr) {
            continue;
        }
        const std::string entry = name;
        if (std::none_of(specs.begin(), specs.end(), [&](const std::string& s) {
                return MatchesPattern(entry, Normalised(s));
            })) {
            continue;
        }
        // A cancel returns before zip_close, so the marked deletions are discarded with the
        // archive.
        if (!hooks.Service(entry)) {
            return Fail(hooks, kZipAborted, "cancelled");
        }
        hooks.Progress("deleting: " + entry);
        // zip_delete only marks the entry, so the indexes of later entries keep their meaning
        // through the loop; zip_close writes the change.
        zip_delete(archive.get(), static_cast<zip_uint64_t>(i));
        ++deleted;
    }
    if (deleted == 0) {
        return Fail(hooks, kZipNothingToDo, "nothing to do");
    }
    if (zip_close(archive.get()) != 0) {
        return Fail(hooks, kZipCannotWrite, zip_strerror(archive.get()));
    }
    // A successful zip_close has freed the archive, so the pointer is released to keep the deleter
    // from discarding it.
    archive.release();
    return kZipOk;
}

}  // namespace

// Returns a kZip result code; each return before the final zip_close discards the opened archive,
// leaving the file as it was.
std::int32_t ZpArchive(const ZipCallbacks& callbacks, const ZipOptions& options,
                       const std::string& archive, const std::vector<std::string>& specs) {
    RunHooks hooks{&callbacks, options.Quiet != 0, options.Verbose != 0};
    if (archive.empty()) {
        return Fail(hooks, kZipCannotWrite, "no archive named");
    }
    std::error_code ec;
    // A blank or all-space BasePath means the current folder, and a relative archive name is taken
    // from the base: base /w and "out.zip" give /w/out.zip.
    const fs::path base = options.BasePath.find_first_not_of(' ') == std::string::npos
                              ? fs::current_path(ec)
                              : fs::path(options.BasePath);
    fs::path archivePath(archive);
    if (archivePath.is_relative()) {
        archivePath = base / archivePath;
    }
    // Delete mode neither collects files nor asks for a password or a comment.
    if (options.DeleteMode != 0) {
        return DeleteEntries(hooks, archivePath, specs);
    }

    Collector collector(options, base, archivePath);
    std::vector<Candidate> files = collector.Collect(specs);

    // Update and freshen compare with what the archive holds, so they keep it too.
    const bool keepEntries =
        options.AllowAppend != 0 || options.UpdateOnlyIfNewer != 0 || options.FreshenFiles != 0;
    const bool archiveExists = fs::exists(archivePath, ec);
    int error = 0;
    // Without append, update or freshen, or when no archive exists yet, the archive is created
    // anew and any old content is truncated on close.
    UniqueZip zip(zip_open(archivePath.c_str(),
                           keepEntries && archiveExists ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!zip) {
        zip_error_t why;
        zip_error_init_with_code(&why, error);
        std::string text = zip_error_strerror(&why);
        zip_error_fini(&why);
        // Failing to open an existing archive whose entries are to be kept means a bad archive;
        // otherwise the target cannot be written.
        return Fail(hooks, archiveExists && keepEntries ? kZipBadArchive : kZipCannotWrite,
                    archivePath.string() + ": " + text);
    }

    std::optional<std::string> password;
    std::int32_t result = kZipOk;
    if (options.Encrypt != 0) {
        // AES-256 support is checked before the holder is asked for a password, so an unsupported
        // run never prompts.
        if (zip_encryption_method_supported(ZIP_EM_AES_256, 1) == 0) {
            return Fail(hooks, kZipParameters, "encryption is not available");
        }
        password = AskPassword(callbacks, result);
        if (!password) {
            return Fail(hooks, result, "no password");
        }
    }

    // CR LF to LF wins when both conversions are asked for.
    const LineEnds lineEnds = options.ConvertCRLFToLF != 0   ? LineEnds::ToLf
                              : options.ConvertLFToCRLF != 0 ? LineEnds::ToCrLf
                                                             : LineEnds::Keep;
    std::set<std::string> folders;
    std::int32_t added = 0;
    for (Candidate& c : files) {
        c.entry = EntryName(options, c.entry);
        const zip_int64_t existing = zip_name_locate(zip.get(), c.entry.c_str(), 0);
        // Freshen only replaces entries the archive already holds; new files are left out.
        if (options.FreshenFiles != 0 && existing < 0) {
            continue;
        }
        // Update and freshen skip a file not newer than its entry: file mtime 100 against entry
        // mtime 100 is skipped, 101 is added; when either time is unknown the file is added.
        if ((options.UpdateOnlyIfNewer != 0 || options.FreshenFiles != 0) && existing >= 0) {
            zip_stat_t held;
            struct stat info {};
            if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(existing), 0, &held) == 0 &&
                (held.valid & ZIP_STAT_MTIME) != 0 && ::stat(c.file.c_str(), &info) == 0 &&
                info.st_mtime <= held.mtime) {
                continue;
            }
        }
        // Each parent folder gets its own entry ending in "/", once per run and only if the
        // archive lacks it: "a/b/c.txt" adds "a/" and "a/b/".
        if (options.NoDirectoryEntries == 0 && options.JunkFolderNames == 0) {
            for (std::size_t slash = c.entry.find('/'); slash != std::string::npos;
                 slash = c.entry.find('/', slash + 1)) {
                std::string folder = c.entry.substr(0, slash + 1);
                if (folders.insert(folder).second && zip_name_locate(zip.get(), folder.c_str(), 0) < 0) {
                    zip_dir_add(zip.get(), folder.c_str(), ZIP_FL_ENC_UTF_8);
                }
            }
        }
        // The source frees this state itself on ZIP_SOURCE_FREE; only when zip_source_function
        // fails is it deleted here.
        auto* state = new FileSource(c, &hooks, lineEnds);
        zip_source_t* source = zip_source_function(zip.get(), &FileSource::Callback, state);
        if (source == nullptr) {
            delete state;
            return Fail(hooks, kZipCannotWrite, zip_strerror(zip.get()));
        }
        // ZIP_FL_OVERWRITE replaces an entry of the same name, which lets update and freshen swap
        // in a newer file; the data is read only later, at zip_close.
        const zip_int64_t index =
            zip_file_add(zip.get(), c.entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A failed add leaves the source with the caller, so it is freed here and the file is
            // skipped with a warning.
            zip_source_free(source);
            hooks.Progress("zip warning: name not unique: " + c.entry);
            continue;
        }
        if (password) {
            // Every entry added in this run is encrypted with the same password.
            zip_file_set_encryption(zip.get(), static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                    password->c_str());
        }
        ++added;
    }
    // When nothing is to be added, e.g. freshen with no matching entries, the run fails before the
    // comment is asked for and leaves the archive untouched.
    if (added == 0) {
        return Fail(hooks, kZipNothingToDo, "nothing to do");
    }
    if (options.AddComment != 0) {
        std::optional<std::string> comment = AskComment(callbacks, result);
        if (!comment) {
            return Fail(hooks, result, "no comment");
        }
        // A zip comment's length is a 16-bit field, so the comment is cut to at most 65535 bytes.
        zip_set_archive_comment(zip.get(), comment->data(),
                                static_cast<zip_uint16_t>(std::min<std::size_t>(comment->size(), 65535)));
    }

    // libzip writes everything here, into a temporary file beside the archive that it
    // renames over the archive only once complete.
    if (zip_close(zip.get()) != 0) {
        zip_error_t* why = zip_get_error(zip.get());
        const int code = zip_error_code_zip(why);
        // hooks.cancelled identifies a holder's cancel even when libzip reports it under another
        // code.
        if (hooks.cancelled || code == ZIP_ER_CANCELLED) {
            return Fail(hooks, kZipAborted, "cancelled");
        }
        // ZIP_ER_OPEN and ZIP_ER_READ are the codes FileSource sets for input files, so they mean
        // unreadable input; any other failure counts as a write failure.
        const bool reading = code == ZIP_ER_OPEN || code == ZIP_ER_READ;
        return Fail(hooks, reading ? kZipCannotRead : kZipCannotWrite, zip_error_strerror(why));
    }
    // Released because the successful zip_close has already freed the archive.
    zip.release();
    return kZipOk;
}

}  // namespace velundra::platform

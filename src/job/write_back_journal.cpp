/*
 * Turns a write-back journal into its line text and back, and writes it to the working folder.
 * WriteBackJournalText puts the head line first, then SOURCE, one REPLACE or ADD line per change,
 * WHOLE when set, and END. ReadWriteBackJournal checks the head, splits each later line on tabs
 * and hands change lines to ReadChange, which checks each field before it appends the change. One
 * set of capitalized names, shared by those ReadChange calls, refuses a file named twice. Path
 * fields pass through JournalField and FromJournalField, so that a tab or line break inside a path
 * cannot split a line.
 */
#include "job/write_back_journal.h"

#include <set>
#include <sstream>

#include "core/responsive_io.h"
#include "formats/disc_file_names.h"
#include "job/working_folders.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalHead = "VELUNDRA WRITE-BACK 2";
// Recognized only so that the reader can give its own reason for refusing such a journal.
constexpr const char* kEarlierHead = "VELUNDRA WRITE-BACK 1";

}  // namespace

// Tab, line breaks, the other control bytes and "%" as "%XX", so that any path the job
// accepts comes back as it was.
std::string JournalField(const std::string& field) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        // For example, a tab (0x09) becomes "%09" and "%" (0x25) becomes "%25", so a decoded "%"
        // always starts an escape.
        if (byte < 0x20 || byte == 0x7F || c == '%') {
            text += '%';
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0x0F];
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> FromJournalField(const std::string& field) {
    std::string text;
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (field[k] != '%') {
            text += field[k];
            continue;
        }
        // Two hex digits must follow the "%": for "a%4" (size 3, k = 1), 3 >= 3, so the field is
        // refused.
        if (k + 2 >= field.size()) {
            return std::nullopt;
        }
        const int high = platform::HexDigitValue(field[k + 1]);
        const int low = platform::HexDigitValue(field[k + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%09" gives 0 * 16 + 9, a tab; k then skips both digits.
        text += static_cast<char>(high * 16 + low);
        k += 2;
    }
    return text;
}

namespace {

std::string DigestFields(const FileDigest& digest) {
    return std::to_string(digest.size) + "\t" + digest.sha256;
}

std::optional<FileDigest> ParseDigest(const std::string& size, const std::string& sha256) {
    // At most 19 digits keeps std::stoull within 64 bits, since 9999999999999999999 is below 2^64.
    // The digest must be exactly 64 lowercase hex characters.
    if (size.empty() || size.size() > 19 ||
        size.find_first_not_of("0123456789") != std::string::npos || sha256.size() != 64 ||
        sha256.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return std::nullopt;
    }
    return FileDigest{std::stoull(size), sha256};
}

// A path relative to the working folder inside one of its folders `under`, without a way
// out of it ("..", an absolute path, an empty part).
bool InsideFolder(const std::string& path, std::string_view under) {
    const fs::path p(path);
    if (p.is_absolute() || path.find('\0') != std::string::npos) {
        return false;
    }
    auto part = p.begin();
    // The first part must be the folder `under` itself.
    if (part == p.end() || *part != fs::path(under)) {
        return false;
    }
    std::size_t parts = 0;
    for (; part != p.end(); ++part, ++parts) {
        const std::string s = part->string();
        if (s.empty() || s == "." || s == "..") {
            return false;
        }
    }
    // The count includes `under`, so "BACKUP" alone is refused and "BACKUP/VTS_01_0.IFO" (2 parts)
    // passes.
    return parts >= 2;
}

// Why a line cannot be one of the journal; empty when it is, the change added.
std::string ReadChange(const std::vector<std::string>& fields, WriteBackJournal& journal,
                       std::set<std::string>& names) {
    const bool replace = fields[0] == "REPLACE";
    // REPLACE carries the own size, own digest and kept path on top of ADD's five fields.
    if (fields.size() != (replace ? 8u : 5u)) {
        return "it has " + std::to_string(fields.size()) + " fields";
    }
    WriteBackChange change;
    change.name = fields[1];
    const std::optional<DiscFileName> disc = ParseDiscFileName(change.name);
    // A name that parses but whose canonical text differs from it in more than case is refused.
    if (!disc || DiscFileNameText(*disc) != platform::UpperCase(change.name)) {
        return "\"" + change.name + "\" is no DVD-Video file name";
    }
    // Names are compared in capitals, so "vts_01_0.ifo" after "VTS_01_0.IFO" counts as a
    // duplicate.
    if (!names.insert(platform::UpperCase(change.name)).second) {
        return change.name + " is named twice";
    }
    const std::optional<FileDigest> put = ParseDigest(fields[2], fields[3]);
    if (!put) {
        return "the size or digest of " + change.name + " cannot be read";
    }
    change.put = *put;
    const std::optional<std::string> made = FromJournalField(fields[4]);
    // New bytes may lie in the staging folder or in VIDEO_TS, while kept bytes may lie only under
    // BACKUP.
    if (!made || !(InsideFolder(*made, workdir::kWriteBackStaging) ||
                   InsideFolder(*made, workdir::kVideoTs))) {
        return "the new bytes of " + change.name + " lie outside the working folder's " +
               std::string(workdir::kWriteBackStaging) + " and " +
               std::string(workdir::kVideoTs);
    }
    change.made = *made;
    if (replace) {
        change.own = ParseDigest(fields[5], fields[6]);
        if (!change.own) {
            return "the size or digest of " + change.name + "'s own bytes cannot be read";
        }
        const std::optional<std::string> kept = FromJournalField(fields[7]);
        if (!kept || !InsideFolder(*kept, workdir::kBackup)) {
            return "the own bytes of " + change.name + " are kept outside the working folder's " +
                   std::string(workdir::kBackup);
        }
        change.kept = *kept;
    }
    // The change is appended only once every field has been checked, so changes keep their line
    // order.
    journal.changes.push_back(change);
    return {};
}

}  // namespace

fs::path WriteBackJournalFile(const std::string& root) {
    return workdir::InWorkingDirectory(root, workdir::kWriteBackJournal);
}

std::string WriteBackJournalText(const WriteBackJournal& journal) {
    std::string text = kJournalHead;
    text += "\nSOURCE\t" + JournalField(journal.source.string()) + "\n";
    for (const WriteBackChange& c : journal.changes) {
        // Whether `own` is set chooses REPLACE or ADD. The name is written unescaped, since
        // reading accepts only DVD-Video names.
        text += (c.own ? "REPLACE\t" : "ADD\t") + c.name + "\t" + DigestFields(c.put) + "\t" +
                JournalField(c.made);
        if (c.own) {
            text += "\t" + DigestFields(*c.own) + "\t" + JournalField(c.kept);
        }
        text += "\n";
    }
    // WHOLE goes before END, so a journal cut short while being written never reads as whole.
    if (journal.whole) {
        text += "WHOLE\n";
    }
    text += "END\n";
    return text;
}

WriteBackJournalRead ReadWriteBackJournal(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) {
        return {std::nullopt, "it is empty"};
    }
    if (line == kEarlierHead) {
        return {std::nullopt, "it was written by an earlier version of Velundra, which did not "
                              "record the bytes of the files it changed"};
    }
    if (line != kJournalHead) {
        return {std::nullopt, "its first line is no write-back journal's"};
    }
    WriteBackJournal journal;
    std::set<std::string> names;
    bool ended = false;
    for (int number = 2; std::getline(in, line); ++number) {
        const std::string at = "line " + std::to_string(number) + ": ";
        // Any line after END refuses the whole journal.
        if (ended) {
            return {std::nullopt, at + "it follows the journal's end"};
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        // An empty line yields no fields and is refused.
        if (fields.empty()) {
            return {std::nullopt, at + "it is empty"};
        }
        if (fields.size() == 1 && fields[0] == "END") {
            ended = true;
        } else if (fields.size() == 1 && fields[0] == "WHOLE") {
            journal.whole = true;
        } else if (fields.size() == 2 && fields[0] == "SOURCE" && journal.source.empty()) {
            const std::optional<std::string> source = FromJournalField(fields[1]);
            // An empty or relative decoded path is refused, so a read journal always has an
            // absolute source.
            if (!source || !fs::path(*source).is_absolute()) {
                return {std::nullopt, at + "the source folder is no full path"};
            }
            journal.source = *source;
        } else if (fields[0] == "REPLACE" || fields[0] == "ADD") {
            if (const std::string why = ReadChange(fields, journal, names); !why.empty()) {
                return {std::nullopt, at + why};
            }
        } else {
            return {std::nullopt, at + "it is no line of a write-back journal"};
        }
    }
    // Without END, the text is taken as cut short while it was being written.
    if (!ended) {
        return {std::nullopt, "it has no end: it was not written whole"};
    }
    if (journal.source.empty()) {
        return {std::nullopt, "it names no source folder"};
    }
    return {journal, {}};
}

void WriteWriteBackJournal(const std::string& root, const WriteBackJournal& journal) {
    // The Durable flush makes sure the journal is on the disk before the caller goes on to change
    // the source.
    WriteFileLettingEventsRun(WriteBackJournalFile(root), WriteBackJournalText(journal),
                              platform::Flush::Durable);
}

}  // namespace velundra

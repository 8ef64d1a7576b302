/*
 * Matches, sorts and looks up file names the way a case-blind file system would, on a file system
 * that tells case apart. Folded turns each name into upper-cased code points; Match and
 * MatchesPattern compare those against "*" and "?" patterns, and NameLess orders names by them.
 * ListFolder builds sorted, pattern-filtered listings. FindIgnoringCase walks a path one part at a
 * time over those listings, and FindFirst and ActualPath build on it. FindOnPath looks for a
 * program in the folders named by PATH.
 */
#include "platform/file_search.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace velundra::platform {
namespace {

// Code points of a UTF-8 name folded to upper case. A byte that starts no valid sequence
// stands for itself, so names in other encodings still compare consistently.
std::u32string Folded(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char c = byte(i);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
        // 11110xxx is 4, and anything else (a continuation byte or 0xF8 and above) is 0, so it
        // counts as invalid.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        char32_t cp = c;
        bool valid = length > 0 && i + length <= text.size();
        if (valid && length > 1) {
            // Keeps the lead byte's payload bits. For "é" (C3 A9) the length is 2, so the mask is
            // 0x1F and cp starts as 0x03; then (0x03 << 6) | 0x29 gives 0xE9.
            cp = c & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                if ((byte(i + k) & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = (cp << 6) | (byte(i + k) & 0x3F);
            }
        }
        if (!valid) {
            cp = 0xDC00 + c;  // a lone surrogate: no valid name holds one
            length = 1;
        }
        // Folds ASCII a–z and Latin-1 à–þ by 0x20, so é (0xE9) becomes É (0xC9). ÷ (0xF7) has no
        // capital and is left alone. ÿ's capital lies outside Latin-1 at U+0178.
        if ((cp >= U'a' && cp <= U'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) {
            cp -= 0x20;
        } else if (cp == 0xFF) {
            cp = 0x178;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

bool Match(std::u32string_view name, std::u32string_view pattern) {
    // Greedy with one back-track point: linear for the patterns the program uses.
    std::size_t n = 0, p = 0, starP = std::u32string_view::npos, starN = 0;
    // On a mismatch after a "*", the star takes one more name character and matching resumes just
    // after it. For "AB.TXT" against "*.TXT", the star grows until the name reaches ".".
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Once the name is used up, only trailing stars may be left in the pattern, and each of them
    // matches nothing.
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    std::u32string n = Folded(name);
    std::u32string p = Folded(pattern);
    if (Match(n, p)) {
        return true;
    }
    // "name.*" finds "name" too, the way the program's searches expect "*.*" to behave.
    if (p.size() >= 2 && p.ends_with(U".*") && n.find(U'.') == std::u32string::npos) {
        return Match(n, std::u32string_view(p).substr(0, p.size() - 2));
    }
    return false;
}

bool NameLess(std::string_view a, std::string_view b) {
    std::u32string fa = Folded(a);
    std::u32string fb = Folded(b);
    // Names that fold equal, such as "A" and "a", are ordered by their raw bytes. Distinct names
    // therefore never compare equal, and the sort order is fixed.
    return fa != fb ? fa < fb : a < b;
}

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, std::string_view pattern) {
    std::vector<FolderEntry> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that cannot be opened, or a read error partway through, ends the listing with
    // whatever was gathered so far.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        FolderEntry e;
        e.name = it->path().filename().string();
        if (!MatchesPattern(e.name, pattern)) {
            continue;
        }
        std::error_code entryError;
        e.isLink = it->is_symlink(entryError);
        // is_directory follows links, so a link to a folder counts as a folder. A size that cannot
        // be read is given as 0.
        e.isFolder = it->is_directory(entryError);
        if (!e.isFolder) {
            std::uintmax_t size = it->file_size(entryError);
            e.size = entryError ? 0 : size;
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return NameLess(a.name, b.name); });
    return entries;
}

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder,
                                                      const std::filesystem::path& relative) {
    std::filesystem::path current = folder;
    for (const auto& part : relative) {
        std::string name = part.string();
        if (name.empty() || name == "/" || name == ".") {
            continue;
        }
        std::error_code ec;
        // The exact name is used when it exists, and symlink_status counts a dangling link as
        // existing. Only otherwise is the folder listed, and the first name that folds equal, in
        // NameLess order, is chosen.
        if (std::filesystem::exists(std::filesystem::symlink_status(current / part, ec))) {
            current /= part;
            continue;
        }
        std::u32string wanted = Folded(name);
        std::optional<std::string> found;
        // A relative walk starts with an empty path, so the current folder is listed instead.
        for (const FolderEntry& e : ListFolder(current.empty() ? "." : current, "*")) {
            if (Folded(e.name) == wanted) {
                found = e.name;
                break;
            }
        }
        if (!found) {
            return std::nullopt;
        }
        current /= *found;
    }
    return current;
}

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        return path;
    }
    // For a relative path, root_path is empty, so the walk starts in the current folder.
    return FindIgnoringCase(path.root_path(), path.relative_path());
}

std::string ActualPath(const std::string& path) {
    std::optional<std::filesystem::path> found = FindIgnoringCase(path);
    // When no match is found, the path comes back unchanged.
    return found ? found->string() : path;
}

std::optional<std::filesystem::path> FindFirst(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.empty()) {
        return std::nullopt;
    }
    // The trailing "/" leaves an empty last part, which the walk skips.
    if (text.back() == '/') {
        // A folder only; callers on Linux tell drive roots apart themselves.
        std::optional<std::filesystem::path> found = FindIgnoringCase(path);
        std::error_code ec;
        return found && std::filesystem::is_directory(*found, ec) ? found : std::nullopt;
    }
    const std::string name = path.filename().string();
    if (name.find_first_of("*?") == std::string::npos) {
        return FindIgnoringCase(path);
    }
    const std::filesystem::path parent = path.parent_path();
    std::optional<std::filesystem::path> folder =
        parent.empty() ? std::filesystem::path() : FindIgnoringCase(parent);
    if (!folder) {
        return std::nullopt;
    }
    // With no parent, the result is just the matched name. Otherwise it is the first entry in
    // NameLess order inside the parent as actually found.
    std::vector<FolderEntry> entries = ListFolder(parent.empty() ? "." : *folder, name);
    if (entries.empty()) {
        return std::nullopt;
    }
    return *folder / entries.front().name;
}

std::optional<std::filesystem::path> FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    // An empty entry stands for the current folder, and an unset PATH searches nowhere. The first
    // regular, executable file found wins.
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path program =
            std::filesystem::path(folder.empty() ? "." : folder) / name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(program, ec) && access(program.c_str(), X_OK) == 0) {
            return program;
        }
    }
    return std::nullopt;
}

}  // namespace velundra::platform

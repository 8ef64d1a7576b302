/*
 * Path and file helpers built on the platform's case-insensitive finds: existence checks,
 * extension stripping, file size, a short pause that lets events run, and the removal of accented
 * letters from folder names. Each runs inside OnErrorEnd under this module's name (CheckFolderName
 * and fGetSpecialFolder under their own), and GetInfoF reports through the shared InfoFileSize.
 */
#include "core/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/clock.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "platform/user_folders.h"

namespace velundra {

std::int32_t InfoFileSize = 0;

namespace {

constexpr const char* kFileHelpersModule = "GlobalFunctions";

// Replacements for U+00C0..U+00FF in order; '*' keeps the character (x and the division
// sign).
constexpr std::string_view kPlainLetters =
    "AAAAAA_CEEEEIIIIDNOOOOO*OUUUUY__aaaaaa_ceeeeiiii_nooooo*ouuuuy__";
// There is one entry per code point U+00C0..U+00FF, so a lookup by the second UTF-8 byte minus
// 0x80 stays in range.
static_assert(kPlainLetters.size() == 64);

}  // namespace

bool FileExists(const std::string& path) {
    // A dangling link is still an entry of its folder.
    return OnErrorEnd(Proc{kFileHelpersModule, "FileExists"},
                      [&] { return platform::FindFirst(TrimNull(path)).has_value(); });
}

std::string GetShortPath(const std::string& path) {
    return OnErrorEnd(Proc{kFileHelpersModule, "GetShortPath"}, [&] {
        std::optional<std::filesystem::path> found = platform::FindIgnoringCase(path);
        std::error_code ec;
        // The error_code form keeps a failed check from throwing; it gives false instead.
        return found && std::filesystem::exists(*found, ec) ? found->string() : std::string();
    });
}

std::string StripExtension(const std::string& path) {
    return OnErrorEnd(Proc{kFileHelpersModule, "StripExtension"}, [&] {
        std::string text = TrimNull(path);
        std::size_t dot = std::string::npos;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A separator or space after a dot means that dot was not in the last extension:
            // "/x.y/z" and "a.b c" come back unchanged.
            if (text[i] == '/' || text[i] == ' ') {
                dot = std::string::npos;
            } else if (text[i] == '.') {
                dot = i;
            }
        }
        return dot == std::string::npos ? text : text.substr(0, dot);
    });
}

std::string fGetSpecialFolder(std::int32_t folderId) {
    return OnErrorEnd(Proc{"FileProcess", "fGetSpecialFolder"}, [&] {
        return folderId == kDocumentsFolderId ? platform::DocumentsFolder() : std::string();
    });
}

void GetInfoF(const std::string& path) {
    OnErrorEnd(Proc{kFileHelpersModule, "GetInfoF"}, [&] {
        // Set before the open so that every early return leaves -1.
        InfoFileSize = -1;
        // Non-blocking: a FIFO under the name must not hang the program.
        const std::string actual = platform::ActualPath(path);
        int fd = ::open(actual.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            // The size passes through uint32 first: a 5,368,709,120-byte file gives 1,073,741,824,
            // and a 3 GiB file gives a negative value.
            InfoFileSize = static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size));
        }
        ::close(fd);
    });
}

void pause250() {
    OnErrorEnd(Proc{kFileHelpersModule, "pause250"}, [] {
        // Unsigned difference: a wrap of the tick count does not stretch the pause.
        const std::uint32_t start = platform::TickCount();
        // Sleeping 1 ms per turn keeps the wait from spinning the processor.
        while (platform::TickCount() - start < 250) {
            platform::View().ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

std::string CheckFolderName(std::string& folderName) {
    return OnErrorEnd(Proc{"Test", "CheckFolderName"}, [&] {
        // Names are UTF-8 inside the program: U+00C0..U+00FF are C3 80..C3 BF.
        std::string out;
        out.reserve(folderName.size());
        for (std::size_t i = 0; i < folderName.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(folderName[i]);
            // Example: "é" is C3 A9; A9 minus 0x80 is 41, whose entry is 'e', and that letter
            // replaces both bytes. A C3 without a mapped next byte is copied as it is, and the
            // next byte follows on the next turn.
            if (c == 0xC3 && i + 1 < folderName.size()) {
                unsigned char next = static_cast<unsigned char>(folderName[i + 1]);
                if (next >= 0x80 && next <= 0xBF && kPlainLetters[next - 0x80] != '*') {
                    out.push_back(kPlainLetters[next - 0x80]);
                    ++i;
                    continue;
                }
            }
            out.push_back(static_cast<char>(c));
        }
        folderName = out;
        return out;
    });
}

}  // namespace velundra

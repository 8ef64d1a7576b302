#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>

namespace velundra {

// Long moves of the disc's bytes that keep the main window answering: the window's pending
// events run between pieces of at most platform::kCopyPieceBytes, as they do while an
// outside program runs.

// What a copy does when the user's stop (StopFlag) is set.
enum class OnStop {
    Abandon,  // ends before the next piece; nothing is left under either name
    Finish,   // runs to its end: a step that must not be left halfway (a file moved away
              // and not yet replaced)
};

// Told the bytes copied so far and the source's length, after the window's events ran.
using CopyProgress = std::function<void(std::uint64_t copied, std::uint64_t total)>;

// Copies source to target through platform::CopyInPieces (cloned where the file system can,
// written under a temporary name and renamed). True when copied; false when a stop ended it.
// A failed copy throws platform::CopyFailed, which names the file and the cause.
bool CopyLettingEventsRun(const std::filesystem::path& source, const std::filesystem::path& target,
                          OnStop onStop = OnStop::Abandon, const CopyProgress& progress = {});

// Reads up to `bytes` into `data` in pieces, the window's events running before each, as
// one istream::read would; gcount() afterwards tells the bytes of the last piece only, so
// the result is the bytes read in all.
std::size_t ReadLettingEventsRun(std::istream& in, char* data, std::size_t bytes);

}  // namespace velundra

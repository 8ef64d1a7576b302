#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/held_folder.h"

namespace velundra {

// Long moves of the disc's bytes that keep the main window answering: the bytes move on a
// worker thread in pieces of at most platform::kCopyPieceBytes while the calling (main)
// thread runs the window's pending events, as it does while an outside program runs. The
// events run between every two pieces, the worker waiting for them, and every few hundredths
// of a second while a piece is under way, so that a disk that holds up one piece does not
// keep the window waiting either.

// What a copy does when the user's stop (StopFlag) is set.
enum class OnStop {
    Abandon,  // ends before the next piece; nothing is left under either name
    Finish,   // runs to its end: a step that must not be left halfway (a file moved away
              // and not yet replaced)
};

// Told on the calling thread, at a piece's end and before the window's events that draw it,
// the bytes copied so far (when they changed) and the source's length.
using CopyProgress = std::function<void(std::uint64_t copied, std::uint64_t total)>;

// Copies source to target through platform::CopyInPieces (cloned where the file system can,
// written under a temporary name and renamed). True when copied; false when a stop ended it.
// A failed copy throws platform::CopyFailed, which names the file and the cause.
bool CopyLettingEventsRun(const platform::FilePlace& source, const platform::FilePlace& target,
                          OnStop onStop = OnStop::Abandon, const CopyProgress& progress = {});

// Reads up to `bytes` into `data` in pieces as one istream::read would, the window's events
// running between and during them; returns the bytes read. The events may look at the stream
// only between pieces (a read that is held up has the stream in use).
std::size_t ReadLettingEventsRun(std::istream& in, char* data, std::size_t bytes);

// Does `step`, a file-system step that can wait on the disk (a rename or a removal while a
// large write goes out, when the file system is slow to take anything), on a worker thread
// while the window's events run. What it throws is thrown here.
void DoLettingEventsRun(const std::function<void()>& step);

// Writes `bytes` to `file` through platform::WriteFileAtomically (a temporary file written
// out as `flush` says, then renamed), the window's events running while it waits for the
// disk, which can take whatever else the file system has on its way (a copy's pages).
void WriteFileLettingEventsRun(const platform::FilePlace& file, std::string_view bytes,
                               platform::Flush flush);

}  // namespace velundra

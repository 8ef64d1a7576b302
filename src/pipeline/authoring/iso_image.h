#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// The ISO image is made by the system's genisoimage, started from an argument list (in
// place of a mkisofs.exe with its cygwin1.dll in the install folder); its absence is checked
// before anything is copied or moved.

// The image is made only for a disc strictly below this many bytes (a single-layer DVD).
inline constexpr std::int64_t kSingleLayerLimit = 4'700'000'000;
// What a file whose length cannot be read counts: enough to keep the image from being made.
inline constexpr std::int64_t kUnreadableLength = 4'294'967'296;

// How the image step ended.
struct ImageOutcome {
    // genisoimage wrote a non-empty image, and the user was told where.
    bool made{false};
    // Not empty when an image was asked for and fits, but could not be made: why (a full
    // disk named as such). The folder is then back in the working directory's VIDEO_TS.
    std::string failure;
};

// At the end of a job: when the options ask for an image (MakeISO, no format conversion,
// not the Scenaid mode) and the working directory's VIDEO_TS (plus, with complete false, the
// run state's RemainingFiles still to be copied) fits on a single-layer DVD, completes the
// folder when complete is false (the remaining source files, then the sector fields of its
// IFOs, the sector update given folder), moves it into FULLDVD and writes the image
// <label>.iso into the working directory, named after the source's volume label. The folder
// measured is the one imaged. Nothing when no image was asked for or fits; a failure when
// the image could not be made (the log list says why, and the folder is moved back). The
// tool's output goes to a temporary file in TMPDIR, the image to a temporary name beside
// its own.
ImageOutcome GenerateImage(const std::string& folder, bool complete);

// The file's length; kUnreadableLength when it cannot be read. Never negative.
std::int64_t SafeFileLen(const std::string& path);

// The volume label as an ISO 9660 volume identifier: upper case, each character outside
// A-Z, 0-9 and "_" made "_", at most 32 characters; "VELUNDRA" for an empty label.
std::string IsoVolumeId(const std::string& label);
// The volume label as the name of the image file (without ".iso"): characters that a file
// name cannot hold, or that Windows tools refuse, made "_", no leading dot or dash, no
// trailing blank or dot, at most 200 bytes; "Velundra" when nothing is left.
std::string ImageFileName(const std::string& label);

}  // namespace velundra

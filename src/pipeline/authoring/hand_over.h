#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace velundra {

// The outside programs a finished job can be handed to: the front end Kolmuvaro, which may
// also have started the job, and DVD ReBuilder. Both are started and left running: they
// outlive the job and the program.

// At the end of a job without an image: starts the front end on the working directory when
// the option Default_Kolmu asks (found through its InstallDirectory in Wine's registry),
// then shows the closing message (Finale). True when the program is to close after the job:
// the front end started the job (it takes over again), or the close-when-done option is on.
bool StartKolmu();

// The closing message, unless the program closes itself after the job anyway (then true).
bool Finale();

// Points DVD ReBuilder's settings file (its program path with ".ini") at the rebuilt disc:
// its Source=, Working= and Output= lines, the rest kept as they are. The new file is
// written aside and renamed over the old one; a file that cannot be read is left as it was.
// Then starts DVD ReBuilder (RebuilderPath), when one is set.
void StartReBuilder(const std::string& sourceFolder, const std::string& workingDirectory);
// The settings file's part of it, for the file ini.
void PointReBuilderSettings(const std::filesystem::path& ini, const std::string& sourceFolder,
                            const std::string& workingDirectory);

// After an image for a job the front end started: asks the front end's window, found by its
// title on the X display where the front end runs under wine, to close. Searches for at
// most limit; with no display, no such window in time, or a stop request, it logs and goes
// on.
inline constexpr std::chrono::seconds kFrontEndWindowWait{60};
void CloseFrontEndWindow(std::chrono::milliseconds limit = kFrontEndWindowWait);

// Whether a window title is the front end's main window (either of its title's fragments,
// compared with case).
bool IsFrontEndWindowTitle(const std::string& title);

}  // namespace velundra

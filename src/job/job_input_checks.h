#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velundra {

// What the checks before a job look at; JobInputNow gathers it from the window, the options
// and the program's folder.
struct JobInput {
    std::string sourceFolder;   // the source VIDEO_TS folder, as the window shows it
    // The drive (a folder) whose VIDEO_TS folder was to be the source, as the automation
    // names it (/DRIV=): what is wrong with it is named when no source could be loaded.
    std::string sourceDrive;
    // The source disc's folder: the VIDEO_TS folder, or for a disc read from a drive the
    // drive's folder that holds it.
    std::string discFolder;
    std::string outputFolder;   // the chosen output folder, the job's working folder
    std::string programFolder;  // where the outside programs are installed
    // How often the job certainly writes the bytes of the source's title VOBs into the
    // output folder's disk: copied into the rebuilt disc, and again in its ISO image.
    int titleCopies{0};
    // The job ends with an ISO image of the rebuilt disc, which the image tool makes.
    bool imageAsked{false};
    // The source folder's files that the job replaces with rebuilt ones, by name, when its
    // copy mode writes the rebuilt menus back into the source (WrittenBackFiles); empty when
    // the job writes nothing into the source.
    std::vector<std::string> writtenBack;
};

// The source folder's files a write-back of rebuilt menus replaces, by name, for the menu
// VOBs (paths or names) of the title sets it rebuilds: each one's IFO, BUP and menu VOB, and
// the video manager's IFO and BUP whenever there is one.
std::vector<std::string> WrittenBackFiles(const std::vector<std::string>& menuVobs);

// The program that makes the ISO image, found on PATH.
inline constexpr const char* kImageTool = "genisoimage";

struct InputProblem {
    std::string text;  // names the file or folder and what is wrong with it
    std::string title;
};

// The first thing that keeps the job from making what is asked, before anything is
// written, in this order: the source, output and program folders' paths valid text (UTF-8);
// the source (loaded, a folder that holds a readable VIDEO_TS.IFO;
// when none is loaded, the drive named for it: missing, without a VIDEO_TS folder, or with
// one that holds no VIDEO_TS.IFO);
// every IFO the video manager names, readable, with every table pointer inside the file, and
// every VOB its cells address present with at least those sectors (the short file named, or
// the missing one); when rebuilt menus go back into the source, the source folder taking a
// new file and each file written back replaceable, and no file of the user's named as its
// copy's temporary file beside one (a disc, a mounted image or a read-only mount is refused,
// not found out at the job's end); the output folder (a full path, not the root, a folder or
// none yet with no file in its place, outside the source disc's folder and not holding it: a
// job writes into its output folder and empties folders there; a folder that takes new files,
// or none yet in a folder that exists and takes them) and, when rebuilt menus go
// back into the source, its BACKUP (where the source's own files are kept) a folder that
// takes new files, if it is there; every path the Windows programs are handed expressible in
// Windows-1252; the image tool on PATH when an image is asked for; free space for what the job
// certainly writes. None when the job may start. An empty output folder is left to the job's
// starters, which refuse it themselves.
std::optional<InputProblem> FindInputProblem(const JobInput& input);

JobInput JobInputNow();

// The checks before any work of a job, for the three places that start one: a problem is
// told (TellJobProblem: the log, and a box unless the start was automated) and the job's
// outcome recorded as refused. True when the job may start.
bool CheckJobInput();

}  // namespace velundra

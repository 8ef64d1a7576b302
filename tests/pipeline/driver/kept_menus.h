#pragma once

// What a rebuilt disc must keep of its source's menus, as text lines a test holds against
// each other: every highlight with its buttons (groups, display modes, areas, colour groups,
// neighbours, auto action, command), every sub-picture unit (its stream, when it shows and
// hides, colours, contrasts), and every menu chain's still times and palette. One line per
// thing, named by where it stands, so that a difference names the menu and the button.
//
// The source is read by libdvdread. A rebuilt disc is read the same way; a road whose
// authoring stand-in cannot carry the menus into a disc is held to what its script says,
// the source then written in that script's form (ScriptForm).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velundra::testing {

// Every highlight, sub-picture unit and chain of the menus of the disc in `disc` (the folder
// holding VIDEO_TS, or VIDEO_TS itself), exactly as libdvdread reads them.
std::vector<std::string> DiscHighlightLines(const std::filesystem::path& disc);
std::vector<std::string> DiscSubpictureLines(const std::filesystem::path& disc);
std::vector<std::string> DiscChainLines(const std::filesystem::path& disc);

// How an authoring script writes what the disc holds as numbers.
struct ScriptForm {
    // A button's command as the script writes it, by its eight bytes in hexadecimal, upper
    // case, separated by blanks ("30 02 00 00 00 01 00 00").
    std::map<std::string, std::string> commands;
    // A contrast (0 to 15) as the script writes it.
    std::function<std::string(int)> contrast;
    // A palette entry (Y, Cr, Cb) as the script writes it ("r, g, b").
    std::function<std::string(int, int, int)> colour;
    // Each button's areas: one per button group, or always three, the last repeated.
    bool threeAreas{false};
    // A sub-picture unit with a display stop ends this many frames before it.
    int endsEarly{0};
    // A unit without a display stop is written as lasting to its cell's end (its frame),
    // else as open ("cell end").
    bool openEndsTimed{false};
};

// The source's menus in a script's form, and what the scripts say, in the same lines: the
// highlights and buttons, the sub-picture units (times in frames of the target standard,
// a start under the time rules' threshold in a VOB ID's first cell taken as 0), and the
// menu chains that have cells.
std::vector<std::string> SourceHighlightLines(const std::filesystem::path& disc,
                                              const ScriptForm& form);
std::vector<std::string> SourceSubpictureLines(const std::filesystem::path& disc,
                                               const ScriptForm& form);
std::vector<std::string> SourceChainLines(const std::filesystem::path& disc,
                                          const ScriptForm& form);

// A whole-disc Muxman project.
std::vector<std::string> MuxmanHighlightLines(const std::filesystem::path& project);
std::vector<std::string> MuxmanSubpictureLines(const std::filesystem::path& project);
std::vector<std::string> MuxmanChainLines(const std::filesystem::path& project);

// A Scenarist project script.
std::vector<std::string> ScenaristHighlightLines(const std::filesystem::path& script);
std::vector<std::string> ScenaristSubpictureLines(const std::filesystem::path& script);
std::vector<std::string> ScenaristChainLines(const std::filesystem::path& script);

}  // namespace velundra::testing

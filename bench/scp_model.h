#pragma once

#include <filesystem>

namespace velundra::bench {

struct ModelSize {
    int titleSets{0};  // the video manager counted
    int menus{0};      // menus with buttons
    int buttons{0};    // buttons of every highlight of every menu
};

// The model a job has before CreateSCP for a disc the size of a full dual-layer one: the
// ntsc test disc with its title set 2 repeated as title sets 3 to 97 (99 menus with
// buttons in all), read by the IFO reader and given every stage's fields and files by the
// tests' model builder, each highlight then brought to 36 buttons. The disc and the media
// behind the model are made in `folder` (links to the test build's), which becomes the
// test discs' and media folder of this process.
ModelSize BuildFullDiscModel(const std::filesystem::path& folder);

}  // namespace velundra::bench

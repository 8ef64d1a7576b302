/*
 * Builds a benchmark job model for a disc far larger than the ntsc test disc, without copying its
 * files. MakeDisc and MakeMedia fill `folder` with symbolic links to the test build's disc and
 * media, repeating title set 2's files under the numbers 3 to 97, and the manifest is rewritten to
 * match. BuildFullDiscModel then points VELUNDRA_DISCS and VELUNDRA_MEDIA at these folders before
 * the model builder runs, so the builder reads the enlarged disc. Last, every highlight is padded
 * to 36 buttons and the result is counted into a ModelSize.
 */
#include "bench/scp_model.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "model/model.h"
#include "oracle/key_values.h"
#include "support/model_builder.h"

namespace velundra::bench {
namespace {

namespace fs = std::filesystem;

// The disc's four menus with buttons (one in the video manager, two in title set 1, one in
// title set 2) and title set 2's once more in each of title sets 3 to 97: 99.
constexpr int kLastTitleSet = 97;
// A 6 by 6 grid: the 6, 30 and 110/70 spacing in Buttons assume six columns and six rows, so
// change them together with this value.
constexpr int kButtons = 36;
constexpr const char* kDisc = "fulldisc";

// Zero-padded to two digits, e.g. 7 gives "VTS_07" and 97 gives "VTS_97".
std::string TitleSetName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d", n);
    return name;
}

// create_symlink throws if the link already exists, so the disc and media folders must start out
// empty.
void Link(const fs::path& target, const fs::path& link) {
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

// The disc: the ntsc disc's files, its title set 2 once more under each later number.
void MakeDisc(const fs::path& discs, const fs::path& from) {
    const fs::path videoTs = discs / kDisc / "VIDEO_TS";
    fs::create_directories(videoTs);
    for (const auto& e : fs::directory_iterator(from / "VIDEO_TS")) {
        Link(e.path(), videoTs / e.path().filename());
        const std::string name = e.path().filename().string();
        // substr(6) keeps what follows "VTS_02", so for n = 5 "VTS_02_0.IFO" becomes a link
        // "VTS_05_0.IFO" that still targets title set 2's own file.
        if (name.starts_with("VTS_02")) {
            for (int n = 3; n <= kLastTitleSet; ++n) {
                Link(e.path(), videoTs / (TitleSetName(n) + name.substr(6)));
            }
        }
    }
    // Only the standard, the title set count and the menu audio formats are written, and every set
    // from 2 to 97 takes set 2's format.
    const velundra::testing::KeyValues manifest =
        velundra::testing::KeyValues::Load(from / "manifest.txt");
    std::ofstream out(discs / kDisc / "manifest.txt");
    out << "standard = " << manifest.Get("standard") << "\n"
        << "title_sets = " << kLastTitleSet << "\n"
        << "vmg.menu.audio.format = " << manifest.Get("vmg.menu.audio.format") << "\n"
        << "vts[1].menu.audio.format = " << manifest.Get("vts[1].menu.audio.format") << "\n";
    for (int n = 2; n <= kLastTitleSet; ++n) {
        out << "vts[" << n << "].menu.audio.format = " << manifest.Get("vts[2].menu.audio.format")
            << "\n";
    }
}

// The media: the test build's, with the disc's streams and pictures under its name.
void MakeMedia(const fs::path& media, const fs::path& from, const std::string& source) {
    // Entries other than video and bitmaps are linked whole. For those two, each entry is linked
    // as it is, and then the source's entries are linked again under the disc's name.
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        if (name != "video" && name != "bitmaps") {
            Link(e.path(), media / name);
            continue;
        }
        for (const auto& f : fs::directory_iterator(e.path())) {
            Link(f.path(), media / name / f.path().filename());
        }
        for (const auto& f : fs::directory_iterator(e.path() / source)) {
            const std::string file = f.path().filename().string();
            Link(f.path(), media / name / kDisc / file);
            // Streams carry the title set name and pictures a "tsN_" prefix, e.g. for n = 5
            // "ts2_rest" becomes "ts5_rest".
            const std::string prefix = name == "video" ? "VTS_02" : "ts2_";
            if (file.starts_with(prefix)) {
                for (int n = 3; n <= kLastTitleSet; ++n) {
                    const std::string mine =
                        name == "video" ? TitleSetName(n) : "ts" + std::to_string(n) + "_";
                    Link(f.path(), media / name / kDisc / (mine + file.substr(prefix.size())));
                }
            }
        }
    }
}

// Every highlight with 36 buttons in a grid, each reached from its neighbours and doing
// what the first button of the highlight does.
int Buttons(HIGHLIGHT_STREAM_Properties& highlight) {
    // A highlight with no buttons has no first button to copy, so it is left alone and adds
    // nothing to the count.
    BUTTON_DETAILS& buttons = highlight.BUTTON_DETAILS();
    if (buttons.Count() == 0) {
        return 0;
    }
    const BUTTON_DETAILS_Properties& first = buttons.Item(1);
    // Existing buttons are kept, and each new one takes the first button's colour and action.
    for (std::int64_t b = buttons.Count() + 1; b <= kButtons; ++b) {
        const auto number = static_cast<std::int16_t>(b);
        BUTTON_DETAILS_Properties& button = *buttons.Add();
        button.Color_Index = first.Color_Index;
        button.Button_Action = first.Button_Action;
        button.Button_Action_String = first.Button_Action_String;
        // Button 7 gets Left 6, Right 8, Up 1 and Down 13. Right on button 36 wraps to 1, and the
        // top row's Up and the bottom row's Down lead back to the button itself.
        button.Left = static_cast<std::int16_t>(number > 1 ? number - 1 : kButtons);
        button.Right = static_cast<std::int16_t>(number < kButtons ? number + 1 : 1);
        button.Up = static_cast<std::int16_t>(number > 6 ? number - 6 : number);
        button.Down = static_cast<std::int16_t>(number <= 30 ? number + 6 : number);
        HIGH_LIGHT_AREA_Properties& area = *button.HIGH_LIGHT_AREA().Add();
        // Button 8 sits in column 1 and row 1, with its area at x 150 to 240 and y 110 to 160.
        // Button 36 ends at x 680 and y 440.
        const int column = (b - 1) % 6;
        const int row = static_cast<int>((b - 1) / 6);
        area.X1 = static_cast<std::int16_t>(40 + column * 110);
        area.X2 = static_cast<std::int16_t>(area.X1 + 90);
        area.Y1 = static_cast<std::int16_t>(40 + row * 70);
        area.Y2 = static_cast<std::int16_t>(area.Y1 + 50);
    }
    highlight.Number_Of_Buttons = kButtons;
    return kButtons;
}

}  // namespace

ModelSize BuildFullDiscModel(const fs::path& folder) {
    const fs::path discs = folder / "discs";
    const fs::path media = folder / "media";
    // The real folders are read before setenv replaces them, so the links point into the test
    // build's files.
    const std::string realDiscs = std::getenv("VELUNDRA_DISCS");
    const std::string realMedia = std::getenv("VELUNDRA_MEDIA");
    MakeDisc(discs, fs::path(realDiscs) / "ntsc");
    MakeMedia(media, realMedia, "ntsc");
    setenv("VELUNDRA_DISCS", discs.c_str(), 1);
    setenv("VELUNDRA_MEDIA", media.c_str(), 1);

    velundra::testing::ModelBuilder model(kDisc, folder / "work");
    model.Everything().Highlights();

    ModelSize size;
    // The video manager is one of the DiscVTS entries, so it is counted as a title set, and menus
    // counts only the VOB ids whose highlight is present.
    for (VTS_Properties& titleSet : DiscVTS()) {
        ++size.titleSets;
        for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
            size.menus += vob.HighLight_Present ? 1 : 0;
            for (SUB_STREAM_Properties& stream : vob.SUB_STREAM()) {
                for (CELL_DETAILS_Properties& cell : stream.CELL_DETAILS()) {
                    for (BMP_Properties& bitmap : cell.bmp()) {
                        for (HIGHLIGHT_STREAM_Properties& highlight : bitmap.HIGHLIGHT_STREAM()) {
                            size.buttons += Buttons(highlight);
                        }
                    }
                }
            }
        }
    }
    return size;
}

}  // namespace velundra::bench

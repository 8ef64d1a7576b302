#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velundra {

// The files of a VIDEO_TS folder by their DVD-Video names: VIDEO_TS.IFO, .BUP and .VOB for
// the video manager (title set 0), VTS_nn_0.IFO and .BUP and VTS_nn_m.VOB (m 0 to 9) for
// title set nn (01 to 99). The IFO correction, the palette replacement and the sector
// update all tell a file's kind this way, from its name alone and in any case: a lower-case
// copy of a disc is the same disc, and a folder above the disc may be called anything.
enum class DiscFileKind { Ifo, Bup, Vob };

struct DiscFileName {
    int titleSet{0};  // 0 the video manager
    DiscFileKind kind{DiscFileKind::Ifo};
    int vob{0};  // VOB files: 0 the menu VOB, 1 to 9 the title VOBs
};

// The name's place on the disc, or nothing for a name that no DVD-Video file has.
std::optional<DiscFileName> ParseDiscFileName(std::string_view name);

// The name in capitals, as a disc holds it.
std::string DiscFileNameText(const DiscFileName& file);

// The title set of an IFO from the last name of its path (0 for VIDEO_TS.IFO). Raises an
// error for a name that is no IFO's.
int IfoTitleSet(const std::string& path);

// The name a rebuilt disc gives the IFO at `path`: its DVD name in capitals, whatever the
// case of the source's ("vts_01_0.ifo" gives "VTS_01_0.IFO"), as the image maker accepts
// only those. Raises an error for a name that is no IFO's.
std::string RebuiltIfoName(const std::string& path);

}  // namespace velundra

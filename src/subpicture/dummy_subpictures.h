#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/subpicture_records.h"

namespace velundra {

// ResizeBitmap: has BitmapResize.exe write `target`, the bitmap `source` converted to the
// other standard's frame height (" PAL2NTSC" for a PAL source, " NTSC2PAL" otherwise), and
// answers that height (height / 1.2 or height × 1.2, to the nearest line). None, with the
// bitmap in the main log, when the tool left no bitmap or an empty one: menus must not
// name a bitmap that is not there. `width` is not used.
std::optional<std::int16_t> ResizeBitmap(const std::string& source, const std::string& target,
                                         std::int16_t width, std::int16_t height);

// GetCellBmp: of bitmap `bitmap` of cell `cell` in the first sub-picture stream of VOB id
// `vob` of DiscVTS item `titleSet`, the track duration (wantDuration), else the end time
// (wantEnd), else the start time. Empty when there is no such bitmap.
std::string GetCellBmp(std::int16_t titleSet, std::int16_t vob, std::int16_t cell,
                       std::int16_t bitmap, bool wantDuration, bool wantEnd);

// CopyBmpProperties: every field of source into target but the bitmap's own name, display
// mode, language, path and forced start; the child lists stay the target's.
void CopyBmpProperties(const BMP_Properties& source, BMP_Properties& target);

// AddDummySubPictures: in every menu VOB of the title set being processed, each record of
// a stream no event used becomes a copy of the record at the same cell and position of the
// VOB's last stream that has a named bitmap, pointing at SUBTITLES/Dummy.bmp (a copy of the
// install folder's PAL.bmp or NTSC.bmp, for the target standard). A record with nothing to
// copy from is logged and left. False, with the reason logged, when the dummy bitmap could
// not be put in place. `streams` is not used.
bool AddDummySubPictures(std::int16_t streams);

}  // namespace velundra

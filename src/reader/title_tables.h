#pragma once

#include <cstdint>

#include "reader/ifo_image.h"

namespace velundra {

// From VIDEO_TS.IFO: one TitleVTS item per title set and, from the title search pointer
// table, each title's TITLES item (chapter count, title set, number in the set, number on
// the disc). Sets the run state's MaxTitles.
void GetVIDEOTSTitle(const IfoImage& image);

// From the IFO of title set titleSet: the part-of-title table, as the program (Chapter)
// where each chapter of each title starts. A title set that VIDEO_TS.IFO does not list is
// added with one title of one chapter.
void GetVTSTitle(const IfoImage& image, std::int16_t titleSet);

}  // namespace velundra

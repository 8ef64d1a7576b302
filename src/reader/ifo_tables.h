#pragma once

#include "reader/ifo_image.h"

namespace velundra {

// The two kinds of IFO, told by the identifier at the start of the file. Raises the image's
// error for a file that is no DVD-Video IFO.
enum class IfoKind { VideoManager, TitleSet };
IfoKind KindOfIfo(const IfoImage& ifo);

// Checks every table pointer of the IFO against the file's size, before anything reads the
// tables or copies the file into a rebuilt disc: the tables of the video manager's or the
// title set's header (VMGI_MAT, VTSI_MAT), the first-play PGC, and below them the pointers
// the program follows: the language units of the menu PGCI unit tables and their PGCs, the
// title PGCs of VTS_PGCIT, each PGC's command, program and cell tables, and the chapter
// lists of VTS_PTT_SRPT. Sectors are counted in 64 bits. Raises the image's error, naming the
// table and the pointer's offset, for the first pointer that leads beyond the end.
void CheckTablePointers(const IfoImage& ifo);

}  // namespace velundra

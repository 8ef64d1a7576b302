#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace velundra::oracle {

// Writes, as "key = value" lines, what libdvdread reads from the disc in `disc_folder`
// (the folder holding VIDEO_TS, or VIDEO_TS itself). Returns false, with a message in
// `error`, when libdvdread cannot open the disc or one of its IFO files.
//
// Numbers are decimal; byte strings are upper-case hexadecimal pairs separated by blanks,
// first byte first ("71 00 00 00 00 05 00 00"); words are hexadecimal without blanks.
// Lists count from 1, as the disc numbers them. Keys:
//   title_sets, vmg.tt_srpt.*                         the title table of VIDEO_TS.IFO
//   vmg.menu.* / vts[N].menu.*                        the menus of an IFO: attributes, cell
//                                                      address table with each cell's first
//                                                      navigation pack, language units, PGCs
//   vts[N].ptt.*                                      part-of-title table of a title set
//   vts[N].title.pgc[P].*                             title program chains of a title set
bool DumpDisc(const std::filesystem::path& disc_folder, std::ostream& out, std::string& error);

}  // namespace velundra::oracle

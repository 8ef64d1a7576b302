#pragma once

#include <filesystem>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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
//   vmg.sectors.* / vts[N].sectors.*                  the header's sector fields: last sector
//                                                      of the set and of the IFO, start of the
//                                                      menu VOB and (title sets) title VOBs
//   vmg.tables.* / vts[N].tables.*                    the header's table pointers
//   vmg.vts_atrt.*                                    the title-set attribute table
//   IFO.menu.vobu_admap, vts[N].title_vobu_admap      VOBU start sectors, or "none"
//   vts[N].title_c_adt.*                              title cell address table, as the menus'
//   vts[N].tmapt.*                                    time maps of the title program chains
bool DumpDisc(const std::filesystem::path& disc_folder, std::ostream& out, std::string& error);
// The same, and in `warnings` what libdvdread reported while it read the IFO files: its
// consistency checks of sector fields and table pointers ("CHECK_VALUE failed ..."), joined
// by "; ". Empty for a sound disc.
bool DumpDisc(const std::filesystem::path& disc_folder, std::ostream& out, std::string& error,
              std::string& warnings);

// Where a file lies in a disc image, as libdvdread's UDF reader finds it.
struct ImageFile {
    std::string name;         // absolute in the image: "/VIDEO_TS/VTS_01_0.IFO"
    std::uint32_t sector{0};  // logical block of its start; 0 when it is not there
    std::uint32_t size{0};    // bytes
};
// Looks every file of `files` up in the image. False, with a message, when libdvdread cannot
// open the image.
bool ImageFiles(const std::filesystem::path& image, std::vector<ImageFile>& files, std::string& error);

}  // namespace velundra::oracle

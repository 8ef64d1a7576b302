#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velundra::oracle {

// What a player that lets a cell run to its end meets, for every cell of every menu and title
// VOB of the disc in `disc_folder` (the folder holding VIDEO_TS, or VIDEO_TS itself), as
// libdvdread reads the IFOs' cell address tables and the navigation packs: the cell opens
// with a navigation pack of its own VOB and cell ID; each of its navigation packs names its
// own sector (NV_PCK_LBN, in the PCI and the DSI); its VOBU end address ends just before the
// next navigation pack or at the cell's last sector; its next-VOBU link lands on the cell's
// next navigation pack (in an interleaved block, the next of its own angle) or says the cell
// ends there, and its previous-VOBU link likewise backwards. A cell that no program chain
// plays as interleaved holds no other cell's packs. Each program chain, menu or title, plays
// each of its cells as the table and the packs place it: from the cell's first sector, its
// last VOBU starting at the cell's last navigation pack, to the cell's last sector. A cell
// address table that the IFO points to and libdvdread cannot read is a fault too.
//
// One line per fault, naming the file, the cell and the sector; empty for a sound disc. A disc
// libdvdread cannot open, an IFO it cannot read, or a menu VOB missing beside menu cells, is
// one fault; a title set without title VOBs (its titles left to another program) is walked
// for its menus alone.
std::vector<std::string> VobuChainFaults(const std::filesystem::path& disc_folder);

}  // namespace velundra::oracle

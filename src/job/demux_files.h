#pragma once

#include <string>

#include "model/title_set_records.h"

namespace velundra {

// The title set being processed: the DiscVTS item at the current title-set index.
VTS_Properties& CurrentTitleSet();

// The demux folders of the title folder in hand: by VOB id and by cell id.
std::string DemuxedFolder();
std::string DemuxedCellFolder();

// The full path of the file `name` in folder, found whatever the case of its name, as the
// Windows tools and the renames made for them see the demux folders; empty when there is
// none.
std::string FindDemuxFile(const std::string& folder, const std::string& name);

// Gives a demuxed file its new name. An existing target is never replaced (error 58, as the
// rename the names were designed for): two streams given one name is a fault to see, not a
// file to lose.
void RenameDemuxFile(const std::string& from, const std::string& to);

// Deletes the file when it exists, whatever the case of its name.
void DeleteDemuxFile(const std::string& folder, const std::string& name);

}  // namespace velundra

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "scenarist/script_file.h"

namespace velundra {

struct CellID_Properties;
struct VTS_Properties;

// What the three writers of the data folder (video, audio and sub-picture assets) share.

// A collection's count as the loop bound of a walk: the writers count in 16 bits, like the
// model's positions; a larger count raises "Overflow" (6).
std::int16_t Count16(std::int64_t count);

// Title set v is part of the batch being written.
bool InBatch(std::int16_t v);

// The IFO side of cell c of VOB ID o: item 1 of the title set's Video list, its VobId o,
// that item's CellId c (DummyCell, CellPause).
CellID_Properties& IfoCell(VTS_Properties& titleSet, std::int16_t o, std::int16_t c);

// "00:00:00", the target's frame separator, then the two frame digits ("00" a start, "01"
// a one-frame duration).
std::string FixedTime(std::string_view frames);

// "Place Holder=Yes" for an asset of a run that keeps the source video, else "...=No".
void PlaceHolderLine(ScriptFile& script, std::int16_t depth);

// Opens an asset folder of the data folder's list ("Item=Data Folder" at depth 2, its name
// and its list at depth 3); CloseAssetFolder closes the list and the folder.
void OpenAssetFolder(ScriptFile& script, std::string_view name);
void CloseAssetFolder(ScriptFile& script);

// Opens an asset item: "Item=" + kind and its brace at depth 4.
void OpenAsset(ScriptFile& script, std::string_view kind);

// Calls visit(v, titleSet, o) for each VOB ID o that is not a dummy, of each title set v of
// the batch, in order. Loop bounds are the counts when each loop starts.
void WalkBatchVobs(const std::function<void(std::int16_t, VTS_Properties&, std::int16_t)>& visit);

}  // namespace velundra

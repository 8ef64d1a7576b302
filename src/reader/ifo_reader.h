#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "reader/dummy_scan.h"

namespace velundra {

// Reads one IFO of the source disc into a new DiscVTS item: VIDEO_TS.IFO first, then the
// title sets in order, so that title set n lands at position n + 1. The title tables are
// read for every IFO; the menus (cell address table, attributes, language units with their
// PGCs) in full only when menuFlag is set, and then only the units of the chosen language
// ("ALL" or a language name); otherwise a skeleton of units and PGC types. The file is
// found whatever the case of its names, and is named as the disc spells it from then on
// (OriginalIfo, logs, messages). A damaged file is reported, naming the file and the
// offset, and ends the program. Dummy cells found in the menus are measured through the
// stages given (see DummyScan).
void GetIFOParams(const std::string& IfoPath, bool MenuFlag, const std::string& Language,
                  bool IsVideoTS, const DummyCellStages& stages = {});

// The same for an IFO already in memory; IfoPath names it in logs and messages.
void GetIFOParamsFromImage(std::span<const std::uint8_t> bytes, const std::string& IfoPath,
                           bool MenuFlag, const std::string& Language, bool IsVideoTS,
                           const DummyCellStages& stages = {});

}  // namespace velundra

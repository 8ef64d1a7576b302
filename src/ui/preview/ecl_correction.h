#pragma once

#include <cstdint>
#include <string>

namespace velundra::ui {

// Brings the encoder control lists of the run's ECLs folder into line with the preview's
// choices: each list is kept unchanged as "Original" + its name, and rewritten without its
// marker lines, without the items of stripped VOB IDs, and with every average bitrate set
// to `bitrateText`. A list left without items is deleted (its backup stays). currentVtsItem
// is the window's title-set position, which the lists' title-set lines overwrite.
void CorrectECL(const std::string& bitrateText, std::int16_t& currentVtsItem);

}  // namespace velundra::ui

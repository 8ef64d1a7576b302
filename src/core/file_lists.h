#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/currency.h"

namespace velundra {

// Names collected by GetFileCount: bare file names; the list always ends with one empty slot.
extern std::vector<std::string> FileList;
// Menu VOB names derived from the IFO files that the "INPUT" scan found.
extern std::vector<std::string> InputVobList;

// Counts the files (and for some keywords folders) of a category in a folder tree and
// collects, copies or records them as the keyword asks.
std::int32_t GetFileCount(const std::string& folder, const std::string& keyword);

// Total size in bytes of the files in a folder tree; returns early when a stop is requested.
// The caller's path gets a trailing separator.
Currency GetDirectorySize(std::string& path);

// The path with "/" appended when it does not end with one.
std::string QualifyPath(const std::string& path);
void SetPath(std::string& path);
// The text up to its first NUL character.
std::string TrimNull(const std::string& text);
void StripNulls(std::string& text);

}  // namespace velundra

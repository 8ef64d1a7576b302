#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velundra {

// The file whose version DisplayVerInfo reads; set by the caller just before the call.
extern std::string VersionFile;
// The version DisplayVerInfo last found: major.minor.build.revision.
extern std::string FileVersionText;

// The string named name (the program asks for "FileDescription") from the string table of
// the first language and code page the file's version resource lists; empty when the file
// has no version resource or the string cannot be read.
std::string GetFVinfo(const std::string& file, std::string_view name);
// The string name of the string table tableName (language and code page as eight
// hexadecimal digits, such as "040904B0") of version data; empty when missing or empty.
std::string GetFVstring(std::span<const std::uint8_t> versionData, std::string_view tableName,
                        std::string_view name);
// Sets FileVersionText from the fixed file version of VersionFile; leaves it unchanged when
// the file has no version resource.
void DisplayVerInfo();
// DisplayVerInfo for file, with FileVersionText emptied first: a file without version data
// gets an empty version, never the version of the file asked before it.
std::string FileVersionOf(const std::string& file);

}  // namespace velundra

#pragma once

namespace velundra {

// Run-time error numbers that the helpers raise, as the program's logs have always shown
// them.
inline constexpr long kErrInvalidCall = 5;
inline constexpr long kErrOverflow = 6;
inline constexpr long kErrTypeMismatch = 13;
inline constexpr long kErrFileNotFound = 53;
inline constexpr long kErrFileAccess = 75;  // "Path/File access error"

}  // namespace velundra

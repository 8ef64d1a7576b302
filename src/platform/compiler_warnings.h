#pragma once

// GCC 12 warns falsely where a std::string made with + is moved or resized in place
// (-Warray-bounds, and -Wstringop-overflow or -Wstringop-overread once that one is off): it
// cannot see that a string still in its own small buffer is short (GCC bugs 105329, 105651).
// These marks go round the one statement that draws the warning, on GCC 12 alone; other
// compilers, and every other warning, are left as they are.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define VELUNDRA_GCC12_STRING_WARNINGS_OFF                      \
    _Pragma("GCC diagnostic push")                              \
    _Pragma("GCC diagnostic ignored \"-Warray-bounds\"")        \
    _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")   \
    _Pragma("GCC diagnostic ignored \"-Wstringop-overread\"")
#define VELUNDRA_GCC12_STRING_WARNINGS_ON _Pragma("GCC diagnostic pop")
#else
#define VELUNDRA_GCC12_STRING_WARNINGS_OFF
#define VELUNDRA_GCC12_STRING_WARNINGS_ON
#endif

#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELUNDRA_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELUNDRA_HEAP_FROM_SANITIZER 1
#endif
#if defined(VELUNDRA_HEAP_FROM_SANITIZER)
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace velundra::testing {

// The bytes the program's heap holds for it now, as its allocator counts them (the
// sanitizer's, when one replaces the C library's).
inline std::int64_t HeapBytesInUse() {
#if defined(VELUNDRA_HEAP_FROM_SANITIZER)
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace velundra::testing

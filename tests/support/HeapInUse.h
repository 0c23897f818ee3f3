#pragma once

#include <malloc.h>

#include <cstddef>

// The bytes the allocator has handed out and not had back, on every thread:
// what a step keeps shows as the difference before and after it.
inline std::ptrdiff_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return std::ptrdiff_t(info.uordblks + info.hblkhd);
}

// Under AddressSanitizer the allocator is the sanitizer's, which glibc's
// counts never see.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHeapIsMeasured = false;
#else
inline constexpr bool kHeapIsMeasured = true;
#endif

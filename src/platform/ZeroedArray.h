// Large arrays that start as zeros without being written.
//
// The allocator hands out fresh pages that are already zero, so such an array costs nothing
// until its cells are used; writing zeros at construction would fault in every page at once
// (the chip's 4 MiB program memory and 1.5 MiB breakpoint table took tens of milliseconds of
// the window's start that way on a virtual machine).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace tq580 {

struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
};

template <typename T>
using ZeroedArray = std::unique_ptr<T[], FreeMemory>;

// `count` elements whose bytes are all zero (0 for numbers, and arrays of numbers).
template <typename T>
ZeroedArray<T> MakeZeroedArray(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "only plain data starts as all-zero bytes");
    void* memory = std::calloc(count, sizeof(T));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return ZeroedArray<T>(static_cast<T*>(memory));
}

// Sets `bytes` bytes at `data` to zero. Whole pages inside the range are handed back to the
// system, which maps fresh zero pages when they are used again: clearing memory that was never
// written costs no page at all.
void ClearBytes(void* data, std::size_t bytes);

template <typename T>
void ClearZeroedArray(ZeroedArray<T>& array, std::size_t count) {
    ClearBytes(array.get(), count * sizeof(T));
}

} // namespace tq580

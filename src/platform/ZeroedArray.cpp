/*
 * Zeroes a range: on Linux its whole pages go back to the system, and only the partial pages at
 * its ends are written with zeros.
 */
#include "platform/ZeroedArray.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tq580 {

void ClearBytes(void* data, std::size_t bytes) {
    auto* first = static_cast<unsigned char*>(data);
#if defined(__linux__)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t end = begin + bytes;
    // With 4096-byte pages, bytes 100..9000 give whole pages 4096..8192, and memset clears
    // 100..4096 and 8192..9000.
    const std::uintptr_t pagesBegin = (begin + page - 1) / page * page;
    const std::uintptr_t pagesEnd = end / page * page;
    // Private anonymous memory (the heap included) reads as zeros after MADV_DONTNEED.
    if (page > 0 && pagesBegin < pagesEnd &&
        ::madvise(reinterpret_cast<void*>(pagesBegin), pagesEnd - pagesBegin, MADV_DONTNEED) == 0) {
        std::memset(first, 0, pagesBegin - begin);
        std::memset(reinterpret_cast<void*>(pagesEnd), 0, end - pagesEnd);
        return;
    }
#endif
    // Also taken when madvise fails or no whole page lies in the range.
    std::memset(first, 0, bytes);
}

} // namespace tq580

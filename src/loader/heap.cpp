#include "loader/heap.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

void prepareHeapForLoad(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kSmallLoad = 8u << 20;
    if (bytes < kSmallLoad) return;
    // Blocks below the size from which malloc maps memory of its own, so
    // that they come from the heap and stay there once freed.
    constexpr std::size_t kBlock = 16u << 20;
    constexpr std::uintptr_t kHugePage = 2u << 20;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * kBlock));
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<void*> blocks;
    for (std::size_t total = 0; total < bytes; total += kBlock) {
        void* block = std::malloc(kBlock);
        if (!block) break;
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t start = (address + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t end = (address + kBlock) & ~(kHugePage - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        blocks.push_back(block);
    }
    for (void* block : blocks) std::free(block);
#else
    (void)bytes;
#endif
}

void shareOneHeapAmongThreads() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

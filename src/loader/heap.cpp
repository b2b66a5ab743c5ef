/*
 * Passes both heap requests unchanged to the platform layer, keeping no state.
 */
#include "loader/heap.h"

#include "loader/platform.h"

void prepareHeapForLoad(std::size_t bytes) { platform::growHeapFor(bytes); }

void shareOneHeapAmongThreads() { platform::oneHeapForAllThreads(); }

#pragma once
// Prepares the heap for the records of a large load.

#include <cstddef>

// The records of a load take about twice the file's size in hundreds of
// thousands of small blocks. Growing the heap by that much once, with large
// pages where the system offers them, spares most of the page faults the
// small blocks would otherwise cause one by one (a fifth of a large load's
// time). Freed memory then stays with the program for the next load
// instead of going back to the system. Only a hint: without huge pages or
// on another C library nothing changes.
void prepareHeapForLoad(std::size_t bytes);

// The window loads on a worker thread. A thread of its own would allocate
// from a heap of its own, made of pieces that are given back to the system
// as soon as they are free, so what prepareHeapForLoad grew would be gone
// before the records come. With this every thread allocates from the one
// heap the main thread uses, and the load on the worker gets the same
// heap as a load on the main thread. Call it first thing in main(), before
// any thread is started; without effect elsewhere than on the GNU C
// library.
void shareOneHeapAmongThreads();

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

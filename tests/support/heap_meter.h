// The heap of a whole test executable, counted by a replacement of the global operator new and
// delete in every form (plain, array, nothrow, sized, over-aligned). Link heap_meter.cpp into the
// executable itself (not through a library), so that its operators are the ones the program uses.
// Only what goes through operator new is seen: the C library's own buffers (stdio, directory
// streams) are not, and they are small and fixed.
#pragma once

#include <cstddef>

namespace sv::test::heap {

// Bytes asked for through operator new and not yet freed: exact, whatever the allocator rounds.
std::size_t liveBytes();

// The highest value liveBytes() reached since the last startPeak().
std::size_t peakBytes();

// Starts a new peak at the present live bytes.
void startPeak();

// How many allocations operator new has made so far.
std::size_t allocations();

}  // namespace sv::test::heap

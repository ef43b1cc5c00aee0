// Live heap bytes of the whole process, counted by the replacement of the global operator new and
// delete in hostile_heap_meter.cpp. Only what goes through operator new is seen: the C library's
// own buffers (stdio, directory streams) are not, and they are small and fixed.
#pragma once

#include <cstddef>

namespace sv::test::heap {

// Bytes allocated through operator new and not yet freed.
std::size_t liveBytes();

// The highest value liveBytes() reached since the last startPeak().
std::size_t peakBytes();

// Starts a new peak at the present live bytes.
void startPeak();

}  // namespace sv::test::heap

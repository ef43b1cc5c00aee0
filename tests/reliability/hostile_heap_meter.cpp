// Replaces the global operator new and delete in every form (plain, array, nothrow, sized and
// over-aligned) so that the test can bound the heap of a whole skin load. Each block is counted
// at the size the C library reports for it, on allocation and on release alike, so a sized
// delete that passes a different size cannot skew the figures. Under AddressSanitizer malloc and
// free are its own, and the size it reports is the size asked for.
#include "hostile_heap_meter.h"

#include <malloc.h>  // malloc_usable_size; _msize and _aligned_msize on Windows

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void noteAllocated(std::size_t bytes) {
  const std::size_t now = live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void noteFreed(std::size_t bytes) {
  live.fetch_sub(bytes, std::memory_order_relaxed);
}

std::size_t blockSize(void* p, [[maybe_unused]] std::size_t alignment) {
#ifdef _WIN32
  return alignment ? _aligned_msize(p, alignment, 0) : _msize(p);
#else
  return malloc_usable_size(p);
#endif
}

void* allocate(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  noteAllocated(blockSize(p, 0));
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  noteFreed(blockSize(p, 0));
  std::free(p);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  if (size == 0) size = 1;
#ifdef _WIN32
  void* p = _aligned_malloc(size, align);
#else
  void* p = nullptr;
  if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size) != 0) p = nullptr;
#endif
  if (!p) throw std::bad_alloc();
  noteAllocated(blockSize(p, align));
  return p;
}

void releaseAligned(void* p, std::align_val_t alignment) noexcept {
  if (!p) return;
  noteFreed(blockSize(p, static_cast<std::size_t>(alignment)));
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}

}  // namespace

namespace sv::test::heap {

std::size_t liveBytes() {
  return live.load(std::memory_order_relaxed);
}

std::size_t peakBytes() {
  return peak.load(std::memory_order_relaxed);
}

void startPeak() {
  peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace sv::test::heap

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t alignment) noexcept {
  releaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment) noexcept {
  releaseAligned(p, alignment);
}
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
  releaseAligned(p, alignment);
}
void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept {
  releaseAligned(p, alignment);
}
void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  releaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  releaseAligned(p, alignment);
}

// Replaces the global operator new and delete in every form (plain, array, nothrow, sized and
// over-aligned) so that the test can bound the heap of a whole skin load. Each block is counted
// at the size the C library reports for it, on allocation and on release alike, so a sized
// delete that passes a different size cannot skew the figures. Under AddressSanitizer malloc and
// free are its own, and the size it reports is the size asked for.
#include "hostile_heap_meter.h"

#include <malloc.h>  // malloc_usable_size; _msize on Windows

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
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

// The size of a block that malloc returned.
std::size_t blockSize(void* p) {
#ifdef _WIN32
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}

void* allocate(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  noteAllocated(blockSize(p));
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  noteFreed(blockSize(p));
  std::free(p);
}

#ifdef _WIN32
// The C library of mingw-w64 (msvcrt) has no _aligned_msize, and the blocks of _aligned_malloc
// are laid out as it likes. So an over-aligned block is cut out of a malloc block here: the first
// aligned address that leaves room for one pointer before it, which holds the malloc block's
// address. The malloc block is what is counted.
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t extra = align - 1 + sizeof(void*);
  if (size == 0) size = 1;
  if (size > std::numeric_limits<std::size_t>::max() - extra) throw std::bad_alloc();
  void* raw = std::malloc(size + extra);
  if (!raw) throw std::bad_alloc();
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
  void** aligned = reinterpret_cast<void**>((first + align - 1) & ~std::uintptr_t{align - 1});
  aligned[-1] = raw;
  noteAllocated(blockSize(raw));
  return aligned;
}

void releaseAligned(void* p, std::align_val_t) noexcept {
  if (!p) return;
  void* raw = static_cast<void**>(p)[-1];
  noteFreed(blockSize(raw));
  std::free(raw);
}
#else
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  if (size == 0) size = 1;
  void* p = nullptr;
  if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size) != 0) p = nullptr;
  if (!p) throw std::bad_alloc();
  noteAllocated(blockSize(p));
  return p;
}

void releaseAligned(void* p, std::align_val_t) noexcept {
  if (!p) return;
  noteFreed(blockSize(p));
  std::free(p);
}
#endif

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

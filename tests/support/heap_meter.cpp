// Each block carries a header in front with the size asked for (and, for an over-aligned block,
// where the malloc block starts), so the figures are exact on every platform and a sized delete
// that passes another size cannot skew them. An ordinary block ends exactly where the caller's
// bytes end, so AddressSanitizer still sees a write one byte past it.
#include "support/heap_meter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

struct Header {
  void* block;  // what malloc returned
  std::size_t size;
};
// Keeps the caller's bytes at malloc's own alignment.
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);
static_assert(sizeof(Header) <= kHeaderBytes);

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> count{0};

Header* headerOf(void* p) {
  return reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - kHeaderBytes);
}

void* allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (alignment < alignof(std::max_align_t)) alignment = alignof(std::max_align_t);
  // Room to move the caller's bytes up to the alignment, after the header.
  const std::size_t slack = alignment - alignof(std::max_align_t);
  if (size > std::numeric_limits<std::size_t>::max() - kHeaderBytes - slack) throw std::bad_alloc();
  void* block = std::malloc(kHeaderBytes + slack + (size ? size : 1));
  if (!block) throw std::bad_alloc();
  const auto first = reinterpret_cast<std::uintptr_t>(block) + kHeaderBytes;
  void* p = reinterpret_cast<void*>((first + alignment - 1) & ~std::uintptr_t{alignment - 1});
  *headerOf(p) = Header{block, size};
  const std::size_t now = live.fetch_add(size, std::memory_order_relaxed) + size;
  count.fetch_add(1, std::memory_order_relaxed);
  std::size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  const Header h = *headerOf(p);
  live.fetch_sub(h.size, std::memory_order_relaxed);
  std::free(h.block);
}

template <class Allocate>
void* orNull(Allocate allocate) noexcept {
  try {
    return allocate();
  } catch (...) {
    return nullptr;
  }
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

std::size_t allocations() {
  return count.load(std::memory_order_relaxed);
}

}  // namespace sv::test::heap

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return orNull([&] { return allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return orNull([&] { return allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t a) {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return orNull([&] { return allocate(size, static_cast<std::size_t>(a)); });
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return orNull([&] { return allocate(size, static_cast<std::size_t>(a)); });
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
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}

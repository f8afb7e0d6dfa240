// The replaced global operator new/delete: counts every C++ heap allocation, then defers to malloc.
#include "bench/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Replaces the global allocation operators so that every form of new passes through Allocate or
// AllocateAligned and every delete through Free. Calls and requested bytes only grow, while live
// bytes rise and fall by the usable size of each block. The counters are separate relaxed atomics,
// so Allocations() called while other threads allocate may combine values from different moments.
std::atomic<uint64_t> allocCalls{0};
std::atomic<uint64_t> allocBytes{0};
std::atomic<int64_t> liveBytes{0};

void* Counted(void* p) {
  liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

void Free(void* p) noexcept {
  if (!p) return;
  // The size has to be read before the block is freed; it is the same measure Counted added, so
  // the two cancel out.
  liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

void* Allocate(std::size_t size) {
  // Counted before malloc runs, so a failed request is included in calls and bytes but not in live
  // bytes.
  allocCalls.fetch_add(1, std::memory_order_relaxed);
  allocBytes.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhaustion here; new must return a non-null
  // pointer even for size 0.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  return Counted(p);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocCalls.fetch_add(1, std::memory_order_relaxed);
  allocBytes.fetch_add(size, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment for aligned_alloc: size 100 with alignment 64 gives
  // 163 / 64 * 64 = 128. Size 0 stays 0 and is replaced by one alignment unit below.
  std::size_t rounded = (size + a - 1) / a * a;
  void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded);
  if (!p) throw std::bad_alloc();
  return Counted(p);
}

}  // namespace

namespace Bench {

AllocCount Allocations() {
  return AllocCount{allocCalls.load(std::memory_order_relaxed), allocBytes.load(std::memory_order_relaxed),
                    liveBytes.load(std::memory_order_relaxed)};
}

}  // namespace Bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
// Memory from aligned_alloc is released with std::free, so the aligned forms need no path of their
// own.
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }

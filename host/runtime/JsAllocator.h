// The engine's allocator for one runtime: its small blocks kept on free lists by size, the large ones malloc's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

// Most engine blocks are small and short-lived (an object and its property array for every wrapper a script
// lets go): a free list per size class hands one out and takes it back in a few instructions, where malloc,
// free and malloc_usable_size cost some hundred. A runtime is used by one thread at a time, so its pools take
// no lock. Blocks of a class come from 64 KB chunks and return to the class's list, never to malloc, until the
// pools are freed with their runtime; the accounting (JSMallocState) counts the blocks handed out, so the
// runtime's memory limit and JS_ComputeMemoryUsage see what the engine holds, as with the engine's own
// functions.
//
// Each block carries its usable size in the eight bytes before it (0 for a large block, whose size malloc
// knows), so a block's usable size, which the engine's string buffers grow into, is read from the pointer alone.
// Under AddressSanitizer runtimes use the engine's own functions instead (Pooled is false), so that every
// engine block stays an allocation of its own that the sanitizer can watch for overflows, uses after free and
// leaks; the pools themselves stay testable there through Functions.
class JsAllocator {
public:
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  static constexpr bool Pooled = false;
#else
  static constexpr bool Pooled = true;
#endif
#else
  static constexpr bool Pooled = true;
#endif

  // The largest request a class serves; larger ones go to malloc.
  static constexpr size_t MaxPooled = 504;

  // The functions a runtime is made with: JS_NewRuntime2(&Functions, allocator).
  static const JSMallocFunctions Functions;

  JsAllocator() = default;
  // Frees every chunk: the runtime made over these pools must be freed first.
  ~JsAllocator();
  JsAllocator(const JsAllocator&) = delete;
  JsAllocator& operator=(const JsAllocator&) = delete;

private:
  static constexpr size_t Granule = 16;
  static constexpr size_t Classes = (MaxPooled + 8) / Granule;
  static constexpr size_t ChunkBytes = 64 * 1024;
  // What the engine adds for each block to the size it counts, as its own functions do on this system.
  static constexpr size_t Overhead = 8;

  struct FreeBlock {
    FreeBlock* next;
  };

  static void* Malloc(JSMallocState* s, size_t size);
  static void Free(JSMallocState* s, void* ptr);
  static void* Realloc(JSMallocState* s, void* ptr, size_t size);
  static size_t UsableSize(const void* ptr);
  // Every other case of Malloc and Free: a new block from a chunk, a large block, a refusal, a null pointer.
  [[gnu::noinline]] static void* MallocSlow(JSMallocState* s, size_t size);
  [[gnu::noinline]] static void FreeSlow(JSMallocState* s, void* ptr);

  static uint64_t& Header(void* ptr) { return static_cast<uint64_t*>(ptr)[-1]; }
  static uint64_t Header(const void* ptr) { return static_cast<const uint64_t*>(ptr)[-1]; }
  // The class serving a request of size bytes (1 to Classes); a class holds blocks of class * Granule bytes,
  // the header's eight included.
  static size_t ClassOf(size_t size) { return (size + 8 + Granule - 1) / Granule; }

  // A block for size bytes and what it leaves free; no accounting.
  void* Take(size_t size);
  void Give(void* ptr);
  // A new block of class cls from the chunk, or a new chunk.
  [[gnu::noinline]] void* Carve(size_t cls);
  [[gnu::noinline]] void* TakeLarge(size_t size);

  FreeBlock* _free[Classes + 1] = {};
  char* _bump = nullptr;
  char* _end = nullptr;
  void* _chunks = nullptr;
};

}  // namespace Quick

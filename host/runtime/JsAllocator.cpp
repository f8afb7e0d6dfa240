// The engine's allocator for one runtime: size-class free lists over 64 KB chunks, malloc for large blocks.
#include "host/runtime/JsAllocator.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace Quick {

// A block's user pointer stays 16-aligned as malloc's: a chunk's blocks start 8 bytes past a 16-aligned address
// and are multiples of 16 long, each header the 8 bytes before the pointer; a large block is malloc'd 16 bytes
// longer and handed out 16 bytes in.
static_assert(alignof(std::max_align_t) <= 16);
constexpr size_t LargeOffset = 16;

const JSMallocFunctions JsAllocator::Functions = {&JsAllocator::Malloc, &JsAllocator::Free, &JsAllocator::Realloc,
                                                  &JsAllocator::UsableSize};

JsAllocator::~JsAllocator() {
  void* chunk = _chunks;
  while (chunk) {
    void* next = *static_cast<void**>(chunk);
    std::free(chunk);
    chunk = next;
  }
}

size_t JsAllocator::UsableSize(const void* ptr) {
  if (!ptr) return 0;
  uint64_t header = Header(ptr);
  if (header) return header;
  return malloc_usable_size(const_cast<char*>(static_cast<const char*>(ptr)) - LargeOffset) - LargeOffset;
}

void* JsAllocator::Carve(size_t cls) {
  size_t bytes = cls * Granule;
  if (static_cast<size_t>(_end - _bump) < bytes) {
    char* chunk = static_cast<char*>(std::malloc(ChunkBytes));
    if (!chunk) return nullptr;
    *reinterpret_cast<void**>(chunk) = _chunks;
    _chunks = chunk;
    // What is left of the chunk before goes to the class that fits it, so nothing is lost to the bump's end.
    size_t rest = static_cast<size_t>(_end - _bump) / Granule;
    if (rest >= 1) {
      uint64_t* block = reinterpret_cast<uint64_t*>(_bump);
      *block = rest * Granule - 8;
      Give(block + 1);
    }
    _bump = chunk + 8;
    _end = chunk + ChunkBytes;
  }
  uint64_t* block = reinterpret_cast<uint64_t*>(_bump);
  _bump += bytes;
  *block = bytes - 8;
  return block + 1;
}

void* JsAllocator::Take(size_t size) {
  if (size <= MaxPooled) {
    size_t cls = ClassOf(size);
    if (FreeBlock* block = _free[cls]) {
      _free[cls] = block->next;
      return block;
    }
    return Carve(cls);
  }
  return TakeLarge(size);
}

void* JsAllocator::TakeLarge(size_t size) {
  if (size > SIZE_MAX - LargeOffset) return nullptr;
  char* base = static_cast<char*>(std::malloc(size + LargeOffset));
  if (!base) return nullptr;
  void* ptr = base + LargeOffset;
  Header(ptr) = 0;
  return ptr;
}

void JsAllocator::Give(void* ptr) {
  if (uint64_t header = Header(ptr)) {
    FreeBlock* block = static_cast<FreeBlock*>(ptr);
    size_t cls = (header + 8) / Granule;
    block->next = _free[cls];
    _free[cls] = block;
    return;
  }
  std::free(static_cast<char*>(ptr) - LargeOffset);
}

// Malloc and Free run for every engine block: a small block off its free list is the whole of them, in registers
// alone; anything else is called.
void* JsAllocator::Malloc(JSMallocState* s, size_t size) {
  if (size <= MaxPooled && s->malloc_size + size <= s->malloc_limit) [[likely]] {
    auto* pools = static_cast<JsAllocator*>(s->opaque);
    size_t cls = ClassOf(size);
    if (FreeBlock* block = pools->_free[cls]) [[likely]] {
      pools->_free[cls] = block->next;
      s->malloc_count++;
      s->malloc_size += cls * Granule - 8 + Overhead;
      return block;
    }
  }
  return MallocSlow(s, size);
}

void* JsAllocator::MallocSlow(JSMallocState* s, size_t size) {
  // The engine's own check: the limit refuses what would pass it by the request's size.
  if (s->malloc_size + size > s->malloc_limit) return nullptr;
  void* ptr = static_cast<JsAllocator*>(s->opaque)->Take(size);
  if (!ptr) return nullptr;
  s->malloc_count++;
  s->malloc_size += UsableSize(ptr) + Overhead;
  return ptr;
}

void JsAllocator::Free(JSMallocState* s, void* ptr) {
  if (ptr) [[likely]] {
    if (uint64_t header = Header(ptr)) [[likely]] {
      s->malloc_count--;
      s->malloc_size -= header + Overhead;
      auto* pools = static_cast<JsAllocator*>(s->opaque);
      FreeBlock* block = static_cast<FreeBlock*>(ptr);
      size_t cls = (header + 8) / Granule;
      block->next = pools->_free[cls];
      pools->_free[cls] = block;
      return;
    }
  }
  FreeSlow(s, ptr);
}

void JsAllocator::FreeSlow(JSMallocState* s, void* ptr) {
  if (!ptr) return;
  s->malloc_count--;
  s->malloc_size -= UsableSize(ptr) + Overhead;
  static_cast<JsAllocator*>(s->opaque)->Give(ptr);
}

void* JsAllocator::Realloc(JSMallocState* s, void* ptr, size_t size) {
  if (!ptr) return size ? Malloc(s, size) : nullptr;
  if (size == 0) {
    Free(s, ptr);
    return nullptr;
  }
  size_t old = UsableSize(ptr);
  if (s->malloc_size + size - old > s->malloc_limit) [[unlikely]]
    return nullptr;
  auto* pools = static_cast<JsAllocator*>(s->opaque);
  uint64_t header = Header(ptr);
  void* moved;
  if (header == 0 && size > MaxPooled) {
    // Large to large: malloc may grow it in place.
    char* base = static_cast<char*>(std::realloc(static_cast<char*>(ptr) - LargeOffset, size + LargeOffset));
    if (!base) return nullptr;
    moved = base + LargeOffset;
  } else {
    // A block stays where it is while its class still serves the size; else it moves to the one that does.
    if (header && size <= MaxPooled && ClassOf(size) == (header + 8) / Granule) return ptr;
    moved = pools->Take(size);
    if (!moved) return nullptr;
    std::memcpy(moved, ptr, old < size ? old : size);
    pools->Give(ptr);
  }
  s->malloc_size = s->malloc_size - old + UsableSize(moved);
  return moved;
}

}  // namespace Quick

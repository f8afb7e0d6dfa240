// Making and ending host-data records: one allocation each, the struct copy right behind the record.
#include "marshal/HostData.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>

#include "platform/system/Exception.h"

namespace Quick {

namespace {

constexpr std::size_t RoundUp(std::size_t n, std::size_t align) { return (n + align - 1) / align * align; }

// Records come and go with script objects, a new struct result each time: small blocks are kept on a free list
// of the thread that ends them (the one that runs the runtime's scripts), so the steady state allocates nothing.
// A block may end on another thread than the one that made it: blocks are plain heap memory of one size.
// Four sizes of block, 24, 40, 56 and 72 bytes: a handle record, and a record with a small struct behind it.
constexpr std::size_t kBlockBase = 24;
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kBlockSizes = 4;
constexpr std::size_t kMaxBlock = kBlockBase + (kBlockSizes - 1) * kBlockStep;
constexpr std::size_t kBlockAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kKeptBlocks = 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct BlockPool {
  FreeBlock* head[kBlockSizes] = {};
  std::size_t count[kBlockSizes] = {};
  ~BlockPool();
};

// Trivially destructible, so it still answers after the thread's pool has gone (late frees at thread exit).
thread_local bool t_poolGone = false;

BlockPool& LocalPool() {
  thread_local BlockPool pool;
  return pool;
}

BlockPool::~BlockPool() {
  for (std::size_t c = 0; c < kBlockSizes; ++c) {
    while (head[c] != nullptr) {
      FreeBlock* next = head[c]->next;
      ::operator delete(static_cast<void*>(head[c]));
      head[c] = next;
    }
    count[c] = 0;
  }
  t_poolGone = true;
}

// The size class of a block of n bytes (n <= kMaxBlock), and its size.
std::size_t ClassOf(std::size_t n) { return n <= kBlockBase ? 0 : (n - kBlockBase + kBlockStep - 1) / kBlockStep; }
std::size_t SizeOf(std::size_t c) { return kBlockBase + c * kBlockStep; }

void* TakeBlock(std::size_t c) {
  if (!t_poolGone) {
    BlockPool& pool = LocalPool();
    if (FreeBlock* block = pool.head[c]) {
      pool.head[c] = block->next;
      --pool.count[c];
      return block;
    }
  }
  return ::operator new(SizeOf(c));
}

void GiveBlock(void* p, std::size_t c) noexcept {
  if (!t_poolGone) {
    BlockPool& pool = LocalPool();
    if (pool.count[c] < kKeptBlocks) {
      auto* block = static_cast<FreeBlock*>(p);
      block->next = pool.head[c];
      pool.head[c] = block;
      ++pool.count[c];
      return;
    }
  }
  ::operator delete(p);
}

}  // namespace

static_assert(sizeof(void*) != 8 || sizeof(HostData) == 24, "a record is 24 bytes: it sits behind every host-backed object");
static_assert(sizeof(void*) != 8 || sizeof(HostData) == kBlockBase, "a handle record fills the smallest block");

HostData* HostData::Allocate(const System::Type* type, std::size_t size, std::size_t align) {
  const std::size_t alignment = std::max(alignof(HostData), align);
  const std::size_t offset = RoundUp(sizeof(HostData), alignment);
  const bool pooled = alignment <= kBlockAlign && offset + size <= kMaxBlock;
  void* block = pooled ? TakeBlock(ClassOf(offset + size))
                       : ::operator new(offset + size, std::align_val_t(alignment));
  auto* record = ::new (block) HostData();
  record->pooled_ = pooled ? 1 : 0;
  record->blockClass_ = pooled ? static_cast<uint8_t>(ClassOf(offset + size)) & 7u : 0;
  record->kind_ = Kind::StructCopy;
  record->type_ = type;
  record->payload_ = static_cast<unsigned char*>(block) + offset;
  record->alignLog2_ = static_cast<uint8_t>(std::countr_zero(alignment)) & 15u;
  return record;
}

void HostData::Deallocate(HostData* record) noexcept {
  const std::size_t alignment = std::size_t{1} << record->alignLog2_;
  const bool pooled = record->pooled_ != 0;
  const std::size_t blockClass = record->blockClass_;
  record->~HostData();
  if (pooled) {
    GiveBlock(static_cast<void*>(record), blockClass);
    return;
  }
  ::operator delete(static_cast<void*>(record), std::align_val_t(alignment));
}

System::Ref<System::Object> HostData::BoxedCopy() const {
  if (kind_ != Kind::StructCopy) return nullptr;
  return type_->Value()->box(payload_);
}

HostData* HostData::NewHandle(System::Object* object) {
  if (object == nullptr) throw System::ArgumentNullException("Value cannot be null.", "object");
  HostData* record = Allocate(object->GetType(), 0, alignof(HostData));
  record->kind_ = Kind::Handle;
  record->object_ = object;
  object->AddRef();
  return record;
}

HostData* HostData::NewStructCopy(const System::Type* type, const void* value) {
  const System::ValueOps* ops = type != nullptr ? type->Value() : nullptr;
  if (ops == nullptr || value == nullptr) {
    throw System::ArgumentException("A struct copy needs a struct type with value operations and a value.", "type");
  }
  HostData* record = Allocate(type, ops->size, ops->align);
  try {
    ops->copy(record->payload_, value);
  } catch (...) {
    Deallocate(record);
    throw;
  }
  return record;
}

void HostData::Delete(HostData* record) noexcept {
  if (record == nullptr) return;
  if (record->kind_ == Kind::Handle) {
    record->object_->Release();
  } else if (const System::ValueOps* ops = record->type_->Value()) {
    ops->destroy(record->payload_);
  }
  Deallocate(record);
}

}  // namespace Quick

// Making and ending host-data records: a handle allocates nothing, a struct copy one small block for its value.
#include "marshal/HostData.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "host/quickjs/QuickJsNative.h"

#include "platform/system/Exception.h"

namespace Quick {

namespace {

// Struct copies come and go with script objects, a new struct result each time: small blocks are kept on a free
// list of the thread that ends them (the one that runs the runtime's scripts), so the steady state allocates
// nothing. A block may end on another thread than the one that made it: blocks are plain heap memory of one size.
// Four sizes of block, 16, 32, 48 and 64 bytes, for the values of small structs.
constexpr std::size_t kBlockBase = 16;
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

static_assert(sizeof(HostData) <= kNativeObjectRecordSize, "a record fits where the engine object keeps its opaque pointer");
static_assert(alignof(HostData) <= alignof(void*) && std::is_nothrow_move_constructible_v<HostData>);

HostData HostData::Allocate(const System::Type* type, std::size_t size, std::size_t align) {
  const std::size_t alignment = std::max<std::size_t>(align, 1);
  // A value of no size still gets a block: the record's first word is never null while it holds something.
  const std::size_t bytes = std::max<std::size_t>(size, 1);
  const bool pooled = alignment <= kBlockAlign && bytes <= kMaxBlock;
  HostData record;
  record.payload_ = pooled ? TakeBlock(ClassOf(bytes)) : ::operator new(bytes, std::align_val_t(alignment));
  record.pooled_ = pooled ? 1 : 0;
  record.blockClass_ = pooled ? static_cast<uint8_t>(ClassOf(bytes)) & 7u : 0;
  record.alignLog2_ = static_cast<uint8_t>(std::countr_zero(alignment)) & 15u;
  record.kind_ = Kind::StructCopy;
  record.type_ = type;
  return record;
}

void HostData::FreePayload() noexcept {
  void* block = payload_;
  payload_ = nullptr;
  if (pooled_ != 0) {
    GiveBlock(block, blockClass_);
    return;
  }
  ::operator delete(block, std::align_val_t(std::size_t{1} << alignLog2_));
}

System::Ref<System::Object> HostData::BoxedCopy() const {
  if (kind_ != Kind::StructCopy || payload_ == nullptr) return nullptr;
  return type_->Value()->box(payload_);
}

HostData HostData::NewHandle(System::Object* object) {
  if (object == nullptr) ThrowNullObject();
  return NewHandle(object, object->GetType());
}

void HostData::ThrowNullObject() { throw System::ArgumentNullException("Value cannot be null.", "object"); }

HostData HostData::NewStructCopy(const System::Type* type, const void* value) {
  const System::ValueOps* ops = type != nullptr ? type->Value() : nullptr;
  if (ops == nullptr || value == nullptr) {
    throw System::ArgumentException("A struct copy needs a struct type with value operations and a value.", "type");
  }
  HostData record = Allocate(type, ops->size, ops->align);
  try {
    ops->copy(record.payload_, value);
  } catch (...) {
    record.FreePayload();
    throw;
  }
  return record;
}

void HostData::End() noexcept {
  if (kind_ == Kind::Handle) {
    System::Object* object = object_;
    object_ = nullptr;
    object->Release();
    return;
  }
  // A value without a destructor has nothing to end but its block.
  if (!trivial_) {
    if (const System::ValueOps* ops = type_->Value()) ops->destroy(payload_);
  }
  FreePayload();
}

}  // namespace Quick

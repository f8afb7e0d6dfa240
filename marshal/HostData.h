// HostData: the record of every host-backed script object, kept inside the engine object itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

// One record belongs to exactly one script object. It is made as a value, moved into the engine object when the
// object is made (where the engine keeps an object's opaque pointer: its first word is that pointer, so an object
// without a record has a null one), and moved out again by its class finalizer, which hands it to the runtime to
// be ended outside the collection. Living in the object, it costs no allocation of its own.
//
// A handle keeps one host object alive (any reference object, or a primitive boxed because it has no script number
// form); a struct copy holds the value of one struct, frozen when the script object was made, in a small block of
// its own. The record also remembers whether the object cache holds an entry for its script object, and under
// which hash, so that the finalizer removes exactly that entry even when the key's own equality has changed.
class HostData {
public:
  enum class Kind : uint8_t { Handle, StructCopy };

  // No record: holds nothing, ends nothing.
  HostData() noexcept : object_(nullptr) {}
  HostData(const HostData&) = delete;
  HostData& operator=(const HostData&) = delete;
  // Takes the record over; other is left empty. Nothing moves but the record itself (a struct copy's value
  // stays where it is, so the cache's keys into it stay valid).
  HostData(HostData&& other) noexcept {
    // Every record moves at least twice (into its object, and out to be dropped): its bytes are copied whole
    // rather than field by field, the flags' bits included.
    __builtin_memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(HostData));
    other.object_ = nullptr;
  }
  HostData& operator=(HostData&& other) noexcept {
    if (this != &other) {
      Reset();
      ::new (this) HostData(static_cast<HostData&&>(other));
    }
    return *this;
  }
  // Ends what the record holds: drops the handle's reference or destroys the copy. Runs host destructors: never
  // let a record end inside the engine's collection.
  ~HostData() { Reset(); }

  // A handle record taking one reference of its own on object (not null).
  static HostData NewHandle(System::Object* object);
  // The same for an object whose run-time type is type; inline, as every new wrapper of a host object makes one.
  static HostData NewHandle(System::Object* object, const System::Type* type) {
    if (object == nullptr) [[unlikely]]
      ThrowNullObject();
    HostData record;
    record.kind_ = Kind::Handle;
    record.type_ = type;
    record.object_ = object;
    object->AddRef();
    return record;
  }
  // A struct-copy record holding a copy of value, whose exact type is type (a struct with value operations).
  static HostData NewStructCopy(const System::Type* type, const void* value);
  template <class S>
  static HostData NewStructCopy(const S& value) {
    HostData record = Allocate(System::TypeOf<S>(), sizeof(S), alignof(S));
    try {
      ::new (record.payload_) S(value);
    } catch (...) {
      record.FreePayload();
      throw;
    }
    record.trivial_ = std::is_trivially_destructible_v<S>;
    return record;
  }
  // Ends what the record holds now and leaves it empty.
  void Reset() noexcept {
    if (object_ != nullptr) End();
  }
  // Leaves the record empty without ending what it held: the reference or the copy stays alive for good. For
  // the rare case where ending it would run host code at a point that must not.
  void Abandon() noexcept { object_ = nullptr; }

  bool empty() const { return object_ == nullptr; }
  Kind kind() const { return kind_; }
  bool IsHandle() const { return kind_ == Kind::Handle; }
  bool IsStructCopy() const { return kind_ == Kind::StructCopy; }
  // Handle: the host object's run-time type, read once when the record was made. Struct copy: the struct type.
  const System::Type* type() const { return type_; }
  // Handle: the host object, borrowed. Null for a struct copy.
  System::Object* object() const { return kind_ == Kind::Handle ? object_ : nullptr; }
  // A struct copy known to have no destructor: ending it runs no host code (only the typed constructor knows).
  bool trivial() const { return trivial_; }
  // Struct copy: the frozen value, of type(). Null for a handle.
  const void* copy() const { return kind_ == Kind::StructCopy ? payload_ : nullptr; }
  // Struct copy: a boxed copy of the frozen value, as a parameter of the root object type takes it. Null for a
  // handle.
  System::Ref<System::Object> BoxedCopy() const;
  template <class S>
  const S* StructPtr() const {
    return kind_ == Kind::StructCopy && type_ == System::TypeOf<S>() ? static_cast<const S*>(copy()) : nullptr;
  }

  // The object cache's bookkeeping (ObjectCache only): whether its script object has an entry in the cache's
  // table (under cacheHash) or sits in its host object's script slot.
  bool cached() const { return cached_ == kInTable; }
  bool inSlot() const { return cached_ == kInSlot; }
  std::size_t cacheHash() const { return cacheHash_; }
  // The cache's hashes are 32 bits wide.
  void SetCached(std::size_t hash) {
    cached_ = kInTable;
    cacheHash_ = static_cast<uint32_t>(hash);
  }
  void SetInSlot() { cached_ = kInSlot; }
  void ClearCached() { cached_ = kNotCached; }

private:
  [[noreturn, gnu::noinline]] static void ThrowNullObject();
  // A struct-copy record with room for a value of size bytes aligned to align in a block of its own.
  static HostData Allocate(const System::Type* type, std::size_t size, std::size_t align);
  void FreePayload() noexcept;
  void End() noexcept;

  // 24 bytes on a 64-bit host, the room the engine object has where it keeps its opaque pointer. The pointer
  // comes first: it is that opaque pointer.
  union {
    // Handle: the host object.
    System::Object* object_;
    // Struct copy: where the value lives.
    void* payload_;
  };
  const System::Type* type_ = nullptr;
  uint32_t cacheHash_ = 0;
  static constexpr uint8_t kNotCached = 0, kInTable = 1, kInSlot = 2;
  Kind kind_ = Kind::Handle;
  uint8_t cached_ = kNotCached;
  bool trivial_ = false;
  // A struct copy's block of one of the small sizes, which goes back to its thread's free list; the block's
  // alignment as a power of two, for freeing it.
  uint8_t pooled_ : 1 = 0;
  uint8_t blockClass_ : 3 = 0;
  uint8_t alignLog2_ : 4 = 4;
};

}  // namespace Quick

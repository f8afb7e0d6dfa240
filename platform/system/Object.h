// System::Object: the root of every host reference type, with its intrusive reference count.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace System {

class Type;

// Objects live on the heap and are owned through Ref<T> (Ref.h). The count starts at 0, so the first Ref takes
// ownership: `Ref<Cat> cat(new Cat)` or `MakeRef<Cat>()`. Since the count lives in the object, a Ref made from a
// raw pointer (including `this`) of an object that some Ref already owns shares that ownership. Do not make a Ref
// to an object in its own constructor before it is owned (the temporary Ref would delete it), nor to an object
// that is not on the heap.
//
// Subclasses declare their type with DRUNE_CLASS (Type.h), which overrides GetType().
class Object {
public:
  // What TypeOf<Object>() and DRUNE_CLASS's base lookup use.
  using DruneSelf = Object;
  static const Type* StaticType() noexcept;

  Object() noexcept = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  void AddRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the object when the last reference goes.
  void Release() const noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete this;
    }
  }
  // A snapshot; only meaningful while no other thread copies or drops references.
  int32_t RefCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

  // The most derived declared type (System.Object here).
  virtual const Type* GetType() const;
  // Identity. A type that overrides Equals must override GetHashCode to agree, and its declaration then marks
  // the type as not using identity equality (Type::UsesIdentityEquality).
  virtual bool Equals(const Object* other) const;
  // Identity based: stable for the object's life, equal for equal pointers.
  virtual int32_t GetHashCode() const;
  // The type's full name, as the base library does.
  virtual std::string ToString() const;

  // A slot where the script layer keeps the script object that stands for this object in one script runtime,
  // with that runtime's mark; nothing else reads or writes it (marshal/ObjectCache.h says who may, on which
  // thread). It sits in what would otherwise be padding after the count, and one pointer.
  uint32_t ScriptSlotMark() const noexcept { return scriptSlotMark_; }
  void* ScriptSlot() const noexcept { return scriptSlot_; }
  void SetScriptSlot(uint32_t mark, void* scriptObject) const noexcept {
    scriptSlotMark_ = mark;
    scriptSlot_ = scriptObject;
  }

private:
  mutable std::atomic<int32_t> refs_{0};
  mutable uint32_t scriptSlotMark_ = 0;
  mutable void* scriptSlot_ = nullptr;
};

}  // namespace System

// Box<T>: a value (primitive, string, enum or struct) held as an Object, compared and hashed by value.
#pragma once

#include <type_traits>
#include <utility>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace System {

// What code that knows only a value's Type reads the payload through: ValuePtr() points to a T of the box's
// GetType() (to be used with Type::Value()).
class BoxBase : public Object {
public:
  virtual const void* ValuePtr() const noexcept = 0;
};

// A boxed copy of a value. GetType() is TypeOf<T>(); Equals and GetHashCode are the value's own (ValueRules.h:
// NaN equals NaN, -0 equals +0, hashes agree); ToString as the base library formats the value. T must be the
// canonical type (Canonical<T>: int64_t rather than long long); MakeBox() canonicalises for you.
template <class T>
class Box final : public BoxBase {
  static_assert(std::is_same_v<T, Canonical<T>>, "System::Box<T>: use the canonical type (System::Canonical<T>) or MakeBox()");
  static_assert(!std::is_base_of_v<Object, T>, "System::Box<T>: T is already an Object; hold it in a Ref");

public:
  explicit Box(T value) : value_(std::move(value)) {}

  const T& Value() const noexcept { return value_; }
  const void* ValuePtr() const noexcept override { return &value_; }

  const Type* GetType() const override { return TypeOf<T>(); }
  bool Equals(const Object* other) const override {
    if (other == this) {
      return true;
    }
    const Box* box = dynamic_cast<const Box*>(other);
    return box != nullptr && ValueEquals(value_, box->value_);
  }
  int32_t GetHashCode() const override { return ValueHash(value_); }
  std::string ToString() const override { return ValueToString(value_); }

private:
  T value_;
};

template <class T>
Ref<Box<Canonical<std::decay_t<T>>>> MakeBox(T&& value) {
  using V = Canonical<std::decay_t<T>>;
  return Ref<Box<V>>(new Box<V>(static_cast<V>(std::forward<T>(value))));
}

}  // namespace System

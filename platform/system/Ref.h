// Ref<T>: the strong pointer to a System::Object, over the object's own reference count.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/system/Exception.h"
#include "platform/system/Object.h"

namespace System {

// One pointer wide; copying is one atomic increment, never an allocation. T is Object or a subclass (const
// allowed). Dereferencing a null Ref throws NullReferenceException ("Object reference not set to an instance of
// an object."); get() never throws. Comparisons are by pointer identity; use Object::Equals for value equality.
template <class T>
class Ref {
public:
  using element_type = T;

  constexpr Ref() noexcept = default;
  constexpr Ref(std::nullptr_t) noexcept {}
  // Takes a reference: the object is shared, not adopted. `Ref<Cat>(new Cat)` owns a new object; `Ref<Cat>(this)`
  // inside a member function shares the caller's ownership.
  Ref(T* p) noexcept : p_(p) {
    if (p_ != nullptr) {
      p_->AddRef();
    }
  }
  Ref(const Ref& other) noexcept : Ref(other.p_) {}
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) noexcept : Ref(static_cast<T*>(other.get())) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(Ref<U>&& other) noexcept : p_(static_cast<T*>(other.detach())) {}

  ~Ref() {
    if (p_ != nullptr) {
      p_->Release();
    }
  }

  Ref& operator=(const Ref& other) noexcept {
    Ref(other).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    Ref(std::move(other)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Adopts a reference already counted for the caller (the inverse of detach()); does not add one.
  [[nodiscard]] static Ref Adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Gives up ownership without releasing: the caller now holds the reference this Ref held.
  [[nodiscard]] T* detach() noexcept { return std::exchange(p_, nullptr); }

  T* get() const noexcept { return p_; }
  T* operator->() const {
    if (p_ == nullptr) [[unlikely]] {
      detail::ThrowNullReference();
    }
    return p_;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  void reset() noexcept { Ref().swap(*this); }
  void reset(T* p) noexcept { Ref(p).swap(*this); }
  void swap(Ref& other) noexcept { std::swap(p_, other.p_); }

  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    return p_ == other.get();
  }
  // By the address of the Object part, so that Refs of different static types to one object order alike.
  template <class U>
  std::strong_ordering operator<=>(const Ref<U>& other) const noexcept {
    return std::compare_three_way{}(static_cast<const Object*>(p_), static_cast<const Object*>(other.get()));
  }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }
  bool operator==(const T* other) const noexcept { return p_ == other; }

private:
  T* p_ = nullptr;
};

// Ref<T>(new T(args...)).
template <class T, class... Args>
[[nodiscard]] Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// dynamic_cast; null when the object is not a U (or the Ref is null).
template <class U, class T>
[[nodiscard]] Ref<U> RefCast(const Ref<T>& r) noexcept {
  return Ref<U>(dynamic_cast<U*>(r.get()));
}
template <class U, class T>
[[nodiscard]] Ref<U> RefCast(Ref<T>&& r) noexcept {
  U* p = dynamic_cast<U*>(r.get());
  if (p == nullptr) {
    return nullptr;
  }
  (void)r.detach();
  return Ref<U>::Adopt(p);
}

// static_cast: the caller knows the dynamic type.
template <class U, class T>
[[nodiscard]] Ref<U> StaticRefCast(const Ref<T>& r) noexcept {
  return Ref<U>(static_cast<U*>(r.get()));
}
template <class U, class T>
[[nodiscard]] Ref<U> StaticRefCast(Ref<T>&& r) noexcept {
  return Ref<U>::Adopt(static_cast<U*>(r.detach()));
}

namespace detail {
template <class T>
struct IsRefImpl : std::false_type {};
template <class T>
struct IsRefImpl<Ref<T>> : std::true_type {};
}  // namespace detail

template <class T>
inline constexpr bool IsRef = detail::IsRefImpl<std::remove_cv_t<T>>::value;

}  // namespace System

template <class T>
struct std::hash<System::Ref<T>> {
  // The Object part's address: a class whose first base is an interface has its Object part at an offset, and
  // Ref<Derived> and Ref<Object> to one object must hash alike.
  std::size_t operator()(const System::Ref<T>& r) const noexcept {
    return std::hash<const System::Object*>{}(static_cast<const System::Object*>(r.get()));
  }
};

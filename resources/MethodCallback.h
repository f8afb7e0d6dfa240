// MethodCallback: a typed host callback that compares as a delegate does, by its target object and method.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/system/Exception.h"

template <class Signature>
class MethodCallback;

// Bound to an object's member function (MethodCallback::Of), a callback equals every other callback bound to
// the same object and member, so a component can register `Of(this, &C::OnEvent)` and later remove it with a
// fresh `Of(this, &C::OnEvent)`. Made from a plain function (or a lambda without captures, which is one) it
// equals callbacks of the same function; made from a capturing lambda or another callable, only its own copies,
// since such a callable is its own target.
template <class R, class... A>
class MethodCallback<R(A...)> {
public:
  MethodCallback() = default;
  MethodCallback(std::nullptr_t) {}

  MethodCallback(R (*function)(A...)) {
    if (function == nullptr) return;
    _fn = std::make_shared<const Function>(function);
    _kind = &typeid(function);
    std::memcpy(_method.data(), &function, sizeof function);
  }

  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, MethodCallback> &&
             !std::is_convertible_v<F, R (*)(A...)> && std::is_invocable_r_v<R, F&, A...>)
  MethodCallback(F&& callable) : _fn(std::make_shared<const Function>(std::forward<F>(callable))) {
    static std::atomic<uint64_t> next{0};
    uint64_t key = ++next;
    _kind = &typeid(std::remove_cvref_t<F>);
    std::memcpy(_method.data(), &key, sizeof key);
  }

  template <class T, class M>
    requires std::is_member_function_pointer_v<M>
  static MethodCallback Of(T* target, M method) {
    static_assert(sizeof(M) <= sizeof(Identity::method), "member pointer larger than the identity buffer");
    if (target == nullptr) throw System::ArgumentNullException("target");
    MethodCallback callback;
    callback._fn = std::make_shared<const Function>(
        [target, method](A... args) -> R { return std::invoke(method, target, std::forward<A>(args)...); });
    callback._target = static_cast<const void*>(target);
    callback._kind = &typeid(M);
    std::memcpy(callback._method.data(), &method, sizeof method);
    return callback;
  }

  // Calling an empty callback raises NullReferenceException, as calling a null delegate does.
  // The call keeps its function alive, so the callback may replace or drop the callback that holds it.
  R operator()(A... args) const {
    if (!_fn) throw System::NullReferenceException();
    std::shared_ptr<const Function> keep = _fn;
    return (*keep)(std::forward<A>(args)...);
  }

  explicit operator bool() const noexcept { return static_cast<bool>(_fn); }

  bool operator==(const MethodCallback& other) const noexcept {
    if (!_fn || !other._fn) return !_fn && !other._fn;
    return _target == other._target && *_kind == *other._kind && _method == other._method;
  }

  size_t Hash() const noexcept {
    size_t h = std::hash<const void*>()(_target);
    if (_kind != nullptr) h ^= _kind->hash_code() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    for (unsigned char b : _method) h = h * 131 + b;
    return h;
  }

  struct Hasher {
    size_t operator()(const MethodCallback& c) const noexcept { return c.Hash(); }
  };

private:
  struct Identity {
    unsigned char method[2 * sizeof(void*)];
  };
  using Function = std::function<R(A...)>;
  // Shared, so copies (taken per dispatch and per frame) never allocate.
  std::shared_ptr<const Function> _fn;
  const void* _target = nullptr;
  const std::type_info* _kind = nullptr;
  std::array<unsigned char, sizeof(Identity::method)> _method{};
};

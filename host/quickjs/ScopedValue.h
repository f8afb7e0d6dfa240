// ScopedValue: the one owner of a script value inside a C++ scope, released exactly once when the scope ends.
#pragma once

#include <utility>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJs.h"

namespace Quick {

// Owns one reference to a value of one context until it is released, moved away or the scope ends, also when the
// scope is left by an exception. Move-only; a moved-from or released one owns nothing (undefined needs no
// release). For values the host keeps beyond the scope, across frames or threads, use the handles (JsBase).
class ScopedValue {
public:
  ScopedValue() = default;
  // Takes over the caller's reference.
  ScopedValue(JSContext* ctx, JSValue value) noexcept : _ctx(ctx), _value(value) {}
  ScopedValue(ScopedValue&& other) noexcept : _ctx(other._ctx), _value(other.release()) {}
  ScopedValue& operator=(ScopedValue&& other) noexcept {
    if (this != &other) {
      reset();
      _ctx = other._ctx;
      _value = other.release();
    }
    return *this;
  }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { reset(); }

  // Lent: the reference stays here.
  JSValue get() const { return _value; }
  JSContext* ctx() const { return _ctx; }
  // The reference goes to the caller; nothing is owned afterwards.
  JSValue release() noexcept { return std::exchange(_value, JSValue::Undefined); }
  // Releases what is owned and takes over value instead.
  void reset(JSValue value = JSValue::Undefined) noexcept { QuickJs::JS_FreeValue(_ctx, std::exchange(_value, value)); }

private:
  JSContext* _ctx = nullptr;
  JSValue _value = JSValue::Undefined;
};

}  // namespace Quick

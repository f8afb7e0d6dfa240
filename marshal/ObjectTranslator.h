// ObjectTranslator: the typed converters between primitive script values and host primitives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJs.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

// One per script runtime, used on the thread that runs its scripts: turns a primitive script value into a host
// value of the type asked for, each type by its own engine conversion (chosen at compile time). Text is
// std::optional<std::string> (none when the engine gives no text). Holds no engine memory.
class ObjectTranslator : public System::Object {
  DRUNE_CLASS("Quick", ObjectTranslator, System::Object);

public:
  ObjectTranslator() = default;

  // The host value of a primitive script value (borrowed). T with a converter (bool, int32, uint32, int64,
  // float, double, text): that converter, whatever the value's tag. T = System::Any: by the tag (bool, text, Int
  // as int32, Float64 as double; others null). Any other T: the error line "Get failed:" with T's short name,
  // then NotImplementedException.
  template <class T>
  void Get(JSContext* ctx, JSValue jsVal, T& val);
  template <class T>
  T Get(JSContext* ctx, JSValue jsVal) {
    T val{};
    Get(ctx, jsVal, val);
    return val;
  }

  // The line "Get failed:" with the type's short name, then NotImplementedException: a primitive script value
  // asked for as a type that no converter yields.
  [[noreturn]] static void GetFailed(const System::Type* type);

  // The engine conversions. A value of the kind asked for is read in place, as the engine's own conversion
  // would read it; every other value goes to the engine.
  static int32_t ToInt32(JSContext* ctx, JSValue v) {
    return v.tag == static_cast<int32_t>(JSTag::Int) ? v.int32() : QuickJs::quick_to_int32(ctx, v);
  }
  static uint32_t ToUInt32(JSContext* ctx, JSValue v) { return static_cast<uint32_t>(ToInt32(ctx, v)); }
  static double ToDouble(JSContext* ctx, JSValue v) {
    double d;
    return v.TryGetNumber(d) ? d : QuickJs::quick_to_number(ctx, v);
  }
  // Round to nearest, ties to even; beyond the single range an infinity of the same sign; NaN stays NaN.
  static float ToSingle(JSContext* ctx, JSValue v) { return static_cast<float>(ToDouble(ctx, v)); }
  static int64_t ToInt64(JSContext* ctx, JSValue v) {
    return v.tag == static_cast<int32_t>(JSTag::Int) ? v.int32() : QuickJs::quick_to_int64(ctx, v);
  }
  // The whole text, zero characters included: where a text must not hold one (a path, a URL, SQL), the host
  // refuses it, and where it is data it stays whole.
  static std::optional<std::string> ToText(JSContext* ctx, JSValue v) { return QuickJs::quick_to_cs_whole_string(ctx, v); }
  static bool ToBool(JSContext* ctx, JSValue v) {
    return v.tag == static_cast<int32_t>(JSTag::Bool) ? v.int32() != 0 : QuickJs::quick_to_bool(ctx, v) != 0;
  }

private:
  static System::Any GetObject(JSContext* ctx, JSValue value);
};

template <class T>
void ObjectTranslator::Get(JSContext* ctx, JSValue jsVal, T& val) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, int32_t>) {
    val = ToInt32(ctx, jsVal);
  } else if constexpr (std::is_same_v<U, uint32_t>) {
    val = ToUInt32(ctx, jsVal);
  } else if constexpr (std::is_same_v<U, double>) {
    val = ToDouble(ctx, jsVal);
  } else if constexpr (std::is_same_v<U, float>) {
    val = ToSingle(ctx, jsVal);
  } else if constexpr (std::is_same_v<U, int64_t>) {
    val = ToInt64(ctx, jsVal);
  } else if constexpr (std::is_same_v<U, std::optional<std::string>>) {
    val = ToText(ctx, jsVal);
  } else if constexpr (std::is_same_v<U, std::string>) {
    std::optional<std::string> text = ToText(ctx, jsVal);
    val = text ? std::move(*text) : std::string();
  } else if constexpr (std::is_same_v<U, bool>) {
    val = ToBool(ctx, jsVal);
  } else if constexpr (std::is_same_v<U, System::Any>) {
    val = GetObject(ctx, jsVal);
  } else {
    GetFailed(System::TypeOf<U>());
  }
}

}  // namespace Quick

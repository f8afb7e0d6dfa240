// ObjectTranslator: the typed converters between primitive script values and host primitives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJs.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

// One per script runtime, used on the thread that runs its scripts. The get table turns a primitive script value
// into a host value of the key's type; the push table turns a host value of the key's type into a new script
// value. Each table is built on its first lookup and never changes afterwards; neither holds engine memory.
//
// A converter's signature names the type it yields or takes: GetFunc<int32_t> reads an int32_t, PushFunc<float>
// takes a float. Text is std::optional<std::string> (none when the engine gives no text) and a byte array is
// std::vector<uint8_t>.
class ObjectTranslator : public System::Object {
  DRUNE_CLASS("Quick", ObjectTranslator, System::Object);

public:
  template <class T>
  using GetFunc = T (*)(JSContext* ctx, JSValue value);
  template <class T>
  using PushFunc = JSValue (*)(JSContext* ctx, const T& value);

  ObjectTranslator() = default;

  // True when the get table has an entry for type; func is that entry when its signature is Fn, else null.
  template <class Fn>
  bool TryGetFuncByType(const System::Type* type, Fn& func) {
    void (*found)() = nullptr;
    bool has = Lookup(GetTable(), type, SignatureOf<Fn>(), found);
    func = reinterpret_cast<Fn>(found);
    return has;
  }
  // The same over the push table.
  template <class Fn>
  bool TryNewJsValueFuncByType(const System::Type* type, Fn& func) {
    void (*found)() = nullptr;
    bool has = Lookup(PushTable(), type, SignatureOf<Fn>(), found);
    func = reinterpret_cast<Fn>(found);
    return has;
  }

  // The host value of a primitive script value (borrowed). T with a get converter: that converter, whatever the
  // value's tag. T = System::Any: by the tag (bool, text, Int as int32, Float64 as double; others null). Any
  // other T: the error line "Get failed:" with T's short name, then NotImplementedException.
  template <class T>
  void Get(JSContext* ctx, JSValue jsVal, T& val);
  template <class T>
  T Get(JSContext* ctx, JSValue jsVal) {
    T val{};
    Get(ctx, jsVal, val);
    return val;
  }

  // A new script value for a host value, chosen by the value's run-time type: no converter for it is the line
  // "Push failed:" with the value and NotImplementedException; a converter for another type than T is the error
  // "Push delegate not found, Type is " with T's full name.
  template <class T>
  JSValue Push(JSContext* ctx, const T& val);

  // The line "Get failed:" with the type's short name, then NotImplementedException: a primitive script value
  // asked for as a type that no converter yields.
  [[noreturn]] static void GetFailed(const System::Type* type);

  // Whether each table has been built.
  bool HasGetTable() const { return _typeFuncs != nullptr; }
  bool HasPushTable() const { return _pushFuncs != nullptr; }

  // The engine conversions the tables hold. A value of the kind asked for is read in place, as the engine's
  // own conversion would read it; every other value goes to the engine.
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
  static std::optional<std::string> ToText(JSContext* ctx, JSValue v) { return QuickJs::quick_to_cs_string(ctx, v); }
  static bool ToBool(JSContext* ctx, JSValue v) {
    return v.tag == static_cast<int32_t>(JSTag::Bool) ? v.int32() != 0 : QuickJs::quick_to_bool(ctx, v) != 0;
  }

  static JSValue PushInt32(JSContext*, const int32_t& v) { return JSValue::JS_MKVAL(JSTag::Int, v); }
  static JSValue PushDouble(JSContext*, const double& v) { return JSValue::MakeFloat64(v); }
  static JSValue PushSingle(JSContext*, const float& v) { return JSValue::MakeFloat64(static_cast<double>(v)); }
  static JSValue PushInt64(JSContext* ctx, const int64_t& v) { return QuickJs::JS_NewInt64(ctx, v); }
  static JSValue PushText(JSContext* ctx, const std::optional<std::string>& v);
  static JSValue PushBytes(JSContext* ctx, const std::vector<uint8_t>& v) { return QuickJs::JS_NewBytes(ctx, &v); }
  static JSValue PushBool(JSContext* ctx, const bool& v) { return QuickJs::JS_NewBool(ctx, v); }

private:
  struct Entry {
    // The converter's exact signature (SignatureOf<Fn>), which a lookup must name to get the converter.
    const void* signature;
    void (*func)();
  };
  using Table = std::unordered_map<const System::Type*, Entry>;

  template <class Fn>
  static const void* SignatureOf() {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "ObjectTranslator: a converter signature is a function pointer type");
    static const char id = 0;
    return &id;
  }
  template <class Fn>
  static Entry MakeEntry(Fn func) {
    return Entry{SignatureOf<Fn>(), reinterpret_cast<void (*)()>(func)};
  }
  template <class T>
  static const System::Type* HostTypeOf() {
    if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      return System::TypeOf<std::string>();
    } else if constexpr (std::is_same_v<T, System::Any>) {
      return System::TypeOf<System::Object>();
    } else {
      return System::TypeOf<T>();
    }
  }
  template <class T>
  static std::string TextOf(const T& val) {
    if constexpr (std::is_same_v<T, System::Any>) {
      return val.ToString();
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      return val ? *val : std::string();
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
      return "System.Byte[]";
    } else {
      return System::ValueToString(val);
    }
  }

  const Table& GetTable() {
    if (!_typeFuncs) BuildGetTable();
    return *_typeFuncs;
  }
  const Table& PushTable() {
    if (!_pushFuncs) BuildPushTable();
    return *_pushFuncs;
  }
  void BuildGetTable();
  void BuildPushTable();
  static bool Lookup(const Table& table, const System::Type* type, const void* signature, void (*&func)());

  [[noreturn]] static void PushFailed(const std::string& value);
  [[noreturn]] static void PushMismatch(const System::Type* wanted);
  static System::Any GetObject(JSContext* ctx, JSValue value);

  std::unique_ptr<const Table> _typeFuncs;
  std::unique_ptr<const Table> _pushFuncs;
};

template <class T>
void ObjectTranslator::Get(JSContext* ctx, JSValue jsVal, T& val) {
  // The table is built on the first conversion, whatever it converts; the entry for T is known here already.
  (void)GetTable();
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

template <class T>
JSValue ObjectTranslator::Push(JSContext* ctx, const T& val) {
  if constexpr (std::is_same_v<T, std::string>) {
    // Text has one converter, over text that may be none.
    return Push<std::optional<std::string>>(ctx, std::optional<std::string>(val));
  } else {
    const System::Type* runtimeType;
    if constexpr (std::is_same_v<T, System::Any>) {
      runtimeType = val.GetType();
    } else {
      runtimeType = HostTypeOf<T>();
    }
    PushFunc<T> func = nullptr;
    if (runtimeType == nullptr || !TryNewJsValueFuncByType(runtimeType, func)) PushFailed(TextOf(val));
    if (func == nullptr) PushMismatch(HostTypeOf<T>());
    return func(ctx, val);
  }
}

}  // namespace Quick

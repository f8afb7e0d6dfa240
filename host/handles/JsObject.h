// The host's handle on a script object: property names and reads, and calls of its methods.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "host/runtime/JsBase.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class JsObject : public JsBase {
  DRUNE_CLASS("Quick", JsObject, JsBase);

public:
  JsObject(JSContext* ctx, JSValue value) : JsBase(ctx, value) {}

  // Lent: no new reference.
  JSValue thisValue() const { return value(); }

  // Own enumerable string keys, in the engine's order. ArgumentOutOfRangeException when the engine cannot list
  // them.
  std::vector<std::string> GetPropertyNames();
  // The property converted to T (host/Marshal.h): the default for a missing one.
  template <class T>
  T GetProperty(const std::string& name);
  // Each key to the text of its value (none for null and undefined).
  std::map<std::string, std::optional<std::string>> ToDictionary();

  // Calls the function property `name` with `this` = the object and no arguments; nothing when there is no such
  // function. A script error becomes one error line tagged "CallMethod".
  void CallMethod(const std::string& name);
  // With host arguments (each converted as a root-object value) and a converted result; the default of TResult
  // when there is no such function or the script raised (one error line tagged "CallMethod_TResult").
  template <class TResult, class... A>
  TResult CallMethod(const std::string& name, const A&... args);
};

template <class T>
T JsObject::GetProperty(const std::string& name) {
  ScriptRuntime* rt = LiveRuntime("GetProperty");
  if (!rt) return T{};
  ScopedValue v(ctx(), QuickJs::JS_GetPropertyStr(ctx(), value(), name.c_str()));
  return rt->GetValue<T>(v.get());
}

template <class TResult, class... A>
TResult JsObject::CallMethod(const std::string& name, const A&... args) {
  static constexpr const char* tag = "CallMethod_TResult";
  ScriptRuntime* rt = LiveRuntime(tag);
  if (!rt) return TResult{};
  System::Ref<JsFunction> f = GetProperty<System::Ref<JsFunction>>(name);
  if (!f) return TResult{};
  // The method may let go of this handle: nothing of it is read after the call, and rt is kept by the scope.
  CallScope scope;
  JSContext* c = ctx();
  CallDetail::ConvertedArgs<sizeof...(A)> argv(c);
  (argv.Add(rt->NewJsValue<System::Any>(System::Any(args))), ...);
  JSValue r = QuickJs::quick_call(c, f->value(), value(), argv.Span());
  if (r.IsException()) {
    QuickJs::quick_dump_exception(c, tag);
    return TResult{};
  }
  ScopedValue result(c, r);
  return rt->GetValue<TResult>(r);
}

}  // namespace Quick

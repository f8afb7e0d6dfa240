// Property names, the string map and the plain method call of object handles.
#include "host/handles/JsObject.h"

#include "host/runtime/Marshal.h"

#include "platform/system/Exception.h"

namespace Quick {

std::vector<std::string> JsObject::GetPropertyNames() {
  std::vector<std::string> names;
  if (!LiveRuntime("GetPropertyNames")) return names;
  int32_t n = QuickJs::quick_object_keys_len(ctx(), value());
  if (n < 0) {
    // The engine's own error becomes the host error.
    QuickJs::JS_FreeValue(ctx(), QuickJs::JS_GetException(ctx()));
    throw System::ArgumentOutOfRangeException("Non-negative number required.", "capacity");
  }
  names.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    std::optional<std::string> key = QuickJs::to_string(ctx(), QuickJs::quick_object_key(ctx(), value(), i));
    names.push_back(key ? std::move(*key) : std::string());
  }
  return names;
}

std::map<std::string, std::optional<std::string>> JsObject::ToDictionary() {
  std::map<std::string, std::optional<std::string>> map;
  for (const std::string& name : GetPropertyNames()) map[name] = GetProperty<std::optional<std::string>>(name);
  return map;
}

void JsObject::CallMethod(const std::string& name) {
  if (!LiveRuntime("CallMethod")) return;
  System::Ref<JsFunction> f = GetProperty<System::Ref<JsFunction>>(name);
  if (!f) return;
  JSValue r = QuickJs::quick_call(ctx(), f->value(), value(), {});
  if (r.IsException()) QuickJs::quick_dump_exception(ctx(), "CallMethod");
  QuickJs::JS_FreeValue(ctx(), r);
}

}  // namespace Quick

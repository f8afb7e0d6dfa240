// Property names, the string map and the plain method call of object handles.
#include "host/handles/JsObject.h"

#include "marshal/Marshal.h"

#include "platform/system/Exception.h"

namespace Quick {

std::vector<std::string> JsObject::GetPropertyNames() {
  std::vector<std::string> names;
  if (!LiveRuntime("GetPropertyNames")) return names;
  std::optional<std::vector<std::string>> keys = QuickJs::quick_object_keys(ctx(), value());
  if (!keys) {
    // The engine's own error becomes the host error.
    QuickJs::JS_FreeValue(ctx(), QuickJs::JS_GetException(ctx()));
    throw System::ArgumentOutOfRangeException("Non-negative number required.", "capacity");
  }
  return std::move(*keys);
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
  // The method may let go of this handle: nothing of it is read after the call.
  CallScope scope;
  JSContext* c = ctx();
  ScopedValue r(c, QuickJs::quick_call(c, f->value(), value(), {}));
  if (r.get().IsException()) QuickJs::quick_dump_exception(c, "CallMethod");
}

}  // namespace Quick

// Where values and contexts, which stand below the handles, hand out handles: the host value of a primitive (a
// function handle for a function) and a context's function by name. Declared with the value and the context.
#include <optional>
#include <string>
#include <utility>

#include "host/handles/JsFunction.h"
#include "host/quickjs/JSValue.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/JsContext.h"
#include "host/util/Log.h"
#include "platform/system/Any.h"
#include "platform/system/Type.h"

namespace Quick {

System::Any JSValue::ToPrimitiveObject(JSContext* ctx, const System::Type* requested) const {
  switch (Tag()) {
    case JSTag::Bool: return System::Any(ToBoolean());
    case JSTag::Float64:
      if (requested == System::TypeOf<float>()) return System::Any(static_cast<float>(ToDouble()));
      return System::Any(ToDouble());
    case JSTag::String: {
      // Whole: a text held as data (an array element, an SQL argument) keeps its zero characters.
      std::optional<std::string> text = QuickJs::quick_to_cs_whole_string(ctx, *this);
      return text ? System::Any(std::move(*text)) : System::Any();
    }
    case JSTag::Int: return System::Any(ToInt32());
    default: break;
  }
  if (QuickJs::quick_is_nil(*this)) return System::Any();
  if (IsFunction(ctx)) return System::Any::ScriptFunction(System::MakeRef<JsFunction>(ctx, *this));
  Log::Error("[ToPrimitiveObject] Unsupported tag:", TagName(Tag()));
  return System::Any();
}

System::Ref<JsFunction> JsContext::GetFunction(JSValue obj, const std::string& name) {
  JSValue v = QuickJs::JS_GetPropertyStr(_ctx, obj, name.c_str());
  if (v.IsUndefined()) {
    FreeValue(v);
    return nullptr;
  }
  ScopedValue owned(_ctx, v);
  return System::MakeRef<JsFunction>(_ctx, v);
}

}  // namespace Quick

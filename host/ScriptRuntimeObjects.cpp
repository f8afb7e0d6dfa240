// The object steps of a script runtime's conversions, as far as they go before host objects have bound classes.
#include "host/JsObject.h"
#include "host/QuickJs.h"
#include "host/ScriptRuntime.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"

namespace Quick {

System::Any ScriptRuntime::GetObjectValue(const System::Type* type, JSValue value) {
  JSContext* ctx = nativeContext();
  if (type == System::TypeOf<JsObject>()) return System::Any::ScriptValue(System::MakeRef<JsObject>(ctx, value));
  if (type->Kind() == System::TypeKind::Struct) {
    // Struct copies are made by the object marshalling; until then no script object holds one.
    throw System::Exception("[quick_struct] Zero pointer exception. (Type: " + type->FullName() + ")");
  }
  if (type->IsArray()) throw System::NotImplementedException("Script arrays are not converted to host arrays yet.");
  return System::Any(QuickJs::quick_class(ctx, value));
}

JSValue ScriptRuntime::NewJsObject(const System::Ref<System::Object>& object) {
  if (!object) return JSValue::Null;
  // No class is bound yet, so no host type has binding info.
  throw System::Exception("Can not found the binding info: " + object->GetType()->FullName());
}

}  // namespace Quick

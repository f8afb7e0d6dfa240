// Reading host-backed script objects, as far as the host needs before the object marshalling gives them data.
#include "host/QuickJs.h"

#include <string>

#include "platform/system/Object.h"

namespace Quick {

System::Ref<System::Object> QuickJs::quick_class(JSContext* ctx, JSValue value) {
  JSValue v = JS_GetPropertyStr(ctx, value, NativeClassIdProp.data());
  int32_t classId = quick_to_int32(ctx, v);
  JS_FreeValue(ctx, v);
  void* record = JS_GetOpaque(value, static_cast<uint32_t>(classId));
  if (!record) {
    throw System::Exception("[quick_class] Zero pointer exception. (classId: " + std::to_string(classId) + ")");
  }
  // The host-data records behind host-backed objects belong to the object marshalling, which replaces this.
  throw System::NotImplementedException("Host-backed script objects are not marshalled yet.");
}

}  // namespace Quick

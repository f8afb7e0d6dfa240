// Reading `object` arguments with struct copies boxed.
#include "bindings/baselib/ObjectArgument.h"

#include "binding/QuickJsBinding.h"
#include "host/runtime/Marshal.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"

namespace Quick::Baselib {

System::Any ObjectArgument(JSValue value) {
  ScriptRuntime& rt = *QuickJsBinding::runtime();
  if (value.IsObject()) {
    int32_t classId = 0;
    HostData* record = HostObjects::ReadRecord(rt.nativeContext(), value, classId);
    if (record != nullptr && record->IsStructCopy()) return System::Any::FromBox(record->BoxedCopy());
  }
  return rt.GetValue<System::Any>(value);
}

}  // namespace Quick::Baselib

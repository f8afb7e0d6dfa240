// Reading `object` arguments and arrays of them with struct copies boxed.
#include "bindings/baselib/ObjectArgument.h"

#include "binding/QuickJsBinding.h"
#include "marshal/Marshal.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"
#include "marshal/MarshalObjects.h"

namespace Quick::Baselib {

namespace {

// The struct copy behind an object, boxed; null for every other value.
System::Ref<System::Object> StructCopy(ScriptRuntime& rt, JSValue value) {
  if (!value.IsObject()) return nullptr;
  int32_t classId = 0;
  HostData* record = HostObjects::ReadRecord(rt.nativeContext(), value, classId);
  if (record == nullptr || !record->IsStructCopy()) return nullptr;
  return record->BoxedCopy();
}

}  // namespace

System::Any ObjectArgument(JSValue value) {
  ScriptRuntime& rt = *QuickJsBinding::runtime();
  if (System::Ref<System::Object> box = StructCopy(rt, value)) return System::Any::FromBox(box);
  return rt.GetValue<System::Any>(value);
}

}  // namespace Quick::Baselib

namespace Quick {

Baselib::ObjectArguments Marshal<Baselib::ObjectArguments>::FromJs(ScriptRuntime& rt, JSValue v) {
  if (QuickJs::quick_is_nil(v)) return {};
  JSContext* ctx = rt.nativeContext();
  if (!v.IsObject()) MarshalDetail::GetFailed(Baselib::ObjectArguments::StaticType());
  if (v.IsFunction(ctx)) throw System::InvalidCastException();
  // The raw elements hold a reference each until they are converted.
  std::vector<JSValue> elements = rt.GetArray<JSValue>(v);
  struct Release {
    JSContext* ctx;
    std::vector<JSValue>& values;
    ~Release() {
      for (JSValue e : values) QuickJs::JS_FreeValue(ctx, e);
    }
  } release{ctx, elements};
  std::vector<System::Any> values;
  values.reserve(elements.size());
  for (JSValue e : elements) {
    if (System::Ref<System::Object> box = Baselib::StructCopy(rt, e)) {
      values.push_back(System::Any::FromBox(box));
      continue;
    }
    // A read that raised keeps the element's default, as the general array conversion does.
    if (e.IsException()) QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
    values.push_back(MarshalDetail::GetArrayElement<System::Any>(rt, e));
  }
  return {std::move(values)};
}

}  // namespace Quick

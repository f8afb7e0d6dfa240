// The script runtime's object conversions: host objects to cached script objects, script objects back to host
// values, string maps, and the marshalling state each runtime carries.
#include "host/runtime/ScriptRuntime.h"

#include "marshal/HostObjects.h"
#include "marshal/MarshalObjects.h"
#include "marshal/ObjectCache.h"
#include "marshal/ObjectMarshal.h"
#include "marshal/ObjectTranslator.h"

namespace Quick {

System::Any ScriptRuntime::GetObjectValue(const System::Type* type, JSValue value) {
  return ObjectMarshal::GetObjectValue(*this, type, value);
}

JSValue ScriptRuntime::NewJsObject(const System::Ref<System::Object>& object) {
  return ObjectMarshal::NewObject(*this, object.get());
}

JSValue ScriptRuntime::NewJsObject(System::Object* object) { return ObjectMarshal::NewObject(*this, object); }

std::optional<std::map<std::string, std::optional<std::string>>> ScriptRuntime::GetDictionary(JSValue value) {
  if (!value.IsObject()) return std::nullopt;
  std::map<std::string, std::optional<std::string>> map;
  MarshalDetail::ForEachProperty(nativeContext(), value, [this, &map](std::string key, JSValue v) {
    map[std::move(key)] = GetValue<std::optional<std::string>>(v);
  });
  return map;
}

ObjectCache& ScriptRuntime::GetCache() {
  if (!_cache) throw System::InvalidOperationException("The script runtime is not initialised.");
  return *_cache;
}

}  // namespace Quick

// HalvaneEngine.PreferenceStore: settings kept across runs under string keys, all static.
#include "bindings/JsBindingClass.h"

#include <string>
#include <string_view>

#include "binding/ClassBuilder.h"
#include "platform/engine/PreferenceStore.h"

namespace Quick {

using HalvaneEngine::PreferenceStore;

// Writes go straight to the engine's setters, while each typed read is offered with and without a
// fallback. Nothing here caches a value or links a write to Save.
DRUNE_JS_BINDING(HalvaneEngine_PreferenceStoreJsBinding, PreferenceStore);

void HalvaneEngine_PreferenceStoreJsBinding::Export() {
  ClassBuilder<PreferenceStore> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.static_method("SetInt", &PreferenceStore::SetInt);
  // A function pointer carries no default arguments, so the short form needs its own lambda.
  // GetInt("level", 3) passes 3 on; GetInt("level") leaves the fallback to the engine.
  c.static_method("GetInt", [](std::string_view key, int32_t fallback) { return PreferenceStore::GetInt(key, fallback); },
                  [](std::string_view key) { return PreferenceStore::GetInt(key); });
  c.static_method("SetFloat", &PreferenceStore::SetFloat);
  // The fallback is single precision by the time it reaches the engine: 0.1 becomes about
  // 0.100000001.
  c.static_method("GetFloat",
                  [](std::string_view key, float fallback) { return PreferenceStore::GetFloat(key, fallback); },
                  [](std::string_view key) { return PreferenceStore::GetFloat(key); });
  c.static_method("SetString", &PreferenceStore::SetString);
  c.static_method("GetString",
                  [](std::string_view key, std::string_view fallback) { return PreferenceStore::GetString(key, fallback); },
                  [](std::string_view key) { return PreferenceStore::GetString(key); });
  c.static_method("HasKey", &PreferenceStore::HasKey);
  c.static_method("DeleteKey", &PreferenceStore::DeleteKey);
  c.static_method("DeleteAll", &PreferenceStore::DeleteAll);
  // No setter above calls this, so a script that wants an explicit save must ask for it.
  c.static_method("Save", &PreferenceStore::Save);
}

}  // namespace Quick

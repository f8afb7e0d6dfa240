// The resource facade's three list operations, which take a script array of names and a callback.
#include "bindings/manual/JsBindingManualFixAutoGameResource.h"

#include <string>
#include <vector>

#include "binding/QuickJsBinding.h"
#include "host/handles/JsArray.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"
#include "resources/GameResource.h"

namespace Quick {

namespace {

ScriptRuntime& CallingRuntime(JSContext* ctx) {
  System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
  if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
  return *rt;
}

JSValue Arg(JSValue* argv, int32_t index) { return QuickJs::quick_value_from_args(argv, index); }

template <void (*Operation)(const std::vector<std::string>&, const System::Ref<JsFunction>&)>
JSValue ListCall(JSContext* ctx, JSValue* argv) {
  try {
    ScriptRuntime& rt = CallingRuntime(ctx);
    // Each element converts as text; null and undefined read as the empty text.
    auto names = System::MakeRef<JsArray<std::optional<std::string>>>(ctx, Arg(argv, 0));
    std::vector<std::string> list;
    for (const std::optional<std::string>& name : names->ToList()) list.push_back(name.value_or(std::string()));
    System::Ref<JsFunction> callback = rt.GetValue<System::Ref<JsFunction>>(Arg(argv, 1));
    Operation(list, callback);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace

void JsBindingManualFixAutoGameResource::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<GameResource>();
  if (binding == nullptr) return;
  QuickJs::quick_set_prop_function(ctx, binding->ctorValue(), "LoadAssetBundles", &JsLoadAssetBundles, 2);
  QuickJs::quick_set_prop_function(ctx, binding->ctorValue(), "PreloadGameObjects", &JsPreloadGameObjects, 2);
  QuickJs::quick_set_prop_function(ctx, binding->ctorValue(), "PreloadSprites", &JsPreloadSprites, 2);
}

JSValue JsBindingManualFixAutoGameResource::JsLoadAssetBundles(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return ListCall<&GameResource::LoadAssetBundles>(ctx, argv);
}
JSValue JsBindingManualFixAutoGameResource::JsPreloadGameObjects(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return ListCall<&GameResource::PreloadGameObjects>(ctx, argv);
}
JSValue JsBindingManualFixAutoGameResource::JsPreloadSprites(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return ListCall<&GameResource::PreloadSprites>(ctx, argv);
}

}  // namespace Quick

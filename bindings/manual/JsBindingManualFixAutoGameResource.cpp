// The resource facade's three list operations, which take a script array of names and a callback.
#include "bindings/manual/JsBindingManualFixAutoGameResource.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsArray.h"
#include "host/handles/JsFunction.h"
#include "resources/GameResource.h"

namespace Quick {

namespace {

// Carries a script list of names and a callback to one of three native resource operations. The
// operation is a template argument, so the three entry points share this body and differ only in
// the function they name. Export places them on the constructor, so scripts call them without an
// instance.
template <void (*Operation)(const std::vector<std::string>&, const System::Ref<JsFunction>&)>
JSValue ListCall(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [ctx](NativeCall& call) {
    // Each element converts as text; null and undefined read as the empty text.
    auto names = System::MakeRef<JsArray<std::optional<std::string>>>(ctx, call.Raw(0));
    std::vector<std::string> list;
    // Missing names keep their place instead of being dropped: ["a", null, "b"] becomes "a", "",
    // "b", still three entries.
    for (const std::optional<std::string>& name : names->ToList()) list.push_back(name.value_or(std::string()));
    System::Ref<JsFunction> callback = call.Arg<System::Ref<JsFunction>>(1);
    // Runs only after both arguments are converted, so a failing conversion starts no operation.
    // The callback is handed on, not called here, and the script gets undefined back.
    Operation(list, callback);
    return JSValue::Undefined;
  });
}

}  // namespace

// The functions go on ctor rather than on the prototype, which the lambda leaves unnamed.
void JsBindingManualFixAutoGameResource::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<GameResource>();
  if (binding == nullptr) return;
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("LoadAssetBundles", &JsLoadAssetBundles, 2),
      QuickFunction("PreloadGameObjects", &JsPreloadGameObjects, 2),
      QuickFunction("PreloadSprites", &JsPreloadSprites, 2),
  };
  binding->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) { NativeCall::Define(c, ctor, functions); });
}

JSValue JsBindingManualFixAutoGameResource::JsLoadAssetBundles(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return ListCall<&GameResource::LoadAssetBundles>(ctx, thisVal, argc, argv);
}
JSValue JsBindingManualFixAutoGameResource::JsPreloadGameObjects(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return ListCall<&GameResource::PreloadGameObjects>(ctx, thisVal, argc, argv);
}
JSValue JsBindingManualFixAutoGameResource::JsPreloadSprites(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return ListCall<&GameResource::PreloadSprites>(ctx, thisVal, argc, argv);
}

}  // namespace Quick

// JsBindingManualFixAutoGame: argument 0 as a function handle, whatever was passed, to the component.
#include "bindings/manual/JsBindingManualFixAutoGame.h"

#include "app/Game.h"
#include "binding/QuickJsBinding.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsFunction.h"
#include "host/runtime/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

void JsBindingManualFixAutoGame::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<Game>();
  if (binding == nullptr) return;
  QuickJs::quick_set_prop_function(ctx, binding->prototype(), "SetAndroid2HalvaneMessageHandler",
                                   &JsGameSetAndroid2HalvaneMessageHandler, 1);
}

JSValue JsBindingManualFixAutoGame::JsGameSetAndroid2HalvaneMessageHandler(JSContext* ctx, JSValue thisVal, int32_t,
                                                                          JSValue* argv) {
  try {
    System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
    if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
    System::Ref<JsFunction> handler = rt->GetValue<System::Ref<JsFunction>>(QuickJs::quick_value_from_args(argv, 0));
    Game* game = QuickJs::quick_class<Game>(ctx, thisVal);
    if (game == nullptr) System::detail::ThrowNullReference();
    game->SetAndroid2HalvaneMessageHandler(handler);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick

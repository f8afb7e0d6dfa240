// Quick.SpriteAtlasUtils.SetAtlasRequestHandler: one script handler of the engine's atlas requests.
#include "bindings/manual/JsBindingManualSpriteAtlasUtils.h"

#include "binding/NativeCall.h"
#include "host/handles/JsFunction.h"
#include "platform/system/Delegate.h"

namespace Quick {

namespace {
// Namespace-level state, so there is one handler for all contexts: a later set replaces it,
// whichever context makes the call.
System::Ref<JsFunction> _scriptHandler;
// Zero stands for "not subscribed"; attached() and the removal below both rely on that.
int32_t _subscription = 0;
}  // namespace

bool JsBindingManualSpriteAtlasUtils::attached() { return _subscription != 0; }

JSValue JsBindingManualSpriteAtlasUtils::JsSpriteAtlasManagerSetAtlasRequestHandler(JSContext* ctx, JSValue thisVal,
                                                                                   int32_t argc, JSValue* argv) {
  using HalvaneEngine::Sprakel::SpriteAtlasManager;
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    // The argument is converted before the assignment, so a conversion that throws leaves the old
    // handler and its subscription in place.
    _scriptHandler = call.Arg<System::Ref<JsFunction>>(0);
    // Re-attached on every set, so the host handler is on the event exactly once even after an engine reset.
    if (_subscription != 0) SpriteAtlasManager::RemoveAtlasRequested(_subscription);
    // Cleared before the add, so a null handler, or an add that throws, never leaves an id that
    // was already removed.
    _subscription = 0;
    if (_scriptHandler) _subscription = SpriteAtlasManager::AddAtlasRequested(&SpriteAtlasRequestHandler);
    return JSValue::Undefined;
  });
}

void JsBindingManualSpriteAtlasUtils::SpriteAtlasRequestHandler(
    const std::string& tag, HalvaneEngine::Sprakel::SpriteAtlasManager::AtlasCallback callback) {
  // This local reference keeps the function alive if the script sets another handler during the
  // call.
  System::Ref<JsFunction> handler = _scriptHandler;
  if (!handler) return;
  // The engine's callback is captured by value, so the script may answer after this method has
  // returned.
  System::Ref<System::Delegate> engineCallback = System::Delegate::FromCallback(
      [callback](std::span<const System::Any> args) -> System::Any {
        // No argument, or an object that is not a SpriteAtlas, reaches the engine as a null atlas.
        auto* atlas = args.empty() ? nullptr : dynamic_cast<HalvaneEngine::Sprakel::SpriteAtlas*>(args[0].ObjectPtr());
        if (callback) callback(atlas);
        return System::Any();
      });
  handler->Call(tag, engineCallback);
}

void JsBindingManualSpriteAtlasUtils::Export(JSContext* ctx) {
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("SetAtlasRequestHandler", &JsSpriteAtlasManagerSetAtlasRequestHandler, 1),
  };
  NativeCall::DefineObject(ctx, "Quick", "SpriteAtlasUtils", functions);
}

}  // namespace Quick

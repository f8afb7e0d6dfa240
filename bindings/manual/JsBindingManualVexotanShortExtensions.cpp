// JsBindingManualVexotanShortExtensions: shortcuts on transforms and UI classes, To, and sequence and tween functions.
//
// Each group of functions lives in a file of its own (JsBindingManualVexotanShortExtensionsParts.h lists them);
// this file only installs them.
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"

#include "binding/NativeCall.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensionsParts.h"
#include "host/runtime/JsEngine.h"
#include "platform/tween/TweenSystem.h"

namespace Quick {

void VexotanShortExtensions::DefineOnPrototype(JSContext* ctx, QuickJsBinding* binding,
                                               std::span<const QuickFunctionEntry> entries) {
  binding->WhenDefined(ctx,
                       [entries](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, entries); });
}

void JsBindingManualVexotanShortExtensions::Export(JSContext* ctx) {
  // Tweens hold script functions: they go before the runtimes do.
  JsEngine::AddTeardownHook([] { Tavork::Tweening::TweenSystem::Clear(true); });
  VexotanShortExtensions::DefineTransformShortcuts(ctx);
  VexotanShortExtensions::DefineUiShortcuts(ctx);
  VexotanShortExtensions::DefineTweenChaining(ctx);
}

}  // namespace Quick

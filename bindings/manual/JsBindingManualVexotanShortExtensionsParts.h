// The parts of JsBindingManualVexotanShortExtensions' export, one file each, and what they share.
#pragma once

#include <span>

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"
#include "marshal/Marshal.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Ref.h"
#include "platform/tween/Tween.h"

namespace Quick::VexotanShortExtensions {

// Each defines its functions on the classes it serves; a class that has no binding is skipped.
// JsBindingManualVexotanTransformShortcuts.cpp: Transform and RectTransform.
void DefineTransformShortcuts(JSContext* ctx);
// JsBindingManualVexotanUiShortcuts.cpp: the engine UI classes, reached by name.
void DefineUiShortcuts(JSContext* ctx);
// JsBindingManualVexotanTweenChaining.cpp: TweenSystem.To and the Sequence and Tween functions.
void DefineTweenChaining(JSContext* ctx);

// Installs the table on the binding's prototype when its class is defined: the table is a static one.
void DefineOnPrototype(JSContext* ctx, QuickJsBinding* binding, std::span<const QuickFunctionEntry> entries);

// A shortcut's tween as its script result.
inline JSValue Result(ScriptRuntime& rt, Tavork::Tweening::Tween* tween) {
  return rt.NewJsValue<System::Ref<Tavork::Tweening::Tween>>(System::Ref<Tavork::Tweening::Tween>(tween));
}

}  // namespace Quick::VexotanShortExtensions

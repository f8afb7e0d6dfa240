// JsBindingManualLumerel: script listeners of the toolkit's events and the widget additions that hold script values.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

// Static entry points that let script code listen to toolkit events, hang values on widgets and
// steer transitions and tweeners. The class keeps no state of its own. The transition and tweener
// members run their bodies through NativeCall::Run, which gives them converted arguments and the
// native object behind `this`. Script reaches those members only after ExportTweens has put them
// on their prototypes.
class JsBindingManualLumerel {
public:
  // There is nothing to construct: the members are static, so their plain addresses can go into
  // the constexpr function tables used for export.
  JsBindingManualLumerel() = delete;
  // Installs each group on its class; a group whose class has no binding is skipped.
  static void Export(JSContext* ctx);
  // Entries registered now (for tests): pairs held for listeners and dispatchers, widgets holding script data.
  static size_t RegisteredEntries();
  static size_t WidgetsWithData();

  static JSValue JsWidgetEventListenerAdd(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetEventListenerRemove(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetEventListenerClear(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetEventDispatcherAddEventListener(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetEventDispatcherRemoveEventListener(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                            JSValue* argv);
  static JSValue JsWidgetEventDispatcherDispatchEvent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetEventDispatcherDispatchEventWith(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                          JSValue* argv);
  static JSValue JsWidgetDataGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetDataSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetEnsureSizeCorrect(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetOnSizeChanged(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetLocalToGlobal(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetGlobalToLocal(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetLocalToRoot(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsWidgetRootToLocal(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsListWidgetCallbackThisObjGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsListWidgetCallbackThisObjSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsListWidgetItemRendererGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsListWidgetItemRendererSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsListWidgetItemProviderGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsListWidgetItemProviderSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Lists holding script renderers or providers (kept until a full teardown).
  static size_t RegisteredLists();
  // Transitions and tweeners (JsBindingManualLumerelTweens.cpp).
  static JSValue JsTransitionPlay(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Takes a label, a function and the `this` to call it with. A null function is passed on as an
  // empty hook, so the same call also clears a label.
  static JSValue JsTransitionSetHook(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Shares one template with onComplete. A null function changes nothing here, unlike setHook,
  // where it clears. The call returns the same tweener, so script can chain further calls.
  static JSValue JsWidgetTweenerOnUpdate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // The callback receives the tweener as its single argument and no `this`, whereas play and
  // setHook call theirs with a kept `this` and no arguments.
  static JSValue JsWidgetTweenerOnComplete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Registers the teardown hook that ends running tweens before it looks up either binding, so the
  // hook is there even if both groups are skipped.
  static void ExportTweens(JSContext* ctx);
};

}  // namespace Quick

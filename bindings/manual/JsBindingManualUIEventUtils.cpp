// Quick.UIEventUtils: each bind function tests its two arguments, converts them and hands them to the trigger's
// facade; the two sound functions set the process-wide sound handlers.
#include "bindings/manual/JsBindingManualUIEventUtils.h"

#include "binding/NativeCall.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "platform/engine/EngineObject.h"
#include "resources/UIEventTrigger.h"

namespace Quick {

namespace {

using BindOp = void (*)(HalvaneEngine::EngineObject*, const System::Ref<JsFunction>&);
using SetOp = void (*)(const System::Ref<JsFunction>&);

// The facade function is a template argument, so each bound event gets its own instantiation with
// the plain script-function signature and needs no lookup at run time.
template <BindOp Op>
JSValue Bind(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [argc, argv](NativeCall& call) -> JSValue {
    // The count is tested first and short-circuits the rest, so argv[0] and argv[1] are read only
    // when both exist. The match is exact: a call with three arguments is refused just like a call
    // with one.
    if (argc != 2 || !QuickJs::quick_type_match(call.ctx(), argv, 0, System::TypeOf<HalvaneEngine::EngineObject>()) ||
        !QuickJs::quick_type_match(call.ctx(), argv, 1, System::TypeOf<JsFunction>())) {
      // Returning here leaves the target untouched, since Op has not run yet.
      return QuickJs::quick_throw_internal_error(call.ctx(), "arguments not match.");
    }
    // Converted only after both type tests have passed, so a mismatch in the second argument is
    // reported before the first is converted.
    HalvaneEngine::EngineObject* target = call.Arg<HalvaneEngine::EngineObject*>(0);
    System::Ref<JsFunction> fn = call.Arg<System::Ref<JsFunction>>(1);
    Op(target, fn);
    return JSValue::Undefined;
  });
}

// The counterpart of Bind for handlers that belong to no object: one function argument and no
// target.
template <SetOp Op>
JSValue Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [argc, argv](NativeCall& call) -> JSValue {
    // As in Bind, the count guards the read of argv[0]; here exactly one argument is accepted.
    if (argc != 1 || !QuickJs::quick_type_match(call.ctx(), argv, 0, System::TypeOf<JsFunction>())) {
      return QuickJs::quick_throw_internal_error(call.ctx(), "arguments not match.");
    }
    Op(call.Arg<System::Ref<JsFunction>>(0));
    return JSValue::Undefined;
  });
}

}  // namespace

// Defines one static member per event. Name must be declared in the class header, and Op must be a
// UIEventUtils function with the BindOp signature, or the instantiation does not compile.
#define DRUNE_UI_BIND(Name, Op)                                                                       \
  JSValue JsBindingManualUIEventUtils::Name(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) { \
    return Bind<&UIEventUtils::Op>(ctx, thisVal, argc, argv);                                        \
  }
// This line, for example, defines JsUIEventUtilsBindClickDelegate, which returns
// Bind<&UIEventUtils::BindJsClickHandler>(ctx, thisVal, argc, argv).
DRUNE_UI_BIND(JsUIEventUtilsBindClickDelegate, BindJsClickHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindDoubleClickDelegate, BindJsDoubleClickHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindLongClickDelegate, BindJsLongClickHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindLongCancelDelegate, BindJsLongCancelHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnDownDelegate, BindJsOnDownHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnUpDelegate, BindJsOnUpHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnEnterDelegate, BindJsOnEnterHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnExitDelegate, BindJsOnExitHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnBeginDragDelegate, BindJsOnBeginDragHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnEndDragDelegate, BindJsOnEndDragHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnDragDelegate, BindJsOnDragHandler)
DRUNE_UI_BIND(JsUIEventUtilsBindOnScrollDelegate, BindJsOnScrollHandler)
#undef DRUNE_UI_BIND

JSValue JsBindingManualUIEventUtils::JsUIEventUtilsSetClickSoundHandler(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                        JSValue* argv) {
  // Goes through Set, so a call without a function throws and the current click sound handler
  // stays.
  return Set<&UIEventUtils::SetClickSoundHandler>(ctx, thisVal, argc, argv);
}

JSValue JsBindingManualUIEventUtils::JsUIEventUtilsSetDownSoundHandler(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                       JSValue* argv) {
  return Set<&UIEventUtils::SetDownSoundHandler>(ctx, thisVal, argc, argv);
}

// Scripts see only the string names: BindOnDown leads to JsUIEventUtilsBindOnDownDelegate, which
// passes its arguments to BindJsOnDownHandler. A new event therefore needs a macro line, a
// declaration in the header and an entry here.
void JsBindingManualUIEventUtils::Export(JSContext* ctx) {
  // The number in each entry agrees with the count its function tests: 2 for those built on Bind,
  // 1 for those built on Set. Keep them in step when a signature changes.
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("BindClick", &JsUIEventUtilsBindClickDelegate, 2),
      QuickFunction("BindDoubleClick", &JsUIEventUtilsBindDoubleClickDelegate, 2),
      QuickFunction("BindLongClick", &JsUIEventUtilsBindLongClickDelegate, 2),
      QuickFunction("BindLongCancel", &JsUIEventUtilsBindLongCancelDelegate, 2),
      QuickFunction("BindOnDown", &JsUIEventUtilsBindOnDownDelegate, 2),
      QuickFunction("BindOnUp", &JsUIEventUtilsBindOnUpDelegate, 2),
      QuickFunction("BindOnEnter", &JsUIEventUtilsBindOnEnterDelegate, 2),
      QuickFunction("BindOnExit", &JsUIEventUtilsBindOnExitDelegate, 2),
      QuickFunction("BindOnBeginDrag", &JsUIEventUtilsBindOnBeginDragDelegate, 2),
      QuickFunction("BindOnEndDrag", &JsUIEventUtilsBindOnEndDragDelegate, 2),
      QuickFunction("BindOnDrag", &JsUIEventUtilsBindOnDragDelegate, 2),
      QuickFunction("BindOnScroll", &JsUIEventUtilsBindOnScrollDelegate, 2),
      QuickFunction("SetClickSoundHandler", &JsUIEventUtilsSetClickSoundHandler, 1),
      QuickFunction("SetDownSoundHandler", &JsUIEventUtilsSetDownSoundHandler, 1),
  };
  NativeCall::DefineObject(ctx, "Quick", "UIEventUtils", functions);
}

}  // namespace Quick

// JsBindingManualUIEventUtils: Quick.UIEventUtils, which binds script functions to the pointer events of engine UI
// objects.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

// A stateless holder of static functions. Export is the entry for host code that sets up a script
// context; the other functions share the native callback signature, so their addresses fit a
// script function table. Twelve of them bind a script function to one kind of pointer event, and
// the last two deal with the click and down sounds. The callbacks are public, unlike those of
// JsBindingManualUtils, so code outside the class can name them too.
class JsBindingManualUIEventUtils {
public:
  JsBindingManualUIEventUtils() = delete;
  static void Export(JSContext* ctx);

  // `argv` holds `argc` script values, and `thisVal` is the object the script made the call on;
  // this shape must stay the same for every callback in the class.
  static JSValue JsUIEventUtilsBindClickDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindDoubleClickDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindLongClickDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindLongCancelDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnDownDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnUpDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnEnterDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnExitDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnBeginDragDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnEndDragDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnDragDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsBindOnScrollDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsSetClickSoundHandler(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsSetDownSoundHandler(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick

// JsBindingManualUIEventUtils: Quick.UIEventUtils, which binds script functions to the pointer events of engine UI
// objects.
#pragma once

#include <cstdint>

#include "host/handles/JsFunction.h"
#include "host/quickjs/JSValue.h"

class UITextPic;

namespace Quick {

class JsBindingManualUIEventUtils {
public:
  JsBindingManualUIEventUtils() = delete;
  static void Export(JSContext* ctx);
  // The rich text's link clicks go to the function alone (with the link's target), or nowhere without one.
  static void BindJsTextLinkClickHandler(UITextPic* text, const System::Ref<JsFunction>& fn);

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
  static JSValue JsUIEventUtilsBindOnLinkClickDelegate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsSetClickSoundHandler(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsUIEventUtilsSetDownSoundHandler(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick

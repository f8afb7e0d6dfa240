// JsBindingManualVexotanShortExtensions: the tween shortcuts on engine objects, To, and the tween chaining functions.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

// Holds the native callbacks behind the script tween calls, all static and without shared state.
// Export installs them in three groups: transform shortcuts, UI shortcuts and tween chaining. A
// transform shortcut makes a tween of the object it is called on, and the chaining functions then
// configure that tween or place it in a sequence. Most of these hand a tween back to the script,
// which is what lets calls be chained.
class JsBindingManualVexotanShortExtensions {
public:
  JsBindingManualVexotanShortExtensions() = delete;
  // Installs each group on its class; a group whose class has no binding is skipped.
  static void Export(JSContext* ctx);

  // Only some Transform shortcuts are members here. Others, such as VexoMove and VexoScale, are
  // generated from a template in the transform source file and need no declaration.
  static JSValue ShortcutExtensions_Transform_VexoLocalJump(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                            JSValue* argv);
  static JSValue ShortcutExtensions_Transform_VexoRotate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Gives the script a number and not a tween, so it can't be followed by a chaining call.
  static JSValue ShortcutExtensions_Transform_VexoKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue ShortcutExtensions_Graphic_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue ShortcutExtensions_Image_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue ShortcutExtensions_CanvasGroup_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue ShortcutExtensions_Text_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue ShortcutExtensions_Text_VexoText(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue ShortcutExtensions_ScrollRect_VexoHorizontalNormalizedPos(JSContext* ctx, JSValue thisVal,
                                                                          int32_t argc, JSValue* argv);
  static JSValue ShortcutExtensions_ScrollRect_VexoVerticalNormalizedPos(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                        JSValue* argv);
  // Installed on the TweenSystem constructor and not on a prototype, so it doesn't use `thisVal`.
  static JSValue JsTweenSystemTo(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // The JsSequence functions read `thisVal` as a Sequence and the JsTween functions further down
  // read it as a Tween; each set goes on the prototype of that class.
  static JSValue JsSequenceInsert(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSequenceInsertCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSequenceAppendInterval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSequenceAppend(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSequenceJoin(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSequenceAppendCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSequenceSetId(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsTweenSetEase(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsTweenSetLoops(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsTweenSetDelay(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsTweenSetAutoKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsTweenOnUpdate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsTweenOnComplete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Returns undefined, so it ends a chain.
  static JSValue JsTweenKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick

// The first hand-written exporter: the value-type factories (Create) and the other additions to the binding classes.
#include "bindings/manual/JsBindingManualFixAuto.h"

#include <cstdint>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "bindings/manual/JsBindingManualFixAutoGame.h"
#include "bindings/manual/JsBindingManualFixAutoGameResource.h"
#include "bindings/manual/JsBindingManualFixAutoHalvaneWebView.h"
#include "bindings/manual/JsBindingManualFixAutoLumerel.h"
#include "bindings/manual/JsBindingManualFixAutoPalvoDcs.h"
#include "bindings/manual/JsBindingManualFixAutoPalvoIos.h"
#include "bindings/manual/JsBindingManualFixAutoRectTransform.h"
#include "bindings/manual/JsBindingManualFixAutoSlider.h"
#include "bindings/manual/JsBindingManualFixAutoTextStyle.h"
#include "marshal/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/MarshalObjects.h"
#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/system/Exception.h"

namespace Quick {

using namespace HalvaneEngine;

namespace {

// A missing argument reads as undefined, which converts to 0. Arguments convert left to right, each in its own
// statement.
JSValue Vector2Create(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    float x = call.Arg<float>(0);
    float y = call.Arg<float>(1);
    // The native vector is built first, then Return turns it into the script value.
    return call.Return(Vector2(x, y));
  });
}

// Passing fewer arguments is allowed: Create(1, 2) gives (1, 2, 0).
JSValue Vector3Create(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    float x = call.Arg<float>(0);
    float y = call.Arg<float>(1);
    float z = call.Arg<float>(2);
    return call.Return(Vector3(x, y, z));
  });
}

// The missing-argument rule covers w as well, so Create(1) gives (1, 0, 0, 0).
JSValue Vector4Create(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    float x = call.Arg<float>(0);
    float y = call.Arg<float>(1);
    float z = call.Arg<float>(2);
    float w = call.Arg<float>(3);
    return call.Return(Vector4(x, y, z, w));
  });
}

// Two Vector2 (position, size) or four numbers; any other count is refused.
JSValue RectCreate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The count is tested before any conversion, because the same first argument is a Vector2 in
    // one form and a number in the other.
    if (call.argc() == 2) {
      Vector2 position = call.Arg<Vector2>(0);
      Vector2 size = call.Arg<Vector2>(1);
      return call.Return(Rect(position, size));
    }
    // An explicit undefined still counts: Create(1, 2, 3, undefined) comes here with height 0,
    // while Create(1, 2, 3) is refused below.
    if (call.argc() == 4) {
      float x = call.Arg<float>(0);
      float y = call.Arg<float>(1);
      float width = call.Arg<float>(2);
      float height = call.Arg<float>(3);
      return call.Return(Rect(x, y, width, height));
    }
    // Unlike the vector factories, missing arguments are not filled with 0, since three values fit
    // neither form.
    throw System::ArgumentException("arguments not match.");
  });
}

// Alpha follows the same rule as the other channels, so Create(1, 1, 1) yields alpha 0, not an
// opaque colour. The channels are passed on without a range check, in contrast to Color32Create.
JSValue ColorCreate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    float r = call.Arg<float>(0);
    float g = call.Arg<float>(1);
    float b = call.Arg<float>(2);
    float a = call.Arg<float>(3);
    return call.Return(Color(r, g, b, a));
  });
}

// Narrows to a byte only after the range test, since the cast alone would wrap: 256 would become 0
// and -1 would become 255. Both ends, 0 and 255, are accepted.
uint8_t CheckedByte(int64_t value) {
  if (value < 0 || value > 255) {
    throw System::OverflowException("Value was either too large or too small for an unsigned byte.");
  }
  return static_cast<uint8_t>(value);
}

// Channels are read as 64-bit integers so that an out-of-range number is still visible to
// CheckedByte: 300 throws instead of turning into 44. The first bad channel ends the call, and no
// colour is built.
JSValue Color32Create(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    uint8_t r = CheckedByte(call.Arg<int64_t>(0));
    uint8_t g = CheckedByte(call.Arg<int64_t>(1));
    uint8_t b = CheckedByte(call.Arg<int64_t>(2));
    uint8_t a = CheckedByte(call.Arg<int64_t>(3));
    return call.Return(Color32(r, g, b, a));
  });
}

// Adds one static function to the script class bound to T. With no binding for T it does nothing,
// so the exporter can list types without checking them first.
template <class T>
void AddStatic(JSContext* ctx, QuickFunctionEntry create) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<T>();
  if (binding == nullptr) return;
  // The entry is captured by value because the callback may run after AddStatic has returned. It
  // defines the function on the constructor, not the prototype, so scripts write
  // Vector2.Create(...) and not v.Create(...).
  binding->WhenDefined(ctx, [create](JSContext* c, JSValue ctor, JSValue) {
    // Define takes a table, so the single entry is wrapped in an array of one.
    const QuickFunctionEntry entries[] = {create};
    NativeCall::Define(c, ctor, entries);
  });
}

}  // namespace

// Installs the Create factories first, then hands over to the other groups. The number in each
// entry matches the arguments its factory reads, from 2 for Vector2 to 4 for Color; Rect states 4
// although it also accepts two vectors.
void JsBindingManualFixAuto::Export(JSContext* ctx) {
  AddStatic<Vector2>(ctx, QuickFunction("Create", &Vector2Create, 2));
  AddStatic<Vector3>(ctx, QuickFunction("Create", &Vector3Create, 3));
  AddStatic<Vector4>(ctx, QuickFunction("Create", &Vector4Create, 4));
  AddStatic<Rect>(ctx, QuickFunction("Create", &RectCreate, 4));
  AddStatic<Color>(ctx, QuickFunction("Create", &ColorCreate, 4));
  AddStatic<Color32>(ctx, QuickFunction("Create", &Color32Create, 4));
  // The text style additions come in two steps: its Create belongs with the factories here, and
  // ExportFactory follows after the slider group.
  JsBindingManualFixAutoTextStyle::ExportCreate(ctx);
  // The other groups, in their order, each skipped while its class has no binding. The text style, slider,
  // style factory, resource, iOS, web view and analytics additions join here with their classes.
  JsBindingManualFixAutoRectTransform::Export(ctx);
  JsBindingManualFixAutoSlider::Export(ctx);
  JsBindingManualFixAutoTextStyle::ExportFactory(ctx);
  JsBindingManualFixAutoGame::Export(ctx);
  JsBindingManualFixAutoGameResource::Export(ctx);
  JsBindingManualFixAutoPalvoIos::Export(ctx);
  JsBindingManualFixAutoHalvaneWebView::Export(ctx);
  JsBindingManualFixAutoPalvoDcs::Export(ctx);
  JsBindingManualFixAutoLumerel::Export(ctx);
}

}  // namespace Quick

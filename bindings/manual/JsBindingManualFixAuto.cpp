// The first hand-written exporter: the value-type factories (Create) and the other additions to generated classes.
#include "bindings/manual/JsBindingManualFixAuto.h"

#include <cstdint>

#include "binding/QuickJsBinding.h"
#include "bindings/manual/JsBindingManualFixAutoGame.h"
#include "bindings/manual/JsBindingManualFixAutoGameResource.h"
#include "bindings/manual/JsBindingManualFixAutoPalvoDcs.h"
#include "bindings/manual/JsBindingManualFixAutoRectTransform.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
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

ScriptRuntime& RuntimeOf(JSContext* ctx) {
  System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
  if (!rt) throw System::InvalidOperationException("No script runtime for this context.");
  return *rt;
}

// No host error may unwind into the engine: it becomes the script error of the generated wrappers.
template <class F>
JSValue Guarded(JSContext* ctx, F&& body) {
  try {
    return body(RuntimeOf(ctx));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

// The engine pads the arguments up to each function's length with undefined, so every position below it can be
// read; undefined reads as 0. Arguments convert left to right, each in its own statement.
JSValue Vector2Create(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    float x = rt.GetValue<float>(argv, 0);
    float y = rt.GetValue<float>(argv, 1);
    return rt.NewJsValue(Vector2(x, y));
  });
}

JSValue Vector3Create(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    float x = rt.GetValue<float>(argv, 0);
    float y = rt.GetValue<float>(argv, 1);
    float z = rt.GetValue<float>(argv, 2);
    return rt.NewJsValue(Vector3(x, y, z));
  });
}

JSValue Vector4Create(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    float x = rt.GetValue<float>(argv, 0);
    float y = rt.GetValue<float>(argv, 1);
    float z = rt.GetValue<float>(argv, 2);
    float w = rt.GetValue<float>(argv, 3);
    return rt.NewJsValue(Vector4(x, y, z, w));
  });
}

// Two Vector2 (position, size) or four numbers; any other count is refused.
JSValue RectCreate(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    if (argc == 2) {
      Vector2 position = rt.GetValue<Vector2>(argv, 0);
      Vector2 size = rt.GetValue<Vector2>(argv, 1);
      return rt.NewJsValue(Rect(position, size));
    }
    if (argc == 4) {
      float x = rt.GetValue<float>(argv, 0);
      float y = rt.GetValue<float>(argv, 1);
      float width = rt.GetValue<float>(argv, 2);
      float height = rt.GetValue<float>(argv, 3);
      return rt.NewJsValue(Rect(x, y, width, height));
    }
    throw System::ArgumentException("arguments not match.");
  });
}

JSValue ColorCreate(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    float r = rt.GetValue<float>(argv, 0);
    float g = rt.GetValue<float>(argv, 1);
    float b = rt.GetValue<float>(argv, 2);
    float a = rt.GetValue<float>(argv, 3);
    return rt.NewJsValue(Color(r, g, b, a));
  });
}

uint8_t CheckedByte(int64_t value) {
  if (value < 0 || value > 255) {
    throw System::OverflowException("Value was either too large or too small for an unsigned byte.");
  }
  return static_cast<uint8_t>(value);
}

JSValue Color32Create(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    uint8_t r = CheckedByte(rt.GetValue<int64_t>(argv, 0));
    uint8_t g = CheckedByte(rt.GetValue<int64_t>(argv, 1));
    uint8_t b = CheckedByte(rt.GetValue<int64_t>(argv, 2));
    uint8_t a = CheckedByte(rt.GetValue<int64_t>(argv, 3));
    return rt.NewJsValue(Color32(r, g, b, a));
  });
}

template <class T>
void AddStatic(JSContext* ctx, const char* name, QuickJsFunction function, int32_t length) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<T>();
  if (binding == nullptr) return;
  QuickJs::quick_set_prop_function(ctx, binding->ctorValue(), name, function, length);
}

}  // namespace

void JsBindingManualFixAuto::Export(JSContext* ctx) {
  AddStatic<Vector2>(ctx, "Create", &Vector2Create, 2);
  AddStatic<Vector3>(ctx, "Create", &Vector3Create, 3);
  AddStatic<Vector4>(ctx, "Create", &Vector4Create, 4);
  AddStatic<Rect>(ctx, "Create", &RectCreate, 4);
  AddStatic<Color>(ctx, "Create", &ColorCreate, 4);
  AddStatic<Color32>(ctx, "Create", &Color32Create, 4);
  // The other groups, in their order, each skipped while its class has no binding. The text style, slider,
  // style factory, resource, iOS, web view and analytics additions join here with their classes.
  JsBindingManualFixAutoRectTransform::Export(ctx);
  JsBindingManualFixAutoGame::Export(ctx);
  JsBindingManualFixAutoGameResource::Export(ctx);
  JsBindingManualFixAutoPalvoDcs::Export(ctx);
}

}  // namespace Quick

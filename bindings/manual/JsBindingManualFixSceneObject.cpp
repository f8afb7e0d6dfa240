// JsBindingManualFixSceneObject: Instantiate, GetComponent and friends by host type, AddJsComponent, GetJsComponent.
#include "bindings/manual/JsBindingManualFixSceneObject.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/QuickJsBinding.h"
#include "binding/RuntimeType.h"
#include "host/services/JsBehaviour.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::Component;
using HalvaneEngine::EngineObject;
using HalvaneEngine::SceneObject;
using System::Ref;

namespace {

// The runtime of the calling context; conversions go through it.
ScriptRuntime& RuntimeOf(JSContext* ctx) {
  Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
  if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
  // The registry keeps the runtime alive for the call.
  return *rt;
}

JSValue Arg0(int32_t argc, JSValue* argv) { return argc > 0 ? argv[0] : JSValue::Undefined; }

// The host type behind a TypeOf result; null for null and undefined.
const System::Type* TypeArg(ScriptRuntime& rt, JSValue v) {
  Ref<RuntimeType> type = rt.GetValue<Ref<RuntimeType>>(v);
  return type ? type->type() : nullptr;
}

SceneObject& Self(JSContext* ctx, JSValue thisVal) {
  SceneObject* self = QuickJs::quick_class<SceneObject>(ctx, thisVal);
  if (self == nullptr) throw System::NullReferenceException();
  return *self;
}

// A script error is already pending in the context.
struct PendingScriptError {};

template <class F>
JSValue Guarded(JSContext* ctx, F&& body) noexcept {
  try {
    return body();
  } catch (const PendingScriptError&) {
    return JSValue::Exception;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

Ref<Component> Live(Ref<Component> c) { return HalvaneEngine::IsAlive(c) ? c : nullptr; }

JSValue Instantiate(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    Ref<EngineObject> original = rt.GetValue<Ref<EngineObject>>(Arg0(argc, argv));
    return rt.NewJsValue<Ref<EngineObject>>(EngineObject::Instantiate(original.get()));
  });
}

JSValue GetComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    const System::Type* type = TypeArg(rt, Arg0(argc, argv));
    return rt.NewJsValue<Ref<Component>>(Self(ctx, thisVal).GetComponent(type));
  });
}

JSValue GetComponentInChildren(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    const System::Type* type = TypeArg(rt, Arg0(argc, argv));
    return rt.NewJsValue<Ref<Component>>(Self(ctx, thisVal).GetComponentInChildren(type));
  });
}

// The engine's maskable-graphic type is a UI class; until the UI stand-in registers it there is nothing to find.
JSValue GetMaskableGraphicInChildren(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    SceneObject& self = Self(ctx, thisVal);
    std::vector<Ref<Component>> found;
    if (const System::Type* type = System::Type::Find("HalvaneEngine.UI.MaskableGraphic"))
      found = self.GetComponentsInChildren(type, true);
    return rt.NewJsValue<std::vector<Ref<Component>>>(found);
  });
}

JSValue AddComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    const System::Type* type = TypeArg(rt, Arg0(argc, argv));
    return rt.NewJsValue<Ref<Component>>(Self(ctx, thisVal).AddComponent(type));
  });
}

JSValue AddComponentIfNotExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    const System::Type* type = TypeArg(rt, Arg0(argc, argv));
    SceneObject& self = Self(ctx, thisVal);
    Ref<Component> found = Live(self.GetComponent(type));
    if (!found) found = self.AddComponent(type);
    return rt.NewJsValue<Ref<Component>>(found);
  });
}

JSValue ExistComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    const System::Type* type = TypeArg(rt, Arg0(argc, argv));
    return QuickJs::JS_NewBool(ctx, Live(Self(ctx, thisVal).GetComponent(type)) != nullptr);
  });
}

// The script class's "name" as text; none when it is null or undefined.
std::optional<std::string> ClassName(JSContext* ctx, JSValue cls) {
  JSValue name = QuickJs::JS_GetPropertyStr(ctx, cls, "name");
  struct Free {
    JSContext* ctx;
    JSValue v;
    ~Free() { QuickJs::JS_FreeValue(ctx, v); }
  } free{ctx, name};
  // A throwing getter leaves its error pending: the caller returns it as the call's error.
  if (name.IsException()) throw PendingScriptError();
  if (QuickJs::quick_is_nil(name)) return std::nullopt;
  return QuickJs::quick_to_cs_string(ctx, name);
}

JSValue AddJsComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&]() -> JSValue {
    JSValue cls = Arg0(argc, argv);
    if (!QuickJs::quick_value_is_constructor(ctx, cls))
      throw System::ArgumentException("JsSceneObjectAddJsComponent: argument is not constructable.");
    std::string name = ClassName(ctx, cls).value_or("NONAME");
    SceneObject& self = Self(ctx, thisVal);
    JSValue args[] = {thisVal};
    JSValue instance = QuickJs::quick_call_constructor(ctx, cls, args);
    // The constructor's error reaches the caller as it is, and no component is added for it.
    if (instance.IsException()) return instance;
    Ref<JsObject> handle;
    try {
      handle = System::MakeRef<JsObject>(ctx, instance);
    } catch (...) {
      QuickJs::JS_FreeValue(ctx, instance);
      throw;
    }
    QuickJs::JS_FreeValue(ctx, instance);
    Ref<JsBehaviour> component = self.AddComponent<JsBehaviour>();
    component->Init(name, handle);
    return QuickJs::JS_DupValue(ctx, handle->value());
  });
}

JSValue GetJsComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&]() -> JSValue {
    std::optional<std::string> name = ClassName(ctx, Arg0(argc, argv));
    if (!name) throw System::Exception("not found name of Component.");
    for (const Ref<Component>& c : Self(ctx, thisVal).components()) {
      auto* js = dynamic_cast<JsBehaviour*>(c.get());
      if (js != nullptr && HalvaneEngine::IsAlive(js) && js->jsComponentName == *name && js->jsObject())
        return QuickJs::JS_DupValue(ctx, js->jsValue());
    }
    return JSValue::Null;
  });
}

}  // namespace

void JsBindingManualFixSceneObject::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<SceneObject>();
  if (binding == nullptr) return;
  QuickJs::quick_set_prop_function(ctx, binding->ctorValue(), "Instantiate", &Instantiate, 1);
  JSValue proto = binding->prototype();
  QuickJs::quick_set_prop_function(ctx, proto, "GetComponent", &GetComponent, 1);
  QuickJs::quick_set_prop_function(ctx, proto, "GetComponentInChildren", &GetComponentInChildren, 1);
  QuickJs::quick_set_prop_function(ctx, proto, "GetMaskableGraphicInChildren", &GetMaskableGraphicInChildren, 1);
  QuickJs::quick_set_prop_function(ctx, proto, "AddComponent", &AddComponent, 1);
  QuickJs::quick_set_prop_function(ctx, proto, "AddComponentIfNotExists", &AddComponentIfNotExists, 1);
  QuickJs::quick_set_prop_function(ctx, proto, "AddJsComponent", &AddJsComponent, 1);
  QuickJs::quick_set_prop_function(ctx, proto, "GetJsComponent", &GetJsComponent, 1);
  QuickJs::quick_set_prop_function(ctx, proto, "ExistComponent", &ExistComponent, 1);
}

}  // namespace Quick

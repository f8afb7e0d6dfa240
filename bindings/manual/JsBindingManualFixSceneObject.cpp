// JsBindingManualFixSceneObject: Instantiate, GetComponent and friends by host type, AddJsComponent, GetJsComponent.
#include "bindings/manual/JsBindingManualFixSceneObject.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "binding/RuntimeType.h"
#include "host/services/JsBehaviour.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::Component;
using HalvaneEngine::EngineObject;
using HalvaneEngine::SceneObject;
using System::Ref;

namespace {

// The host type behind a TypeOf result; null for null and undefined.
const System::Type* TypeArg(const NativeCall& call, int32_t index) { return call.Arg<const System::Type*>(index); }

// Turns a component that is set but no longer alive into null, so callers need a single null test.
// AddComponentIfNotExists and ExistComponent go through it; GetComponent and
// GetComponentInChildren return what the engine gave them.
Ref<Component> Live(Ref<Component> c) { return HalvaneEngine::IsAlive(c) ? c : nullptr; }

// Exported on the constructor function, so it never reads its receiver. An empty original is not
// caught here: it reaches the engine's Instantiate as a null pointer.
JSValue Instantiate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Ref<EngineObject> original = call.Arg<Ref<EngineObject>>(0);
    return call.Return(EngineObject::Instantiate(original.get()));
  });
}

JSValue GetComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The type is converted before the receiver is looked up, so when both are bad the argument's
    // error is the one the script gets. The other type-based functions here keep the same order.
    const System::Type* type = TypeArg(call, 0);
    return call.Return(call.Self<SceneObject>().GetComponent(type));
  });
}

JSValue GetComponentInChildren(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    const System::Type* type = TypeArg(call, 0);
    return call.Return(call.Self<SceneObject>().GetComponentInChildren(type));
  });
}

// The engine's maskable-graphic type is a UI class; until the UI stand-in registers it there is nothing to find.
JSValue GetMaskableGraphicInChildren(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    SceneObject& self = call.Self<SceneObject>();
    // Stays empty when the type is not registered, so the script gets an empty list and not null.
    // The result is the whole list of matches, although the exported name is singular.
    std::vector<Ref<Component>> found;
    if (const System::Type* type = System::Type::Find("HalvaneEngine.UI.MaskableGraphic"))
      found = self.GetComponentsInChildren(type, true);
    return call.Return(found);
  });
}

JSValue AddComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    const System::Type* type = TypeArg(call, 0);
    return call.Return(call.Self<SceneObject>().AddComponent(type));
  });
}

JSValue AddComponentIfNotExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    const System::Type* type = TypeArg(call, 0);
    SceneObject& self = call.Self<SceneObject>();
    // A destroyed component still returned by the lookup counts as missing here, so a new one is
    // added in its place. A live one is returned as found, which makes repeated calls give the
    // same component.
    Ref<Component> found = Live(self.GetComponent(type));
    if (!found) found = self.AddComponent(type);
    return call.Return(found);
  });
}

JSValue ExistComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    const System::Type* type = TypeArg(call, 0);
    // Answers with a boolean, and a component that is present but destroyed gives false, in step
    // with AddComponentIfNotExists.
    return call.Return(Live(call.Self<SceneObject>().GetComponent(type)) != nullptr);
  });
}

// The script class's "name" as text; none when it is null or undefined.
std::optional<std::string> ClassName(JSContext* ctx, JSValue cls) {
  // The scoped value gives the property's reference back on each way out, including the throw
  // below.
  ScopedValue name(ctx, QuickJs::JS_GetPropertyStr(ctx, cls, "name"));
  // A throwing getter leaves its error pending: the caller returns it as the call's error.
  if (name.get().IsException()) throw PendingScriptError();
  // The callers treat a missing name differently: AddJsComponent puts a fixed name in its place,
  // while GetJsComponent throws.
  if (QuickJs::quick_is_nil(name.get())) return std::nullopt;
  return QuickJs::quick_to_cs_string(ctx, name.get());
}

JSValue AddJsComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    JSContext* ctx = call.ctx();
    JSValue cls = call.Raw(0);
    // Tested before anything is read or built, so a wrong argument leaves the scene object
    // unchanged.
    if (!QuickJs::quick_value_is_constructor(ctx, cls))
      throw System::ArgumentException("JsSceneObjectAddJsComponent: argument is not constructable.");
    // Read before the constructor runs, so a throwing name getter stops the call with no instance
    // made. The name is stored by Init below and is what GetJsComponent later compares.
    std::string name = ClassName(ctx, cls).value_or("NONAME");
    SceneObject& self = call.Self<SceneObject>();
    // The script constructor gets one argument, the script value of the scene object it is being
    // attached to.
    JSValue args[] = {call.thisValue()};
    // The component is added only after this returns, so a GetJsComponent call made inside the
    // constructor does not find the instance being built.
    ScopedValue instance(ctx, QuickJs::quick_call_constructor(ctx, cls, args));
    // The constructor's error reaches the caller as it is, and no component is added for it.
    if (instance.get().IsException()) return instance.release();
    Ref<JsObject> handle = System::MakeRef<JsObject>(ctx, instance.get());
    Ref<JsBehaviour> component = self.AddComponent<JsBehaviour>();
    component->Init(name, handle);
    // The caller receives a reference of its own, separate from the one the component's handle
    // keeps.
    return QuickJs::JS_DupValue(ctx, handle->value());
  });
}

// Looks a script component up by its class name alone, not by class identity or inheritance. Two
// classes both named Foo are the same to it, and a component added as Foo is not found through its
// base class Bar. The first match in component order wins.
JSValue GetJsComponent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    std::optional<std::string> name = ClassName(call.ctx(), call.Raw(0));
    if (!name) throw System::Exception("not found name of Component.");
    for (const Ref<Component>& c : call.Self<SceneObject>().components()) {
      auto* js = dynamic_cast<JsBehaviour*>(c.get());
      // Each test guards the next: a host component fails the cast, a destroyed one is passed
      // over, one without a stored name cannot be compared, and one without a script object has no
      // value to return.
      if (js != nullptr && HalvaneEngine::IsAlive(js) && js->jsComponentName && *js->jsComponentName == *name && js->jsObject())
        return QuickJs::JS_DupValue(call.ctx(), js->jsValue());
    }
    // No match gives null, whereas a class without a name is an error above.
    return JSValue::Null;
  });
}

}  // namespace

void JsBindingManualFixSceneObject::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<SceneObject>();
  // Without a binding there is no constructor or prototype to extend, so the tables are not used.
  if (binding == nullptr) return;
  static constexpr QuickFunctionEntry statics[] = {QuickFunction("Instantiate", &Instantiate, 1)};
  static constexpr QuickFunctionEntry methods[] = {
      QuickFunction("GetComponent", &GetComponent, 1),
      QuickFunction("GetComponentInChildren", &GetComponentInChildren, 1),
      QuickFunction("GetMaskableGraphicInChildren", &GetMaskableGraphicInChildren, 1),
      QuickFunction("AddComponent", &AddComponent, 1),
      QuickFunction("AddComponentIfNotExists", &AddComponentIfNotExists, 1),
      QuickFunction("AddJsComponent", &AddJsComponent, 1),
      QuickFunction("GetJsComponent", &GetJsComponent, 1),
      QuickFunction("ExistComponent", &ExistComponent, 1),
  };
  // The callback captures nothing: both tables have static storage and stay valid after Export
  // returns. Statics go on the constructor and the rest on the prototype, so Instantiate is called
  // on the class and GetComponent on an object.
  binding->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue proto) {
    NativeCall::Define(c, ctor, statics);
    NativeCall::Define(c, proto, methods);
  });
}

}  // namespace Quick

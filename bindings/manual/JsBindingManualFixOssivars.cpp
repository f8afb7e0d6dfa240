// JsBindingManualFixOssivars: the registry of script listeners per armature component and event type, and the
// material, colour-matrix, colour and fade functions over the armature component extensions.
//
// Entries go with their component (a destroyed component drops its entries and their script values), and the
// registry is emptied when the exporter runs for a new context, so no script value outlives its runtime here.
#include "bindings/manual/JsBindingManualFixOssivars.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "display/ArmatureComponentExtensions.h"
#include "host/runtime/JsBase.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/Color.h"
#include "platform/engine/render/Renderer.h"
#include "platform/skeleton/Factory.h"
#include "platform/system/Exception.h"

namespace Quick {

using Ossivars::ArmatureComponent;
using Ossivars::EventObject;
using System::Ref;
using Self = JsBindingManualFixOssivars;

namespace {

// Ties a script function to the native listener made for it, so that a later removal, which knows
// only the function, can find what the component really holds. Adding goes through CreateDelegate,
// which stores the entry; removal, Clear and Forget each take it out and dispose its context. The
// native listener shares that context, so disposing it also silences a listener that is still
// attached.
struct TarskEventDelegateEntry {
  Ref<JsFunction> scriptFunc;
  Ossivars::TarskEventListener nativeFunc;
  // The `this` of the calls: the entry's own reference.
  Ref<JsBase> context;
};

using TypeMap = std::map<std::string, std::vector<TarskEventDelegateEntry>>;

// Components are keyed by address and not owned, so an entry must go before its address can be
// reused. A hook of 0 means the destroyed listener is not registered yet.
struct Registry {
  std::map<const ArmatureComponent*, TypeMap> components;
  int32_t hook = 0;
};

// Allocated once and never deleted, so a component destroyed during program exit still finds a
// valid registry.
Registry& registry() {
  static Registry* r = new Registry();
  return *r;
}

// Drops a component's entries without detaching the listeners from it, as suits a component being
// destroyed. Clear detaches them first and then calls this. An unknown component is ignored.
void Forget(const ArmatureComponent* component) {
  auto& map = registry().components;
  auto it = map.find(component);
  if (it == map.end()) return;
  // The entries leave the map before anything is disposed, so the registry no longer lists the
  // component while its script values are released.
  TypeMap entries = std::move(it->second);
  map.erase(it);
  // Script values go here, while the component's listener table still holds the callbacks it will drop.
  for (auto& [type, list] : entries) {
    for (auto& e : list) {
      if (e.context) e.context->Dispose();
    }
  }
}

// Only a missing type throws; an empty text is accepted as a type like any other.
std::string TypeOfEvent(NativeCall& call, int32_t i) {
  std::optional<std::string> type = call.Arg<std::optional<std::string>>(i);
  if (!type) throw System::ArgumentNullException("Value cannot be null.", "type");
  return *type;
}

// Script numbers are read as double and then narrowed to float, the precision the native calls
// take.
float NumberArg(NativeCall& call, int32_t i) { return static_cast<float>(call.Arg<double>(i)); }

// Finds or makes the native listener for a function under one type. The same function added twice
// for "x", first with this a and then with b, keeps one entry and goes on being called with a.
Ossivars::TarskEventListener CreateDelegate(JSContext* ctx, ArmatureComponent& component, const std::string& type,
                                            const Ref<JsFunction>& f, JSValue thisArg) {
  TypeMap& types = registry().components[&component];
  auto& list = types[type];
  for (const auto& e : list) {
    if (JsFunction::AreEqual(e.scriptFunc, f)) return e.nativeFunc;
  }
  auto context = System::MakeRef<JsBase>(ctx, thisArg);
  Ref<JsFunction> func = f;
  // Once the entry is dropped its `this` is disposed, and a callback still attached calls nothing.
  auto native = std::make_shared<const std::function<void(const std::string&, EventObject*)>>(
      [func, context](const std::string&, EventObject* eventObject) {
        // The context is checked on each call, because the entry may have been dropped since the
        // listener was attached.
        if (!func || context->ctx() == nullptr) return;
        func->CallThis(context->value(), Ref<EventObject>(eventObject));
      });
  // The pointer stored is the one returned, so removal later passes the component the very
  // listener it was given.
  list.push_back({f, native, context});
  return native;
}

}  // namespace

// Sums over all types: two functions under "x" and one under "y" give 3. It uses find, since
// indexing would insert an empty entry for an unknown component.
size_t Self::EntryCount(const ArmatureComponent* component) {
  auto it = registry().components.find(component);
  if (it == registry().components.end()) return 0;
  size_t n = 0;
  for (const auto& [type, list] : it->second) n += list.size();
  return n;
}

// Detaches each recorded listener from its live component, then drops the entries.
void Self::Clear() {
  // The keys are copied first because Forget erases from the map, which would invalidate an
  // iterator over it.
  std::vector<const ArmatureComponent*> keys;
  for (const auto& [k, v] : registry().components) keys.push_back(k);
  for (const auto* k : keys) {
    // A copy, so the loop does not depend on the registry's own lists while the component is being
    // called.
    auto types = registry().components[k];
    for (auto& [type, list] : types) {
      for (auto& e : list) const_cast<ArmatureComponent*>(k)->RemoveTarskEventListener(type, e.nativeFunc);
    }
    Forget(k);
  }
}

JSValue Self::JsArmatureComponentAddTarskEventListener(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string type = TypeOfEvent(call, 0);
    Ref<JsFunction> f = call.Arg<Ref<JsFunction>>(1);
    JSValue t = call.Raw(2);
    ArmatureComponent& component = call.Self<ArmatureComponent>();
    // Checked before CreateDelegate, so a refused call leaves no entry behind.
    if (!f) throw System::ArgumentNullException("Value cannot be null.", "listener");
    Ossivars::TarskEventListener native = CreateDelegate(call.ctx(), component, type, f, t);
    component.AddTarskEventListener(type, native);
    return JSValue::Undefined;
  });
}

// Looks the function up by component, type and script equality. A miss at any of these steps
// returns undefined without an error, so removing twice is harmless.
JSValue Self::JsArmatureComponentRemoveTarskEventListener(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                          JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string type = TypeOfEvent(call, 0);
    Ref<JsFunction> f = call.Arg<Ref<JsFunction>>(1);
    ArmatureComponent& component = call.Self<ArmatureComponent>();
    auto& map = registry().components;
    auto c = map.find(&component);
    if (c == map.end()) return JSValue::Undefined;
    auto t = c->second.find(type);
    if (t == c->second.end()) return JSValue::Undefined;
    auto& list = t->second;
    auto e = std::find_if(list.begin(), list.end(),
                          [&](const TarskEventDelegateEntry& x) { return JsFunction::AreEqual(x.scriptFunc, f); });
    if (e == list.end()) return JSValue::Undefined;
    // Moved out before the erase, which invalidates e; the native listener and the context are
    // still needed below.
    TarskEventDelegateEntry entry = std::move(*e);
    list.erase(e);
    // Empty levels are removed from the inside out: taking away the last function of the only type
    // drops the type and then the component.
    if (list.empty()) c->second.erase(t);
    if (c->second.empty()) map.erase(c);
    // The component lets go of the listener first, and the script value it calls with is disposed
    // after that.
    component.RemoveTarskEventListener(type, entry.nativeFunc);
    if (entry.context) entry.context->Dispose();
    return JSValue::Undefined;
  });
}

JSValue Self::JsArmatureComponentDefaultMaterial_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    return call.Return(ArmatureComponentExtensions::GetDefaultMaterial(&call.Self<ArmatureComponent>()));
  });
}

JSValue Self::JsArmatureComponentSetMaterial(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The argument count picks the overload: two are read as shader and name texts, one as a
    // material object. With any other count nothing changes.
    if (call.argc() == 2) {
      auto shader = call.Arg<std::optional<std::string>>(0);
      auto name = call.Arg<std::optional<std::string>>(1);
      ArmatureComponentExtensions::SetMaterial(&call.Self<ArmatureComponent>(), shader, name);
    } else if (call.argc() == 1) {
      Ref<HalvaneEngine::Material> material = call.Arg<Ref<HalvaneEngine::Material>>(0);
      ArmatureComponentExtensions::SetMaterial(&call.Self<ArmatureComponent>(), material.get());
    }
    return JSValue::Undefined;
  });
}

JSValue Self::JsArmatureComponentSetColor(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    const float r = NumberArg(call, 0);
    const float g = NumberArg(call, 1);
    const float b = NumberArg(call, 2);
    const float a = NumberArg(call, 3);
    HalvaneEngine::Color color(r, g, b, a);
    Ossivars::Armature* armature = call.Self<ArmatureComponent>().armature();
    // Without an armature there is nothing to colour, and the call ends quietly.
    if (armature == nullptr) return JSValue::Undefined;
    for (const auto& slot : armature->GetSlots()) {
      // Slots of another kind, and render slots without a material, are skipped. The colour is
      // written to the shared material itself, so whatever else uses that material changes too.
      auto* rs = dynamic_cast<Ossivars::RenderSlot*>(slot.get());
      if (rs == nullptr) continue;
      if (HalvaneEngine::Material* m = rs->sharedMaterial()) m->set_color(color);
    }
    return JSValue::Undefined;
  });
}

JSValue Self::JsArmatureComponentSetColorMatrix(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The matrix is optional, so the extension can be given no value as well as a list of numbers.
    auto matrix = call.Arg<std::optional<std::vector<float>>>(0);
    ArmatureComponentExtensions::SetColorMatrix(&call.Self<ArmatureComponent>(), matrix);
    return JSValue::Undefined;
  });
}

// Takes the alpha first and the duration second, and leaves the fade itself to the extension.
JSValue Self::JsArmatureComponentFadeInOut(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    const float alpha = NumberArg(call, 0);
    const float duration = NumberArg(call, 1);
    ArmatureComponentExtensions::FadeInOut(&call.Self<ArmatureComponent>(), alpha, duration);
    return JSValue::Undefined;
  });
}

// Runs once per context. The cleanup comes before the new methods are defined, so the registry
// starts empty for the new scripts.
void Self::Export(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<ArmatureComponent>();
  if (binding == nullptr) return;
  // A new context: entries of an earlier one hold nothing a script can reach any more.
  Clear();
  Registry& r = registry();
  // Registered on the first run only; a later context finds a non-zero hook and does not add a
  // second listener.
  if (r.hook == 0) r.hook = ArmatureComponent::AddDestroyedListener([](ArmatureComponent* c) { Forget(c); });
  binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) {
    QuickJs::quick_set_prop_function(c, proto, "addTarskEventListener", &JsArmatureComponentAddTarskEventListener, 3);
    QuickJs::quick_set_prop_function(c, proto, "removeTarskEventListener",
                                     &JsArmatureComponentRemoveTarskEventListener, 2);
    QuickJs::quick_set_prop_get_set(c, proto, "defaultMaterial", &JsArmatureComponentDefaultMaterial_Get, nullptr);
    QuickJs::quick_set_prop_function(c, proto, "setMaterial", &JsArmatureComponentSetMaterial, 0);
    QuickJs::quick_set_prop_function(c, proto, "setColor", &JsArmatureComponentSetColor, 4);
    QuickJs::quick_set_prop_function(c, proto, "setColorMatrix", &JsArmatureComponentSetColorMatrix, 4);
    QuickJs::quick_set_prop_function(c, proto, "fadeInOut", &JsArmatureComponentFadeInOut, 2);
  });
}

}  // namespace Quick

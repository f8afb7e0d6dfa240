// The sample bindings' classes and callbacks.
#include "binding/samples/SampleJsBindings.h"

#include <string>

#include "binding/samples/Animal.h"
#include "binding/samples/Person.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "marshal/HostObjects.h"
#include "marshal/MarshalObjects.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

// The runtime of the calling context.
ScriptRuntime& RuntimeOf(JSContext* ctx) {
  System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
  // Throws rather than returning null, so call this only inside Guarded, as the callbacks below
  // do; elsewhere the exception would run into the engine.
  if (!rt) throw System::InvalidOperationException("No script runtime for this context.");
  return *rt;
}

// Argument i, undefined when the script passed fewer.
JSValue Arg(int32_t argc, JSValue* argv, int32_t i) { return i < argc ? argv[i] : JSValue::Undefined; }

// Turns the script's this into the host object behind it. When quick_class yields no T, the
// callback ends with a NullReferenceException before a member is touched, so this too belongs
// inside Guarded.
template <class T>
T& Self(JSContext* ctx, JSValue thisVal) {
  T* self = QuickJs::quick_class<T>(ctx, thisVal);
  if (self == nullptr) throw System::NullReferenceException();
  return *self;
}

// No host error may leave a callback into the engine, hand-written samples included.
template <class F>
JSValue Guarded(JSContext* ctx, F&& body) {
  // The body's value goes back to the engine as it is; an exception of whatever type stops here
  // and becomes a script exception instead.
  try {
    return body();
  } catch (...) {
    // The call receives only ctx, so it has to stay inside the handler, where the caught exception
    // is still the current one.
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace

// ---- Animal

AnimalJsBinding::AnimalJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Animal>()) {}

// The order matters: quick_namespace fills namespaceValue, quick_define_class sets the constructor
// on it and makes the prototype the members go on, and finish releases it. A member defined before
// the class would have no constructor or prototype to land on.
void AnimalJsBinding::Export() {
  quick_namespace("Quick");
  // The host-object finalizer, so that a collected object lets go of its host object and its cache entry.
  quick_define_class(&constructorJs, &HostObjects::Finalizer);
  // A static member goes on the constructor, not the prototype. The null setter leaves scripts
  // with a getter only.
  quick_define_static_property("StaticProp", &Animal_s_StaticProp_Get, nullptr);
  quick_define_function("Run", &Animal_Run, 0);
  quick_define_function("Eat", &Animal_Eat, 0);
  quick_define_function("GetThis", &Animal_GetThis, 0);
  quick_define_property("name", &Animal_name_Get, &Animal_name_Set);
  finish();
}

// The this argument is ignored: the object that new yields is the one NewJsValue makes for the
// fresh Animal. Script arguments are ignored as well.
JSValue AnimalJsBinding::constructorJs(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return Guarded(ctx, [&] { return RuntimeOf(ctx).NewJsValue(System::MakeRef<Animal>()); });
}

JSValue AnimalJsBinding::Animal_s_StaticProp_Get(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return Guarded(ctx, [&] { return RuntimeOf(ctx).NewJsValue(Animal::StaticProp()); });
}

// The host method gives nothing back, so undefined is returned explicitly; Guarded needs a JSValue
// from its body.
JSValue AnimalJsBinding::Animal_Run(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  return Guarded(ctx, [&] {
    Self<Animal>(ctx, thisVal).Run();
    return JSValue::Undefined;
  });
}

JSValue AnimalJsBinding::Animal_Eat(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  return Guarded(ctx, [&] {
    Self<Animal>(ctx, thisVal).Eat();
    return JSValue::Undefined;
  });
}

JSValue AnimalJsBinding::Animal_GetThis(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  // thisVal is not handed back directly; the host's result is converted like any other return
  // value.
  return Guarded(ctx, [&] { return RuntimeOf(ctx).NewJsValue(Self<Animal>(ctx, thisVal).GetThis()); });
}

JSValue AnimalJsBinding::Animal_name_Get(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  return Guarded(ctx, [&] { return RuntimeOf(ctx).NewJsValue(Self<Animal>(ctx, thisVal).name); });
}

JSValue AnimalJsBinding::Animal_name_Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    // Converted before this is resolved, so a failing conversion leaves the name unchanged, and
    // its error is the one reported even if this is bad too.
    std::string value = RuntimeOf(ctx).GetValue<std::string>(Arg(argc, argv, 0));
    Self<Animal>(ctx, thisVal).name = std::move(value);
    return JSValue::Undefined;
  });
}

// ---- Cat

CatJsBinding::CatJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Cat>()) {}

void CatJsBinding::Export() {
  quick_namespace("Quick");
  quick_define_class(&constructorJs, &HostObjects::Finalizer);
  // Defined on Cat's own prototype, so a script calling Eat on a Cat reaches Cat_Eat before any
  // Eat further up the prototype chain.
  quick_define_function("Eat", &Cat_Eat, 0);
  finish();
}

JSValue CatJsBinding::constructorJs(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return Guarded(ctx, [&] { return RuntimeOf(ctx).NewJsValue(System::MakeRef<Cat>()); });
}

JSValue CatJsBinding::Cat_Eat(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  return Guarded(ctx, [&] {
    Self<Cat>(ctx, thisVal).Eat();
    return JSValue::Undefined;
  });
}

// ---- Person

PersonJsBinding::PersonJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Person>()) {}

void PersonJsBinding::Export() {
  quick_namespace("Quick");
  quick_define_class(&constructorJs, &HostObjects::Finalizer);
  quick_define_static_function("StaticFunc", &Person_s_StaticFunc, 0);
  // The 1 is just the length scripts see; the engine does not enforce it, so Person_SayHi still
  // copes with a missing argument through Arg.
  quick_define_function("SayHi", &Person_SayHi, 1);
  quick_define_property("name", &Person_name_Get, &Person_name_Set);
  finish();
}

// Reads name, then age, by position. With new Person("Ann"), argc is 1, so Arg gives undefined for
// index 1 and GetValue<int32_t> decides what age that becomes, or throws. No Person is made until
// both conversions succeed.
JSValue PersonJsBinding::constructorJs(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    std::string name = rt.GetValue<std::string>(Arg(argc, argv, 0));
    int32_t age = rt.GetValue<int32_t>(Arg(argc, argv, 1));
    return rt.NewJsValue(System::MakeRef<Person>(std::move(name), age));
  });
}

JSValue PersonJsBinding::Person_s_StaticFunc(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return Guarded(ctx, [&] { return RuntimeOf(ctx).NewJsValue(Person::StaticFunc()); });
}

JSValue PersonJsBinding::Person_SayHi(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    ScriptRuntime& rt = RuntimeOf(ctx);
    std::string s = rt.GetValue<std::string>(Arg(argc, argv, 0));
    // The argument is already converted here, so a bad this is noticed only after a good string.
    return rt.NewJsValue(Self<Person>(ctx, thisVal).SayHi(s));
  });
}

JSValue PersonJsBinding::Person_name_Get(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  return Guarded(ctx, [&] { return RuntimeOf(ctx).NewJsValue(Self<Person>(ctx, thisVal).name); });
}

// Follows the same order as Animal_name_Set: convert, resolve this, then assign.
JSValue PersonJsBinding::Person_name_Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Guarded(ctx, [&] {
    std::string value = RuntimeOf(ctx).GetValue<std::string>(Arg(argc, argv, 0));
    Self<Person>(ctx, thisVal).name = std::move(value);
    return JSValue::Undefined;
  });
}

}  // namespace Quick

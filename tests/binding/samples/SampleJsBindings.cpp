// The sample bindings' classes and callbacks.
#include "tests/binding/samples/SampleJsBindings.h"

#include <string>

#include "binding/NativeCall.h"
#include "host/quickjs/QuickJs.h"
#include "marshal/Marshal.h"
#include "marshal/HostObjects.h"
#include "marshal/MarshalObjects.h"
#include "platform/system/Exception.h"
#include "tests/binding/samples/Animal.h"
#include "tests/binding/samples/Person.h"

namespace Quick {

// ---- Animal

AnimalJsBinding::AnimalJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Animal>()) {}

// Goes in a fixed order: the namespace, the class with its constructor and finalizer, the members,
// and finish last, once all members are defined.
void AnimalJsBinding::Export() {
  quick_namespace("Quick");
  // The host-object finalizer, so that a collected object lets go of its host object and its cache entry.
  quick_define_class(&constructorJs, &HostObjects::Finalizer);
  // Passes no setter, so the property has only a getter.
  quick_define_static_property("StaticProp", &Animal_s_StaticProp_Get, nullptr);
  // The last number is the length that scripts read from the function, here 0 for Run.
  quick_define_function("Run", &Animal_Run, 0);
  quick_define_function("Eat", &Animal_Eat, 0);
  quick_define_function("GetThis", &Animal_GetThis, 0);
  quick_define_property("name", &Animal_name_Get, &Animal_name_Set);
  finish();
}

// The reference made here is a temporary. Once the lambda ends, the Animal lives on only through
// what call.Return set up for the script object, until the finalizer lets it go.
JSValue AnimalJsBinding::constructorJs(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(System::MakeRef<Animal>()); });
}

// Static, so it never asks the call for a host object behind thisVal.
JSValue AnimalJsBinding::Animal_s_StaticProp_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) { return call.Return(Animal::StaticProp()); });
}

// Self looks up the host object behind thisVal. When there is none, as in Run.call({}), the script
// gets an error it can catch and Run is not entered.
JSValue AnimalJsBinding::Animal_Run(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    call.Self<Animal>().Run();
    return JSValue::Undefined;
  });
}

// Eat is virtual, so a Cat that arrives here through Animal's prototype still logs "Cat-Eat-Fish".
JSValue AnimalJsBinding::Animal_Eat(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    call.Self<Animal>().Eat();
    return JSValue::Undefined;
  });
}

// The declared type is Animal but the object is a Cat, and scripts expect the result to be an
// instance of Quick.Cat.
JSValue AnimalJsBinding::Animal_GetThis(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(call.Self<Animal>().GetThis()); });
}

JSValue AnimalJsBinding::Animal_name_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(call.Self<Animal>().name); });
}

// The assigned value arrives as argument 0. It is converted before the object is looked up, so a
// failed conversion leaves the name as it was.
JSValue AnimalJsBinding::Animal_name_Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string value = call.Arg<std::string>(0);
    call.Self<Animal>().name = std::move(value);
    return JSValue::Undefined;
  });
}

// ---- Cat

CatJsBinding::CatJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Cat>()) {}

// Binds only the constructor and the overridden Eat. Run, GetThis and name are found on Animal's
// prototype, so a Cat in a script depends on Animal's binding too.
void CatJsBinding::Export() {
  quick_namespace("Quick");
  quick_define_class(&constructorJs, &HostObjects::Finalizer);
  quick_define_function("Eat", &Cat_Eat, 0);
  finish();
}

JSValue CatJsBinding::constructorJs(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(System::MakeRef<Cat>()); });
}

// Asks for a Cat, where the inherited callbacks accept an Animal.
JSValue CatJsBinding::Cat_Eat(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    call.Self<Cat>().Eat();
    return JSValue::Undefined;
  });
}

// ---- Person

PersonJsBinding::PersonJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Person>()) {}

// Of the two fields only name becomes a property; age enters through the constructor.
void PersonJsBinding::Export() {
  quick_namespace("Quick");
  quick_define_class(&constructorJs, &HostObjects::Finalizer);
  // Sits on the class itself, so scripts call it as Quick.Person.StaticFunc().
  quick_define_static_function("StaticFunc", &Person_s_StaticFunc, 0);
  quick_define_function("SayHi", &Person_SayHi, 1);
  quick_define_property("name", &Person_name_Get, &Person_name_Set);
  finish();
}

// Both arguments are converted before the Person exists, so a failed conversion creates no object.
// In new Quick.Person() both read as undefined, and the name comes out empty.
JSValue PersonJsBinding::constructorJs(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string name = call.Arg<std::string>(0);
    int32_t age = call.Arg<int32_t>(1);
    return call.Return(System::MakeRef<Person>(std::move(name), age));
  });
}

JSValue PersonJsBinding::Person_s_StaticFunc(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) { return call.Return(Person::StaticFunc()); });
}

// The argument is converted first, then the object is looked up. For a Person named P1, SayHi('x')
// gives "Hello, P1 => x", and a missing argument adds no text after the arrow.
JSValue PersonJsBinding::Person_SayHi(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string s = call.Arg<std::string>(0);
    return call.Return(call.Self<Person>().SayHi(s));
  });
}

JSValue PersonJsBinding::Person_name_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(call.Self<Person>().name); });
}

// Writes through to the host field, so after p.name = 'P2' a later SayHi, which reads the same
// field, greets P2.
JSValue PersonJsBinding::Person_name_Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::string value = call.Arg<std::string>(0);
    call.Self<Person>().name = std::move(value);
    return JSValue::Undefined;
  });
}

}  // namespace Quick

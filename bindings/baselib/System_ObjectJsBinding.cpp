// System.Object: the root of every script class's prototype chain, with the members every host value has.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "bindings/baselib/ObjectArgument.h"
#include "platform/system/Any.h"
#include "platform/system/Box.h"
#include "platform/system/Object.h"

namespace Quick {

namespace {

using System::Any;
using System::AnyKind;
using Baselib::ObjectArgument;

// Struct copies and boxed numbers hold their value in an object; their equality is that object's.
bool HoldsValueObject(const Any& a) { return a.Kind() == AnyKind::Object || a.Kind() == AnyKind::Struct; }

bool StaticEquals(JSValue objA, JSValue objB) {
  Any a = ObjectArgument(objA);
  Any b = ObjectArgument(objB);
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (HoldsValueObject(a)) return a.ObjectPtr()->Equals(b.ToObject().get());
  return a.Equals(b);
}

// Identity of the converted values. Every number, string and struct copy is a new host value at each
// conversion, so none of them is ever identical to anything.
bool ReferenceEquals(JSValue objA, JSValue objB) {
  Any a = ObjectArgument(objA);
  Any b = ObjectArgument(objB);
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.Kind() != AnyKind::Object || dynamic_cast<const System::BoxBase*>(a.ObjectPtr()) != nullptr) return false;
  return a.ObjectPtr() == b.ObjectPtr();
}

// A number or string argument holds no object, and no host-backed value equals one.
bool InstanceEquals(const System::Object& self, JSValue obj) {
  return self.Equals(ObjectArgument(obj).ObjectPtr());
}

}  // namespace

DRUNE_JS_BINDING(System_ObjectJsBinding, System::Object);

void System_ObjectJsBinding::Export() {
  ClassBuilder<System::Object> c(*this, "System");
  c.constructors<Ctor<>>();
  c.static_method("Equals", &StaticEquals);
  c.static_method("ReferenceEquals", &ReferenceEquals);
  c.method("Equals", &InstanceEquals);
  c.method("GetType", &System::Object::GetType);
  c.method("ToString", &System::Object::ToString);
}

}  // namespace Quick

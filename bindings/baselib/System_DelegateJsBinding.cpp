// System.Delegate: every delegate handed to scripts, with delegate creation over the member tables.
#include "bindings/JsBindingClass.h"

#include <string_view>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/system/Any.h"
#include "platform/system/Delegate.h"

namespace Quick {

namespace {

using System::Any;
using System::Delegate;
using System::Ref;
using System::Type;
using System::Reflection::MethodInfo;
using MethodRef = const Ref<MethodInfo>&;

}  // namespace

DRUNE_JS_BINDING(System_DelegateJsBinding, Delegate);

void System_DelegateJsBinding::Export() {
  // The delegate type of host callbacks is registered with the class, so scripts can name it before the first
  // callback reaches them.
  (void)Delegate::CallbackType();
  ClassBuilder<Delegate> c(*this, "System");
  c.not_instantiable();
  // Within each argument count the forms are tried in this order.
  c.static_method("CreateDelegate", overload<Ref<Delegate> (*)(const Type*, MethodRef)>(&Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, const Any&, MethodRef)>(&Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, MethodRef, bool)>(&Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, const Any&, std::string_view)>(&Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, const Any&, MethodRef, bool)>(&Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, const Type*, std::string_view, bool)>(&Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, const Any&, std::string_view, bool)>(&Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, const Type*, std::string_view, bool, bool)>(
                      &Delegate::CreateDelegate),
                  overload<Ref<Delegate> (*)(const Type*, const Any&, std::string_view, bool, bool)>(
                      &Delegate::CreateDelegate));
  c.static_method("Combine",
                  [](const std::vector<Ref<Delegate>>& delegates) { return Delegate::Combine(delegates); });
  c.property("Method", &Delegate::Method);
  c.property("Target", &Delegate::Target);
  c.method("DynamicInvoke", [](const Delegate& self, const std::vector<Any>& args) { return self.DynamicInvoke(args); });
  c.method("Clone", [](const Delegate& self) -> Ref<System::Object> { return self.Clone(); });
  c.method("Equals", [](const Delegate& self, const Any& obj) { return self.Equals(obj.ObjectPtr()); });
  c.method("GetObjectData", &Delegate::GetObjectData);
  c.method("GetInvocationList", &Delegate::GetInvocationList);
}

}  // namespace Quick

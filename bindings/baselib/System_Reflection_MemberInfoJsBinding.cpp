// System.Reflection.MemberInfo: every property, method, field, constructor and event description.
#include "bindings/JsBindingClass.h"

#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/ReflectionMemberInfo.h"

namespace Quick {

namespace {

using System::Any;
using System::Ref;
using System::Type;
using System::Reflection::MemberInfo;
using Objects = std::vector<Ref<System::Object>>;

}  // namespace

// Export registers the members of MemberInfo with a ClassBuilder. Most go in as plain member
// pointers; a lambda stands in where the script-facing signature differs from the host one, as in
// Equals, or where the result cannot cross to scripts, as in GetCustomAttributesData.
DRUNE_JS_BINDING(System_Reflection_MemberInfoJsBinding, MemberInfo);

void System_Reflection_MemberInfoJsBinding::Export() {
  ClassBuilder<MemberInfo> c(*this, "System.Reflection");
  c.not_instantiable();
  c.property("MemberType", &MemberInfo::MemberType);
  c.property("Name", &MemberInfo::Name);
  c.property("DeclaringType", &MemberInfo::DeclaringType);
  c.property("ReflectedType", &MemberInfo::ReflectedType);
  c.property("MetadataToken", &MemberInfo::MetadataToken);
  c.property("Module", &MemberInfo::Module);
  // The two forms differ in argument count: an attribute type with a bool, or the bool alone.
  c.method("GetCustomAttributes", overload<Objects (MemberInfo::*)(const Type*, bool) const>(&MemberInfo::GetCustomAttributes),
           overload<Objects (MemberInfo::*)(bool) const>(&MemberInfo::GetCustomAttributes));
  c.method("IsDefined", &MemberInfo::IsDefined);
  // The records come as a read-only list, which scripts cannot receive as a collection of objects.
  c.method("GetCustomAttributesData", [](const MemberInfo& self) -> Objects {
    (void)self.GetCustomAttributesData();
    // The host call above runs first, so an exception it raises reaches the script instead of this
    // one. Otherwise this throw ends the call, and the Objects return type only completes the
    // signature.
    throw System::InvalidCastException(
        "Unable to cast object of type "
        "'System.Collections.ObjectModel.ReadOnlyCollection`1[System.Reflection.CustomAttributeData]' to type "
        "'System.Collections.Generic.IList`1[System.Object]'.");
  });
  c.method("Equals", [](const MemberInfo& self, const Any& obj) { return self.Equals(obj.ObjectPtr()); });
}

}  // namespace Quick

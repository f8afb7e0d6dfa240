// System.Type: every host type as a script object, its names, flags and static members.
#include "bindings/baselib/System_TypeJsBinding.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "bindings/baselib/ObjectArgument.h"
#include "platform/system/Any.h"
#include "platform/system/RuntimeType.h"

namespace Quick {

namespace {

using System::Any;
using System::Guid;
using System::Ref;
using System::RuntimeType;
using System::Type;
using System::TypeObject;
using Types = std::vector<Ref<RuntimeType>>;
using Text = const std::optional<std::string>&;

// Type arrays cross element by element as type objects.
Types TypeObjects(const std::vector<const Type*>& types) {
  Types objects;
  objects.reserve(types.size());
  for (const Type* t : types) objects.push_back(RuntimeType::Of(t));
  return objects;
}

// Every form fails on this platform; the parameters only decide which form a call reaches.
const Type* FromProgID() { TypeObject::GetTypeFromProgID(); }
const Type* FromCLSID() { TypeObject::GetTypeFromCLSID(); }

}  // namespace

System_TypeJsBinding::System_TypeJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<TypeObject>()) {}

void System_TypeJsBinding::Export() {
  ClassBuilder<TypeObject> c(*this, "System");
  c.not_instantiable();

  c.static_property("DefaultBinder", &TypeObject::DefaultBinder);
  c.static_property("Missing", &TypeObject::Missing);
  c.static_property("Delimiter", &TypeObject::Delimiter);
  c.static_property("EmptyTypes", [] { return TypeObjects(TypeObject::EmptyTypes()); });

  c.static_method("GetTypeFromProgID", [](Text, Text, bool) { return FromProgID(); },
                  [](Text, bool) { return FromProgID(); }, [](Text, Text) { return FromProgID(); },
                  [](Text) { return FromProgID(); });
  c.static_method("GetTypeFromCLSID", [](const Guid&, Text, bool) { return FromCLSID(); },
                  [](const Guid&, bool) { return FromCLSID(); }, [](const Guid&, Text) { return FromCLSID(); },
                  [](const Guid&) { return FromCLSID(); });
  c.static_method("GetTypeCode", &TypeObject::GetTypeCode);
  // A struct copy answers with its struct's type.
  c.static_method("GetTypeHandle", [](JSValue o) { return TypeObject::GetTypeHandle(Baselib::ObjectArgument(o)); });
  // A null array of values gives a null array of types; an empty one an empty one.
  c.static_method("GetTypeArray", [](const std::optional<std::vector<Any>>& args) -> std::optional<Types> {
    if (!args) return std::nullopt;
    return TypeObjects(TypeObject::GetTypeArray(*args));
  });
  c.static_method("ReflectionOnlyGetType", &TypeObject::ReflectionOnlyGetType);
  c.static_method("GetTypeFromHandle", &TypeObject::GetTypeFromHandle);

  c.property("MemberType", &TypeObject::MemberType);
  c.property("DeclaringType", &TypeObject::DeclaringType);
  c.property("DeclaringMethod", &TypeObject::DeclaringMethod);
  c.property("ReflectedType", &TypeObject::ReflectedType);
  c.property("StructLayoutAttribute", &TypeObject::StructLayoutAttribute);
  c.property("GUID", &TypeObject::GUID);
  c.property("Module", &TypeObject::Module);
  c.property("Assembly", &TypeObject::Assembly);
  c.property("TypeHandle", &TypeObject::TypeHandle);
  c.property("FullName", &TypeObject::FullName);
  c.property("Namespace", &TypeObject::Namespace);
  c.property("AssemblyQualifiedName", &TypeObject::AssemblyQualifiedName);
  c.property("BaseType", &TypeObject::BaseType);
  c.property("TypeInitializer", &TypeObject::TypeInitializer);
  c.property("IsNested", &TypeObject::IsNested);
  c.property("Attributes", &TypeObject::Attributes);
  c.property("GenericParameterAttributes", &TypeObject::GenericParameterAttributes);
  c.property("GenericParameterPosition", &TypeObject::GenericParameterPosition);
  c.property("IsVisible", &TypeObject::IsVisible);
  c.property("IsNotPublic", &TypeObject::IsNotPublic);
  c.property("IsPublic", &TypeObject::IsPublic);
  c.property("IsNestedPublic", &TypeObject::IsNestedPublic);
  c.property("IsNestedPrivate", &TypeObject::IsNestedPrivate);
  c.property("IsNestedFamily", &TypeObject::IsNestedFamily);
  c.property("IsNestedAssembly", &TypeObject::IsNestedAssembly);
  c.property("IsNestedFamANDAssem", &TypeObject::IsNestedFamANDAssem);
  c.property("IsNestedFamORAssem", &TypeObject::IsNestedFamORAssem);
  c.property("IsAutoLayout", &TypeObject::IsAutoLayout);
  c.property("IsLayoutSequential", &TypeObject::IsLayoutSequential);
  c.property("IsExplicitLayout", &TypeObject::IsExplicitLayout);
  c.property("IsClass", &TypeObject::IsClass);
  c.property("IsInterface", &TypeObject::IsInterface);
  c.property("IsValueType", &TypeObject::IsValueType);
  c.property("IsAbstract", &TypeObject::IsAbstract);
  c.property("IsSealed", &TypeObject::IsSealed);
  c.property("IsEnum", &TypeObject::IsEnum);
  c.property("IsSpecialName", &TypeObject::IsSpecialName);
  c.property("IsImport", &TypeObject::IsImport);
  c.property("IsSerializable", &TypeObject::IsSerializable);
  c.property("IsAnsiClass", &TypeObject::IsAnsiClass);
  c.property("IsUnicodeClass", &TypeObject::IsUnicodeClass);
  c.property("IsAutoClass", &TypeObject::IsAutoClass);
  c.property("IsArray", &TypeObject::IsArray);
  c.property("IsGenericType", &TypeObject::IsGenericType);
  c.property("IsGenericTypeDefinition", &TypeObject::IsGenericTypeDefinition);
  c.property("IsConstructedGenericType", &TypeObject::IsConstructedGenericType);
  c.property("IsGenericParameter", &TypeObject::IsGenericParameter);
  c.property("ContainsGenericParameters", &TypeObject::ContainsGenericParameters);
  c.property("IsByRef", &TypeObject::IsByRef);
  c.property("IsPointer", &TypeObject::IsPointer);
  c.property("IsPrimitive", &TypeObject::IsPrimitive);
  c.property("IsCOMObject", &TypeObject::IsCOMObject);
  c.property("HasElementType", &TypeObject::HasElementType);
  c.property("IsContextful", &TypeObject::IsContextful);
  c.property("IsMarshalByRef", &TypeObject::IsMarshalByRef);
  c.property("GenericTypeArguments", [](const TypeObject& t) { return TypeObjects(t.GenericTypeArguments()); });
  c.property("IsSecurityCritical", &TypeObject::IsSecurityCritical);
  c.property("IsSecuritySafeCritical", &TypeObject::IsSecuritySafeCritical);
  c.property("IsSecurityTransparent", &TypeObject::IsSecurityTransparent);
  c.property("UnderlyingSystemType", &TypeObject::UnderlyingSystemType);

  c.method("ToString", &TypeObject::ToString);
  // Identity: one type object per type.
  c.method("Equals", [](const TypeObject& self, const Any& o) { return o.ObjectPtr() == &self; });
}

}  // namespace Quick

// System.Type: every host type as a script object, its names, flags and static members.
#include "bindings/JsBindingClass.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "bindings/baselib/ObjectArgument.h"
#include "platform/system/Any.h"
#include "platform/system/RuntimeType.h"
#include "platform/system/TypeMembers.h"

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
  // The result keeps the order, the length and any duplicates of the input, and an empty list
  // gives an empty array, never null.
  Types objects;
  objects.reserve(types.size());
  for (const Type* t : types) objects.push_back(RuntimeType::Of(t));
  return objects;
}

// Every form fails on this platform; the parameters only decide which form a call reaches.
const Type* FromProgID() { TypeObject::GetTypeFromProgID(); }
// Neither helper has a return after its call, so the TypeObject functions must leave by throwing;
// if one came back, control would run off the end of a function that owes a value. The declared
// result only gives the calling lambdas a return type.
const Type* FromCLSID() { TypeObject::GetTypeFromCLSID(); }

namespace R = System::Reflection;
using R::BindingFlags;
using R::Members;
using Flags = BindingFlags;
using TypesArg = const std::optional<std::vector<Ref<TypeObject>>>&;
using Modifiers = const std::optional<std::vector<R::ParameterModifier>>&;
using BinderArg = const R::Binder*;
using Culture = const System::Globalization::CultureInfo*;
// The value is 20. Only the constructor lookups fall back on it when the caller gives no flags;
// the other member lookups fall back on R::DefaultLookup.
constexpr int32_t PublicInstance = 16 | 4;

// The reflection functions take their flags as a plain integer. The cast checks nothing, so bits
// outside the named flags pass through unchanged.
int32_t Bits(Flags f) { return static_cast<int32_t>(f); }

// Only a missing name is refused; an empty string passes and is left to the lookup. The result
// refers into the caller's optional, so it must not outlive that argument.
const std::string& Need(Text name, const char* param) {
  if (!name) throw System::ArgumentNullException("Value cannot be null.", param);
  return *name;
}

// A script array of type objects as descriptors; null stays null.
std::optional<std::vector<const Type*>> TypeList(TypesArg types) {
  // A null array stays distinct from an empty one: the first gives nullopt, the second an empty
  // vector.
  if (!types) return std::nullopt;
  std::vector<const Type*> out;
  out.reserve(types->size());
  // A null element becomes a null descriptor instead of being dropped, so positions still line up
  // with the parameters. An array of a type, null and another type gives three entries with
  // nullptr in the middle.
  for (const Ref<TypeObject>& t : *types) out.push_back(t ? t->type() : nullptr);
  return out;
}

// For forms in which the type array is mandatory. The check comes before the dereference because
// TypeList returns nullopt for a null array. An empty array is valid and gives an empty list.
std::vector<const Type*> Required(TypesArg types, const char* param) {
  if (!types) throw System::ArgumentNullException("Value cannot be null.", param);
  return *TypeList(types);
}

// The target and the arguments read alike: a struct copy among them crosses as its struct, not as nothing.
using Arguments = const Baselib::ObjectArguments&;

// Shared end of the InvokeMember forms. It takes no binder, modifiers or culture, since those
// arguments are dropped by the forms themselves.
Any Invoke(const TypeObject& self, Text name, Flags flags, JSValue target, Arguments arguments,
           const std::optional<std::vector<std::string>>& named) {
  // The name is checked before the target is converted, so a null name is reported first. The
  // reference stays valid because the caller's argument lives through the whole call.
  const std::string& n = Need(name, "name");
  Any receiver = Baselib::ObjectArgument(target);
  const std::optional<std::vector<Any>>& args = arguments.values;
  // A null argument array and an empty one both become an empty span, so the lookup sees no
  // difference between them. The spans own nothing: they view the vectors held by the parameters,
  // which must stay in place until InvokeMember returns.
  std::span<const Any> a = args ? std::span<const Any>(*args) : std::span<const Any>();
  std::span<const std::string> p = named ? std::span<const std::string>(*named) : std::span<const std::string>();
  return R::InvokeMember(self.type(), n, Bits(flags), receiver, a, p);
}

// Shared end of the GetProperty forms. A null returnType or a nullopt types means the call did not
// give one, whereas an empty types vector is an explicit empty parameter list; callers must keep
// the two apart.
Ref<R::MemberInfo> Property(const TypeObject& self, Text name, int32_t flags, const Type* returnType,
                            const std::optional<std::vector<const Type*>>& types) {
  return R::GetProperty(self.type(), Need(name, "name"), flags, returnType, types);
}

}  // namespace

// A script call arrives on a TypeObject, and most of the methods unwrap it with type() and pass
// the descriptor to the reflection functions, with missing arguments filled in here. Lists of
// descriptors go back through TypeObjects. Forms with the same argument count are tried in the
// order they are listed, so that order is part of the behaviour.
DRUNE_JS_BINDING(System_TypeJsBinding, TypeObject);

void System_TypeJsBinding::Export() {
  ClassBuilder<TypeObject> c(*this, "System");
  c.not_instantiable();

  c.static_property("DefaultBinder", &TypeObject::DefaultBinder);
  c.static_property("Missing", &TypeObject::Missing);
  c.static_property("Delimiter", &TypeObject::Delimiter);
  // EmptyTypes yields descriptors, so a lambda is needed to turn the list into the type objects
  // that scripts receive.
  c.static_property("EmptyTypes", [] { return TypeObjects(TypeObject::EmptyTypes()); });

  // Two forms take two arguments, but each form ends in the same throw, so which of them a call
  // reaches does not change its outcome.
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
  // The host member returns descriptors, which is why this property cannot be bound by plain
  // pointer like its neighbours.
  c.property("GenericTypeArguments", [](const TypeObject& t) { return TypeObjects(t.GenericTypeArguments()); });
  c.property("IsSecurityCritical", &TypeObject::IsSecurityCritical);
  c.property("IsSecuritySafeCritical", &TypeObject::IsSecuritySafeCritical);
  c.property("IsSecurityTransparent", &TypeObject::IsSecurityTransparent);
  c.property("UnderlyingSystemType", &TypeObject::UnderlyingSystemType);


  c.method("MakePointerType", [](const TypeObject& t) { return R::MakePointerType(t.type()); });
  c.method("MakeByRefType", [](const TypeObject& t) { return R::MakeByRefType(t.type()); });
  // The form without a rank is not a shorthand for rank 1. In .NET the first makes the ordinary
  // array T[], while an explicit rank of 1 makes the separate type T[*], so the two calls must
  // stay separate.
  c.method("MakeArrayType", [](const TypeObject& t, int32_t rank) { return R::MakeArrayType(t.type(), rank); },
           [](const TypeObject& t) { return t.type()->MakeArrayType(); });
  // The forms take eight, six or five arguments. Binder, modifiers and culture are accepted so
  // that such calls match, but they are unnamed and have no effect; the shorter forms pass no
  // argument names.
  c.method("InvokeMember",
           [](const TypeObject& t, Text name, Flags flags, BinderArg, JSValue target, Arguments args, Modifiers,
              Culture, const std::optional<std::vector<std::string>>& named) {
             return Invoke(t, name, flags, target, args, named);
           },
           [](const TypeObject& t, Text name, Flags flags, BinderArg, JSValue target, Arguments args, Culture) {
             return Invoke(t, name, flags, target, args, std::nullopt);
           },
           [](const TypeObject& t, Text name, Flags flags, BinderArg, JSValue target, Arguments args) {
             return Invoke(t, name, flags, target, args, std::nullopt);
           });
  c.method("GetArrayRank", [](const TypeObject& t) { return R::GetArrayRank(t.type()); });
  // The forms take five, four or one argument. The binder, calling convention and modifiers do not
  // influence the lookup: only the flags and the parameter types reach it.
  c.method("GetConstructor",
           [](const TypeObject& t, Flags flags, BinderArg, R::CallingConventions, TypesArg types, Modifiers) {
             return R::GetConstructor(t.type(), Bits(flags), Required(types, "types"));
           },
           [](const TypeObject& t, Flags flags, BinderArg, TypesArg types, Modifiers) {
             return R::GetConstructor(t.type(), Bits(flags), Required(types, "types"));
           },
           [](const TypeObject& t, TypesArg types) {
             // With an empty array this looks for a constructor with no parameters under flags 20;
             // a null array throws for "types" instead.
             return R::GetConstructor(t.type(), PublicInstance, Required(types, "types"));
           });
  // Without flags this uses PublicInstance, in step with the single-constructor lookup above.
  c.method("GetConstructors", [](const TypeObject& t, Flags flags) { return R::GetConstructors(t.type(), Bits(flags)); },
           [](const TypeObject& t) { return R::GetConstructors(t.type(), PublicInstance); });
  c.method("GetMethods", [](const TypeObject& t, Flags flags) { return R::GetMethods(t.type(), Bits(flags)); },
           [](const TypeObject& t) { return R::GetMethods(t.type(), R::DefaultLookup); });
  // Both forms refuse a null name with an exception that names the parameter, before the lookup
  // runs.
  c.method("GetField",
           [](const TypeObject& t, Text name, Flags flags) { return R::GetField(t.type(), Need(name, "name"), Bits(flags)); },
           [](const TypeObject& t, Text name) { return R::GetField(t.type(), Need(name, "name"), R::DefaultLookup); });
  c.method("GetFields", [](const TypeObject& t, Flags flags) { return R::GetFields(t.type(), Bits(flags)); },
           [](const TypeObject& t) { return R::GetFields(t.type(), R::DefaultLookup); });
  // Without the third argument the match is case-sensitive, since false is passed for ignoreCase.
  c.method("GetInterface",
           [](const TypeObject& t, Text name, bool ignoreCase) { return R::GetInterface(t.type(), Need(name, "name"), ignoreCase); },
           [](const TypeObject& t, Text name) { return R::GetInterface(t.type(), Need(name, "name"), false); });
  c.method("GetInterfaces", [](const TypeObject& t) {
    // The begin and end iterators come from separate calls, so AllInterfaces must give access to
    // the same storage each time. If it returned a new container per call, the two iterators would
    // not belong together.
    return TypeObjects(std::vector<const Type*>(t.type()->AllInterfaces().begin(), t.type()->AllInterfaces().end()));
  });
  c.method("GetEvent",
           [](const TypeObject& t, Text name, Flags flags) { return R::GetEvent(t.type(), Need(name, "name"), Bits(flags)); },
           [](const TypeObject& t, Text name) { return R::GetEvent(t.type(), Need(name, "name"), R::DefaultLookup); });
  c.method("GetEvents", [](const TypeObject& t, Flags flags) { return R::GetEvents(t.type(), Bits(flags)); },
           [](const TypeObject& t) { return R::GetEvents(t.type(), R::DefaultLookup); });
  // With two arguments the second decides: a number is flags, an array (or null) parameter types, a type object
  // the return type.
  c.method("GetProperty",
           [](const TypeObject& t, Text name, Flags flags, BinderArg, const Type* returnType, TypesArg types, Modifiers) {
             // Required runs while the arguments for Property are built, and the name is checked
             // inside Property. A call with both null is therefore reported for "types", not for
             // "name".
             return Property(t, name, Bits(flags), returnType, Required(types, "types"));
           },
           [](const TypeObject& t, Text name, const Type* returnType, TypesArg types, Modifiers) {
             // This form and the three-argument one below take no flags, so both search with
             // R::DefaultLookup; the modifiers are ignored.
             return Property(t, name, R::DefaultLookup, returnType, Required(types, "types"));
           },
           [](const TypeObject& t, Text name, const Type* returnType, TypesArg types) {
             return Property(t, name, R::DefaultLookup, returnType, Required(types, "types"));
           },
           [](const TypeObject& t, Text name, Flags flags) { return Property(t, name, Bits(flags), nullptr, std::nullopt); },
           [](const TypeObject& t, Text name, TypesArg types) {
             // This form stands ahead of the return-type form, so a null second argument lands
             // here and throws for "types". With the order swapped, null could be taken as a
             // missing return type and the call would search by name alone.
             return Property(t, name, R::DefaultLookup, nullptr, Required(types, "types"));
           },
           [](const TypeObject& t, Text name, const Type* returnType) {
             // Passes nullopt, not an empty list, because this caller said nothing about the
             // parameters.
             return Property(t, name, R::DefaultLookup, returnType, std::nullopt);
           },
           [](const TypeObject& t, Text name) { return Property(t, name, R::DefaultLookup, nullptr, std::nullopt); });
  c.method("GetProperties", [](const TypeObject& t, Flags flags) { return R::GetProperties(t.type(), Bits(flags)); },
           [](const TypeObject& t) { return R::GetProperties(t.type(), R::DefaultLookup); });
  // The host has no nested types.
  c.method("GetNestedTypes", [](const TypeObject&, Flags) { return Types{}; }, [](const TypeObject&) { return Types{}; });
  c.method("GetNestedType",
           [](const TypeObject&, Text name, Flags) -> const Type* {
             // Called only for its exception: a null name still throws, and any other name gives
             // null.
             Need(name, "name");
             return nullptr;
           },
           [](const TypeObject&, Text name) -> const Type* {
             Need(name, "name");
             return nullptr;
           });
  // The forms take three, two or one argument. What is left out is widened to every member kind
  // and to R::DefaultLookup, so a call with just a name searches all kinds.
  c.method("GetMember",
           [](const TypeObject& t, Text name, R::MemberTypes type, Flags flags) {
             return R::GetMember(t.type(), Need(name, "name"), static_cast<int32_t>(type), Bits(flags));
           },
           [](const TypeObject& t, Text name, Flags flags) {
             return R::GetMember(t.type(), Need(name, "name"), static_cast<int32_t>(R::MemberTypes::All), Bits(flags));
           },
           [](const TypeObject& t, Text name) {
             return R::GetMember(t.type(), Need(name, "name"), static_cast<int32_t>(R::MemberTypes::All), R::DefaultLookup);
           });
  c.method("GetMembers", [](const TypeObject& t, Flags flags) { return R::GetMembers(t.type(), Bits(flags)); },
           [](const TypeObject& t) { return R::GetMembers(t.type(), R::DefaultLookup); });
  // The answer is an empty list whatever the type is; the receiver is not consulted.
  c.method("GetDefaultMembers", [](const TypeObject&) { return Members{}; });
  // Every call throws, since no type here is treated as a generic parameter. The declared result
  // only shapes the signature.
  c.method("GetGenericParameterConstraints", [](const TypeObject&) -> Types {
    throw System::InvalidOperationException(
        "Method may only be called on a Type for which Type.IsGenericParameter is true.");
  });
  c.method("MakeGenericType", [](const TypeObject& t, TypesArg typeArguments) -> const Type* {
    // Run for its null check alone, with the list discarded, so a null array gives the argument
    // exception and any other array reaches the throw below.
    Required(typeArguments, "typeArguments");
    // The message starts with the receiver's full name: for System.String it begins "System.String
    // is not a GenericTypeDefinition."
    throw System::InvalidOperationException(t.type()->FullName() +
                                            " is not a GenericTypeDefinition. MakeGenericType may only be called on a "
                                            "type for which Type.IsGenericTypeDefinition is true.");
  });
  c.method("GetElementType", [](const TypeObject& t) { return R::GetElementType(t.type()); });
  // Host types count as non-generic here, so the list is empty, and the definition lookup that
  // follows throws for the same reason.
  c.method("GetGenericArguments", [](const TypeObject&) { return Types{}; });
  c.method("GetGenericTypeDefinition", [](const TypeObject&) -> const Type* {
    throw System::InvalidOperationException("This operation is only valid on generic types.");
  });
  c.method("GetEnumNames", [](const TypeObject& t) { return R::GetEnumNames(t.type()); });
  // A script array of the values as integers, as single enumeration values cross.
  c.method("GetEnumValues", [](const TypeObject& t) { return R::GetEnumValues(t.type()); });
  c.method("GetEnumUnderlyingType", [](const TypeObject& t) { return R::GetEnumUnderlyingType(t.type()); });
  // The value is taken raw and read through ObjectArgument, so a struct copy arrives boxed instead
  // of as nothing. GetEnumName reads its value the same way.
  c.method("IsEnumDefined",
           [](const TypeObject& t, JSValue value) { return R::IsEnumDefined(t.type(), Baselib::ObjectArgument(value)); });
  c.method("GetEnumName",
           [](const TypeObject& t, JSValue value) { return R::GetEnumName(t.type(), Baselib::ObjectArgument(value)); });
  c.method("IsSubclassOf", [](const TypeObject& t, const Type* other) {
    // A null type is an error here, while IsAssignableFrom below answers false for it.
    if (other == nullptr) throw System::ArgumentNullException("Value cannot be null.", "c");
    return t.type()->IsSubclassOf(other);
  });
  c.method("IsInstanceOfType", [](const TypeObject& t, JSValue o) {
    Any value = Baselib::ObjectArgument(o);
    // Null is an instance of no type, and testing it first keeps GetType from being asked of an
    // empty value. A struct copy was boxed by the line above, so it is judged by its struct's
    // type.
    return !value.IsNull() && t.type()->IsAssignableFrom(value.GetType());
  });
  c.method("IsAssignableFrom",
           [](const TypeObject& t, const Type* other) { return other != nullptr && t.type()->IsAssignableFrom(other); });
  // Compares descriptor addresses, which relies on there being one descriptor per type.
  c.method("IsEquivalentTo", [](const TypeObject& t, const Type* other) { return other == t.type(); });
  c.method("GetInterfaceMap", [](const TypeObject& t, const Type* interfaceType) -> Any {
    // No path returns a mapping; the checks only decide which exception the script sees. Their
    // order is a null argument, then a receiver that is itself an interface, then an interface the
    // receiver does not have, and last the refusal to copy the result.
    if (interfaceType == nullptr) throw System::ArgumentNullException("Value cannot be null.", "interfaceType");
    if (t.type()->IsInterface()) throw System::ArgumentException("'this' type cannot be an interface itself.");
    auto all = t.type()->AllInterfaces();
    // A type that is not an interface is refused without searching the list. Both iterators come
    // from the one local, so they belong to the same range.
    if (!interfaceType->IsInterface() || std::find(all.begin(), all.end(), interfaceType) == all.end()) {
      throw System::ArgumentException("Interface not found.", "interfaceType");
    }
    // The mapping holds types and method lists: a struct of references, which crosses by no struct copy.
    throw System::ArgumentException(
        "Type 'System.Reflection.InterfaceMapping' holds references and cannot be copied as a struct.");
  });

  c.method("ToString", &TypeObject::ToString);
  // Identity: one type object per type.
  c.method("Equals", [](const TypeObject& self, const Any& o) { return o.ObjectPtr() == &self; });
}

}  // namespace Quick
